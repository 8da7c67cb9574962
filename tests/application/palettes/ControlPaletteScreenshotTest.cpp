#include "application/palettes/ControlPalette.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/ControlPaletteFixture.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The view control's picture fill and the view dots' ring, as the art tables draw them.
// The view control's plate face and pictogram ink (data/src/common/theme.txt).
constexpr uint32_t kViewFill = 0xFFBCC5D2;
constexpr uint32_t kViewInk = 0xFF1C2430;
constexpr uint32_t kGround = 0xFFD4D8DE;

class ControlPaletteScreenshot : public ControlPaletteTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        ControlPaletteTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        // A skipped test made nothing.
        if (m_setUp)
            ControlPaletteTest::TearDown();
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(ControlPaletteScreenshot, ThePaletteWithTheNanoPreviewOfTheDefaultScene)
{
    ASSERT_EQ(manager->OpenDefaultDocument(), 0);
    ASSERT_TRUE(palette->MoveTo(C2iVector(60, 40)));
    palette->ResetToDirectorView(false);
    palette->UpdateFromDocument(true);
    CControlPalette::ShowImage(palette->ViewDot(1), 1);
    CControlPalette::ShowImage(palette->ViewDot(4), 2);
    palette->ShowHelpTexts(
        CUIMessage(CUIMessage::kStatusText, "14Trackball", "11Drag to turn the camera", nullptr, 1));
    palette->RestartNanoProgress(true);
    ASSERT_EQ(palette->RenderNanoPreviewNow(), 0);
    SettleOnScreen(*palette);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The nano preview shows a picture, not one flat colour.
    const CiRect nano = palette->LocalToPelixDesktop(palette->NanoRect());
    std::set<uint32_t> colours;
    for (int32_t y = nano.top; y < nano.bottom; y += 3)
        for (int32_t x = nano.left; x < nano.right; x += 3)
            colours.insert(shot.Pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
    // The view control shows its plate with the director's cube and name.
    const CiRect view = palette->ViewControl()->LocalToPelixDesktop(palette->ViewControl()->LocalLocation());
    EXPECT_EQ(shot.Pixel(view.left + 6, view.top + 6), kViewFill)
        << std::hex << shot.Pixel(view.left + 6, view.top + 6);
    int32_t ink = 0;
    for (int32_t y = view.top; y < view.bottom; ++y)
        for (int32_t x = view.left; x < view.right; ++x)
            ink += shot.Pixel(x, y) == kViewInk ? 1 : 0;
    EXPECT_GT(ink, 20);
    // Every view dot shows its eye, in ink or in the accent: pixels far from the palette's ground.
    for (uint32_t i = 0; i < CControlPalette::kViewDots; ++i) {
        SCOPED_TRACE(i);
        const CiRect dot = palette->ViewDot(i)->LocalToPelixDesktop(palette->ViewDot(i)->LocalLocation());
        int32_t drawn = 0;
        for (int32_t y = dot.top; y < dot.bottom; ++y)
            for (int32_t x = dot.left; x < dot.right; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                int32_t distance = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    distance += std::abs(int32_t(p >> shift & 0xFF) - int32_t(kGround >> shift & 0xFF));
                drawn += distance > 150 ? 1 : 0;
            }
        EXPECT_GE(drawn, 10);
    }
}
