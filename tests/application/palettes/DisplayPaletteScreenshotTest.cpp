/*
 * Takes two captures of the display palette over the document window on a real X display and
 * checks single pixels in them. The first is made with a background picture behind the scene
 * drawing, the second after the rendered image has been filled with white and brushed by a
 * scripted press. Before each capture Settle has to bring the present state of both windows to the
 * screen, or the pixels read could be those of an earlier state.
 */
#include "application/palettes/DisplayPalette.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/DisplayPaletteFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class DisplayPaletteScreenshot : public DisplayPaletteTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        DisplayPaletteTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is nothing to tear down.
        if (m_setUp)
            DisplayPaletteTest::TearDown();
    }
    // The invalidated windows get five rounds of events to paint in. After that both are repainted
    // outright, the palette with its root element marked as having to render, and a last pump
    // handles the events this leaves.
    void Settle()
    {
        Window().Invalidate(nullptr);
        palette->Invalidate(nullptr);
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        Window().Repaint(nullptr);
        palette->HoElement()->SetMustRender(1);
        palette->Repaint(nullptr);
        SDL_PumpEvents();
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(DisplayPaletteScreenshot, ThePaletteBesideAPictureBackgroundAndABrushedPatchOfTheRenderedImage)
{
    ASSERT_EQ(manager->OpenDefaultDocument(), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    CDocWindow& window = Window();
    const CiRect view = window.ViewRectOnDesktop();
    // The palette goes near the view's right edge, clear of the point at its left that is compared
    // with a tool's pixel below.
    ASSERT_TRUE(palette->MoveTo(C2iVector(view.right - 72, view.top + 16)));
    palette->ToFront();
    // The pointer over the palette reveals its tools.
    const C2iVector over = Desktop(Find("display top"), C2iVector(4, 4));
    px::HeadlessSetCursor(over.x, over.y);
    palette->DisplayBeat();
    EXPECT_EQ(CDisplayPalette::RevealState(), 0);
    // The gradient picture behind the scene drawing.
    window.SetViewState(CDocWindow::kViewShown);
    ASSERT_EQ(palette->SetBackground(102, CDisplayPalette::kGrey), 0);
    window.SetChanged(CDocWindow::kRedoViewAndScene);
    ASSERT_EQ(window.RedrawView(false), 0);
    Settle();
    {
        const shottest::CCapture shot(
            std::string(T55_BINARY_DIR) + "/screenshots", "DisplayPaletteBackground");
        std::printf("screenshot: %s\n", shot.Path().c_str());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        // The top of the view shows the picture's blue, not the plain grey.
        EXPECT_NE(shot.Pixel(view.left + 8, view.top + 4) & 0xFFFFFF, 0xCACACAu);
        const CiRect tool = Find("marker pen")->LocalToPelixDesktop(Find("marker pen")->LocalLocation());
        // A point just inside the marker pen must differ from the view, so the tools do show in
        // the capture.
        EXPECT_NE(shot.Pixel(tool.left + 2, tool.top + 2), shot.Pixel(view.left + 8, view.top + 4));
    }
    // The rendered image, white, with a patch brushed at its centre.
    window.SetViewState(CDocWindow::kViewImage);
    window.SetImageRect(window.Local());
    CDisplayPalette::UpdateRenderModeIcon();
    EXPECT_EQ(CIconPalette::ImageIndex(Image("image mode")), 0u);
    CImage* image = window.Document().RenderImage();
    {
        // The image is held while its pixels are written; the hold ends with this block, before
        // the brush works on the image.
        CHolder hold(image, true);
        for (uint32_t y = 0; y < image->TotalRows(); ++y)
            for (uint32_t x = 0; x < image->UnitsPerRow(); ++x)
                *image->At(x, y) = CImVector(0x00FFFFFFu);
    }
    const CiRect shown = window.DocImage()->LocalToPelixDesktop(window.DocImage()->LocalLocation());
    const C2iVector centre((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    const CiRect can = Find("spray can")->LocalToPelixDesktop(Find("spray can")->LocalLocation());
    px::HeadlessSetKeyDown('5', true);
    {
        sdltest::CScriptedInput input;
        // The first press brushes at the centre for as long as it is held. The click after it
        // lands in the spray can's rectangle, the same one that is handed to RenderBrush.
        input.Press(centre.x, centre.y)
            .Hold(3000)
            .Release()
            .Hold(2)
            .Press(can.left + 2, can.top + 2)
            .Hold(2)
            .Release()
            .Begin();
        ASSERT_EQ(window.RenderBrush(can), 0);
    }
    px::HeadlessSetKeyDown('5', false);
    EXPECT_GT(CDocWindow::BrushedPixels(), 500u);
    Settle();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", "DisplayPaletteBrush");
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    int32_t painted = 0;
    // Offsets -20 to 20 in steps of 2 give 21 * 21 = 441 samples, of which more than 50 must no
    // longer be white.
    for (int32_t y = centre.y - 20; y <= centre.y + 20; y += 2)
        for (int32_t x = centre.x - 20; x <= centre.x + 20; x += 2)
            painted += (shot.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(painted, 50);
    // Far from the patch the image is still white.
    EXPECT_EQ(shot.Pixel(shown.left + 2, shown.top + 2) & 0xFFFFFF, 0xFFFFFFu);
}
