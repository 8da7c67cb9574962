/*
 * Makes short movies through the document window with a test plug-in, then checks what the plug-in
 * was sent, what state the window and clock are left in, and which texts are shown. MovieTestHook
 * copies the record of each movie selector into gCalls while the call runs, and the tests read
 * that list afterwards. Two hooks replace the user: AbortAfterPolls interrupts a render, and the
 * turn hook answers the dialog that follows. They are steered through globals that SetUp resets,
 * so a test sets them after SetUp and before MakeMovie. The parameterized tests repeat the text
 * checks with altered interface data.
 */
#include "application/dialogs/MakeMovie.h"
#include "application/plugins/abi/QVPluginABI.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderMode.h"
#include "application/render/passes/RenderHooks.h"
#include "application/shell/CancelRender.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/MoviePreviewFixture.h"
#include "tests/application/shell/ShownPreviewScreen.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the movie plug-in was handed: the selector and the record's fields at that call.
struct SMovieCall {
    int32_t selector = 0;
    float resolution = 0;
    int32_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    int32_t firstRow = 0;
    int32_t rows = 0;
    // Only whether the pointer was set is kept. The pointer itself is not stored, since the
    // record's pixels are null again once the movie is done.
    bool pixels = false;
    float frameRate = 0;
    int32_t movieFrame = 0;
    int32_t frameNumber = 0;
    int32_t duration = 0;
    // The ray tracer's state read from the document during the call, not after it. It stays 0 when
    // gMovieWindow is null.
    int32_t renderState = 0;
    // With gPreviewCapture: the frame sent, and what the preview screen showed over the same rows.
    std::vector<uint32_t> frame;
    std::vector<uint32_t> onPreview;
};
// In order of arrival. The tests index it directly, so they first assert the list of selectors.
std::vector<SMovieCall> gCalls;
bool gPreviewCapture = false;
// Painted over the preview screen after each frame was looked at, so the next must draw over it.
constexpr uint32_t kScribble = 0xFF13579Bu;
CDocWindow* gMovieWindow = nullptr;
int gAsked = 0;
bool gCancel = false;
// Polls to let pass before one abort; a negative count means no abort at all.
int gPollsLeft = -1;

// Answers true exactly once per count set. With 2 the answers are false, false, true, and the
// count is then -1, so all later polls answer false. That lets a resumed render run to its end
// instead of being stopped again.
bool AbortAfterPolls()
{
    if (gPollsLeft < 0)
        return false;
    return gPollsLeft-- == 0;
}

} // namespace

// Stands outside the unnamed namespace and has C linkage, so its name is external and unmangled.
// It gets no context argument, which is why it reports through globals.
extern "C" void MovieTestHook(int32_t selector, void* record)
{
    // Must come before the cast: only for selectors from QV_SEL_START on is the record read as a
    // QVMovieRecord.
    if (selector < QV_SEL_START)
        return;
    const auto& movie = *static_cast<const QVMovieRecord*>(record);
    SMovieCall call;
    call.selector = selector;
    call.resolution = movie.image.resolution;
    call.bitsPerPixel = movie.image.bitsPerPixel;
    call.width = movie.image.width;
    call.height = movie.image.height;
    call.bytesPerRow = movie.image.bytesPerRow;
    call.firstRow = movie.image.firstRow;
    call.rows = movie.image.rows;
    call.pixels = movie.image.pixels != nullptr;
    call.frameRate = movie.frameRate;
    call.movieFrame = movie.movieFrame;
    call.frameNumber = movie.frameNumber;
    call.duration = movie.duration;
    if (gMovieWindow != nullptr)
        call.renderState = gMovieWindow->Document().RaytraceParms()->m_nRenderState;
    CPreviewScreen* screen = ThePreviewScreen();
    // Null when there is no preview screen, and the capture below is then skipped while the call
    // is still recorded.
    CArgbSurface* surface = screen != nullptr ? px::WinSurface(px::Window(screen->DestWindow())) : nullptr;
    if (gPreviewCapture && selector == QV_SEL_WRITE && surface != nullptr && movie.image.pixels != nullptr) {
        const auto* pixels = static_cast<const uint32_t*>(movie.image.pixels);
        // Copies width times height pixels in one run, which relies on rows of four bytes a pixel
        // without padding. The one-frame test checks that bytesPerRow is width * 4.
        call.frame.assign(pixels, pixels + size_t(movie.image.width) * size_t(movie.image.height));
        // Walks the rows in the same order as the frame copy, so equal indices mean the same
        // pixel. A place outside the surface adds 0 rather than nothing, which keeps both vectors
        // the same length.
        for (int32_t y = 0; y < movie.image.height; ++y)
            for (int32_t x = 0; x < movie.image.width; ++x)
                call.onPreview.push_back(
                    x < surface->Width() && y < surface->Height() ? surface->Pixel(x, y) : 0u);
        // Only after the screen was read, or the capture would hold nothing but the scribble.
        surface->Fill(tagRECT {0, 0, surface->Width(), surface->Height()}, kScribble);
    }
    gCalls.push_back(call);
}

namespace {

// Gives each test its own temporary folder with a plug-in, a dialog aimed at out.frm in it, and a
// 24 x 16 image. SetUp installs process-wide hooks and the plug-in folder, and TearDown has to
// take them back.
class MovieTest : public MoviePreviewFixture {
protected:
    void SetUp() override
    {
        MoviePreviewFixture::SetUp();
        // The globals outlive a test, so what an earlier one left here would leak into the next.
        gCalls.clear();
        gPreviewCapture = false;
        gAsked = 0;
        gCancel = false;
        gPollsLeft = -1;
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/t55movieXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "plugins");
        // Stays empty: the plug-in folder for the test without a movie format.
        fs::create_directories(root / "none");
        fs::copy_file(
            fs::path(T55_SHELL_MOVIE_PLUGIN_DIR) / "movieone.qvm", root / "plugins" / "movieone.qvm");
        CDocWindow::SetPluginFolder(((root / "plugins").string() + "/").c_str());
        ASSERT_EQ(CResourceEnv::CreateData(movieEnv, "makemovie.dat", CFile::kPermRead), 0);
        dialog = std::make_unique<CMakeMovie>(&manager->CmdFunction(), movieEnv);
        dialog->SetDocWindow(window);
        dialog->m_frameRate = kRate;
        dialog->m_formatIndex = 0;
        dialog->SetDestinationPath((root / "out.frm").string().c_str());
        std::snprintf(dialog->m_movieRecord.image.header.text1,
            sizeof dialog->m_movieRecord.image.header.text1, "%s", "out.frm");
        // The size the ray-traced movie is expected to have in its record.
        const C2iVector image(24, 16);
        ASSERT_EQ(window->SetImageSizes(nullptr, &image), kErrNone);
        gMovieWindow = window;
        // The hooks in place before are kept for TearDown. Only the abort poll is set; the other
        // three entries are null.
        m_hooks = InstallRenderHooks({&AbortAfterPolls, nullptr, nullptr, nullptr});
        // Plays the user's part when a stopped render asks: it counts the question and sends
        // "cancel" or "resume" as gCancel says. The lambda captures nothing and so has to use
        // globals.
        CCancelRender::SetTurnHook([](CCancelRender& d) {
            ++gAsked;
            static_cast<void>(d.HandleUIMessage(CUIMessage(CUIMessage::kCommand,
                gCancel ? "cancel" : "resume", "", CCancelRender::kTree, CUIMessage::kBroadcast)));
        });
    }
    void TearDown() override
    {
        CCancelRender::SetTurnHook(nullptr);
        InstallRenderHooks(m_hooks);
        gMovieWindow = nullptr;
        // The dialog was built on movieEnv, so it goes before the environment is deleted.
        dialog.reset();
        delete movieEnv;
        CDocWindow::SetPluginFolder(nullptr);
        // With an error code remove_all reports a failure there instead of throwing, so clean-up
        // goes on to the base fixture.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        MoviePreviewFixture::TearDown();
    }
    // The movie's range in frames at the dialog's rate.
    void Range(int32_t first, int32_t last)
    {
        // Both ends belong to the movie: 4 and 6 give three frames, 3 and 3 give one.
        dialog->m_startFrame = first;
        dialog->m_endFrame = last;
    }
    std::vector<int32_t> Selectors() const
    {
        std::vector<int32_t> out;
        for (const SMovieCall& c : gCalls)
            out.push_back(c.selector);
        return out;
    }
    bool Heard(const char* name, const char* group) const
    {
        for (const SMovieHeard& h : heard)
            if (h.name == name && h.group == group)
                return true;
        return false;
    }

    fs::path root;
    // Owned by the fixture through a plain pointer and deleted in TearDown.
    CResourceEnv* movieEnv = nullptr;
    std::unique_ptr<CMakeMovie> dialog;
    SRenderHooks m_hooks;
};

} // namespace

TEST_F(MovieTest, AOneFrameMovieSendsEachSelectorOnceWithTheRecordFilledAndPutsEverythingBack)
{
    SetFrames(10);
    // The clock's own range, 2 to 7, differs from the movie's 3 to 3, so a range left behind by
    // the movie would show in the checks below.
    Clock().SetRangeSet(true);
    Clock().SetRangeStartFrame(2);
    Clock().SetRangeEndFrame(7);
    Clock().SetPlayMode(2);
    Clock().SetPlaysBackward(true);
    Clock().SetAutoKey(false);
    window->SetReportAfterRender(true);
    Range(3, 3);
    ASSERT_EQ(window->MakeMovie(true), kErrNone);
    ASSERT_EQ(Selectors(), (std::vector<int32_t> {QV_SEL_START, QV_SEL_WRITE, QV_SEL_FINISH}));
    const SMovieCall& start = gCalls[0];
    EXPECT_EQ(start.resolution, 72.0f);
    EXPECT_EQ(start.bitsPerPixel, 32);
    EXPECT_EQ(start.width, int32_t(window->ViewImage()->UnitsPerRow()));
    EXPECT_EQ(start.height, int32_t(window->ViewImage()->TotalRows()));
    EXPECT_EQ(start.bytesPerRow, start.width * 4);
    EXPECT_EQ(start.firstRow, 0);
    EXPECT_EQ(start.rows, start.height);
    EXPECT_TRUE(start.pixels);
    EXPECT_EQ(start.frameRate, float(kRate));
    EXPECT_EQ(start.duration, int32_t(Clock().DurationFrame()));
    // movieFrame counts from 0 within the movie, while frameNumber is the frame on the time line,
    // here 3.
    EXPECT_EQ(gCalls[1].movieFrame, 0);
    EXPECT_EQ(gCalls[1].frameNumber, 3);
    EXPECT_EQ(dialog->m_movieRecord.image.pixels, nullptr);
    // The progress line of the one frame: too few frames for an estimate.
    EXPECT_NE(window->MovieProgressLine().find("Remaining Calculating..."), std::string::npos)
        << window->MovieProgressLine();
    EXPECT_NE(window->MovieProgressLine().find("Frame 1 of 1 (100%)"), std::string::npos);
    // Put back: range, play mode and direction, auto-key, report switch, fast drawing; the time
    // stays at the frame made.
    EXPECT_EQ(Clock().RangeStartFrame(), 2u);
    EXPECT_EQ(Clock().RangeEndFrame(), 7u);
    EXPECT_EQ(Clock().PlayMode(), 2);
    EXPECT_TRUE(Clock().PlaysBackward());
    EXPECT_FALSE(Clock().AutoKey());
    EXPECT_FALSE(window->FastDrawing());
    EXPECT_EQ(RenderModeWord & kRenderModeMovie, 0u);
    EXPECT_EQ(Clock().CurrentFrame(), 3u);
    // The movie took the destination's place; the dialog keeps its name and offers to open it.
    EXPECT_TRUE(fs::exists(root / "out.frm"));
    EXPECT_STREQ(dialog->OutputName(), "out.frm");
    EXPECT_TRUE(Heard("open movie", "make movie"));
    EXPECT_TRUE(Heard("time palette", "docwindow"));
}

TEST_F(MovieTest, EveryFrameOfTheRangeIsSentInOrderWithItsNumbers)
{
    SetFrames(10);
    Range(4, 6);
    ASSERT_EQ(window->MakeMovie(true), kErrNone);
    // Pairs of movieFrame and frameNumber. For the range 4 to 6 the first runs 0, 1, 2 beside 4,
    // 5, 6, so a skipped, repeated or swapped frame changes the list.
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (const SMovieCall& c : gCalls)
        if (c.selector == QV_SEL_WRITE)
            frames.emplace_back(c.movieFrame, c.frameNumber);
    EXPECT_EQ(frames, (std::vector<std::pair<int32_t, int32_t>> {{0, 4}, {1, 5}, {2, 6}}));
    EXPECT_NE(window->MovieProgressLine().find("Frame 3 of 3 (100%)"), std::string::npos);
}

TEST_F(MovieTest, ARayTracedFrameInterruptedAndResumedIsCompletedBeforeItIsSent)
{
    Range(1, 1);
    // Every reading of the clock is past the render's poll interval; the render stops at once.
    CTimer::SetClock([] {
        static uint32_t now = 3000000;
        return now += 600;
    });
    // The first poll aborts and leaves -1, so the render stops once and, after "resume", is not
    // stopped again. That is why gAsked must be 1.
    gPollsLeft = 0;
    ASSERT_EQ(window->MakeMovie(false), kErrNone);
    EXPECT_EQ(gAsked, 1);
    ASSERT_EQ(Selectors(), (std::vector<int32_t> {QV_SEL_START, QV_SEL_WRITE, QV_SEL_FINISH}));
    // Read while the write selector was handled, so it shows the render was finished before the
    // frame went out and not merely by the end of the movie.
    EXPECT_EQ(gCalls[1].renderState, C3dRaytraceParm::kStateFinished);
    EXPECT_EQ(gCalls[0].width, 24);
    EXPECT_EQ(gCalls[0].height, 16);
}

TEST_F(MovieTest, CancelInTheDialogStopsTheMovieBeforeTheFrameIsSent)
{
    Range(1, 2);
    CTimer::SetClock([] {
        static uint32_t now = 4000000;
        return now += 600;
    });
    gPollsLeft = 0;
    gCancel = true;
    EXPECT_EQ(window->MakeMovie(false), kErrCancelled);
    EXPECT_EQ(gAsked, 1);
    // A started movie is still finished after a cancel, but neither of the two frames is written.
    EXPECT_EQ(Selectors(), (std::vector<int32_t> {QV_SEL_START, QV_SEL_FINISH}));
    EXPECT_FALSE(Heard("open movie", "make movie"));
}

TEST_F(MovieTest, WithoutAMovieFormatNothingIsRenderedAndNoSelectorSent)
{
    CDocWindow::SetPluginFolder(((root / "none").string() + "/").c_str());
    window->SetReportAfterRender(true);
    Range(0, 1);
    EXPECT_EQ(window->MakeMovie(true), kErrNotFound);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(window->FastDrawing());
    EXPECT_FALSE(fs::exists(root / "out.frm"));
}

// Shown over the view, the real-time preview screen plays the movie back: every frame is drawn into
// the view image, sent, and shown on the screen, whatever the view image held before.
TEST_F(MovieTest, AWireframeMovieWithThePreviewScreenShownDrawsEachFrameIntoIt)
{
    SetFrames(10);
    Range(2, 4);
    const CShownPreviewScreen screen(window);
    ASSERT_EQ(screen.Shown(), kErrNone);
    ASSERT_TRUE(IsPreviewScreenVisible());
    // What the view image held before the movie is not a frame of it.
    CImage* view = window->ViewImage();
    ASSERT_NE(view, nullptr);
    {
        // The inner block ends the hold before MakeMovie draws into the same image.
        CHolder hold(view, true);
        ASSERT_TRUE(hold.IsHeld());
        for (uint32_t y = 0; y < view->TotalRows(); ++y)
            for (uint32_t x = 0; x < view->UnitsPerRow(); ++x)
                *view->At(x, y) = CImVector(kScribble);
    }
    gPreviewCapture = true;
    ASSERT_EQ(window->MakeMovie(true), kErrNone);
    // Pointers into gCalls stay valid only because no call is recorded after MakeMovie has
    // returned.
    std::vector<const SMovieCall*> frames;
    for (const SMovieCall& c : gCalls)
        if (c.selector == QV_SEL_WRITE)
            frames.push_back(&c);
    ASSERT_EQ(frames.size(), 3u);
    for (const SMovieCall* c : frames) {
        ASSERT_FALSE(c->frame.empty());
        ASSERT_EQ(c->onPreview.size(), c->frame.size());
        // Counts the differences, so a bad frame gives one failure instead of one for each pixel.
        // A screen that was not redrawn would still hold kScribble from the capture before and
        // differ from the frame.
        size_t differing = 0;
        for (size_t i = 0; i < c->frame.size(); ++i)
            differing += c->onPreview[i] != c->frame[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "frame " << c->frameNumber << std::hex << " " << c->frame[0] << " "
                                 << c->onPreview[0];
        // The view image was filled with kScribble before the movie, so this value in the first
        // pixel would mean the frame was sent without being drawn.
        EXPECT_NE(c->frame[0], kScribble) << "frame " << c->frameNumber;
    }
    // Playback ends with the movie.
    EXPECT_FALSE(CPreviewScreen::Playback());
    EXPECT_EQ(RenderModeWord & kRenderModeMovie, 0u);
}

// Over a rendered image "play" opens the make-movie dialog and leaves the time alone; over the scene
// drawing it plays the animation.
TEST_F(MovieTest, PlayOverARenderedImageOpensTheMakeMovieDialog)
{
    SetFrames(10);
    // Frame 3 expressed in seconds, at kRate frames a second.
    const double third = 3.0 / kRate;
    Clock().SetCurrentTime(&third, false);
    window->SetViewState(CDocWindow::kViewImage);
    EXPECT_EQ(time->Play(), kErrNone);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Clock().CurrentFrame(), 3u);
    EXPECT_FALSE(window->TimeChanging());
    ASSERT_EQ(dialog->HandleUIMessage(
                  CUIMessage(CUIMessage::kCommand, "cancel", "", CMakeMovie::kTree, CUIMessage::kBroadcast)),
        kUITaken);
    // The dialog must be gone before the second Play, otherwise the check that it stays closed
    // would say nothing.
    ASSERT_FALSE(dialog->Visible());
    window->SetViewState(CDocWindow::kViewShown);
    static_cast<void>(time->Play());
    EXPECT_FALSE(dialog->Visible());
    EXPECT_GT(Clock().CurrentFrame(), 3u);
}

namespace {

// The texts of a window's data file that the movie and the preview's information lines format.
struct SMovieTexts {
    const char* label;
    std::string progress; // entry 0 of the movie text list
    std::string title; // entry 5 of "image info"
    std::string frame; // entry 6 of "image info"
    // What shows for the one-frame movie and for frame 1 of the preview.
    std::string progressEnd;
    std::string titleShown;
    std::string frameShown;
};

// The case's name in test lists: its label (the default would print the strings' bytes).
void PrintTo(const SMovieTexts& t, std::ostream* os)
{
    *os << t.label;
}

constexpr const char* kBuiltInProgressEnd = ": frame 1 of 1 (100%)";
constexpr const char* kBuiltInTitle = "14Movie Preview";
constexpr const char* kBuiltInFrame = "12Frame #1";

// A text is used only if its conversions fit the arguments: two strings and three longs for the
// progress line, none for the title, one long for the frame. Otherwise the built-in text replaces
// it. The cut to 127 comes before formatting: "Frame %ld " is 10 characters, so 117 of the 200 f's
// remain, and the output is shorter still because %ld becomes 1. In the last case 125 x's and
// "%ld" make 128, the cut leaves "%l", and the built-in text is used.
const SMovieTexts kMovieTexts[] = {
    {"AStringWhereANumberIsPassed", "Elapsed %s Remaining %s Frame %s of %ld (%ld%%)", "Preview %s",
        "Frame %s", kBuiltInProgressEnd, kBuiltInTitle, kBuiltInFrame},
    {"TooManyConversions", "%s %s %ld %ld %ld %ld", "Preview %ld", "Frame %ld of %ld", kBuiltInProgressEnd,
        kBuiltInTitle, kBuiltInFrame},
    {"AWrite", "%s %s %ld %ld %ld%n", "%n", "%ld%n", kBuiltInProgressEnd, kBuiltInTitle, kBuiltInFrame},
    {"TooFewOrAStar", "%s %s %ld", "50%", "Frame %*ld", kBuiltInProgressEnd, kBuiltInTitle, kBuiltInFrame},
    {"ADoubleOrAShortOrNone", "%s %s %ld %ld %f", "", "Frame %hd", kBuiltInProgressEnd, kBuiltInTitle,
        kBuiltInFrame},
    {"MatchingTextsCutAt127", "Took %s, left %s; %ld/%ld = %ld%%", std::string(200, 'T'),
        "Frame %ld " + std::string(200, 'f'), "; 1/1 = 100%", std::string(127, 'T'),
        "Frame 1 " + std::string(117, 'f')},
    // Cut to 127 characters the frame text would end in half a conversion.
    {"ACutThroughAConversion", "%s %s %ld %ld %ld", "Preview", std::string(125, 'x') + "%ld", " 1 1 100",
        "Preview", kBuiltInFrame},
};

// The window's interface file is a copy of the built one with these texts; the other interface
// files are the built ones.
class MovieTextsTest : public MovieTest, public testing::WithParamInterface<SMovieTexts> {
protected:
    std::string InterfaceFolder() override
    {
        CFileSp built;
        if (CAppl::Appl()->ResolveApplRel_("docwindow.dat", "data/", built) != kErrNone) {
            // ADD_FAILURE and not an ASSERT, which would need a function returning void. The
            // folder returned next only lets the caller go on.
            ADD_FAILURE() << "no built interface files";
            return "data/";
        }
        const fs::path from = fs::path(built.Name()).parent_path();
        const fs::path to = folder / "interface";
        fs::create_directories(to);
        // docwindow.dat is left out of the links: copy_file below fails if the target exists, and
        // a write through a link would change the built file.
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != "docwindow.dat")
                fs::create_symlink(entry.path(), to / entry.path().filename());
        fs::copy_file(from / "docwindow.dat", to / "docwindow.dat");
        CResourceEnv env(CFileSp((to / "docwindow.dat").c_str()), CFile::kPermReadWrite);
        const SMovieTexts& texts = GetParam();
        EXPECT_EQ(Replace(env, 1000, "movie progress", {texts.progress}), 0);
        // The position in the list is what counts: the title must stay entry 5 and the frame text
        // entry 6, counted from 0.
        std::vector<std::string> info = {"", "12%ld x %ld pixels", "12%ld object", "12%ld objects",
            "12%ld triangles", texts.title, texts.frame, "121 triangle", "12No triangles", "12No objects"};
        EXPECT_EQ(Replace(env, 6, "image info", info), 0);
        return to.string() + "/";
    }
    static int32_t Replace(
        CResourceEnv& env, int32_t identity, const char* name, const std::vector<std::string>& texts)
    {
        // The old entry goes first, so that the identity does not end up with two. Only the result
        // of the adding is returned.
        env.RemoveResEntry(CResRef(kCIxTextResType, identity));
        return AddResourceBytes(env, kCIxTextResType, identity, IxTextList(texts), name);
    }
};

} // namespace

TEST_P(MovieTextsTest, TextsTakingOtherArgumentsGiveWayToTheBuiltInOnesAndLinesAreCutAt127)
{
    const SMovieTexts& texts = GetParam();
    SetFrames(10);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartFrame(3);
    Clock().SetRangeEndFrame(6);
    window->SetMoviePreviewFlags(CTimePalette::kPreviewStory);
    ASSERT_EQ(window->StartMoviePreview(), kErrNone);
    // The range 3 to 6 includes both ends and so gives four pictures.
    ASSERT_EQ(window->NanoMovie().Count(), 4u);
    heard.clear();
    C2iVector point = CellCentre(1);
    EXPECT_EQ(window->MoviePreviewHover(&point), kErrNone);
    ASSERT_FALSE(Help().empty());
    EXPECT_EQ(Help().back().name, texts.titleShown);
    EXPECT_EQ(Help().back().cls, texts.frameShown);
    ASSERT_EQ(window->EndMoviePreview(), kErrNone);

    Range(3, 3);
    ASSERT_EQ(window->MakeMovie(true), kErrNone);
    const std::string& line = window->MovieProgressLine();
    // Must be an ASSERT: with a shorter line the unsigned subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(line.size(), texts.progressEnd.size()) << line;
    EXPECT_EQ(line.substr(line.size() - texts.progressEnd.size()), texts.progressEnd) << line;
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(DataFiles, MovieTextsTest, testing::ValuesIn(kMovieTexts),
    [](const testing::TestParamInfo<SMovieTexts>& info) { return std::string(info.param.label); });
