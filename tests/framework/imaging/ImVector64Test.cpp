/*
 * Pins the arithmetic of the 16-bit-per-channel colours with values worked out by hand. The blend
 * modes are called in two ways, directly on one pixel and through the array functions that
 * CImVector64::GlueFn selects by index, and both must give the same result. Expected values
 * include the losses of truncating 16-bit shifts, so a change of rounding inside a mode shows up
 * as a difference of one. Random inputs come from fixed seeds and repeat on each run.
 */
#include "framework/imaging/ImVector64.h"

#include "framework/imaging/ImVector48.h"

#include <gtest/gtest.h>
#include <random>

// Whole-value equality for the expectations (found by argument-dependent lookup).
static bool operator==(const CImVector64& a, const CImVector64& b)
{
    // Comparing the two packed words covers all four channels. The operator stays at global scope
    // beside CImVector64, because argument-dependent lookup from the gtest templates would not
    // find it in an unnamed namespace.
    return a.AR_() == b.AR_() && a.GB_() == b.GB_();
}

TEST(ImVector64, SixteenBitRoundTrip)
{
    // Widening repeats the byte, which multiplies it by 257: 128 becomes 32896 and 255 becomes
    // 65535.
    const CImVector64 wide(CImVector(uint8_t(255), uint8_t(128), uint8_t(255), uint8_t(0)));
    EXPECT_EQ(wide.A_(), 65535u);
    EXPECT_EQ(wide.R_(), 32896u);
    EXPECT_EQ(wide.G_(), 65535u);
    EXPECT_EQ(wide.B_(), 0u);
    EXPECT_EQ(CImVector(wide).Get(), 0xFF80FF00u);
    // Narrowing keeps the high byte, so every 8-bit colour survives.
    std::mt19937 gen(7);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t v = uint32_t(gen());
        EXPECT_EQ(CImVector(CImVector64(CImVector(v))).Get(), v);
    }
    // Nothing is rounded on the way down: 0x00FF becomes 0, while 0x0100 becomes 1.
    EXPECT_EQ(CImVector(CImVector64(0x80FF7FFFu, 0x00FF0100u)).Get(), 0x807F0001u);
}

TEST(ImVector64, WordsAndChannels)
{
    CImVector64 v(1, 2, 3, 4);
    EXPECT_EQ(v.AR_(), 0x00010002u);
    EXPECT_EQ(v.GB_(), 0x00030004u);
    // Bits above the sixteenth are dropped instead of spilling into a neighbouring channel.
    v.SetA(0x12345);
    EXPECT_EQ(v.A_(), 0x2345u);
    v.NegRGB();
    EXPECT_EQ(v, CImVector64(0x2345, 65533, 65532, 65531));
    v.Black();
    EXPECT_EQ(v, CImVector64(65535, 0, 0, 0));
    v.Zero();
    EXPECT_EQ(v, CImVector64());
    // A single word fills both halves, so here alpha and green are 0 while red and blue are 7.
    EXPECT_EQ(CImVector64(7u), CImVector64(7u, 7u));
}

// top (32768, 40000, 10000, 65535) over base (50000, 20000, 30000, 0), worked by hand.
struct SWideModeCase {
    const char* name;
    void (*mode)(const CImVector64*, const CImVector64*, CImVector64*);
    // Position of the same mode in the table behind GlueFn; it must stay paired with the function
    // pointer above.
    uint32_t index;
    CImVector64 expected;
};

void PrintTo(const SWideModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImVector64Modes : public testing::TestWithParam<SWideModeCase> { };

TEST_P(ImVector64Modes, MatchHandValuesAndArrayForm)
{
    const SWideModeCase& c = GetParam();
    const CImVector64 top(32768, 40000, 10000, 65535), base(50000, 20000, 30000, 0);
    CImVector64 out;
    c.mode(&top, &base, &out);
    EXPECT_EQ(out, c.expected);
    // The array form writes the same, also when out is base.
    CImVector64 tops[3] = {top, top, top}, bases[3] = {base, base, base};
    // The output is also the base array, so a mode that wrote a channel before it had finished
    // reading the base would fail here.
    CImVector64::GlueFn(c.index)(tops, bases, bases, 3);
    for (const CImVector64& b : bases)
        EXPECT_EQ(b, c.expected);
}

// Add weights the top by its alpha, about one half: red 20000 + 20000 = 40000 and green 30000 +
// 5000 = 35000, with the base's alpha kept. Overlay combines the alphas to 32768 + 24999 = 57767
// and gives the top a share of 32768 * 65536 / 57768 = 37174, so red is 20000 + 11344 = 31344.
INSTANTIATE_TEST_SUITE_P(Pair, ImVector64Modes,
    testing::Values(SWideModeCase {"Blend", &CImVector64::Blend, 2, {41384, 30000, 20000, 32767}},
        SWideModeCase {"Add", &CImVector64::Add, 3, {50000, 40000, 35000, 32767}},
        SWideModeCase {"Subtract", &CImVector64::Subtract, 4, {50000, 0, 25000, 0}},
        SWideModeCase {"Multiply", &CImVector64::Multiply, 5, {50000, 16103, 17287, 0}},
        SWideModeCase {"Screen", &CImVector64::Screen, 6, {50000, 33897, 32712, 32768}},
        SWideModeCase {"Lighten", &CImVector64::Lighten, 7, {50000, 20000, 30000, 32768}},
        SWideModeCase {"Darken", &CImVector64::Darken, 8, {50000, 20000, 30000, 0}},
        SWideModeCase {"Procedural", &CImVector64::Procedural, 9, {50000, 22207, 19577, 0}},
        SWideModeCase {"Reverse", &CImVector64::Reverse, 10, {50000, 25026, 19577, 32767}},
        SWideModeCase {"Difference", &CImVector64::Difference, 11, {50000, 20000, 25000, 32767}},
        SWideModeCase {"Similarity", &CImVector64::Similarity, 12, {50000, 32767, 37767, 0}},
        SWideModeCase {"Difference2", &CImVector64::Difference2, 13, {50000, 12767, 27767, 0}},
        SWideModeCase {"Overlay", &CImVector64::Overlay, 14, {57767, 31344, 18655, 37173}},
        SWideModeCase {"BlendInto", &CImVector64::BlendInto, 15, {50000, 30000, 20000, 32767}}),
    [](const testing::TestParamInfo<SWideModeCase>& info) { return std::string(info.param.name); });

TEST(ImVector64, SelectorEnds)
{
    EXPECT_EQ(CImVector64::NumGlueFns(), 16u);
    // Valid selectors run from 1 to 15; both ends and a huge index yield null, which a caller has
    // to test before calling.
    EXPECT_EQ(CImVector64::GlueFn(0), nullptr);
    EXPECT_EQ(CImVector64::GlueFn(16), nullptr);
    EXPECT_EQ(CImVector64::GlueFn(0xFFFFFFFF), nullptr);
    const CImVector64 top(1, 2, 3, 4), base(5, 6, 7, 8);
    CImVector64 out(9u);
    // Selector 1 has no row in the table above. It ignores both inputs and writes opaque black.
    CImVector64::GlueFn(1)(&top, &base, &out, 1);
    EXPECT_EQ(out, CImVector64(65535, 0, 0, 0));
}

TEST(ImVector64, OpaqueTopSkipsAlphaWeighting)
{
    const CImVector64 white(65535, 65535, 65535, 65535), base(100, 1, 30000, 65535);
    CImVector64 out;
    CImVector64::Multiply(&white, &base, &out);
    // White is not quite neutral, since each product is shifted down by 16 bits: 30000 * 65535 >>
    // 16 = 29999. Alpha 100 comes from the base.
    EXPECT_EQ(out, CImVector64(100, 0, 29999, 65534));
    const CImVector64 half(32768, 65535, 1001, 0), grey(0, 40000, 40000, 40000);
    CImVector64::Add(&half, &grey, &out);
    // Red would be 40000 + 32767 and is clamped to 65535; green gains half of 1001, truncated to
    // 500.
    EXPECT_EQ(out, CImVector64(0, 65535, 40500, 40000));
}

TEST(ImVector64, OverlayCoverageCases)
{
    const CImVector64 halfTop(32768, 60000, 0, 1000), transparent(0, 5, 6, 7),
        halfBase(32768, 0, 60000, 1000);
    CImVector64 out;
    CImVector64::Overlay(&halfTop, &transparent, &out);
    // A side with alpha 0 contributes nothing, not even its leftover colours 5, 6 and 7, and the
    // other side is returned exactly.
    EXPECT_EQ(out, halfTop);
    CImVector64::Overlay(&transparent, &halfBase, &out);
    EXPECT_EQ(out, halfBase);
    // Alpha 32768 + 32767 * 32768 >> 16 = 49151; share 32768 * 65536 / 49152 = 43690.
    CImVector64::Overlay(&halfTop, &halfBase, &out);
    EXPECT_EQ(out, CImVector64(49151, 39999, 20000, 1000));
    const CImVector64 opaqueBase(65535, 0, 60000, 1000);
    CImVector64::Overlay(&halfTop, &opaqueBase, &out);
    EXPECT_EQ(out, CImVector64(65535, 30000, 30000, 1000));
}

TEST(ImVector64, ProceduralAndReverseAgreeOnEqualInputs)
{
    std::mt19937 gen(11);
    for (int i = 0; i < 200; ++i) {
        const CImVector64 v(gen() & 0xFFFF, gen() & 0xFFFF, gen() & 0xFFFF, gen() & 0xFFFF);
        CImVector64 p, r;
        CImVector64::Procedural(&v, &v, &p);
        CImVector64::Reverse(&v, &v, &r);
        EXPECT_EQ(p, r);
    }
}

TEST(ImVector64, CvtToCMYKCorners)
{
    CImVector64 white(0, 65535, 65535, 65535);
    white.CvtToCMYK();
    // The conversion works in place and does not reach the ends of the range: white stops at 65533
    // in three channels and black keeps 2 in the last.
    EXPECT_EQ(white, CImVector64(65533, 65533, 65533, 65535));
    CImVector64 black(65535, 0, 0, 0);
    black.CvtToCMYK();
    EXPECT_EQ(black, CImVector64(22782, 30718, 31998, 2));
    CImVector64 red(0, 65535, 0, 0);
    red.CvtToCMYK();
    EXPECT_EQ(red, CImVector64(65533, 4607, 0, 65535));
}

TEST(ImVector48, ChannelsAndInversion)
{
    CImVector48 v(0x12345u);
    EXPECT_EQ(v.R_(), 0x2345u);
    EXPECT_EQ(v.B_(), 0x2345u);
    v.Set(1, 2, 0x1FFFF);
    v.Neg();
    EXPECT_EQ(v.R_(), 65534u);
    EXPECT_EQ(v.G_(), 65533u);
    EXPECT_EQ(v.B_(), 0u);
    // With no alpha to spare, NegRGB does the same as Neg and so undoes it.
    v.NegRGB();
    uint32_t r, g, b;
    v.Get(r, g, b);
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(g, 2u);
    EXPECT_EQ(b, 65535u);
    v.Black();
    EXPECT_EQ(v.R_() | v.G_() | v.B_(), 0u);
}
