// The patch render's frame pictures: a transparent square with a dashed border, one per "frame"
// line of the table (index, size, border colour AARRGGBB, dash length; 0 draws a solid border).
#include "tools/docdata/DocData.h"
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Draws one square frame picture picked by index from a table and writes it as a PNG.
// MakePatchFrame walks the parsed lines in order, has Colour turn the third word into a pixel
// value, fills an array of transparent pixels and colours only its four edges. Lines ahead of the
// wanted index are checked for their form alone, and reading stops at the first match, so a later
// line with the same index has no effect.
constexpr uint32_t kMaxSize = 256;

// Exactly eight characters must all be used up by the hexadecimal parse: "FF8000" fails on its
// length and "FF8000GG" because the parse stops at the G. On failure colour keeps its former
// value.
bool Colour(const STableLine& line, size_t i, uint32_t& colour, std::string& why)
{
    const std::string& word = line.words[i];
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 16);
    if (word.size() == 8 && *end == '\0') {
        colour = uint32_t(value);
        return true;
    }
    why = "line " + std::to_string(line.number) + ": a colour is AARRGGBB";
    return false;
}

} // namespace

bool MakePatchFrame(const std::string& table, int index, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double number = 0;
        if (line.keyword != "frame" || !TableWords(line, 4, why) || !TableNumber(line, 0, number, why)) {
            why = table + ": line " + std::to_string(line.number)
                + ": \"frame\" takes index, size, colour and dash";
            return false;
        }
        if (int(number) != index)
            continue;
        double size = 0;
        double dash = 0;
        uint32_t colour = 0;
        if (!TableNumber(line, 1, size, why) || !Colour(line, 2, colour, why)
            || !TableNumber(line, 3, dash, why) || size < 3 || size > kMaxSize || dash < 0
            || dash > kMaxSize) {
            // An empty why here means that no helper failed and one of the range tests did.
            why = table + ": "
                + (why.empty() ? "line " + std::to_string(line.number) + ": size 3 to 256" : why);
            return false;
        }
        SPixels pixels;
        pixels.width = uint32_t(size);
        pixels.height = uint32_t(size);
        pixels.argb.assign(size_t(pixels.width) * pixels.height, 0);
        const uint32_t step = uint32_t(dash);
        // The border position divided by the dash length gives the dash number, and even numbers
        // are drawn. With dash 2 the positions 0, 1, 4 and 5 are on, while 2, 3, 6 and 7 are off.
        // A step of 0 is tested first, which also keeps it out of the division.
        const auto on = [step](uint32_t along) { return step == 0 || (along / step) % 2 == 0; };
        const uint32_t last = pixels.width - 1;
        for (uint32_t i = 0; i < pixels.width; ++i) {
            if (!on(i))
                continue;
            // One position serves the top, bottom, left and right edge in turn, so the dashes of
            // opposite edges line up.
            pixels.argb[i] = colour;
            pixels.argb[size_t(last) * pixels.width + i] = colour;
            pixels.argb[size_t(i) * pixels.width] = colour;
            pixels.argb[size_t(i) * pixels.width + last] = colour;
        }
        return PngWrite(output, pixels, why);
    }
    why = table + ": no frame " + std::to_string(index);
    return false;
}
