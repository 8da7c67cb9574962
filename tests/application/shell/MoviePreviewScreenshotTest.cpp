// The movie preview on a real (virtual) display: the grid of the working range's frames laid over the
// document window's view, the current frame framed in the cursor colour. The capture lands in
// screenshots/ of the build folder; without a display the test skips.
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/shell/MoviePreviewFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class MoviePreviewScreenshot : public MoviePreviewFixture {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        MoviePreviewFixture::SetUp();
    }
    void TearDown() override
    {
        // A skipped test set nothing up.
        if (manager)
            MoviePreviewFixture::TearDown();
    }
};

} // namespace

TEST_F(MoviePreviewScreenshot, TheGridOfFramesOverTheViewWithTheCurrentFrameFramed)
{
    // A sphere in the view, so that the frames show something.
    auto* ball = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(ball, nullptr);
    ball->SetDefaults();
    ASSERT_EQ(Doc().ObjectSystem()->Register(ball), kErrNone);
    ASSERT_EQ(window->RebuildDocumentTables(false), kErrNone);
    SetFrames(12);
    // A window of 800 x 560 that its view fills: four rows of four cells.
    const C2iVector view(800, 560);
    ASSERT_EQ(window->SetImageSizes(&view, nullptr), kErrNone);
    window->SetImageRect(CiRect(0, 0, view.y, view.x));
    ASSERT_EQ(window->LayoutImageElement(false), 0);
    ASSERT_TRUE(window->Resize(view, false));
    // Beside and below the palettes, which stay above the document window.
    ASSERT_TRUE(window->MoveTo(C2iVector(220, 70)));
    window->Show(true);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), kErrNone);
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    window->SetMoviePreviewFlags(CTimePalette::kPreviewStory | CTimePalette::kPreviewFrameBorder);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_TRUE(window->MoviePreviewShown());
    // The current frame is the fifth; the grid goes to the screen.
    Clock().SetCurrentFrame(4);
    ASSERT_EQ(time->ShowCurrentTime(), kErrNone);
    window->ReleaseDrawingDest(window->DrawingDest());
    SDL_PumpEvents();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The cursor frame runs along the inside of the current cell, its two outermost rows.
    CiRect outer;
    CiRect inner;
    window->NanoMovie().CellRects(4, outer, inner);
    const C2iVector origin = CDocWindow::InWindow(*window->DocImage()).TopLeft();
    inner.Offset(origin.x, origin.y);
    const CiRect cell = window->LocalToPelixDesktop(inner);
    int32_t framed = 0;
    for (int32_t x = cell.left; x < cell.right; ++x)
        framed += (shot.Pixel(x, cell.top) & 0xFFFFFFu) == CNanoMovie::kCursorFrame;
    EXPECT_GT(framed, cell.Width() / 2);
    EXPECT_EQ(window->NanoMovie().CursorFrame(), 4);
}
