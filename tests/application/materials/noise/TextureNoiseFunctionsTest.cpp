/*
 * Checks the lattice hashes, the noise kernels built on them and the table that maps a type number
 * to a basis function. Many expected values are computed from the same permutation and hash
 * functions, so those tests check how lattice values are picked and blended, not the values
 * themselves. The dimension argument counts from 0: 0 uses x, 1 uses x and y, 2 uses all three
 * coordinates. Random points come from fixed seeds, so a failure can be repeated.
 */
#include "application/materials/noise/TextureNoiseFunctions.h"

#include "application/noise/lattice/NoiseLattice.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {

class TextureNoiseFunctions : public testing::Test {
protected:
    // Runs once before the tests of this suite, which read the lattice tables.
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

double sample(int32_t type, double x, double y, double z, int32_t d)
{
    double p[3] = {x, y, z};
    return TextureFunctionForType(type)(p, d);
}

TEST_F(TextureNoiseFunctions, PermutationHoldsEveryByteOnce)
{
    bool seen[256] = {};
    for (int32_t v : TexturePermutation) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
        EXPECT_FALSE(seen[v]) << v;
        seen[v] = true;
    }
    EXPECT_EQ(TexturePermutation[0], 144);
    EXPECT_EQ(TexturePermutation[255], 178);
    EXPECT_EQ(RippleCentres[0][5], 104.0);
    EXPECT_EQ(RippleCentres[2][0], 234.0);
}

TEST_F(TextureNoiseFunctions, FloorAndHashesFollowTheLattice)
{
    EXPECT_EQ(TextureFloor(2.5), 2);
    EXPECT_EQ(TextureFloor(-0.5), -1);
    // Negative input always steps down by one after truncation: -0.5 gives -1, but the whole
    // number -1.0 gives -2, so that point counts as cell -2 with fraction 1.
    EXPECT_EQ(TextureFloor(-1.0), -2);
    // Huge input is held to 2 to the power of 30 and NaN becomes 0; converting either straight to
    // int32_t would be undefined.
    EXPECT_EQ(TextureFloor(1e300), 1073741824);
    EXPECT_EQ(TextureFloor(std::nan("")), 0);
    const int32_t* P = TexturePermutation;
    // The low byte picks an entry, then the bits above it are added and hashed again: 300 is entry
    // 44 plus 1, and -1 is entry 255 minus 1. With the low byte alone, cells 44 and 300 would
    // share one value.
    EXPECT_EQ(TextureHash1(300), P[(P[300 & 255] + 1) & 255]);
    EXPECT_EQ(TextureHash1(-1), P[(P[255] - 1) & 255]);
    EXPECT_EQ(TextureHash2(3, 7), P[(P[3] + 7) & 255]);
    EXPECT_EQ(TextureHash3(3, 7, 9), P[(P[(P[3] + 7) & 255] + 9) & 255]);
    // The result lies above 0 and up to 2 pi, so zero maps to the upper end.
    EXPECT_EQ(Mod2pi(0.0), kTextureTwoPi);
    EXPECT_NEAR(Mod2pi(-1.0), kTextureTwoPi - 1.0, 1e-12);
    EXPECT_NEAR(Mod2pi(7.0), 7.0 - kTextureTwoPi, 1e-12);
}

TEST_F(TextureNoiseFunctions, KernelsGiveLatticeValuesAtIntegers)
{
    double p[3] = {5.0, 0.0, 0.0};
    EXPECT_DOUBLE_EQ(TextureValueNoise(p, 0), TextureHash1(5) * kTextureInv255);
    p[0] = -1.0;
    EXPECT_NEAR(TextureValueNoise(p, 0), TextureHash1(-1) * kTextureInv255, 1e-12);
    EXPECT_NEAR(TextureLinearNoise(p, 0), TextureHash1(-1) * kTextureInv255, 1e-12);
    double q[3] = {2.0, 3.0, 4.0};
    EXPECT_DOUBLE_EQ(TextureValueNoise(q, 2), TextureHash3(2, 3, 4) * kTextureInv255);
    // Dimension 3 is one past the last valid value and answers 0.
    EXPECT_EQ(TextureValueNoise(q, 3), 0.0);
    // Linear weights: the midpoint is the mean of the two lattice values.
    double m[3] = {2.5, 0.0, 0.0};
    EXPECT_NEAR(TextureLinearNoise(m, 0), (TextureHash1(2) + TextureHash1(3)) / 2.0 * kTextureInv255, 1e-12);
    // The one-dimensional raw noise smooths the negative fraction as it stands: S(-0.5) = 1.
    EXPECT_DOUBLE_EQ(TextureNoise1(-0.5), TextureHash1(0) + (TextureHash1(1) - TextureHash1(0)) * 1.0);
    // With mask 3, lattice point 4 keeps its hash (4 & 3 is 0) and point 5 gives nothing (5 & 3 is
    // 1).
    EXPECT_DOUBLE_EQ(TextureMaskedNoise1(4.0, 3), TextureHash1(4));
    EXPECT_DOUBLE_EQ(TextureMaskedNoise1(5.0, 3), 0.0);
    EXPECT_NEAR(TriangleWave(kTexturePi), 1.0, 1e-9);
    // Mod2pi turns 0 into 2 pi, so the wave is on its falling side, 2 - x / pi; rounding in the
    // constants leaves a tiny positive value instead of 0.
    EXPECT_NEAR(TriangleWave(0.0), 2.0 - kTextureTwoPi * kTextureInvPi, 1e-15);
    EXPECT_GT(TriangleWave(0.0), 0.0);
}

TEST_F(TextureNoiseFunctions, CellFalloffPutsOneFeatureInTheMiddleHalfOfEachCell)
{
    for (int32_t cell = 1; cell < 60; ++cell) {
        int found = -1;
        for (int u = 0; u < 20; ++u) {
            const double p[3] = {cell * 20.0 + u, 0.0, 0.0};
            const double v = CellFalloff(p, 0, 20);
            EXPECT_GT(v, 0.0);
            // The points lie on whole units, so one of them hits the feature exactly and the
            // falloff is exactly 1 there; a second hit in the same cell fails.
            if (v == 1.0) {
                EXPECT_EQ(found, -1) << "cell " << cell;
                found = u;
            }
        }
        EXPECT_GE(found, 5) << "cell " << cell;
        EXPECT_LE(found, 14) << "cell " << cell;
        // The hash picks one of ten positions starting a quarter of the way into the cell: a hash
        // of 144 gives 5 + 4 = 9.
        EXPECT_EQ(found, 5 + TextureHash1(cell) % 10);
    }
}

TEST_F(TextureNoiseFunctions, GridLineDistanceStopsAtTheThirdLevel)
{
    // Distance to the nearest whole number: 5.3 gives 0.3 and 5.8 gives 0.2.
    auto dist = [](double t) {
        const double f = t - TextureFloor(t);
        return f <= 0.5 ? f : 1.0 - f;
    };
    int deepest = 0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 200.0);
    for (int i = 0; i < 4000; ++i) {
        const double x = u(rng);
        const double r = GridLineDistance(x, 0, 0, 0, 1);
        // Starting at level 3 leaves no room to subdivide, so the plain distance comes back
        // whatever the hash.
        EXPECT_EQ(GridLineDistance(x, 0, 0, 0, 3), dist(x));
        int level = 0;
        // Restates the rule under test: a hash above 128 subdivides and doubles the coordinate, at
        // most twice. For x = 5.3 the candidates are 0.3, dist(10.6) = 0.4 and dist(21.2) = 0.2.
        if (TextureHash1(TextureFloor(x)) <= 128)
            level = 1;
        else if (TextureHash1(TextureFloor(2 * x)) <= 128)
            level = 2;
        else
            level = 3;
        const double expected[] = {dist(x), dist(2 * x), dist(4 * x)};
        EXPECT_EQ(r, expected[level - 1]) << x;
        if (level == 3 && TextureHash1(TextureFloor(4 * x)) > 128)
            deepest++;
    }
    // Points whose third level would subdivide again still answer at the third level.
    EXPECT_GT(deepest, 0);
}

// Far from the origin the mixed cells of the dots' offsets leave the 32-bit range; the dots still
// answer in range and still appear.
TEST_F(TextureNoiseFunctions, BumpDotsAnswerFarFromTheOrigin)
{
    for (int32_t d : {0, 1, 2}) {
        int dots = 0;
        for (int i = 0; i < 2000; ++i) {
            // Small steps carry each far start point through many positions, so zero everywhere
            // would mean that the dots are gone, not that one spot was empty.
            const double t = 0.37 * i;
            const double far[][3] = {{1e9 + t, 9e8 - t, 7e8 + t}, {-2e9 - t, 2e9 + t, -1.5e9 + t},
                {4e8 + t, -4e8 + 0.5 * t, 3e8 - t}};
            for (const auto& p : far) {
                const double v = BumpDots(p[0], p[1], p[2], d);
                ASSERT_GE(v, 0.0) << d;
                ASSERT_LE(v, 1.0) << d;
                dots += v > 0.0;
            }
        }
        EXPECT_GT(dots, 0) << d;
    }
}

struct PinnedValue {
    int32_t type;
    int32_t d;
    double x, y, z;
    double expected;
};

void PrintTo(const PinnedValue& v, std::ostream* os)
{
    *os << "type " << v.type << " d " << v.d << " at (" << v.x << ", " << v.y << ", " << v.z << ")";
}

class TexturePinnedValues : public testing::TestWithParam<PinnedValue> { };

TEST_P(TexturePinnedValues, AnswersTheExactValue)
{
    const PinnedValue& v = GetParam();
    EXPECT_NEAR(sample(v.type, v.x, v.y, v.z, v.d), v.expected, 1e-12);
}

// Some rows show the rule behind the number: type 1 gives 0.5 for one coordinate and 0.5 cubed for
// three, and type 25 is the distance from the origin held to 1, so (3, 4) with length 5 answers 1.
INSTANTIATE_TEST_SUITE_P(TextureNoiseFunctions, TexturePinnedValues,
    testing::Values(PinnedValue {2, 0, 0.0, 0, 0, 1.0}, PinnedValue {2, 0, 3.140625, 0, 0, 0.0},
        PinnedValue {2, 1, 3.140625, 3.140625, 0, 1.0}, PinnedValue {2, 2, 0.0, 3.140625, 0.0, 1.0},
        PinnedValue {2, 2, 3.140625, 3.140625, 0.0, 0.0}, PinnedValue {3, 0, 0.0, 0, 0, 0.0},
        PinnedValue {3, 0, 1.0, 0, 0, 1.0},
        PinnedValue {19, 0, 0.0, 0, 0, 2.0 - kTextureTwoPi* kTextureInvPi}, PinnedValue {25, 1, 3, 4, 0, 1.0},
        PinnedValue {25, 0, -0.25, 0, 0, 0.25}, PinnedValue {49, 0, 0.5, 0, 0, 0.25},
        PinnedValue {49, 1, 0.5, 0, 0, 0.75}, PinnedValue {49, 2, 2, 0, 0, -3.0},
        PinnedValue {1, 0, 0.0, 0, 0, 0.5}, PinnedValue {1, 2, 0.0, 0, 0, 0.125},
        PinnedValue {4, 0, 3.5, 0, 0, TexturePermutation[(TexturePermutation[1]) & 255] * kTextureInv255},
        PinnedValue {6, 2, 2, 3, 4, TextureHash3(2, 3, 4) * kTextureInv255},
        PinnedValue {26, 1, 2, 3, 0, TextureHash2(2, 3) * kTextureInv255}));

// The range every basis type keeps over a sample of points in 0 ... 60, in each of the three dimensions.
struct BasisRange {
    int32_t type;
    double lo, hi;
};

void PrintTo(const BasisRange& r, std::ostream* os)
{
    *os << "type " << r.type;
}

class TextureBasisTypes : public testing::TestWithParam<BasisRange> {
protected:
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

TEST_P(TextureBasisTypes, StaysInRangeLeavesThePointAndRepeats)
{
    const BasisRange& r = GetParam();
    const TextureBasisFn f = TextureFunctionForType(r.type);
    ASSERT_NE(f, nullptr);
    std::mt19937 rng(uint32_t(r.type) + 11);
    std::uniform_real_distribution<double> u(0.0, 60.0);
    double lo = 1e9;
    double hi = -1e9;
    for (int32_t d = 0; d < 3; ++d) {
        for (int i = 0; i < 300; ++i) {
            const double x = u(rng);
            const double y = u(rng);
            const double z = u(rng);
            double p[3] = {x, y, z};
            // A mode samples one basis several times, so a basis that moved the point or kept
            // state between calls would spoil the later octaves.
            const double v = f(p, d);
            ASSERT_TRUE(std::isfinite(v)) << d;
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], z);
            EXPECT_EQ(f(p, d), v);
            EXPECT_GE(v, r.lo) << "d " << d << " at " << x << ", " << y << ", " << z;
            EXPECT_LE(v, r.hi) << "d " << d << " at " << x << ", " << y << ", " << z;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Not a constant: every type varies over the sample.
    EXPECT_LT(lo, hi);
}

// Type 49 has no unit range: with one coordinate it is x squared, up to 60 * 60 = 3600, and with
// more it is 1 minus the sum of squares, down to 1 - 3 * 3600 = -10799. Types 28 and 30 may
// overshoot 0 to 1 by a half on either side.
INSTANTIATE_TEST_SUITE_P(TextureNoiseFunctions, TextureBasisTypes,
    testing::Values(BasisRange {1, 0, 1}, BasisRange {2, 0, 1}, BasisRange {3, 0, 1}, BasisRange {4, 0, 1},
        BasisRange {5, 0, 1}, BasisRange {6, 0, 1}, BasisRange {7, 0, 1}, BasisRange {8, 0, 1},
        BasisRange {9, 0, 1}, BasisRange {10, 0, 1}, BasisRange {11, 0, 1}, BasisRange {12, 0, 1},
        BasisRange {13, 0, 1}, BasisRange {14, 0, 1}, BasisRange {15, 0, 1}, BasisRange {16, 0, 1},
        BasisRange {17, 0, 1}, BasisRange {18, 0, 1}, BasisRange {19, 0, 1}, BasisRange {20, 0, 1},
        BasisRange {21, 0, 1}, BasisRange {22, 0, 1}, BasisRange {23, 0, 1}, BasisRange {24, 0, 1},
        BasisRange {25, 0, 1}, BasisRange {26, 0, 1}, BasisRange {27, 0, 1}, BasisRange {28, -0.5, 1.5},
        BasisRange {29, 0, 1}, BasisRange {30, -0.5, 1.5}, BasisRange {31, 0, 1}, BasisRange {32, 0, 1},
        BasisRange {33, 0, 1}, BasisRange {34, 0, 1}, BasisRange {35, 0, 1}, BasisRange {36, 0, 1},
        BasisRange {37, 0, 1}, BasisRange {38, 0, 1}, BasisRange {39, 0, 1}, BasisRange {40, 0, 1},
        BasisRange {41, 0, 1}, BasisRange {42, 0, 1}, BasisRange {43, 0, 1}, BasisRange {44, 0, 1},
        BasisRange {45, 0, 1}, BasisRange {46, 0, 1}, BasisRange {47, 0, 1}, BasisRange {48, 0, 1},
        BasisRange {49, -10800, 3600}));

TEST_F(TextureNoiseFunctions, TypeTableSharesAndDefaults)
{
    EXPECT_EQ(TextureFunctionForType(0), nullptr);
    EXPECT_EQ(TextureFunctionForType(5), &TextureLinearNoise);
    EXPECT_EQ(TextureFunctionForType(6), &TextureValueNoise);
    EXPECT_EQ(TextureFunctionForType(26), &TextureValueNoise);
    // The type field of a code has six bits, so 50 to 63 can occur and need a function too.
    for (int32_t t = 50; t < 64; ++t)
        EXPECT_EQ(TextureFunctionForType(t), &TextureLinearNoise) << t;
    for (int32_t t = 1; t < 50; ++t)
        EXPECT_NE(TextureFunctionForType(t), nullptr) << t;
}

} // namespace
