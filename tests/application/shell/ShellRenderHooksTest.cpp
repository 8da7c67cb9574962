/*
 * Checks how a render shows its progress in the menu-bar window's title and how waiting input
 * stops it. SetUp installs the program's hooks and keeps the former hooks and title, which
 * TearDown puts back. The title tests keep the title, show the global RenderPercent behind it and
 * then restore it. The stop tests push SDL events to the window, poll RenderAbortRequested and
 * look at which messages are still queued.
 */
#include "application/shell/ShellRenderHooks.h"

#include "application/render/passes/RenderHooks.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The program's render hooks in the ray tracer's slots for one test, and the menu-bar window.
class ShellRenderHooks : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        ASSERT_NE(CPlatform::Appl(), nullptr);
        m_bar = CPlatform::Appl()->AppMenuBar();
        m_savedTitle = px::WinTitle(m_bar);
        // Installing returns the hooks that were in place. An empty set goes in first to obtain
        // them for TearDown, and the program's own set follows.
        m_previous = InstallRenderHooks(SRenderHooks());
        InstallRenderHooks();
    }
    // The hooks, title and percentage outlast a single test, so they are put back before the base
    // takes the layer down.
    void TearDown() override
    {
        InstallRenderHooks(m_previous);
        px::SetWinTitle(m_bar, m_savedTitle.c_str());
        RenderPercent = 0;
        sdltest::LayerTest::TearDown();
    }

    // Which of the messages wait in the queue, in the order asked.
    std::vector<uint32_t> Waiting(const std::vector<uint32_t>& messages)
    {
        // Peeking with false removes nothing, so the queue can still be read afterwards. A message
        // kind is listed once however many of it wait.
        std::vector<uint32_t> waiting;
        px::Msg msg;
        for (const uint32_t m : messages)
            if (px::PeekMsg(msg, px::kNoWindow, m, m, false))
                waiting.push_back(m);
        return waiting;
    }

    px::Window m_bar = px::kNoWindow;
    std::string m_savedTitle;
    SRenderHooks m_previous;
};

TEST_F(ShellRenderHooks, TheTitleShowsThePercentageWhileRendering)
{
    px::SetWinTitle(m_bar, "Telmo 5.5");
    RenderNotifyStart();
    RenderPercent = 42;
    RenderNotifyProgress(false);
    EXPECT_EQ(px::WinTitle(m_bar), "Telmo 5.5 - 42%");
    RenderNotifyProgress(true);
    EXPECT_EQ(px::WinTitle(m_bar), "Telmo 5.5 - 42% (AntiAliasing)");
    // The new text is built on the title kept at the start, not on the one now shown, so "42%
    // (AntiAliasing)" leaves no trace.
    RenderPercent = 100;
    RenderNotifyProgress(false);
    EXPECT_EQ(px::WinTitle(m_bar), "Telmo 5.5 - 100%");
    RenderNotifyEnd();
    EXPECT_EQ(px::WinTitle(m_bar), "Telmo 5.5");
}

TEST_F(ShellRenderHooks, ALongTitleIsKeptToItsFirst255Characters)
{
    const std::string title(300, 't');
    px::SetWinTitle(m_bar, title.c_str());
    KeepWindowTitle();
    // The limit applies to the kept title only. The suffix below adds 20 characters, so 275 are
    // shown, and the restore brings back 255, not the original 300.
    EXPECT_EQ(std::string(SavedWindowTitle()), title.substr(0, 255));
    RenderPercent = 7;
    ShowRenderPercentInTitle(true);
    EXPECT_EQ(px::WinTitle(m_bar), title.substr(0, 255) + " - 7% (AntiAliasing)");
    RestoreWindowTitle();
    EXPECT_EQ(px::WinTitle(m_bar), title.substr(0, 255));
}

TEST_F(ShellRenderHooks, StopKeysEndTheRenderAndOtherKeysAreTakenAlone)
{
    struct Case {
        SDL_Keycode key;
        bool stops;
    };
    for (const Case c : {Case {SDLK_RETURN, true}, Case {SDLK_ESCAPE, true}, Case {SDLK_SPACE, true},
             Case {SDLK_a, false}, Case {SDLK_t, false}, Case {SDLK_F5, false}}) {
        // Each case starts with an empty queue, or leftover input would be polled first.
        sdltest::ResetLayer();
        sdltest::PushKey(m_bar, c.key, true);
        // An Escape waits behind every key under test. For SDLK_a the three polls give false,
        // true, false; for SDLK_RETURN they give true, true, false.
        sdltest::PushKey(m_bar, SDLK_ESCAPE, true);
        EXPECT_EQ(RenderAbortRequested(), c.stops) << c.key;
        // Only the first key press was taken: the next poll finds the second.
        EXPECT_TRUE(RenderAbortRequested()) << c.key;
        EXPECT_FALSE(RenderAbortRequested()) << c.key;
    }
}

TEST_F(ShellRenderHooks, AStopKeyLeavesTheOtherInputQueued)
{
    sdltest::PushKey(m_bar, SDLK_a, true);
    sdltest::PushKey(m_bar, SDLK_a, false);
    sdltest::PushText(m_bar, "x");
    sdltest::PushButton(m_bar, 1, false, 5, 5);
    sdltest::PushMotion(m_bar, 6, 6);
    // This poll takes the key-down of A although it does not stop the render. Together with the
    // Escape taken below, that is why no key-down is left in the list.
    ASSERT_FALSE(RenderAbortRequested());
    sdltest::PushKey(m_bar, SDLK_ESCAPE, true);
    sdltest::PushKey(m_bar, SDLK_ESCAPE, false);
    EXPECT_TRUE(RenderAbortRequested());
    EXPECT_EQ(Waiting({px::kWmKeyDown, px::kWmKeyUp, px::kWmChar, px::kWmLButtonUp, px::kWmMouseMove}),
        std::vector<uint32_t>({px::kWmKeyUp, px::kWmChar, px::kWmLButtonUp, px::kWmMouseMove}));
    // Both key-ups are still there, in order.
    px::Msg msg;
    // Peeking with true removes the message, so the second call reaches the next key-up.
    ASSERT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyUp, px::kWmKeyUp, true));
    EXPECT_EQ(msg.wParam, uint32_t('A'));
    ASSERT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyUp, px::kWmKeyUp, true));
    EXPECT_EQ(msg.wParam, uint32_t(px::kKeyEscape));
}

TEST_F(ShellRenderHooks, AClickStopsTheRenderOnlyWhileTheProgramIsInFront)
{
    for (const uint8_t button : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
        sdltest::PushButton(m_bar, button, true, 5, 5);
        sdltest::PushButton(m_bar, button, false, 5, 5);
        EXPECT_TRUE(RenderAbortRequested()) << int(button);
        // The press that stopped the render was taken from the queue as well.
        EXPECT_EQ(
            Waiting({px::kWmLButtonDown, px::kWmMButtonDown, px::kWmRButtonDown}), std::vector<uint32_t>());
        // The button's release is still waiting and is cleared out before the next button.
        px::RemoveMsgs(px::kNoWindow, 0, 0);
    }
    CPlatform* appl = CPlatform::Appl();
    // An activate-app message with zero parameters sends the program to the back, which the ASSERT
    // confirms before the click is tried.
    CPlatformData suspend(appl->AppWindow(), px::kWmActivateApp, 0, 0);
    static_cast<void>(appl->DispatchSuspendResume(suspend));
    ASSERT_FALSE(appl->IsFrontProcess());
    sdltest::PushButton(m_bar, 1, true, 5, 5);
    EXPECT_FALSE(RenderAbortRequested());
    // In the background the press does not stop the render, yet it is still taken from the queue.
    EXPECT_EQ(Waiting({px::kWmLButtonDown}), std::vector<uint32_t>());
}

} // namespace
