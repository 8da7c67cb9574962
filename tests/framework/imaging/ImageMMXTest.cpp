/*
 * Checks the line and image blends of CImageMMX against plain integer formulas. LineCase pairs a
 * call on raw pixel runs with a formula, and ShortcutCase pairs a call on images with the pixel
 * its weight should give. The expected pixels are worked out in local vectors from the same input
 * and then compared with what the call left behind. Separate tests cover exact copies of opaque
 * pixels, the field counter, images without overlap, and the agreement of CImage's blends with the
 * MMX switch off and on.
 */
#include "framework/imaging/ImageMMX.h"

#include "ImageFixture.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/MMXContext.h"
#include "framework/imaging/Mmx64.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

namespace {

// x + floor((y - x) * t / 256) per colour channel, alpha 0.
uint32_t LerpRGB(uint32_t d, uint32_t s, uint32_t t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t x = int32_t((d >> shift) & 0xFF);
        const int32_t y = int32_t((s >> shift) & 0xFF);
        const int32_t p = (y - x) * int32_t(t);
        // C++ division rounds towards zero, so a negative product needs the second form to round
        // down. From 200 to 100 by 77, p is -7700 and q is -((7700 + 255) / 256) = -31, which
        // gives 169; plain division would give 170.
        const int32_t q = p >= 0 ? p / 256 : -((-p + 255) / 256);
        out |= uint32_t(x + q) << shift;
    }
    return out;
}

// The two ends take whole pixels, alpha included. LerpRGB could not replace them: at 255 it brings
// a channel from 0 to 255 * 255 / 256 = 254 and clears the alpha.
uint32_t Over(uint32_t d, uint32_t s, uint32_t t)
{
    return t == 0 ? d : t == 255 ? s : LerpRGB(d, s, t);
}

// A lerp from black with the alpha of s put back, since LerpRGB drops it. A channel of 200 at w =
// 140 gives 28000 / 256 = 109.
uint32_t Scaled(uint32_t s, uint32_t w)
{
    return (s & 0xFF000000) | LerpRGB(0, s, w);
}

using LineOp = std::function<void(CImVector* d, const CImVector* s, const CImVector* b, uint32_t n)>;
using Formula = std::function<uint32_t(uint32_t d, uint32_t s, uint32_t b)>;

struct LineCase {
    std::string name;
    LineOp op;
    Formula formula;
};

// GoogleTest finds this overload by the argument's type and shows the name in failures instead of
// raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageMMXLines : public testing::TestWithParam<LineCase> { };

// Every count from 0 to 13: the groups of four and the leftovers give the same formula.
TEST_P(ImageMMXLines, GroupsAndLeftoversFollowTheFormula)
{
    const LineCase& c = GetParam();
    for (uint32_t n = 0; n <= 13; ++n) {
        // The target is one pixel longer than the run. That pixel stays as it was in expected, so
        // a write past n fails the comparison, even at n = 0.
        auto d = Pattern(n + 1, 21 + n);
        const auto s = Pattern(n, 41 + n);
        const auto b = Pattern(n, 61 + n);
        // Copied and filled in before the call, because the formula needs the old target pixels
        // and c.op overwrites them.
        std::vector<uint32_t> expected = d;
        for (uint32_t i = 0; i < n; ++i)
            expected[i] = c.formula(d[i], s[i], b[i]);
        c.op(reinterpret_cast<CImVector*>(d.data()), reinterpret_cast<const CImVector*>(s.data()),
            reinterpret_cast<const CImVector*>(b.data()), n);
        EXPECT_EQ(d, expected) << n << " pixels";
    }
}

// Alpha 0xC8, red 0x10, green 0xF0, blue 0x80. With a nonzero alpha, a copied colour can be told
// from a lerp, which ends with alpha 0.
const CImVector kColour(0xC8, 0x10, 0xF0, 0x80);

INSTANTIATE_TEST_SUITE_P(Lines, ImageMMXLines,
    testing::Values(LineCase {"ColourFade",
                        [](CImVector* d, const CImVector*, const CImVector*, uint32_t n) {
                            CImageMMX::BlendLineMMX_(77, d, kColour, n);
                        },
                        [](uint32_t d, uint32_t, uint32_t) { return LerpRGB(d, kColour, 77); }},
        LineCase {"ColourFade256",
            [](CImVector* d, const CImVector*, const CImVector*, uint32_t n) {
                // At 256 the lerp reaches the colour's channels exactly, yet the line form still
                // leaves alpha 0 instead of storing the whole colour.
                CImageMMX::BlendLineMMX_(256, d, kColour, n);
            },
            [](uint32_t d, uint32_t, uint32_t) { return LerpRGB(d, kColour, 256); }},
        LineCase {"AlphaOver",
            [](CImVector* d, const CImVector* s, const CImVector*, uint32_t n) {
                CImageMMX::BlendLineMMX_(d, s, n);
            },
            [](uint32_t d, uint32_t s, uint32_t) { return Over(d, s, s >> 24); }},
        LineCase {"CrossFade",
            [](CImVector* d, const CImVector* s, const CImVector*, uint32_t n) {
                CImageMMX::BlendLineMMX_(201, d, s, n);
            },
            [](uint32_t d, uint32_t s, uint32_t) { return LerpRGB(d, s, 201); }},
        LineCase {"TwoLineCrossFade",
            [](CImVector* d, const CImVector* a, const CImVector* b, uint32_t n) {
                CImageMMX::BlendLineMMX_(33, d, a, b, n);
            },
            [](uint32_t, uint32_t a, uint32_t b) { return LerpRGB(a, b, 33); }},
        LineCase {"ScaledAlphaOver",
            [](CImVector* d, const CImVector* s, const CImVector*, uint32_t n) {
                // The alpha is scaled before Over picks its branch. Opaque becomes 255 * 190 >> 8
                // = 189 and so blends instead of copying, while alpha 1 becomes 0 and keeps the
                // target.
                CImageMMX::BlendLineSAMMX_(d, s, n, 190);
            },
            [](uint32_t d, uint32_t s, uint32_t) { return Over(d, s, ((s >> 24) * 190) >> 8); }},
        LineCase {"ScaledAlphaOver256",
            [](CImVector* d, const CImVector* s, const CImVector*, uint32_t n) {
                CImageMMX::BlendLineSAMMX_(d, s, n, 256);
            },
            [](uint32_t d, uint32_t s, uint32_t) { return Over(d, s, s >> 24); }},
        LineCase {"ScaledOver",
            [](CImVector* d, const CImVector* s, const CImVector*, uint32_t n) {
                // Here the colour is scaled and the alpha is not, so an opaque source pixel
                // replaces the target with its darkened colour and alpha 255.
                CImageMMX::BlendScaledLineMMX_(d, s, n, 140);
            },
            [](uint32_t d, uint32_t s, uint32_t) { return Over(d, Scaled(s, 140), s >> 24); }}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(ImageMMX, SevenPixelAlphaOverCopiesOpaquePixelsExactly)
{
    auto t = MakeImage(7, 1);
    auto s = MakeImage(7, 1);
    // Opaque pixels sit both in the group of four and among the three leftovers. Alpha 0 keeps
    // 0x40404040 whole, while alpha 1 moves the colour by 191 / 256 = 0 but clears the alpha,
    // giving 0x00404040.
    const std::vector<uint32_t> sp
        = {0xFF102030, 0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF, 0x01FFFFFF, 0xFF000000, 0xFE808080};
    Fill(*t, std::vector<uint32_t>(7, 0x40404040));
    Fill(*s, sp);
    ASSERT_TRUE(CImageMMX::BlendIVsMMX(t.get(), s.get()));
    const std::vector<uint32_t> expected = {0xFF102030, 0x40404040, LerpRGB(0x40404040, 0xFFFFFF, 0x80),
        0xFFFFFFFF, LerpRGB(0x40404040, 0xFFFFFF, 1), 0xFF000000, LerpRGB(0x40404040, 0x808080, 0xFE)};
    EXPECT_EQ(Pixels(*t), expected);
}

struct ShortcutCase {
    std::string name;
    std::function<bool(CImage* t, CImage* a, CImage* b)> op;
    // The target's pixels from the target's, a's and b's.
    std::function<uint32_t(uint32_t d, uint32_t a, uint32_t b)> result;
};

void PrintTo(const ShortcutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageMMXShortcuts : public testing::TestWithParam<ShortcutCase> { };

// A 6 x 3 target with active area (0, 1, 3, 6), so that rows of five pixels leave one over.
TEST_P(ImageMMXShortcuts, WeightsPickTheirForm)
{
    const ShortcutCase& c = GetParam();
    auto t = MakeImage(6, 3);
    auto a = MakeImage(6, 3);
    auto b = MakeImage(6, 3);
    // Serves as input first and as expected result later. The update below reads an entry before
    // replacing it, so the rule sees the old target pixel.
    auto tp = Pattern(18, 1);
    const auto ap = Pattern(18, 2);
    const auto bp = Pattern(18, 3);
    Fill(*t, tp);
    Fill(*a, ap);
    Fill(*b, bp);
    // The order is top, left, bottom, right, with the last two exclusive: rows 0 to 2 and columns
    // 1 to 5. Column 0 is skipped below and must come back unchanged.
    ASSERT_TRUE(t->SetActiveArea(CiRect(0, 1, 3, 6)));
    ASSERT_TRUE(c.op(t.get(), a.get(), b.get()));
    for (size_t i = 0; i < tp.size(); ++i)
        if (i % 6 != 0)
            tp[i] = c.result(tp[i], ap[i], bp[i]);
    EXPECT_EQ(Pixels(*t), tp);
    EXPECT_EQ(Pixels(*a), ap);
}

// The 127 shortcut is measured against CImVector's own Blend50 and not against a lerp, which ties
// the image form to the single-pixel form.
uint32_t Half(uint32_t d, uint32_t s)
{
    CImVector v(d);
    const CImVector o(s);
    v.Blend50(&o);
    return v.Get();
}

// The exact end depends on the form. A colour fade still blends at 255, where green 0xF0 over 0
// gives 240 * 255 / 256 = 239 with alpha 0, and from 256 up it stores the colour with its alpha.
// An image cross-fade already copies at 255 and halves at 127, while 126 and 128 lerp. With two
// images, 0 copies a and 255 copies b; the null argument stands where the field counter goes.
INSTANTIATE_TEST_SUITE_P(Weights, ImageMMXShortcuts,
    testing::Values(ShortcutCase {"ColourFade0",
                        [](CImage* t, CImage*, CImage*) { return CImageMMX::BlendIVsMMX(0, t, kColour); },
                        [](uint32_t d, uint32_t, uint32_t) { return d; }},
        ShortcutCase {"ColourFade255Blends",
            [](CImage* t, CImage*, CImage*) { return CImageMMX::BlendIVsMMX(255, t, kColour); },
            [](uint32_t d, uint32_t, uint32_t) { return LerpRGB(d, kColour, 255); }},
        ShortcutCase {"ColourFade256Fills",
            [](CImage* t, CImage*, CImage*) { return CImageMMX::BlendIVsMMX(256, t, kColour); },
            [](uint32_t, uint32_t, uint32_t) { return kColour.Get(); }},
        ShortcutCase {"ColourFade300Fills",
            [](CImage* t, CImage*, CImage*) { return CImageMMX::BlendIVsMMX(300, t, kColour); },
            [](uint32_t, uint32_t, uint32_t) { return kColour.Get(); }},
        ShortcutCase {"CrossFade0",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendIVsMMX(0, t, a); },
            [](uint32_t d, uint32_t, uint32_t) { return d; }},
        ShortcutCase {"CrossFade126",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendIVsMMX(126, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return LerpRGB(d, a, 126); }},
        ShortcutCase {"CrossFade127IsHalf",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendIVsMMX(127, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return Half(d, a); }},
        ShortcutCase {"CrossFade128",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendIVsMMX(128, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return LerpRGB(d, a, 128); }},
        ShortcutCase {"CrossFade255Copies",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendIVsMMX(255, t, a); },
            [](uint32_t, uint32_t a, uint32_t) { return a; }},
        ShortcutCase {"TwoImages0CopiesA",
            [](CImage* t, CImage* a, CImage* b) { return CImageMMX::BlendIVsMMX(0, t, a, b, nullptr); },
            [](uint32_t, uint32_t a, uint32_t) { return a; }},
        ShortcutCase {"TwoImages100",
            [](CImage* t, CImage* a, CImage* b) { return CImageMMX::BlendIVsMMX(100, t, a, b, nullptr); },
            [](uint32_t, uint32_t a, uint32_t b) { return LerpRGB(a, b, 100); }},
        ShortcutCase {"TwoImages255CopiesB",
            [](CImage* t, CImage* a, CImage* b) { return CImageMMX::BlendIVsMMX(255, t, a, b, nullptr); },
            [](uint32_t, uint32_t, uint32_t b) { return b; }},
        ShortcutCase {"ScaledAlpha0",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendScaledAlphaIVsMMX(0, t, a); },
            [](uint32_t d, uint32_t, uint32_t) { return d; }},
        ShortcutCase {"ScaledAlpha256IsAlphaOver",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendScaledAlphaIVsMMX(256, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return Over(d, a, a >> 24); }},
        ShortcutCase {"Scaled0",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendScaledIVsMMX(0, t, a); },
            [](uint32_t d, uint32_t, uint32_t) { return d; }},
        ShortcutCase {"Scaled256IsAlphaOver",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendScaledIVsMMX(256, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return Over(d, a, a >> 24); }},
        ShortcutCase {"Scaled99",
            [](CImage* t, CImage* a, CImage*) { return CImageMMX::BlendScaledIVsMMX(99, t, a); },
            [](uint32_t d, uint32_t a, uint32_t) { return Over(d, Scaled(a, 99), a >> 24); }}),
    [](const testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST(ImageMMX, FieldCounterAlternatesRowsFromTheLast)
{
    auto t = MakeImage(5, 5);
    auto a = MakeImage(5, 5);
    auto b = MakeImage(5, 5);
    ASSERT_TRUE(a->SetIVs(0xFF000000u));
    ASSERT_TRUE(b->SetIVs(0xFFFFFFFFu));
    ASSERT_TRUE(t->SetIVs(0x11111111u));
    // The caller keeps the counter. A call picks its rows by it and adds one, so both calls must
    // be given the same variable.
    int32_t field = 0;
    const uint32_t blended = LerpRGB(0, 0xFFFFFF, 64);
    ASSERT_TRUE(CImageMMX::BlendIVsMMX(64, t.get(), a.get(), b.get(), &field));
    EXPECT_EQ(field, 1);
    auto rows = [&]() {
        std::vector<uint32_t> first;
        const auto p = Pixels(*t);
        for (uint32_t y = 0; y < 5; ++y)
            first.push_back(p[y * 5]);
        return first;
    };
    // Counter 0: rows 4, 2 and 0.
    EXPECT_EQ(rows(), (std::vector<uint32_t> {blended, 0x11111111, blended, 0x11111111, blended}));
    // Without a new fill, the rows written by the first call would still show and hide the
    // alternation.
    ASSERT_TRUE(t->SetIVs(0x11111111u));
    ASSERT_TRUE(CImageMMX::BlendIVsMMX(64, t.get(), a.get(), b.get(), &field));
    EXPECT_EQ(field, 2);
    EXPECT_EQ(rows(), (std::vector<uint32_t> {0x11111111, blended, 0x11111111, blended, 0x11111111}));
}

TEST(ImageMMX, DisjointImagesAnswerTrueAndChangeNothing)
{
    auto t = MakeImage(4, 4);
    auto s = MakeImage(4, 4);
    // The source covers logical rows -4 to -1 and the target rows 0 to 3, so they touch without
    // sharing a row.
    s->SetLogicalOrigin(C2iVector(0, -4));
    const auto tp = Pattern(16, 5);
    Fill(*t, tp);
    ASSERT_TRUE(s->SetIVs(0xFFFFFFFFu));
    EXPECT_TRUE(CImageMMX::BlendIVsMMX(t.get(), s.get()));
    EXPECT_TRUE(CImageMMX::BlendIVsMMX(100, t.get(), s.get()));
    EXPECT_TRUE(CImageMMX::BlendIVsMMX(100, t.get(), s.get(), t.get(), nullptr));
    EXPECT_TRUE(CImageMMX::BlendScaledAlphaIVsMMX(100, t.get(), s.get()));
    EXPECT_TRUE(CImageMMX::BlendScaledIVsMMX(100, t.get(), s.get()));
    EXPECT_EQ(Pixels(*t), tp);
    // A call that finds nothing to blend must still leave the MMX context count balanced.
    EXPECT_EQ(CMMXContext::refcount, 0);
}

// With the switch off the image operations give the MMX pixels except at the MMX-only shortcuts.
TEST(ImageMMX, SwitchOffGivesTheSamePixelsAwayFromShortcuts)
{
    for (uint32_t w : {1u, 64u, 127u, 200u, 255u}) {
        std::vector<uint32_t> results[2];
        for (int on = 0; on < 2; ++on) {
            // Index 0 is the run with the switch off and index 1 the run with it on, so the loop
            // leaves it on.
            if (on)
                mmx64::EnableMMX();
            else
                mmx64::DisableMMX();
            // Both runs need fresh images because the blends are chained: each works on the target
            // that the one before it left.
            auto t = MakeImage(11, 3);
            auto s = MakeImage(11, 3);
            Fill(*t, Pattern(33, 7));
            Fill(*s, Pattern(33, 8));
            ASSERT_TRUE(t->BlendIVs(s.get()));
            ASSERT_TRUE(t->BlendScaledAlphaIVs(w, s.get()));
            ASSERT_TRUE(t->BlendScaledIVs(w, s.get()));
            ASSERT_TRUE(t->BlendIVs(w, CImVector(0x80402010u)));
            // Left out at 127 and 255, where the MMX form halves or copies instead of lerping.
            if (w != 127 && w != 255) {
                ASSERT_TRUE(t->BlendIVs(w, s.get()));
            }
            results[on] = Pixels(*t);
        }
        mmx64::EnableMMX();
        EXPECT_EQ(results[0], results[1]) << "weight " << w;
    }
}

} // namespace
