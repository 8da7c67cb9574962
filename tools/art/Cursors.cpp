// The program's cursor module as C++ source: every picture of the table, each with its "cursor"
// number and "hotspot", becomes a colour cursor (rows top down, ARGB) in the table of entries that
// ProgramCursorModule answers.
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Pads to eight digits, so 255 gives 0x000000FF; the ten characters and their terminator fit the
// buffer of 16.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

// Checks the whole table before building any text, and names the output only in the last call, so
// a bad table returns false with the reason in why and writes no module.
bool MakeCursorModule(const std::string& table, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    std::vector<SArtPicture> cursors;
    std::set<int32_t> numbers;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].keyword != "picture")
            continue;
        SArtPicture picture;
        if (!ReadPicture(table, lines, i, picture, why))
            return false;
        const std::string at = table + ": line " + std::to_string(lines[i].number) + ": ";
        // A number of 0 counts as not given, so no cursor can be numbered 0; a hotspot in column 0
        // passes.
        if (picture.cursor == 0 || picture.hotX < 0) {
            why = at + "a cursor needs its \"cursor <number>\" and \"hotspot <x> <y>\"";
            return false;
        }
        // insert reports false for a number already in the set, which keeps the numbers in
        // kEntries unique.
        if (!numbers.insert(picture.cursor).second) {
            why = at + "cursor " + std::to_string(picture.cursor) + " is given twice";
            return false;
        }
        cursors.push_back(std::move(picture));
    }
    // Without this, kEntries would be written with no elements, which standard C++ does not allow.
    if (cursors.empty()) {
        why = table + ": no cursor";
        return false;
    }
    std::string text = "// Drawn by t55art from the cursor table; made by the build, not edited.\n"
                       "#include \"application/ui/ProgramCursors.h\"\n\n"
                       "#include \"framework/foundation/WindowsEnv.h\"\n"
                       "#include \"platform/WindowSystem.h\"\n\n"
                       "#include <cstdint>\n\n"
                       "namespace {\n";
    // Names come from the position, not the cursor number: the third picture gives kPixels2 and
    // kCursor2. The loop over kEntries must keep this order.
    for (size_t c = 0; c < cursors.size(); ++c) {
        const SArtPicture& p = cursors[c];
        const std::string n = std::to_string(c);
        text += "\n// " + p.name + "\nconst uint32_t kPixels" + n + "[] = {";
        for (size_t i = 0; i < p.argb.size(); ++i)
            text += (i % 8 == 0 ? "\n    " : " ") + Hex(p.argb[i]) + ",";
        // The initializer is positional, so these values must follow the field order of
        // px::ColourCursor.
        text += "\n};\nconst px::ColourCursor kCursor" + n + " = {" + std::to_string(p.width) + ", "
            + std::to_string(p.height) + ", " + std::to_string(p.hotX) + ", " + std::to_string(p.hotY)
            + ", kPixels" + n + "};\n";
    }
    // The size in each entry covers the ColourCursor alone; its pixels are reached through the
    // pointer.
    text += "\nconst SResEntry kEntries[] = {\n";
    for (size_t c = 0; c < cursors.size(); ++c)
        text += "    {CWindowsEnv::kCursorResourceType, " + std::to_string(cursors[c].cursor) + ", &kCursor"
            + std::to_string(c) + ", sizeof(px::ColourCursor)},\n";
    // The unnamed namespace closes first, so that ProgramCursorModule can be linked from elsewhere
    // while the arrays stay local.
    text += "};\n\n} // namespace\n\n"
            "const SResModule* ProgramCursorModule()\n{\n"
            "    static const SResModule kModule = {kEntries, "
        + std::to_string(cursors.size())
        + "};\n"
          "    return &kModule;\n}\n";
    return WriteWhole(output, std::vector<unsigned char>(text.begin(), text.end()), why);
}
