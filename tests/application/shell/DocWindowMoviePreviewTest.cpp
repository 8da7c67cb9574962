#include "application/palettes/TimePalette.h"
#include "application/render/RenderMode.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/MoviePreviewFixture.h"
#include "tests/application/shell/ShownPreviewScreen.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kStory = CTimePalette::kPreviewStory;
constexpr uint32_t kAutoPlay = CTimePalette::kPreviewAutoPlay;
constexpr uint32_t kPlayMode = CTimePalette::kPreviewPlayMode;
constexpr uint32_t kFrameBorder = CTimePalette::kPreviewFrameBorder;

using MoviePreviewTest = MoviePreviewFixture;

std::vector<uint32_t> Pixels(CImage* image)
{
    std::vector<uint32_t> out;
    const CiRect all = image->TotalArea();
    CImNavigator nav(image, &all);
    for (uint32_t y = 0; nav.IsValid() && y < image->TotalRows(); ++y)
        for (uint32_t x = 0; x < image->UnitsPerRow(); ++x)
            out.push_back(nav.Row(y)[x].Get());
    return out;
}

// Marks put into frames' first pixels: words no rendered frame holds.
constexpr uint32_t kFrameMark = 0x13572400u;

// Sets an image's first pixel word, kept as a change of the image.
bool SetFirstPixel(CImage* image, uint32_t word)
{
    const CiRect all = image->TotalArea();
    const CImNavigator nav(image, &all, {.changed = true, .write = true});
    if (!nav.IsValid())
        return false;
    nav.Row(0)[0].Set(word);
    return true;
}

// The pointer's path of a drag: the desktop points it visits, one at each reading of the button or
// the pointer, then the button goes up.
std::vector<C2iVector> gPath;
size_t gStep = 0;
std::vector<uint32_t> gFramesSeen;
std::vector<uint32_t> gSceneMarks;
CDocWindow* gWindow = nullptr;
void DragStep()
{
    if (gWindow != nullptr) {
        gFramesSeen.push_back(gWindow->Document().Clock().CurrentFrame());
        gSceneMarks.push_back(gWindow->RenderFlags() & CDocWindow::kRenderSceneChanged);
    }
    if (gStep < gPath.size()) {
        px::HeadlessSetCursor(gPath[gStep].x, gPath[gStep].y);
        ++gStep;
    } else {
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
    }
}

// The clock of a play that loops until a key comes: the key is pushed once the build is done.
bool gKeyPushed = false;
uint32_t KeyOncePlaying()
{
    static uint32_t now = 2000000;
    if (!gKeyPushed && gWindow != nullptr && gWindow->MoviePreview()) {
        gKeyPushed = true;
        if (CPlatform* appl = CPlatform::Appl())
            sdltest::PushKey(appl->AppMenuBar(), SDLK_ESCAPE, true);
    }
    return now += 100;
}

} // namespace

TEST_F(MoviePreviewTest, AnAnimationOfNoFramesBeepsAndBuildsNothing)
{
    const double none = 0;
    Clock().SetDuration(&none);
    const uint32_t beeps = px::BeepCount();
    EXPECT_EQ(window->StartMoviePreview(), kErrNone);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_FALSE(window->MoviePreviewShown());
    EXPECT_EQ(window->NanoMovie().Count(), 0u);
}

TEST_F(MoviePreviewTest, TheGridShowsEveryFrameOnceAndASecondStartDoesNothing)
{
    window->SetMoviePreviewFlags(kStory);
    const double at = 2 / kRate;
    Clock().SetCurrentTime(&at, false);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    EXPECT_TRUE(window->MoviePreviewShown());
    EXPECT_TRUE(window->MoviePreview());
    ASSERT_EQ(window->NanoMovie().Count(), RangeFrames());
    // The grid lies over the view image; the newest frame is the current one and the clock stays
    // on it.
    EXPECT_EQ(window->NanoMovie().Sheet(), window->ViewImage());
    EXPECT_GE(window->NanoMovie().Cells(), RangeFrames());
    EXPECT_EQ(window->NanoMovie().CursorFrame(), int32_t(RangeFrames() - 1));
    EXPECT_EQ(Clock().CurrentFrame(), Clock().RangeEndFrame());
    EXPECT_EQ(RenderModeWord & kRenderModeMovie, 0u);
    const CImage* first = window->NanoMovie()[0];
    EXPECT_EQ(window->StartMoviePreview(), kErrNone);
    EXPECT_EQ(window->NanoMovie().Count(), RangeFrames());
    EXPECT_EQ(window->NanoMovie()[0], first);
    // Ending keeps the frames and the view image.
    EXPECT_EQ(window->EndMoviePreview(), kErrNone);
    EXPECT_FALSE(window->MoviePreviewShown());
    EXPECT_EQ(window->NanoMovie().Count(), RangeFrames());
    EXPECT_EQ(window->NanoMovie().Sheet(), nullptr);
    EXPECT_NE(window->ViewImage(), nullptr);
    EXPECT_TRUE(window->ViewImage()->IsValid());
}

TEST_F(MoviePreviewTest, FramesStillValidAreReusedAndShiftBuildsThemAgain)
{
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    // Each frame built is marked in its pixels: a frame built again may take a freed one's address,
    // never its mark.
    for (uint32_t i = 0; i < window->NanoMovie().Count(); ++i)
        ASSERT_TRUE(SetFirstPixel(window->NanoMovie()[i], kFrameMark + i));
    ASSERT_EQ(window->EndMoviePreview(), kErrNone);
    // Reused: the same frames.
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_EQ(window->NanoMovie().Count(), RangeFrames());
    for (uint32_t i = 0; i < window->NanoMovie().Count(); ++i)
        EXPECT_EQ(Pixels(window->NanoMovie()[i]).front(), kFrameMark + i);
    ASSERT_EQ(window->EndMoviePreview(), kErrNone);
    // With Shift every frame is made again.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    ASSERT_EQ(window->NanoMovie().Count(), RangeFrames());
    for (uint32_t i = 0; i < window->NanoMovie().Count(); ++i)
        EXPECT_NE(Pixels(window->NanoMovie()[i]).front(), kFrameMark + i);
    ASSERT_EQ(window->EndMoviePreview(), kErrNone);
    // An edit makes the frames stale: the next start builds them again.
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    EXPECT_FALSE(window->MoviePreview());
}

TEST_F(MoviePreviewTest, WithoutTheGridThePreviewPlaysInTheNanoAreaEndsAndTheTimeReturns)
{
    for (const uint32_t options : {kPlayMode, kAutoPlay, 0u}) {
        SCOPED_TRACE(options);
        window->SetMoviePreview(false);
        window->SetMoviePreviewFlags(options);
        const double at = 3 / kRate;
        Clock().SetCurrentTime(&at, false);
        // A looping play ends on input: a key comes once the frames are built.
        gWindow = window;
        gKeyPushed = false;
        if (options == kAutoPlay)
            CTimer::SetClock(&KeyOncePlaying);
        const int32_t result = window->StartMoviePreview();
        CTimer::SetClock(&Clock100);
        gWindow = nullptr;
        EXPECT_EQ(result, kErrNone);
        EXPECT_EQ(gKeyPushed, options == kAutoPlay);
        EXPECT_FALSE(window->MoviePreviewShown());
        EXPECT_EQ(window->NanoMovie().Count(), RangeFrames());
        EXPECT_EQ(window->NanoMovie().Sheet(), nullptr);
        EXPECT_EQ(Clock().CurrentFrame(), 3u);
        if (options != 0u) {
            // The nano image holds the frame of the time it came back to.
            EXPECT_EQ(Pixels(control->NanoImage()), Pixels(window->NanoMovie()[3]));
        }
        if (CPlatform* appl = CPlatform::Appl())
            appl->FlushQueue();
    }
}

TEST_F(MoviePreviewTest, AWindowTooSmallForOneCellSwitchesTheGridOffForGood)
{
    const C2iVector tiny(40, 30);
    ASSERT_EQ(window->SetImageSizes(&tiny, nullptr), kErrNone);
    window->SetImageRect(CiRect(0, 0, 30, 40));
    window->SetMoviePreviewFlags(kStory | kFrameBorder);
    EXPECT_EQ(window->StartMoviePreview(), kErrNone);
    EXPECT_EQ(window->MoviePreviewFlags() & kStory, 0u);
    EXPECT_FALSE(window->MoviePreviewShown());
    EXPECT_EQ(window->NanoMovie().Count(), RangeFrames());
}

TEST_F(MoviePreviewTest, ADragAcrossTheGridShowsEachFramePassedAndEvaluatesOnceAtTheRelease)
{
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_TRUE(window->MoviePreviewShown());
    CElement* image = window->DocImage();
    gPath.clear();
    // Each point twice: the press loop reads the button, then the pointer.
    for (uint32_t cell : {1u, 2u, 3u}) {
        gPath.push_back(image->LocalToPelixDesktop(CellCentre(cell)));
        gPath.push_back(gPath.back());
    }
    gStep = 0;
    gFramesSeen.clear();
    gSceneMarks.clear();
    gWindow = window;
    window->SetRenderFlags(0);
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    px::HeadlessSetPollHook(&DragStep);
    const int32_t result = window->MoviePreviewPress(nullptr, InWindow(CellCentre(0)));
    px::HeadlessSetPollHook(nullptr);
    gWindow = nullptr;
    EXPECT_EQ(result, kErrNone);
    // Every frame passed over was shown with its time; the document is brought to the last one
    // only after the release.
    EXPECT_NE(std::find(gFramesSeen.begin(), gFramesSeen.end(), 1u), gFramesSeen.end());
    EXPECT_NE(std::find(gFramesSeen.begin(), gFramesSeen.end(), 2u), gFramesSeen.end());
    for (const uint32_t mark : gSceneMarks)
        EXPECT_EQ(mark, 0u);
    EXPECT_EQ(Clock().CurrentFrame(), 3u);
    EXPECT_EQ(window->NanoMovie().CursorFrame(), 3);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderSceneChanged, 0u);
    EXPECT_EQ(Pixels(control->NanoImage()), Pixels(window->NanoMovie()[3]));
}

TEST_F(MoviePreviewTest, ASecondPressOnTheFirstPickedFrameEndsThePreviewAtTheNextHeartbeat)
{
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    // The clock stands still, so the second press comes at once.
    CTimer::SetClock([] { return uint32_t(5000000); });
    window->SetRedrawFlags(0);
    ASSERT_EQ(window->MoviePreviewPress(nullptr, InWindow(CellCentre(1))), kErrNone);
    EXPECT_EQ(Clock().CurrentFrame(), 1u);
    // Another frame is picked as usual.
    ASSERT_EQ(window->MoviePreviewPress(nullptr, InWindow(CellCentre(2))), kErrNone);
    EXPECT_EQ(Clock().CurrentFrame(), 2u);
    EXPECT_TRUE(window->MoviePreviewShown());
    // The frame picked first again: the window is marked, the heartbeat's redraw ends the preview.
    ASSERT_EQ(window->MoviePreviewPress(nullptr, InWindow(CellCentre(2))), kErrNone);
    EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawScene, 0u);
    EXPECT_TRUE(window->MoviePreviewShown());
    const CCFEntryParms parms(0, 0);
    static_cast<void>(CDocWindow::OnHeartbeat(intptr_t(window), &parms, nullptr));
    EXPECT_FALSE(window->MoviePreviewShown());
}

TEST_F(MoviePreviewTest, HoveringMovesTheHighlightAndTheFrameNumberCountsFromTheRangeStart)
{
    SetFrames(8);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartFrame(3);
    Clock().SetRangeEndFrame(6);
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_EQ(window->NanoMovie().Count(), 4u);
    heard.clear();
    C2iVector point = CellCentre(1);
    EXPECT_EQ(window->MoviePreviewHover(&point), kErrNone);
    EXPECT_EQ(window->NanoMovie().HighlightFrame(), 1);
    ASSERT_FALSE(Help().empty());
    EXPECT_EQ(Help().back().name, "14Movie Preview");
    EXPECT_EQ(Help().back().cls, "12Frame #1");
    // The same frame again changes nothing and sends nothing.
    heard.clear();
    EXPECT_EQ(window->MoviePreviewHover(&point), kErrNone);
    EXPECT_TRUE(Help().empty());
    point = CellCentre(0);
    EXPECT_EQ(window->MoviePreviewHover(&point), kErrNone);
    EXPECT_EQ(window->NanoMovie().HighlightFrame(), 0);
    ASSERT_FALSE(Help().empty());
    EXPECT_EQ(Help().back().cls, "12Frame #0");
    // Off the grid: no hover highlight, empty lines.
    point = C2iVector(1, 1);
    EXPECT_EQ(window->MoviePreviewHover(&point), kErrNone);
    EXPECT_EQ(window->NanoMovie().HighlightFrame(), -1);
    EXPECT_EQ(Help().back().name, "");
    EXPECT_EQ(window->NanoMovie().CursorFrame(), 3);
}

TEST_F(MoviePreviewTest, TheTimePaletteShowsTheFrameOfANewTimeWhileThePreviewIsShown)
{
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    Clock().SetCurrentFrame(1);
    ASSERT_EQ(time->ShowCurrentTime(), kErrNone);
    EXPECT_TRUE(window->MoviePreviewShown());
    EXPECT_EQ(window->NanoMovie().CursorFrame(), 1);
    EXPECT_EQ(Pixels(control->NanoImage()), Pixels(window->NanoMovie()[1]));
    // A render ends it.
    static_cast<void>(window->Render());
    EXPECT_FALSE(window->MoviePreviewShown());
}

TEST_F(MoviePreviewTest, ThePlayButtonPlaysTheShownPreviewAndNewOptionsLayTheGridOutAgain)
{
    window->SetMoviePreviewFlags(kStory | kPlayMode);
    // The build plays once to the range end.
    ASSERT_EQ(window->StartMoviePreview(), kErrSilent25);
    ASSERT_TRUE(window->MoviePreviewShown());
    EXPECT_EQ(Clock().CurrentFrame(), Clock().RangeEndFrame());
    // The time palette's play runs the frames again from the start of the range, once.
    Clock().SetCurrentFrame(0);
    static_cast<void>(time->Play());
    EXPECT_TRUE(window->MoviePreviewShown());
    EXPECT_EQ(Clock().CurrentFrame(), Clock().RangeEndFrame());
    EXPECT_EQ(window->NanoMovie().CursorFrame(), int32_t(RangeFrames() - 1));
    // Bordered cells: the layout made again keeps the current frame.
    window->SetMoviePreviewFlags(kStory | kFrameBorder | CTimePalette::kPreviewPages);
    window->RedrawMoviePreview();
    EXPECT_EQ(window->NanoMovie().m_cellStyle, CNanoMovie::kBands);
    EXPECT_EQ(window->NanoMovie().m_pageScroll, 1);
    EXPECT_EQ(window->NanoMovie().CursorFrame(), int32_t(RangeFrames() - 1));
    EXPECT_EQ(window->NanoMovie().Sheet(), window->ViewImage());
}

TEST_F(MoviePreviewTest, TheMenuCommandStartsThePreview)
{
    window->SetMoviePreviewFlags(kStory);
    uint32_t code = FourCharCode("pran");
    EXPECT_EQ(manager->HandleMenuCommand(code), kUITaken);
    EXPECT_TRUE(window->MoviePreviewShown());
    EXPECT_EQ(window->NanoMovie().Count(), RangeFrames());
}

// Opening a scene ends the preview before the read: no frame of the old scene stays over the view
// or is taken again.
TEST_F(MoviePreviewTest, OpeningASceneEndsThePreviewFirst)
{
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_TRUE(window->MoviePreviewShown());
    CFileSp scene;
    ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
    std::filesystem::copy_file(scene.Name(), PathOf("opened.qv5"));
    ASSERT_EQ(window->OpenDocument(CFileSp(PathOf("opened.qv5").c_str())), kErrNone);
    EXPECT_FALSE(window->MoviePreviewShown());
    // The old scene's frames are stale: the next start builds them again.
    EXPECT_FALSE(window->MoviePreview());
}

// The story preview puts the real-time preview screen away; Escape while it is shown brings the
// screen back with the two palettes over it, and leaves ending the preview to the time palette.
TEST_F(MoviePreviewTest, EscapeBringsBackTheRealTimeScreenThePreviewPutAway)
{
    const CShownPreviewScreen screen(window);
    ASSERT_EQ(screen.Shown(), kErrNone);
    window->SetMoviePreviewFlags(kStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    ASSERT_TRUE(window->MoviePreviewShown());
    EXPECT_FALSE(IsPreviewScreenVisible());
    ASSERT_TRUE(IsPreviewScreenActive());
    time->Hide();
    CPlatformData escape(window->DestWindow(), CPlatformData::kKeyDown, px::kKeyEscape, 1);
    escape.SetMessage0(px::kKeyEscape);
    EXPECT_EQ(window->HandleKeyDown(&escape), kErrNone);
    EXPECT_TRUE(IsPreviewScreenVisible());
    EXPECT_FALSE(IsPreviewScreenActive());
    EXPECT_NE(time->Visible(), 0);
    EXPECT_TRUE(window->MoviePreviewShown());
}
