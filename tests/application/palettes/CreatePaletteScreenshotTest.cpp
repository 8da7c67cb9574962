#include "application/palettes/CreatePalette.h"
#include "application/shell/DocWindow.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// The icons' rim and the palette's ground, as the art tables and the manifest draw them.
constexpr uint32_t kIconRim = 0xFF303844;
constexpr uint32_t kGround = 0xFFD4D8DE;

uint32_t gNow = 0;

class CreatePaletteScreenshot : public IconPaletteTest<CCreatePalette> {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        SetUpPalette("createpalette.dat");
        ShowPalette();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            IconPaletteTest<CCreatePalette>::TearDown();
    }
    void Settle()
    {
        static_cast<void>(palette->Invalidate(nullptr));
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        palette->HoElement()->SetMustRender(1);
        palette->Repaint(nullptr);
        SDL_PumpEvents();
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(CreatePaletteScreenshot, TheStripOfIconsAboveTheDocumentWindowWithOneIconMidPulse)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 20)));
    // The sphere rests under the pointer long enough to pulse.
    gNow = 100000;
    CTimer::SetClock([] { return gNow; });
    CElement* sphere = Find("sphere");
    ASSERT_NE(sphere, nullptr);
    RestAt(sphere, C2iVector(12, 12));
    for (int i = 0; i < 8; ++i) {
        gNow += 1100;
        RestAt(sphere, C2iVector(12, 12));
    }
    EXPECT_LT(palette->PulseLevel(), 140);
    Settle();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // Every icon shows its rim on the middle row; the corners show the palette's ground.
    int32_t rims = 0;
    for (const char* icon : {"water plane", "terrain", "cube", "cone", "radial light", "vok object"}) {
        const CiRect r = Find(icon)->LocalToPelixDesktop(Find(icon)->LocalLocation());
        rims += shot.Pixel(r.right - 1, r.top + 12) == kIconRim;
        EXPECT_EQ(shot.Pixel(r.left, r.top), kGround) << icon;
    }
    EXPECT_EQ(rims, 6);
}
