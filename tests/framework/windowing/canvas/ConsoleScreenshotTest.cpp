// The console strip across the top of a real (virtual) display: a banner line, then a second page
// long enough to wrap. The capture lands in screenshots/ of the build folder; without a display the
// test skips.
#include "framework/windowing/canvas/Console.h"

#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

using ConsoleScreenshot = sdltest::LayerTest;

// Pixels of the surface that are not the background, in the rows from top to bottom.
int32_t Ink(const CArgbSurface& s, int32_t top, int32_t bottom, uint32_t back)
{
    int32_t n = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) != back;
    return n;
}

} // namespace

TEST_F(ConsoleScreenshot, ShowsABannerAndAWrappedSecondPage)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    constexpr uint32_t kBack = 0xFF000000u;
    const CImVector back(kBack);
    CConsole banner(128, 1, CiRect(0, 0, 15, 1280), 1, CCanvas::kStylePopup, nullptr, &back, 0x3FFFFFFF);
    ASSERT_TRUE(banner.IsValid());
    banner.SetSS("%s (%s)", "pelix 4.0r2", "Linux", 1);
    CConsole pages(
        512, 4, CiRect(40, 40, 40 + 40, 40 + 360), 1, CCanvas::kStylePopup, nullptr, &back, 0x3FFFFFFF);
    ASSERT_TRUE(pages.IsValid());
    pages.Set("page one", 0);
    pages.SetN("page two: %d lines of fixed-pitch text, broken before the word that would pass the "
               "strip's right edge, so that every word stays whole.",
        2, 1);
    const CArgbSurface* top = px::WinSurface(banner.DestWindow());
    const CArgbSurface* strip = px::WinSurface(pages.DestWindow());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(Ink(*top, 1, 14, kBack), 40);
    EXPECT_GT(Ink(*strip, 1, 14, kBack), 40);
    EXPECT_GT(Ink(*strip, 14, 39, kBack), 40);

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect at = pages.Destination();
    for (int32_t y = 0; y < 40; y += 3)
        for (int32_t x = 0; x < 360; x += 7)
            ASSERT_EQ(shot.Pixel(at.left + x, at.top + y), strip->Pixel(x, y) | 0xFF000000u)
                << x << ", " << y;
}
