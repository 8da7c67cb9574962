/*
 * Keeps a table of copied frames and draws them either singly into a window rectangle or as cells
 * of a sheet image. SetDisplay has to come first for the sheet, since it makes the navigator and
 * the cell geometry that the fill, cell and mark methods read. Those methods change only the
 * sheet's pixels; BlitDisplay brings them to the sheet window, so a caller can gather several
 * changes into one blit. Timed play runs through Wait_, BlitFrame and, if asked, MarkFrame, which
 * lets the sheet's cursor follow the frame shown.
 */
#include "application/dialogs/NanoMovie.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kGrowth = 32;
constexpr uint32_t kHighlightStrength = 40;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;

// The program-wide timer of PlayStep: the start of the previous frame.
bool gStepStarted = false;
// Counts only once gStepStarted is true; until then the first step goes out without a wait and
// StepStart gives 0.
uint32_t gStepStart = 0;

// Losing the front counts the same as waiting input. With no platform object the answer is false,
// and a play runs on time alone.
bool Interrupted()
{
    CPlatform* platform = CPlatform::Appl();
    return platform && (platform->InterruptionInQueue() || !platform->IsFrontProcess());
}

// A rectangle wholly outside comes back empty or inverted, so loops from top to bottom and left to
// right run zero times: width 100 with left 120 and right 140 gives left 120, right 100.
CiRect Clipped(const CiRect& rect, uint32_t width, uint32_t height)
{
    return {std::max(rect.top, 0), std::max(rect.left, 0), std::min(rect.bottom, int32_t(height)),
        std::min(rect.right, int32_t(width))};
}

} // namespace

CNanoMovie::CNanoMovie()
    : CDynTable<CImage*>(CDynParms(0, kGrowth))
{
}

CNanoMovie::~CNanoMovie()
{
    delete m_nav;
    // The table's elements are plain pointers, so the frames are deleted here, before the base
    // class goes.
    Clear();
}

int32_t CNanoMovie::AddFrame(CImage* image)
{
    if (!image)
        return kErrParam;
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return kErrMemory;
    const CImCreation creation(spool, image->UnitsPerRow(), image->TotalRows());
    if (creation.SizeResult() != kErrNone)
        return kErrMemory;
    CImage* copy = nullptr;
    // Tested left to right: copy is used only after PoolCreate succeeded, and only a valid copy
    // reaches the table.
    if (PoolCreate(copy, creation, CImParms()) != kErrNone || !copy->IsValid() || !Append(&copy)) {
        delete copy;
        return kErrMemory;
    }
    if (!copy->CopyIVs(image)) {
        // The copy is already the last entry, so it leaves the table before it is deleted;
        // otherwise Clear would delete it a second time.
        RemoveAt(Count() - 1);
        delete copy;
        return kErrMemory;
    }
    return kErrNone;
}

int32_t CNanoMovie::Clear()
{
    // The marks and the first frame keep their values; ClearMarks tests a marked frame, and Redraw
    // the first frame, against Count before drawing.
    for (uint32_t i = Count(); i > 0; --i)
        delete (*this)[i - 1];
    RemoveAll();
    return kErrNone;
}

int32_t CNanoMovie::FrameFor_(const void* target, uint32_t index) const
{
    // The target is tested first, so with both wrong the caller gets kErrStatus.
    if (!target)
        return kErrStatus;
    return index < Count() ? kErrNone : kErrParam;
}

int32_t CNanoMovie::BlitFrame(uint32_t index)
{
    if (const int32_t r = FrameFor_(m_window, index); r != kErrNone)
        return r;
    CImage* frame = (*this)[index];
    frame->Blit(m_window, frame->TotalArea(), m_frameRect);
    return kErrNone;
}

int32_t CNanoMovie::ShowFrame(uint32_t index)
{
    if (const int32_t r = FrameFor_(m_showImage, index); r != kErrNone)
        return r;
    return m_showImage->CopyIVs((*this)[index]) ? kErrNone : kErrMemory;
}

// The caller owns started and start: Play passes locals, PlayStep the program-wide pair. With
// started false the first frame is due at once.
int32_t CNanoMovie::Wait_(uint32_t period, bool check, bool& started, uint32_t& start)
{
    uint32_t now = 0;
    for (;;) {
        // Tested before the timer on each pass, so waiting input ends the play even when the frame
        // is already due.
        if (check && Interrupted())
            return kErrSilent27;
        now = CTimer::MilliSeconds();
        // The unsigned difference stays right when the millisecond count wraps: start 0xFFFFFFF0
        // and now 0x10 give 32.
        if (!started || now - start >= period)
            break;
        // Asleep until the frame is due, or input comes that may end the play.
        CAppl::PauseForInput(period - (now - start));
    }
    // The real time of this frame is the new base, not start + period, so a late frame is not made
    // up for by shorter waits afterwards.
    start = now;
    started = true;
    return kErrNone;
}

int32_t CNanoMovie::Play(const SPlayParms& parms)
{
    if (parms.fps == 0)
        return kErrParam;
    if (parms.first > parms.last)
        return kErrNone;
    // Whole milliseconds, rounded down: 15 frames a second give 66, and a rate above 1000 gives 0,
    // which is no wait at all.
    const uint32_t period = 1000 / parms.fps;
    bool started = false;
    uint32_t start = 0;
    int32_t direction = 1;
    for (;;) {
        for (uint32_t i = parms.first; i <= parms.last; ++i) {
            if (const int32_t r = Wait_(period, parms.checkInput != 0, started, start); r != kErrNone)
                return r;
            // A backward pass mirrors i within the range: with first 2 and last 5, i = 2 shows
            // frame 5 and i = 5 shows frame 2.
            const uint32_t index = direction > 0 ? i : parms.first + parms.last - i;
            if (const int32_t r = BlitFrame(index); r != kErrNone)
                return r;
            if (parms.markFrames)
                if (const int32_t r = MarkFrame(index, {.cursor = true}); r != kErrNone)
                    return r;
            // Leaves before the increment, since i <= last could never fail for the greatest
            // uint32_t.
            if (i == parms.last)
                break;
        }
        // The turn shows the end frame twice: 0 1 2 is followed by 2 1 0. With either flag set,
        // only an error or, under checkInput, an interruption ends the play.
        if (parms.pingPong)
            direction = -direction;
        if (!parms.loop && !parms.pingPong)
            return kErrNone;
    }
}

// The position belongs to the caller in index, while the stride and its sign are kept in m_step
// and the timer is shared by the program. Two movies stepped in turn therefore each wait from the
// other's frame.
int32_t CNanoMovie::PlayStep(const SPlayParms& parms, uint32_t& index, uint32_t& shown)
{
    if (parms.fps == 0 || index < parms.first || index > parms.last)
        return kErrParam;
    if (const int32_t r = Wait_(1000 / parms.fps, parms.checkInput != 0, gStepStarted, gStepStart);
        r != kErrNone)
        return r;
    if (const int32_t r = BlitFrame(index); r != kErrNone)
        return r;
    if (parms.markFrames)
        if (const int32_t r = MarkFrame(index, {.cursor = true}); r != kErrNone)
            return r;
    shown = index;
    // Signed 64 bits, so a step back from 0 gives -1 and not a huge index.
    const int64_t next = int64_t(index) + m_step;
    if (next >= int64_t(parms.first) && next <= int64_t(parms.last)) {
        index = uint32_t(next);
        return kErrNone;
    }
    const uint32_t passed = next < int64_t(parms.first) ? parms.first : parms.last;
    // With the range 0..4, index 3 and m_step 2, next is 5: index becomes 4 and m_step -2, so the
    // following calls show 4, 2, 0.
    if (parms.pingPong) {
        index = passed;
        m_step = -m_step;
        return kErrNone;
    }
    // The overshoot is dropped: in 0..4, index 4 with m_step 3 goes on at 0, not at 2.
    if (parms.loop) {
        index = passed == parms.first ? parms.last : parms.first;
        return kErrNone;
    }
    // The frame has been shown by now, so the code returned here means that the range is done, not
    // that the call failed.
    index = passed;
    return kErrSilent25;
}

uint32_t CNanoMovie::StepStart()
{
    return gStepStart;
}

// Whatever can return an error comes before the first member changes, so after a failure the
// former display still works and the new images remain the caller's.
int32_t CNanoMovie::SetDisplay(
    CImage* sheet, CImage* pattern, const CiRect& area, const CiRect& frame, const CiRect& margins)
{
    if (!sheet)
        return kErrParam;
    // The margins rectangle holds four widths, not edges: a frame 64 wide with 4 on the left and 4
    // on the right makes a cell of 72.
    const int32_t cellWidth = frame.Width() + margins.left + margins.right;
    const int32_t cellHeight = frame.Height() + margins.top + margins.bottom;
    if (cellWidth <= 0 || cellHeight <= 0 || area.Width() < cellWidth || area.Height() < cellHeight)
        return kErrSize;
    const CiRect whole = sheet->TotalArea();
    CImNavigator* nav = nullptr;
    if (PoolCreate(nav, sheet, &whole, SReleasing {.changed = true, .write = true}) != kErrNone
        || !nav->IsValid()) {
        delete nav;
        return kErrMemory;
    }
    // A sheet given before is the movie's: replaced, it goes.
    delete m_nav;
    // The same sheet or pattern may be given again and must then survive, so only a different one
    // is deleted.
    if (m_sheet != sheet)
        delete m_sheet;
    if (m_pattern != pattern)
        delete m_pattern;
    m_sheet = sheet;
    m_pattern = pattern;
    m_nav = nav;
    m_sheetWidth = sheet->UnitsPerRow();
    m_sheetHeight = sheet->TotalRows();
    // Filling goes through m_nav and clips to the sheet size, so these and the pattern are set
    // before it.
    FillBackground(whole);
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_margins = margins;
    m_columns = uint32_t(area.Width() / cellWidth);
    m_rows = uint32_t(area.Height() / cellHeight);
    m_cells = m_columns * m_rows;
    // The rest that holds no whole cell is halved: an area 300 wide with cells of 72 takes 4
    // columns, 288 pixels, and the block starts 6 in from the area's left.
    m_blockLeft = area.left + (area.Width() - int32_t(m_columns) * cellWidth) / 2;
    m_blockTop = area.top + (area.Height() - int32_t(m_rows) * cellHeight) / 2;
    m_blockRight = m_blockLeft + int32_t(m_columns) * cellWidth;
    m_blockBottom = m_blockTop + int32_t(m_rows) * cellHeight;
    DrawBlockFrame(area);
    // A new layout starts at frame 0 with no marks, plain cells and scrolling by rows, so an owner
    // sets m_cellStyle and m_pageScroll after this call. No frames are drawn yet; Redraw does
    // that.
    m_firstFrame = 0;
    m_cursorFrame = m_cursorCell = m_highlightFrame = m_highlightCell = -1;
    m_cellStyle = kPlain;
    m_pageScroll = 0;
    return kErrNone;
}

int32_t CNanoMovie::ReleaseImages()
{
    // Each pointer is nulled after its delete, so a second call or the destructor finds nothing
    // left to delete.
    delete m_nav;
    m_nav = nullptr;
    delete m_sheet;
    m_sheet = nullptr;
    delete m_pattern;
    m_pattern = nullptr;
    delete m_cellBackground;
    m_cellBackground = nullptr;
    // With no cells, DrawCell, CellAtPoint and Redraw return an error and MarkFrame returns early,
    // so the old geometry is not used.
    m_cells = 0;
    return kErrNone;
}

// The cell geometry stays, so CellAtPoint goes on answering for the old layout, while fills do
// nothing and DrawCell returns kErrStatus.
CImage* CNanoMovie::DetachSheet()
{
    delete m_nav;
    m_nav = nullptr;
    CImage* sheet = m_sheet;
    m_sheet = nullptr;
    return sheet;
}

CImage* CNanoMovie::DetachPattern()
{
    CImage* pattern = m_pattern;
    m_pattern = nullptr;
    return pattern;
}

int32_t CNanoMovie::BlitDisplay()
{
    if (!m_sheetWindow || !m_sheet)
        return kErrStatus;
    m_sheet->Blit(m_sheetWindow, m_sheet->TotalArea(), m_sheetRect);
    return kErrNone;
}

void CNanoMovie::Fill_(const CiRect& rect, uint32_t keep, uint32_t bits)
{
    if (!m_nav)
        return;
    const CiRect r = Clipped(rect, m_sheetWidth, m_sheetHeight);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        CImVector* row = m_nav->Row(uint32_t(y));
        // With keep as the alpha mask and bits 0x004A55, the pixel 0xFF123456 becomes 0xFF004A55.
        for (int32_t x = r.left; x < r.right; ++x)
            row[x] = CImVector((row[x].Get() & keep) | bits);
    }
}

void CNanoMovie::FillBackground(const CiRect& rect)
{
    if (!m_nav)
        return;
    // The plain colour leaves the sheet's alpha alone, whereas a pattern's pixels are copied
    // whole, alpha included.
    if (!m_pattern) {
        Fill_(rect, kAlpha, kPlainBackground);
        return;
    }
    const CiRect whole = m_pattern->TotalArea();
    const CImNavigator pattern(m_pattern, &whole);
    const uint32_t pw = m_pattern->UnitsPerRow();
    const uint32_t ph = m_pattern->TotalRows();
    // The size tests also protect the remainders below from a zero divisor.
    if (!pattern.IsValid() || pw == 0 || ph == 0)
        return;
    // Tiled from the sheet's origin.
    const CiRect r = Clipped(rect, m_sheetWidth, m_sheetHeight);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        CImVector* row = m_nav->Row(uint32_t(y));
        // Since the tile position depends on sheet coordinates and not on rect, a cell filled
        // alone joins its neighbours without a seam. In a pattern 64 wide, x = 130 reads column 2.
        const CImVector* source = pattern.Row(uint32_t(y) % ph);
        for (int32_t x = r.left; x < r.right; ++x)
            row[x] = source[uint32_t(x) % pw];
    }
}

void CNanoMovie::DrawBlockFrame(const CiRect& area)
{
    if (!m_nav)
        return;
    // The lines lie one pixel outside the block and reach one pixel past its ends, so the corners
    // close. A line that would fall outside the area is left out, as both side lines are when the
    // cells fill the width exactly.
    const int32_t left = std::max(m_blockLeft - 1, area.left);
    const int32_t right = std::min(m_blockRight + 1, area.right);
    const int32_t top = std::max(m_blockTop - 1, area.top);
    const int32_t bottom = std::min(m_blockBottom + 1, area.bottom);
    const auto inside = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v < hi; };
    if (inside(m_blockTop - 1, area.top, area.bottom))
        Fill_(CiRect(m_blockTop - 1, left, m_blockTop, right), 0, kBlockFrame);
    if (inside(m_blockBottom, area.top, area.bottom))
        Fill_(CiRect(m_blockBottom, left, m_blockBottom + 1, right), 0, kBlockFrame);
    if (inside(m_blockLeft - 1, area.left, area.right))
        Fill_(CiRect(top, m_blockLeft - 1, bottom, m_blockLeft), 0, kBlockFrame);
    if (inside(m_blockRight, area.left, area.right))
        Fill_(CiRect(top, m_blockRight, bottom, m_blockRight + 1), 0, kBlockFrame);
}

void CNanoMovie::CellRects(uint32_t cell, CiRect& outer, CiRect& inner) const
{
    // Before SetDisplay there are 0 columns, and 1 keeps the division defined. Cells count row by
    // row: with 4 columns, cell 6 is column 2 of row 1.
    const uint32_t columns = std::max(m_columns, 1u);
    const int32_t left = m_blockLeft + int32_t(cell % columns) * m_cellWidth;
    const int32_t top = m_blockTop + int32_t(cell / columns) * m_cellHeight;
    outer = CiRect(top, left, top + m_cellHeight, left + m_cellWidth);
    inner = CiRect(outer.top + m_margins.top, outer.left + m_margins.left, outer.bottom - m_margins.bottom,
        outer.right - m_margins.right);
}

void CNanoMovie::ClearCell(uint32_t cell)
{
    CiRect outer;
    CiRect inner;
    CellRects(cell, outer, inner);
    // The outer rectangle takes in the margins, so bands drawn there go as well.
    FillBackground(outer);
}

int32_t CNanoMovie::DrawCell(uint32_t frame, uint32_t cell)
{
    if (frame >= Count() || cell >= m_cells)
        return kErrParam;
    if (!m_sheet || !m_nav)
        return kErrStatus;
    CiRect outer;
    CiRect inner;
    CellRects(cell, outer, inner);
    // The margins are done before the picture. kPlain leaves them as they are; kBands fills four
    // strips and spares a one-pixel border at the cell's outer edge.
    if (m_cellStyle == kBands) {
        const int32_t t = outer.top + 1;
        const int32_t b = outer.bottom - 1;
        Fill_(CiRect(t, outer.left + 1, outer.top + m_margins.top, outer.right - 1), kAlpha, kBand);
        Fill_(CiRect(outer.bottom - m_margins.bottom, outer.left + 1, b, outer.right - 1), kAlpha, kBand);
        Fill_(CiRect(t, outer.left + 1, b, outer.left + m_margins.left), kAlpha, kBand);
        Fill_(CiRect(t, outer.right - m_margins.right, b, outer.right - 1), kAlpha, kBand);
    } else if (m_cellStyle == kCellImage) {
        // Refilled first, so that each redraw blends the cell image over the same background and
        // not over its own last result.
        FillBackground(outer);
        if (m_cellBackground) {
            m_cellBackground->SetLogicalOrigin(C2iVector(outer.left, outer.top));
            m_sheet->BlendIVs(m_cellBackground);
            m_cellBackground->SetLogicalOrigin(C2iVector(0, 0));
        }
    }
    CImage* image = (*this)[frame];
    // The origin places the frame on the sheet for this copy only. It goes back to 0, 0 even when
    // the copy fails, because BlitFrame and ShowFrame use the same image without setting an
    // origin.
    image->SetLogicalOrigin(C2iVector(inner.left, inner.top));
    const bool copied = m_sheet->CopyIVs(image);
    image->SetLogicalOrigin(C2iVector(0, 0));
    return copied ? kErrNone : kErrMemory;
}

void CNanoMovie::DrawCursorFrame(uint32_t cell)
{
    CiRect outer;
    CiRect inner;
    CellRects(cell, outer, inner);
    // Two pixels wide and inside the picture's rectangle, so it covers the frame's edge, and
    // drawing the cell again takes it off.
    Fill_(CiRect(inner.top, inner.left, inner.top + 2, inner.right), 0, kCursorFrame);
    Fill_(CiRect(inner.bottom - 2, inner.left, inner.bottom, inner.right), 0, kCursorFrame);
    Fill_(CiRect(inner.top, inner.left, inner.bottom, inner.left + 2), 0, kCursorFrame);
    Fill_(CiRect(inner.top, inner.right - 2, inner.bottom, inner.right), 0, kCursorFrame);
}

// The blend works on the pixels already there, so the callers here draw the cell anew first; a
// second call alone would lighten it further.
void CNanoMovie::HighlightCell(uint32_t cell)
{
    if (!m_sheet)
        return;
    CiRect outer;
    CiRect inner;
    CellRects(cell, outer, inner);
    if (m_sheet->SetActiveArea(Clipped(inner, m_sheetWidth, m_sheetHeight)))
        m_sheet->BlendIVsRGB(kHighlightStrength, CImVector(kWhite));
    // Reset in either case, so that later drawing reaches the whole sheet again.
    m_sheet->ResetActiveArea();
}

void CNanoMovie::DrawAllCells_()
{
    // With 40 frames, 16 cells and first frame 32, cells 0 to 7 take frames 32 to 39 and cells 8
    // to 15 are cleared. Marks are not drawn here.
    for (uint32_t cell = 0; cell < m_cells; ++cell)
        if (m_firstFrame + cell < Count())
            static_cast<void>(DrawCell(m_firstFrame + cell, cell));
        else
            ClearCell(cell);
}

// unit is the number of frames in one move: a row's columns or all the cells. Downwards, with
// first 0, 12 cells and unit 4, frame 13 moves one row: first becomes 4 and the cell 9.
int32_t CNanoMovie::Scroll_(uint32_t frame, uint32_t& cell, bool blit, uint32_t unit)
{
    const int64_t at = int64_t(frame) - int64_t(m_firstFrame);
    int64_t first = m_firstFrame;
    // Rounded up to whole units: from first 8 with unit 4, frame 2 lies 6 before, so two rows go
    // back and first is 0. The bound at 0 matters when first is no multiple of unit.
    if (unit > 0 && at < 0)
        first = std::max<int64_t>(0, first - ((-at + unit - 1) / unit) * unit);
    else if (unit > 0 && at >= int64_t(m_cells))
        first += ((at - int64_t(m_cells)) / unit + 1) * unit;
    if (first != int64_t(m_firstFrame)) {
        m_firstFrame = uint32_t(first);
        DrawAllCells_();
        if (blit)
            static_cast<void>(BlitDisplay());
    }
    cell = uint32_t(int64_t(frame) - int64_t(m_firstFrame));
    return kErrNone;
}

int32_t CNanoMovie::ScrollByRows(uint32_t frame, uint32_t& cell, bool blit)
{
    return Scroll_(frame, cell, blit, m_columns);
}

int32_t CNanoMovie::ScrollByPages(uint32_t frame, uint32_t& cell, bool blit)
{
    return Scroll_(frame, cell, blit, m_cells);
}

// A mark is erased by drawing its cell anew, which takes off both marks, so one that is to stay on
// the same cell is put back.
int32_t CNanoMovie::ClearMarks(const SMarks& marks, bool blit)
{
    const bool cursor = marks.cursor;
    const bool highlight = marks.highlight;
    bool changed = false;
    const auto plain = [this](int32_t frame, int32_t cell) {
        if (frame >= 0 && uint32_t(frame) < Count())
            static_cast<void>(DrawCell(uint32_t(frame), uint32_t(cell)));
        else
            ClearCell(uint32_t(cell));
    };
    // Worked out now, because the highlight's position is reset before the cursor's turn.
    const bool same = m_cursorFrame == m_highlightFrame && m_cursorCell == m_highlightCell;
    if (highlight && m_highlightCell >= 0 && uint32_t(m_highlightCell) < m_cells) {
        plain(m_highlightFrame, m_highlightCell);
        if (same)
            DrawCursorFrame(uint32_t(m_cursorCell));
        changed = true;
    }
    // Forgotten before the cursor part looks at it, so that clearing both does not bring the
    // highlight back.
    if (highlight)
        m_highlightFrame = m_highlightCell = -1;
    if (cursor && m_cursorCell >= 0 && uint32_t(m_cursorCell) < m_cells) {
        plain(m_cursorFrame, m_cursorCell);
        if (m_highlightCell == m_cursorCell && m_highlightFrame == m_cursorFrame)
            HighlightCell(uint32_t(m_highlightCell));
        changed = true;
    }
    if (cursor)
        m_cursorFrame = m_cursorCell = -1;
    if (blit && changed)
        static_cast<void>(BlitDisplay());
    return kErrNone;
}

int32_t CNanoMovie::MarkFrame(uint32_t frame, const SMarks& marks)
{
    const bool cursor = marks.cursor;
    const bool highlight = marks.highlight;
    if (frame >= Count())
        return kErrParam;
    // Must come before scrolling, since the stored cell numbers belong to the layout as it is now.
    static_cast<void>(ClearMarks(marks, false));
    // A movie without a sheet layout is no error here, so Play with markFrames still runs.
    if (m_cells == 0)
        return kErrNone;
    uint32_t cell = 0;
    static_cast<void>(m_pageScroll ? ScrollByPages(frame, cell, false) : ScrollByRows(frame, cell, false));
    static_cast<void>(DrawCell(frame, cell));
    const auto isMark = [&](int32_t markFrame, int32_t markCell) {
        return markFrame == int32_t(frame) && markCell == int32_t(cell);
    };
    // Drawing the cell has wiped both marks, so one not asked for but already on this frame and
    // cell is drawn again too.
    if (highlight || isMark(m_highlightFrame, m_highlightCell)) {
        HighlightCell(cell);
        m_highlightFrame = int32_t(frame);
        m_highlightCell = int32_t(cell);
    }
    // After the highlight, whose blend would otherwise tint the cursor frame.
    if (cursor || isMark(m_cursorFrame, m_cursorCell)) {
        DrawCursorFrame(cell);
        m_cursorFrame = int32_t(frame);
        m_cursorCell = int32_t(cell);
    }
    static_cast<void>(BlitDisplay());
    return kErrNone;
}

int32_t CNanoMovie::CellAtPoint(int32_t x, int32_t y, uint32_t& cell) const
{
    if (!(x > m_blockLeft && x < m_blockRight && y > m_blockTop && y < m_blockBottom) || m_cells == 0)
        return kErrNotFound;
    // Being strictly inside keeps the fraction below 1, so the column stays below m_columns. For a
    // block from 6 to 294 with 4 columns, x = 150 gives 144 / 288 * 4 = 2.
    const double column
        = std::floor(double(x - m_blockLeft) / double(m_blockRight - m_blockLeft) * m_columns);
    const double row = std::floor(double(y - m_blockTop) / double(m_blockBottom - m_blockTop) * m_rows);
    cell = uint32_t(column) + m_columns * uint32_t(row);
    return kErrNone;
}

int32_t CNanoMovie::FrameAtPoint(int32_t x, int32_t y, uint32_t& frame) const
{
    uint32_t cell = 0;
    if (const int32_t r = CellAtPoint(x, y, cell); r != kErrNone)
        return r;
    // Not tested against Count: a point on an empty cell gives a number past the last frame, which
    // MarkFrame and BlitFrame refuse with kErrParam.
    frame = m_firstFrame + cell;
    return kErrNone;
}

int32_t CNanoMovie::Redraw(bool blit)
{
    if (m_firstFrame >= Count() || m_cells == 0)
        return kErrParam;
    DrawAllCells_();
    if (m_highlightCell >= 0 && uint32_t(m_highlightCell) < m_cells)
        HighlightCell(uint32_t(m_highlightCell));
    if (m_cursorCell >= 0 && uint32_t(m_cursorCell) < m_cells)
        DrawCursorFrame(uint32_t(m_cursorCell));
    if (blit)
        static_cast<void>(BlitDisplay());
    return kErrNone;
}
