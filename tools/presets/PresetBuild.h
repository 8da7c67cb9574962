// The installed preset collections written from their readable sources through the preset palettes
// themselves: each preset made in the palette's work material, texture, object or sky, its thumbnail
// rendered by the palette's preview, then added as the add dialog adds it. The running application
// object needs its resource and spool environments and the interface files of the data folder.
#pragma once

#include <string>
#include <vector>

// The sources of a folder: materials/, objects/, textures/ and skies/, each "<collection>.txt".
struct SPresetSources {
    std::vector<std::string> materials;
    std::vector<std::string> objects;
    std::vector<std::string> textures;
    std::vector<std::string> skies;
};

// The ".txt" files of the four subfolders, sorted by name.
SPresetSources ListPresetSources(const std::string& folder);

// Every collection of the sources checked, written and read back, then moved into the data folder:
// "Presets/<Materials|Objects|Textures>/Installed/<collection>.<mat|obp|qvt>" and the one sky
// collection "Presets/Skies/<the palette's collection name>". Collections of an installed folder
// without a source are removed. False with the reason in why; the data folder's collections are then
// left as they were.
bool BuildPresetCollections(const SPresetSources& sources, const std::string& dataFolder, std::string& why);
