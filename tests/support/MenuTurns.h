// Scripted turns of the drawn menus' tracking loop, for screenshots of open menus: a clock that
// advances a millisecond a reading and 50 more a turn of the loop, and the capture of a menu held
// open by a press.
#pragma once

#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// press() runs with the left button held at the desktop point and the real menus' tracking; once
// the popup (and with submenuRow the submenu of that row) is open, settle() then a capture named
// after the test, check(capture, popup's rectangle), and Escape closes everything. True when the
// capture was taken. The clock and the turn hook are the tests' own afterwards.
inline bool CaptureHeldMenu(const C2iVector& at, int32_t submenuRow, const std::function<void()>& settle,
    const std::function<void(const shottest::CCapture&, const tagRECT&)>& check,
    const std::function<void()>& press)
{
    CTimer::SetClock(&MenuClock);
    CScrollingMenu::SetTurnHook(&MenuTurn);
    bool captured = false;
    int32_t turns = 0;
    gTurn = [&] {
        ++turns;
        const intptr_t popup = CScrollingMenu::OpenWindow(0);
        if (popup == -1 || captured)
            return;
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        tagRECT r;
        px::WinRect(popup, r);
        if (submenuRow > 0 && CScrollingMenu::OpenWindow(1) == -1) {
            px::HeadlessSetCursor(
                r.left + 30, r.top + 1 + (submenuRow - 1) * CScrollingMenu::kMenuRowHeight + 9);
            if (turns < 200)
                return;
        }
        if (turns < 4)
            return;
        captured = true;
        settle();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        EXPECT_TRUE(shot.Ok()) << shot.Why();
        check(shot, r);
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        SDL_PumpEvents();
    };
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    px::HeadlessSetCursor(at.x, at.y);
    press();
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    px::HeadlessSetKeyDown(px::kKeyLButton, false);
    gTurn = nullptr;
    CScrollingMenu::SetTurnHook(nullptr);
    return captured;
}

} // namespace menutest
