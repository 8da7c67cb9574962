/*
 * Draws cell frames and scrolls a picture grid by moving pixels already in its image. A scroll
 * moves the cells that stay visible and draws just those uncovered; the row and item scrolls
 * decide the order and leave the work to the callbacks. The order matters: each picture must be
 * moved on before its cell is overwritten.
 */
#include "application/presets/PresetGridImage.h"

#include "application/ui/ElementHelpers.h"
#include "framework/elements/Element.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>

namespace presets {

namespace {

constexpr uint32_t kColumns = 6;
constexpr uint32_t kRows = 5;
constexpr uint32_t kItemRepeatTicks = 30;

bool ButtonHeld()
{
    return CAppl::Appl() && CAppl::Appl()->ButtonStillDown();
}

} // namespace

void DrawCellFrame(CImage* grid, CElement* gridElement, const CElement* cell, bool invalidate)
{
    if (!cell || !grid)
        return;
    const CiRect at = cell->Location();
    // The frame lies one pixel outside the cell: for a cell from 10 to 50 it spans 9 to 51, each
    // side one pixel thick.
    const CiRect r(at.top - 1, at.left - 1, at.bottom + 1, at.right + 1);
    // A cell that is not selected gets its frame painted with 0, which covers an earlier
    // selection.
    const uint32_t colour = cell->State0() != 0 ? kSelectedFrame : 0;
    for (const CiRect& side :
        {CiRect(r.top, r.left, r.top + 1, r.right), CiRect(r.bottom - 1, r.left, r.bottom, r.right),
            CiRect(r.top, r.left, r.bottom, r.left + 1), CiRect(r.top, r.right - 1, r.bottom, r.right)}) {
        if (grid->SetActiveArea(side))
            grid->SetIVs(colour);
    }
    grid->ResetActiveArea();
    if (invalidate && gridElement && gridElement->Visible())
        static_cast<void>(gridElement->Invalidated(r, 0));
}

void MoveCellImage(CImage* grid, const CElement* from, const CElement* to, const C2iVector& size)
{
    if (!from || !to || !grid)
        return;
    const CHolder hold(grid, true);
    if (!hold.IsHeld())
        return;
    const CiRect s = from->Location();
    const CiRect t = to->Location();
    // Clipped by the larger left edge, so source and target both fit: in an image 300 wide with
    // edges at 10 and 250, at most 50 pixels move.
    const int32_t width = std::min(size.x, grid->TotalArea().Width() - std::max(s.left, t.left));
    const int32_t height = std::min(size.y, grid->TotalArea().Height() - std::max(s.top, t.top));
    if (width <= 0 || height <= 0 || s.left < 0 || t.left < 0 || s.top < 0 || t.top < 0)
        return;
    for (int32_t y = 0; y < height; ++y)
        std::memmove(grid->At(uint32_t(t.left), uint32_t(t.top + y)),
            grid->At(uint32_t(s.left), uint32_t(s.top + y)), size_t(width) * sizeof(CImVector));
}

void ShiftRowImages(bool down, const FMoveCell& move, const FCell& draw)
{
    const uint32_t cells = kColumns * kRows;
    if (down) {
        // Ascending: 6 goes to 0, and so on up to 29 to 23, then 24 to 29 are drawn.
        for (uint32_t i = kColumns; i < cells; ++i)
            move(i, i - kColumns);
        for (uint32_t i = cells - kColumns; i < cells; ++i)
            draw(i);
    } else {
        // Descending, from 23 to 29 down to 0 to 6; ascending would copy the first row over and
        // over.
        for (uint32_t i = cells; i-- > kColumns;)
            move(i - kColumns, i);
        for (uint32_t i = 0; i < kColumns; ++i)
            draw(i);
    }
}

uint32_t ItemScrollEnd(uint32_t children, uint32_t count)
{
    // With 31 children, thus 30 cells, and 40 items the last start is 10, showing items 10 to 39;
    // with 20 items it is 0.
    return count + 1 >= children ? count + 1 - children : 0;
}

void ScrollByItems(uint32_t children, uint32_t count, uint32_t& firstVisible, int32_t step, bool repeat,
    const FMoveCell& move, const FCell& draw, const FCell& refresh)
{
    if (children < 2)
        return;
    const uint32_t cells = children - 1;
    const int64_t end = ItemScrollEnd(children, count);
    uint32_t delay = kItemRepeatTicks;
    for (;;) {
        CTimer timer;
        timer.RememberTicks();
        // Signed and 64 bits wide, so a step of -1 from 0 gives -1 and not a huge index; the clamp
        // then keeps 0 and nothing is drawn.
        const int64_t next = int64_t(firstVisible) + step;
        if (next < 0 || next > end) {
            firstVisible = uint32_t(std::clamp<int64_t>(next, 0, end));
            return;
        }
        // Stored before the callbacks run, so one that reads it sees the new position.
        firstVisible = uint32_t(next);
        if (step >= 1) {
            for (uint32_t i = 1; i < cells; ++i)
                move(i, i - 1);
            draw(cells - 1);
        } else {
            for (uint32_t i = cells - 1; i > 0; --i)
                move(i - 1, i);
            draw(0);
        }
        refresh(cells);
        if (!repeat || !ButtonHeld())
            return;
        // The timer started before the drawing, so drawing time counts towards the wait. The wait
        // shrinks from 30 ticks by one each round until there is none, and letting go of the
        // button ends it early.
        if (delay != 0) {
            while (timer.DeltaTicks() < delay)
                if (!ButtonHeld())
                    return;
            --delay;
        }
    }
}

} // namespace presets
