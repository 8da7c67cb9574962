// The terrain editor on a real (virtual) display over a 1024 x 768 work area, opened on a 128-cell
// relief: its panels on the tinted background with both previews, the elevation tab and the time
// strip, then with the plain background; then with the brush circle over the 2D preview and with the
// crop square shown, the 3D preview drawing only the part under it; the pictures tab crossfading a
// picture with white, and the presentation's frame. The captures land in screenshots/ of the
// build folder; without a display the test skips.
#include "application/ui/Clipboard.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/application/terraineditor/TerrainEditorFixture.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <set>

class TerrainEditorScreenshot : public TerrainEditorTest {
protected:
    // A new terrain at 128 cells, opened in the editor.
    void EditARelief()
    {
        ASSERT_EQ(Window().CreateTerrain(), 0);
        auto* terrain = dynamic_cast<C3dHeightField*>(Doc().Selection().First());
        ASSERT_NE(terrain, nullptr);
        ASSERT_EQ(terrain->Resample(128), 0);
        Edit();
    }
};

TEST_F(TerrainEditorScreenshot, TheEditorOnARelief)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_NO_FATAL_FAILURE(EditARelief());
    presettest::Settle({editor});
    const shottest::CCapture tinted = shottest::CaptureForTest();
    ASSERT_TRUE(tinted.Ok()) << tinted.Why();
    const CiRect at = editor->Destination();
    // The background beside the panels is shaded; the 2D preview shows the relief in greys.
    std::set<uint32_t> shades;
    for (int32_t y = 120; y < 320; y += 4)
        for (int32_t x = 760; x < 960; x += 4)
            shades.insert(tinted.Pixel(at.left + x, at.top + y));
    EXPECT_GT(shades.size(), 4u);
    // The colours an element shows, every eighth pixel each way.
    const auto coloursOf = [&](const char* name) {
        CElement* element = Find(name);
        const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
        std::set<uint32_t> seen;
        for (int32_t y = r.top; y < r.bottom; y += 8)
            for (int32_t x = r.left; x < r.right; x += 8)
                seen.insert(tinted.Pixel(x, y));
        return seen;
    };
    const std::set<uint32_t> greys = coloursOf("2d preview");
    for (const uint32_t c : greys)
        EXPECT_EQ(c >> 16 & 0xFF, c & 0xFF);
    EXPECT_GT(greys.size(), 8u);
    // The 3D preview shows the relief lit in many shades.
    EXPECT_GT(coloursOf("3d preview").size(), 16u);

    editor->SetPlainBackground(true);
    editor->SetupBackground();
    presettest::Settle({editor});
    const shottest::CCapture flat
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheEditorOnAReliefPlain");
    ASSERT_TRUE(flat.Ok()) << flat.Why();
    const CIxColor colour(*env, 0, 0);
    EXPECT_EQ(flat.Pixel(at.left + 800, at.top + 200) & 0xFFFFFFu, colour.Color(0).Get() & 0xFFFFFFu);
    editor->SetPlainBackground(false);
    editor->SetupBackground();
}

TEST_F(TerrainEditorScreenshot, TheBrushCircleAndTheCropSquare)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_NO_FATAL_FAILURE(EditARelief());
    CElement* preview = Find("2d preview");
    const CiRect r = preview->LocalLocation();
    const C2iVector centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_EQ(CTerrainEditor::Hover2dPreview(preview, centre), kUITaken);
    presettest::Settle({editor});
    const shottest::CCapture brush
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheEditorWithTheBrushCircle");
    ASSERT_TRUE(brush.Ok()) << brush.Why();

    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    presettest::Settle({editor});
    const shottest::CCapture square
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheEditorWithTheCropSquare");
    ASSERT_TRUE(square.Ok()) << square.Why();
    // The 3D preview draws the square's part of the terrain alone.
    EXPECT_LT(editor->Drawn3dCells(), 128);
}

TEST_F(TerrainEditorScreenshot, AnEffectAtHalfStrengthAndALatchedButton)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_NO_FATAL_FAILURE(EditARelief());
    // Mounds dragged 128 pixels: half of the full result.
    ASSERT_EQ(Press("elev 2 mounds", 128), kUITaken);
    presettest::Settle({editor});
    const shottest::CCapture half
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheEditorWithHalfTheMounds");
    ASSERT_TRUE(half.Ok()) << half.Why();
    // A Space click hands smoothing to the brush and keeps its button lit.
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    static_cast<void>(Press("elev smoothing"));
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    EXPECT_EQ(static_cast<CElement*>(CTerrainEditor::LatchedEffectButton()), Find("elev smoothing"));
    presettest::Settle({editor});
    const shottest::CCapture latched
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheEditorWithALatchedEffect");
    ASSERT_TRUE(latched.Ok()) << latched.Why();
}

TEST_F(TerrainEditorScreenshot, TheFilteringTabWithAnSCurveAMapAndTheBand)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_NO_FATAL_FAILURE(EditARelief());
    ASSERT_EQ(Send("elev filtering tab", "elevation panel"), kUITaken);
    // The S-shaped preset, the fourth colour map, the band on 0.2 .. 0.8.
    ASSERT_EQ(
        editor->HandleFilterMessage(CUIMessage(CUIMessage::kCommand, "filter 4", "", "filtering panel", 0)),
        0);
    ASSERT_EQ(editor->LoadColorMap(3), 0);
    editor->SetBand(0.2, 0.8);
    ASSERT_TRUE(editor->RebuildColors({.update3d = true, .refresh = true}));
    static_cast<void>(Find("bracket area")->Invalidated(0));
    presettest::Settle({editor});
    const shottest::CCapture shot
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "TheFilteringTabWithAnSCurve");
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The destination shows the relief in the map's colours, not in greys.
    CElement* dest = Find("filter dest image");
    const CiRect r = dest->LocalToPelixDesktop(dest->LocalLocation());
    bool coloured = false;
    for (int32_t y = r.top; y < r.bottom; y += 8)
        for (int32_t x = r.left; x < r.right; x += 8) {
            const uint32_t c = shot.Pixel(x, y);
            coloured = coloured || (c >> 16 & 0xFF) != (c & 0xFF);
        }
    EXPECT_TRUE(coloured);
}

TEST_F(TerrainEditorScreenshot, ThePicturesTabCrossfadingAPictureAndThePresentation)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_NO_FATAL_FAILURE(EditARelief());
    ASSERT_EQ(Send("elev pictures tab", "elevation panel"), kUITaken);
    // Source 0 a picture of a sideways ramp from the clipboard, source 1 white, the crossfade.
    {
        CImage ramp(CImCreation(CAppl::Appl()->SpoolEnv(), 256, 64), CImParms());
        ASSERT_TRUE(ramp.IsValid());
        const CImNavigator pixels(&ramp, {.changed = true});
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 256; ++x)
                pixels.Row(y)[x] = CImVector(uint8_t(x), uint8_t(255 - x), uint8_t(x / 2));
        CClipboard clipboard(editor->DestWindow());
        ASSERT_TRUE(clipboard.CopyImage(&ramp));
    }
    ASSERT_EQ(editor->PasteSourceFromClipboard(0), 0);
    ASSERT_EQ(editor->SetPictureSource(1, CTerrainEditor::kSourceWhite), 0);
    editor->SetBlendMode(2);
    ASSERT_EQ(editor->UpdatePictureSources(2, 1), 0);
    presettest::Settle({editor});
    {
        const shottest::CCapture shot = shottest::CCapture(
            std::string(T55_BINARY_DIR) + "/screenshots", "ThePicturesTabCrossfadingAPicture");
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        // Through the lower of the two, the composition is the picture's grey ramp.
        CElement* dest = Find("image dest");
        const CiRect r = dest->LocalToPelixDesktop(dest->LocalLocation());
        const uint32_t left = shot.Pixel(r.left + 4, (r.top + r.bottom) / 2) & 0xFF;
        const uint32_t right = shot.Pixel(r.right - 4, (r.top + r.bottom) / 2) & 0xFF;
        EXPECT_NE(left, right);
        EXPECT_NE(shot.Pixel(r.left + 4, r.top + 4) & 0xFFFFFF, 0xFFFFFFu);
    }
    // The presentation of a 256 x 192 preview: a 512 x 384 frame on the dark ground.
    ASSERT_EQ(editor->Set3dPreviewSize(0, true), 0);
    sdltest::PushButton(editor->DestWindow(), 1, true, 20, 20);
    editor->PresentationPreview();
    const CiRect frame = editor->PresentationFrame();
    ASSERT_EQ(frame.Width(), 512);
    ASSERT_EQ(frame.Height(), 384);
    const shottest::CCapture shot
        = shottest::CCapture(std::string(T55_BINARY_DIR) + "/screenshots", "ThePresentationFrame");
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const C2iVector origin = editor->LocalToPelixDesktop(frame.TopLeft());
    EXPECT_EQ(shot.Pixel(origin.x + 3, origin.y + 3) & 0xFFFFFF, CTerrainEditor::kPresentationGround);
    EXPECT_NE(shot.Pixel(origin.x + 256, origin.y + 192) & 0xFFFFFF, CTerrainEditor::kPresentationGround);
}
