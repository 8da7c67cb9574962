// The clock of a test that captures an open pop-up menu: a millisecond a reading, 50 more a turn of
// the menu loop, where the test's script (gMenuTurn) runs.
#pragma once

#include <cstdint>
#include <functional>

namespace menutest {

inline uint32_t gMenuNow = 100000;
inline std::function<void()> gMenuTurn;

inline uint32_t MenuClock()
{
    return ++gMenuNow;
}

inline void MenuTurn()
{
    gMenuNow += 50;
    if (gMenuTurn)
        gMenuTurn();
}

} // namespace menutest
