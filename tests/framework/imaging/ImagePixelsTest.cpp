/*
 * Checks CImage's pixel operations against per-pixel rules, with the MMX switch on and off. A
 * table pairs each operation with its rule; ImagePixelOps runs the call on offset images, applies
 * the rule to its own copies of the pixels inside the common area, and compares all three images.
 * The three-image entries run again with the target as one of the operands. The remaining tests
 * fix the edges: empty and disjoint areas, origins, padded rows, weights at their ends, tiling and
 * null images.
 */
#include "framework/imaging/Image.h"

#include "ImageFixture.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Mmx64.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

namespace {

// x + floor((y - x) * w / 256) on one channel.
uint32_t Lerp(uint32_t x, uint32_t y, uint32_t w)
{
    const int32_t d = int32_t(y) - int32_t(x);
    int32_t p = d * int32_t(w);
    // Rounds down for negative products too. From 255 to 0 by 1, p is -255 and the second form
    // gives -(510 / 256) = -1, so the result is 254; plain division would leave 255.
    p = p >= 0 ? p / 256 : -((-p + 255) / 256);
    return uint32_t(int32_t(x) + p);
}

// The colour lerped, alpha 0.
uint32_t LerpRGB(uint32_t d, uint32_t s, uint32_t w)
{
    // The casts lose nothing while w is 0 to 256, since Lerp then stays between its two channel
    // values.
    return CImVector::MakeRGB(uint8_t(Lerp(CImVector::R_(d), CImVector::R_(s), w)),
        uint8_t(Lerp(CImVector::G_(d), CImVector::G_(s), w)),
        uint8_t(Lerp(CImVector::B_(d), CImVector::B_(s), w)));
}

// Alpha over by weight t: 0 keeps d, 255 copies s, anything else lerps the colour with alpha 0.
uint32_t Over(uint32_t d, uint32_t s, uint32_t t)
{
    if (t == 0)
        return d;
    // A lerp by 255 would stop short, taking 0 to 254 instead of 255, and would drop the alpha.
    if (t == 255)
        return s;
    return LerpRGB(d, s, t);
}

uint32_t Gray(uint32_t s)
{
    // Red counts twice, blue and alpha once, and green not at all. The sum is at most 1020, so t
    // is at most 127 and g at most 127 + 63 + 32 = 222, which fits a byte. All zeros give the
    // floor of 32.
    const uint32_t t = (2 * CImVector::R_(s) + CImVector::B_(s) + CImVector::A_(s)) >> 3;
    const uint8_t g = uint8_t(t + (t >> 1) + 32);
    return CImVector::MakeARGB(uint8_t(CImVector::A_(s)), g, g, g);
}

uint32_t ScaleRGB(uint32_t s, uint32_t k)
{
    CImVector v(s);
    v.ScaleRGB(k);
    return v.Get();
}

using Op = std::function<bool(CImage* t, CImage* s, CImage* b)>;
// The new target pixel (and for the swaps the new source pixel) from the three pixels.
using Rule = std::function<void(uint32_t& d, uint32_t& s, uint32_t b)>;

struct OpCase {
    std::string name;
    // How many images take part: 1 is the target alone, 2 adds s, 3 adds b. It decides which
    // sources clip the expected area, so a wrong count makes the test expect changes in the wrong
    // pixels.
    int images;
    Op op;
    Rule rule;
};

void PrintTo(const OpCase& c, std::ostream* os)
{
    *os << c.name;
}

// Target 9 x 7 with active area (1, 2, 6, 8); the source's origin (4, 3) and b's (5, 2) clip the
// common logical area to columns 5..7 and rows 3..5 of the target. Pixels outside must not change.
class ImagePixelOps : public testing::TestWithParam<std::tuple<OpCase, bool>> {
protected:
    void SetUp() override
    {
        // The second half of the parameter is the switch, so an entry of the table must satisfy
        // one rule on both paths.
        if (std::get<1>(GetParam()))
            mmx64::EnableMMX();
        else
            mmx64::DisableMMX();
    }
    // The switch outlives the test, so it is put back on for those that do not set it.
    void TearDown() override { mmx64::EnableMMX(); }
};

TEST_P(ImagePixelOps, ChangesTheCommonActiveAreaOnly)
{
    const OpCase& c = std::get<0>(GetParam());
    auto t = MakeImage(9, 7);
    auto s = MakeImage(12, 10);
    auto b = MakeImage(10, 9);
    // Top, left, bottom, right, the last two exclusive: rows 1 to 5 and columns 2 to 7. A
    // one-image operation changes all of it; with s, rows 3 to 5 and columns 4 to 7 remain.
    const CiRect targetActive(1, 2, 6, 8);
    ASSERT_TRUE(t->SetActiveArea(targetActive));
    s->SetLogicalOrigin(C2iVector(4, 3));
    b->SetLogicalOrigin(C2iVector(5, 2));
    auto tp = Pattern(9 * 7, 11);
    auto sp = Pattern(12 * 10, 12);
    const auto bp = Pattern(10 * 9, 13);
    Fill(*t, tp);
    Fill(*s, sp);
    Fill(*b, bp);

    ASSERT_TRUE(c.op(t.get(), s.get(), b.get()));

    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            if (!targetActive.InOpenR(C2iVector(x, y)))
                continue;
            // Subtracting an origin turns a logical position into a source column or row. Target
            // (5, 3) is pixel (1, 0) of s and pixel (0, 1) of b.
            const int32_t sx = x - 4;
            const int32_t sy = y - 3;
            const int32_t bx = x - 5;
            const int32_t by = y - 2;
            const bool inS = sx >= 0 && sx < 12 && sy >= 0 && sy < 10;
            const bool inB = bx >= 0 && bx < 10 && by >= 0 && by < 9;
            // A source limits the area if the operation uses it. Without the count tests,
            // one-image operations would be expected to stop at the edges of s and b.
            if ((c.images >= 2 && !inS) || (c.images == 3 && !inB))
                continue;
            uint32_t scratch = 0;
            // A reference, so that the swap rules write the expected source pixel into sp as well.
            // One-image rules have no source pixel and get scratch, which is thrown away.
            uint32_t& sPixel = c.images >= 2 ? sp[size_t(sy) * 12 + size_t(sx)] : scratch;
            const uint32_t bPixel = c.images == 3 ? bp[size_t(by) * 10 + size_t(bx)] : 0;
            c.rule(tp[size_t(y) * 9 + size_t(x)], sPixel, bPixel);
        }
    }
    EXPECT_EQ(Pixels(*t), tp);
    // For the operations that do not swap, sp and bp still hold the input, so these lines also
    // show that the sources were left alone.
    EXPECT_EQ(Pixels(*s), sp);
    EXPECT_EQ(Pixels(*b), bp);
    EXPECT_EQ(t->ActiveArea(), targetActive);
}

const CImVector kColour(0x80, 0x20, 0xC0, 0x7F);
// Alpha, red, green, blue. Red lies above the neutral 128, green on it and blue below, so one case
// brightens, keeps and darkens.
const CImVector kTint(0x00, 200, 128, 40);

// Weights stay clear of the shortcut weights, where the two paths may differ.
const OpCase kOps[] = {
    {"SetIVs", 1, [](CImage* t, CImage*, CImage*) { return t->SetIVs(0x12345678u); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = 0x12345678u; }},
    {"SetIVsRGB", 1, [](CImage* t, CImage*, CImage*) { return t->SetIVsRGB(0x12345678u); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = (d & 0xFF000000) | 0x345678; }},
    {"SetIVsA", 1, [](CImage* t, CImage*, CImage*) { return t->SetIVsA(0x9A); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = (d & 0x00FFFFFF) | 0x9A000000; }},
    {"SetIVsG", 1, [](CImage* t, CImage*, CImage*) { return t->SetIVsG(0x9A); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = (d & 0xFFFF00FF) | 0x9A00; }},
    {"ScaleIVs0", 1, [](CImage* t, CImage*, CImage*) { return t->ScaleIVs(0u); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = 0; }},
    {"ScaleIVs256", 1, [](CImage* t, CImage*, CImage*) { return t->ScaleIVs(256u); },
        [](uint32_t&, uint32_t&, uint32_t) {}},
    {"ScaleIVs", 1, [](CImage* t, CImage*, CImage*) { return t->ScaleIVs(100u); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = LerpRGB(0, d, 100); }},
    {"ScaleIVsRGB0", 1, [](CImage* t, CImage*, CImage*) { return t->ScaleIVsRGB(0u); },
        [](uint32_t& d, uint32_t&, uint32_t) { d &= 0xFF000000; }},
    {"NegateIVsA", 1, [](CImage* t, CImage*, CImage*) { return t->NegateIVsA(); },
        [](uint32_t& d, uint32_t&, uint32_t) { d ^= 0xFF000000; }},
    {"NegateIVsRGB", 1, [](CImage* t, CImage*, CImage*) { return t->NegateIVsRGB(); },
        [](uint32_t& d, uint32_t&, uint32_t) { d ^= 0x00FFFFFF; }},
    {"DesaturateIVs", 1, [](CImage* t, CImage*, CImage*) { return t->DesaturateIVs(); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = CImVector::Desaturate(d); }},
    {"BlendIVsColour", 1, [](CImage* t, CImage*, CImage*) { return t->BlendIVs(100, kColour); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = LerpRGB(d, kColour, 100); }},
    {"BlendIVsColour0", 1, [](CImage* t, CImage*, CImage*) { return t->BlendIVs(0, kColour); },
        [](uint32_t&, uint32_t&, uint32_t) {}},
    {"BlendIVsColour256", 1, [](CImage* t, CImage*, CImage*) { return t->BlendIVs(256, kColour); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = kColour; }},
    {"BlendIVsRGBColour", 1, [](CImage* t, CImage*, CImage*) { return t->BlendIVsRGB(100, kColour); },
        [](uint32_t& d, uint32_t&, uint32_t) { d = (d & 0xFF000000) | LerpRGB(d, kColour, 100); }},

    {"CopyIVs", 2, [](CImage* t, CImage* s, CImage*) { return t->CopyIVs(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = s; }},
    {"CopyIVsRGB", 2, [](CImage* t, CImage* s, CImage*) { return t->CopyIVsRGB(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = (d & 0xFF000000) | (s & 0x00FFFFFF); }},
    {"CopyIVsA", 2, [](CImage* t, CImage* s, CImage*) { return t->CopyIVsA(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = (s & 0xFF000000) | (d & 0x00FFFFFF); }},
    {"CopyIVsGray", 2, [](CImage* t, CImage* s, CImage*) { return t->CopyIVsGray(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Gray(s); }},
    {"SwapIVs", 2, [](CImage* t, CImage* s, CImage*) { return t->SwapIVs(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { std::swap(d, s); }},
    {"SwapIVsRGB", 2, [](CImage* t, CImage* s, CImage*) { return t->SwapIVsRGB(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            // Saved because the next line overwrites the colour of d; without it s would get its
            // own colour back.
            const uint32_t d0 = d;
            d = (d & 0xFF000000) | (s & 0x00FFFFFF);
            s = (s & 0xFF000000) | (d0 & 0x00FFFFFF);
        }},
    {"NegateIVsASource", 2, [](CImage* t, CImage* s, CImage*) { return t->NegateIVsA(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = s ^ 0xFF000000; }},
    {"ScaleIVsBySourceBlue", 2, [](CImage* t, CImage* s, CImage*) { return t->ScaleIVs(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            // The factor is the blue channel of the source; its other channels have no effect on
            // the result.
            CImVector v(d);
            v.Scale255(CImVector::B_(s));
            d = v.Get();
        }},
    {"MultiplyIVsRGB", 2, [](CImage* t, CImage* s, CImage*) { return t->MultiplyIVsRGB(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            // The expected pixel comes from CImVector's own single-pixel method, so the image
            // operation is held to that method and not to a formula written out here.
            CImVector v(d);
            const CImVector o(s);
            v.MultiplyRGB(&o);
            d = v.Get();
        }},
    {"BlendIVs50", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendIVs50(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            CImVector v(d);
            const CImVector o(s);
            v.Blend50(&o);
            d = v.Get();
        }},
    {"BlendIVsAlphaOver", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendIVs(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Over(d, s, CImVector::A_(s)); }},
    {"BlendIVsRGBAlphaOver", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendIVsRGB(s); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            // The target's alpha survives at every source alpha, unlike in Over. Alpha 255 needs
            // its own branch because a lerp by 255 / 256 would not reach the source colour.
            const uint32_t a = CImVector::A_(s);
            if (a != 0)
                d = (d & 0xFF000000) | (a == 255 ? s & 0x00FFFFFF : LerpRGB(d, s, a));
        }},
    {"BlendIVsWeighted", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendIVs(200, s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = LerpRGB(d, s, 200); }},
    {"BlendIVsGray", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendIVsGray(90, s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = LerpRGB(d, Gray(s), 90); }},
    {"BlendScaledIVs", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendScaledIVs(150, s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Over(d, ScaleRGB(s, 150), CImVector::A_(s)); }},
    {"BlendScaledAlphaIVs", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendScaledAlphaIVs(150, s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Over(d, s, (CImVector::A_(s) * 150) >> 8); }},
    {"BlendScaledAlphaIVs0", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendScaledAlphaIVs(0, s); },
        [](uint32_t&, uint32_t&, uint32_t) {}},
    {"BlendScaledAlphaIVsGray", 2,
        [](CImage* t, CImage* s, CImage*) { return t->BlendScaledAlphaIVsGray(150, s); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Over(d, Gray(s), (CImVector::A_(s) * 150) >> 8); }},
    {"BlendTintedIVsNeutral", 2,
        [](CImage* t, CImage* s, CImage*) { return t->BlendTintedIVs(256, s, CImVector(0, 128, 128, 128)); },
        [](uint32_t& d, uint32_t& s, uint32_t) { d = Over(d, s, CImVector::A_(s)); }},
    {"BlendTintedIVs", 2, [](CImage* t, CImage* s, CImage*) { return t->BlendTintedIVs(256, s, kTint); },
        [](uint32_t& d, uint32_t& s, uint32_t) {
            // Darker channels scale from 0, lighter ones from 255. Adding one from 128 up lets 255
            // act as a factor of 256. With a tint of 200, c = 100 gives 100 * 201 >> 7 = 157, and
            // c = 200 gives 145 + (55 * 201 >> 7) = 231. A tint of 128 returns c itself on both
            // branches, which is why the neutral case above expects a plain alpha over.
            auto tint = [](uint32_t c, uint32_t tc) {
                const uint32_t t1 = tc >= 128 ? tc + 1 : tc;
                return c <= 127 ? (c * t1) >> 7 : (2 * c - 255) + (((255 - c) * t1) >> 7);
            };
            // The source's alpha passes through untinted, so an opaque pixel is stored whole with
            // its tinted colour.
            const uint32_t m
                = CImVector::MakeARGB(uint8_t(CImVector::A_(s)), uint8_t(tint(CImVector::R_(s), 200)),
                    uint8_t(tint(CImVector::G_(s), 128)), uint8_t(tint(CImVector::B_(s), 40)));
            d = Over(d, m, CImVector::A_(s));
        }},

    {"MultiplyIVs3", 3, [](CImage* t, CImage* a, CImage* b) { return t->MultiplyIVs(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            // Starts from a and not from d: in the three-image forms the old target pixel has no
            // part in the result.
            CImVector v(a);
            const CImVector o(b);
            v.Multiply(&o);
            d = v.Get();
        }},
    {"MultiplyIVsRGB3", 3, [](CImage* t, CImage* a, CImage* b) { return t->MultiplyIVsRGB(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            CImVector v(a);
            const CImVector o(b);
            v.MultiplyRGB(&o);
            d = v.Get();
        }},
    {"ScaleIVs3", 3, [](CImage* t, CImage* a, CImage* b) { return t->ScaleIVs(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            CImVector v(a);
            v.Scale255(CImVector::B_(b));
            d = v.Get();
        }},
    {"BlendIVsRGB3", 3, [](CImage* t, CImage* a, CImage* b) { return t->BlendIVsRGB(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            CImVector v(a);
            v.BlendRGB(b);
            d = v.Get();
        }},
    {"BlendScaledIVs3", 3, [](CImage* t, CImage* a, CImage* b) { return t->BlendScaledIVs(99, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            // The second operand alone is scaled, before it is blended over a.
            CImVector v(a);
            v.Blend(ScaleRGB(b, 99));
            d = v.Get();
        }},
    {"BlendIVs3", 3, [](CImage* t, CImage* a, CImage* b) { return t->BlendIVs(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) { d = Over(a, b, CImVector::A_(b)); }},
    {"BlendIVsWeighted3", 3, [](CImage* t, CImage* a, CImage* b) { return t->BlendIVs(60, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) { d = LerpRGB(a, b, 60); }},
    {"BlendIVsRGBWeighted3", 3, [](CImage* t, CImage* a, CImage* b) { return t->BlendIVsRGB(60, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) { d = (a & 0xFF000000) | LerpRGB(a, b, 60); }},
    {"BlendScaledAlphaIVs3", 3,
        [](CImage* t, CImage* a, CImage* b) { return t->BlendScaledAlphaIVs(99, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) { d = Over(a, b, (CImVector::A_(b) * 99) >> 8); }},
    {"BlendScaledAlphaIVsRGB256", 3,
        [](CImage* t, CImage* a, CImage* b) { return t->BlendScaledAlphaIVsRGB(256, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            // A weight of 256 leaves b's alpha as it is, c * 256 >> 8 = c. The result carries the
            // alpha of a on all three branches.
            const uint32_t c = CImVector::A_(b);
            d = c == 0 ? a : (a & 0xFF000000) | (c == 255 ? b & 0x00FFFFFF : LerpRGB(a, b, c));
        }},
    {"ComposeIVs", 3, [](CImage* t, CImage* a, CImage* b) { return t->ComposeIVs(a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            CImVector v;
            const CImVector x(a);
            const CImVector y(b);
            v.Compose(&x, &y);
            d = v.Get();
        }},
    {"FadeIVs", 3, [](CImage* t, CImage* a, CImage* b) { return t->FadeIVs(180, a, b); },
        [](uint32_t& d, uint32_t& a, uint32_t b) {
            CImVector v;
            v.AlphaFade(180, a, b);
            d = v.Get();
        }},
};

// The operations of two source images, in both forms, for the test of a target that is also a source.
class ImageTwoSourceOps : public ImagePixelOps { };

// Filters the table by image count, so a new three-image entry joins the operand test without
// being listed again.
std::vector<OpCase> TwoSourceOps()
{
    std::vector<OpCase> ops;
    for (const OpCase& c : kOps)
        if (c.images == 3)
            ops.push_back(c);
    return ops;
}

std::string OpCaseName(const testing::TestParamInfo<ImagePixelOps::ParamType>& info)
{
    // Each operation runs twice, and the suffix keeps the two names apart, as in FadeIVs_Mmx and
    // FadeIVs_Plain. GoogleTest requires unique names within a suite.
    return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_Mmx" : "_Plain");
}

// The target may be either operand: the result is the one a separate target gets.
TEST_P(ImageTwoSourceOps, TargetAsAnOperandGivesTheSameResult)
{
    const OpCase& c = std::get<0>(GetParam());
    const auto ap = Pattern(6 * 5, 21);
    const auto bp = Pattern(6 * 5, 22);
    auto a = MakeImage(6, 5);
    auto b = MakeImage(6, 5);
    // Left unfilled, because the three-image rules do not read the old target.
    auto separate = MakeImage(6, 5);
    Fill(*a, ap);
    Fill(*b, bp);
    ASSERT_TRUE(c.op(separate.get(), a.get(), b.get()));
    const auto expected = Pixels(*separate);

    auto asB = MakeImage(6, 5);
    Fill(*asB, bp);
    // The target holds b's pixels and is overwritten while it is still being read. An operation
    // that first copied a into the target and then blended b over it would blend a with itself and
    // fail here.
    ASSERT_TRUE(c.op(asB.get(), a.get(), asB.get()));
    EXPECT_EQ(Pixels(*asB), expected) << "target as the second operand";
    auto asA = MakeImage(6, 5);
    Fill(*asA, ap);
    ASSERT_TRUE(c.op(asA.get(), asA.get(), b.get()));
    EXPECT_EQ(Pixels(*asA), expected) << "target as the first operand";
    EXPECT_EQ(Pixels(*a), ap);
    EXPECT_EQ(Pixels(*b), bp);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, ImagePixelOps, testing::Combine(testing::ValuesIn(kOps), testing::Bool()), OpCaseName);
// The fixture derives from ImagePixelOps, so it has the same parameter type and also sets the
// switch in SetUp and restores it in TearDown.
INSTANTIATE_TEST_SUITE_P(
    Ops, ImageTwoSourceOps, testing::Combine(testing::ValuesIn(TwoSourceOps()), testing::Bool()), OpCaseName);

TEST(ImagePixels, EmptyActiveAreaChangesNothing)
{
    auto t = MakeImage(5, 5);
    auto s = MakeImage(5, 5);
    const auto tp = Pattern(25, 3);
    Fill(*t, tp);
    Fill(*s, Pattern(25, 4));
    // Top and bottom are both 2, so the area has no rows. The call answers false, yet the empty
    // area is in force afterwards: had the old one stayed, SetIVs would have changed pixels. The
    // operations themselves count this as success.
    EXPECT_FALSE(t->SetActiveArea(CiRect(2, 2, 2, 5)));
    EXPECT_TRUE(t->SetIVs(0x11111111u));
    EXPECT_TRUE(t->BlendIVs(100, CImVector(0xFFFFFFFFu)));
    EXPECT_TRUE(t->CopyIVs(s.get()));
    EXPECT_TRUE(t->BlendIVs(s.get()));
    EXPECT_TRUE(t->FadeIVs(100, s.get(), s.get()));
    EXPECT_EQ(Pixels(*t), tp);
}

TEST(ImagePixels, OriginsAlignPixelsByLogicalPosition)
{
    auto t = MakeImage(20, 20);
    auto s = MakeImage(20, 20);
    s->SetLogicalOrigin(C2iVector(3, 2));
    ASSERT_TRUE(t->ZeroIVs());
    // Each source pixel holds its own index, so the value that arrives tells where it came from:
    // 167 is row 8, column 7.
    std::vector<uint32_t> sp(400);
    for (uint32_t i = 0; i < 400; ++i)
        sp[i] = i;
    Fill(*s, sp);
    ASSERT_TRUE(t->CopyIVs(s.get()));
    // Logical (10, 10) is grid (10, 10) of the target and grid (7, 8) of the source.
    EXPECT_EQ(Pixels(*t)[10 * 20 + 10], 8u * 20 + 7);
    EXPECT_EQ(Pixels(*t)[0], 0u);
}

TEST(ImagePixels, WholeImagesFillAndCopyAsOneBlock)
{
    auto t = MakeImage(7, 3);
    auto s = MakeImage(7, 3);
    const auto sp = Pattern(21, 5);
    Fill(*s, sp);
    ASSERT_TRUE(t->SetIVs(0xABCDEF01u));
    EXPECT_EQ(Pixels(*t), std::vector<uint32_t>(21, 0xABCDEF01u));
    ASSERT_TRUE(t->CopyIVs(s.get()));
    EXPECT_EQ(Pixels(*t), sp);
    // Rows padded differently cannot be copied as bytes.
    auto padded = MakeImage(7, 3);
    // The 40 gives this image padded rows, so the copy has to go row by row. Pixels returns the 21
    // pixels without the padding, which is why sp can be compared directly.
    ASSERT_TRUE(padded->Resize(7, 3, 40));
    ASSERT_TRUE(padded->ZeroIVs());
    ASSERT_TRUE(padded->CopyIVs(s.get()));
    EXPECT_EQ(Pixels(*padded), sp);
}

TEST(ImagePixels, GrayOfOpaqueWhiteIs222)
{
    auto t = MakeImage(4, 4);
    auto s = MakeImage(4, 4);
    ASSERT_TRUE(s->SetIVs(0xFFFFFFFFu));
    ASSERT_TRUE(t->CopyIVsGray(s.get()));
    EXPECT_EQ(Pixels(*t), std::vector<uint32_t>(16, 0xFFDEDEDEu));
    ASSERT_TRUE(t->ZeroIVs());
    // Rows 1 and 2 and columns 1 and 2 are active. Index 5 is row 1, column 1, the first pixel
    // inside; index 0 lies outside and keeps its zero.
    ASSERT_TRUE(t->SetActiveArea(CiRect(1, 1, 3, 3)));
    ASSERT_TRUE(t->CopyIVsGray(s.get()));
    EXPECT_EQ(Pixels(*t)[5], 0xFFDEDEDEu);
    EXPECT_EQ(Pixels(*t)[0], 0u);
}

TEST(ImagePixels, FadeEndsGiveTheSources)
{
    auto t = MakeImage(3, 3);
    auto a = MakeImage(3, 3);
    auto b = MakeImage(3, 3);
    const auto ap = Pattern(9, 6);
    Fill(*a, ap);
    ASSERT_TRUE(b->SetIVs(0xFF336699u));
    ASSERT_TRUE(t->FadeIVs(256, a.get(), b.get()));
    EXPECT_EQ(Pixels(*t), std::vector<uint32_t>(9, 0xFF336699u));
    // The target still holds b's colour from the fade at 256, so finding ap afterwards shows that
    // the fade at 0 replaced every pixel.
    ASSERT_TRUE(t->FadeIVs(0, a.get(), b.get()));
    EXPECT_EQ(Pixels(*t), ap);
}

TEST(ImagePixels, OpaqueSourceBlendsLikeACopy)
{
    auto t = MakeImage(9, 2);
    auto s = MakeImage(9, 2);
    Fill(*t, Pattern(18, 7));
    auto sp = Pattern(18, 8);
    // With alpha forced to 255, alpha over must give the source bit for bit, alpha included.
    for (uint32_t& p : sp)
        p |= 0xFF000000;
    Fill(*s, sp);
    ASSERT_TRUE(t->BlendIVs(s.get()));
    EXPECT_EQ(Pixels(*t), sp);
    for (uint32_t& p : sp)
        p &= 0x00FFFFFF;
    // The same colours with alpha 0 must now leave the target as it was, alpha included, even
    // though the source colours are still there.
    Fill(*s, sp);
    const auto before = Pixels(*t);
    ASSERT_TRUE(t->BlendIVs(s.get()));
    EXPECT_EQ(Pixels(*t), before);
}

TEST(ImagePixels, DisjointImagesChangeNothing)
{
    auto t = MakeImage(4, 4);
    auto s = MakeImage(4, 4);
    // The source starts at column 4, just past the target's last column 3. Touching edges do not
    // count as overlap, and the calls still answer true.
    s->SetLogicalOrigin(C2iVector(4, 0));
    const auto tp = Pattern(16, 9);
    Fill(*t, tp);
    ASSERT_TRUE(s->SetIVs(0xFFFFFFFFu));
    EXPECT_TRUE(t->CopyIVs(s.get()));
    EXPECT_TRUE(t->BlendIVs(s.get()));
    EXPECT_TRUE(t->MultiplyIVs(s.get(), s.get()));
    EXPECT_EQ(Pixels(*t), tp);
}

struct TileCase {
    uint32_t tile;
    uint32_t target;
    C2iVector tileOrigin;
};

void PrintTo(const TileCase& c, std::ostream* os)
{
    *os << c.tile << " over " << c.target << " from (" << c.tileOrigin.x << ", " << c.tileOrigin.y << ")";
}

class ImageTiles : public testing::TestWithParam<TileCase> { };

// Each tile pixel holds its own position; a copy's pixel lands where the tiling puts it.
TEST_P(ImageTiles, TileRepeatsFromTheTopLeftCorner)
{
    const TileCase& c = GetParam();
    auto tile = MakeImage(c.tile, c.tile);
    auto t = MakeImage(c.target, c.target);
    // Row and column go into separate bytes, which is enough for tiles up to 256 pixels wide. The
    // alpha of 0xFF matters: at weight 256 an opaque pixel is copied, whereas a lerp would spoil
    // the stored position.
    std::vector<uint32_t> tp;
    for (uint32_t y = 0; y < c.tile; ++y)
        for (uint32_t x = 0; x < c.tile; ++x)
            tp.push_back(0xFF000000 | y << 8 | x);
    Fill(*tile, tp);
    tile->SetLogicalOrigin(c.tileOrigin);
    ASSERT_TRUE(t->ZeroIVs());
    ASSERT_TRUE(t->BlendTiledIVs(256, tile.get(), nullptr, false));
    const auto out = Pixels(*t);
    const int32_t n = int32_t(c.tile);
    for (int32_t y = 0; y < int32_t(c.target); ++y) {
        for (int32_t x = 0; x < int32_t(c.target); ++x) {
            // In C++ the remainder of a negative number is zero or negative, so n is added and the
            // remainder taken again. For x = 0, an origin of 3 and n = 4: -3 % 4 is -3, plus 4 is
            // 1, so column 1 of the tile lands there.
            const int32_t tx = ((x - c.tileOrigin.x) % n + n) % n;
            const int32_t ty = ((y - c.tileOrigin.y) % n + n) % n;
            ASSERT_EQ(out[size_t(y) * c.target + size_t(x)], 0xFF000000u | uint32_t(ty) << 8 | uint32_t(tx))
                << x << ", " << y;
        }
    }
    // Whatever the call does to the tile's origin or active area while repeating it must be undone
    // before it returns.
    EXPECT_EQ(tile->LogicalOrigin(), c.tileOrigin);
    EXPECT_EQ(tile->ActiveArea(), tile->TotalArea());
}

// The cases cover a tile that does not divide the target, origins far outside it on both sides, an
// origin inside it so that tiles must also start before it, and a tile larger than the target.
INSTANTIATE_TEST_SUITE_P(Tiles, ImageTiles,
    testing::Values(TileCase {10, 25, C2iVector(0, 0)}, TileCase {10, 25, C2iVector(-37, 52)},
        TileCase {4, 5, C2iVector(3, 3)}, TileCase {7, 3, C2iVector(1, -2)}));

TEST(ImagePixels, TiledBlendWithScaledAlphaAndTint)
{
    auto tile = MakeImage(3, 3);
    auto t = MakeImage(7, 7);
    ASSERT_TRUE(tile->SetIVs(0x80FFFFFFu));
    ASSERT_TRUE(t->SetIVs(0xFF000000u));
    ASSERT_TRUE(t->BlendTiledScaledAlphaIVs(128, tile.get(), nullptr));
    // alpha 128 * 128 >> 8 = 64: white over black by 64/256 is 63.
    EXPECT_EQ(Pixels(*t), std::vector<uint32_t>(49, 0x003F3F3Fu));
    const CImVector black(0, 0, 0, 0);
    ASSERT_TRUE(t->SetIVs(0xFF000000u));
    // 128 is the lowest value on the lighter branch of the tint; 127 would take the other branch
    // and end at 0. The alpha of 0xFF makes the blend a copy, so the result is opaque.
    ASSERT_TRUE(tile->SetIVs(0xFF808080u));
    ASSERT_TRUE(t->BlendTiledIVs(256, tile.get(), &black, false));
    // A tint of 0 turns channels of 128 to 2 * 128 - 255 = 1; the opaque copy replaces the target.
    EXPECT_EQ(Pixels(*t), std::vector<uint32_t>(49, 0xFF010101u));
}

TEST(ImagePixels, NullImagesAreRefused)
{
    auto t = MakeImage(2, 2);
    // A null source image answers false, in contrast to an empty or disjoint area, which answers
    // true and changes nothing. A null tint is allowed, so in the tiled call it is the missing
    // tile that is refused.
    EXPECT_FALSE(t->CopyIVs(nullptr));
    EXPECT_FALSE(t->BlendIVs(nullptr, t.get()));
    EXPECT_FALSE(t->BlendTiledIVs(256, nullptr, nullptr, false));
}

} // namespace
