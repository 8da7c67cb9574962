#include "platform/WindowSystem.h"

#include "platform/TextCodec.h"

#include "platform/ArgbSurface.h"
#include "platform/FixedText.h"
#include "platform/HeadlessInput.h"
#include "platform/InputWait.h"
#include "platform/MenuBar.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "platform/PointerMapping.h"
#include "platform/SysClock.h"
#include "platform/X11Desktop.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace px {
namespace {

struct WinRec {
    WindowProc proc = nullptr;
    std::string title;
    tagRECT rect;
    bool visible = false;
    bool minimized = false;
    bool painted = false;
    std::unique_ptr<CArgbSurface> surface;
    SDL_Window* sdl = nullptr;
    // Disjoint rectangles in client pixels.
    std::vector<tagRECT> update;
    void* createParam = nullptr;
    void* data = nullptr;
    // Place in the stacking order: higher lies above.
    uint64_t order = 0;
    Layer layer = Layer::kDocument;
    // Whether the SDL window was ever shown (its kind can no longer change), and whether it was
    // made transient for a document window.
    bool everShown = false;
    bool transient = false;
    // Put in the document layer by name (a document window), not by default.
    bool document = false;
};

struct State {
    bool video = false;
    uint32_t videoUsers = 0;
    // The thread that started video: SDL's video calls are made from it alone.
    std::thread::id videoThread;
    std::string driver;
    // Each class with its procedure and how many registered it.
    std::map<std::string, std::pair<WindowProc, uint32_t>> classes;
    std::map<Window, WinRec> windows;
    Window next = 0x100;
    std::deque<Msg> queue;
    Window appWindow = kNoWindow;
    bool active = true;
    bool haveWorkArea = false;
    tagRECT workArea;
    Window capture = kNoWindow;
    Cursor cursor = Cursor::kArrow;
    SDL_Cursor* shapes[3] = {};
    // The colour cursor shown (kColour) and SDL's copy of it.
    const ColourCursor* colour = nullptr;
    SDL_Cursor* colourShape = nullptr;
    bool cursorShown = true;
    uint32_t beeps = 0;
    // Names dropped on a window, oldest first, until the application takes them.
    std::deque<std::string> dropped;
    ClockProc clock = nullptr;
    // Period and the reading it last fired (or was set) at, by window and identifier.
    std::map<std::pair<Window, uint32_t>, std::pair<uint32_t, uint32_t>> timers;
    // The last place given in the stacking order.
    uint64_t top = 0;
};

State& S()
{
    static State state;
    return state;
}

// The pointer is the video thread's: a worker thread's change of it (a render preparing its scene
// there) is left out rather than made through SDL from the wrong thread.
bool OffVideoThread()
{
    const State& s = S();
    return s.video && std::this_thread::get_id() != s.videoThread;
}

uint32_t TimerNow()
{
    return S().clock ? S().clock() : SysMilliseconds();
}

bool TimerWaiting(Window window, uint32_t id)
{
    return std::any_of(S().queue.begin(), S().queue.end(),
        [&](const Msg& m) { return m.window == window && m.message == kWmTimer && m.wParam == id; });
}

void QueueDueTimers()
{
    State& s = S();
    if (s.timers.empty())
        return;
    const uint32_t now = TimerNow();
    for (auto& [key, timer] : s.timers) {
        auto& [period, last] = timer;
        if (now - last < period)
            continue;
        last = now;
        if (!TimerWaiting(key.first, key.second))
            s.queue.push_back(Msg {key.first, kWmTimer, key.second, 0, 0});
    }
}

WinRec* Find(Window window)
{
    auto it = S().windows.find(window);
    return it == S().windows.end() ? nullptr : &it->second;
}

bool Empty(const tagRECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

tagRECT Intersect(const tagRECT& a, const tagRECT& b)
{
    return tagRECT {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
}

// The parts of a outside b, appended to out.
void Subtract(const tagRECT& a, const tagRECT& b, std::vector<tagRECT>& out)
{
    const tagRECT i = Intersect(a, b);
    if (Empty(i)) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top)
        out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom)
        out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left)
        out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right)
        out.push_back({i.right, i.top, a.right, i.bottom});
}

tagRECT ClientArea(const WinRec& w)
{
    return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

bool InRange(uint32_t message, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsKeyMsg(uint32_t m)
{
    return m >= kWmKeyFirst && m <= kWmKeyLast;
}

bool IsMouseMsg(uint32_t m)
{
    return m >= kWmMouseFirst && m <= kWmMouseLast;
}

// The virtual-key number of an SDL key; 0 for keys without one.
uint32_t VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 0x41 + uint32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return 0x30 + uint32_t(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + uint32_t(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 0x61 + uint32_t(key - SDLK_KP_1);
    struct Pair {
        SDL_Keycode key;
        uint32_t vk;
    };
    static constexpr Pair kTable[] = {{SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09}, {SDLK_RETURN, 0x0D},
        {SDLK_KP_ENTER, 0x0D}, {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11},
        {SDLK_RCTRL, 0x11}, {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
        {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20}, {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},
        {SDLK_HOME, 0x24}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
        {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E}, {SDLK_LGUI, 0x5B}, {SDLK_APPLICATION, 0x5D},
        {SDLK_KP_0, 0x60}, {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D},
        {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F}, {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},
        {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF},
        {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD},
        {SDLK_QUOTE, 0xDE}};
    for (const Pair& p : kTable)
        if (p.key == key)
            return p.vk;
    return 0;
}

// The character a key makes without text input: control characters only.
uint32_t ControlCharacter(uint32_t vk)
{
    switch (vk) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B:
        return vk;
    default:
        break;
    }
    if (HeadlessKeyDown(kKeyControl) && vk >= 0x41 && vk <= 0x5A)
        return vk - 0x40;
    return 0;
}

// The first character of UTF-8 text as a byte of the system encoding; 0 when it has none.
uint32_t FirstCharacter(const char* text)
{
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    if (t[0] < 0x80)
        return t[0];
    size_t n = t[0] >= 0xF0 ? 4 : t[0] >= 0xE0 ? 3 : 2;
    std::string first;
    for (size_t i = 0; i < n && t[i]; ++i)
        first += char(t[i]);
    const std::string sys = Utf8ToSystem(first.c_str());
    return sys.size() == 1 && sys[0] != '?' ? uint8_t(sys[0]) : 0;
}

void SetCursorFrom(const WinRec& w, int32_t x, int32_t y)
{
    HeadlessSetCursor(w.rect.left + x, w.rect.top + y);
}

uint32_t MouseFlags()
{
    uint32_t f = 0;
    if (MouseButtonDown(0))
        f |= 0x01;
    if (MouseButtonDown(1))
        f |= 0x02;
    if (HeadlessKeyDown(kKeyShift))
        f |= 0x04;
    if (HeadlessKeyDown(kKeyControl))
        f |= 0x08;
    if (HeadlessKeyDown(kKeyMButton))
        f |= 0x10;
    return f;
}

void TakeKey(const SDL_KeyboardEvent& e, bool& claimText, Window& textWindow, Msg*& pending)
{
    const Window window = WindowOfSdlId(e.windowID);
    const uint32_t vk = VirtualKey(e.keysym.sym);
    const bool down = e.type == SDL_KEYDOWN;
    if (vk == 0)
        return;
    if (vk == kKeyCapsLock && down && !e.repeat)
        HeadlessSetCapsLock(!HeadlessCapsLock());
    // The key's state follows the key even when the window it went to is gone: a menu that Escape
    // closes takes its window with it before the release comes.
    const bool spent = HeadlessStrokeSpent(vk);
    HeadlessSetKeyDown(vk, down);
    if (spent) {
        // A repeat or the release of a press that closed something: it goes nowhere, nor does the
        // text input of a repeat.
        if (down) {
            claimText = true;
            textWindow = window;
        }
        return;
    }
    if (window == kNoWindow)
        return;
    const bool alt = HeadlessKeyDown(kKeyAlt) || vk == kKeyAlt;
    const bool sys = alt || vk == 0x79;
    uint32_t lParam = 1u | (uint32_t(e.keysym.scancode & 0xFF) << 16);
    if (HeadlessKeyDown(kKeyAlt))
        lParam |= 1u << 29;
    if (!down)
        lParam |= 3u << 30;
    else if (e.repeat)
        lParam |= 1u << 30;
    Msg msg;
    msg.window = window;
    msg.message = down ? (sys ? kWmSysKeyDown : kWmKeyDown) : (sys ? kWmSysKeyUp : kWmKeyUp);
    msg.wParam = vk;
    msg.lParam = int32_t(lParam);
    if (down)
        msg.character = ControlCharacter(vk);
    msg.modifiers = (HeadlessKeyDown(kKeyShift) ? kModShift : 0)
        | (HeadlessKeyDown(kKeyControl) ? kModControl : 0) | (HeadlessKeyDown(kKeyAlt) ? kModAlt : 0);
    NoteActivity();
    S().queue.push_back(msg);
    if (down) {
        // The text input that follows belongs to this key-down.
        claimText = true;
        textWindow = window;
        pending = &S().queue.back();
    }
}

void TakeWindowEvent(const SDL_WindowEvent& e, int& focus)
{
    const Window window = WindowOfSdlId(e.windowID);
    WinRec* w = Find(window);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        InvalidateWin(window, nullptr);
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // Under a window manager that puts the window into a frame of its own, SDL can report a
        // move it worked out from the frame after a reparenting it had not seen yet (the frame's
        // place added twice): the server is asked where the window really is.
        int x = e.data1;
        int y = e.data2;
        X11Origin(w->sdl, x, y);
        const int32_t dx = x - w->rect.left;
        const int32_t dy = y - w->rect.top;
        if (dx == 0 && dy == 0)
            break;
        w->rect.left += dx;
        w->rect.right += dx;
        w->rect.top += dy;
        w->rect.bottom += dy;
        PostMsg(window, kWmMove, 0, PackPoint(w->rect.left, w->rect.top));
        break;
    }
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const int32_t width = std::max(e.data1, 0);
        const int32_t height = std::max(e.data2, 0);
        if (width == w->rect.right - w->rect.left && height == w->rect.bottom - w->rect.top)
            break;
        if (!w->surface->Resize(width, height))
            break;
        w->rect.right = w->rect.left + width;
        w->rect.bottom = w->rect.top + height;
        InvalidateWin(window, nullptr);
        PostMsg(
            window, kWmSize, kSizeRestored, int32_t((uint32_t(height) << 16) | (uint32_t(width) & 0xFFFF)));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!w->minimized) {
            w->minimized = true;
            PostMsg(window, kWmSize, kSizeMinimized, 0);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (w->minimized || e.event == SDL_WINDOWEVENT_MAXIMIZED) {
            w->minimized = false;
            const tagRECT c = ClientArea(*w);
            PostMsg(window, kWmSize, e.event == SDL_WINDOWEVENT_MAXIMIZED ? kSizeMaximized : kSizeRestored,
                int32_t((uint32_t(c.bottom) << 16) | (uint32_t(c.right) & 0xFFFF)));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focus = 1;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focus = -1;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PostMsg(window, kWmClose, 0, 0);
        break;
    default:
        break;
    }
}

// The key state's entry of an SDL button; 0 for a button the layer does not know. SDL reports the
// buttons as the system maps them (left the primary); the key state keeps the physical button, which
// is the right one when the system swaps them.
uint32_t ButtonStateKey(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return ButtonKey(0);
    case SDL_BUTTON_RIGHT:
        return ButtonKey(1);
    case SDL_BUTTON_MIDDLE:
        return kKeyMButton;
    default:
        return 0;
    }
}

void TakeMouse(const SDL_Event& e)
{
    const bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
    const Window window = WindowOfSdlId(button ? e.button.windowID : e.motion.windowID);
    WinRec* w = Find(window);
    if (!w) {
        // A release whose window is gone (a menu closed while the button was held) still lets the
        // button up.
        if (e.type == SDL_MOUSEBUTTONUP)
            if (const uint32_t key = ButtonStateKey(e.button.button); key != 0)
                HeadlessSetKeyDown(key, false);
        return;
    }
    if (e.type == SDL_MOUSEMOTION) {
        SetCursorFrom(*w, e.motion.x, e.motion.y);
        const Window capture = S().capture;
        if (capture != kNoWindow && Find(capture)) {
            tagPOINT at {e.motion.x, e.motion.y};
            ClientToScreen(window, at);
            ScreenToClient(capture, at);
            PostMsg(capture, kWmMouseMove, 0, PackPoint(at.x, at.y));
            return;
        }
        PostMsg(window, kWmMouseMove, MouseFlags(), PackPoint(e.motion.x, e.motion.y));
        return;
    }
    SetCursorFrom(*w, e.button.x, e.button.y);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down) {
        // A press on one of our windows brings the program to the front at once, so that the
        // press that activates it also acts. Without a window manager nobody moves the keyboard
        // focus to the window pressed: it is given here.
        if (!S().active) {
            S().active = true;
            PostMsg(S().appWindow, kWmActivateApp, 1, 0);
        }
        // The server is asked where the focus is: SDL's own record lags behind it, and may name
        // the window pressed while the keys go nowhere.
        unsigned long focus = kX11NoFocus;
        if (RealDisplay() && !WindowManagerRunning() && X11InputFocus(w->sdl, focus)
            && focus != X11Id(w->sdl))
            X11Focus(w->sdl);
    }
    uint32_t message = 0;
    switch (e.button.button) {
    case SDL_BUTTON_LEFT:
        message = down ? kWmLButtonDown : kWmLButtonUp;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? kWmRButtonDown : kWmRButtonUp;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? kWmMButtonDown : kWmMButtonUp;
        break;
    default:
        return;
    }
    HeadlessSetKeyDown(ButtonStateKey(e.button.button), down);
    PostMsg(window, message, MouseFlags(), PackPoint(e.button.x, e.button.y));
}

void TakeWheel(const SDL_MouseWheelEvent& e)
{
    const Window window = WindowOfSdlId(e.windowID);
    if (!Find(window))
        return;
    int32_t x = 0;
    int32_t y = 0;
    HeadlessCursor(x, y);
    const int32_t delta = (e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y) * 120;
    PostMsg(window, kWmMouseWheel, (uint32_t(delta) << 16) | MouseFlags(), PackPoint(x, y));
}

// Copies the surface into the SDL window's own surface and shows it.
void PresentRec(WinRec& w)
{
    NoteActivity();
    if (!w.sdl || !w.surface || w.surface->Width() == 0 || w.surface->Height() == 0)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(w.sdl);
    if (!target)
        return;
    const int32_t width = std::min(target->w, w.surface->Width());
    const int32_t height = std::min(target->h, w.surface->Height());
    if (width > 0 && height > 0
        && SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, w.surface->Row(0),
               int(w.surface->Stride()), target->format->format, target->pixels, target->pitch)
            == 0)
        SDL_UpdateWindowSurface(w.sdl);
}

uint32_t LayerFlags(Layer layer)
{
    switch (layer) {
    case Layer::kPalette:
    case Layer::kDialog:
        return SDL_WINDOW_UTILITY;
    case Layer::kMenu:
        return SDL_WINDOW_POPUP_MENU;
    case Layer::kDocument:
        break;
    }
    return 0;
}

SDL_Window* MakeSdlWindow(const WinRec& w)
{
    return SDL_CreateWindow(w.title.c_str(), w.rect.left, w.rect.top, std::max(w.rect.right - w.rect.left, 1),
        std::max(w.rect.bottom - w.rect.top, 1),
        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | LayerFlags(w.layer));
}

// The newest document window (put in the document layer by name) that has an SDL window.
WinRec* DocumentOwner()
{
    WinRec* owner = nullptr;
    for (auto& [handle, w] : S().windows)
        if (w.document && w.layer == Layer::kDocument && w.sdl && (!owner || w.order > owner->order))
            owner = &w;
    return owner;
}

// A window above the document layer, as it is first shown: transient for the document window, so
// that a window manager keeps it above that window and with it.
void MakeTransient(WinRec& w)
{
    if (w.transient || !w.sdl || w.layer == Layer::kDocument || w.layer == Layer::kMenu)
        return;
    if (WinRec* owner = DocumentOwner()) {
        SDL_SetWindowModalFor(w.sdl, owner->sdl);
        w.transient = true;
    }
}

// The windows of the layers above the raised one are raised again, in their order: without a window
// manager nothing else keeps the layers, and a manager that raises a window with the windows
// transient for it may change their order among themselves (the palettes that share a place).
void RestackAbove(const WinRec& raised)
{
    std::vector<WinRec*> above;
    for (auto& [handle, w] : S().windows)
        if (&w != &raised && w.visible && w.layer > raised.layer)
            above.push_back(&w);
    std::sort(above.begin(), above.end(), [](const WinRec* a, const WinRec* b) {
        return a->layer != b->layer ? a->layer < b->layer : a->order < b->order;
    });
    for (WinRec* w : above) {
        w->order = ++S().top;
        X11Raise(w->sdl);
    }
}

// The window a person sees in front, to take the keyboard when the one that had it goes: the
// topmost window of the highest layer that is shown on the desktop, menus and the off-desktop menu
// bar left out (the bar takes the keyboard only when no other window shows).
WinRec* FrontWindow(const WinRec* except)
{
    const tagRECT desktop = WorkArea();
    WinRec* front = nullptr;
    WinRec* bar = nullptr;
    for (auto& [handle, w] : S().windows) {
        if (&w == except || !w.visible || w.minimized || !w.sdl || w.layer == Layer::kMenu)
            continue;
        if (Empty(Intersect(w.rect, desktop)) || w.rect.right - w.rect.left <= 1
            || w.rect.bottom - w.rect.top <= 1)
            continue;
        WinRec*& best = GetMenu(handle) != kNoMenu ? bar : front;
        if (!best || w.layer > best->layer || (w.layer == best->layer && w.order > best->order))
            best = &w;
    }
    return front ? front : bar;
}

// Whether the server's focus is on no window of a program, or on a window of ours that no longer
// shows (gone names one that has just been hidden or destroyed).
bool FocusAstray(SDL_Window* ask, unsigned long gone)
{
    unsigned long focus = kX11NoFocus;
    if (!X11InputFocus(ask, focus))
        return false;
    if (focus == kX11NoFocus || focus == gone)
        return true;
    for (const auto& [handle, w] : S().windows)
        if (w.sdl && X11Id(w.sdl) == focus)
            return !w.visible;
    return false;
}

// Without a window manager nobody moves the keyboard focus when the window that has it goes (a
// menu, a dialog, a library, the about picture): the server would leave it on no window, so that
// keys reached nothing and the program took itself for one in the background. Whatever the order
// of the events, once the window is gone the focus goes to the window in front when it is astray.
void RefocusAfter(unsigned long gone)
{
    if (!RealDisplay() || WindowManagerRunning())
        return;
    if (WinRec* next = FrontWindow(nullptr); next && FocusAstray(next->sdl, gone))
        X11Focus(next->sdl);
}

// Whether a Wayland display could answer: its socket is an absolute path or lies in the runtime
// folder. Without either the Wayland client library reports the missing folder on standard error
// before SDL moves on to the next driver.
bool WaylandReachable()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat folder { };
    return runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &folder) == 0
        && S_ISDIR(folder.st_mode);
}

// SDL's own choice of driver, except that a Wayland display that cannot be there is not asked:
// a run without a display then falls back without a word.
bool InitVideo()
{
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if ((named != nullptr && named[0] != '\0') || WaylandReachable())
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || std::strcmp(driver, "wayland") == 0)
            continue;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    return false;
}

} // namespace

bool VideoStart()
{
    State& s = S();
    if (s.video) {
        ++s.videoUsers;
        return true;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Window surfaces are plain memory, never a renderer's texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that gives a window the focus also acts: SDL would drop a press that follows a
    // window manager's focus change closely.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    bool ok = InitVideo();
    for (const char* fallback : {"offscreen", "dummy"}) {
        if (ok)
            break;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, fallback, SDL_HINT_OVERRIDE);
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!ok)
        return false;
    s.video = true;
    s.videoUsers = 1;
    s.videoThread = std::this_thread::get_id();
    const char* name = SDL_GetCurrentVideoDriver();
    s.driver = name ? name : "";
    if (s.driver == "x11")
        SetButtonsSwapped(XButtonsSwapped());
    SDL_StopTextInput();
    SDL_StartTextInput();
    return true;
}

void VideoStop()
{
    State& s = S();
    if (s.videoUsers > 1) {
        --s.videoUsers;
        return;
    }
    s.videoUsers = 0;
    for (auto& [handle, w] : s.windows)
        if (w.sdl) {
            SDL_DestroyWindow(w.sdl);
            w.sdl = nullptr;
        }
    for (SDL_Cursor*& shape : s.shapes) {
        if (shape)
            SDL_FreeCursor(shape);
        shape = nullptr;
    }
    if (s.colourShape)
        SDL_FreeCursor(s.colourShape);
    s.colourShape = nullptr;
    if (s.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    ReleaseMenuFaces();
    ReleaseFixedTextFaces();
    s.video = false;
    s.driver.clear();
}

bool VideoRunning()
{
    return S().video;
}

bool RealDisplay()
{
    return S().video && S().driver != "offscreen" && S().driver != "dummy";
}

const char* VideoDriver()
{
    return S().driver.c_str();
}

bool RegisterWindowClass(const char* name, WindowProc proc)
{
    if (!name || !*name || !proc)
        return false;
    auto [it, made] = S().classes.emplace(name, std::make_pair(proc, 0u));
    if (it->second.first != proc)
        return false;
    ++it->second.second;
    return true;
}

bool UnregisterWindowClass(const char* name)
{
    auto it = name ? S().classes.find(name) : S().classes.end();
    if (it == S().classes.end())
        return false;
    if (--it->second.second == 0)
        S().classes.erase(it);
    return true;
}

Window CreateWin(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
    int32_t height, bool visible, bool sdlWindow, Window, void* createParam)
{
    State& s = S();
    auto cls = className ? s.classes.find(className) : s.classes.end();
    if (cls == s.classes.end())
        return kNoWindow;
    WinRec w;
    w.proc = cls->second.first;
    w.title = title ? title : "";
    w.createParam = createParam;
    w.order = ++s.top;
    width = std::max(width, 0);
    height = std::max(height, 0);
    w.rect = {x, y, x + width, y + height};
    w.surface.reset(CArgbSurface::Create(width, height));
    if (!w.surface)
        return kNoWindow;
    if (sdlWindow && s.video)
        w.sdl = MakeSdlWindow(w);
    const Window handle = s.next++;
    s.windows.emplace(handle, std::move(w));
    SendMsg(handle, kWmCreate, 0, createParam ? 1 : 0);
    if (visible)
        ShowWin(handle, true);
    return handle;
}

bool DestroyWin(Window window)
{
    State& s = S();
    if (!Find(window))
        return false;
    SendMsg(window, kWmDestroy, 0, 0);
    WindowMenuGone(window);
    WinRec* w = Find(window);
    if (!w)
        return true;
    const unsigned long gone = w->sdl ? X11Id(w->sdl) : 0;
    const bool shown = w->sdl && w->visible;
    if (w->sdl)
        SDL_DestroyWindow(w->sdl);
    s.windows.erase(window);
    if (shown)
        RefocusAfter(gone);
    std::erase_if(s.queue, [window](const Msg& m) { return m.window == window; });
    std::erase_if(s.timers, [window](const auto& t) { return t.first.first == window; });
    if (s.capture == window)
        SetCaptureWin(kNoWindow);
    return true;
}

void* CreateParam(Window window)
{
    const WinRec* w = Find(window);
    return w ? w->createParam : nullptr;
}

void SetWinData(Window window, void* data)
{
    if (WinRec* w = Find(window))
        w->data = data;
}

void* WinData(Window window)
{
    const WinRec* w = Find(window);
    return w ? w->data : nullptr;
}

bool IsWin(Window window)
{
    return Find(window) != nullptr;
}

CArgbSurface* WinSurface(Window window)
{
    WinRec* w = Find(window);
    return w ? w->surface.get() : nullptr;
}

void Present(Window window)
{
    if (WinRec* w = Find(window))
        PresentRec(*w);
}

void SetWinTitle(Window window, const char* title)
{
    WinRec* w = Find(window);
    if (!w)
        return;
    w->title = title ? title : "";
    if (w->sdl)
        SDL_SetWindowTitle(w->sdl, SystemToUtf8(w->title.c_str()).c_str());
}

std::string WinTitle(Window window)
{
    const WinRec* w = Find(window);
    return w ? w->title : std::string();
}

bool ShowWin(Window window, bool show)
{
    WinRec* w = Find(window);
    if (!w)
        return false;
    if (w->visible == show)
        return true;
    w->visible = show;
    // A window that appears comes up on top, as a mapped window does.
    if (show)
        w->order = ++S().top;
    if (w->sdl) {
        if (show) {
            MakeTransient(*w);
            w->everShown = true;
            const bool unmanaged = RealDisplay() && !WindowManagerRunning();
            unsigned long before = kX11NoFocus;
            if (unmanaged)
                X11InputFocus(w->sdl, before);
            SDL_ShowWindow(w->sdl);
            // Without a window manager SDL gives every window it shows the keyboard focus. A dialog
            // keeps it (nobody else would give it to it, and its Escape and Return would go to the
            // window under the pointer); any other window hands it back to the one that had it.
            if (unmanaged && w->layer == Layer::kDialog)
                X11Focus(w->sdl);
            else if (unmanaged && before != kX11NoFocus)
                for (auto& [handle, other] : S().windows)
                    if (&other != w && other.sdl && other.visible && X11Id(other.sdl) == before)
                        X11Focus(other.sdl);
            // Windows above the document layer shown before any document window (the menu bar)
            // become transient for it now: a manager keeps them with it in whatever layer it
            // gives the document window (a screen-sized one may go above every other window).
            if (w->document)
                for (auto& [handle, other] : S().windows)
                    if (other.everShown)
                        MakeTransient(other);
        } else {
            SDL_HideWindow(w->sdl);
            RefocusAfter(X11Id(w->sdl));
        }
    }
    if (show) {
        InvalidateWin(window, nullptr);
        RestackAbove(*w);
    }
    return true;
}

bool WinVisible(Window window)
{
    const WinRec* w = Find(window);
    return w && w->visible;
}

bool SetWinPos(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool redraw)
{
    WinRec* w = Find(window);
    if (!w)
        return false;
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool moved = x != w->rect.left || y != w->rect.top;
    const bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
    if (sized && !w->surface->Resize(width, height))
        return false;
    w->rect = {x, y, x + width, y + height};
    if (w->sdl) {
        if (sized)
            SDL_SetWindowSize(w->sdl, std::max(width, 1), std::max(height, 1));
        if (moved)
            SDL_SetWindowPosition(w->sdl, x, y);
    }
    if (sized) {
        // Update areas never reach past the window.
        const tagRECT all = ClientArea(*w);
        std::vector<tagRECT> kept;
        for (const tagRECT& r : w->update)
            if (const tagRECT c = Intersect(r, all); !Empty(c))
                kept.push_back(c);
        w->update.swap(kept);
    }
    if (redraw && (sized || moved))
        InvalidateWin(window, nullptr);
    if (moved)
        SendMsg(window, kWmMove, 0, PackPoint(x, y));
    if (sized && Find(window))
        SendMsg(
            window, kWmSize, kSizeRestored, int32_t((uint32_t(height) << 16) | (uint32_t(width) & 0xFFFF)));
    return true;
}

bool WinRect(Window window, tagRECT& rect)
{
    const WinRec* w = Find(window);
    if (!w)
        return false;
    rect = w->rect;
    return true;
}

bool RaiseWin(Window window, bool focus)
{
    WinRec* w = Find(window);
    if (!w)
        return false;
    w->order = ++S().top;
    if (w->sdl && w->visible) {
        if (focus)
            SDL_RaiseWindow(w->sdl);
        else
            X11Raise(w->sdl);
    }
    RestackAbove(*w);
    return true;
}

void SetWinLayer(Window window, Layer layer)
{
    WinRec* w = Find(window);
    if (!w)
        return;
    w->document = layer == Layer::kDocument;
    if (w->layer == layer)
        return;
    w->layer = layer;
    // A window manager reads a window's kind when it is first mapped; a window shown before it had
    // its layer (the menu bar) is kept above the others by the manager's own means.
    if (w->sdl && !w->everShown) {
        SDL_DestroyWindow(w->sdl);
        w->sdl = MakeSdlWindow(*w);
        w->transient = false;
    } else if (w->sdl && layer > Layer::kDocument) {
        SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
    }
}

Layer WinLayer(Window window)
{
    const WinRec* w = Find(window);
    return w ? w->layer : Layer::kDocument;
}

bool WindowManagerRunning()
{
    if (!RealDisplay())
        return false;
    for (auto& [handle, w] : S().windows)
        if (w.sdl)
            return X11ManagerRunning(w.sdl);
    return false;
}

void FocusWinInput(Window window)
{
    WinRec* w = Find(window);
    if (w && w->sdl && w->visible && RealDisplay() && !X11Focus(w->sdl))
        SDL_SetWindowInputFocus(w->sdl);
}

bool MinimizeWin(Window window, bool minimize)
{
    WinRec* w = Find(window);
    if (!w)
        return false;
    if (w->minimized == minimize)
        return true;
    w->minimized = minimize;
    if (w->sdl) {
        if (minimize)
            SDL_MinimizeWindow(w->sdl);
        else
            SDL_RestoreWindow(w->sdl);
    }
    const tagRECT c = ClientArea(*w);
    SendMsg(window, kWmSize, minimize ? kSizeMinimized : kSizeRestored,
        minimize ? 0 : int32_t((uint32_t(c.bottom) << 16) | (uint32_t(c.right) & 0xFFFF)));
    return true;
}

bool WinMinimized(Window window)
{
    const WinRec* w = Find(window);
    return w && w->minimized;
}

void InvalidateWin(Window window, const tagRECT* rect)
{
    WinRec* w = Find(window);
    if (!w)
        return;
    const tagRECT all = ClientArea(*w);
    const tagRECT add = rect ? Intersect(*rect, all) : all;
    if (Empty(add))
        return;
    std::vector<tagRECT> pieces {add};
    for (const tagRECT& e : w->update) {
        std::vector<tagRECT> left;
        for (const tagRECT& p : pieces)
            Subtract(p, e, left);
        pieces.swap(left);
    }
    w->update.insert(w->update.end(), pieces.begin(), pieces.end());
}

void ValidateWin(Window window, const tagRECT* rect)
{
    WinRec* w = Find(window);
    if (!w)
        return;
    if (!rect) {
        w->update.clear();
        return;
    }
    std::vector<tagRECT> left;
    for (const tagRECT& e : w->update)
        Subtract(e, *rect, left);
    w->update.swap(left);
}

bool UpdateRect(Window window, tagRECT& rect)
{
    const WinRec* w = Find(window);
    rect = {};
    if (!w || w->update.empty())
        return false;
    rect = w->update.front();
    for (const tagRECT& r : w->update)
        rect = {std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
            std::max(rect.bottom, r.bottom)};
    return true;
}

bool BeginPaint(Window window, tagRECT& paint)
{
    WinRec* w = Find(window);
    paint = {};
    if (!w)
        return false;
    UpdateRect(window, paint);
    w->update.clear();
    w->painted = true;
    return true;
}

void EndPaint(Window window)
{
    Present(window);
}

void UpdateWin(Window window)
{
    tagRECT r;
    if (UpdateRect(window, r))
        DispatchMsg(Msg {window, kWmPaint, 0, 0, 0});
}

void PostMsg(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    NoteActivity();
    S().queue.push_back(Msg {window, message, wParam, lParam, 0});
}

bool PeekMsg(Msg& msg, Window filter, uint32_t first, uint32_t last, bool remove)
{
    PumpSdl();
    State& s = S();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if ((filter != kNoWindow && it->window != filter) || !InRange(it->message, first, last))
            continue;
        msg = *it;
        if (remove)
            s.queue.erase(it);
        return true;
    }
    if (!InRange(kWmPaint, first, last))
        return false;
    for (const auto& [handle, w] : s.windows) {
        if ((filter != kNoWindow && handle != filter) || w.update.empty())
            continue;
        msg = Msg {handle, kWmPaint, 0, 0, 0};
        return true;
    }
    return false;
}

bool PeekMsgOf(Msg& msg, const uint32_t* messages, uint32_t count, bool remove)
{
    PumpSdl();
    State& s = S();
    const uint32_t* end = messages + count;
    const auto it = std::find_if(s.queue.begin(), s.queue.end(),
        [&](const Msg& m) { return std::find(messages, end, m.message) != end; });
    if (it == s.queue.end())
        return false;
    msg = *it;
    if (remove)
        s.queue.erase(it);
    return true;
}

void TranslateMsg(const Msg& msg)
{
    if (msg.character == 0 || (msg.message != kWmKeyDown && msg.message != kWmSysKeyDown))
        return;
    S().queue.push_front(Msg {msg.window, msg.message == kWmKeyDown ? kWmChar : kWmSysChar, msg.character,
        msg.lParam, 0, msg.modifiers, msg.wParam});
}

void SpendKeyStroke(uint32_t key)
{
    if (key == 0 || key >= 256)
        return;
    State& s = S();
    // What is queued of the stroke, up to its release, which ends it.
    bool released = false;
    for (auto it = s.queue.begin(); it != s.queue.end() && !released;) {
        const bool keyMessage = it->message == kWmKeyDown || it->message == kWmKeyUp
            || it->message == kWmSysKeyDown || it->message == kWmSysKeyUp;
        const bool character = it->message == kWmChar || it->message == kWmSysChar;
        if ((keyMessage && it->wParam == key) || (character && it->fromKey == key)) {
            released = it->message == kWmKeyUp || it->message == kWmSysKeyUp;
            it = s.queue.erase(it);
        } else {
            ++it;
        }
    }
    // Still held: what comes of it from SDL is left out until the release.
    if (!released)
        HeadlessSetStrokeSpent(key);
}

namespace {

int32_t gKeyModifiers = -1;

bool IsKeyMessage(uint32_t message)
{
    return message == kWmKeyDown || message == kWmKeyUp || message == kWmChar || message == kWmSysKeyDown
        || message == kWmSysKeyUp || message == kWmSysChar;
}

// The modifiers of the message for as long as it is dispatched.
class CKeyModifiersScope {
public:
    explicit CKeyModifiersScope(const Msg& msg)
        : m_outer(gKeyModifiers)
    {
        gKeyModifiers = IsKeyMessage(msg.message) ? msg.modifiers : -1;
    }
    ~CKeyModifiersScope() { gKeyModifiers = m_outer; }
    CKeyModifiersScope(const CKeyModifiersScope&) = delete;
    CKeyModifiersScope& operator=(const CKeyModifiersScope&) = delete;

private:
    int32_t m_outer;
};

} // namespace

int32_t DispatchedKeyModifiers()
{
    return gKeyModifiers;
}

int32_t DispatchMsg(const Msg& msg)
{
    NoteActivity();
    const CKeyModifiersScope modifiers(msg);
    WinRec* w = Find(msg.window);
    if (!w || MenuTrackMsg(msg))
        return 0;
    if (msg.message == kWmLButtonDown || msg.message == kWmRButtonDown || msg.message == kWmMButtonDown) {
        const int32_t answer = SendMsg(
            msg.window, kWmMouseActivate, uint32_t(S().appWindow), int32_t((msg.message << 16) | 1u));
        if (answer == kMaActivateAndEat || answer == kMaNoActivateAndEat)
            return 0;
        w = Find(msg.window);
        if (!w)
            return 0;
    }
    if (msg.message != kWmPaint)
        return w->proc(msg.window, msg.message, msg.wParam, msg.lParam);
    w->painted = false;
    const int32_t r = w->proc(msg.window, msg.message, msg.wParam, msg.lParam);
    // A paint nobody began would come back for ever.
    if (WinRec* after = Find(msg.window); after && !after->painted)
        after->update.clear();
    // The menu bar lies outside what the window paints.
    DrawMenuBar(msg.window);
    return r;
}

int32_t SendMsg(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    const WinRec* w = Find(window);
    return w ? w->proc(window, message, wParam, lParam) : 0;
}

int32_t DefWindowProc(Window window, uint32_t message, uint32_t, int32_t)
{
    switch (message) {
    case kWmPaint:
        ValidateWin(window, nullptr);
        return 0;
    case kWmMouseActivate:
        return kMaActivate;
    case kWmNcHitTest:
        return 1;
    default:
        return 0;
    }
}

uint32_t QueueStatus(uint32_t mask)
{
    PumpSdl();
    uint32_t status = 0;
    for (const Msg& m : S().queue) {
        if (IsKeyMsg(m.message))
            status |= kQsKey;
        else if (m.message == kWmMouseMove)
            status |= kQsMouseMove;
        else if (IsMouseMsg(m.message))
            status |= kQsMouseButton;
        else if (m.message == kWmTimer)
            status |= kQsTimer;
        else
            status |= kQsPostMessage;
    }
    for (const auto& [handle, w] : S().windows)
        if (!w.update.empty())
            status |= kQsPaint;
    return status & mask;
}

void RemoveMsgs(Window filter, uint32_t first, uint32_t last)
{
    PumpSdl();
    std::erase_if(S().queue, [&](const Msg& m) {
        return (filter == kNoWindow || m.window == filter) && InRange(m.message, first, last);
    });
}

void PumpSdl()
{
    State& s = S();
    QueueDueTimers();
    if (!s.video)
        return;
    SDL_PumpEvents();
    int focus = 0;
    bool claimText = false;
    Window textWindow = kNoWindow;
    Msg* pending = nullptr;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (e.type == SDL_TEXTINPUT) {
            const uint32_t c = FirstCharacter(e.text.text);
            const Window window = WindowOfSdlId(e.text.windowID);
            if (claimText && window == textWindow) {
                if (pending && c != 0)
                    pending->character = c;
            } else if (c != 0 && window != kNoWindow) {
                PostMsg(window, kWmChar, c, 1);
            }
            claimText = false;
            pending = nullptr;
            continue;
        }
        claimText = false;
        pending = nullptr;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TakeKey(e.key, claimText, textWindow, pending);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TakeMouse(e);
            break;
        case SDL_MOUSEWHEEL:
            TakeWheel(e.wheel);
            break;
        case SDL_WINDOWEVENT:
            TakeWindowEvent(e.window, focus);
            break;
        case SDL_QUIT:
            PostMsg(s.appWindow, kWmQuit, 0, 0);
            break;
        case SDL_DROPFILE:
            if (e.drop.file != nullptr) {
                s.dropped.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
                PostMsg(s.appWindow, kWmDropFiles, 0, 0);
            }
            break;
        case SDL_DISPLAYEVENT:
            PostMsg(s.appWindow, kWmDisplayChange, 0, 0);
            break;
        default:
            break;
        }
    }
    // Focus moving between two of our windows loses and gains in one batch: only the last counts.
    // On a real display SDL tells the loss and the gain of a move apart in time: the program stays
    // in front while one of its windows has the keyboard focus.
    if (focus < 0 && RealDisplay() && SDL_GetKeyboardFocus() != nullptr
        && WindowOfSdlId(SDL_GetWindowID(SDL_GetKeyboardFocus())) != kNoWindow)
        focus = 1;
    if (focus != 0 && (focus > 0) != s.active) {
        s.active = focus > 0;
        PostMsg(s.appWindow, kWmActivateApp, s.active ? 1 : 0, 0);
    }
}

void DropFile(const char* name)
{
    if (name != nullptr) {
        S().dropped.emplace_back(name);
        PostMsg(S().appWindow, kWmDropFiles, 0, 0);
    }
}

bool TakeDroppedFile(std::string& name)
{
    State& s = S();
    if (s.dropped.empty())
        return false;
    name = std::move(s.dropped.front());
    s.dropped.pop_front();
    return true;
}

void SetAppWindow(Window window)
{
    S().appWindow = window;
}

uint32_t SdlWindowId(Window window)
{
    const WinRec* w = Find(window);
    return w && w->sdl ? SDL_GetWindowID(w->sdl) : 0;
}

Window WindowOfSdlId(uint32_t id)
{
    if (id == 0)
        return kNoWindow;
    for (const auto& [handle, w] : S().windows)
        if (w.sdl && SDL_GetWindowID(w.sdl) == id)
            return handle;
    return kNoWindow;
}

bool AppActive()
{
    return S().active;
}

void SetAppActive(bool active)
{
    S().active = active;
}

void ClientToScreen(Window window, tagPOINT& point)
{
    if (const WinRec* w = Find(window)) {
        point.x += w->rect.left;
        point.y += w->rect.top;
    }
}

void ScreenToClient(Window window, tagPOINT& point)
{
    if (const WinRec* w = Find(window)) {
        point.x -= w->rect.left;
        point.y -= w->rect.top;
    }
}

tagRECT WorkArea()
{
    State& s = S();
    if (s.haveWorkArea)
        return s.workArea;
    SDL_Rect r;
    if (s.video && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    return {0, 0, 800, 600};
}

void SetWorkArea(const tagRECT* area)
{
    S().haveWorkArea = area != nullptr;
    if (area)
        S().workArea = *area;
}

void SetCaptureWin(Window window)
{
    State& s = S();
    s.capture = Find(window) ? window : kNoWindow;
    if (s.video)
        SDL_CaptureMouse(s.capture != kNoWindow ? SDL_TRUE : SDL_FALSE);
}

Window CaptureWin()
{
    return S().capture;
}

void SetTimerClock(ClockProc clock)
{
    S().clock = clock;
}

bool SetTimer(Window window, uint32_t id, uint32_t milliseconds)
{
    if (!Find(window))
        return false;
    S().timers[{window, id}] = {milliseconds, TimerNow()};
    return true;
}

uint32_t NextTimerDue()
{
    uint32_t next = ~0u;
    const uint32_t now = TimerNow();
    for (const auto& [key, timer] : S().timers) {
        const auto& [period, last] = timer;
        const uint32_t passed = now - last;
        next = std::min(next, passed >= period ? 0u : period - passed);
    }
    return next;
}

bool KillTimer(Window window, uint32_t id)
{
    State& s = S();
    if (s.timers.erase({window, id}) == 0)
        return false;
    std::erase_if(
        s.queue, [&](const Msg& m) { return m.window == window && m.message == kWmTimer && m.wParam == id; });
    return true;
}

void SetCursorShape(Cursor cursor)
{
    State& s = S();
    if (cursor == Cursor::kColour || OffVideoThread())
        return;
    s.cursor = cursor;
    s.colour = nullptr;
    if (!s.video)
        return;
    static constexpr SDL_SystemCursor kSystem[]
        = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_IBEAM};
    const int i = int(cursor);
    if (!s.shapes[i])
        s.shapes[i] = SDL_CreateSystemCursor(kSystem[i]);
    if (s.shapes[i])
        SDL_SetCursor(s.shapes[i]);
}

bool SetColourCursor(const ColourCursor* cursor)
{
    State& s = S();
    if (!cursor || !cursor->pixels || cursor->width < 1 || cursor->height < 1 || cursor->width > 256
        || cursor->height > 256)
        return false;
    s.cursor = Cursor::kColour;
    s.colour = cursor;
    if (!s.video)
        return true;
    // SDL copies the pixels into the cursor it makes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(cursor->pixels),
        cursor->width, cursor->height, 32, cursor->width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* shape = surface
        ? SDL_CreateColorCursor(surface, std::clamp(cursor->hotX, 0, cursor->width - 1),
            std::clamp(cursor->hotY, 0, cursor->height - 1))
        : nullptr;
    if (surface)
        SDL_FreeSurface(surface);
    if (shape) {
        SDL_SetCursor(shape);
        if (s.colourShape)
            SDL_FreeCursor(s.colourShape);
        s.colourShape = shape;
    }
    return true;
}

const ColourCursor* ShownColourCursor()
{
    return S().cursor == Cursor::kColour ? S().colour : nullptr;
}

void WarpPointer(int32_t x, int32_t y)
{
    if (S().video && RealDisplay())
        SDL_WarpMouseGlobal(x, y);
}

void ShowCursor(bool show)
{
    if (OffVideoThread())
        return;
    S().cursorShown = show;
    if (S().video)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

Cursor CursorShape()
{
    return S().cursor;
}

bool CursorShown()
{
    return S().cursorShown;
}

namespace {

MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

} // namespace

void SetMessageAnswerer(MessageAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

void MessageBox(const char* caption, const char* text)
{
    const std::string title = SystemToUtf8(caption ? caption : "");
    const std::string message = SystemToUtf8(text ? text : "");
    if (Answerer()) {
        Answerer()(title, message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void Beep()
{
    ++S().beeps;
}

uint32_t BeepCount()
{
    return S().beeps;
}

namespace {

// The windows that make up the desktop picture, lowest first.
std::vector<std::pair<Window, WinRec*>> DesktopStack()
{
    std::vector<std::pair<Window, WinRec*>> stack;
    for (auto& [handle, w] : S().windows)
        if (w.visible && !w.minimized && w.surface)
            stack.emplace_back(handle, &w);
    std::sort(stack.begin(), stack.end(),
        [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    return stack;
}

} // namespace

void ReadDesktop(int32_t x, int32_t y, CArgbSurface& into)
{
    const tagRECT all {0, 0, into.Width(), into.Height()};
    into.SetClip(nullptr);
    into.Fill(all, kDesktopBackdrop);
    for (const auto& [handle, w] : DesktopStack()) {
        const tagRECT source {0, 0, w->surface->Width(), w->surface->Height()};
        into.CopyFrom(*w->surface, source, w->rect.left - x, w->rect.top - y);
    }
}

Window WindowFromPoint(int32_t x, int32_t y)
{
    Window found = kNoWindow;
    uint64_t order = 0;
    for (const auto& [handle, w] : S().windows) {
        if (!w.visible || w.minimized || w.order < order)
            continue;
        if (x < w.rect.left || x >= w.rect.right || y < w.rect.top || y >= w.rect.bottom)
            continue;
        found = handle;
        order = w.order;
    }
    return found;
}

uint32_t DesktopPixel(int32_t x, int32_t y)
{
    uint32_t pixel = kDesktopBackdrop;
    uint64_t order = 0;
    for (const auto& [handle, w] : S().windows) {
        if (!w.visible || w.minimized || !w.surface || w.order < order)
            continue;
        const int32_t cx = x - w.rect.left;
        const int32_t cy = y - w.rect.top;
        if (cx < 0 || cy < 0 || cx >= w.surface->Width() || cy >= w.surface->Height())
            continue;
        pixel = w.surface->Pixel(cx, cy);
        order = w.order;
    }
    return pixel;
}

void DrawOnDesktop(const CArgbSurface& picture, int32_t x, int32_t y)
{
    const tagRECT area {x, y, x + picture.Width(), y + picture.Height()};
    const auto stack = DesktopStack();
    // Topmost first: each window takes what the windows above it leave of the area.
    std::vector<tagRECT> open {area};
    for (auto it = stack.rbegin(); it != stack.rend() && !open.empty(); ++it) {
        WinRec& w = *it->second;
        const tagRECT bounds {
            w.rect.left, w.rect.top, w.rect.left + w.surface->Width(), w.rect.top + w.surface->Height()};
        std::vector<tagRECT> left;
        bool drawn = false;
        for (const tagRECT& piece : open) {
            const tagRECT hit = Intersect(piece, bounds);
            if (!Empty(hit)) {
                const tagRECT source {hit.left - x, hit.top - y, hit.right - x, hit.bottom - y};
                w.surface->SetClip(nullptr);
                w.surface->CopyFrom(picture, source, hit.left - w.rect.left, hit.top - w.rect.top);
                drawn = true;
            }
            Subtract(piece, bounds, left);
        }
        open.swap(left);
        if (drawn)
            PresentRec(w);
    }
}

void InvalidateDesktop(const tagRECT& area)
{
    for (const auto& [handle, w] : DesktopStack()) {
        const tagRECT local {area.left - w->rect.left, area.top - w->rect.top, area.right - w->rect.left,
            area.bottom - w->rect.top};
        InvalidateWin(handle, &local);
    }
}

Window WindowOfSurface(const CArgbSurface* surface)
{
    if (!surface)
        return kNoWindow;
    for (const auto& [handle, w] : S().windows)
        if (w.surface.get() == surface)
            return handle;
    return kNoWindow;
}

} // namespace px
