// Pixel pictures: "picture <name> <width> <height>", then "key <character> <AARRGGBB>" lines giving
// each character its colour and one "row <characters>" line per pixel row, top down, each exactly
// as wide as the picture. A pointer's picture may give its "cursor <number>" and its "hotspot <x>
// <y>". A picture ends at the next "picture" line or the end of the table.
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// Turns one named picture of a text table into an image file. MakePicture reads the table, finds
// the picture's head line and passes its index to ReadPicture, which checks the lines up to the
// next head and resolves each row character to a colour. The resulting flat, row by row array is
// then copied into a CImage and written out. Failures return false with the reason in the caller's
// string.
constexpr uint32_t kMaxSide = 256;

std::string At(const std::string& table, const STableLine& line)
{
    return table + ": line " + std::to_string(line.number) + ": ";
}

// Refuses fractions, since 2.5 differs from its cast 2. The range is tested before the cast
// because converting a double outside int32_t is undefined. On failure value stays as it was, and
// why may too, so callers set their own message.
bool WholeNumber(const STableLine& line, size_t i, double low, double high, int32_t& value, std::string& why)
{
    double number = 0;
    if (!TableNumber(line, i, number, why) || number < low || number > high || number != int32_t(number))
        return false;
    value = int32_t(number);
    return true;
}

} // namespace

// Expects first to be a valid index of a "picture" line; the keyword is not checked again here. A
// bad head leaves picture untouched, while a later error leaves it partly filled.
bool ReadPicture(const std::string& table, const std::vector<STableLine>& lines, size_t first,
    SArtPicture& picture, std::string& why)
{
    const STableLine& head = lines[first];
    int32_t width = 0;
    int32_t height = 0;
    if (!TableWords(head, 3, why) || !WholeNumber(head, 1, 1, kMaxSide, width, why)
        || !WholeNumber(head, 2, 1, kMaxSide, height, why)) {
        why = At(table, head) + "\"picture\" takes a name and a width and height of 1 to 256";
        return false;
    }
    picture = SArtPicture();
    picture.name = head.words[0];
    picture.width = uint32_t(width);
    picture.height = uint32_t(height);
    // Rows are kept as text until all lines are read, so a key may stand below the rows that use
    // it. A repeated key replaces the earlier colour.
    std::map<char, uint32_t> keys;
    std::vector<std::string> rows;
    for (size_t i = first + 1; i < lines.size() && lines[i].keyword != "picture"; ++i) {
        const STableLine& line = lines[i];
        if (line.keyword == "key" && line.words.size() == 2 && line.words[0].size() == 1
            && line.words[1].size() == 8) {
            char* end = nullptr;
            const unsigned long colour = std::strtoul(line.words[1].c_str(), &end, 16);
            // A word such as "FF00zz11" stops the parse at the first z; control then leaves the
            // chain and reaches the error below.
            if (*end == '\0') {
                keys[line.words[0][0]] = uint32_t(colour);
                continue;
            }
        } else if (line.keyword == "row" && line.words.size() == 1 && line.words[0].size() == size_t(width)) {
            rows.push_back(line.words[0]);
            continue;
        } else if (line.keyword == "cursor" && line.words.size() == 1
            && WholeNumber(line, 0, 1, 32767, picture.cursor, why)) {
            continue;
        } else if (line.keyword == "hotspot" && line.words.size() == 2
            && WholeNumber(line, 0, 0, width - 1, picture.hotX, why)
            && WholeNumber(line, 1, 0, height - 1, picture.hotY, why)) {
            continue;
        }
        // Every accepted line has continued by now. A hotspot outside the picture also ends here:
        // at width 32, x may be 0 to 31.
        why = At(table, line) + "\"key <character> <AARRGGBB>\", \"row\" with " + std::to_string(width)
            + " characters, \"cursor <1 to 32767>\" or \"hotspot <x> <y>\" within the picture expected";
        return false;
    }
    // With each row's width already checked, this guarantees exactly width * height pixels, which
    // MakePicture's indexing relies on.
    if (rows.size() != size_t(height)) {
        why = At(table, head) + "the picture has " + std::to_string(rows.size()) + " rows, not "
            + std::to_string(height);
        return false;
    }
    picture.argb.reserve(size_t(width) * size_t(height));
    for (size_t y = 0; y < rows.size(); ++y)
        for (const char c : rows[y]) {
            // A lookup with [] would silently add a missing character as colour 0.
            const auto key = keys.find(c);
            if (key == keys.end()) {
                why = At(table, head) + "row " + std::to_string(y) + " uses the character '" + c
                    + "' that no key gives";
                return false;
            }
            picture.argb.push_back(key->second);
        }
    return true;
}

bool MakePicture(
    const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    // The table's size marks "not found". Among pictures of the same name the first wins.
    size_t first = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].keyword == "picture" && !lines[i].words.empty() && lines[i].words[0] == name) {
            first = i;
            break;
        }
    if (first == lines.size()) {
        why = table + ": no picture " + name;
        return false;
    }
    SArtPicture picture;
    if (!ReadPicture(table, lines, first, picture, why))
        return false;
    const std::unique_ptr<CImage> image(NewArtImage(picture.width, picture.height));
    if (!image) {
        why = "no memory for the picture";
        return false;
    }
    {
        // The enclosing block ends the navigator's life before the image goes to WriteArtImage.
        const CImNavigator nav(image.get(), {.changed = true, .write = true});
        if (!nav.IsValid()) {
            why = "the picture cannot be held";
            return false;
        }
        for (uint32_t y = 0; y < picture.height; ++y)
            for (uint32_t x = 0; x < picture.width; ++x)
                nav.Row(y)[x] = CImVector(picture.argb[size_t(y) * picture.width + x]);
    }
    return WriteArtImage(*image, output, why);
}
