// The alpha-blending context: GDI bitmaps copied, alpha-blending bitmaps blended over what is drawn
// (every source row), text in the font colour, and the selections kept across DrawBitmap.
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"

#include "framework/windowing/graphics/GfxBitmaps.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <gtest/gtest.h>

namespace {

// Colours here are 0xAARRGGBB, so this is opaque white; the expected blend values below are worked
// out against it as the ground.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class GfxGDIPLUSContext : public gfxtest::CanvasTest {
protected:
    void SetUp() override
    {
        gfxtest::CanvasTest::SetUp();
        Clear(kWhite);
        ASSERT_EQ(ctx.Create(canvas.get()), 0);
    }
    void TearDown() override
    {
        // The context goes first because it was created on the canvas that the base fixture owns.
        static_cast<void>(ctx.Destroy());
        gfxtest::CanvasTest::TearDown();
    }

    // A bitmap of the interface from the pixels (w x h, row by row).
    CGfxBitmap* Bitmap(uint32_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        auto image = imagetest::MakeImage(w, h);
        imagetest::Fill(*image, pixels);
        CGfxBitmap* bitmap = nullptr;
        // The checks are EXPECT and not ASSERT because a fatal assertion can only stand in a
        // function returning void. The caller gets the bitmap to release with XTDestroyGfxBitmap.
        EXPECT_EQ(XTCreateGfxBitmap(id, bitmap), 0);
        EXPECT_EQ(bitmap->InitFromCImage(*image), 0);
        return bitmap;
    }

    CGfxGDIPLUSContext ctx;
};

} // namespace

TEST_F(GfxGDIPLUSContext, GDIBitmapsAreCopiedAndAlphaBitmapsBlended)
{
    // Laid out 2 x 2 this is opaque green and fully transparent red on top, then half-transparent
    // red and opaque blue below. The first argument of Bitmap decides how the same pixels are
    // drawn: 1 copies, 4 blends.
    const std::vector<uint32_t> pixels = {0xFF00FF00u, 0x00FF0000u, 0x80FF0000u, 0xFF0000FFu};
    CGfxBitmap* gdi = Bitmap(1, 2, 2, pixels);
    CGfxBitmap* alpha = Bitmap(4, 2, 2, pixels);
    ASSERT_EQ(ctx.DrawBitmap(*gdi, CRect(0, 0, 2, 2), CRect(0, 0, 2, 2)), 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    // The copied pixels hold colour times alpha with nothing of the white ground: alpha 0 turns
    // red into black, and alpha 0x80 gives 255 * 128 / 255 = 0x80 red below.
    EXPECT_EQ(Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(0, 1), 0xFF800000u);
    ASSERT_EQ(ctx.DrawBitmap(*alpha, CRect(0, 0, 2, 2), CRect(10, 10, 12, 12)), 0);
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(11, 10), kWhite);
    // Blended over white, red stays 255 * 128 / 255 + 255 * 127 / 255 = 255, while green and blue
    // keep only the ground's share of 127, which is 0x7F.
    EXPECT_EQ(Pixel(10, 11), 0xFFFF7F7Fu);
    EXPECT_EQ(Pixel(11, 11), 0xFF0000FFu);
    CGfxBitmap* other = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(4, other), 0);
    // This bitmap was created but never given an image, so there is nothing to draw and the call
    // reports 1.
    EXPECT_EQ(ctx.DrawBitmap(*other, CRect(0, 0, 2, 2), CRect(0, 0, 2, 2)), 1);
    static_cast<void>(XTDestroyGfxBitmap(other));
    static_cast<void>(XTDestroyGfxBitmap(gdi));
    static_cast<void>(XTDestroyGfxBitmap(alpha));
}

TEST_F(GfxGDIPLUSContext, TenSourceRowsBlendIntoTenRows)
{
    // Each row gets its own red, such as y = 3 giving 60 and so 0xFF3C0000, which makes a skipped,
    // repeated or swapped row show up. The largest value, 180, still fits the byte, and full alpha
    // means the blend must yield the source colour exactly.
    std::vector<uint32_t> rows;
    for (uint32_t y = 0; y < 10; ++y)
        rows.push_back(0xFF000000u | (y * 20) << 16);
    CGfxBitmap* bitmap = Bitmap(4, 1, 10, rows);
    // CRect takes top, left, bottom, right: the single column lands at x = 3 in rows 5 to 14, and
    // row 15 must stay untouched.
    ASSERT_EQ(ctx.DrawBitmap(*bitmap, CRect(0, 0, 10, 1), CRect(5, 3, 15, 4)), 0);
    for (int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(Pixel(3, 5 + y), rows[size_t(y)]) << y;
    EXPECT_EQ(Pixel(3, 15), kWhite);
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

TEST_F(GfxGDIPLUSContext, PenAndBrushAreSelectedAgainAfterDrawBitmap)
{
    CGfxPen* pen = new CGfxPen(CGfxColor(1, 0, 0, 1));
    CGfxSolidBrush* brush = new CGfxSolidBrush(CGfxColor(0, 0, 1, 1));
    static_cast<void>(ctx.SelectObject(pen));
    static_cast<void>(ctx.SelectObject(brush));
    CGfxBitmap* bitmap = Bitmap(4, 1, 1, {0x80000000u});
    ASSERT_EQ(ctx.DrawBitmap(*bitmap, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 0);
    CGfxObject* out = nullptr;
    static_cast<void>(ctx.GetObject(CGfxObject::kTypePen, out));
    EXPECT_EQ(out, pen);
    static_cast<void>(ctx.GetObject(CGfxObject::kTypeBrush, out));
    EXPECT_EQ(out, brush);
    // A new pen counts from 0, so 1 is the selection alone: neither DrawBitmap nor GetObject may
    // leave a count behind.
    EXPECT_EQ(pen->RefCount(), 1);
    // Drawing proves that the selections still work and are not merely reported. The line runs
    // along y = 20 and the fill covers rows 30 and 31, both away from the blended pixel at the
    // origin.
    ASSERT_EQ(ctx.Line(C2Vector(0, 20), C2Vector(4, 20)), 0);
    ASSERT_EQ(ctx.FillRect(CRect(30, 0, 32, 2)), 0);
    EXPECT_EQ(Pixel(1, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(1, 31), 0xFF0000FFu);
    // Even after a failure.
    CGfxBitmap* empty = nullptr;
    static_cast<void>(XTCreateGfxBitmap(4, empty));
    EXPECT_EQ(ctx.DrawBitmap(*empty, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 1);
    static_cast<void>(ctx.GetObject(CGfxObject::kTypePen, out));
    EXPECT_EQ(out, pen);
    static_cast<void>(XTDestroyGfxBitmap(empty));
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

TEST_F(GfxGDIPLUSContext, TextTakesTheFontColourWithoutItsAlphaAndStartsAtTheBoxTop)
{
    auto system = gfxtest::SystemEnv();
    ASSERT_TRUE(system->IsValid()) << system->ResResult();
    CGfxFont* font = new CGfxFont;
    static_cast<void>(ctx.SelectObject(font));
    // A font that has not been given a face cannot draw, so the call returns 1 until SetFont has
    // succeeded.
    EXPECT_EQ(ctx.DrawTextA(C2Vector(0, 0), "no outline"), 1);
    ASSERT_EQ(font->FoStyle().SetFont(*system, "DejaVu Sans", 1), 0);
    font->FoStyle().SetTrans(C22Matrix(16, 0, 0, 16));
    EXPECT_EQ(ctx.SetFontColor(CGfxColor(1, 0, 0, 0.5f)), 0);
    // Measured at the origin, so that the box can be moved by the drawing position when the ink is
    // checked.
    const CiRect bounds = font->FoStyle().Bounds("Hg", C2Vector(0, 0), CIntlSupport::EEncoding(0));
    ASSERT_EQ(ctx.DrawTextA(C2Vector(20, 10), "Hg"), 0);
    ASSERT_NE(ctx.TxCache(), nullptr);
    // The cache: red with no alpha wherever no glyph covers it, glyph coverage in the alpha.
    int32_t covered = 0;
    for (const uint32_t p : imagetest::Pixels(*ctx.TxCache())) {
        EXPECT_EQ(p & 0x00FFFFFFu, 0x00FF0000u);
        covered += (p >> 24) != 0;
    }
    EXPECT_GT(covered, 10);
    // Ink on the white paper is red, lies inside the moved box, and starts no higher than the position.
    const int32_t top = std::max(bounds.top, 0);
    const int32_t height = bounds.bottom - bounds.top;
    int32_t ink = 0;
    int32_t highest = kHeight;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t p = Pixel(x, y);
            if (p == kWhite)
                continue;
            ++ink;
            highest = std::min(highest, y);
            // Blending pure red over white leaves red at 255 whatever the coverage, while green
            // and blue drop by the same amount. Antialiased edges therefore pass too, and any
            // other tint fails.
            EXPECT_EQ(p & 0xFFFF0000u, 0xFFFF0000u) << x << ", " << y;
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
            EXPECT_GE(y, 10 + top);
            EXPECT_LT(y, 10 + top + height);
        }
    // Without this count a blank canvas would pass, since highest would still be kHeight.
    EXPECT_GT(ink, 10);
    EXPECT_GE(highest, 10);
    // The old font was set up from system, which ends with this body, while ctx lives on until
    // TearDown. Selecting a fresh font drops it from the context first.
    static_cast<void>(ctx.SelectObject(new CGfxFont));
}
