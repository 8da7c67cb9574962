/*
 * Pins the 8-bit colour arithmetic of CImVector on packed words with alpha in the top byte, then
 * red, green and blue. Many operations come in pairs: the plain form clears the target's alpha,
 * and the form ending in RGB keeps it, so expected words often differ in the top byte alone.
 * Weights run to 256 in the plain forms and to 255 in the forms named 255, where 255 has to be
 * exact. The operations modify the pixel in place, which is why the tests reload it before each
 * call.
 */
#include "framework/imaging/ImVector.h"

#include "framework/imaging/PixelBlend.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Opens the protected twins to the tests.
class CImVectorProbe : public CImVector {
public:
    using CImVector::Blend255_;
    using CImVector::CImVector;
};

} // namespace

TEST(ImVector, ChannelLayoutAndPlatformColour)
{
    const CImVector v(0x80, 0x40, 0x20, 0x10);
    EXPECT_EQ(v.Get(), 0x80402010u);
    EXPECT_EQ(CImVector(uint8_t(1), uint8_t(2), uint8_t(3)).Get(), 0x00010203u);
    EXPECT_EQ(v.GetRGB(), 0x00402010u);
    // Inversion leaves alpha 0x80 as it is.
    EXPECT_EQ((~v).Get(), 0x80BFDFEFu);
    // The platform colour holds red in its low byte.
    EXPECT_EQ(CImVector::From(255).Get(), 0x00FF0000u);
    EXPECT_EQ(CImVector(uint8_t(255), uint8_t(0), uint8_t(0)).To(), 255u);
    EXPECT_EQ(v.To(), 0x00102040u);
    CImVector w(0x11223344u);
    w.SetRGB(0xAABBCCDDu);
    // The alpha 0xAA of the argument is ignored and the target keeps 0x11.
    EXPECT_EQ(w.Get(), 0x11BBCCDDu);
    w.Set(uint8_t(1), uint8_t(2), uint8_t(3));
    EXPECT_EQ(w.Get(), 0x00010203u);
    EXPECT_EQ(CImVector(0x01u) == CImVector(0x01u), 1);
    EXPECT_EQ(CImVector(0x01u) != CImVector(0x01u), 0);
}

struct SGrayCase {
    uint32_t pixel;
    uint8_t gray;
};

class ImVectorGray : public testing::TestWithParam<SGrayCase> { };

// The weighted sum is shifted down once, at the end. Red alone gives 255 * 77 >> 8 = 76, green 150
// and blue 27, which add up to 253, yet white gives 255 because the weights sum to 256.
TEST_P(ImVectorGray, WeightsAreSeventySevenOneFiftyOneTwentyEight)
{
    const SGrayCase& c = GetParam();
    const CImVector v(c.pixel);
    EXPECT_EQ(v.Gray(), c.gray);
    CImVector d(v);
    d.Desaturate();
    EXPECT_EQ(d.Get(), (c.pixel & 0xFF000000) | uint32_t(c.gray) * 0x010101u);
}

INSTANTIATE_TEST_SUITE_P(Table, ImVectorGray,
    testing::Values(SGrayCase {0x00FFFFFF, 255}, SGrayCase {0x80FF0000, 76}, SGrayCase {0x0000FF00, 150},
        SGrayCase {0x000000FF, 27}, SGrayCase {0xFFFEFFFF, 254}));

TEST(ImVector, WeightedBlendRoundsTowardMinusInfinity)
{
    // 255 + ((0 - 255) * 128 >> 8) = 255 - 128 = 127.
    CImVector v(0xFFFFFFFFu);
    v.Blend(128, 0xFF000000u);
    EXPECT_EQ(v.Get(), 0x007F7F7Fu);
    // The arguments are weight, source and destination. The shift floors -127.5 to -128, so the
    // result is 127.
    EXPECT_EQ(CImVector::BlendC(128, 0, 255), 127);
    CImVector w(0x00102030u);
    // Weight 256 reproduces the source colour exactly, and alpha still ends at 0.
    w.Blend(256, 0xFFA0B0C0u);
    EXPECT_EQ(w.Get(), 0x00A0B0C0u);
}

// Cross-fade of d = (16, 200, 16, 64) toward s = (240, 40, 255, 0), worked by hand:
// each channel d + ((s - d) * w >> 8).
struct SFadeCase {
    uint32_t w;
    uint32_t blend; // colour blended, alpha 0
    uint32_t blendARGB; // all four channels
    uint32_t blend255; // 0 keeps d, 255 copies s
};

class ImVectorCrossFade : public testing::TestWithParam<SFadeCase> { };

constexpr uint32_t kFadeD = 0x10C81040;
constexpr uint32_t kFadeS = 0xF028FF00;

TEST_P(ImVectorCrossFade, MatchesHandValues)
{
    const SFadeCase& c = GetParam();
    CImVector v(kFadeD);
    v.Blend(c.w, kFadeS);
    EXPECT_EQ(v.Get(), c.blend);
    v = kFadeD;
    v.BlendARGB(c.w, kFadeS);
    EXPECT_EQ(v.Get(), c.blendARGB);
    v = kFadeD;
    v.Blend255(c.w, kFadeS);
    EXPECT_EQ(v.Get(), c.blend255);
    v = kFadeD;
    v.BlendRGB(c.w, kFadeS);
    // blend has alpha 0, so the destination's alpha can simply be merged in to form the expected
    // value.
    EXPECT_EQ(v.Get(), (kFadeD & 0xFF000000) | c.blend);
    // The packed red-blue pair of the free functions gives the same channels.
    EXPECT_EQ(AlphaBlend(kFadeS, kFadeD, c.w, kRedBlueMask), c.blendARGB);
    // This free function forces alpha to 255, whereas AlphaBlend fades it like the other channels.
    EXPECT_EQ(PixelBlend(kFadeS, kFadeD, c.w, kRedBlueMask), 0xFF000000 | c.blend);
}

// At weight 126 red is 200 + (-160 * 126 >> 8) = 200 - 79 = 121, or 0x79. At weight 255 the plain
// form leaves green at 254, one short of the source, while Blend255 copies the source with its
// alpha. The weights 126 to 128 step through the middle, where the results change by one.
INSTANTIATE_TEST_SUITE_P(Weights, ImVectorCrossFade,
    testing::Values(SFadeCase {0, 0x00C81040, 0x10C81040, 0x10C81040},
        SFadeCase {126, 0x00798520, 0x7E798520, 0x00798520},
        SFadeCase {127, 0x00788620, 0x7F788620, 0x00788620},
        SFadeCase {128, 0x00788720, 0x80788720, 0x00788720},
        SFadeCase {255, 0x0028FE00, 0xEF28FE00, 0xF028FF00}));

TEST(ImVector, Blend255TwinHasNoZeroShortcut)
{
    CImVectorProbe v(0x80102030u);
    v.Blend255_(0, 0xFFFFFFFFu);
    // Even at weight 0 the twin clears alpha, while Blend255 with weight 0 leaves the whole pixel
    // alone.
    EXPECT_EQ(v.Get(), 0x00102030u);
    CImVector w(0x80102030u);
    w.Blend255RGB(255, 0x11AABBCCu);
    EXPECT_EQ(w.Get(), 0x80AABBCCu);
}

TEST(ImVector, AlphaBlendByOwnAlpha)
{
    const uint32_t d = 0x40648C32; // (64, 100, 140, 50)
    CImVector v(d);
    v.Blend(0x00FFFFFFu);
    // Source alpha 0 changes nothing, the target's own alpha included, and source alpha 255
    // replaces the whole pixel. Alphas in between clear the target's alpha.
    EXPECT_EQ(v.Get(), d);
    v.Blend(0xFF010203u);
    EXPECT_EQ(v.Get(), 0xFF010203u);
    v = d;
    v.Blend(0x80C8003Cu); // R 100 + 50, G 140 - 70, B 50 + 5
    EXPECT_EQ(v.Get(), 0x00964637u);
    v = d;
    v.BlendRGB(0xFF010203u);
    EXPECT_EQ(v.Get(), 0x40010203u);
    v = d;
    v.BlendRGB(0x80C8003Cu);
    EXPECT_EQ(v.Get(), 0x40964637u);
}

TEST(ImVector, ScaleAndMultiply)
{
    CImVector v(0x80FF8001u);
    v.Scale(256);
    EXPECT_EQ(v.Get(), 0x00FF8001u);
    v = 0x80FF8001u;
    v.Scale(255);
    // Scaling by 255 in the plain form loses a step: 255 becomes 254 and 1 becomes 0. Scale255
    // adds 255 before the shift, so 1 * 255 + 255 = 510 still gives 1.
    EXPECT_EQ(v.Get(), 0x00FE7F00u);
    v = 0x80FF8001u;
    v.ScaleRGB(128);
    EXPECT_EQ(v.Get(), 0x807F4000u);
    v = 0x80FF8001u;
    v.Scale255(255);
    EXPECT_EQ(v.Get(), 0x00FF8001u);
    v = 0x80FF8001u;
    v.Scale255RGB(255);
    EXPECT_EQ(v.Get(), 0x80FF8001u);
    v = 0x80FF8001u;
    v.Scale255(0); // (0 + 255) >> 8
    EXPECT_EQ(v.Get(), 0u);

    const CImVector white(0x00FFFFFFu), black(0u);
    v = 0x80123456u;
    v.Multiply(&white);
    // Multiplying by white preserves each colour byte exactly.
    EXPECT_EQ(v.Get(), 0x00123456u);
    v = 0x80123456u;
    v.MultiplyRGB(&black);
    EXPECT_EQ(v.Get(), 0x80000000u);
}

struct SMixCase {
    // Pointer to the mixing member, called on the pixel that holds the result, with the other
    // pixel as argument.
    void (CImVector::*mix)(const CImVector*);
    uint8_t blackOverWhite; // this white, other black
    uint8_t whiteOverBlack; // this black, other white
};

// The case's name in test lists: its two shares (the default would print the member pointer's bytes).
void PrintTo(const SMixCase& c, std::ostream* os)
{
    *os << int(c.blackOverWhite) << " over white, " << int(c.whiteOverBlack) << " over black";
}

class ImVectorFixedMix : public testing::TestWithParam<SMixCase> { };

TEST_P(ImVectorFixedMix, EveryByteMixesAlone)
{
    const SMixCase& c = GetParam();
    const CImVector white(0xFFFFFFFFu), black(0u);
    CImVector v(white);
    (v.*c.mix)(&black);
    // Multiplying by 0x01010101 puts the share into all four bytes, so alpha is mixed as well and
    // no carry may leak from one byte into the next.
    EXPECT_EQ(v.Get(), c.blackOverWhite * 0x01010101u);
    v = black;
    (v.*c.mix)(&white);
    EXPECT_EQ(v.Get(), c.whiteOverBlack * 0x01010101u);
}

// Shares are truncated and need not add up to 255: 127 + 127 = 254 and 190 + 63 = 253.
INSTANTIATE_TEST_SUITE_P(Shares, ImVectorFixedMix,
    testing::Values(SMixCase {&CImVector::Blend12, 224, 31}, SMixCase {&CImVector::Blend25, 190, 63},
        SMixCase {&CImVector::Blend37, 158, 94}, SMixCase {&CImVector::Blend50, 127, 127},
        SMixCase {&CImVector::Blend62, 94, 158}, SMixCase {&CImVector::Blend75, 63, 190},
        SMixCase {&CImVector::Blend87, 31, 224}));

TEST(ImVector, AlphaFade)
{
    CImVector v;
    v.AlphaFade(256, 0x12345678u, 0xFFC86428u);
    // The arguments are amount, back and front. Amount 256 returns the front and 0 the back,
    // whatever v held before.
    EXPECT_EQ(v.Get(), 0xFFC86428u);
    v.AlphaFade(0, 0x12345678u, 0xFFC86428u);
    EXPECT_EQ(v.Get(), 0x12345678u);
    // e = 191; m = (150, 75, 30); over back (0, 0, 255) by 191: 111, 55, 87.
    v.AlphaFade(192, 0x0A0000FFu, 0xFFC86428u);
    EXPECT_EQ(v.Get(), 0xBF6F3757u);
    // Alpha 64 at amount 128 leaves e below 0.
    v.AlphaFade(128, 0x0A0000FFu, 0x40C86428u);
    EXPECT_EQ(v.Get(), 0x0A0000FFu);
}

TEST(ImVector, ComposeFromRenderingsOverBlackAndWhite)
{
    // Red: d = 50 gives 100 * 255 / 205 = 124; green d = 255 gives 127; blue d = 100 gives
    // 20 * 255 / 155 = 32 and alpha 155.
    const CImVector overBlack(0x00640014u), overWhite(0x0096FF78u);
    CImVector v;
    v.Compose(&overBlack, &overWhite);
    EXPECT_EQ(v.Get(), 0x9B7C7F20u);
    const CImVector same(0x00C86428u);
    v.Compose(&same, &same);
    // A pixel that looks the same over black and over white has a difference of 0 and is therefore
    // opaque, with its colour unchanged.
    EXPECT_EQ(v.Get(), 0xFFC86428u);
    // A negative difference averages and leaves alpha 255.
    const CImVector high(0x00C8C8C8u), low(0x00646464u);
    v.Compose(&high, &low);
    EXPECT_EQ(v.Get(), 0xFF969696u);
}
