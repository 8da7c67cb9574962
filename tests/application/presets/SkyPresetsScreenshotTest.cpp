// The sky preset palette on a real (virtual) display: eight presets, two of them marked, and the
// preview of the current one rendered whole. The capture lands in screenshots/ of the build folder;
// without a display the test skips.
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/Element.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/presets/SkyFogPresetsFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <set>

namespace {

class SkyPresetsScreenshot : public SkyFogPresetsTest { };

} // namespace

TEST_F(SkyPresetsScreenshot, EightSkiesTwoMarkedAndTheirPreview)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    CPreviewObject* preview = palette->Preview();
    const CiRect area = palette->PreviewRect();
    const CiRect whole(0, 0, area.Height(), area.Width());
    ASSERT_EQ(palette->OpenCollection(), 0);
    // Each preset's thumbnail is the preview of its own sky: a haze rising preset by preset.
    for (uint32_t i = 0; i < 8; ++i) {
        palette->WorkSky()->m_Settings.FogThick = 0.1 * i;
        ASSERT_EQ(preview->PlaceForSkyPreview(), 0);
        ASSERT_TRUE(preview->m_preview.ResetShadowCache());
        preview->m_preview.Restart(1);
        ASSERT_EQ(preview->DrawPreview(nullptr, whole, 0), 0);
        ASSERT_TRUE(add->SetName(("Sky " + std::to_string(i)).c_str()));
        ASSERT_EQ(palette->AddPreset(), 0);
    }
    palette->PlacePopup({.show = true});
    ASSERT_TRUE(palette->Visible());
    const auto inside = [&](uint32_t cell) {
        const CiRect at = palette->Cell(cell)->Location();
        return C2iVector(at.left + 3, at.top + 3);
    };
    ASSERT_EQ(palette->ClickGrid(inside(2), {.shift = false}), 0);
    ASSERT_EQ(palette->ClickGrid(inside(5), {.command = true}), 0);
    ASSERT_EQ(preview->DrawPreview(nullptr, whole, 0), 0);
    presettest::Settle({palette.get()});

    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // Red frames around the two marked cells; the preview and the thumbnails have pictures; the
    // scroll bar is hidden with fewer presets than cells.
    const CElement* grid = palette->Cell(0)->Parent();
    const CiRect at = grid->LocalToPelixDesktop(grid->LocalLocation());
    int32_t red = 0;
    std::set<uint32_t> colours;
    for (int32_t y = at.top; y < at.bottom; ++y)
        for (int32_t x = at.left; x < at.right; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            red += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40 ? 1 : 0;
            colours.insert(p);
        }
    EXPECT_GT(red, 150);
    EXPECT_GT(colours.size(), 20u);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    EXPECT_EQ(palette->m_chosen, Numbers()[5]);
}
