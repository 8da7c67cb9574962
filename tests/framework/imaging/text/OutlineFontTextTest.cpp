#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "tests/framework/imaging/text/TextLayoutSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace texttest;

namespace {

// Pixel centres lie on whole coordinates: an origin half a pixel before them puts the squares
// edges between pixels.
C2Vector Crisp(const C2Vector& origin)
{
    return C2Vector(origin.x - 0.5f, origin.y - 0.5f);
}

class TextLayout : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        ASSERT_EQ(AddSquareFont(file, 1, "Squares"), 0);
        ASSERT_EQ(style.SetFont(file.Env(), 1, 1), 0);
        font = style.Font();
        ASSERT_NE(font, nullptr);
    }

    // The ink of text drawn alone with the style at origin into a w x h image.
    CiRect Drawn(const char* text, const C2Vector& origin, uint32_t w = 64, uint32_t h = 64)
    {
        auto image = Blank(w, h);
        EXPECT_EQ(style.Draw(text, Crisp(origin), image.get(), CIntlSupport::kSystem8Bit), 0);
        return InkBox(*image);
    }

    CResFile file;
    CFoStyle style {C22Matrix(12, 0, 0, 12), CImVector(0xFF000000u), 1, 0};
    COutlineFont* font = nullptr;
};

void ExpectRect(const CiRect& r, const CiRect& want)
{
    EXPECT_EQ(r.top, want.top);
    EXPECT_EQ(r.left, want.left);
    EXPECT_EQ(r.bottom, want.bottom);
    EXPECT_EQ(r.right, want.right);
}

} // namespace

TEST_F(TextLayout, EmptyTextHasNoBoundsAndDrawsNothing)
{
    ExpectRect(style.Bounds("", C2Vector(5, 5), CIntlSupport::kSystem8Bit), CiRect(0, 0, 0, 0));
    auto image = Blank(8, 8);
    EXPECT_EQ(font->Draw("", C2Vector(5, 5), image.get(), style, CIntlSupport::kSystem8Bit), 1);
    EXPECT_EQ(font->Draw(nullptr, C2Vector(5, 5), image.get(), style, CIntlSupport::kSystem8Bit), 1);
    ExpectRect(InkBox(*image), CiRect(0, 0, 0, 0));
}

TEST_F(TextLayout, JustificationPlacesTheBoxOnTheOrigin)
{
    struct Row {
        const char* text;
        C2Vector just;
        uint8_t igDesc;
        CiRect ink;
    };
    // 'A' is 6 x 9 pixels; "Ag" 12 wide and 12 high with 3 below the baseline.
    const Row rows[] = {
        {"A", {0, 0}, 0, {20, 10, 29, 16}},
        {"A", {1, 1}, 0, {11, 4, 20, 10}},
        {"Ag", {1, 1}, 0, {8, -2 + 20, 20, 10 + 20}},
        // The baseline, not the descender, on the origin.
        {"Ag", {1, 1}, 1, {11, 18, 23, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        style.SetJust(row.just);
        style.SetIgDesc(row.igDesc);
        const C2Vector origin = row.text[1] ? C2Vector(30, 20) : C2Vector(10, 20);
        const CiRect ink = Drawn(row.text, origin);
        ExpectRect(ink, row.ink);
        // Bounds covers the ink, 2 pixels to spare.
        const CiRect b = style.Bounds(row.text, origin, CIntlSupport::kSystem8Bit);
        EXPECT_LE(b.top, ink.top - 1);
        EXPECT_LE(b.left, ink.left - 1);
        EXPECT_GE(b.bottom, ink.bottom + 1);
        EXPECT_GE(b.right, ink.right + 1);
    }
}

TEST_F(TextLayout, HalfJustificationCentresEachLine)
{
    style.SetJust(C2Vector(0.5f, 0));
    auto image = Blank(64, 64);
    ASSERT_EQ(style.Draw("W\rA", Crisp(C2Vector(30, 10)), image.get(), CIntlSupport::kSystem8Bit), 0);
    // Line boxes start at the same x: 'W' 12 pixels, 'A' 6, both about x = 30; baselines 19 and 31.
    const std::vector<bool> ink = Ink(*image);
    auto span = [&](uint32_t y) {
        int32_t lo = 64, hi = -1;
        for (int32_t x = 0; x < 64; ++x)
            if (ink[y * 64 + uint32_t(x)]) {
                lo = std::min(lo, x);
                hi = std::max(hi, x + 1);
            }
        return std::pair(lo, hi);
    };
    EXPECT_EQ(span(15), std::pair(24, 36));
    EXPECT_EQ(span(27), std::pair(27, 33));
}

TEST_F(TextLayout, WrappingBreaksBeforeTheWordThatDoesNotFit)
{
    // "AA" is 1 em wide, a space advances 0.25: 3 em hold two words, not three.
    const char* text = "AA AA AA";
    EXPECT_FLOAT_EQ(font->WordWidth(text, 0, 1, CIntlSupport::kSystem8Bit), 1.0f);
    EXPECT_FLOAT_EQ(font->WordWidth(" AA", 0, 1, CIntlSupport::kSystem8Bit), 0.0f);
    EXPECT_FLOAT_EQ(font->LineWidth(text, 0, 1, CIntlSupport::kSystem8Bit), 3.5f);
    EXPECT_FLOAT_EQ(font->LineWidth(text, 0, 1, 3.0f, CIntlSupport::kSystem8Bit), 2.25f);
    float d = -1;
    const CRect box = font->Bounds(d, text, 0, 1, 3.0f, CIntlSupport::kSystem8Bit);
    EXPECT_FLOAT_EQ(box.top, -0.75f);
    EXPECT_FLOAT_EQ(box.bottom, 1.0f);
    EXPECT_FLOAT_EQ(box.right, 2.25f);
    EXPECT_FLOAT_EQ(d, 0.0f);

    // Drawn: the second line starts at the origin's x, so the space at the break took no room.
    style.SetWrapWidth(36);
    auto image = Blank(64, 64);
    ASSERT_EQ(style.Draw(text, Crisp(C2Vector(4, 4)), image.get(), CIntlSupport::kSystem8Bit), 0);
    const std::vector<bool> ink = Ink(*image);
    const uint32_t secondLine = 4 + 9 + 12 - 4;
    EXPECT_TRUE(ink[secondLine * 64 + 4]);
    EXPECT_FALSE(ink[secondLine * 64 + 3]);
    EXPECT_FALSE(ink[secondLine * 64 + 4 + 12]);

    // A longer single word stays whole.
    EXPECT_FLOAT_EQ(font->LineWidth("AAAAAAAA", 0, 1, 1.0f, CIntlSupport::kSystem8Bit), 4.0f);
    const CRect one = font->Bounds(d, "AAAAAAAA", 0, 1, 1.0f, CIntlSupport::kSystem8Bit);
    EXPECT_FLOAT_EQ(one.bottom - one.top, 0.75f);
    // A carriage return breaks without a wrap width.
    const CRect two = font->Bounds(d, "A\rA", 0, 1, CIntlSupport::kSystem8Bit);
    EXPECT_FLOAT_EQ(two.bottom, 1.0f);
}

TEST_F(TextLayout, TwiceTheScaleHalvesTheWrapUnits)
{
    style.SetWrapWidth(36);
    // Two lines, 2.25 em by 1.75 em.
    ExpectRect(style.Bounds("AA AA AA", C2Vector(0, 0), CIntlSupport::kSystem8Bit), CiRect(-2, -2, 23, 29));
    // Three lines of one word at 24 pixels: 1 em by 2.75 em.
    style.SetTrans(C22Matrix(24, 0, 0, 24));
    ExpectRect(style.Bounds("AA AA AA", C2Vector(0, 0), CIntlSupport::kSystem8Bit), CiRect(-2, -2, 68, 26));
}

TEST_F(TextLayout, ALineFeedIsMeasuredButNotDrawn)
{
    // The line feed shows as 'A' when measured.
    EXPECT_FLOAT_EQ(font->LineWidth("A\nA", 0, 1, CIntlSupport::kSystem8Bit), 1.5f);
    float d = 0;
    EXPECT_FLOAT_EQ(font->Bounds(d, "A\nA", 0, 1, CIntlSupport::kSystem8Bit).right, 1.5f);
    // Drawn: two glyphs side by side, 12 pixels of ink.
    ExpectRect(Drawn("A\nA", C2Vector(10, 20)), CiRect(20, 10, 29, 22));
}

TEST_F(TextLayout, ListItemEndsInAnEllipsisAfterWholeGlyphs)
{
    // 40 x 21: room for 37 pixels less 6 of "...": two 'W' of 12, then the dots from x = 24.
    auto cut = Blank(40, 21);
    ASSERT_EQ(font->DrawListItem("WWWWWW", cut.get(), 12, 0, nullptr, nullptr, CIntlSupport::kSystem8Bit), 1);
    const std::vector<bool> ink = Ink(*cut);
    auto at = [&](uint32_t x, uint32_t y) { return bool(ink[y * 40 + x]); };
    // Baseline at 15: a 'W' covers rows 6 to 14, the dots 13.8 to 15 from x = 24, 26.4 and 28.8.
    EXPECT_TRUE(at(18, 8));
    EXPECT_FALSE(at(27, 8));
    // The middle dot covers 0.7 of pixel 27 in row 14; the outer ones 0.7 x 0.7 of pixels 25 and 29.
    EXPECT_TRUE(at(27, 14));
    const std::vector<uint32_t> px = imagetest::Pixels(*cut);
    EXPECT_EQ(px[14 * 40 + 25] >> 24, 124u);
    EXPECT_EQ(px[14 * 40 + 29] >> 24, 125u);
    EXPECT_FALSE(at(26, 12));
    auto alphaFrom = [](CImage& image, uint32_t w, uint32_t from) {
        const std::vector<uint32_t> px = imagetest::Pixels(image);
        uint32_t alpha = 0;
        for (uint32_t i = 0; i < px.size(); ++i)
            if (i % w >= from)
                alpha |= px[i] >> 24;
        return alpha;
    };
    EXPECT_EQ(alphaFrom(*cut, 40, 31), 0u);

    // What fits is drawn whole.
    auto whole = Blank(40, 21);
    ASSERT_EQ(font->DrawListItem("WW", whole.get(), 12, 0, nullptr, nullptr, CIntlSupport::kSystem8Bit), 1);
    EXPECT_TRUE(Ink(*whole)[8 * 40 + 18]);
    EXPECT_EQ(alphaFrom(*whole, 40, 25), 0u);
}
