/*
 * Checks the packed-pixel blend functions against values worked out by hand. Two tables, one of
 * blend modes and one of channel masks, hold three function pointers per row: a full-strength
 * form, a form weighted by the source's alpha, and a plain form that chooses by alpha. The
 * parameterized tests call them on fixed pixel pairs, with alpha in the top byte followed by red,
 * green and blue. The remaining tests compare the packed arithmetic with CImVector and cover the
 * pixel helpers and the icon functions.
 */
#include "framework/imaging/PixelBlend.h"

#include "framework/imaging/ImVector.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Mode = uint32_t (*)(uint32_t, uint32_t);

// IVBlend_ takes the mask as a third argument, so this wrapper gives it the two-argument signature
// that the table needs.
uint32_t Blend_(uint32_t s, uint32_t d)
{
    return IVBlend_(s, d, kRedBlueMask);
}

// Half-transparent pair: s = (128, 200, 100, 0), d = (0x33, 50, 150, 255).
constexpr uint32_t kS1 = 0x80C86400, kD1 = 0x333296FF;
// Opaque pair: s = (255, 30, 220, 128), d = (0x80, 100, 60, 200).
constexpr uint32_t kS2 = 0xFF1EDC80, kD2 = 0x80643CC8;

} // namespace

// Values worked by hand from the mode formulas; at alpha 128 the plain form is the weighted one.
struct SModeCase {
    // Also becomes the suffix of the test name, so it has to be unique within the table and made
    // of letters, digits or underscores.
    const char* name;
    Mode fs, weighted, plain;
    // Example for Blend at alpha 128: red goes from 50 halfway to 200, giving 125 (0x7D), and
    // alpha 0x33 stays the destination's.
    uint32_t fs1, weighted1; // half-transparent pair
    uint32_t fs2, plain2; // opaque pair
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SModeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixelBlendModes : public testing::TestWithParam<SModeCase> { };

TEST_P(PixelBlendModes, MatchHandValues)
{
    const SModeCase& c = GetParam();
    EXPECT_EQ(CImVector(c.fs(kS1, kD1)), CImVector(c.fs1));
    EXPECT_EQ(CImVector(c.weighted(kS1, kD1)), CImVector(c.weighted1));
    EXPECT_EQ(CImVector(c.plain(kS1, kD1)), CImVector(c.weighted1));
    EXPECT_EQ(CImVector(c.fs(kS2, kD2)), CImVector(c.fs2));
    EXPECT_EQ(CImVector(c.plain(kS2, kD2)), CImVector(c.plain2));
}

TEST_P(PixelBlendModes, PlainFormKeepsDestinationUnderTransparentSource)
{
    const SModeCase& c = GetParam();
    std::mt19937 gen(3);
    for (int i = 0; i < 100; ++i) {
        const uint32_t s = uint32_t(gen()) & 0x00FFFFFF, d = uint32_t(gen());
        // At alpha 0 the plain form has to return the destination bit for bit; even one level of
        // rounding would fail here.
        EXPECT_EQ(c.plain(s, d), d);
        // Every mode keeps the destination's alpha.
        EXPECT_EQ(c.weighted(s | 0x7F000000, d) >> 24, d >> 24);
        EXPECT_EQ(c.fs(s, d) >> 24, d >> 24);
    }
}

// The weighted forms of Add and Sub scale the source first and clamp afterwards. For Sub, red is
// 50 - 200 * 128 / 256, which clamps to 0, whereas blending the full-strength result halfway would
// have left 25.
INSTANTIATE_TEST_SUITE_P(Table, PixelBlendModes,
    testing::Values(
        SModeCase {"Blend", IVBlendFS, Blend_, IVBlend, 0x33C86400, 0x337D7D7F, 0x801EDC80, 0x801EDC80},
        SModeCase {"Multiply", IVMultiplyFS, IVMultiply_, IVMultiply, 0x33273A00, 0x332C687F, 0x800B3364,
            0x800B3364},
        SModeCase {"Screen", IVScreenFS, IVScreen_, IVScreen, 0x33D3C0FF, 0x3383ABFF, 0x8077E5E4, 0x8077E5E4},
        SModeCase {"Add", IVAddFS, IVAdd_, IVAdd, 0x33FAFAFF, 0x3396C8FF, 0x8082FFFF, 0x8082FFFF},
        SModeCase {"Sub", IVSubFS, IVSub_, IVSub, 0x330032FF, 0x330064FF, 0x80460048, 0x80460048},
        SModeCase {
            "AddNorm", IVAddNormFS, IVAddNorm_, IVAddNorm, 0x337B7B80, 0x335688BF, 0x800399C9, 0x800399C9},
        SModeCase {
            "SubNorm", IVSubNormFS, IVSubNorm_, IVSubNorm, 0x3300B1FF, 0x330EA4FF, 0x80C500C7, 0x80C500C7},
        SModeCase {
            "Lighten", IVLightenFS, IVLighten_, IVLighten, 0x33C896FF, 0x334996FF, 0x8064DCC8, 0x8064DCC8},
        SModeCase {"Darken", IVDarkenFS, IVDarken_, IVDarken, 0x33326400, 0x3332967F, 0x801E3C80, 0x801E3C80},
        SModeCase {"Procedural", IVProceduralFS, IVProcedural_, IVProcedural, 0x334E7EFE, 0x33408AFE,
            0x801767C7, 0x801767C7},
        SModeCase {
            "Reverse", IVReverseFS, IVReverse_, IVReverse, 0x33A57500, 0x336B857F, 0x8017C8C6, 0x8017C8C6},
        SModeCase {"Difference", IVDifferenceFS, IVDifference_, IVDifference, 0x339632FF, 0x336464FF,
            0x8046A048, 0x8046A048},
        SModeCase {"Difference2", IVDifference2FS, IVDifference2_, IVDifference2, 0x33050500, 0x331B4D7F,
            0x807D1949, 0x807D1949},
        // At alpha 255 the plain form keeps the weighted formula, one below full strength in red.
        SModeCase {"Extrapolate", IVExtrapolateFS, IVExtrapolate_, IVExtrapolate, 0x3300C8FF, 0x3300AFFF,
            0x80AA00FF, 0x80A900FF},
        SModeCase {"Similarity", IVSimilarityFS, IVSimilarity_, IVSimilarity, 0x3369CD00, 0x334DB17F,
            0x80B95FB7, 0x80B95FB7},
        SModeCase {"ColorOnly", IVColorOnlyFS, IVColorOnly_, IVColorOnly, 0x33FB9733, 0x33979698, 0x8000AF53,
            0x8000AF53},
        SModeCase {"Luminosity", IVLuminosityFS, IVLuminosity_, IVLuminosity, 0x330062CB, 0x33187CE5,
            0x809068F4, 0x809068F4}),
    [](const testing::TestParamInfo<SModeCase>& info) { return std::string(info.param.name); });

TEST(PixelBlend, OpaqueSourceTakesFullStrengthWhereTheWeightedFormDiffers)
{
    // Faded toward white by 255, the source comes out (31, 221, 129): one level off full strength.
    EXPECT_EQ(IVMultiply_(kS2, kD2), 0x800C3364u);
    // In red, full strength gives 30 * 100 >> 8 = 11, but the faded source gives 31 * 100 >> 8 =
    // 12. The plain form therefore has to take the full-strength path at alpha 255.
    EXPECT_EQ(IVMultiply(kS2, kD2), IVMultiplyFS(kS2, kD2));
    EXPECT_EQ(IVBlend(0xFF102030, 0x44FFFFFF), 0x44102030u);
    // Products are shifted by 8, not divided by 255, so white times white is 255 * 255 >> 8 = 254.
    EXPECT_EQ(IVMultiplyFS(0xFFFFFFFF, 0x00FFFFFF), 0x00FEFEFEu);
    EXPECT_EQ(IVProceduralFS(0xFFFFFFFF, 0x00FFFFFF), 0x00FEFEFEu);
    EXPECT_EQ(IVAddFS(0x00C8C8C8, 0x00646464), 0x00FFFFFFu);
    EXPECT_EQ(IVSubFS(0x00646464, 0x00323232), 0u);
    for (uint32_t d : {0x00000000u, 0x12345678u, 0xFFFFFFFFu}) {
        // The normalized modes are centred on 127: AddNorm computes d + s - 127 and SubNorm d - s
        // + 127, so a source of 0x7F in each channel changes nothing.
        EXPECT_EQ(IVAddNormFS(0x007F7F7F, d), d);
        EXPECT_EQ(IVSubNormFS(0x007F7F7F, d), d);
    }
}

// Channel masks over the half-transparent pair (no carries) and over a pair whose lower channels
// carry into green and red: s = (100, 201, 201, 0), d = (0, 20, 200, 200).
struct SMaskCase {
    const char* name;
    Mode fs, weighted, plain;
    // The weighted masks are not exact per channel. For Red over the carry pair, 20 + (181 * 100
    // >> 8) is 90, yet the expected value is 0x5B, which is 91, because a lower channel carries
    // in.
    uint32_t fs1, weighted1, weightedCarry;
};

void PrintTo(const SMaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixelBlendMasks : public testing::TestWithParam<SMaskCase> { };

constexpr uint32_t kSCarry = 0x64C9C900, kDCarry = 0x0014C8C8;

TEST_P(PixelBlendMasks, MatchHandValues)
{
    const SMaskCase& c = GetParam();
    EXPECT_EQ(CImVector(c.fs(kS1, kD1)), CImVector(c.fs1));
    EXPECT_EQ(CImVector(c.weighted(kS1, kD1)), CImVector(c.weighted1));
    EXPECT_EQ(CImVector(c.weighted(kSCarry, kDCarry)), CImVector(c.weightedCarry));
    EXPECT_EQ(c.plain(kSCarry, kDCarry), c.weighted(kSCarry, kDCarry));
    EXPECT_EQ(c.plain(0x00FFFFFF, kD1), kD1);
}

// Red, Green and Blue take their own channel from the source. Cyan takes green and blue, Magenta
// red and blue, Yellow red and green; the rest comes from the destination.
INSTANTIATE_TEST_SUITE_P(Table, PixelBlendMasks,
    testing::Values(SMaskCase {"Red", IVRedMaskFS, IVRedMask_, IVRedMask, 0x33C896FF, 0x337D96FF, 0x005BC8C8},
        SMaskCase {"Green", IVGreenMaskFS, IVGreenMask_, IVGreenMask, 0x333264FF, 0x33327DFF, 0x0014C9C8},
        SMaskCase {"Blue", IVBlueMaskFS, IVBlueMask_, IVBlueMask, 0x33329600, 0x3332967F, 0x0014C879},
        SMaskCase {"Cyan", IVCyanMaskFS, IVCyanMask_, IVCyanMask, 0x33326400, 0x33327D7F, 0x0014C979},
        SMaskCase {
            "Magenta", IVMagentaMaskFS, IVMagentaMask_, IVMagentaMask, 0x33C89600, 0x337D967F, 0x005BC879},
        SMaskCase {
            "Yellow", IVYellowMaskFS, IVYellowMask_, IVYellowMask, 0x33C864FF, 0x337D7DFF, 0x005BC9C8}),
    [](const testing::TestParamInfo<SMaskCase>& info) { return std::string(info.param.name); });

TEST(PixelBlend, PackedBlendEqualsPerChannelBlend)
{
    std::mt19937 gen(5);
    for (int i = 0; i < 5000; ++i) {
        const uint32_t s = uint32_t(gen()), d = uint32_t(gen());
        CImVector expected(d);
        expected.BlendRGB(s >> 24, s);
        EXPECT_EQ(IVBlend_(s, d, kRedBlueMask), expected.Get());
        // The modulus of 257 lets the weight reach 256, which has to yield the source unchanged.
        const uint32_t w = uint32_t(gen() % 257);
        CImVector all(d);
        all.BlendARGB(w, s);
        EXPECT_EQ(AlphaBlend(s, d, w, kRedBlueMask), all.Get());
    }
}

TEST(PixelBlend, ChannelsAndPixelArithmetic)
{
    const uint32_t p = 0x80C86400;
    EXPECT_EQ(AlphaByte(p), 0x80u);
    EXPECT_EQ(Byte1(p), 0xC8u);
    EXPECT_EQ(GreenByte(p), 0x64u);
    EXPECT_EQ(Byte3(p), 0u);
    EXPECT_EQ(MakeRGB(1, 2, 3), 0x010203u);
    // The forms with a trailing underscore do not preserve alpha: PixInv_ inverts it to 0x7F,
    // PixMult_ and PixFade_ clear it, and PixScreen_ sets it to 0xFF.
    EXPECT_EQ(PixInv(p), 0x80379BFFu);
    EXPECT_EQ(PixInv_(p), 0x7F379BFFu);
    EXPECT_EQ(PixMult(p, 128), 0x80643200u);
    EXPECT_EQ(PixMult_(p, 128), 0x00643200u);
    EXPECT_EQ(PixScreen(p, 128), 0x80E4B280u);
    EXPECT_EQ(PixScreen_(p, 128), 0xFFE4B280u);
    // Fading pulls toward mid-grey, not white: at 128, red is 100 + 63 = 163 (0xA3) and blue rises
    // from 0 to 63.
    EXPECT_EQ(PixFade(p, 128), 0x80A3713Fu);
    EXPECT_EQ(PixFade_(p, 128), 0x00A3713Fu);
    EXPECT_EQ(AlphaMult(0x80123456, 0xC0FFFFFF), 0x60000000u);
}

TEST(PixelBlend, ExtrMaskTakesAlphaFromRed)
{
    // Alpha is 255 - (150 - 100) = 205 from red, but each colour is divided by its own channel's
    // coverage: blue has 255 - (120 - 20) = 155, giving 20 * 255 / 155 = 32. Green has coverage 0
    // and falls back to 127.
    EXPECT_EQ(ExtrMask(0x00640014, 0x0096FF78), 0xCD7C7F20u);
    EXPECT_EQ(ExtrMask(0x00000000, 0x00FFFFFF), 0x007F7F7Fu);
    EXPECT_EQ(ExtrMask(0x00C86428, 0x00C86428), 0xFFC86428u);
}

TEST(PixelBlend, IconFadeKeepsBackgroundAlpha)
{
    EXPECT_EQ(IconFade(0xFFC86428, 0x0A0000FF, 192), 0x0A6F3757u);
    // The background's alpha survives a partial fade, but a weight of 256 returns the icon with
    // its own alpha.
    EXPECT_EQ(IconFade(0xFFC86428, 0x0A0000FF, 256), 0xFFC86428u);
    EXPECT_EQ(IconFade(0xFFC86428, 0x0A0000FF, 0), 0x0A0000FFu);
}

TEST(PixelBlend, IconColorizeByAlphaBand)
{
    uint32_t table[256] = {};
    table[7] = 0x12C80032;
    // The low byte of the pixel, 7 here, picks the table entry. Below alpha 0xF0 the pixel passes
    // through; at 0xF0 it takes the entry's colour made opaque; 0xFF returns the entry as stored,
    // including its alpha.
    EXPECT_EQ(IconColorize(0xEF646407, table), 0xEF646407u);
    EXPECT_EQ(IconColorize(0xF0646407, table), 0xFFC80032u);
    EXPECT_EQ(IconColorize(0xFF646407, table), 0x12C80032u);
    // Alpha 248 mixes by 128: (150, 50, 28).
    EXPECT_EQ(IconColorize(0xF8646407, table), 0xFF96321Cu);
}
