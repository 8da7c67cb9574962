/*
 * Computes procedural patterns by hashing integer cells through one permutation table and blending
 * or measuring distances from the hashed values. A lookup by type number returns a pattern
 * function, which reduces the point to cells, calls the shared kernels and scales the outcome to
 * roughly 0 to 1. Raw kernels work on a 0 to 255 scale, so their callers must do that scaling.
 * Many patterns combine copies of the point turned by multiples of 60 degrees to hide the lattice
 * axes. The cellular, gradient and signed types pass the point to the noise library instead.
 */
#include "application/materials/noise/TextureNoiseFunctions.h"

#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/VoronoiNearest.h"
#include "framework/foundation/3Vector.h"

#include <algorithm>
#include <cmath>

// Hash results index this table again, so entries must stay within 0 to 255. Changing or
// reordering them changes the look of the patterns hashed through it.
const int32_t TexturePermutation[256] = {144, 241, 81, 34, 126, 79, 8, 254, 164, 57, 130, 85, 96, 11, 52, 248,
    23, 21, 114, 82, 54, 197, 211, 218, 88, 194, 149, 15, 136, 107, 74, 97, 72, 51, 128, 135, 243, 30, 191,
    86, 161, 115, 209, 19, 84, 69, 168, 94, 39, 53, 12, 22, 200, 193, 169, 205, 123, 180, 213, 65, 0, 24, 3,
    207, 118, 13, 1, 139, 196, 235, 138, 62, 31, 192, 50, 131, 189, 232, 6, 219, 125, 63, 44, 111, 5, 121,
    229, 228, 157, 40, 108, 27, 41, 153, 90, 174, 46, 28, 163, 18, 109, 152, 255, 132, 78, 148, 16, 253, 61,
    2, 64, 183, 127, 33, 195, 172, 221, 71, 233, 212, 146, 171, 122, 156, 203, 100, 201, 102, 216, 141, 20,
    104, 105, 247, 83, 177, 137, 110, 59, 176, 87, 225, 143, 173, 167, 9, 188, 226, 98, 242, 103, 250, 29, 48,
    68, 187, 95, 91, 55, 145, 202, 66, 25, 151, 186, 56, 99, 214, 140, 47, 60, 7, 198, 208, 58, 237, 89, 236,
    239, 227, 77, 75, 67, 220, 134, 92, 182, 185, 101, 133, 170, 158, 179, 184, 106, 10, 76, 17, 70, 14, 150,
    38, 43, 222, 199, 162, 223, 32, 231, 119, 181, 244, 160, 166, 240, 26, 217, 206, 251, 49, 165, 93, 37,
    190, 210, 112, 142, 238, 204, 234, 155, 73, 252, 175, 159, 80, 4, 230, 120, 113, 35, 154, 36, 42, 246,
    215, 129, 224, 117, 45, 147, 245, 116, 249, 124, 178};

// Rows are axes and columns are centres: centre 0 is (-210, -207, 234).
const double RippleCentres[3][6] = {
    {-210, 150, -320, -70, -270, 104}, {-207, 310, 197, -128, 453, -300}, {234, -107, 326, 38, -154, -433}};

namespace {

constexpr double kLimit = 1073741824.0;
// Paired with 0.5, the cosine of 60 degrees, to turn points by 60 degrees without changing their
// length.
constexpr double kSin60 = 0.866025;

const int32_t* const P = TexturePermutation;

double smooth(double f)
{
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
    // without a crease. The input is not clamped: -0.5 gives 1.0.
    return f * f * (3.0 - 2.0 * f);
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Lattice interpolation shared by the smooth and linear value noise.
double valueNoise(const double* p, int32_t d, bool smoothed)
{
    auto weight = [smoothed](double f) { return smoothed ? smooth(f) : f; };
    const int32_t X = TextureFloor(p[0]);
    // The fraction reaches 1 at negative integers: x = -2 lies in cell -3 with weight 1, which
    // selects the hash of -2 and keeps the noise continuous there.
    const double wx = weight(p[0] - X);
    if (d == 0)
        return lerp(TextureHash1(X), TextureHash1(X + 1), wx) * kTextureInv255;
    if (d != 1 && d != 2)
        return 0.0;
    const int32_t Y = TextureFloor(p[1]);
    const double wy = weight(p[1] - Y);
    if (d == 1) {
        const double a = lerp(TextureHash2(X, Y), TextureHash2(X + 1, Y), wx);
        const double b = lerp(TextureHash2(X, Y + 1), TextureHash2(X + 1, Y + 1), wx);
        return lerp(a, b, wy) * kTextureInv255;
    }
    const int32_t Z = TextureFloor(p[2]);
    const double wz = weight(p[2] - Z);
    // Interpolates the four corners of the cell in one z plane; the final step blends two such
    // planes, so three dimensions cost eight hashes.
    auto plane = [&](int32_t z) {
        const double a = lerp(TextureHash3(X, Y, z), TextureHash3(X + 1, Y, z), wx);
        const double b = lerp(TextureHash3(X, Y + 1, z), TextureHash3(X + 1, Y + 1, z), wx);
        return lerp(a, b, wy);
    };
    return lerp(plane(Z), plane(Z + 1), wz) * kTextureInv255;
}

double vn(double x, double y, double z, int32_t d)
{
    // The local array gives the noise function the mutable point its signature asks for, without
    // touching the caller's point.
    double q[3] = {x, y, z};
    return TextureValueNoise(q, d);
}

double vn3(double x, double y, double z)
{
    return vn(x, y, z, 2);
}

double n1(double x)
{
    return TextureNoise1(x);
}

// Position of c within its cell of size s, and the cell's index.
double cellPosition(double c, int32_t s, int32_t& cell)
{
    // For c = -5 and s = 20 the cell is -1 and the position 15, so positions still grow with c
    // below zero.
    cell = TextureFloor(c / s);
    if (c > 0)
        return c - double(TextureFloor(c / s)) * s;
    return s - ((-c) - double(TextureFloor((-c) / s)) * s);
}

int32_t truncPi(double t)
{
    // Cells are pi wide, but truncation toward zero makes cell 0 span both sides of the origin: -3
    // and 3 both land in it.
    return TextureTrunc(t * kTextureInvPi);
}

// Two-dimensional smooth noise left on the 0 to 255 scale; the caller applies its own factor.
double raw2(double u, double v)
{
    const int32_t X = TextureFloor(u);
    const int32_t Y = TextureFloor(v);
    const double sx = smooth(u - X);
    const double a = lerp(TextureHash2(X, Y), TextureHash2(X + 1, Y), sx);
    const double b = lerp(TextureHash2(X, Y + 1), TextureHash2(X + 1, Y + 1), sx);
    return lerp(a, b, smooth(v - Y));
}

double sinePattern(double* p, int32_t d)
{
    double r = (1.0 - std::sin(p[0])) / 2.0;
    if (d >= 1)
        r *= (1.0 - std::sin(p[1])) / 2.0;
    if (d == 2)
        r *= (1.0 - std::sin(p[2])) / 2.0;
    return r;
}

double checker(double* p, int32_t d)
{
    auto h = [](double t) {
        // Counts in steps of 1/512. A period of 3217 steps is about 2 pi * 512, and the first 1608
        // steps are the 1 half. Negative counts are mirrored into the same range, so -1 becomes
        // 3215 and falls in the 0 half.
        const int32_t k = TextureTrunc(512.0 * t);
        const int32_t m = k >= 0 ? k % 3217 : 3216 - ((-k) % 3217);
        return m < 1608 ? 1 : 0;
    };
    if (d == 0)
        return h(p[0]);
    if (d == 1)
        return h(p[0]) == h(p[1]) ? 1.0 : 0.0;
    // Where z is in its 0 half this equals the two-dimensional board; in the other half the board
    // is inverted, giving alternating blocks.
    return h(p[2]) == (h(p[0]) ^ h(p[1])) ? 1.0 : 0.0;
}

double triangles(double* p, int32_t d)
{
    auto h = [](double t) { return Mod2pi(t) < kTexturePi ? 1 : 0; };
    const double x = p[0];
    if (d == 0)
        return h(x);
    const double y = p[1];
    // Three sets of stripes of equal width, 60 degrees apart, are overlaid, and the parity of how
    // many are on gives triangles. Dimension 2 ignores z.
    return ((h(x / 2.0 + kSin60 * y) + h(x / 2.0 - kSin60 * y) + h(x)) & 1) ? 1.0 : 0.0;
}

double randomCells(double* p, int32_t d)
{
    const int32_t i = truncPi(p[0]);
    if (d == 0)
        return TextureHash1(i) * kTextureInv255;
    const int32_t j = truncPi(p[1]);
    if (d == 1)
        return TextureHash2(i, j) * kTextureInv255;
    return TextureHash3(i, j, truncPi(p[2])) * kTextureInv255;
}

double wavyBands(double* p, int32_t d)
{
    // This is 8 / 255, so raw noise in 0 to 255 shifts the wave's phase by at most 8 per axis.
    constexpr double k = 0.03137254902;
    double w = p[0] + n1(p[0]) * k;
    if (d == 1)
        w = p[0] + p[1] + (n1(p[0]) + n1(p[1])) * k;
    else if (d == 2)
        w = p[0] + p[1] + p[2] + (n1(p[0]) + n1(p[1]) + n1(p[2])) * k;
    return clamp01(TriangleWave(w));
}

double valueOctaves(double* p, int32_t d)
{
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    // The frequencies are 2, 1, 0.5 and 0.25, with the weight doubling each time the frequency
    // halves. The weights 1, 2, 4 and 8 fifteenths sum to 1, so the result stays within 0 to 1.
    // Each copy is turned by a different angle so that their lattices do not line up.
    return 0.06666666667 * vn(2 * x, 2 * y, 2 * z, d)
        + 0.13333333333 * vn(0.5 * x + kSin60 * y, 0.5 * y - kSin60 * x, z, d)
        + 0.26666666667 * vn(-0.25 * x + 0.433 * y, -0.433 * x - 0.25 * y, 0.5 * z, d)
        + 0.53333333333 * vn(-0.17675 * x - 0.17675 * y, 0.17675 * x - 0.17675 * y, 0.25 * z, d);
}

double swirls(double* p, int32_t d)
{
    double acc[3] = {0.0, 0.0, 0.0};
    const double x = p[0];
    const double z = p[2];
    if (d == 0) {
        for (const auto& [s, t] : {std::pair {80, 8.0}, {170, 6.0}, {280, 7.0}, {120, -9.0}})
            SwirlDisplace(x, p[1], s, t, acc);
        const double v = p[1] + acc[1];
        // The factor is 1 / 765: the largest sum is 255 + 2 * 255 = 765, which gives 1. Only the y
        // displacement is used here.
        return (n1(v / 2.0) + 2.0 * n1(v / 4.0)) * 0.00130718954248366;
    }
    if (d == 2) {
        // The turn angle grows with distance from the y axis, which winds the x, z plane into a
        // spiral; a fifth of the turned offset is added.
        const double g = std::sqrt(x * x + z * z) * 0.2 + 2.0;
        acc[0] += (x * std::cos(g) - z * std::sin(g)) * 0.2;
        acc[2] += (x * std::sin(g) + z * std::cos(g)) * 0.2;
        // y is raised by 40 for these swirls and put back exactly.
        const double y = p[1];
        p[1] = y + 40.0;
        for (const auto& [s, t] : {std::pair {80, 8.0}, {170, 6.0}, {120, 9.0}})
            SwirlDisplace(z, p[1], s, t, acc);
        // Must happen before the next loop, which reads p[1] and expects the unshifted y.
        p[1] = y;
    }
    // Each swirl is computed from the undisplaced point and only summed, so one swirl does not
    // move the input of the next.
    for (const auto& [s, t] : {std::pair {80, 8.0}, {170, 6.0}, {280, 7.0}, {120, -9.0}, {320, 12.0}})
        SwirlDisplace(x, p[1], s, t, acc);
    double q[3] = {x + acc[0], p[1] + acc[1], z + acc[2]};
    return valueOctaves(q, d);
}

double warpedValue(double* p, int32_t d)
{
    const double x = p[0];
    const double y = p[1];
    double a = 0.5 * x + kSin60 * y;
    double b = 0.5 * y - kSin60 * x;
    NoiseWarp2(a, b, 1.2, 2.0);
    const double first = vn(a, b, p[2], d);
    double a2 = -0.17675 * x - 0.17675 * y;
    double b2 = 0.17675 * x - 0.17675 * y;
    // The arguments are swapped on purpose of order: b2 moves first and a2 is then displaced using
    // the new b2. Exchanging them changes the pattern.
    NoiseWarp2(b2, a2, 1.2, 3.0);
    return 0.33333333335 * first + 0.66666666667 * vn(a2, b2, 0.25 * p[2], d);
}

double doubleCells(double* p, int32_t d)
{
    const double q[3] = {2.5 * p[0], 2.5 * p[1], 2.5 * p[2]};
    // The second lattice is the first one shifted, so its feature points fall elsewhere. Cells of
    // 20 in these scaled coordinates are 8 units wide in the caller's, and the sum is capped
    // because two peaks can overlap.
    const double r[3] = {q[0] + 210.31, q[1] - 210.35, q[2] + 210.37};
    return std::min(1.0, CellFalloff(q, d, 20) + CellFalloff(r, d, 20));
}

double sineCells(double* p, int32_t d)
{
    double q[3] = {(p[0] + 1.0) / 2.0, (p[1] + 1.0) / 2.0, (p[2] + 1.0) / 2.0};
    auto twice = [&q] {
        for (double& c : q)
            c *= 2.0;
    };
    // Each passed test doubles the frequency and the next test hashes the doubled point, so
    // smaller cells are decided inside larger ones. The final scale is 1, 2, 4 or 8.
    if (randomCells(q, d) > 0.1) {
        twice();
        if (randomCells(q, d) > 0.6) {
            twice();
            if (randomCells(q, d) > 0.9)
                twice();
        }
    }
    double r = std::sin(q[0]);
    if (d >= 1)
        r *= std::sin(q[1]);
    if (d == 2)
        r *= std::sin(q[2]);
    return std::fabs(r);
}

double threeWayCells(double* p, int32_t d)
{
    const double x = p[0];
    if (d == 0)
        return TextureHash1(truncPi(x)) * kTextureInv255;
    const double y = p[1];
    // Averages three one-dimensional cell hashes along directions 60 degrees apart, each constant
    // over a strip, so the overlaps form flat facets. Dimension 2 ignores z.
    const double sum = double(TextureHash1(truncPi(x))) + TextureHash1(truncPi(0.5 * x + kSin60 * y))
        + TextureHash1(truncPi(0.5 * x - kSin60 * y));
    return sum * kTextureInv255 * 0.3333333333;
}

double softExp(double m)
{
    // The factor is 3 / 255: m = 255 gives 1 - exp(-9), about 0.9999, m = 85 gives about 0.63, and
    // m = 0 gives 0.
    const double a = m * 0.01176470586;
    return 1.0 - std::exp(-a * a);
}

double softMinimum(double* p, int32_t d)
{
    // Taking the minimum makes the result dark wherever the noise of any used axis is low, which
    // draws lines across the axes.
    double m = n1(p[0]);
    if (d >= 1)
        m = std::min(m, n1(p[1]));
    if (d == 2)
        m = std::min(m, n1(p[2]));
    return softExp(m);
}

double veins(double* p, int32_t d)
{
    const double v = clamp01(1.5 * vn(p[0] / 4, p[1] / 4, p[2] / 4, d) + 0.4 * vn(p[0], p[1], p[2], d) - 0.5);
    // Three smoothing passes push values away from 0.5 toward 0 or 1. The fold on the next line is
    // 0 at the midpoint, so narrow dark veins remain where v crosses 0.5; the factor 2.3 reaches
    // 1.15 at the extremes, hence the cap.
    const double s = smooth(smooth(smooth(v)));
    const double t = std::min(1.0, std::fabs(2.3 * (s - 0.5)));
    return smooth(smooth(t));
}

double hexMinimum(double* p, int32_t d)
{
    const double x = p[0];
    double m = n1(x);
    if (d >= 1) {
        const double y = p[1];
        // The same minimum as above, taken over three directions 60 degrees apart so the dark
        // lines cross in a hexagonal layout. Dimension 2 adds z and its two mixtures with y.
        m = std::min({m, n1(0.5 * x + kSin60 * y), n1(0.5 * x - kSin60 * y)});
        if (d == 2) {
            const double z = p[2];
            m = std::min({m, n1(z), n1(0.5 * z + kSin60 * y), n1(0.5 * z - kSin60 * y)});
        }
    }
    return softExp(m);
}

double ripples(double* p, int32_t d)
{
    double b = 0.2;
    double a = 0.7;
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) {
        double dd = 0.0;
        for (int c = 0; c <= std::min(d, 2); ++c) {
            const double e = p[c] - RippleCentres[c][i];
            dd += e * e;
        }
        // Each wave is lifted to 0 to 2 before weighting. Over six centres the amplitude falls by
        // 0.7 while the frequency rises by 1 / 0.7; the sum can reach about 1.18, hence the cap on
        // return.
        sum += b * (std::sin(a * std::sqrt(dd)) + 1.0);
        b *= 0.7;
        a *= 1.4285714285714286;
    }
    return std::min(sum, 1.0);
}

double contourRings(double* p, int32_t d)
{
    const double x = p[0];
    const double y = p[1];
    const double s = vn(x, y, p[2], d) + vn(-0.25 * x + 0.433018 * y, -0.433018 * x - 0.25 * y, p[2], d);
    // The sum s runs from 0 to 2, so the one-dimensional noise is read along 0 to 24. Points with
    // equal s get equal brightness, which turns the level lines into rings. The argument is never
    // negative, where that noise would leave its range.
    return clamp01(n1(12.0 * s) * kTextureInv255);
}

double triangleWaves(double* p, int32_t d)
{
    double r = TriangleWave(p[0]);
    if (d >= 1)
        r *= TriangleWave(p[1]);
    if (d == 2)
        r *= TriangleWave(p[2]);
    return r;
}

double softBlobs(double* p, int32_t d)
{
    const double v = clamp01(1.5 * vn(p[0] / 4, p[1] / 4, p[2] / 4, d) + 0.5 * vn(p[0], p[1], p[2], d) - 0.5);
    // The steps used for veins without the fold, so this leaves flat light and dark areas with
    // soft borders.
    return smooth(smooth(smooth(v)));
}

double cracks(double* p, int32_t d)
{
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    const double base = vn(x / 2, z / 2, y / 2, 1);
    const double e = base + 8.0 * vn3(z / 10, x / 10, y / 10);
    const double g = base + 7.0 * vn3(x / 10, z / 10, y / 10 + 12.7);
    // Mask 3 keeps lattice values only at multiples of 4 and mask 7 only at multiples of 8, so
    // these are isolated peaks with zero between them. The offsets g and e bend the peaks into
    // irregular lines.
    double o = std::max(TextureMaskedNoise1(y / 2 + g, 3), TextureMaskedNoise1(y / 2 + e + 2.5, 7));
    if (d >= 1)
        o = std::max(o, TextureMaskedNoise1(x / 2 + g, 3));
    if (d == 2)
        o = std::max(o, TextureMaskedNoise1(z / 2 + e, 3));
    // The factor is 4 / 255: a peak of 255 gives t = 0 and a dark crack, while no peak gives t = 4
    // and almost 1.
    const double t = (255.0 - o) * 0.01568627451;
    const double u = 1.0 - std::exp(-t * t);
    const double w = u - 0.2 * vn3(x, y, z);
    return std::max(
        0.0, w - vn3(0.75 * x, 0.75 * z, 0.75 * y) * TextureMaskedNoise1((e + x) * 0.2, 3) * kTextureInv255);
}

double marbledMix(double* p, int32_t d)
{
    const double x = p[0];
    if (d == 0)
        return lerp(vn(x, 0, 0, 0), vn(1.2 * x + 77.33, 0, 0, 0), vn(0.075 * x + 177.66, 0, 0, 0));
    const double y = p[1];
    const double z = p[2];
    const double a[3] = {0.0333 * (0.5 * x + kSin60 * y), 0.0333 * (0.5 * y - kSin60 * x), 0.0333 * z};
    // f lies in 0.5 to 1 and g in 1 to 1.5. They multiply the coordinates, so the distortion grows
    // with distance from the origin. The offset 123.15 makes g vary separately from f.
    const double f = (vn(a[0], a[1], a[2], d) + 1.0) / 2.0;
    const double g = (vn(a[0] + 123.15, a[1] + 123.15, a[2] + 123.15, d) + 2.0) / 2.0;
    const double h = vn(g * x, g * y, g * z, d);
    const double m = vn(f * (0.5 * x - kSin60 * y), f * (kSin60 * x + 0.5 * y), f * z, d);
    const double t = vn(0.33 * (0.5 * x + kSin60 * y), 0.33 * (0.5 * x - kSin60 * y), 0.33 * z, d);
    return h + t * (m - h);
}

double dots(double* p, int32_t d)
{
    auto sample = [d](double x, double y, double z) {
        const double q[3] = {x, y, z};
        double w[3];
        AngleWarp(q, w);
        return BumpDots(w[0], w[1], w[2], d);
    };
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    // Shifted copies of the same dot field fill the gaps between dots; the maximum lets the
    // brighter dot win where copies overlap.
    double r = std::max(sample(x, y, z), sample(x + 9, y + 120, z + 332));
    if (d == 2)
        r = std::max({r, sample(x + 822.5, y + 821.5, z + 441), sample(x + 321.5, y + 555.5, z + 842.5)});
    return r;
}

double subdividedGrid(double* p, int32_t d)
{
    // The distance is at most 0.5, so doubling gives 0 to 1. Starting at depth 1 allows two
    // subdivisions before the limit of 3.
    return 2.0 * GridLineDistance(p[0] / 4 + 0.5, p[1] / 4 + 0.5, p[2] / 4 + 0.875, d, 1);
}

double radial(double* p, int32_t d)
{
    double s = p[0] * p[0];
    if (d >= 1)
        s += p[1] * p[1];
    if (d == 2)
        s += p[2] * p[2];
    return clamp01(std::sqrt(s));
}

// The noise library reads single-precision points; one-dimensional forms pad y with 0.5.
C3Vector libraryPoint(const double* p, int32_t d)
{
    return C3Vector {float(p[0]), d == 0 ? 0.5f : float(p[1]), d == 2 ? float(p[2]) : 0.0f};
}

double signedValue(double* p, int32_t d)
{
    const C3Vector q {float(p[0]), float(p[1]), float(p[2])};
    float n;
    if (d == 0)
        n = SignedNoise1(q.x);
    else if (d == 1)
        n = SignedNoise2(q);
    else
        n = SignedNoise3(q);
    // Maps a signed value in -1 to 1 onto 0 to 1, as the three functions below also do.
    return (n + 1.0) / 2.0;
}

double gradient(double* p, int32_t d)
{
    const C3Vector q = libraryPoint(p, d);
    return ((d == 2 ? GNoise3(q) : GNoise2(q)) + 1.0) / 2.0;
}

double warpedLibraryValue(double* p, int32_t d)
{
    const C3Vector q = libraryPoint(p, d);
    return ((d == 2 ? WVNoise3(q) : WVNoise2(q)) + 1.0) / 2.0;
}

double warpedGradient(double* p, int32_t d)
{
    const C3Vector q = libraryPoint(p, d);
    return ((d == 2 ? WGNoise3(q) : WGNoise2(q)) + 1.0) / 2.0;
}

// F1 ... F4: squared distances to the four nearest feature points.
void cellular(const double* p, int32_t d, uint8_t n, float* f)
{
    const C3Vector q = libraryPoint(p, d);
    if (d == 2)
        VoronoiseNearest3(q, n, f);
    else
        VoronoiseNearest2(q, n, f);
}

template<int N> double cellDistance(double* p, int32_t d)
{
    float f[4];
    cellular(p, d, N, f);
    // Distances are squared, so comparing with 1 before the root gives the same cap as comparing
    // after it.
    return f[N - 1] > 1.0f ? 1.0 : double(std::sqrt(f[N - 1]));
}

template<int N> double cellSquared(double* p, int32_t d)
{
    float f[4];
    cellular(p, d, N, f);
    return std::min(double(f[N - 1]), 1.0);
}

template<int N> double cellDistanceStep(double* p, int32_t d)
{
    float f[4];
    // Asks for one more neighbour than N because the difference needs both. The array holds four
    // values, so N can be at most 3. The difference approaches 0 at the border where neighbours N
    // and N + 1 change places.
    cellular(p, d, N + 1, f);
    return std::min(double(std::sqrt(f[N]) - std::sqrt(f[N - 1])), 1.0);
}

template<int N> double cellSquaredStep(double* p, int32_t d)
{
    float f[4];
    cellular(p, d, N + 1, f);
    return std::min(double(f[N] - f[N - 1]), 1.0);
}

template<int N> double cellIdentity(double* p, int32_t d)
{
    const C3Vector q = libraryPoint(p, d);
    uint8_t ids[4] = {};
    float f[4];
    if (d == 2)
        VoronoiseNearestIds3(q, N, ids, f);
    else
        VoronoiseNearestIds2(q, N, ids, f);
    // Scales the byte by 1 / 255, so id 255 gives about 1.
    return double(float(ids[N - 1]) * 0.003921568859368563f);
}

double paraboloid(double* p, int32_t d)
{
    if (d == 0)
        return p[0] * p[0];
    double s = p[0] * p[0] + p[1] * p[1];
    if (d == 2)
        s += p[2] * p[2];
    // Not clamped: 1 at the origin, 0 at distance 1 and -3 at distance 2.
    return 1.0 - s;
}

// The index is the noise type held in stored codes, so entries must keep their places. Distance
// and squared forms are grouped in 31 to 38 but alternate in 39 to 44. The size must agree with
// the upper bound tested in TextureFunctionForType.
const TextureBasisFn kBasis[50] = {nullptr, sinePattern, checker, triangles, randomCells, TextureLinearNoise,
    TextureValueNoise, wavyBands, swirls, valueOctaves, warpedValue, doubleCells, sineCells, threeWayCells,
    softMinimum, veins, hexMinimum, ripples, contourRings, triangleWaves, softBlobs, cracks, marbledMix, dots,
    subdividedGrid, radial, TextureValueNoise, signedValue, gradient, warpedLibraryValue, warpedGradient,
    cellDistance<1>, cellDistance<2>, cellDistance<3>, cellDistance<4>, cellSquared<1>, cellSquared<2>,
    cellSquared<3>, cellSquared<4>, cellDistanceStep<1>, cellSquaredStep<1>, cellDistanceStep<2>,
    cellSquaredStep<2>, cellDistanceStep<3>, cellSquaredStep<3>, cellIdentity<1>, cellIdentity<2>,
    cellIdentity<3>, cellIdentity<4>, paraboloid};

} // namespace

int32_t TextureTrunc(double t)
{
    // NaN is the one value unequal to itself. It must be caught before the clamp, which would pass
    // it on to an integer conversion with no defined result.
    if (!(t == t))
        return 0;
    return int32_t(std::clamp(t, -kLimit, kLimit));
}

int32_t TextureFloor(double t)
{
    const int32_t i = TextureTrunc(t);
    return t < 0 ? i - 1 : i;
}

int32_t TextureHash1(int32_t x)
{
    // Adding the high bits stops the sequence from simply repeating every 256 cells: 5 and 261
    // both start from P[5], but the second moves one entry further. The mask keeps indexes valid
    // for negative cells too, -1 becoming 255.
    return P[(P[x & 255] + (x >> 8)) & 255];
}

int32_t TextureHash2(int32_t x, int32_t y)
{
    return P[(P[x & 255] + (x >> 8) + y) & 255];
}

int32_t TextureHash3(int32_t x, int32_t y, int32_t z)
{
    // Each coordinate is added to the previous hash before the next lookup, so swapping x and y
    // gives a different cell value. The last coordinate has only its low byte used, so the pattern
    // repeats every 256 cells in z.
    return P[(P[(P[x & 255] + (x >> 8) + y) & 255] + (y >> 8) + z) & 255];
}

double Mod2pi(double t)
{
    if (t > 0)
        return t - std::trunc(t * kTextureInvTwoPi) * kTextureTwoPi;
    const double u = -t;
    // Negative input is reduced by magnitude and subtracted from the period, so -1 gives about
    // 5.283.
    return kTextureTwoPi - (u - std::trunc(u * kTextureInvTwoPi) * kTextureTwoPi);
}

double TextureValueNoise(double* p, int32_t d)
{
    return valueNoise(p, d, true);
}

double TextureLinearNoise(double* p, int32_t d)
{
    return valueNoise(p, d, false);
}

double TextureNoise1(double x)
{
    const int32_t i = TextureTrunc(x);
    const double h0 = TextureHash1(i);
    // Truncation leaves a negative fraction below zero: x = -0.9 gives weight 0.81 * 4.8 = 3.888,
    // so the result extrapolates past both lattice values.
    return h0 + (TextureHash1(i + 1) - h0) * smooth(x - i);
}

double TextureMaskedNoise1(double x, int32_t mask)
{
    const int32_t i = TextureTrunc(x);
    // Mask 3 leaves values at 0, 4, 8 and so on; a kept value falls smoothly to zero by its
    // neighbours.
    const double h0 = (mask & i) ? 0.0 : TextureHash1(i);
    const double h1 = (mask & (i + 1)) ? 0.0 : TextureHash1(i + 1);
    return h0 + (h1 - h0) * smooth(x - i);
}

double TriangleWave(double t)
{
    const double r = Mod2pi(t);
    return r <= kTexturePi ? r * kTextureInvPi : 2.0 - r * kTextureInvPi;
}

void NoiseWarp2(double& a, double& b, double f, double amp)
{
    // The factor is amp / 512. With amp 2 and raw noise up to 255 the shift is just under 1, and
    // it is never negative.
    const double k = amp * 0.001953125;
    a = a + k * raw2(f * a, f * b);
    b = b + k * raw2(f * (b + 125.37), f * (a + 205.55));
}

double CellFalloff(const double* p, int32_t d, int32_t s)
{
    // A size below 2 would make half zero, and it is used below as a modulus and a divisor.
    if (d < 0 || d > 2 || s < 2)
        return 0.0;
    const int32_t half = s / 2;
    const int32_t quarter = s / 4;
    int32_t cell[3] = {};
    double u[3] = {};
    for (int c = 0; c <= d; ++c)
        u[c] = cellPosition(p[c], s, cell[c]);
    double feature[3] = {};
    if (d == 0) {
        // The feature point stays in the middle half of the cell, 5 to 14 for s = 20. At the cell
        // edge it is at least 5 away, where the falloff is exp(-4.75), about 0.009, so leaving out
        // neighbouring cells causes only a faint seam.
        feature[0] = quarter + TextureHash1(cell[0]) % half;
        return std::exp(-(9.5 / half) * std::fabs(u[0] - feature[0]));
    }
    if (d == 1) {
        const int32_t r = TextureHash2(cell[0], cell[1]);
        feature[0] = quarter + r % half;
        feature[1] = quarter + P[(r + 1) & 255] % half;
    } else {
        const int32_t r = TextureHash3(cell[0], cell[1], cell[2]);
        // One hash supplies several coordinates by looking up the entry after it, which avoids
        // hashing the cell again.
        const int32_t r2 = P[(cell[2] + r + 1) & 255];
        feature[0] = quarter + r % half;
        feature[1] = quarter + r2 % half;
        feature[2] = quarter + P[(r2 + 1) & 255] % half;
    }
    double dd = 0.0;
    for (int c = 0; c <= d; ++c)
        dd += (u[c] - feature[c]) * (u[c] - feature[c]);
    return std::exp(-(9.5 / half) * std::sqrt(dd));
}

double GridLineDistance(double a, double b, double c, int32_t d, int32_t depth)
{
    auto dist = [](double t, int32_t& cell) {
        cell = TextureFloor(t);
        const double f = t - cell;
        return f <= 0.5 ? f : 1.0 - f;
    };
    int32_t X;
    int32_t Y;
    int32_t Z;
    const double da = dist(a, X);
    // Doubling the coordinates splits the cell in half along each used axis. The distance is
    // returned in the doubled units, so lines in finer cells come out thinner. The depth test ends
    // the recursion.
    if (d == 0)
        return TextureHash1(X) <= 128 || depth >= 3 ? da : GridLineDistance(2 * a, b, c, 0, depth + 1);
    const double db = dist(b, Y);
    if (d == 1)
        return TextureHash2(X, Y) <= 128 || depth >= 3 ? std::min(da, db)
                                                       : GridLineDistance(2 * a, 2 * b, c, 1, depth + 1);
    const double dc = dist(c, Z);
    if (TextureHash3(X, Y, Z) <= 128 || depth >= 3)
        return std::min({da, db, dc});
    return GridLineDistance(2 * a, 2 * b, 2 * c, 2, depth + 1);
}

double BumpDots(double a, double b, double c, int32_t d)
{
    if (d < 0 || d > 2)
        return 0.0;
    const int32_t A0 = TextureFloor(a / 2);
    const int32_t B0 = TextureFloor(b / 2);
    const int32_t C0 = TextureFloor(c / 2);
    // Only the low byte of the mixed cell is used: the products wrap as unsigned values, so far
    // cells give the same byte as near ones and never overflow.
    const uint32_t ab = uint32_t(B0 ^ A0);
    const uint32_t ac = uint32_t(C0 ^ A0);
    int32_t o;
    if (d == 0)
        o = TextureHash1(A0);
    else if (d == 1)
        o = P[(ab * 42u) & 255u];
    else
        o = P[(42u * ab - 107u * ac) & 255u];
    // The shift is below one cell and shared by each pair of cells, so dots move off the regular
    // grid.
    const double shift = o / 256.0;
    const double s[3] = {a - shift, b - shift, c - shift};
    int32_t idx[3] = {};
    double q = 0.0;
    for (int k = 0; k <= d; ++k) {
        idx[k] = TextureFloor(s[k]);
        // Only cells whose used indexes are all even hold a bump: one in two, four or eight by
        // dimension.
        if (idx[k] & 1)
            return 0.0;
        const double t = s[k] + 0.5;
        const double f = t - TextureFloor(t);
        // e is the distance from the cell centre along one axis, 0 to 0.5. After the scaling by 4
        // below, q reaches 1 at radius 0.5, so a bump just fits inside its cell.
        const double e = f <= 0.5 ? f : 1.0 - f;
        q += e * e;
    }
    const int32_t hash = d == 0 ? TextureHash1(idx[0])
        : d == 1                ? TextureHash2(idx[0], idx[1])
                                : TextureHash3(idx[0], idx[1], idx[2]);
    const double h = hash * 0.001953125 + 0.5;
    q *= 4.0;
    if (q >= 1.0)
        return 0.0;
    const double g = std::sqrt(1.0 - q);
    // g is the height of a unit dome. Below 0.5 it is lowered further to soften the rim; both
    // forms give 0.5 at g = 0.5, so there is no step. The peak h varies per cell from 0.5 to just
    // under 1.
    return g >= 0.5 ? h * g : h * g * (g + 0.5);
}

void AngleWarp(const double* p, double* out)
{
    const double t1 = kTextureTwoPi * vn3(p[0] / 8, p[1] / 8, p[2] / 8);
    const double x1 = p[0] + std::cos(t1);
    const double y1 = p[1] - std::sin(t1);
    // The second angle is read at the already moved point, so the two unit steps differ. z
    // influences the angles but is not moved.
    const double t2 = kTextureTwoPi * vn3(0.06 * x1, 0.06 * y1, 0.06 * p[2]);
    out[0] = x1 + std::cos(t2);
    out[1] = y1 - std::sin(t2);
    out[2] = p[2];
}

void SwirlDisplace(double a, double b, int32_t s, double t, double* acc)
{
    const int32_t half = s / 2;
    const int32_t quarter = s / 4;
    int32_t ca;
    int32_t cb;
    const double ua = cellPosition(a, s, ca);
    const double ub = cellPosition(b, s, cb);
    const int32_t r = TextureHash2(ca, cb);
    const double cx = quarter + r % half;
    const double cy = quarter + P[(r + 1) & 255] % half;
    // The radius is half the cell minus the centre's offset from the middle, so the swirl stays
    // inside its cell. For s = 80 and centre (30, 30) the offset is 14.14 and R is 25, while the
    // nearest edge is 30 away.
    const double R = std::trunc(half - std::sqrt((half - cx) * (half - cx) + (half - cy) * (half - cy)));
    const double dx = ua - cx;
    const double dy = ub - cy;
    const double D = std::sqrt(dx * dx + dy * dy);
    if (R <= 0.0 || D > R)
        return;
    // The weight is 1 at the centre and 0 at the rim, so the turn, t radians at most, fades out
    // and joins the unmoved surroundings smoothly.
    const double w = std::pow((R - D) / R, 4);
    const double angle = w * t;
    // Adds the turned offset minus the original one, which is a displacement; this lets callers
    // accumulate several swirls in acc.
    acc[0] += dx * std::cos(angle) - dy * std::sin(angle) - dx;
    acc[1] += dx * std::sin(angle) + dy * std::cos(angle) - dy;
}

TextureBasisFn TextureFunctionForType(int32_t type)
{
    // Must run before the table is indexed: a six-bit type can be as high as 63, beyond the 50
    // entries. Negative types also get the linear noise.
    if (type < 0 || type > 49)
        return TextureLinearNoise;
    return kBasis[type];
}
