// Window timers on a steered clock, and pointer moves redirected to the window holding the capture.
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr const char* kClass = "window timer test";
// The time that Clock reports. Tests move it forward by hand, so no test has to wait.
uint32_t g_now = 0;

uint32_t Clock()
{
    return g_now;
}

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

class WindowTimer : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // Set back for each test, since g_now outlives the fixture.
        g_now = 1000;
        px::SetTimerClock(&Clock);
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
        a = px::CreateWin(kClass, "a", 100, 100, 80, 60, true, true, px::kNoWindow);
        b = px::CreateWin(kClass, "b", 300, 200, 80, 60, true, true, px::kNoWindow);
        ASSERT_NE(a, px::kNoWindow);
        ASSERT_NE(b, px::kNoWindow);
    }
    void TearDown() override
    {
        // The capture is released before the windows that may hold it are destroyed.
        px::SetCaptureWin(px::kNoWindow);
        px::DestroyWin(a);
        px::DestroyWin(b);
        px::UnregisterWindowClass(kClass);
        px::SetTimerClock(nullptr);
        sdltest::LayerTest::TearDown();
    }

    // The timer records waiting, oldest first, left in the queue.
    std::vector<px::Msg> Timers()
    {
        std::vector<px::Msg> out;
        px::Msg m;
        while (px::PeekMsg(m, px::kNoWindow, px::kWmTimer, px::kWmTimer, true))
            out.push_back(m);
        // Put back after the loop has ended; posting inside it would make the loop find the same
        // records without end.
        for (const px::Msg& t : out)
            px::PostMsg(t.window, t.message, t.wParam, t.lParam);
        return out;
    }

    px::Window a = px::kNoWindow;
    px::Window b = px::kNoWindow;
};

TEST_F(WindowTimer, FallsDueOnTheClockWithOneRecordWaitingAtMost)
{
    ASSERT_TRUE(px::SetTimer(a, 7, 50));
    EXPECT_EQ(px::QueueStatus(px::kQsTimer), 0u);
    // The clock reads 1049, one short of the timer's 1050. The next step reaches it exactly, and
    // that already counts as due.
    g_now += 49;
    EXPECT_TRUE(Timers().empty());
    g_now += 1;
    auto due = Timers();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].window, a);
    EXPECT_EQ(due[0].wParam, 7u);
    EXPECT_EQ(px::QueueStatus(px::kQsTimer), px::kQsTimer);
    // Two more periods pass while the first record waits: still one.
    g_now += 100;
    EXPECT_EQ(Timers().size(), 1u);
    // With the waiting record gone, the next period can leave a new one.
    px::RemoveMsgs(px::kNoWindow, px::kWmTimer, px::kWmTimer);
    g_now += 50;
    EXPECT_EQ(Timers().size(), 1u);
}

TEST_F(WindowTimer, KillDropsTheWaitingRecordAndOthersRun)
{
    ASSERT_TRUE(px::SetTimer(a, 1, 10));
    ASSERT_TRUE(px::SetTimer(b, 1, 10));
    g_now += 10;
    // Both timers have identifier 1: a timer is known by its window and identifier together.
    ASSERT_EQ(Timers().size(), 2u);
    // The record already waiting for a goes with the timer; that of b stays.
    EXPECT_TRUE(px::KillTimer(a, 1));
    EXPECT_FALSE(px::KillTimer(a, 1));
    auto left = Timers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].window, b);
    EXPECT_FALSE(px::SetTimer(px::kNoWindow, 1, 10));
}

TEST_F(WindowTimer, DestroyedWindowTakesItsTimers)
{
    ASSERT_TRUE(px::SetTimer(a, 3, 10));
    px::DestroyWin(a);
    g_now += 20;
    EXPECT_TRUE(Timers().empty());
    // The timer went with its window, so there is nothing left to kill.
    EXPECT_FALSE(px::KillTimer(a, 3));
}

TEST_F(WindowTimer, CaptureTakesEveryMoveInItsClientCoordinates)
{
    // Without a video driver the window has no SDL window to send a motion to.
    if (px::SdlWindowId(a) == 0)
        GTEST_SKIP() << "no video";
    px::SetCaptureWin(b);
    sdltest::PushMotion(a, 10, 20);
    px::Msg m;
    ASSERT_TRUE(px::PeekMsg(m, px::kNoWindow, px::kWmMouseMove, px::kWmMouseMove, true));
    EXPECT_EQ(m.window, b);
    EXPECT_EQ(m.wParam, 0u);
    // The point goes from a's client area to the screen and on to b's. With the windows where they
    // were asked to be, (10, 20) becomes (-190, -80), so negative coordinates must survive the
    // packing into lParam.
    tagPOINT expect {10, 20};
    px::ClientToScreen(a, expect);
    px::ScreenToClient(b, expect);
    EXPECT_EQ(px::PointX(m.lParam), expect.x);
    EXPECT_EQ(px::PointY(m.lParam), expect.y);
    // With the capture released, the same motion reaches the window under it, unchanged.
    px::SetCaptureWin(px::kNoWindow);
    sdltest::PushMotion(a, 10, 20);
    ASSERT_TRUE(px::PeekMsg(m, px::kNoWindow, px::kWmMouseMove, px::kWmMouseMove, true));
    EXPECT_EQ(m.window, a);
    EXPECT_EQ(px::PointX(m.lParam), 10);
}

} // namespace
