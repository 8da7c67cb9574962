// Drop shadow pictures: "shadow <name> <width> <height> <shape> <ramp>" lines, one picture each.
// The strength falls linearly from full at the shadow's inner edge to none ramp pixels away,
// measured at pixel centres; white pixels are clear, black ones opaque.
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

// Turns one named table line into a greyscale picture whose darkness is the shadow's strength. The
// line is looked up, its sizes and shape are checked, and only then is an image made and filled
// pixel by pixel. A failing step stores its message in why and returns false before anything is
// written out.
constexpr long kMaxSide = 256;

// Strength 1 at distance 0, 0 at ramp and beyond.
double Fall(double distance, double ramp)
{
    // With ramp 4 the first pixel centre, 0.5 away, gives 0.875, the fourth gives 0.125, and the
    // fifth, at 4.5, would be negative and is clamped to 0.
    return std::clamp(1.0 - distance / ramp, 0.0, 1.0);
}

} // namespace

bool MakeShadow(
    const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    STableLine found;
    if (!ReadNamedLine(table, "shadow", name, found, why))
        return false;
    const std::string at = table + ": line " + std::to_string(found.number) + ": ";
    if (found.words.size() != 5) {
        why = at + "shadow <name> <width> <height> <shape> <ramp> expected";
        return false;
    }
    const long width = std::strtol(found.words[1].c_str(), nullptr, 10);
    const long height = std::strtol(found.words[2].c_str(), nullptr, 10);
    const std::string& shape = found.words[3];
    const long ramp = std::strtol(found.words[4].c_str(), nullptr, 10);
    // strtol yields 0 for a word without a leading number, so the lower bounds refuse such words
    // too. ramp is at least 1 here, which keeps the division in Fall defined.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || ramp < 1 || ramp > kMaxSide) {
        why = at + "sizes must lie in 1 .. " + std::to_string(kMaxSide);
        return false;
    }
    if (shape != "right" && shape != "bottom" && shape != "top" && shape != "left" && shape != "corner") {
        why = at + "unknown shape " + shape;
        return false;
    }
    const std::unique_ptr<CImage> image(NewArtImage(uint32_t(width), uint32_t(height)));
    if (!image) {
        why = "no memory for the picture";
        return false;
    }
    {
        const CImNavigator nav(image.get(), {.changed = true, .write = true});
        if (!nav.IsValid()) {
            why = "the picture cannot be held";
            return false;
        }
        const double r = double(ramp);
        for (uint32_t y = 0; y < uint32_t(height); ++y)
            for (uint32_t x = 0; x < uint32_t(width); ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                double strength = 0.0;
                // The single-edge shapes fade along one axis. "top" also fades away from the last
                // row and "left" away from the last column, as a product of two falls; the shape
                // check above leaves only "corner" for the last branch, which fades by radius from
                // the first pixel.
                if (shape == "right")
                    strength = Fall(cx, r);
                else if (shape == "bottom")
                    strength = Fall(cy, r);
                else if (shape == "top")
                    strength = Fall(cx, r) * Fall(double(height) - cy, r);
                else if (shape == "left")
                    strength = Fall(cy, r) * Fall(double(width) - cx, r);
                else
                    strength = Fall(std::hypot(cx, cy), r);
                // Strength 0.875 gives 255 * 0.125 = 31.875, rounded to grey 32. Alpha stays 255
                // throughout, as the shadow lies in the grey alone.
                const uint32_t grey = uint32_t(std::lround(255.0 * (1.0 - strength)));
                nav.Row(y)[x] = CImVector(0xFF000000u | grey << 16 | grey << 8 | grey);
            }
    }
    return WriteArtImage(*image, output, why);
}
