/*
 * Checks the lattice noise functions in three ways: against a plain double-precision reference,
 * against pinned numbers, and against properties such as zeros at lattice points, wrapping,
 * mirroring and finite results. The reference folds each coordinate into a cell and a fraction,
 * looks up corner gradients in the shared NoiseLattice tables and blends them. Both sides read the
 * same tables, so the reference alone would not notice a wrong table; the pinned numbers cover
 * that. Many comparisons are exact, so a change in rounding or in the order of operations can fail
 * a test.
 */
#include "application/noise/lattice/LatticeNoise.h"

#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/Random.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class LatticeNoiseTest : public testing::Test {
protected:
    // Runs once before the suite's first test; the reference and the noise functions both need
    // filled tables.
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

// The mapping written as the reflection loop, for moderate coordinates.
void fold(double c, int32_t& cell, double& f)
{
    double v = c + 100.0;
    if (v < 0)
        v = -v;
    // Reflecting at 2^31 - 1 keeps the value within int32_t for the cast below. A pass takes off
    // at most 4294967294, so the coordinate must be finite and moderate.
    while (v > 2147483647.0) {
        v = 4294967294.0 - v;
        if (v < 0)
            v = -v;
    }
    const double n = std::floor(v);
    // The value is not negative here, so the mask is a remainder by 1024: c = 924.5 gives v =
    // 1024.5, cell 0 and fraction 0.5.
    cell = int32_t(n) & 1023;
    f = v - n;
}

// Smoothstep weight: 0 at 0, 1 at 1 and flat at both ends; s(0.25) = 0.0625 * 2.5 = 0.15625.
double s(double t)
{
    return t * t * (3 - 2 * t);
}

double referenceGNoise2(double x, double y)
{
    int32_t i;
    int32_t j;
    double fx;
    double fy;
    fold(x, i, fx);
    fold(y, j, fy);
    const auto& t = NoiseLattice;
    auto value = [&](int32_t ci, int32_t cj, double dx, double dy) {
        // The inner sum can reach 1023 + 1023 = 2046, so perm has to repeat its first 1024
        // entries. The masks wrap the neighbour of cell 1023 to cell 0.
        const float* g = t.gradients[t.perm[t.perm[ci & 1023] + (cj & 1023)]];
        return dx * g[0] + dy * g[1];
    };
    const double P = value(i, j, fx, fy);
    const double Q = value(i + 1, j, fx - 1, fy);
    const double R = value(i, j + 1, fx, fy - 1);
    const double T = value(i + 1, j + 1, fx - 1, fy - 1);
    // x is blended first and y second; the order has to stay, because the result is compared
    // exactly.
    const double a = P + s(fx) * (Q - P);
    const double b = R + s(fx) * (T - R);
    return 1.5 * (a + s(fy) * (b - a));
}

double referenceGNoise3(double x, double y, double z)
{
    int32_t c[3];
    double f[3];
    fold(x, c[0], f[0]);
    fold(y, c[1], f[1]);
    fold(z, c[2], f[2]);
    const auto& t = NoiseLattice;
    double corner[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int d = 0; d < 2; ++d) {
                const int32_t i = (c[0] + a) & 1023;
                const int32_t j = (c[1] + b) & 1023;
                const int32_t k = (c[2] + d) & 1023;
                // The last sum indexes the gradients without a third perm lookup, so the gradient
                // rows must repeat past 1023 too, and k = 0 picks the same gradient as the 2D
                // form.
                const float* g = t.gradients[t.perm[t.perm[i] + j] + k];
                corner[a][b][d] = (f[0] - a) * g[0] + (f[1] - b) * g[1] + (f[2] - d) * g[2];
            }
    auto lerp = [](double a, double b, double w) { return a + w * (b - a); };
    double face[2];
    for (int d = 0; d < 2; ++d) {
        const double e0 = lerp(corner[0][0][d], corner[1][0][d], s(f[0]));
        const double e1 = lerp(corner[0][1][d], corner[1][1][d], s(f[0]));
        face[d] = lerp(e0, e1, s(f[1]));
    }
    return 1.5 * lerp(face[0], face[1], s(f[2]));
}

// Includes coordinates below the mirror at -100, one exactly on it, and whole numbers.
const C3Vector kPoints[] = {{0.3f, 0.7f, 0.1f}, {-12.25f, 40.5f, 3.75f}, {511.125f, -99.5f, -250.0f},
    {-300.8f, 1.0e4f, 17.3f}, {7.0f, 8.0f, 9.5f}, {-100.0f, 0.5f, 0.25f}};

} // namespace

TEST_F(LatticeNoiseTest, GradientNoisesMatchTheReference)
{
    for (const C3Vector& p : kPoints) {
        EXPECT_EQ(GNoise2(p), float(referenceGNoise2(p.x, p.y))) << p.x << " " << p.y;
        EXPECT_EQ(GNoise3(p), float(referenceGNoise3(p.x, p.y, p.z))) << p.x << " " << p.y << " " << p.z;
    }
}

// Values computed outside the program from the generator, the table rules and the interpolation.
TEST_F(LatticeNoiseTest, PinnedValues)
{
    EXPECT_FLOAT_EQ(GNoise2({0.3f, 0.7f, 0.0f}), -0.281355739f);
    EXPECT_FLOAT_EQ(GNoise3({0.3f, 0.7f, 0.1f}), 0.158586949f);
    EXPECT_FLOAT_EQ(VGNoise2({-12.25f, 40.5f, 0.0f}), -0.0566990264f);
}

// On a lattice point the fractions are 0: the near corner's dot product is 0, and s(0) = 0 removes
// the other corners.
TEST_F(LatticeNoiseTest, ZeroAtLatticePoints)
{
    for (float x : {0.0f, 3.0f, -250.0f, 1000.0f})
        for (float y : {0.0f, -7.0f, 64.0f}) {
            EXPECT_EQ(GNoise2({x, y, 0.3f}), 0.0f);
            EXPECT_EQ(GNoise3({x, y, 5.0f}), 0.0f);
        }
}

TEST_F(LatticeNoiseTest, WrapsEvery1024CellsAndMirrorsAtMinus100)
{
    using Noise = float (*)(const C3Vector&);
    const Noise noises[] = {GNoise2, GNoise3, VGNoise2, WGNoise2, WGNoise3};
    // Fractions on a 1/64 grid stay exact after the shift.
    for (const C3Vector& p : {C3Vector(0.375f, 2.625f, 1.125f), C3Vector(-12.25f, 40.5f, 3.75f),
             C3Vector(511.125f, -99.5f, 250.0f), C3Vector(-99.984375f, 17.015625f, 6.5f)}) {
        // Wrapping holds for coordinates at or above -100, as these are; below that the shift
        // would cross the mirror. y moves by two periods.
        const C3Vector moved(p.x + 1024.0f, p.y + 2048.0f, p.z + 1024.0f);
        for (Noise n : noises)
            EXPECT_EQ(n(p), n(moved)) << p.x << " " << p.y;
    }
    const C3Vector p(0.375f, 2.5f, 1.25f);
    // -200.375 + 100 = -100.375 reflects to 100.375, the place 0.375 maps to.
    const C3Vector mirrored(-200.0f - 0.375f, 2.5f, 1.25f);
    EXPECT_EQ(GNoise2(p), GNoise2(mirrored));
    EXPECT_EQ(GNoise3(p), GNoise3(mirrored));
}

TEST_F(LatticeNoiseTest, ValueGradientNoiseAtALatticePointIsItsCornerValue)
{
    for (int32_t i : {0, 5, 77}) {
        // Subtracting 100 undoes the shift in the fold, so the point lands on cell (i, 3) with
        // zero fractions.
        const C3Vector p(float(i) - 100.0f, 3.0f - 100.0f, 0.0f);
        const float* g = NoiseLattice.gradients[NoiseLattice.perm[NoiseLattice.perm[i] + 3]];
        // The corner value comes from the third gradient component, which the 2D gradient noise
        // does not read.
        EXPECT_FLOAT_EQ(VGNoise2(p), float(1.3 * 0.5 * g[2]));
    }
    for (const C3Vector& p : kPoints)
        EXPECT_EQ(VGNoise3(p), 0.0f);
}

TEST_F(LatticeNoiseTest, TwoDimensionalFormsIgnoreZ)
{
    using Noise = float (*)(const C3Vector&);
    const Noise noises[] = {GNoise2, VGNoise2, WGNoise2, SignedNoise2, WVNoise2};
    for (const C3Vector& p : kPoints) {
        const C3Vector other(p.x, p.y, p.z + 37.25f);
        for (Noise n : noises)
            EXPECT_EQ(n(p), n(other));
        const C3Vector a = SignedNoiseVector3(p);
        const C3Vector b = SignedNoiseVector3(other);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
}

TEST_F(LatticeNoiseTest, VectorAndWarpedFormsComposeTheirParts)
{
    for (const C3Vector& p : kPoints) {
        const C3Vector g = GNoiseVector3(p);
        EXPECT_EQ(g.x, GNoise3(p));
        EXPECT_FLOAT_EQ(g.z, float(referenceGNoise3(p.x + 10.0, p.y + 10.0, p.z)));
        const C3Vector v = GNoiseVector2(p);
        EXPECT_EQ(v.z, 0.0f);
        // The warp moves the point by its own 2D noise vector plus 0.5 on each axis, added in
        // double before the fold.
        EXPECT_FLOAT_EQ(
            WGNoise2(p), float(referenceGNoise2(p.x + double(v.x) + 0.5, p.y + double(v.y) + 0.5)));
        const float one = 1.0f;
        EXPECT_EQ(WGNoise2Scaled(p, one), WGNoise2(p));
        EXPECT_EQ(WGNoise3Scaled(p, one), WGNoise3(p));
        EXPECT_EQ(WVNoise2Scaled(p, one), WVNoise2(p));
        EXPECT_EQ(WVNoise3Scaled(p, one), WVNoise3(p));
        // A scale of 0 removes the displacement but keeps the 0.5 shift.
        const float none = 0.0f;
        EXPECT_FLOAT_EQ(WVNoise2Scaled(p, none), float(2.0 * CRandom::noise_(p.x + 0.5, p.y + 0.5) - 1.0));
        EXPECT_FLOAT_EQ(SignedNoise2(p), float(2.0 * CRandom::noise_(double(p.x), double(p.y)) - 1.0));
        EXPECT_FLOAT_EQ(SignedNoise1(p.x), float(2.0 * CRandom::noise_(double(p.x)) - 1.0));
        for (float n : {SignedNoise2(p), SignedNoise3(p), WVNoise2(p), WVNoise3(p)}) {
            EXPECT_GE(n, -1.0f);
            EXPECT_LE(n, 1.0f);
        }
    }
}

TEST_F(LatticeNoiseTest, NonFiniteCoordinatesGiveFiniteValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1e30 is out of reach for the reference loop, since subtracting 4294967294 no longer changes
    // it, so only finiteness is checked.
    for (const C3Vector& p :
        {C3Vector(nan, 0.5f, 0.5f), C3Vector(inf, -inf, nan), C3Vector(3e38f, -3e38f, 1e30f)}) {
        EXPECT_TRUE(std::isfinite(GNoise2(p)));
        EXPECT_TRUE(std::isfinite(GNoise3(p)));
        EXPECT_TRUE(std::isfinite(WGNoise3(p)));
    }
}
