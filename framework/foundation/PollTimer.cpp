#include "framework/foundation/PollTimer.h"

#include "platform/SysClock.h"

void CPollTimer::Restart()
{
    // The coarse reading is taken first, so that it is not ahead of the precise one remembered.
    m_bCoarse = !CTimer::ClockReplaced();
    m_nCoarseStart = m_bCoarse ? SysCoarseMilliseconds() : 0;
    m_timer.RememberTicks();
}

bool CPollTimer::Over(uint32_t ticks) const
{
    if (m_bCoarse && !CTimer::ClockReplaced()) {
        // An upper bound of the precise milliseconds since Restart.
        const uint32_t elapsed = SysCoarseMilliseconds() - m_nCoarseStart + SysCoarseLagMilliseconds();
        if (elapsed < MinMilliSeconds(ticks))
            return false;
    }
    return m_timer.DeltaTicks() > ticks;
}
