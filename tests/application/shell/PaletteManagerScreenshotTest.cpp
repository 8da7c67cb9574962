// The program's start-up layout on a real (virtual) display: the document window in the middle with
// its new document, the control palette left of it, the create palette above, the display palette
// right and the time palette below, the menu bar hidden. The capture lands in screenshots/ of the
// build folder; without a display the test skips.
#include "application/ui/PaletteShadows.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class PaletteScreenshot : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(CreatePaletteShadows(), 0);
    }
    void TearDown() override
    {
        if (!shottest::Available())
            return;
        Destroy();
        static_cast<void>(DeletePaletteShadows());
        PaletteInterfaceTest::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 8; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        SDL_PumpEvents();
    }
    // Captured pixels of the rectangle that differ from the colour, every fourth one in each way.
    static int32_t Differing(const shottest::CCapture& shot, const CiRect& rect, uint32_t colour)
    {
        int32_t count = 0;
        for (int32_t y = rect.top + 2; y < rect.bottom - 2; y += 4)
            for (int32_t x = rect.left + 2; x < rect.right - 2; x += 4)
                count += (shot.Pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(PaletteScreenshot, TheDocumentWindowWithItsFourPalettesAroundIt)
{
    ASSERT_EQ(Create(), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    Settle();
    // The view's drawing, which the window's heartbeat would make.
    manager->DocWindow()->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(manager->DocWindow()->RedrawView(false), 0);
    manager->RepaintPalettes();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect control = manager->MainPalette(0)->Destination();
    const CiRect create = manager->MainPalette(1)->Destination();
    const CiRect display = manager->MainPalette(4)->Destination();
    const CiRect time = manager->MainPalette(5)->Destination();
    const CiRect view = manager->DocWindow()->LocalToPelixDesktop(manager->DocWindow()->ViewArea());
    // Placed around the view, each one shown.
    EXPECT_EQ(control.right, view.left);
    EXPECT_EQ(create.bottom, view.top);
    EXPECT_EQ(display.left, view.right);
    EXPECT_EQ(time.top, view.bottom);
    for (uint32_t i : {0u, 1u, 4u, 5u})
        EXPECT_TRUE(manager->MainPalette(i)->Visible()) << i;
    EXPECT_TRUE(manager->DocWindow()->Visible());
    EXPECT_TRUE(CPlatform::Appl()->MenuBarHidden());
    // Each palette drew something of its own over the document window's margin.
    const uint32_t margin = shot.Pixel(1, 1);
    for (const CiRect& palette : {control, create, display, time})
        EXPECT_GT(Differing(shot, palette, margin), 10);
}
