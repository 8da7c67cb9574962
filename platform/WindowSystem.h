// The window system the framework's platform layer runs on, over SDL2: top-level windows named by our
// own handles, each drawing into its own ARGB surface (its device context) that is shown through an
// SDL window; a queue of records numbered as the original platform numbers its window messages, fed
// from SDL's events; update areas with that platform's paint rules; the work area, cursors and the
// message box. With no display SDL's "offscreen" (or "dummy") driver stands in; when no video driver
// starts at all, windows still exist in memory and the queue holds only what is posted to it.
// Main thread only.
#pragma once

#include "platform/WinGeometry.h"

#include <cstdint>
#include <functional>
#include <string>

class CArgbSurface;

namespace px {

// A window handle; kNoWindow names none.
using Window = intptr_t;
inline constexpr Window kNoWindow = -1;

// Message numbers.
enum : uint32_t {
    kWmCreate = 0x0001,
    kWmDestroy = 0x0002,
    kWmMove = 0x0003,
    kWmSize = 0x0005,
    kWmActivate = 0x0006,
    kWmPaint = 0x000F,
    kWmClose = 0x0010,
    kWmQuit = 0x0012,
    kWmEraseBkgnd = 0x0014,
    kWmActivateApp = 0x001C,
    kWmSetCursor = 0x0020,
    kWmMouseActivate = 0x0021,
    kWmGetMinMaxInfo = 0x0024,
    kWmDisplayChange = 0x007E,
    kWmNcHitTest = 0x0084,
    kWmNcPaint = 0x0085,
    kWmNcActivate = 0x0086,
    kWmGetDlgCode = 0x0087,
    kWmKeyFirst = 0x0100,
    kWmKeyDown = 0x0100,
    kWmKeyUp = 0x0101,
    kWmChar = 0x0102,
    kWmSysKeyDown = 0x0104,
    kWmSysKeyUp = 0x0105,
    kWmSysChar = 0x0106,
    kWmKeyLast = 0x0108,
    kWmCommand = 0x0111,
    kWmSysCommand = 0x0112,
    kWmTimer = 0x0113,
    kWmInitMenu = 0x0116,
    kWmInitMenuPopup = 0x0117,
    kWmMenuSelect = 0x011F,
    kWmMouseFirst = 0x0200,
    kWmMouseMove = 0x0200,
    kWmLButtonDown = 0x0201,
    kWmLButtonUp = 0x0202,
    kWmRButtonDown = 0x0204,
    kWmRButtonUp = 0x0205,
    kWmMButtonDown = 0x0207,
    kWmMButtonUp = 0x0208,
    kWmMouseWheel = 0x020A,
    kWmMouseLast = 0x020A,
    kWmDropFiles = 0x0233,
    kWmCut = 0x0300,
    kWmCopy = 0x0301,
    kWmPaste = 0x0302,
    kWmClear = 0x0303,
    kWmUndo = 0x0304,
    kWmUser = 0x0400,
};

// Answers to kWmMouseActivate; the two "eat" answers drop the press that caused it.
enum : int32_t { kMaActivate = 1, kMaActivateAndEat = 2, kMaNoActivate = 3, kMaNoActivateAndEat = 4 };
// Size types of kWmSize.
enum : uint32_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// Kinds of waiting input for QueueStatus.
enum : uint32_t {
    kQsKey = 0x01,
    kQsMouseMove = 0x02,
    kQsMouseButton = 0x04,
    kQsPostMessage = 0x08,
    kQsTimer = 0x10,
    kQsPaint = 0x20,
    kQsHotKey = 0x80,
    kQsInput = kQsKey | kQsMouseMove | kQsMouseButton,
};

// One record of the queue. A key-down carries the character its text input gave (0 for none), which
// TranslateMsg posts as the character message.
struct Msg {
    Window window = kNoWindow;
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
    uint32_t character = 0;
    // For a key message taken from SDL: the modifier keys held when it was typed (kMod... bits);
    // -1 for every other message.
    int32_t modifiers = -1;
    // For a character TranslateMsg made: the virtual key of the key-down it came from; 0 otherwise.
    uint32_t fromKey = 0;
};
inline constexpr int32_t kModShift = 0x1;
inline constexpr int32_t kModControl = 0x2;
inline constexpr int32_t kModAlt = 0x4;
// While a key message that carries its modifiers is dispatched: those modifiers, so that a handler
// asking for Shift, Control or Alt learns what was held when the key was typed, not what is held
// now (the keys of a quick chord may all have been taken before its key is handled). -1 otherwise,
// and while a message of another kind is dispatched inside the key's handling.
int32_t DispatchedKeyModifiers();

// Points travel in lParam as two signed 16-bit halves: x low, y high.
constexpr int32_t PackPoint(int32_t x, int32_t y)
{
    return int32_t((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFFu));
}
constexpr int32_t PointX(int32_t lParam)
{
    return int16_t(uint32_t(lParam) & 0xFFFFu);
}
constexpr int32_t PointY(int32_t lParam)
{
    return int16_t(uint32_t(lParam) >> 16);
}

// The procedure every message of a window goes to.
using WindowProc = int32_t (*)(Window window, uint32_t message, uint32_t wParam, int32_t lParam);

// Video start-up: SDL with the driver SDL_VIDEODRIVER names, else the platform's default, falling
// back to "offscreen" and then "dummy" when none opens. False when no driver starts (windows then
// live in memory only). Harmless when already started.
bool VideoStart();
void VideoStop();
bool VideoRunning();
// Whether a real display is shown (not the offscreen or dummy driver, not memory only).
bool RealDisplay();
const char* VideoDriver();

// Window classes: a name and its procedure, counted: registering a name again with the same procedure
// adds a user, and the last Unregister removes it. False for another procedure or an empty name.
bool RegisterWindowClass(const char* name, WindowProc proc);
bool UnregisterWindowClass(const char* name);

// A window of a registered class at (x, y) with the size (an empty size gets a 1 x 1 SDL window, a
// negative one none at all); kNoWindow when the class is unknown or memory runs out. A window with
// sdlWindow set is shown through an SDL window when video runs; kWmCreate is sent to it.
// The creation parameter is the window's until it goes (CreateParam); kWmCreate carries lParam 1, as
// a pointer to the creation record would be.
Window CreateWin(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
    int32_t height, bool visible, bool sdlWindow, Window owner, void* createParam = nullptr);
void* CreateParam(Window window);
// One pointer of the window's own, null until set: the extra bytes of a window class.
void SetWinData(Window window, void* data);
void* WinData(Window window);
// Sends kWmDestroy, then forgets the window, its menu and every record queued for it.
bool DestroyWin(Window window);
bool IsWin(Window window);
// The window's device context: its ARGB surface of the window's size (null for an unknown window).
CArgbSurface* WinSurface(Window window);
// Shows the surface through the SDL window (nothing without one).
void Present(Window window);
void SetWinTitle(Window window, const char* title);
// The window's title; empty for an unknown window.
std::string WinTitle(Window window);

bool ShowWin(Window window, bool show);
bool WinVisible(Window window);
// Moves and sizes the window; kWmMove and kWmSize are sent when the position or size changed. A new
// size keeps the surface's overlapping pixels and invalidates the window when redraw is set.
bool SetWinPos(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool redraw);
// The window's rectangle on the desktop.
bool WinRect(Window window, tagRECT& rect);
// Raises the window, and with focus gives it the input focus when video runs. Windows of a higher
// layer stay above it. The menu bar is raised without the focus: under a window manager the
// document window keeps the place it has while the focus stays with it and its palettes.
bool RaiseWin(Window window, bool focus = true);
// Stacking layers, lowest first: a window of a higher layer stays above every window of a lower one.
// Under a window manager palettes and dialogs are utility windows transient for the document window
// (the newest window put in the document layer by SetWinLayer; those shown before it become
// transient when it shows) and menus are not managed; without one the layer keeps the order
// itself. A window is of the document layer until told otherwise; its kind of SDL window follows
// the layer when it has never been shown.
enum class Layer : uint8_t { kDocument, kPalette, kDialog, kMenu };
void SetWinLayer(Window window, Layer layer);
Layer WinLayer(Window window);
// Whether a window manager runs on the display (false without a real display).
bool WindowManagerRunning();
// Gives the window the keyboard focus of the display (nothing without a real display).
void FocusWinInput(Window window);
// Minimises or restores a window, sending kWmSize with its size type.
bool MinimizeWin(Window window, bool minimize);
bool WinMinimized(Window window);
// The topmost visible, not minimised window whose rectangle holds the desktop point; kNoWindow when
// none does.
Window WindowFromPoint(int32_t x, int32_t y);

// Update areas: a null rectangle means the whole window; rectangles are clipped to it.
void InvalidateWin(Window window, const tagRECT* rect);
void ValidateWin(Window window, const tagRECT* rect);
// The bounding rectangle of the update area; false when it is empty.
bool UpdateRect(Window window, tagRECT& rect);
// Begins a paint: the bounding rectangle of the update area (maybe empty), which becomes empty;
// false for an unknown window.
bool BeginPaint(Window window, tagRECT& paint);
// Ends a paint and shows the surface.
void EndPaint(Window window);
// Sends kWmPaint at once when the update area is not empty.
void UpdateWin(Window window);

// The queue. A window filter of kNoWindow takes records of any window; first..last is the range of
// message numbers (0, 0 for all). kWmPaint is made when no other record matches and a window has a
// non-empty update area. Each call first takes what SDL has.
void PostMsg(Window window, uint32_t message, uint32_t wParam, int32_t lParam);
bool PeekMsg(Msg& msg, Window filter, uint32_t first, uint32_t last, bool remove);
// The first record in queue order whose message is one of the count messages listed (no paint is
// made); only that record is removed when remove is set, so everything else keeps its place.
bool PeekMsgOf(Msg& msg, const uint32_t* messages, uint32_t count, bool remove);
// Posts the character message of a key-down that carries one.
void TranslateMsg(const Msg& msg);
// The press of the key closed a menu, a pop-up or a dialog: the rest of its stroke reaches no
// window, neither what is queued (the character TranslateMsg made of it, repeats, the release) nor,
// while the key stays down, what SDL brings of it until the release. The window under what closed
// would otherwise take the same key as its own.
void SpendKeyStroke(uint32_t key);
// Calls the window's procedure. The menus see the record first and keep what they track (see
// MenuBar.h). A button press first asks the window with kWmMouseActivate and is dropped when the
// answer eats it. A paint ends with the window's menu bar drawn. Records of unknown windows are
// dropped (0).
int32_t DispatchMsg(const Msg& msg);
int32_t SendMsg(Window window, uint32_t message, uint32_t wParam, int32_t lParam);
// What a window's procedure answers for a message nobody took.
int32_t DefWindowProc(Window window, uint32_t message, uint32_t wParam, int32_t lParam);
// The kinds of input waiting (bits of the mask that are).
uint32_t QueueStatus(uint32_t mask);
// Removes every record of the range and window filter.
void RemoveMsgs(Window filter, uint32_t first, uint32_t last);
// Takes SDL's events into the queue; key, button, pointer, focus and minimised state follow each event
// as it is taken. A change of focus between our windows and another program's posts
// kWmActivateApp to the application window.
void PumpSdl();
// The window that gets kWmActivateApp and, for SDL's quit event, kWmQuit.
void SetAppWindow(Window window);
// Files dropped on a window: each name is kept and kWmDropFiles posted to the application window;
// TakeDroppedFile hands the names over oldest first (false when none is left). DropFile stands for a
// drop where no display delivers one.
void DropFile(const char* name);
bool TakeDroppedFile(std::string& name);
// The SDL window id of a window (0 without one), and the window of an SDL window id.
uint32_t SdlWindowId(Window window);
Window WindowOfSdlId(uint32_t id);

// Whether some window of ours has the input focus, as the last focus event told.
bool AppActive();
void SetAppActive(bool active);

// Window coordinates.
void ClientToScreen(Window window, tagPOINT& point);
void ScreenToClient(Window window, tagPOINT& point);

// The work area of the desktop (the display's usable bounds; 800 x 600 at (0, 0) without video); a
// test may set it, null gives it back to the display.
tagRECT WorkArea();
void SetWorkArea(const tagRECT* area);
// Fixed system metrics.
inline constexpr int32_t kCaptionHeight = 19;
inline constexpr int32_t kMenuHeight = 19;
inline constexpr int32_t kBorder = 1;
inline constexpr int32_t kDialogFrame = 3;

// Mouse capture (SDL's when video runs). While a window holds it, every pointer move is posted to
// that window in its client coordinates, with no key flags.
void SetCaptureWin(Window window);
Window CaptureWin();

// Window timers on a millisecond clock (the system's unless replaced; null restores it). A timer is
// named by its window and identifier; setting it again restarts it with the new period. When due, a
// kWmTimer record (wParam the identifier) is queued, never more than one per timer at a time.
// Killing a timer drops its waiting record; destroying the window kills its timers. SetTimer fails
// on a window that does not exist, KillTimer on a timer that does not.
using ClockProc = uint32_t (*)();
void SetTimerClock(ClockProc clock);
bool SetTimer(Window window, uint32_t id, uint32_t milliseconds);
bool KillTimer(Window window, uint32_t id);
// Milliseconds until the next timer falls due (0 when one is due, ~0 without timers).
uint32_t NextTimerDue();

// The desktop picture, what stands for the screen: a neutral backdrop with every visible, not
// minimised window of ours composed over it, the lowest in the stacking order first. Windows that
// are created, shown or raised come up on top. Other programs' pixels are not seen.
inline constexpr uint32_t kDesktopBackdrop = 0xFF808080;
// Copies the desktop at (x, y), in the surface's size, into the surface (its clip is reset).
void ReadDesktop(int32_t x, int32_t y, CArgbSurface& into);
uint32_t DesktopPixel(int32_t x, int32_t y);
// Draws the picture onto the desktop with its top-left at (x, y): into the parts of the windows
// under it that no window above covers, each window drawn into shown afterwards. Nothing is drawn
// where no window lies.
void DrawOnDesktop(const CArgbSurface& picture, int32_t x, int32_t y);
// Adds the desktop rectangle to the update area of every visible window under it.
void InvalidateDesktop(const tagRECT& area);
// The window whose device context the surface is, or kNoWindow.
Window WindowOfSurface(const CArgbSurface* surface);

// Cursors: the arrow, the busy shape or the I-beam, or a colour cursor, shown or hidden. Once video
// has started, only its thread changes the shape or shows and hides it; other threads change nothing.
enum class Cursor { kArrow, kBusy, kIBeam, kColour };
// kColour is set only through SetColourCursor (nothing changes here).
void SetCursorShape(Cursor cursor);
// A colour cursor as a built-in "CURSOR" resource holds it: width x height ARGB pixels, rows top down,
// alpha 255 opaque, and the hot spot.
struct ColourCursor {
    int32_t width;
    int32_t height;
    int32_t hotX;
    int32_t hotY;
    const uint32_t* pixels;
};
// Shows the colour cursor (kept by the caller for as long as it shows); false, nothing changed, for a
// null one or a side outside 1 .. 256.
bool SetColourCursor(const ColourCursor* cursor);
// The colour cursor shown, or null while a system shape shows.
const ColourCursor* ShownColourCursor();
// Moves the system's pointer to the desktop point when a real display shows it (the layer's own
// position is HeadlessSetCursor's).
void WarpPointer(int32_t x, int32_t y);
void ShowCursor(bool show);
Cursor CursorShape();
bool CursorShown();

// The error message box, caption and text in the system encoding: the answerer, when one is set (the
// program's drawn message window on a real display, or a test's), shows it and waits for the
// answer; without one the text goes to standard error, one line, answered at once (the caption is
// not written).
void MessageBox(const char* caption, const char* text);
using MessageAnswerer = std::function<void(const std::string& caption, const std::string& text)>;
// Sets the answerer (an empty one takes it away again).
void SetMessageAnswerer(MessageAnswerer answerer);
// The system beep: silent, counted.
void Beep();
uint32_t BeepCount();

} // namespace px
