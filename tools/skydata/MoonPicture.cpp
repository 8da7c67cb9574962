// The moon's face: a bright disc darkened toward its edge, the dark seas and the craters of the
// table, and a fine speckle from a seeded stream, on the dark floor that the sky shows as the
// unlit ground of the picture. The sky reads the disc at 0.49 of the picture's half size around
// its centre, so the disc fills the picture but for a thin margin.
#include "tools/restool/Png.h"
#include "tools/skydata/SkyData.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kDiscScale = 0.49;

struct SPatch {
    double u = 0;
    double v = 0;
    double radius = 0;
    double grey = 0;
    // Craters only: the grey of the rim.
    double rim = 0;
};

struct SMoonTable {
    uint32_t size = 128;
    double background = 28;
    double highland = 196;
    double limb = 0.8;
    uint32_t speckleSeed = 1;
    double speckle = 0;
    std::vector<SPatch> maria;
    std::vector<SPatch> craters;
};

bool ReadMoonTable(const std::string& path, SMoonTable& t, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    for (const STableLine& line : lines) {
        double v[5] = {};
        size_t count = 0;
        if (line.keyword == "size" || line.keyword == "background" || line.keyword == "highland"
            || line.keyword == "limb")
            count = 1;
        else if (line.keyword == "speckle")
            count = 2;
        else if (line.keyword == "mare")
            count = 4;
        else if (line.keyword == "crater")
            count = 5;
        else {
            why = "line " + std::to_string(line.number) + ": unknown keyword \"" + line.keyword + "\"";
            return false;
        }
        if (!TableWords(line, count, why))
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!TableNumber(line, i, v[i], why))
                return false;
        if (line.keyword == "size") {
            if (v[0] < 8 || v[0] > 1024 || v[0] != std::floor(v[0])) {
                why = "line " + std::to_string(line.number) + ": the size runs from 8 to 1024 pixels";
                return false;
            }
            t.size = uint32_t(v[0]);
        } else if (line.keyword == "background") {
            t.background = v[0];
        } else if (line.keyword == "highland") {
            t.highland = v[0];
        } else if (line.keyword == "limb") {
            t.limb = v[0];
        } else if (line.keyword == "speckle") {
            t.speckleSeed = uint32_t(std::clamp(v[0], 0.0, 4294967295.0));
            t.speckle = v[1];
        } else if (line.keyword == "mare") {
            t.maria.push_back({v[0], v[1], v[2], v[3], 0});
        } else {
            t.craters.push_back({v[0], v[1], v[2], v[3], v[4]});
        }
    }
    return true;
}

double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The grey of the face at disc position (u, v), |(u, v)| <= 1.
double FaceGrey(const SMoonTable& t, double u, double v)
{
    const double r2 = u * u + v * v;
    double grey = t.highland;
    for (const SPatch& mare : t.maria) {
        const double d = std::hypot(u - mare.u, v - mare.v);
        grey += (mare.grey - grey) * (1 - Smooth(0.35 * mare.radius, 1.15 * mare.radius, d)) * 0.9;
    }
    for (const SPatch& crater : t.craters) {
        const double d = std::hypot(u - crater.u, v - crater.v) / crater.radius;
        if (d < 0.8)
            grey += (crater.grey - grey) * (1 - Smooth(0.5, 0.85, d)) * 0.7;
        else if (d < 1.3)
            grey += (crater.rim - grey) * (1 - std::fabs(d - 1.05) / 0.25) * 0.45;
    }
    return grey * (t.limb + (1 - t.limb) * std::sqrt(std::max(0.0, 1 - r2)));
}

} // namespace

bool MakeMoonPicture(const std::string& table, const std::string& output, std::string& why)
{
    SMoonTable t;
    if (!ReadMoonTable(table, t, why))
        return false;
    SPixels pixels;
    pixels.width = pixels.height = t.size;
    pixels.argb.resize(size_t(t.size) * t.size);
    uint32_t state = t.speckleSeed ? t.speckleSeed : 1;
    for (uint32_t row = 0; row < t.size; ++row)
        for (uint32_t column = 0; column < t.size; ++column) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double noise = (double(state >> 8) / double(1u << 24) - 0.5) * t.speckle;
            const double u = ((column + 0.5) / t.size - 0.5) / kDiscScale;
            const double v = (0.5 - (row + 0.5) / t.size) / kDiscScale;
            const double r = std::hypot(u, v);
            // One pixel's worth of soft edge.
            const double cover = 1 - Smooth(1 - 1.0 / (kDiscScale * t.size), 1, r);
            double grey = t.background;
            if (cover > 0)
                grey += (FaceGrey(t, std::min(u, 1.0), std::min(v, 1.0)) + noise - t.background) * cover;
            const auto g = uint32_t(std::lround(std::clamp(grey, 0.0, 255.0)));
            // A touch warmer than grey: blue a little below red and green.
            const auto b = uint32_t(std::lround(std::clamp(grey * 0.96, 0.0, 255.0)));
            pixels.argb[size_t(row) * t.size + column] = 0xFF000000u | g << 16 | g << 8 | b;
        }
    return PngWrite(output, pixels, why);
}
