/*
 * Checks the colour and vector arithmetic behind procedural textures: blending by mode, ramps,
 * bump colours, colour space conversion and the narrowing of doubles to bytes. Colours are packed
 * with red in the high byte of the low 24 bits, then green, then blue. Many expected values pin
 * down the rounding as well as the formula, so a change from truncating to rounding would show up
 * here.
 */
#include "application/materials/procedural/TextureColorOps.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

struct ColorBlendRow {
    int32_t mode;
    uint32_t a;
    uint32_t b;
    double va;
    double vb;
    uint32_t expected; // red, green, blue
};

void PrintTo(const ColorBlendRow& r, std::ostream* os)
{
    *os << "mode " << r.mode;
}

class TextureColorBlend : public testing::TestWithParam<ColorBlendRow> { };

TEST_P(TextureColorBlend, CombinesEachChannel)
{
    const ColorBlendRow& r = GetParam();
    // The 0.5 is the mix weight, which is why mode 2 gives the plain average. The top byte is
    // masked off and not checked here.
    EXPECT_EQ(BlendColors(r.a, r.b, r.va, r.vb, r.mode, 0.5) & 0xFFFFFF, r.expected);
}

const uint32_t kA = Rgb(200, 100, 10);
const uint32_t kB = Rgb(100, 150, 250);

// Modes 4 and 5 choose a whole colour by comparing va with vb, and a tie keeps the first colour.
// Mode 6 stops at 255: red 200 + 100 gives 255, green 100 + 150 gives 250. Mode 18 is the absolute
// difference, so green is 50 where mode 7 gives 0. Mode -3 falls back to the first colour, while
// 12 and 19 average like mode 2.
INSTANTIATE_TEST_SUITE_P(TextureColorOps, TextureColorBlend,
    testing::Values(ColorBlendRow {0, kA, kB, 0, 1, kA}, ColorBlendRow {1, kA, kB, 0, 1, kA},
        ColorBlendRow {2, kA, kB, 0, 0, Rgb(150, 125, 130)}, ColorBlendRow {3, kA, kB, 0, 0, Rgb(78, 58, 9)},
        ColorBlendRow {4, kA, kB, 0.2, 0.3, kB}, ColorBlendRow {4, kA, kB, 0.3, 0.3, kA},
        ColorBlendRow {5, kA, kB, 0.3, 0.2, kB}, ColorBlendRow {5, kA, kB, 0.3, 0.3, kA},
        ColorBlendRow {6, kA, kB, 0, 0, Rgb(255, 250, 255)}, ColorBlendRow {7, kA, kB, 0, 0, Rgb(100, 0, 0)},
        ColorBlendRow {17, kA, kB, 0, 0, Rgb(189, 117, 19)},
        ColorBlendRow {18, kA, kB, 0, 0, Rgb(100, 50, 240)},
        ColorBlendRow {12, kA, kB, 0, 0, Rgb(150, 125, 130)},
        ColorBlendRow {19, kA, kB, 0, 0, Rgb(150, 125, 130)}, ColorBlendRow {-3, kA, kB, 0, 0, kA}));

// Mode 7 subtracts per channel and stops at 0 whatever the operands.
TEST(TextureColorOps, SubtractionNeverGoesBelowZero)
{
    for (uint32_t a : {0u, 1u, 127u, 255u})
        for (uint32_t b : {0u, 1u, 128u, 255u}) {
            const uint32_t c = BlendColors(Rgb(a, a, a), Rgb(b, b, b), 0, 0, 7, 0);
            EXPECT_EQ(c & 0xFF, a > b ? a - b : 0);
            // Compares the whole value, so the three channels must agree and the top byte must be
            // 0.
            EXPECT_EQ(c, Rgb(c & 0xFF, c & 0xFF, c & 0xFF));
        }
}

TEST(TextureColorOps, LerpAndRampsStopAtTheirEnds)
{
    EXPECT_EQ(LerpColor(kA, kB, 0.0), kA);
    EXPECT_EQ(LerpColor(kA, kB, -1.0), kA);
    EXPECT_EQ(LerpColor(kA, kB, 1.0), kB);
    // A quarter of the way, with fractions dropped: green is 100 + 12.5, stored as 112.
    EXPECT_EQ(LerpColor(kA, kB, 0.25), Rgb(175, 112, 70));
    // The top byte comes from the first colour, even at the far end where the rest is the second.
    EXPECT_EQ(LerpColor(0xFF000000u | kA, kB, 1.0), 0xFF000000u | kB);

    const uint32_t c0 = Rgb(0, 0, 0);
    const uint32_t c1 = Rgb(100, 100, 100);
    const uint32_t c2 = Rgb(200, 0, 255);
    EXPECT_EQ(ThreeColorRamp(c0, c1, c2, -0.1), c0);
    EXPECT_EQ(ThreeColorRamp(c0, c1, c2, std::nan("")), c0);
    EXPECT_EQ(ThreeColorRamp(c0, c1, c2, 1.1), c2);
    EXPECT_EQ(ThreeColorRamp(c0, c1, c2, 0.25), Rgb(50, 50, 50));
    // The middle colour sits at 0.5, so 0.75 is halfway from c1 to c2: blue is 177.5, stored as
    // 177. NaN counts as the low end.
    EXPECT_EQ(ThreeColorRamp(c0, c1, c2, 0.75), Rgb(150, 50, 177));
    EXPECT_EQ(ThreeColorSmoothRamp(c0, c1, c2, 0.25), Rgb(50, 50, 50));
    // Position 0.125 is 0.25 of the first half. Smoothing gives 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, so 15 where a straight ramp would give 25. At the half's midpoint both ramps agree.
    EXPECT_EQ(ThreeColorSmoothRamp(c0, c1, c2, 0.125), Rgb(15, 15, 15));
}

// Vectors differ from colours in some modes: 7 isn't stopped at 0, since -0.5 - 0.5 gives -1, and
// 18 gives the same signed difference. Mode 6 still stops at 1, as 0.25 + 1 shows.
TEST(TextureColorOps, VectorBlendsByMode)
{
    struct Row {
        int32_t mode;
        double va, vb;
        double expected[3];
    };
    const Row rows[] = {
        {0, 0, 1, {0.5, -0.5, 0.25}},
        {2, 0, 0, {0.25, 0.0, 0.625}},
        {3, 0, 0, {0.0, -0.25, 0.25}},
        {4, 0.1, 0.2, {0.0, 0.5, 1.0}},
        {4, 0.2, 0.2, {0.5, -0.5, 0.25}},
        {5, 0.3, 0.2, {0.0, 0.5, 1.0}},
        {6, 0, 0, {0.5, 0.0, 1.0}},
        {7, 0, 0, {0.5, -1.0, -0.75}},
        {18, 0, 0, {0.5, -1.0, -0.75}},
        {17, 0, 0, {0.5, -0.25, 1.0}},
        {9, 0, 0, {0.25, 0.0, 0.625}},
    };
    const double b[3] = {0.0, 0.5, 1.0};
    for (const Row& r : rows) {
        // BlendVectors writes its result over a, so each row needs a fresh copy.
        double a[3] = {0.5, -0.5, 0.25};
        BlendVectors(a, b, r.va, r.vb, r.mode, 0.5);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(a[i], r.expected[i]) << "mode " << r.mode << " component " << i;
    }
}

TEST(TextureColorOps, BumpColourOfAZeroVectorIsMidGrey)
{
    const double zero[3] = {};
    EXPECT_EQ(BumpVectorColor(0, zero), Rgb(128, 128, 128));
    const double up[3] = {0.0, 100.0, -100.0};
    EXPECT_EQ(BumpVectorColor(0, up), Rgb(128, 218, 38));
    double t[3];
    SoftNormalize(up, 100.0, t);
    // The root holds 100² + 100² plus 0.005. Leaving out that small term would shift the result by
    // about 9e-8, far beyond the tolerance.
    EXPECT_NEAR(t[1], 100.0 / std::sqrt(20000.005), 1e-15);
}

TEST(TextureColorOps, ColourSpacesRoundTrip)
{
    for (uint32_t c : {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(10, 20, 200), Rgb(128, 128, 128), Rgb(0, 0, 0)}) {
        const uint32_t back = ConvertColorSpace(0, ConvertColorSpace(64, c));
        // Two steps per channel are allowed, because the value in between is stored in bytes and
        // loses precision.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(double((back >> shift) & 0xFF), double((c >> shift) & 0xFF), 2.0) << std::hex << c;
    }
    // Pure red: hue 0 (or its equal 1), full saturation, lightness one half.
    const uint32_t red = RgbToHsl(Rgb(255, 0, 0));
    EXPECT_TRUE((red >> 16) == 0 || (red >> 16) == 255) << std::hex << red;
    // Saturation is the middle byte, 255, and lightness the low byte, 128.
    EXPECT_EQ(red & 0xFFFF, 0xFF80u);
}

// The two conversions differ outside 0 to 255: one wraps, so -1 becomes 255, and the other stops
// at the ends. Grey for 1.0 is 254 in each channel, not 255.
TEST(TextureColorOps, ByteConversionsKeepTheLowByteOrClamp)
{
    EXPECT_EQ(TextureLowByte(256.7), 0u);
    EXPECT_EQ(TextureLowByte(-1.0), 255u);
    EXPECT_EQ(TextureLowByte(1e300), 0u);
    EXPECT_EQ(TextureClampByte(-3.0), 0u);
    EXPECT_EQ(TextureClampByte(300.0), 255u);
    EXPECT_EQ(TextureClampByte(std::nan("")), 0u);
    EXPECT_EQ(TextureValueGrey(1.0), 0xFEFEFEu);
}

} // namespace
