/*
 * Evaluates noise by hashing the eight lattice corners around a point to gradients and blending
 * their dot products with the offsets from those corners. The permutation and gradient tables are
 * shared by all callers and filled by the first evaluation; later ones draw nothing from their
 * generator.
 */
#include "application/terrain/fractal/GradientNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kB = 256;
constexpr int32_t kMask = kB - 1;
// Shifts coordinates above -4096 to positive values, where the truncation in Setup equals a floor.
constexpr double kLatticeOffset = 4096.0;
// Indices are a permutation value plus a lattice index, at most 255 + 255 = 510, so the doubled
// table needs no second mask.
constexpr size_t kTableSize = size_t(kB + kB + 2);

struct SNoiseTables {
    std::array<int32_t, kTableSize> p {};
    std::array<std::array<double, 3>, kTableSize> g3 {};
    bool ready = false;
};

SNoiseTables& Tables()
{
    static SNoiseTables tables;
    return tables;
}

double Component(CRand15& rng)
{
    // Gives steps of 1/256 from -1 to 255/256.
    return double((rng.Next() % (kB + kB)) - kB) / kB;
}

void Normalize(double* v, int32_t count)
{
    double s = 0.0;
    for (int32_t k = 0; k < count; ++k)
        s += v[k] * v[k];
    s = std::sqrt(s);
    // A zero gradient stays zero.
    if (s == 0.0)
        return;
    for (int32_t k = 0; k < count; ++k)
        v[k] /= s;
}

void Fill(SNoiseTables& t, CRand15& rng)
{
    for (int32_t i = 0; i < kB; ++i) {
        t.p[size_t(i)] = i;
        // The 1-D and 2-D gradients of the layout are drawn in their turn though this noise uses only
        // the 3-D ones, so the stream advances as the full table fill does.
        Component(rng);
        double g2[2] = {Component(rng), Component(rng)};
        Normalize(g2, 2);
        auto& g = t.g3[size_t(i)];
        for (double& c : g)
            c = Component(rng);
        Normalize(g.data(), 3);
    }
    // Swapping alone keeps the first 256 entries a permutation of 0 .. 255, so each gradient stays
    // reachable.
    for (int32_t i = kB - 1; i > 0; --i) {
        const size_t j = size_t(rng.Next() % kB);
        std::swap(t.p[size_t(i)], t.p[j]);
    }
    // The copy must follow the shuffle, or the upper half would hash differently from the lower.
    for (size_t i = 0; i < size_t(kB + 2); ++i) {
        t.p[size_t(kB) + i] = t.p[i];
        t.g3[size_t(kB) + i] = t.g3[i];
    }
    t.ready = true;
}

double SCurve(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

struct SAxis {
    int32_t b0;
    int32_t b1;
    double r0;
    double r1;
};

SAxis Setup(double coordinate)
{
    // For -0.25, t is 4095.75, which gives cells 255 and 0 with offsets 0.75 and -0.25; the mask
    // wraps the lattice every 256 units.
    const double t = coordinate + kLatticeOffset;
    const auto whole = int32_t(t);
    SAxis a {};
    a.b0 = whole & kMask;
    a.b1 = (a.b0 + 1) & kMask;
    a.r0 = t - double(whole);
    a.r1 = a.r0 - 1.0;
    return a;
}

} // namespace

double GradientNoise3(const C3dVector& point, CRand15& rng)
{
    SNoiseTables& t = Tables();
    if (!t.ready)
        Fill(t, rng);
    const SAxis x = Setup(point.x);
    const SAxis y = Setup(point.y);
    const SAxis z = Setup(point.z);
    // The x cell is hashed first, then y is added and hashed again; z is added last, as a plain
    // offset into the gradients.
    const int32_t i = t.p[size_t(x.b0)];
    const int32_t j = t.p[size_t(x.b1)];
    const int32_t b00 = t.p[size_t(i + y.b0)];
    const int32_t b10 = t.p[size_t(j + y.b0)];
    const int32_t b01 = t.p[size_t(i + y.b1)];
    const int32_t b11 = t.p[size_t(j + y.b1)];
    const double sx = SCurve(x.r0);
    const double sy = SCurve(y.r0);
    const double sz = SCurve(z.r0);
    const auto at = [&t](int32_t corner, double rx, double ry, double rz) {
        const auto& q = t.g3[size_t(corner)];
        return rx * q[0] + ry * q[1] + rz * q[2];
    };
    // Blends the four corners of one z plane, along x and then along y; the two planes are joined
    // along z.
    const auto plane = [&](int32_t bz, double rz) {
        const double a = Lerp(sx, at(b00 + bz, x.r0, y.r0, rz), at(b10 + bz, x.r1, y.r0, rz));
        const double b = Lerp(sx, at(b01 + bz, x.r0, y.r1, rz), at(b11 + bz, x.r1, y.r1, rz));
        return Lerp(sy, a, b);
    };
    return Lerp(sz, plane(z.b0, z.r0), plane(z.b1, z.r1));
}

void ResetGradientNoise()
{
    Tables() = SNoiseTables();
}
