// The material lab on a real (virtual) display over a sphere with a red plain colour and tray A
// driving channel 6: row 6's cell A shown, the sliders at their values, the preview finished, the
// time strip below. The capture lands in screenshots/ of the build folder; without a display the
// test skips.
#include "tests/application/materiallab/MaterialComposerFixture.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

class MaterialComposerScreenshot : public MaterialComposerTest { };

TEST_F(MaterialComposerScreenshot, TheLabOverARedSphereWithTrayADrivingChannel6)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    C3dObject* sphere = Sphere("ball");
    sphere->Material()->ColorComponent(0).a[0] = 1;
    sphere->Material()->ColorComponent(0).a[1] = 0;
    sphere->Material()->ColorComponent(0).a[2] = 0;
    Select({sphere});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->ShowRowCells(6, CMaterialComposer::kModeTrayA, true);
    lab->SetChannelMode(6, CMaterialComposer::kModeTrayA);
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 80), kErrNotHandled);
    ASSERT_EQ(lab->TypedSliderValue("slider 4", -30), kErrNotHandled);
    ASSERT_EQ(lab->RenderPreviewNow(), 0);
    presettest::Settle({lab});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto at = [&](const CElement* e, int32_t x, int32_t y) {
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        return shot.Pixel(r.left + x, r.top + y) & 0xFFFFFFu;
    };
    // The red plain colour in row 0's cell, tray A's cell in row 6 with the plain cell hidden.
    EXPECT_EQ(at(lab->Cell(0, 0), 10, 10), 0xFF0000u);
    EXPECT_EQ(at(lab->Cell(6, 1), 10, 10), 0xE0A040u);
    EXPECT_FALSE(lab->Cell(6, 0)->Visible());
    // The finished preview: its middle is the sphere, red-tinted.
    const CElement* preview = FindChildElement(lab->HoElement(), "preview");
    const CiRect p = preview->LocalLocation();
    const uint32_t ball = at(preview, p.Width() / 2, p.Height() / 2);
    EXPECT_GT((ball >> 16) & 0xFF, (ball >> 8) & 0xFF) << std::hex << ball;
    // The time strip lies below the middle.
    const CElement* strip = FindChildElement(lab->HoElement(), "time controls");
    EXPECT_GT(strip->LocalToPelixDesktop(strip->LocalLocation()).top,
        FindChildElement(lab->HoElement(), "grid bottom")->LocalToPelixDesktop(C2iVector(0, 0)).y);
}
