// Scripted turns of the drawn menus' tracking loop: a clock that advances a millisecond a reading and
// 50 more a turn of the loop, and an action run at each turn (where a test moves the pointer, takes
// its screenshot and closes the menus). Install with CTimer::SetClock(&menutest::MenuClock) and
// CScrollingMenu::SetTurnHook(&menutest::MenuTurn); clear gTurn and the hook afterwards.
#pragma once

#include <cstdint>
#include <functional>

namespace menutest {

inline uint32_t gNow = 100000;
inline std::function<void()> gTurn;

inline uint32_t MenuClock()
{
    return ++gNow;
}

inline void MenuTurn()
{
    gNow += 50;
    if (gTurn)
        gTurn();
}

} // namespace menutest
