// The readable sources of the installed preset collections: one UTF-8 text per collection, named after
// it ("Rock.txt" becomes the category "Rock"), "#" to the end of a line a comment. "preset <name>"
// starts a preset, "description <text>" gives the text the palette shows under it, and the lines
// after them its values, by kind:
//   materials  colour <channel> <r g b>, value <channel> <v>, refraction <index>
//   textures   components, outputs, blend, turbulence, noise, colours, scale
//   objects    shape <name>, size <x y z>, material <collection> <preset name>
//   skies      flags <names>, set <setting> <values>, sun <x y z>, sun colour/disc/halo <r g b>,
//              sun intensity <v>
// Every check names the text and its line.
#pragma once

#include "application/math/3dVector.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <string>
#include <vector>

class C3dBase;
class C3dMaterial;
class C3dSky;
class C3dSunLight;
class C3dTexture;

// The kinds of the object, material and texture library (EPresetKind), and the skies.
inline constexpr int32_t kSkyPresetKind = 3;

struct SSourcePreset {
    std::string name;
    std::string description;
    int line = 0;
    std::vector<STableLine> values;
};

struct SSourceCollection {
    std::string path;
    std::string name;
    int32_t kind = 0;
    std::vector<SSourcePreset> presets;
};

// An object preset: one primitive of the size, painted with a material preset of the sources.
struct SObjectSource {
    uint32_t shape = 0;
    C3dVector size {1, 1, 1};
    std::string materialCollection;
    std::string materialName;
};

// The factory of an object source's shape; null for none.
using FShapeFactory = C3dBase* (*)();
FShapeFactory ShapeFactory(uint32_t shape);

// The presets of the text with their names and descriptions checked (present, within the lengths
// the add dialog takes, names unique); false with the reason, naming the text and line, in why.
bool ReadPresetSource(const std::string& path, int32_t kind, SSourceCollection& collection, std::string& why);

// The preset's values onto an object of its kind; false with the reason (its line) in why.
bool ApplyMaterialValues(const SSourcePreset& preset, C3dMaterial& material, std::string& why);
bool ApplyTextureValues(const SSourcePreset& preset, C3dTexture& texture, std::string& why);
bool ReadObjectValues(const SSourcePreset& preset, SObjectSource& object, std::string& why);
bool ApplySkyValues(const SSourcePreset& preset, C3dSky& sky, C3dSunLight& sun, std::string& why);
