// What t55docdata makes: the cloud-texture file from its table.
#pragma once

#include <string>

// The procedural textures of the table written through the texture's own resource writer into a
// new resource file.
bool MakeCloudTextures(const std::string& table, const std::string& output, std::string& why);
