/*
 * Shows the create palette on a real X display, rests the pointer on the sphere under a scripted
 * clock until it pulses, and checks a capture of the screen. The clock has to be in place before
 * the first rest, and the palette settled on screen before the capture. The pixels are then read
 * back icon by icon, at desktop positions taken from the elements themselves.
 */
#include "application/palettes/CreatePalette.h"
#include "application/shell/DocWindow.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The palette's ground, as the manifest paints it.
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
        // GoogleTest calls TearDown even when SetUp has skipped, so the flag keeps the base class
        // from tearing down a palette that was not set up.
        if (m_setUp)
            IconPaletteTest<CCreatePalette>::TearDown();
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
    // Every step of 1100 outlasts the delay of a second before the pulse, and the pointer stays on
    // the sphere, since moving to another icon would start the delay over.
    for (int i = 0; i < 8; ++i) {
        gNow += 1100;
        RestAt(sphere, C2iVector(12, 12));
    }
    EXPECT_LT(palette->PulseLevel(), 140);
    SettleOnScreen(*palette);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // Every icon shows its picture over the palette's ground, and no two icons show the same pixels.
    std::vector<std::vector<uint32_t>> shown;
    for (const char* icon : {"water plane", "cloud plane", "terrain", "tree", "metaball", "sphere", "cube",
             "cone", "radial light", "spotlight", "parallel light", "vok object"}) {
        const CiRect r = Find(icon)->LocalToPelixDesktop(Find(icon)->LocalLocation());
        std::vector<uint32_t> pixels;
        int32_t drawn = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                pixels.push_back(shot.Pixel(x, y));
                drawn += pixels.back() != kGround ? 1 : 0;
            }
        // More than a fifth of the cell must differ from the ground: of the 576 pixels of a 24 by
        // 24 cell, at least 116.
        EXPECT_GT(drawn, r.Width() * r.Height() / 5) << icon;
        for (const std::vector<uint32_t>& other : shown)
            EXPECT_NE(pixels, other) << icon;
        shown.push_back(pixels);
    }
}
