// A plain window laid over a desktop rectangle, above every window made before it, for as long as it
// lives.
#pragma once

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

class CCoverWindow {
public:
    CCoverWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        EXPECT_TRUE(px::RegisterWindowClass(kClass, &px::DefWindowProc));
        m_window = px::CreateWin(kClass, "cover", x, y, width, height, false, true, px::kNoWindow);
        EXPECT_NE(m_window, px::kNoWindow);
        // Of the top layer, as a menu would be, so that it lies above the palettes too.
        px::SetWinLayer(m_window, px::Layer::kMenu);
        px::ShowWin(m_window, true);
    }
    ~CCoverWindow()
    {
        px::DestroyWin(m_window);
        px::UnregisterWindowClass(kClass);
    }
    CCoverWindow(const CCoverWindow&) = delete;
    CCoverWindow& operator=(const CCoverWindow&) = delete;

    px::Window Window() const { return m_window; }

private:
    static constexpr const char* kClass = "CoverWindow";
    px::Window m_window = px::kNoWindow;
};
