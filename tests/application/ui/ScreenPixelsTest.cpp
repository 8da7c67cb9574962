// Screen copies over the desktop picture: capturing it, copying a window's device context (what lies
// over the window included) or a memory surface, drawing an image onto it, and a canvas's saved
// screen.
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char* kClass = "screen pixels test";
// Opaque, so whole 32-bit values can be compared with what the desktop and the images return.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    // Uses the total area rather than the active one, so pixels outside a narrowed active area can
    // be read too. An invalid navigator gives 0.
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class CTestCanvas : public CUIHostCanvas {
public:
    explicit CTestCanvas(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
    }
    // There are no elements to build; the canvas serves just for its position, its size and its
    // saved screen.
    int32_t SetupElements(CResourceEnv*) override { return 0; }
};

class ScreenPixelsTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
        // a at (100, 100) 40 x 30, b over a's right half at (120, 110) 40 x 30.
        a = px::CreateWin(kClass, "a", 100, 100, 40, 30, true, true, px::kNoWindow);
        // Created second, b lies on top: the shared part, x 120 to 139 and y 110 to 129, shows b
        // on the desktop while a's own surface keeps its pixels there.
        b = px::CreateWin(kClass, "b", 120, 110, 40, 30, true, true, px::kNoWindow);
        ASSERT_NE(a, px::kNoWindow);
        ASSERT_NE(b, px::kNoWindow);
        Fill(a, kRed);
        Fill(b, kBlue);
    }
    void TearDown() override
    {
        // The windows go before their class is unregistered, and the base fixture is torn down
        // last.
        px::DestroyWin(a);
        px::DestroyWin(b);
        px::UnregisterWindowClass(kClass);
        sdltest::LayerTest::TearDown();
    }
    static void Fill(px::Window w, uint32_t argb)
    {
        CArgbSurface* s = px::WinSurface(w);
        s->Fill(tagRECT {0, 0, s->Width(), s->Height()}, argb);
    }
    std::unique_ptr<CImage> Image(int32_t width, int32_t height)
    {
        auto image = std::make_unique<CImage>(
            CImCreation(CAppl::Appl()->SpoolEnv(), uint32_t(width), uint32_t(height)), CImParms());
        EXPECT_TRUE(image->IsValid());
        // A value that none of the windows has, so pixels that a copy did not reach stand out.
        image->SetIVs(0x12345678u);
        return image;
    }

    probes::CSpoolScope spool;
    px::Window a = px::kNoWindow;
    px::Window b = px::kNoWindow;
};

TEST_F(ScreenPixelsTest, CaptureCopiesTheDesktopIntoTheWholeImage)
{
    auto image = Image(70, 50);
    // The active area does not limit the copy.
    image->SetActiveArea(CiRect(0, 0, 2, 2));
    // Image pixel (x, y) is desktop pixel (95 + x, 95 + y). Thus (0, 0) falls on the backdrop,
    // (10, 10) on a at (105, 105), and (35, 25) on b at (130, 120), where it covers a.
    ASSERT_TRUE(CaptureScreenToImage(image.get(), C2iVector(95, 95)));
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 70; ++x)
            ASSERT_EQ(PixelAt(*image, x, y), px::DesktopPixel(95 + x, 95 + y)) << x << "," << y;
    EXPECT_EQ(PixelAt(*image, 0, 0), px::kDesktopBackdrop);
    EXPECT_EQ(PixelAt(*image, 10, 10), kRed);
    EXPECT_EQ(PixelAt(*image, 35, 25), kBlue);
    EXPECT_FALSE(CaptureScreenToImage(nullptr, C2iVector(0, 0)));
}

TEST_F(ScreenPixelsTest, AWindowsDeviceContextShowsWhatLiesOverItAMemorySurfaceItsOwnPixels)
{
    auto image = Image(30, 20);
    // a's right part is under b: the copy sees b there, as the screen does.
    ASSERT_TRUE(CopyDCToImage(px::WinSurface(a), image.get(), C2iVector(5, 5)));
    EXPECT_EQ(PixelAt(*image, 0, 0), kRed);
    // Image (20, 10) is a's (25, 15), which is desktop (125, 115) and so under b. Image (10, 10)
    // is desktop (115, 115), still left of b.
    EXPECT_EQ(PixelAt(*image, 20, 10), kBlue);
    EXPECT_EQ(PixelAt(*image, 10, 10), kRed);

    const std::unique_ptr<CArgbSurface> memory(CArgbSurface::Create(10, 10));
    ASSERT_TRUE(memory);
    memory->Fill(tagRECT {0, 0, 10, 10}, 0xFF00FF00u);
    // From (2, 3) the 10 x 10 surface has 8 columns and 7 rows left, so (7, 6) is the last pixel
    // copied. Beyond that the image is cleared to 0 and does not keep the earlier copy.
    ASSERT_TRUE(CopyDCToImage(memory.get(), image.get(), C2iVector(2, 3)));
    EXPECT_EQ(PixelAt(*image, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*image, 7, 6), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*image, 8, 0), 0u);
    EXPECT_EQ(PixelAt(*image, 0, 7), 0u);
    EXPECT_FALSE(CopyDCToImage(nullptr, image.get(), C2iVector(0, 0)));
}

TEST_F(ScreenPixelsTest, BlittingDrawsTheActiveAreaIntoTheWindowsUnderIt)
{
    auto image = Image(50, 10);
    image->SetIVs(0xFF00FF00u);
    // Ten rows of 40 pixels out of the 50 in the image. Placed at (110, 112) they end at (149,
    // 121) and cross from a into b at x = 120, so both windows are drawn into.
    image->SetActiveArea(CiRect(0, 0, 10, 40));
    ASSERT_TRUE(BlitImageToScreen(image.get(), C2iVector(110, 112)));
    EXPECT_EQ(px::DesktopPixel(110, 112), 0xFF00FF00u);
    EXPECT_EQ(px::DesktopPixel(149, 121), 0xFF00FF00u);
    // Past the active area, and a's pixels under b, stay.
    EXPECT_EQ(px::DesktopPixel(150, 115), kBlue);
    // a's (30, 15) is desktop (130, 115), inside the blitted area but hidden by b, so the drawing
    // must not reach it.
    EXPECT_EQ(px::WinSurface(a)->Pixel(30, 15), kRed);
}

TEST_F(ScreenPixelsTest, ACanvasSavesTheScreenUnderItOnceAndHasItRepainted)
{
    CUICmFunction cf;
    CTestCanvas canvas(&cf);
    ASSERT_TRUE(canvas.IsValid());
    canvas.Resize(C2iVector(20, 10), false);
    canvas.MoveTo(C2iVector(130, 105));
    EXPECT_EQ(canvas.SavedScreen(), nullptr);
    // The two arguments widen the copy to the right and downwards: 20 + 4 by 10 + 6, which is
    // desktop x 130 to 153 and y 105 to 120.
    canvas.SaveScreenUnder(4, 6);
    const CArgbSurface* saved = canvas.SavedScreen();
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->Width(), 24);
    ASSERT_EQ(saved->Height(), 16);
    // The three samples are desktop (130, 105) on a above b's top edge, (130, 115) on b, and (153,
    // 105), which is right of a and above b.
    EXPECT_EQ(saved->Pixel(0, 0), kRed);
    EXPECT_EQ(saved->Pixel(0, 10), kBlue);
    EXPECT_EQ(saved->Pixel(23, 0), px::kDesktopBackdrop);
    // A second save keeps the first copy.
    Fill(a, kBlue);
    // Neither the new sizes nor a's new colour has an effect while a copy exists. A fresh copy
    // needs DeleteSavedScreen() first.
    canvas.SaveScreenUnder(0, 0);
    EXPECT_EQ(canvas.SavedScreen(), saved);
    EXPECT_EQ(saved->Pixel(0, 0), kRed);

    // Drops pending updates so that the rectangles read below come from the restore alone.
    px::ValidateWin(a, nullptr);
    px::ValidateWin(b, nullptr);
    canvas.RestoreScreenUnder();
    tagRECT ra;
    tagRECT rb;
    ASSERT_TRUE(px::UpdateRect(a, ra));
    ASSERT_TRUE(px::UpdateRect(b, rb));
    // The saved area in each window's own coordinates, clipped to that window. In a it runs from
    // 130 - 100 = 30 to the window's edge at 40, and down to 121 - 100 = 21, the part hidden by b
    // included. In b the top, 105 - 110, is clipped to 0 and the right edge is 154 - 120 = 34.
    EXPECT_EQ(ra.left, 30);
    EXPECT_EQ(ra.top, 5);
    EXPECT_EQ(ra.right, 40);
    EXPECT_EQ(ra.bottom, 21);
    EXPECT_EQ(rb.left, 10);
    EXPECT_EQ(rb.top, 0);
    EXPECT_EQ(rb.right, 34);
    EXPECT_EQ(rb.bottom, 11);

    canvas.DeleteSavedScreen();
    EXPECT_EQ(canvas.SavedScreen(), nullptr);
    px::ValidateWin(a, nullptr);
    // Without a saved copy there is no area to restore, so no window is asked to repaint.
    canvas.RestoreScreenUnder();
    EXPECT_FALSE(px::UpdateRect(a, ra));
}

} // namespace
