// The material lab on a real (virtual) display over a sphere with a red plain colour and tray A
// driving channel 6: row 6's cell A shown, the sliders at their values, the preview finished, the
// time strip below; and with trays A (procedural, mid-preview) and B (a picture) open and the
// transform panel on tray A. The captures land in screenshots/ of the build folder; without a
// display the tests skip.
#include "tests/application/materiallab/MaterialComposerFixture.h"

#include "application/materials/picture/3dCImage.h"
#include "framework/foundation/Random.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

class MaterialComposerScreenshot : public MaterialComposerTest {
protected:
    // The lab with its preview finished, settled and captured.
    shottest::CCapture Shoot()
    {
        EXPECT_EQ(lab->RenderPreviewNow(), 0);
        presettest::Settle({lab});
        return shottest::CaptureForTest();
    }
    // The captured pixel at a point of an element.
    static uint32_t At(const shottest::CCapture& shot, const CElement* e, int32_t x, int32_t y)
    {
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        return shot.Pixel(r.left + x, r.top + y) & 0xFFFFFFu;
    }
};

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
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 80), kUITaken);
    ASSERT_EQ(lab->TypedSliderValue("slider 4", -30), kUITaken);
    const shottest::CCapture shot = Shoot();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto at = [&](const CElement* e, int32_t x, int32_t y) { return At(shot, e, x, y); };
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

TEST_F(MaterialComposerScreenshot, TraysAAndBOpenWithTheTransformPanelOnTrayA)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    COwnPictureList pictures;
    C3dCImage* picture = nullptr;
    ASSERT_EQ(pictures.List().AddImage(picture, 32, 32), kErrNone);
    {
        CImNavigator at(picture, {.changed = true, .write = true});
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                at.Row(y)[x].Set(0xFF2060E0u);
    }
    Select({Sphere("ball")});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    // Row 6 draws tray B, which fills with the picture at once.
    lab->ShowRowCells(6, CMaterialComposer::kModeTrayA << 1, true);
    lab->SetChannelMode(6, CMaterialComposer::kModeTrayA << 1);
    ASSERT_EQ(lab->FillPictureMenu(), kErrNone);
    ASSERT_EQ(lab->SetTrayPicture(1, picture->Identity(), CRandom::gs), kErrNone);
    for (int32_t slice = 0; slice < 3 && lab->TrayPreviewPending(1); ++slice)
        lab->RenderTrayPreviews();
    ASSERT_FALSE(lab->TrayPreviewPending(1));
    // Row 0 draws tray A, left after its coarse pass with every row still to come.
    lab->ShowRowCells(0, CMaterialComposer::kModeTrayA, true);
    lab->SetChannelMode(0, CMaterialComposer::kModeTrayA);
    lab->RenderTrayPreviews();
    ASSERT_FALSE(lab->TrayPreviewPending(1));
    ASSERT_EQ(lab->TrayPreviewStep(0), 1);
    // The panel opens where tray A's edit button is pressed.
    const CElement* edit = FindChildElement(lab->Tray(0), "tray edit button");
    ASSERT_NE(edit, nullptr);
    const CiRect button = edit->LocalToPelixDesktop(edit->LocalLocation());
    ASSERT_EQ(lab->ShowTransformPanel(0, C2iVector(button.left, button.top)), kUITaken);
    ASSERT_EQ(lab->CurrentTray(), 0);
    ASSERT_EQ(lab->TypedTransformValue("rotate y", 30), kUITaken);
    const shottest::CCapture shot = Shoot();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto at = [&](const CElement* e, int32_t x, int32_t y) { return At(shot, e, x, y); };
    for (int32_t tray : {0, 1})
        EXPECT_NE(lab->Tray(tray)->Visible(), 0) << tray;
    EXPECT_EQ(lab->Tray(2)->Visible(), 0);
    // Tray B's colour preview is the picture.
    const CElement* picturePreview = lab->TrayChild(1, 2);
    const CiRect p = picturePreview->LocalLocation();
    EXPECT_EQ(at(picturePreview, p.Width() / 2, p.Height() / 2), 0x2060E0u);
    // The panel over the lab, showing tray A's mapping.
    ASSERT_NE(lab->TransformPanel(), nullptr);
    EXPECT_NE(lab->TransformPanel()->Visible(), 0);
    EXPECT_EQ(at(lab->TransformPanel(), 100, 150), 0x6C7684u);
    EXPECT_STREQ(lab->TransformFieldText(4)->TxString(), "30");
}
