// Paces a repeat while a button or a key is held: the first call answers true at once, later ones
// once more than the repeat time (ten ticks of 1/60 s) has passed since the last true.
#pragma once

#include "framework/foundation/Timer.h"

#include <cstdint>

class CRepeatPace {
public:
    static constexpr uint32_t kRepeatTicks = 10;

    bool Due()
    {
        if (!Ready())
            return false;
        m_first = false;
        m_last = CTimer::Ticks();
        return true;
    }
    // Whether Due would answer true, without taking the turn.
    bool Ready() const { return m_first || CTimer::Ticks() - m_last > kRepeatTicks; }

private:
    bool m_first = true;
    uint32_t m_last = 0;
};
