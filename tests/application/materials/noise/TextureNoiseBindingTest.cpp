/*
 * Checks how the noise modes combine octaves of a basis, how an integer code splits into basis,
 * dimension, mode and octaves, and how the placement matrix and the mix kinds are built. Simple
 * bases (constant, step, plane) replace real noise, so the expected results can be worked by hand.
 * Settings go through BuildNoiseRecord into a record, which SampleNoiseRecord evaluates at a
 * point. A mode may change the point it is given, so tests pass a fresh array where that matters.
 */
#include "application/materials/noise/TextureNoiseBinding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

double constant04(double*, int32_t)
{
    return 0.4;
}

// 0.2 at the test point (1, 1, 1) and 0.3 at the point moved by 0.15.
double step(double* p, int32_t)
{
    return p[0] < 1.1 ? 0.2 : 0.3;
}

// A plane in x and y: moving the point along either axis shows in the result, while z has no
// effect.
double linear(double* p, int32_t)
{
    return 0.01 * p[0] + 0.02 * p[1];
}

struct ModeRow {
    int32_t mode;
    double constantResult; // with the basis 0.4 everywhere and 2 octaves
    bool plainAtZeroOctaves;
};

void PrintTo(const ModeRow& r, std::ostream* os)
{
    *os << "mode " << r.mode;
}

class TextureNoiseModes : public testing::TestWithParam<ModeRow> { };

TEST_P(TextureNoiseModes, CombinesOctavesOfTheBasis)
{
    const ModeRow& r = GetParam();
    const TextureModeFn mode = TextureModeFunction(r.mode);
    double p[3] = {3.0, 5.0, 7.0};
    // Without a basis a mode answers exactly 0.5 and must not call through the null pointer.
    EXPECT_EQ(mode(nullptr, p, 2, 3), 0.5);
    double q[3] = {3.0, 5.0, 7.0};
    EXPECT_NEAR(mode(constant04, q, 2, 2), r.constantResult, 1e-12);
    double s[3] = {10.0, 20.0, 0.0};
    const double plain = 0.01 * 10.0 + 0.02 * 20.0;
    if (r.plainAtZeroOctaves)
        EXPECT_EQ(mode(linear, s, 1, 0), plain);
    else
        EXPECT_NE(mode(linear, s, 1, 0), plain);
}

// Each later term is the previous term plus 0.1, times the sample, times a weight falling by 0.65:
// 0.4, then 0.5 * 0.4 * 0.65 = 0.13, then 0.23 * 0.4 * 0.4225 = 0.0389. Divided by the weight
// total 2.0725 this is about 0.2745.
constexpr double kMode4 = (0.4 + (0.4 + 0.1) * 0.4 * 0.65 + ((0.4 + 0.1) * 0.4 * 0.65 + 0.1) * 0.4 * 0.4225)
    / (1.0 + 0.65 + 0.4225);

// Averages keep a constant basis at 0.4; mode 7 expects a product of three samples, 0.064, and
// mode 8 gives 0 when the basis doesn't vary.
INSTANTIATE_TEST_SUITE_P(TextureNoiseBinding, TextureNoiseModes,
    testing::Values(ModeRow {0, 0.4, true}, ModeRow {1, 0.4, true}, ModeRow {2, 0.4, true},
        ModeRow {3, 0.4, true}, ModeRow {4, kMode4, true}, ModeRow {5, 0.4, true}, ModeRow {6, 0.4, true},
        ModeRow {7, 0.4 * 0.4 * 0.4, true}, ModeRow {8, 0.0, false}, ModeRow {9, 0.4, true},
        ModeRow {10, 0.4, true}, ModeRow {11, 0.4, false}, ModeRow {12, 0.4, true}));

TEST(TextureNoiseBinding, ModesFollowTheirRules)
{
    double p[3] = {1.0, 1.0, 1.0};
    EXPECT_NEAR(TextureModeFunction(8)(step, p, 0, 0), 0.8, 1e-12);

    // Mode 4, one octave: f1 = f(p / 2), f2 = f at the turned point doubled.
    double q[3] = {10.0, 20.0, 0.0};
    // f1 = 0.25; the turned point is (2.556, 22.212), so f2 = 0.4698 and the result is about
    // 0.2163.
    const double f1 = 0.01 * 5.0 + 0.02 * 10.0;
    const double x = 2 * (0.9396 * 5.0 - 0.342 * 10.0);
    const double y = 2 * (0.342 * 5.0 + 0.9396 * 10.0);
    const double f2 = 0.01 * x + 0.02 * y;
    EXPECT_NEAR(TextureModeFunction(4)(linear, q, 1, 1), (f1 + (f1 + 0.1) * f2 * 0.65) / 1.65, 1e-12);

    // Mode 0 halves the point in place; mode 12 restores only x.
    double r[3] = {8.0, 8.0, 8.0};
    // x and y run 8, 4, 2, giving samples 0.24, 0.12 and 0.06; the weights 1, 2, 4 bring each term
    // to 0.24, so the result is 0.72 / 7.
    EXPECT_NEAR(TextureModeFunction(0)(linear, r, 1, 2), (0.24 + 2 * 0.12 + 4 * 0.06) / 7.0, 1e-12);
    EXPECT_EQ(r[0], 2.0);
    double t[3] = {8.0, 8.0, 8.0};
    TextureModeFunction(12)(linear, t, 1, 1);
    EXPECT_EQ(t[0], 8.0);
    EXPECT_NEAR(t[1], 0.95 * 8.0 + 331.33, 1e-12);
    // Modes 9 and 10 take the larger or smaller of the turned samples.
    double u[3] = {10.0, 20.0, 5.0};
    EXPECT_NEAR(TextureModeFunction(9)(linear, u, 1, 1), std::max(0.5, 0.01 * -5.0 + 0.02 * 20.0), 1e-12);
    EXPECT_NEAR(TextureModeFunction(10)(linear, u, 1, 1), 0.35, 1e-12);
    EXPECT_EQ(TextureModeFunction(13), TextureModeFunction(0));
    EXPECT_EQ(TextureModeFunction(-1), TextureModeFunction(0));
}

TEST(TextureNoiseBinding, CodesSelectBasisDimensionModeAndOctaves)
{
    STextureNoise record;
    BindNoiseFunctions(0, record);
    EXPECT_EQ(record.m_Basis, nullptr);
    EXPECT_EQ(record.m_Dimension, 0);
    EXPECT_EQ(record.m_Octaves, 0);
    EXPECT_EQ(record.m_Mode, TextureModeFunction(0));
    double p[3] = {1.0, 2.0, 3.0};
    for (int32_t m = 0; m < 13; ++m)
        EXPECT_EQ(TextureModeFunction(m)(record.m_Basis, p, 0, 3), 0.5) << m;

    // Above the low eight bits the code holds 10 * mode + octaves: 134 means 4 octaves and mode
    // 13, which falls back to mode 0.
    BindNoiseFunctions((10 * 13 + 4) << 8, record);
    EXPECT_EQ(record.m_Mode, TextureModeFunction(0));
    EXPECT_EQ(record.m_Octaves, 4);

    // 72 splits into mode 7 and 2 octaves; below it, six bits hold type 6 and the lowest two bits
    // dimension 2.
    BindNoiseFunctions((10 * 7 + 2) << 8 | 6 << 2 | 2, record);
    EXPECT_EQ(record.m_Mode, TextureModeFunction(7));
    EXPECT_EQ(record.m_Octaves, 2);
    EXPECT_EQ(record.m_Dimension, 2);
    EXPECT_EQ(record.m_Basis, &TextureValueNoise);

    for (int32_t type : {5, 50, 57, 63}) {
        BindNoiseFunctions(type << 2, record);
        EXPECT_EQ(record.m_Basis, &TextureLinearNoise) << type;
    }
    // Negative codes keep the sign of the dividend: octaves -3, mode 0.
    int32_t octaves = 0;
    TextureModeFn mode = nullptr;
    // -13 / 10 truncates to -1, a mode outside the table, and -13 % 10 is -3.
    NoiseModeForCode(-(13 << 8), octaves, mode);
    EXPECT_EQ(octaves, -3);
    EXPECT_EQ(mode, TextureModeFunction(0));
}

TEST(TextureNoiseBinding, PlacementMatrixFollowsTheTable)
{
    const float scales[3] = {1.0f, 2.0f, 3.0f};
    double m[3][3];
    BuildPlacementMatrix(0.0, 0.0, scales, 1.0, m);
    const double main[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // The factor is 1/360 with an error of about 2.2e-13; the largest scale, 3, raises that to
    // 6.7e-13, still within the tolerance of 1e-12.
    BuildPlacementMatrix(90.0, 0.0, scales, 0.002777777778, m);
    const double phase[3][3] = {{0, 1 / 360.0, 0}, {-2 / 360.0, 0, 0}, {0, 0, 3 / 360.0}};
    double n[3][3];
    BuildPlacementMatrix(0.0, 0.0, scales, 1.0, n);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(n[i][j], main[i][j]) << i << j;
            EXPECT_NEAR(m[i][j], phase[i][j], 1e-12) << i << j;
        }

    // A settings block adds 90 degrees to angle A; the sample maps the point through the rows.
    STextureNoiseSettings settings;
    // Mode 0 with no octaves returns type 25 unchanged, here a length over two coordinates: the
    // point maps to (0.2, -0.2), length about 0.283.
    settings.m_Code = (10 * 0 + 0) << 8 | 25 << 2 | 1;
    settings.m_Scale[0] = 1.0f;
    settings.m_Scale[1] = 2.0f;
    settings.m_Scale[2] = 3.0f;
    STextureNoise record;
    BuildNoiseRecord(settings, record);
    EXPECT_NEAR(record.m_Matrix[0][1], 1.0, 1e-12);
    EXPECT_NEAR(record.m_Matrix[1][0], -2.0, 1e-12);
    const double point[3] = {0.1, 0.2, 0.0};
    EXPECT_NEAR(SampleNoiseRecord(record, point), std::sqrt(0.2 * 0.2 + 0.2 * 0.2), 1e-9);
    // Rows 1 and 2 are not orthogonal for B off the right angles.
    BuildPlacementMatrix(30.0, 30.0, scales, 1.0, m);
    EXPECT_GT(std::fabs(m[1][0] * m[2][0] + m[1][1] * m[2][1] + m[1][2] * m[2][2]), 0.1);
}

struct MixRow {
    int32_t mask1, mask2, mode;
    int32_t colour, vector, value, result;
};

void PrintTo(const MixRow& r, std::ostream* os)
{
    *os << "masks " << r.mask1 << ", " << r.mask2 << " mode " << r.mode;
}

class TextureMixKinds : public testing::TestWithParam<MixRow> { };

TEST_P(TextureMixKinds, ChoosesKindsPerChannel)
{
    const MixRow& r = GetParam();
    int32_t colour = -1;
    int32_t vector = -1;
    int32_t value = -1;
    EXPECT_EQ(ChooseMixKinds(r.mask1, r.mask2, colour, vector, value, r.mode), r.result);
    EXPECT_EQ(colour, r.colour);
    EXPECT_EQ(vector, r.vector);
    EXPECT_EQ(value, r.value);
}

// In these rows mask bit 1 stands for value, 2 for colour and 4 for vector. A channel in neither
// mask gets kind 0, one in both gets kind 1, and the result is mask1 | mask2. For a channel in one
// mask the mode can matter: masks 2 and 1 give colour 3 under mode 3 but 7 under mode 0.
INSTANTIATE_TEST_SUITE_P(TextureNoiseBinding, TextureMixKinds,
    testing::Values(MixRow {2, 1, 3, 3, 0, 6, 3}, MixRow {2, 1, 0, 7, 0, 6, 3}, MixRow {7, 7, 3, 1, 1, 1, 7},
        MixRow {7, 7, 0, 1, 1, 1, 7}, MixRow {2, 4, 3, 5, 6, 0, 6}, MixRow {2, 5, 3, 5, 6, 6, 7},
        MixRow {1, 2, 3, 6, 0, 7, 3}, MixRow {2, 2, 0, 1, 0, 0, 2}, MixRow {1, 4, 3, 0, 2, 7, 5},
        MixRow {3, 4, 0, 7, 6, 7, 7}, MixRow {4, 1, 3, 0, 3, 6, 5}, MixRow {4, 3, 3, 6, 3, 6, 7},
        MixRow {1, 1, 0, 0, 0, 1, 1}));

} // namespace
