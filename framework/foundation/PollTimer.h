// A tick timer for loops that ask it between every two steps whether more than a given number of
// ticks have passed. The answer is that of DeltaTicks of a CTimer restarted with it; while the system's
// cheap coarse clock shows that the count cannot have been reached yet, the precise clock is not
// read. With a replaced clock (CTimer::SetClock) every question reads that clock, as CTimer does.
#pragma once

#include "framework/foundation/Timer.h"

#include <cstdint>

class CPollTimer {
public:
    // Starts the count: CTimer::RememberTicks.
    void Restart();
    // Whether DeltaTicks of the timer is above ticks.
    bool Over(uint32_t ticks) const;
    // In fewer milliseconds than this no timer shows more than ticks; one tick (17 ms) of slack
    // covers the wrap of the tick reading.
    static uint32_t MinMilliSeconds(uint32_t ticks) { return ticks < 2 ? 0 : (ticks - 1) * 50u / 3u; }

private:
    CTimer m_timer;
    uint32_t m_nCoarseStart = 0;
    bool m_bCoarse = false;
};
