// The nano preview movie: frames kept as copies, the single-step and the full play with their ends,
// periods and input on a clock that moves one millisecond per reading, and the sheet of cells with
// its layout, background, block frame, marks, scrolling and hit tests, read back pixel by pixel.
#include "application/dialogs/NanoMovie.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/ArgbSurface.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The value the next clock reading returns; SetUp puts it back to 1000, so the tests all start
// from the same time.
uint32_t gNow = 0;

// Returns the present value and then moves it on, so a loop that waits by reading the timer ends
// without real time passing.
uint32_t SteppingClock()
{
    return gNow++;
}

// The caller owns the image. The checks are EXPECT because ASSERT returns without a value and
// compiles only in a void function.
CImage* MakeImage(uint32_t width, uint32_t height, uint32_t argb)
{
    auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
    EXPECT_TRUE(image->IsValid());
    EXPECT_TRUE(image->SetIVs(argb));
    return image;
}

// Reads through a navigator over the whole image. If that is not valid the result is 0xDEAD, whose
// alpha is 0, unlike the opaque frame colours.
uint32_t PixelAt(CImage* image, int32_t x, int32_t y)
{
    const CiRect whole = image->TotalArea();
    const CImNavigator nav(image, &whole);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0xDEADu;
}

// Frame i is 10 x 8 pixels of the opaque colour 0x0000i0.
constexpr uint32_t kFrameWidth = 10;
constexpr uint32_t kFrameHeight = 8;
// Frame 3 is 0xFF000030; frame 30 is 0xFF0001E0, its number having run into the green byte. The
// alpha keeps frame 0 apart from a cleared pixel, which is 0.
uint32_t FrameColour(uint32_t i)
{
    return 0xFF000000u | (i << 4);
}

// The application's spool environment for the frames, replaced while the fixture lives.
class CSpoolGuard {
public:
    // The members are initialised before the body runs, so the old environment is noted before the
    // new one takes its place.
    CSpoolGuard()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
    }
    CSpoolGuard(const CSpoolGuard&) = delete;
    CSpoolGuard& operator=(const CSpoolGuard&) = delete;
    // The body runs before m_spool is destroyed, so the application no longer points to the
    // guard's environment when it is freed.
    ~CSpoolGuard() { CApplCore::appl_->SetSpoolEnv(m_previous); }

private:
    CSpoolEnv* m_previous;
    std::unique_ptr<CSpoolEnv> m_spool = std::make_unique<CSpoolEnv>();
};

class NanoMovieTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        gNow = 1000;
        CTimer::SetClock(SteppingClock);
        window.reset(CArgbSurface::Create(40, 40));
        movie.m_window = window.get();
        // The rectangle is given as top, left, bottom, right: rows 5 to 12 and columns 5 to 14 of
        // the window. Shown() reads (6, 6), which lies inside it.
        movie.m_frameRect = CiRect(5, 5, 5 + kFrameHeight, 5 + kFrameWidth);
    }
    void TearDown() override
    {
        // The sheet and pattern it was given are the movie's until it releases them.
        EXPECT_EQ(movie.ReleaseImages(), kErrNone);
        CTimer::SetClock(nullptr);
        sdltest::LayerTest::TearDown();
    }
    // The argument is the total wanted, not the number to add: frames already held are kept and
    // numbering goes on from them. Each source image is freed at the end of its pass, which works
    // because the movie keeps its own copy.
    void AddFrames(uint32_t count)
    {
        for (uint32_t i = movie.Count(); i < count; ++i) {
            std::unique_ptr<CImage> frame(MakeImage(kFrameWidth, kFrameHeight, FrameColour(i)));
            ASSERT_EQ(movie.AddFrame(frame.get()), kErrNone);
        }
    }
    // The frame whose colour the window shows, -1 for none.
    int32_t Shown() const
    {
        // A pixel of 0 means that nothing was drawn since the window was cleared. Otherwise the
        // alpha is masked off and the shift of FrameColour undone: 0xFF000020 gives 0x20 >> 4 = 2.
        const uint32_t p = window->Pixel(6, 6);
        return p == 0 ? -1 : int32_t((p & 0xFFFFFFu) >> 4);
    }
    // An 8 x 3 sheet of 14 x 12 cells (frames with 2-pixel margins) centred in a 120 x 40 area at
    // (4, 4) of a 128 x 48 sheet that starts as 0x12345678.
    void AttachSheet(CImage* pattern = nullptr)
    {
        // Not held in a smart pointer, since an accepted sheet belongs to the movie until
        // ReleaseImages in TearDown.
        CImage* sheet = MakeImage(128, 48, 0x12345678u);
        // Top 4, left 4, bottom 44, right 124. A cell is 2 + 10 + 2 = 14 wide and 2 + 8 + 2 = 12
        // high, so 120 / 14 gives 8 columns and 40 / 12 gives 3 rows.
        ASSERT_EQ(movie.SetDisplay(sheet, pattern, CiRect(4, 4, 44, 124),
                      CiRect(0, 0, kFrameHeight, kFrameWidth), CiRect(2, 2, 2, 2)),
            kErrNone);
    }

    // Members are destroyed in reverse order, so the movie goes first, while the window it points
    // to and the spool environment of its frames still exist. Keep this order when adding members.
    CSpoolGuard spool;
    std::unique_ptr<CArgbSurface> window;
    CNanoMovie movie;
};

} // namespace

TEST_F(NanoMovieTest, FramesAreCopiesShownAndBlitted)
{
    EXPECT_EQ(movie.AddFrame(nullptr), kErrParam);
    std::unique_ptr<CImage> source(MakeImage(kFrameWidth, kFrameHeight, 0xFF112233u));
    ASSERT_EQ(movie.AddFrame(source.get()), kErrNone);
    ASSERT_EQ(movie.Count(), 1u);
    EXPECT_NE(movie[0], source.get());
    EXPECT_EQ(PixelAt(movie[0], 9, 7), 0xFF112233u);

    // Blit and show check their window, image and index.
    EXPECT_EQ(movie.BlitFrame(1), kErrParam);
    EXPECT_EQ(movie.BlitFrame(0), kErrNone);
    EXPECT_EQ(window->Pixel(6, 6), 0xFF112233u);
    // The index is good, but no show image is set yet, so the result is a status error and not a
    // parameter error.
    EXPECT_EQ(movie.ShowFrame(0), kErrStatus);
    std::unique_ptr<CImage> show(MakeImage(kFrameWidth, kFrameHeight, 0));
    movie.m_showImage = show.get();
    EXPECT_EQ(movie.ShowFrame(0), kErrNone);
    EXPECT_EQ(PixelAt(show.get(), 3, 3), 0xFF112233u);
    movie.m_window = nullptr;
    // Frame 0 still exists here, so the missing window alone causes the refusal.
    EXPECT_EQ(movie.BlitFrame(0), kErrStatus);
    EXPECT_EQ(movie.Clear(), kErrNone);
    EXPECT_EQ(movie.Count(), 0u);
}

// Each row steps eight times through frames 0 to 2 and compares both what the window shows and
// what PlayStep returns. Ping-pong shows an end frame twice as it turns (2, 2 and 0, 0) whatever
// loop says; a plain loop goes from 2 straight to 0; with neither, the step that shows the last
// frame already returns the end code, and later steps stay on that frame.
TEST_F(NanoMovieTest, PlayStepShowsEachFrameAndTurnsOrStopsAtTheEnds)
{
    AddFrames(3);
    const struct {
        uint8_t loop;
        uint8_t pingPong;
        std::vector<int32_t> shown;
        std::vector<int32_t> results;
    } rows[] = {
        {0, 1, {0, 1, 2, 2, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 1, {0, 1, 2, 2, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 0, {0, 1, 2, 0, 1, 2, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, {0, 1, 2, 2, 2, 2, 2, 2}, {0, 0, kErrSilent25, kErrSilent25, 25, 25, 25, 25}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "loop " << int(row.loop) << " ping-pong " << int(row.pingPong));
        // The step is kept in the movie, not in the parameters or the index, so it is set again
        // here; a row must not begin with what the row before left.
        movie.m_step = 1;
        CNanoMovie::SPlayParms parms;
        parms.first = 0;
        parms.last = 2;
        parms.fps = 30;
        parms.loop = row.loop;
        parms.pingPong = row.pingPong;
        uint32_t index = 0;
        std::vector<int32_t> shown;
        std::vector<int32_t> results;
        for (size_t i = 0; i < row.shown.size(); ++i) {
            // No frame has the number 99, so a step that left its output unwritten would fail the
            // comparison below.
            uint32_t frame = 99;
            results.push_back(movie.PlayStep(parms, index, frame));
            shown.push_back(Shown());
            EXPECT_EQ(frame, uint32_t(shown.back()));
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(results, row.results);
    }
    CNanoMovie::SPlayParms parms;
    parms.first = 1;
    parms.last = 2;
    uint32_t index = 0;
    uint32_t shown = 0;
    // Index 0 lies outside the range 1 to 2, so the step is refused.
    EXPECT_EQ(movie.PlayStep(parms, index, shown), kErrParam);
}

TEST_F(NanoMovieTest, TheFramePeriodIsWholeMillisecondsAndARateOfZeroIsRefused)
{
    AddFrames(2);
    CNanoMovie::SPlayParms parms;
    parms.last = 1;
    parms.fps = 60;
    parms.loop = 1;
    uint32_t index = 0;
    uint32_t shown = 0;
    ASSERT_EQ(movie.PlayStep(parms, index, shown), kErrNone);
    const uint32_t first = CNanoMovie::StepStart();
    ASSERT_EQ(movie.PlayStep(parms, index, shown), kErrNone);
    // 1000 / 60 is 16.67, cut to 16. The exact comparison is possible because the clock never
    // jumps by more than one millisecond per reading.
    EXPECT_EQ(CNanoMovie::StepStart() - first, 16u);

    // A rate of 0 would divide by zero: nothing is shown.
    window->Fill(tagRECT {0, 0, 40, 40}, 0);
    parms.fps = 0;
    // Puts the index back inside the range, leaving the rate as the only reason for a refusal.
    index = 0;
    EXPECT_EQ(movie.PlayStep(parms, index, shown), kErrParam);
    EXPECT_EQ(movie.Play(parms), kErrParam);
    EXPECT_EQ(Shown(), -1);
}

TEST_F(NanoMovieTest, PlayShowsTheRangeAndAKeyEndsALoopLeavingTheKeyQueued)
{
    AddFrames(6);
    CNanoMovie::SPlayParms parms;
    parms.first = 5;
    parms.last = 3;
    // A range whose first frame lies after its last is no error: the play succeeds without
    // drawing, so the window is still clear.
    EXPECT_EQ(movie.Play(parms), kErrNone);
    EXPECT_EQ(Shown(), -1);

    parms.first = 1;
    parms.last = 4;
    EXPECT_EQ(movie.Play(parms), kErrNone);
    EXPECT_EQ(Shown(), 4);
    parms.last = 6;
    // Six frames are numbered 0 to 5, so 6 is one past the end.
    EXPECT_EQ(movie.Play(parms), kErrParam);

    CPlatform* appl = CPlatform::Appl();
    ASSERT_NE(appl, nullptr);
    const px::Window bar = appl->AppMenuBar();
    // The key has to be queued before the looping play begins, because that play has no last frame
    // to end on.
    sdltest::PushKey(bar, SDLK_ESCAPE, true);
    parms.last = 4;
    parms.loop = 1;
    EXPECT_EQ(movie.Play(parms), kErrSilent27);
    px::Msg msg;
    // The final false leaves the message in the queue. The play only noticed the key, so whoever
    // reads the queue next still receives it; FlushQueue below then removes it.
    EXPECT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmKeyDown, false));
    movie.m_window = nullptr;
    appl->FlushQueue();
    parms.loop = 0;
    EXPECT_EQ(movie.Play(parms), kErrStatus);
}

TEST_F(NanoMovieTest, TheSheetIsLaidOutCentredAndFramed)
{
    CImage* sheet = MakeImage(128, 48, 0x12345678u);
    // An area 13 pixels wide holds no 14-pixel cell: nothing is taken or drawn.
    EXPECT_EQ(movie.SetDisplay(sheet, nullptr, CiRect(4, 4, 44, 17), CiRect(0, 0, 8, 10), CiRect(2, 2, 2, 2)),
        kErrSize);
    EXPECT_EQ(movie.Sheet(), nullptr);
    EXPECT_EQ(movie.Cells(), 0u);
    EXPECT_EQ(PixelAt(sheet, 0, 0), 0x12345678u);
    // The refused sheet was not taken over, so the test still owns it and has to free it.
    delete sheet;
    EXPECT_EQ(movie.SetDisplay(nullptr, nullptr, CiRect(), CiRect(), CiRect()), kErrParam);

    ASSERT_NO_FATAL_FAILURE(AttachSheet());
    EXPECT_EQ(movie.Columns(), 8u);
    EXPECT_EQ(movie.Rows(), 3u);
    EXPECT_EQ(movie.Cells(), 24u);
    // 120 - 8 x 14 = 8 and 40 - 3 x 12 = 4 are split evenly.
    EXPECT_EQ(movie.Block(), CiRect(6, 8, 42, 120));
    CImage* s = movie.Sheet();
    // Without a pattern the colour is grey and the alpha stays.
    EXPECT_EQ(PixelAt(s, 0, 0), 0x12808080u);
    EXPECT_EQ(PixelAt(s, 9, 7), 0x12808080u);
    // The frame lies just outside the block: column 7 is left - 1 and column 120 is the exclusive
    // right edge, likewise rows 5 and 42. The points are the four corners and one on each side;
    // the two checks after the loop show that it is one pixel thick.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {
             {7, 5}, {120, 5}, {7, 42}, {120, 42}, {50, 5}, {50, 42}, {7, 20}, {120, 20}})
        EXPECT_EQ(PixelAt(s, x, y), CNanoMovie::kBlockFrame) << x << "," << y;
    EXPECT_EQ(PixelAt(s, 8, 6), 0x12808080u);
    EXPECT_EQ(PixelAt(s, 6, 4), 0x12808080u);

    // Points on the block's left and top edges are outside; inside the cell counts across then down.
    uint32_t cell = 0;
    EXPECT_EQ(movie.CellAtPoint(8, 20, cell), kErrNotFound);
    EXPECT_EQ(movie.CellAtPoint(50, 6, cell), kErrNotFound);
    EXPECT_EQ(movie.CellAtPoint(120, 20, cell), kErrNotFound);
    EXPECT_EQ(movie.CellAtPoint(9, 7, cell), kErrNone);
    EXPECT_EQ(cell, 0u);
    // The point is (51, 31), one pixel into column 3 and row 2, so the cell is 2 x 8 + 3 = 19.
    EXPECT_EQ(movie.CellAtPoint(8 + 14 * 3 + 1, 6 + 12 * 2 + 1, cell), kErrNone);
    EXPECT_EQ(cell, 19u);
    // TearDown releases once more and expects success, so a release with nothing held must also
    // return no error.
    EXPECT_EQ(movie.ReleaseImages(), kErrNone);
    EXPECT_EQ(movie.Sheet(), nullptr);
    EXPECT_EQ(movie.Cells(), 0u);
}

TEST_F(NanoMovieTest, MarkingScrollsByRowsOrPagesAndDrawsTheMarks)
{
    AddFrames(31);
    for (const bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "pages" : "rows");
        ASSERT_NO_FATAL_FAILURE(AttachSheet());
        movie.m_pageScroll = pages ? 1 : 0;
        ASSERT_EQ(movie.Redraw(false), kErrNone);
        ASSERT_EQ(movie.MarkFrame(30, {.cursor = true}), kErrNone);
        // Frame 30 is in row 30 / 8 = 3. Scrolling by rows moves just far enough to make rows 1 to
        // 3 visible: first frame 8, cell 30 - 8 = 22. Scrolling by pages shows the page 30 / 24 =
        // 1: first frame 24, cell 6.
        const uint32_t cell = pages ? 6 : 22;
        EXPECT_EQ(movie.FirstFrame(), pages ? 24u : 8u);
        EXPECT_EQ(movie.CursorFrame(), 30);
        EXPECT_EQ(movie.CursorCell(), int32_t(cell));
        CiRect outer;
        CiRect inner;
        movie.CellRects(cell, outer, inner);
        CImage* s = movie.Sheet();
        // Two pixels of the cursor colour inside the frame's rectangle, then the frame.
        EXPECT_EQ(PixelAt(s, inner.left, inner.top + 4), CNanoMovie::kCursorFrame);
        EXPECT_EQ(PixelAt(s, inner.left + 1, inner.top + 4), CNanoMovie::kCursorFrame);
        EXPECT_EQ(PixelAt(s, inner.left + 2, inner.top + 4), FrameColour(30));
        EXPECT_EQ(PixelAt(s, inner.right - 2, inner.bottom - 1), CNanoMovie::kCursorFrame);
        EXPECT_EQ(PixelAt(s, inner.right - 3, inner.bottom - 3), FrameColour(30));
        // The margin is background; the cells past the last frame are cleared.
        EXPECT_EQ(PixelAt(s, outer.left, outer.top), 0x12808080u);
        // The next cell would hold frame 31 in both modes (8 + 23 and 24 + 7), one past the last
        // frame, 30.
        movie.CellRects(cell + 1, outer, inner);
        EXPECT_EQ(PixelAt(s, inner.left + 3, inner.top + 3) & 0xFFFFFFu, CNanoMovie::kPlainBackground);
        uint32_t frame = 0;
        // The hit test gives the number the cell stands for without comparing it with the frame
        // count. A caller must check it before use; MarkFrame refuses 31 below.
        EXPECT_EQ(movie.FrameAtPoint(inner.left + 3, inner.top + 3, frame), kErrNone);
        EXPECT_EQ(frame, 31u);

        // The highlight lightens the frame; clearing both marks draws it plain again.
        ASSERT_EQ(movie.MarkFrame(30, {.highlight = true}), kErrNone);
        movie.CellRects(cell, outer, inner);
        const uint32_t lit = PixelAt(s, inner.left + 4, inner.top + 4);
        EXPECT_NE(lit, FrameColour(30));
        // Setting the highlight alone leaves the cursor in place: a mark that is not named in the
        // call is not cleared.
        EXPECT_EQ(PixelAt(s, inner.left, inner.top + 4), CNanoMovie::kCursorFrame);
        EXPECT_EQ(movie.ClearMarks({.cursor = true, .highlight = true}, false), kErrNone);
        EXPECT_EQ(PixelAt(s, inner.left + 4, inner.top + 4), FrameColour(30));
        EXPECT_EQ(PixelAt(s, inner.left, inner.top + 4), FrameColour(30));
        EXPECT_EQ(movie.CursorFrame(), -1);
        EXPECT_EQ(movie.HighlightFrame(), -1);
        EXPECT_EQ(movie.MarkFrame(31, {.cursor = true}), kErrParam);
    }
    // Back to frame 0: rows and pages move back to 0.
    uint32_t cell = 99;
    EXPECT_EQ(movie.ScrollByPages(0, cell, false), kErrNone);
    EXPECT_EQ(movie.FirstFrame(), 0u);
    EXPECT_EQ(cell, 0u);
}

TEST_F(NanoMovieTest, APatternTilesFromTheSheetsOriginAndCellStylesDrawTheirBands)
{
    AddFrames(1);
    // Each pattern pixel holds its own position, the row in green and the column in blue, so a
    // tile shifted by one pixel in either direction shows up.
    CImage* pattern = MakeImage(3, 2, 0);
    {
        const CiRect whole = pattern->TotalArea();
        const CImNavigator nav(pattern, &whole, {.changed = true, .write = true});
        for (uint32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                nav.Row(y)[x] = CImVector(0xFF000000u | (y << 8) | uint32_t(x));
    }
    ASSERT_NO_FATAL_FAILURE(AttachSheet(pattern));
    CImage* s = movie.Sheet();
    // The tiles count from the sheet's corner, not from the area at (4, 4): pixel (127, 47) is
    // pattern column 127 % 3 = 1 and row 47 % 2 = 1, so 0xFF000101.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {{0, 0}, {4, 3}, {127, 47}, {65, 46}})
        EXPECT_EQ(PixelAt(s, x, y), 0xFF000000u | (uint32_t(y % 2) << 8) | uint32_t(x % 3)) << x << "," << y;

    movie.m_cellStyle = CNanoMovie::kBands;
    // The first argument is the frame and the second the cell; they need not agree, and here frame
    // 0 goes into cell 1.
    ASSERT_EQ(movie.DrawCell(0, 1), kErrNone);
    CiRect outer;
    CiRect inner;
    movie.CellRects(1, outer, inner);
    EXPECT_EQ(PixelAt(s, outer.left + 1, outer.top + 1) & 0xFFFFFFu, CNanoMovie::kBand);
    EXPECT_EQ(PixelAt(s, outer.right - 2, outer.bottom - 2) & 0xFFFFFFu, CNanoMovie::kBand);
    // The band leaves the outermost pixel of the two-pixel margin alone, so it cannot touch the
    // band of a neighbouring cell.
    EXPECT_NE(PixelAt(s, outer.left, outer.top) & 0xFFFFFFu, CNanoMovie::kBand);
    EXPECT_EQ(PixelAt(s, inner.left, inner.top), FrameColour(0));
    EXPECT_EQ(movie.DrawCell(1, 1), kErrParam);
    EXPECT_EQ(movie.DrawCell(0, 24), kErrParam);
}
