// What t55docdata makes: the cloud-texture file, the material preset files, the document window's
// picture store, each from its table, and the help guides from their texts.
#pragma once

#include <string>

// The procedural textures of the table written through the texture's own resource writer into a
// new resource file.
bool MakeCloudTextures(const std::string& table, const std::string& output, std::string& why);
// The material preset files of the table, each written through the material's own resource writer,
// into folder.
bool MakePresetMaterials(const std::string& table, const std::string& folder, std::string& why);
// The pictures of the table written through the picture list's own writer into the resource file,
// which is replaced only once they read back (and left as it was otherwise).
bool AddPictureStore(const std::string& table, const std::string& file, std::string& why);
// A help guide's text (a title line, "## " headings, one paragraph a line, "#" comments) laid out
// on A4 pages and written as a PDF, complete or not at all.
bool MakeHelpGuide(const char* text, const char* pdf, std::string& why);
