// The patch render's frame pictures: a transparent square with a dashed border, one per "frame"
// line of the table (index, size, border colour AARRGGBB, dash length; 0 draws a solid border).
#include "framework/imaging/Image.h"
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMaxSize = 256;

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
            why = table + ": "
                + (why.empty() ? "line " + std::to_string(line.number) + ": size 3 to 256" : why);
            return false;
        }
        const auto side = int32_t(size);
        const std::unique_ptr<CImage> image(NewArtImage(uint32_t(side), uint32_t(side)));
        if (!image) {
            why = "no memory for the frame";
            return false;
        }
        // Each dash is a run of the four edges, drawn as one-pixel strips.
        const auto step = int32_t(dash);
        for (int32_t i = 0; i < side; i += step == 0 ? side : 2 * step) {
            const int32_t end = step == 0 ? side : std::min(i + step, side);
            for (const CiRect& strip : {CiRect(0, i, 1, end), CiRect(side - 1, i, side, end),
                     CiRect(i, 0, end, 1), CiRect(i, side - 1, end, side)})
                if (!image->SetActiveArea(strip) || !image->SetIVs(colour)) {
                    why = "the frame cannot be drawn";
                    return false;
                }
        }
        return WriteArtImage(*image, output, why);
    }
    why = table + ": no frame " + std::to_string(index);
    return false;
}
