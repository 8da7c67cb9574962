// Curves and colour strips drawn from stops:
//   ramp <name> <width> <height> <at> <value>...   a grey picture whose columns read right to left run
//                                                  through the (at, value) points, at 0 .. width - 1
//                                                  and value 0 .. 255, straight between them; every
//                                                  row is the same
//   strips <name> <count> <width> <spacing> <height> <ground AARRGGBB>
//   strip <name> <index> <at> <AARRGGBB>...        a picture of count vertical strips, strip k in
//                                                  columns spacing x k .. spacing x k + width - 1,
//                                                  its colours running through the stops at rows
//                                                  counted from the bottom one (0), the ground
//                                                  elsewhere; a strip without a line is ground
// Stops are given in rising order; channels are interpolated straight, rounded.
#include "tools/art/Art.h"
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kMaxSide = 2048;

struct SStop {
    double at = 0;
    uint32_t argb = 0;
};

uint32_t Between(const std::vector<SStop>& stops, double t)
{
    if (t <= stops.front().at)
        return stops.front().argb;
    for (size_t i = 1; i < stops.size(); ++i) {
        const SStop& a = stops[i - 1];
        const SStop& b = stops[i];
        if (t > b.at)
            continue;
        const double f = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const double ca = double((a.argb >> shift) & 0xFF);
            const double cb = double((b.argb >> shift) & 0xFF);
            out |= uint32_t(std::lround(ca + (cb - ca) * f)) << shift;
        }
        return out;
    }
    return stops.back().argb;
}

std::string At(const std::string& table, const STableLine& line)
{
    return table + ": line " + std::to_string(line.number) + ": ";
}

bool Side(const STableLine& line, size_t i, double& value, std::string& why)
{
    if (!TableNumber(line, i, value, why))
        return false;
    if (value < 1 || value > kMaxSide || value != std::floor(value)) {
        why = "sizes must be whole and lie in 1 .. 2048";
        return false;
    }
    return true;
}

// The stops from word first on: numbers (at) each followed by a colour, or by a grey 0 .. 255 (grey).
bool Stops(const STableLine& line, size_t first, bool grey, std::vector<SStop>& stops, std::string& why)
{
    if (line.words.size() < first + 2 || (line.words.size() - first) % 2 != 0) {
        why = "stops come in pairs, at least one";
        return false;
    }
    for (size_t i = first; i < line.words.size(); i += 2) {
        SStop stop;
        if (!TableNumber(line, i, stop.at, why))
            return false;
        if (grey) {
            double value = 0;
            if (!TableNumber(line, i + 1, value, why) || value < 0 || value > 255) {
                why = "values lie in 0 .. 255";
                return false;
            }
            const auto v = uint32_t(std::lround(value));
            stop.argb = 0xFF000000u | (v << 16) | (v << 8) | v;
        } else if (!TableColour(line, i + 1, stop.argb, why)) {
            return false;
        }
        if (!stops.empty() && stop.at < stops.back().at) {
            why = "stops must rise";
            return false;
        }
        stops.push_back(stop);
    }
    return true;
}

} // namespace

bool MakeRamp(const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    STableLine line;
    if (!ReadNamedLine(table, "ramp", name, line, why))
        return false;
    double width = 0;
    double height = 0;
    std::vector<SStop> stops;
    if (!Side(line, 1, width, why) || !Side(line, 2, height, why) || !Stops(line, 3, true, stops, why)) {
        why = At(table, line) + why;
        return false;
    }
    SPixels pixels;
    pixels.width = uint32_t(width);
    pixels.height = uint32_t(height);
    for (uint32_t y = 0; y < pixels.height; ++y)
        for (uint32_t x = 0; x < pixels.width; ++x)
            pixels.argb.push_back(Between(stops, width - 1 - double(x)));
    return PngWrite(output, pixels, why);
}

bool MakeStrips(
    const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    STableLine head;
    if (!ReadNamedLine(table, "strips", name, head, why))
        return false;
    double count = 0;
    double width = 0;
    double spacing = 0;
    double height = 0;
    uint32_t ground = 0;
    if (!TableWords(head, 6, why) || !Side(head, 1, count, why) || !Side(head, 2, width, why)
        || !Side(head, 3, spacing, why) || !Side(head, 4, height, why)
        || !TableColour(head, 5, ground, why)) {
        why = At(table, head) + why;
        return false;
    }
    if (width > spacing || count * spacing > kMaxSide) {
        why = At(table, head) + "the strips must fit their spacing and the picture 2048 pixels";
        return false;
    }
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    SPixels pixels;
    pixels.width = uint32_t(count * spacing);
    pixels.height = uint32_t(height);
    pixels.argb.assign(size_t(pixels.width) * pixels.height, ground);
    why.clear();
    for (const STableLine& line : lines) {
        if (line.keyword != "strip" || line.words.empty() || line.words[0] != name)
            continue;
        double index = 0;
        std::vector<SStop> stops;
        if (!TableNumber(line, 1, index, why) || index < 0 || index >= count || index != std::floor(index)
            || !Stops(line, 2, false, stops, why)) {
            why = At(table, line) + (why.empty() ? "the strip's index lies outside the picture" : why);
            return false;
        }
        const auto left = uint32_t(index * spacing);
        for (uint32_t y = 0; y < pixels.height; ++y) {
            const uint32_t colour = Between(stops, double(pixels.height - 1 - y));
            for (uint32_t x = left; x < left + uint32_t(width); ++x)
                pixels.argb[size_t(y) * pixels.width + x] = colour;
        }
    }
    return PngWrite(output, pixels, why);
}
