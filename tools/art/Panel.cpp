// Shaded panels: "panel <name> <width> <height> <shape> <from AARRGGBB> <to AARRGGBB> <texture>..."
// lines, one picture each. Shapes: "vertical" runs from the top row to the bottom one, "horizontal"
// from the left column to the right one, "glow" from the centre to the ellipse through the edges'
// middles (and stays at the to colour beyond it). Channels are interpolated straight, at pixel
// centres. Textures, laid over the shading in their order, repeat with the picture so that a tiled
// view background shows no seams:
//   grain <share> <cell>                  every pixel lighter or darker by up to the share, a smooth
//                                         noise over cells of that many pixels (dividing the sides)
//   rules <spacing> <AARRGGBB>            a one-pixel line across every spacing rows
//   sprinkles <count> <length> <AARRGGBB>...  short rounded strokes at random places and slants, in
//                                         the colours by turns
// The noise and the strokes come from the runtime's generator with a fixed seed, so a build draws
// the same picture every time.
#include "framework/foundation/Rand15.h"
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
constexpr uint32_t kSeed = 153;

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

// Moves the colour towards white (t > 0) or black (t < 0), keeping its alpha.
uint32_t Lighten(uint32_t argb, double t)
{
    const uint32_t towards = t > 0 ? 0xFFFFFFFFu : 0xFF000000u;
    return (Mix(argb, towards, std::fabs(t)) & 0x00FFFFFFu) | (argb & 0xFF000000u);
}

double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Smooth noise in -1 .. 1 over a lattice of cells that wraps at the picture's sides.
void Grain(
    std::vector<uint32_t>& pixels, long width, long height, double share, long cell, CRand15& generator)
{
    const long across = width / cell;
    const long down = height / cell;
    std::vector<double> lattice(size_t(across * down));
    for (double& value : lattice)
        value = double(generator.Next()) / CRand15::kMax * 2 - 1;
    auto at = [&](long i, long j) { return lattice[size_t((j % down) * across + i % across)]; };
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const double fx = (x + 0.5) / double(cell) - 0.5 + double(across);
            const double fy = (y + 0.5) / double(cell) - 0.5 + double(down);
            const long i = long(fx);
            const long j = long(fy);
            const double u = Smooth(fx - double(i));
            const double v = Smooth(fy - double(j));
            const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * u;
            const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * u;
            uint32_t& pixel = pixels[size_t(y * width + x)];
            pixel = Lighten(pixel, share * (top + (bottom - top) * v));
        }
}

// A rounded stroke of the length and one pixel's half width, its coverage sampled four times a
// pixel, drawn across the picture's sides where it runs over them.
void Sprinkle(std::vector<uint32_t>& pixels, long width, long height, double cx, double cy, double angle,
    double length, uint32_t colour)
{
    const double dx = std::cos(angle) * length / 2;
    const double dy = std::sin(angle) * length / 2;
    const double radius = 1.0;
    const long reach = long(std::ceil(length / 2 + radius)) + 1;
    for (long py = long(cy) - reach; py <= long(cy) + reach; ++py)
        for (long px = long(cx) - reach; px <= long(cx) + reach; ++px) {
            int covered = 0;
            for (int s = 0; s < 4; ++s) {
                const double sx = double(px) + 0.25 + 0.5 * (s & 1) - cx;
                const double sy = double(py) + 0.25 + 0.5 * (s >> 1) - cy;
                // The distance from the sample to the stroke's middle segment.
                const double t = std::clamp((sx * dx + sy * dy) / (dx * dx + dy * dy), -1.0, 1.0);
                covered += std::hypot(sx - t * dx, sy - t * dy) <= radius ? 1 : 0;
            }
            if (covered == 0)
                continue;
            const long x = ((px % width) + width) % width;
            const long y = ((py % height) + height) % height;
            uint32_t& pixel = pixels[size_t(y * width + x)];
            pixel = Mix(pixel, colour, covered / 4.0);
        }
}

// Lays the textures of words[first...] over the pixels; false with the reason in why.
bool Texture(std::vector<uint32_t>& pixels, long width, long height, const std::vector<std::string>& words,
    size_t first, std::string& why)
{
    CRand15 generator(kSeed);
    size_t i = first;
    auto number = [&](double& value) {
        char* end = nullptr;
        value = i < words.size() ? std::strtod(words[i].c_str(), &end) : 0;
        return i < words.size() && end != words[i++].c_str() && *end == '\0';
    };
    while (i < words.size()) {
        const std::string kind = words[i++];
        double a = 0;
        double b = 0;
        uint32_t colour = 0;
        if (kind == "grain") {
            const bool ok = number(a) && number(b);
            const long cell = long(b);
            if (!ok || !(a >= 0 && a <= 1) || cell < 1 || double(cell) != b || width % cell != 0
                || height % cell != 0) {
                why = "grain <share 0 .. 1> <cell> expected, the cell dividing the sides";
                return false;
            }
            Grain(pixels, width, height, a, cell, generator);
        } else if (kind == "rules") {
            const long spacing = number(a) ? long(a) : 0;
            if (spacing < 1 || double(spacing) != a || height % spacing != 0 || i >= words.size()
                || !Colour(words[i++], colour)) {
                why = "rules <spacing> <AARRGGBB> expected, the spacing dividing the height";
                return false;
            }
            for (long y = spacing / 2; y < height; y += spacing)
                for (long x = 0; x < width; ++x) {
                    uint32_t& pixel = pixels[size_t(y * width + x)];
                    pixel = Mix(pixel, colour | 0xFF000000u, double(colour >> 24) / 255);
                }
        } else if (kind == "sprinkles") {
            std::vector<uint32_t> colours;
            const bool ok = number(a) && number(b);
            while (i < words.size() && Colour(words[i], colour)) {
                colours.push_back(colour);
                ++i;
            }
            if (!ok || a < 1 || !(b >= 1 && b <= 32) || colours.empty()) {
                why = "sprinkles <count> <length 1 .. 32> <AARRGGBB>... expected";
                return false;
            }
            for (long k = 0; k < long(a); ++k) {
                const double x = double(generator.Next()) / CRand15::kMax * double(width);
                const double y = double(generator.Next()) / CRand15::kMax * double(height);
                const double angle = double(generator.Next()) / CRand15::kMax * M_PI;
                Sprinkle(pixels, width, height, x, y, angle, b, colours[size_t(k) % colours.size()]);
            }
        } else {
            why = "unknown texture " + kind;
            return false;
        }
    }
    return true;
}

} // namespace

bool MakePanel(const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    STableLine found;
    if (!ReadNamedLine(table, "panel", name, found, why))
        return false;
    const std::string at = table + ": line " + std::to_string(found.number) + ": ";
    if (found.words.size() < 6) {
        why = at + "panel <name> <width> <height> <shape> <from> <to> <texture>... expected";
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
    std::vector<uint32_t> pixels(size_t(width * height));
    const double w = double(width);
    const double h = double(height);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const double cx = double(x) + 0.5;
            const double cy = double(y) + 0.5;
            double t = 0.0;
            if (shape == "vertical")
                t = h > 1 ? (cy - 0.5) / (h - 1) : 0.0;
            else if (shape == "horizontal")
                t = w > 1 ? (cx - 0.5) / (w - 1) : 0.0;
            else
                t = std::min(1.0, std::hypot((cx - w / 2) / (w / 2), (cy - h / 2) / (h / 2)));
            pixels[size_t(y * width + x)] = Mix(from, to, t);
        }
    if (!Texture(pixels, width, height, found.words, 6, why)) {
        why = at + why;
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
        for (uint32_t y = 0; y < uint32_t(height); ++y)
            for (uint32_t x = 0; x < uint32_t(width); ++x)
                nav.Row(y)[x] = CImVector(pixels[size_t(y) * size_t(width) + x]);
    }
    return WriteArtImage(*image, output, why);
}
