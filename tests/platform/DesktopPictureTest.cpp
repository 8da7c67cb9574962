// The desktop picture: the backdrop with the visible windows over it in stacking order, drawing onto
// the desktop into the uncovered parts of the windows, and invalidating what lies under an area.
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char* kClass = "desktop picture test";

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

class DesktopPicture : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
        // a at (100, 100) 40 x 30, b overlapping its right half at (120, 110) 40 x 30, b on top.
        a = px::CreateWin(kClass, "a", 100, 100, 40, 30, true, true, px::kNoWindow);
        b = px::CreateWin(kClass, "b", 120, 110, 40, 30, true, true, px::kNoWindow);
        ASSERT_NE(a, px::kNoWindow);
        ASSERT_NE(b, px::kNoWindow);
        Paint(a, 0xFFFF0000);
        Paint(b, 0xFF0000FF);
        px::ValidateWin(a, nullptr);
        px::ValidateWin(b, nullptr);
    }
    void TearDown() override
    {
        px::DestroyWin(a);
        px::DestroyWin(b);
        px::UnregisterWindowClass(kClass);
        sdltest::LayerTest::TearDown();
    }
    static void Paint(px::Window w, uint32_t argb)
    {
        CArgbSurface* s = px::WinSurface(w);
        s->Fill(tagRECT {0, 0, s->Width(), s->Height()}, argb);
    }

    px::Window a = px::kNoWindow;
    px::Window b = px::kNoWindow;
};

TEST_F(DesktopPicture, ComposesVisibleWindowsInStackingOrderOverTheBackdrop)
{
    EXPECT_EQ(px::DesktopPixel(10, 10), px::kDesktopBackdrop);
    EXPECT_EQ(px::DesktopPixel(105, 105), 0xFFFF0000u);
    EXPECT_EQ(px::DesktopPixel(130, 120), 0xFF0000FFu);
    // Raising a brings it over b.
    px::RaiseWin(a);
    EXPECT_EQ(px::DesktopPixel(130, 120), 0xFFFF0000u);
    EXPECT_EQ(px::DesktopPixel(150, 120), 0xFF0000FFu);
    // Hidden and minimised windows are not seen; a window shown again comes up on top.
    px::ShowWin(a, false);
    EXPECT_EQ(px::DesktopPixel(105, 105), px::kDesktopBackdrop);
    EXPECT_EQ(px::DesktopPixel(130, 120), 0xFF0000FFu);
    px::ShowWin(a, true);
    EXPECT_EQ(px::DesktopPixel(130, 120), 0xFFFF0000u);
    px::MinimizeWin(a, true);
    EXPECT_EQ(px::DesktopPixel(105, 105), px::kDesktopBackdrop);
    px::MinimizeWin(a, false);

    // ReadDesktop agrees with DesktopPixel everywhere.
    const std::unique_ptr<CArgbSurface> shot(CArgbSurface::Create(80, 60));
    ASSERT_TRUE(shot);
    px::ReadDesktop(90, 95, *shot);
    for (int32_t y = 0; y < shot->Height(); ++y)
        for (int32_t x = 0; x < shot->Width(); ++x)
            ASSERT_EQ(shot->Pixel(x, y), px::DesktopPixel(90 + x, 95 + y)) << x << "," << y;
}

TEST_F(DesktopPicture, DrawingGoesIntoTheUncoveredPartsOfTheWindowsUnderIt)
{
    // A green 50 x 10 strip across both windows and the backdrop at (95, 115).
    const std::unique_ptr<CArgbSurface> strip(CArgbSurface::Create(50, 10));
    ASSERT_TRUE(strip);
    strip->Fill(tagRECT {0, 0, 50, 10}, 0xFF00FF00);
    px::DrawOnDesktop(*strip, 95, 115);
    for (int32_t x = 100; x < 145; ++x)
        EXPECT_EQ(px::DesktopPixel(x, 118), 0xFF00FF00u) << x;
    // a's pixels under b were not drawn into; b's outside the strip are untouched.
    EXPECT_EQ(px::WinSurface(a)->Pixel(30, 18), 0xFFFF0000u);
    EXPECT_EQ(px::WinSurface(a)->Pixel(10, 18), 0xFF00FF00u);
    EXPECT_EQ(px::WinSurface(b)->Pixel(10, 8), 0xFF00FF00u);
    EXPECT_EQ(px::WinSurface(b)->Pixel(10, 20), 0xFF0000FFu);
    // Outside every window nothing is kept.
    EXPECT_EQ(px::DesktopPixel(96, 118), px::kDesktopBackdrop);
}

TEST_F(DesktopPicture, InvalidatingAnAreaMarksEveryWindowUnderItInItsOwnPixels)
{
    px::InvalidateDesktop(tagRECT {90, 90, 125, 115});
    tagRECT ra;
    tagRECT rb;
    ASSERT_TRUE(px::UpdateRect(a, ra));
    ASSERT_TRUE(px::UpdateRect(b, rb));
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(ra.top, 0);
    EXPECT_EQ(ra.right, 25);
    EXPECT_EQ(ra.bottom, 15);
    EXPECT_EQ(rb.left, 0);
    EXPECT_EQ(rb.top, 0);
    EXPECT_EQ(rb.right, 5);
    EXPECT_EQ(rb.bottom, 5);
    px::ValidateWin(a, nullptr);
    px::ValidateWin(b, nullptr);
    // Far from both: nothing.
    px::InvalidateDesktop(tagRECT {0, 0, 50, 50});
    EXPECT_FALSE(px::UpdateRect(a, ra));
    EXPECT_FALSE(px::UpdateRect(b, rb));
}

TEST_F(DesktopPicture, AWindowsDeviceContextIsFound)
{
    EXPECT_EQ(px::WindowOfSurface(px::WinSurface(b)), b);
    const std::unique_ptr<CArgbSurface> memory(CArgbSurface::Create(4, 4));
    EXPECT_EQ(px::WindowOfSurface(memory.get()), px::kNoWindow);
    EXPECT_EQ(px::WindowOfSurface(nullptr), px::kNoWindow);
}

TEST_F(DesktopPicture, TheWindowAtAPointIsTheTopmostShownOneThere)
{
    EXPECT_EQ(px::WindowFromPoint(10, 10), px::kNoWindow);
    EXPECT_EQ(px::WindowFromPoint(105, 105), a);
    EXPECT_EQ(px::WindowFromPoint(130, 120), b);
    // The far edges lie outside.
    EXPECT_EQ(px::WindowFromPoint(160, 120), px::kNoWindow);
    px::RaiseWin(a);
    EXPECT_EQ(px::WindowFromPoint(130, 120), a);
    px::ShowWin(a, false);
    EXPECT_EQ(px::WindowFromPoint(130, 120), b);
    px::MinimizeWin(b, true);
    EXPECT_EQ(px::WindowFromPoint(130, 120), px::kNoWindow);
}

} // namespace
