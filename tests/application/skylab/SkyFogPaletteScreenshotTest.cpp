/*
 * Draws the palette on a real display with settings chosen to be easy to recognise, captures the
 * screen and checks it by sampled pixels. Element rectangles are converted to desktop coordinates
 * first, because the capture is read in those. Plain areas are compared with exact colours, while
 * shaded or lettered areas are judged by counting colours or pixels. The order matters: settings
 * and dot pictures come first, then the redraw and settling, then the capture that the remaining
 * checks read.
 */
#include "application/skylab/SkyFogPalette.h"

#include "framework/foundation/FourCharCode.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/application/skylab/SkyFogPaletteFixture.h"
#include "tests/support/Screenshot.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class SkyFogPaletteScreenshot : public SkyFogPaletteFixture {
public:
    // Set in the constructor because SetUp reads the flag before it makes anything, and gtest
    // constructs the fixture before calling SetUp.
    SkyFogPaletteScreenshot() { m_onScreen = true; }
};

} // namespace

TEST_F(SkyFogPaletteScreenshot, CustomSkySunBallDotsAndCloudProfile)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 140)));
    CSkySettings& s = S();
    s.m_skyMode = FourCharCode("cust");
    s.m_customLeftColor = 0x00E06030;
    s.m_customMiddleColor = 0x0030A060;
    s.m_customRightColor = 0x003050E0;
    // Brings the sun to unit length: the root of 0.29 is about 0.539, giving a direction of
    // roughly (0.743, 0.557, -0.371).
    const double length = std::sqrt(0.4 * 0.4 + 0.3 * 0.3 + 0.2 * 0.2);
    s.m_sunDirection = C3dVector(0.4 / length, 0.3 / length, -0.2 / length);
    s.m_sunColor = 0x00FFD080;
    s.m_stratusOn = 1;
    s.m_cloudAmplitude = 300;
    s.m_cloudFrequency = 120;
    palette->Redraw();
    // Index 1 is the dot named "sky 2 dot". The filled flag and the picture are separate state, so
    // both are set here.
    manager->SkySession()->Dots()[1].m_Filled = 1;
    ASSERT_EQ(palette->SetDotImage(1, 1), 0);
    ASSERT_EQ(palette->SetDotImage(2, 2), 0);
    SettleOnScreen(*palette);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The mode's patch shows its three bands.
    CElement* picker = Find("sky mode picker");
    const CiRect p = picker->LocalToPelixDesktop(picker->LocalLocation());
    const int32_t y = (p.top + p.bottom) / 2;
    // The colours were set with a zero top byte but are read from the screen as opaque, hence 0xFF
    // in front. The outer samples lie 4 pixels inside the edges.
    EXPECT_EQ(shot.Pixel(p.left + 4, y), 0xFFE06030u) << std::hex << shot.Pixel(p.left + 4, y);
    EXPECT_EQ(shot.Pixel((p.left + p.right) / 2, y), 0xFF30A060u);
    EXPECT_EQ(shot.Pixel(p.right - 4, y), 0xFF3050E0u);
    // The ball is shaded: many colours inside, the palette's face in its corner.
    CElement* ball = Find("sun light control");
    const CiRect b = ball->LocalToPelixDesktop(ball->LocalLocation());
    std::set<uint32_t> colours;
    for (int32_t yy = b.top + 10; yy < b.bottom - 10; yy += 3)
        for (int32_t xx = b.left + 10; xx < b.right - 10; xx += 3)
            colours.insert(shot.Pixel(xx, yy));
    EXPECT_GE(colours.size(), 20u);
    // Right and bottom are exclusive, so right - 2 is one pixel in from the last column, mirroring
    // left + 1.
    for (const C2iVector& corner : {C2iVector(b.left + 1, b.top + 1), C2iVector(b.right - 2, b.top + 1),
             C2iVector(b.left + 1, b.bottom - 2), C2iVector(b.right - 2, b.bottom - 2)})
        EXPECT_EQ(shot.Pixel(corner.x, corner.y), 0xFF3C4048u) << std::hex << shot.Pixel(corner.x, corner.y);
    // The dots: empty, filled and selected look apart.
    const auto centre = [&](const char* dot) {
        CElement* e = Find(dot);
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        return shot.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_NE(centre("sky 1 dot"), centre("sky 2 dot"));
    EXPECT_NE(centre("sky 2 dot"), centre("sky 3 dot"));
    // Each scrubber shows its label: the letters' light ink ringed with a dark line.
    for (const char* scrubber : {"sky mode", "shadow intensity", "fog height & intensity", "haze intensity",
             "cloud height", "cloud cover", "cloud freq & amp"}) {
        CElement* e = Find(scrubber);
        ASSERT_NE(e, nullptr) << scrubber;
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        int32_t ink = 0;
        int32_t ring = 0;
        for (int32_t yy = r.top; yy < r.bottom; ++yy)
            for (int32_t xx = r.left; xx < r.right; ++xx) {
                const uint32_t p = shot.Pixel(xx, yy);
                ink += p == 0xFFF4F6F9u ? 1 : 0;
                // Dark means all three channels under 0x40. The palette's face, 0x3C4048, fails on
                // green and blue, so bare ground isn't counted as ring.
                ring += (p & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && ((p >> 16) & 0xFF) < 0x40 ? 1 : 0;
            }
        EXPECT_GE(ink, 20) << scrubber;
        EXPECT_GE(ring, 20) << scrubber;
    }
    // The cloud profile: its sky above, its cloud body below.
    CElement* profile = Find("cloud freq & amp");
    const CiRect c = profile->LocalToPelixDesktop(profile->LocalLocation());
    std::set<uint32_t> profileColours;
    for (int32_t yy = c.top; yy < c.bottom; ++yy)
        profileColours.insert(shot.Pixel((c.left + c.right) / 2, yy));
    EXPECT_GE(profileColours.size(), 2u);
}
