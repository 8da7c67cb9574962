// What t55docdata makes: the cloud-texture file, the material preset files and the patch render's
// frame pictures, each from its table.
#pragma once

#include <string>

// The procedural textures of the table written through the texture's own resource writer into a
// new resource file.
bool MakeCloudTextures(const std::string& table, const std::string& output, std::string& why);
// Frame picture index of the table as a PNG.
// The material preset files of the table, each written through the material's own resource writer,
// into folder.
bool MakePresetMaterials(const std::string& table, const std::string& folder, std::string& why);
bool MakePatchFrame(const std::string& table, int index, const std::string& output, std::string& why);
