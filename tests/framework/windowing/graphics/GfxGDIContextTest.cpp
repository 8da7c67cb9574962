// The GDI context over a canvas's window surface: pixels drawn by GDI's rules, device pens and brushes
// rebuilt when their objects change, clipping, the origin, the device context's hand-back and the
// canvas's one lent context.
#include "framework/windowing/graphics/GfxGDIContext.h"

#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"
#include "framework/windowing/graphics/GfxStaticBrush.h"
#include "platform/GdiDC.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class GfxGDIContext : public gfxtest::CanvasTest {
protected:
    void SetUp() override
    {
        gfxtest::CanvasTest::SetUp();
        ASSERT_EQ(ctx.Create(canvas.get()), 0);
        static_cast<void>(ctx.SelectObject(&red));
    }
    void TearDown() override
    {
        static_cast<void>(ctx.Destroy());
        gfxtest::CanvasTest::TearDown();
    }

    CGfxStaticPen red {CGfxColor(1, 0, 0, 1)};
    CGfxGDIContext ctx;
};

// A context that shows its text cache.
class CCacheContext : public CGfxGDIContext {
public:
    using CGfxGDIContext::GetTxCache;
};

} // namespace

TEST_F(GfxGDIContext, LinesLeaveOutTheEndAndTruncateTheirPoints)
{
    ASSERT_EQ(ctx.Line(C2Vector(0, 0), C2Vector(10, 0)), 0);
    for (int32_t x = 0; x < 12; ++x)
        EXPECT_EQ(Pixel(x, 0), x < 10 ? kRed : gfxtest::kPaper) << x;
    ASSERT_EQ(ctx.Line(C2Vector(2.9f, 5), C2Vector(-0.5f, 5)), 0);
    EXPECT_EQ(Pixel(2, 5), kRed);
    EXPECT_EQ(Pixel(1, 5), kRed);
    EXPECT_EQ(Pixel(0, 5), gfxtest::kPaper);
    EXPECT_EQ(Pixel(3, 5), gfxtest::kPaper);
    // A channel of 1.5 gives 382's low byte, 126.
    CGfxStaticPen bright(CGfxColor(1.5f, 0, 0, 1));
    static_cast<void>(ctx.SelectObject(&bright));
    static_cast<void>(ctx.SetPixel(C2Vector(7.7f, 8.2f)));
    EXPECT_EQ(Pixel(7, 8), 0xFF7E0000u);
    static_cast<void>(ctx.SelectObject(&red));
}

TEST_F(GfxGDIContext, FramesAreNormalisedAndPenChangesReachTheNextLine)
{
    ASSERT_EQ(ctx.FrameRect(CRect(10, 20, 0, 0)), 0);
    const int32_t framed = Count(kRed);
    EXPECT_EQ(framed, 2 * 20 + 2 * 8);
    EXPECT_EQ(Pixel(19, 9), kRed);
    EXPECT_EQ(Pixel(20, 9), gfxtest::kPaper);
    Clear(gfxtest::kPaper);
    ASSERT_EQ(ctx.FrameRect(CRect(0, 0, 10, 20)), 0);
    EXPECT_EQ(Count(kRed), framed);
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(1, 1), gfxtest::kPaper);

    CGfxPen* pen = new CGfxPen(CGfxColor(1, 0, 0, 1));
    static_cast<void>(ctx.SelectObject(pen));
    static_cast<void>(ctx.Line(C2Vector(0, 20), C2Vector(5, 20)));
    pen->SetColor(CGfxColor(0, 0, 1, 1));
    static_cast<void>(ctx.Line(C2Vector(0, 21), C2Vector(5, 21)));
    EXPECT_EQ(Pixel(2, 20), kRed);
    EXPECT_EQ(Pixel(2, 21), kBlue);
    // Without a pen lines take the device's own black pen, frames the default grey.
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypePen));
    static_cast<void>(ctx.SelectObject(new CGfxPen(CGfxColor(0, 1, 0, 1))));
    static_cast<void>(ctx.Line(C2Vector(0, 22), C2Vector(5, 22)));
    EXPECT_EQ(Pixel(2, 22), 0xFF00FF00u);
}

TEST_F(GfxGDIContext, FillsNeedASolidBrush)
{
    EXPECT_EQ(ctx.FillRect(CRect(0, 0, 10, 10)), 1);
    CGfxStaticBrush plain;
    static_cast<void>(ctx.SelectObject(&plain));
    EXPECT_EQ(ctx.FillRect(CRect(0, 0, 10, 10)), 1);
    EXPECT_EQ(Count(gfxtest::kPaper), kWidth * kHeight);
    CGfxSolidBrush* blue = new CGfxSolidBrush(CGfxColor(0, 0, 1, 1));
    static_cast<void>(ctx.SelectObject(blue));
    ASSERT_EQ(ctx.FillRect(CRect(4, 2, 6, 5)), 0);
    EXPECT_EQ(Count(kBlue), 6);
    static_cast<void>(blue->SetColor(CGfxColor(1, 0, 0, 1)));
    ASSERT_EQ(ctx.FillRect(CRect(4, 2, 6, 5)), 0);
    EXPECT_EQ(Count(kRed), 6);
}

TEST_F(GfxGDIContext, EllipsesAndBitmapsAnswerForThemselves)
{
    ASSERT_EQ(ctx.FrameEllipse(CRect(10, 10, 30, 40)), 0);
    EXPECT_EQ(Pixel(10, 20), kRed);
    EXPECT_EQ(Pixel(25, 20), gfxtest::kPaper);
    CGfxBitmap* alpha = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(4, alpha), 0);
    EXPECT_EQ(ctx.DrawBitmap(*alpha, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 16);
    static_cast<void>(XTDestroyGfxBitmap(alpha));
    // A GDI bitmap without a section draws nothing.
    CGfxBitmap* empty = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(1, empty), 0);
    EXPECT_EQ(ctx.DrawBitmap(*empty, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 1);
    // A stretch that finds nothing of its source fails the draw.
    auto image = imagetest::MakeImage(2, 2);
    imagetest::Fill(*image, {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
    CGfxBitmap* picture = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(1, picture), 0);
    ASSERT_EQ(picture->InitFromCImage(*image), 0);
    EXPECT_EQ(ctx.DrawBitmap(*picture, CRect(5, 5, 7, 7), CRect(0, 0, 2, 2)), 1);
    ASSERT_EQ(ctx.DrawBitmap(*picture, CRect(0, 0, 2, 2), CRect(40, 40, 44, 44)), 0);
    EXPECT_EQ(Count(kBlue), 16);
    static_cast<void>(XTDestroyGfxBitmap(picture));
    // An attached image is blitted from the image itself.
    CGfxBitmap* attached = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(1, attached), 0);
    ASSERT_EQ(attached->AttachToCImage(*image), 0);
    ASSERT_EQ(ctx.SetOrigin(C2Vector(1, 0)), 0);
    ASSERT_EQ(ctx.DrawBitmap(*attached, CRect(0, 0, 2, 2), CRect(0, 50, 2, 52)), 0);
    EXPECT_EQ(Pixel(51, 0), kBlue);
    EXPECT_EQ(Pixel(50, 0), gfxtest::kPaper);
    static_cast<void>(ctx.SetOrigin(C2Vector(0, 0)));
    static_cast<void>(XTDestroyGfxBitmap(attached));
    // Not valid: nothing is drawn and each answers 1.
    static_cast<void>(ctx.Destroy());
    Clear(gfxtest::kPaper);
    EXPECT_EQ(ctx.FrameEllipse(CRect(10, 10, 30, 40)), 1);
    EXPECT_EQ(ctx.DrawBitmap(*empty, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 1);
    EXPECT_EQ(ctx.DrawTextA(C2Vector(0, 0), "text"), 1);
    EXPECT_EQ(ctx.Line(C2Vector(0, 0), C2Vector(5, 0)), 1);
    EXPECT_EQ(Count(gfxtest::kPaper), kWidth * kHeight);
    static_cast<void>(XTDestroyGfxBitmap(empty));
    ASSERT_EQ(ctx.Create(canvas.get()), 0);
}

TEST_F(GfxGDIContext, TextNeedsAFontWithAnOutline)
{
    CCacheContext cached;
    ASSERT_EQ(cached.Create(canvas.get()), 0);
    EXPECT_EQ(cached.DrawTextA(C2Vector(0, 0), nullptr), 16);
    EXPECT_EQ(cached.DrawTextA(C2Vector(0, 0), ""), 1);
    CGfxFont* font = new CGfxFont;
    static_cast<void>(cached.SelectObject(font));
    EXPECT_EQ(cached.DrawTextA(C2Vector(0, 0), ""), 0);
    EXPECT_EQ(cached.TxCache(), nullptr);
    EXPECT_EQ(cached.DrawTextA(C2Vector(0, 0), nullptr), 16);
    EXPECT_EQ(cached.DrawTextA(C2Vector(0, 0), "no outline"), 1);
    EXPECT_EQ(cached.TxCache(), nullptr);
    // The cache grows only when a rectangle does not fit.
    CImage* first = nullptr;
    ASSERT_EQ(cached.GetTxCache(CiRect(0, 0, 10, 20), first), 0);
    CImage* again = nullptr;
    ASSERT_EQ(cached.GetTxCache(CiRect(5, 5, 10, 10), again), 0);
    EXPECT_EQ(again, first);
    CImage* bigger = nullptr;
    ASSERT_EQ(cached.GetTxCache(CiRect(0, 0, 11, 20), bigger), 0);
    EXPECT_EQ(bigger, cached.TxCache());
    EXPECT_EQ(cached.GetTxCache(CiRect(0, 0, 0, 20), bigger), 1);
    EXPECT_EQ(bigger, nullptr);
    static_cast<void>(cached.Destroy());
}

TEST_F(GfxGDIContext, TextIsGreenOnBlackAtThePosition)
{
    auto system = gfxtest::SystemEnv();
    ASSERT_TRUE(system->IsValid()) << system->ResResult();
    Clear(0xFFFFFFFFu);
    CGfxFont* font = new CGfxFont;
    ASSERT_EQ(font->FoStyle().SetFont(*system, "DejaVu Sans", 1), 0);
    static_cast<void>(ctx.SelectObject(font));
    static_cast<void>(ctx.SetFontColor(CGfxColor(1, 0, 0, 1)));
    const CiRect bounds = font->FoStyle().Bounds("Ab", C2Vector(0, 0), CIntlSupport::EEncoding(0));
    ASSERT_EQ(ctx.DrawTextA(C2Vector(10.8f, 20), "Ab"), 0);
    ASSERT_EQ(ctx.DrawTextA(C2Vector(30, 20), "Ab"), 0);
    // Every pixel the text touched is green of some strength (black where no glyph is); the rest
    // stays white, and the box starts at the position (the cache holds no pixels above its top).
    int32_t green = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t p = Pixel(x, y);
            if (p == 0xFFFFFFFFu)
                continue;
            EXPECT_EQ(p & 0xFFFF00FFu, 0xFF000000u) << x << ", " << y;
            EXPECT_GE(x, 10);
            EXPECT_GE(y, 20);
            EXPECT_LT(y, 20 + bounds.bottom);
            green += ((p >> 8) & 0xFF) > 128;
        }
    EXPECT_GT(green, 20);
    // A dash drawn from the reused cache, where a W left its coverage, shows none of it: the same
    // pixels as from a fresh cache.
    ASSERT_EQ(ctx.DrawTextA(C2Vector(10, 20), "WWW"), 0);
    Clear(0xFFFFFFFFu);
    ASSERT_EQ(ctx.DrawTextA(C2Vector(10, 20), "-"), 0);
    std::vector<uint32_t> reused;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            reused.push_back(Pixel(x, y));
    static_cast<void>(ctx.Destroy());
    CGfxGDIContext fresh;
    ASSERT_EQ(fresh.Create(canvas.get()), 0);
    static_cast<void>(fresh.SelectObject(font));
    Clear(0xFFFFFFFFu);
    ASSERT_EQ(fresh.DrawTextA(C2Vector(10, 20), "-"), 0);
    size_t i = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(reused[i++], Pixel(x, y)) << x << ", " << y;
    static_cast<void>(fresh.Destroy());
    ASSERT_EQ(ctx.Create(canvas.get()), 0);
    // The font goes while its resource file is open.
    static_cast<void>(ctx.SelectObject(new CGfxFont));
}

TEST_F(GfxGDIContext, TheCanvasOwnRectangleRemovesClipping)
{
    ASSERT_EQ(ctx.SetClippingRect(CRect(0, 3, 4, 8)), 0);
    static_cast<void>(ctx.FrameRect(CRect(0, 0, 10, 10)));
    EXPECT_EQ(Count(kRed), 5);
    EXPECT_EQ(Pixel(3, 0), kRed);
    ASSERT_EQ(ctx.SetClippingRect(CRect(0, 0, float(kHeight), float(kWidth))), 0);
    CRect clip;
    ASSERT_EQ(ctx.GetClippingRect(clip), 0);
    EXPECT_EQ(clip.top, 0.0f);
    EXPECT_EQ(clip.left, 0.0f);
    EXPECT_EQ(clip.bottom, float(kHeight));
    EXPECT_EQ(clip.right, float(kWidth));
    static_cast<void>(ctx.Line(C2Vector(0, 30), C2Vector(64, 30)));
    EXPECT_EQ(Pixel(63, 30), kRed);
    // The origin moves drawing but not the clip.
    ASSERT_EQ(ctx.SetOrigin(C2Vector(10.7f, 20)), 0);
    static_cast<void>(ctx.SetPixel(C2Vector(1, 1)));
    EXPECT_EQ(Pixel(11, 21), kRed);
}

TEST_F(GfxGDIContext, AHandedDeviceContextStaysTheCallersAndACanvasOneGoesBack)
{
    ASSERT_EQ(canvas->DCCount(), 1u);
    static_cast<void>(ctx.Destroy());
    EXPECT_EQ(canvas->DCCount(), 0u);
    CArgbSurface* surface = canvas->DrawingDest();
    CGdiDC dc(surface);
    CGfxPen* pen = new CGfxPen(CGfxColor(0, 0, 1, 1));
    CGfxGDIContext handed;
    EXPECT_EQ(handed.Create(nullptr, canvas.get()), 16);
    EXPECT_EQ(handed.Create(&dc, nullptr), 16);
    ASSERT_EQ(handed.Create(&dc, canvas.get()), 0);
    static_cast<void>(handed.SelectObject(pen));
    EXPECT_NE(dc.Pen(), CGdiDC::BlackPen());
    ASSERT_EQ(handed.Destroy(), 0);
    // The device context has its own pen back, still draws, and was not given back.
    EXPECT_EQ(dc.Pen(), CGdiDC::BlackPen());
    EXPECT_TRUE(dc.FillRect(tagRECT {0, 0, 2, 2}, CGdiDC::WhiteBrush()));
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas->DCCount(), 1u);
    canvas->ReleaseDrawingDest(surface);
    ASSERT_EQ(ctx.Create(canvas.get()), 0);
}

TEST_F(GfxGDIContext, ACanvasLendsOneContextAtATime)
{
    CGfxContext* first = nullptr;
    ASSERT_EQ(canvas->GetContext(first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Canvas(), canvas.get());
    CGfxContext* second = first;
    EXPECT_EQ(canvas->GetContext(second), 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(first->IsValid());
    EXPECT_EQ(first->SelectObject(&red), 0);
    EXPECT_EQ(first->Line(C2Vector(0, 40), C2Vector(3, 40)), 0);
    EXPECT_EQ(Pixel(2, 40), kRed);
    CGfxContext* none = nullptr;
    EXPECT_EQ(canvas->ReleaseContext(none), 16);
    // Another canvas's context is left alone.
    const CImVector paper(gfxtest::kPaper);
    CCanvas other(CiRect(0, 0, 10, 10), 0, CCanvas::kStylePopup, &paper, 100);
    CGfxContext* foreign = first;
    EXPECT_EQ(other.ReleaseContext(foreign), 1);
    EXPECT_EQ(foreign, first);
    ASSERT_EQ(canvas->ReleaseContext(first), 0);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(canvas->GetContext(second), 0);
    // A context still lent when the canvas goes is taken back with it.
}
