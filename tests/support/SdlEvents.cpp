/*
 * Builds SDL events by hand and queues them through Push, so a test sees their effect only once
 * something dispatches the queue. Each event starts zeroed, and those meant for a window carry
 * SDL's id for it, looked up from the px handle. ResetLayer clears what one test leaves behind,
 * first in the queues and the input state, then in the application object.
 */
#include "tests/support/SdlEvents.h"

#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"

#include <cstring>

namespace sdltest {

namespace {

void Push(SDL_Event& e)
{
    // SDL answers 1 when the event is queued, 0 when a filter drops it and a negative number on
    // error. A failed ASSERT returns from this helper only: the test is marked failed, but its
    // caller runs on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

} // namespace

void PushKey(px::Window window, SDL_Keycode key, bool down, bool repeat)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = px::SdlWindowId(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The scancode is looked up in the current keyboard layout, and is SDL_SCANCODE_UNKNOWN for a
    // key the layout lacks.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
}

void PushText(px::Window window, const char* text)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = px::SdlWindowId(window);
    // The last byte stays the zero of the cleared event, so the text is terminated even when cut.
    // SDL's array has 32 bytes, which leaves 31 for the text.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    Push(e);
}

void PushKeyText(px::Window window, SDL_Keycode key, const char* text)
{
    PushKey(window, key, true);
    if (text)
        PushText(window, text);
}

void PushButton(px::Window window, uint8_t button, bool down, int32_t x, int32_t y)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = px::SdlWindowId(window);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each press says it is a single click, however quickly two are pushed.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushMotion(px::Window window, int32_t x, int32_t y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = px::SdlWindowId(window);
    // Only the position is filled in: the relative motion and the mask of held buttons stay 0.
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void PushWheel(px::Window window, int32_t steps)
{
    SDL_Event e {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = px::SdlWindowId(window);
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

void PushWindowEvent(px::Window window, SDL_WindowEventID event, int32_t data1, int32_t data2)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = px::SdlWindowId(window);
    e.window.event = uint8_t(event);
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
}

void PushQuit()
{
    SDL_Event e {};
    e.type = SDL_QUIT;
    Push(e);
}

void ResetLayer()
{
    // Both queues are emptied before the Dispatch at the end, which could otherwise act on events
    // left by the previous test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    px::RemoveMsgs(px::kNoWindow, 0, 0);
    px::SetAppActive(true);
    px::SetWorkArea(nullptr);
    px::HeadlessResetInput();
    // Without an application object the reset ends with the layer's own state.
    if (CPlatform* appl = CPlatform::Appl()) {
        px::SetAppWindow(appl->AppWindow());
        appl->SetInterceptAlt(true);
        // The activation is handed straight to the application and not queued, so it is dealt with
        // before the Dispatch below.
        CPlatformData resume(appl->AppWindow(), px::kWmActivateApp, 1, 0);
        static_cast<void>(appl->DispatchSuspendResume(resume));
        CPlatform::ClearFileAnswers();
        // Paints still owed (a new window's first one) are done.
        appl->Dispatch();
    }
}

} // namespace sdltest
