// The patch frame's tab pictures: one per "tab" line of the table (index, width, height, fill,
// border and ink colours AARRGGBB, the two band splits), a bordered bar cut into three bands by the
// splits, with a triangle in the top band, a bar and a triangle in the second and a grip below.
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
// Smallest band the glyphs fit in.
constexpr int32_t kMinBand = 8;

bool Fill(CImage& image, const CiRect& rect, uint32_t colour)
{
    return rect.Empty() || (image.SetActiveArea(rect) && image.SetIVs(colour));
}

// A triangle pointing right, its tip at the middle of the band's height.
bool Triangle(CImage& image, int32_t left, int32_t top, int32_t height, uint32_t ink)
{
    for (int32_t y = 0; y < height; ++y) {
        const int32_t reach = std::min(y, height - 1 - y) + 1;
        if (!Fill(image, CiRect(top + y, left, top + y + 1, left + reach), ink))
            return false;
    }
    return true;
}

} // namespace

bool MakePatchFrame(const std::string& table, int index, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double number = 0;
        if (line.keyword != "tab" || !TableWords(line, 8, why) || !TableNumber(line, 0, number, why)) {
            why = table + ": line " + std::to_string(line.number)
                + ": \"tab\" takes index, width, height, fill, border, ink and two splits";
            return false;
        }
        if (int(number) != index)
            continue;
        double width = 0;
        double height = 0;
        double split1 = 0;
        double split2 = 0;
        uint32_t fill = 0;
        uint32_t border = 0;
        uint32_t ink = 0;
        if (!TableNumber(line, 1, width, why) || !TableNumber(line, 2, height, why)
            || !TableColour(line, 3, fill, why) || !TableColour(line, 4, border, why)
            || !TableColour(line, 5, ink, why) || !TableNumber(line, 6, split1, why)
            || !TableNumber(line, 7, split2, why) || width < kMinBand || width > kMaxSize || height > kMaxSize
            || split1 < kMinBand || split2 < split1 + kMinBand || height < split2 + kMinBand) {
            why = table + ": "
                + (why.empty() ? "line " + std::to_string(line.number)
                            + ": width 8 to 256, bands of at least 8 rows within a height of at most 256"
                               : why);
            return false;
        }
        const auto w = int32_t(width);
        const auto h = int32_t(height);
        const auto s1 = int32_t(split1);
        const auto s2 = int32_t(split2);
        const std::unique_ptr<CImage> image(NewArtImage(uint32_t(w), uint32_t(h)));
        if (!image) {
            why = "no memory for the tab";
            return false;
        }
        const int32_t glyph = std::min(w - 6, 8);
        bool ok = Fill(*image, CiRect(0, 0, h, w), fill);
        for (const CiRect& edge : {CiRect(0, 0, 1, w), CiRect(h - 1, 0, h, w), CiRect(0, 0, h, 1),
                 CiRect(0, w - 1, h, w), CiRect(s1, 0, s1 + 1, w), CiRect(s2, 0, s2 + 1, w)})
            ok = ok && Fill(*image, edge, border);
        ok = ok && Triangle(*image, (w - glyph / 2) / 2, (s1 - glyph) / 2, glyph, ink);
        ok = ok && Fill(*image, CiRect(s1 + (s2 - s1 - glyph) / 2, 3, s1 + (s2 - s1 + glyph) / 2, 5), ink)
            && Triangle(*image, 6, s1 + (s2 - s1 - glyph) / 2, glyph, ink);
        for (int32_t y = s2 + 3; y + 1 < h - 2; y += 3)
            ok = ok && Fill(*image, CiRect(y, 3, y + 1, w - 3), ink);
        if (!ok) {
            why = "the tab cannot be drawn";
            return false;
        }
        return WriteArtImage(*image, output, why);
    }
    why = table + ": no tab " + std::to_string(index);
    return false;
}
