// A screen capture after the windows have taken their messages and drawn, saved under the running
// test's name in screenshots/ of the build folder.
#pragma once

#include "framework/windowing/application/Platform.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace shottest {

// The screen captured under the running test's name; its path is printed when it worked.
inline CCapture CaptureForTest()
{
    CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    if (shot.Ok())
        std::printf("screenshot: %s\n", shot.Path().c_str());
    return shot;
}

template<class... Windows> CCapture CaptureDrawn(Windows&... windows)
{
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    (windows.Repaint(nullptr), ...);
    SDL_PumpEvents();
    return CaptureForTest();
}

} // namespace shottest
