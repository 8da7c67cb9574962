/*
 * Keeps one program-wide CTimer, built on first use, whose remembered tick the three functions
 * read or replace.
 */
#include "application/editing/DragTimer.h"

#include "framework/foundation/Timer.h"

namespace {

CTimer& Timer()
{
    static CTimer timer;
    return timer;
}

} // namespace

uint32_t DragTimerDelta()
{
    return Timer().DeltaTicks();
}

void SetDragTicks(uint32_t ticks)
{
    Timer().SetSavedTicks(ticks);
}

void ResetDragTicks()
{
    Timer().RememberTicks();
}
