// Shaded panels: "panel <name> <width> <height> <shape> <from AARRGGBB> <to AARRGGBB>" lines, one
// picture each. Shapes: "vertical" runs from the top row to the bottom one, "horizontal" from the
// left column to the right one, "glow" from the centre to the ellipse through the edges' middles
// (and stays at the to colour beyond it). Channels are interpolated straight, at pixel centres.
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr long kMaxSide = 2048;

bool Colour(const std::string& word, uint32_t& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(word.c_str(), &end, 16);
    if (word.size() != 8 || end != word.c_str() + 8)
        return false;
    value = uint32_t(v);
    return true;
}

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

} // namespace

bool MakePanel(const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    STableLine found;
    if (!ReadNamedLine(table, "panel", name, found, why))
        return false;
    const std::string at = table + ": line " + std::to_string(found.number) + ": ";
    if (found.words.size() != 6) {
        why = at + "panel <name> <width> <height> <shape> <from> <to> expected";
        return false;
    }
    const long width = std::strtol(found.words[1].c_str(), nullptr, 10);
    const long height = std::strtol(found.words[2].c_str(), nullptr, 10);
    const std::string& shape = found.words[3];
    uint32_t from = 0;
    uint32_t to = 0;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        why = at + "sizes must lie in 1 .. " + std::to_string(kMaxSide);
        return false;
    }
    if (shape != "vertical" && shape != "horizontal" && shape != "glow") {
        why = at + "unknown shape " + shape;
        return false;
    }
    if (!Colour(found.words[4], from) || !Colour(found.words[5], to)) {
        why = at + "colours are AARRGGBB";
        return false;
    }
    const std::unique_ptr<CImage> image(NewArtImage(uint32_t(width), uint32_t(height)));
    if (!image) {
        why = "no memory for the picture";
        return false;
    }
    {
        const CImNavigator nav(image.get(), nullptr, true, true);
        if (!nav.IsValid()) {
            why = "the picture cannot be held";
            return false;
        }
        const double w = double(width);
        const double h = double(height);
        for (uint32_t y = 0; y < uint32_t(height); ++y)
            for (uint32_t x = 0; x < uint32_t(width); ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                double t = 0.0;
                if (shape == "vertical")
                    t = h > 1 ? (cy - 0.5) / (h - 1) : 0.0;
                else if (shape == "horizontal")
                    t = w > 1 ? (cx - 0.5) / (w - 1) : 0.0;
                else
                    t = std::min(1.0, std::hypot((cx - w / 2) / (w / 2), (cy - h / 2) / (h / 2)));
                nav.Row(y)[x] = CImVector(Mix(from, to, t));
            }
    }
    return WriteArtImage(*image, output, why);
}
