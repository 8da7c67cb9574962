/*
 * Connects the application to the px window layer: it creates the windows, turns their messages
 * into sends to receivers, and answers questions about keys, pointer and desktop. Dispatch takes
 * messages from the queue, and px hands them to WindowProc, which wraps each in a CPlatformData
 * for Dispatcher; what nobody claims goes to px::DefWindowProc. Initialize and TakeDown_ are a
 * pair, with flags recording how far the setup came. Error boxes, file dialogs with queued answers
 * and the stored form of the scratch location are handled here as well.
 */
#include "framework/windowing/application/Platform.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "platform/HeadlessInput.h"
#include "platform/NativeMenu.h"
#include "platform/PosixFiles.h"
#include "platform/SysInfo.h"
#include "platform/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <sys/stat.h>

// Results of EnvLocVolume_ and EnvLocDirectory_. There are two buffers so that a volume and a
// folder name can be used side by side; each call overwrites its own.
char CPlatform::enlovol_[260] = {};
char CPlatform::enlodir_[260] = {};
// Set by KeyPath_ when a claimed key-down should also take the character it types; the lParam
// recognises that character.
bool CPlatform::s_swallowChar = false;
int32_t CPlatform::s_swallowLParam = 0;

namespace {

// Windows that must exist but not be seen are parked at this coordinate.
constexpr int32_t kOffDesktop = -5000;
constexpr int32_t kHtClient = 1;
constexpr int32_t kHtCaption = 2;
constexpr int32_t kDlgcWantAllKeys = 4;
constexpr uint32_t kKeyMenu = 0x12;
// The longest pause of one turn of a loop that tracks a held button.
constexpr uint32_t kTrackPauseMs = 5;
// The longest pause between two looks of a wait for a click: input ends it at once.
constexpr uint32_t kClickPauseMs = 50;

// Answers queued for the file dialogs; an empty optional is "cancelled".
std::deque<std::optional<std::string>>& FileAnswers()
{
    // Made on first use, so answers can be queued whatever the order in which static objects are
    // set up.
    static std::deque<std::optional<std::string>> answers;
    return answers;
}

CPlatform::FileDialogProvider gFileDialog = nullptr;
CCanvas* gModalCanvas = nullptr;
uint32_t gFileType = 0;

// An empty queue and a queued "cancelled" give the same result, so without answers a dialog counts
// as cancelled.
std::optional<std::string> NextFileAnswer()
{
    auto& answers = FileAnswers();
    if (answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}

bool Readable(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// A key-down waits in the queue; other keyboard messages there are dropped when none does.
bool KeyDownWaiting()
{
    if (px::QueueStatus(px::kQsKey) == 0)
        return false;
    px::Msg msg;
    // The last argument leaves the message in the queue; this is a question and must not eat the
    // key.
    if (px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmKeyDown, false))
        return true;
    px::RemoveMsgs(px::kNoWindow, px::kWmKeyFirst, px::kWmKeyLast);
    return false;
}

// The name that write gives of spec, or of the temporary folder without one, into out.
const char* CopyName(const CFileSp* spec, int32_t (CFileSp::*write)(char*) const, char (&out)[260])
{
    // The added "/" makes this a folder's path, from which DirectoryName can give the folder's own
    // name.
    const CFileSp temporary((px::TempFolder() + "/").c_str());
    char name[CFileSp::kMaxPath + 1] = {};
    ((spec ? *spec : temporary).*write)(name);
    // Names longer than 259 characters are cut to fit.
    std::snprintf(out, sizeof out, "%s", name);
    return out;
}

bool IsFile(const std::string& path)
{
    struct stat st { };
    // stat follows symbolic links, so a link to a regular file passes, while a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The chosen path's folder (up to its last "/") into folder and the path into result; 0 or the
// error, with both unchanged on an error.
int32_t TakeAnswer(const std::string& path, CFileSp& result, CFileSp& folder)
{
    // For "/tmp/x.dat" the cut is 4, so the folder becomes "/tmp/" and the result the whole path.
    // A bare file name has no folder and is refused.
    const size_t cut = path.rfind('/');
    if (cut == std::string::npos || path.size() > CFileSp::kMaxPath)
        return kErrInvalidPath;
    CFileSp chosen;
    CFileSp place;
    if (const int32_t r = chosen.Set(path.c_str()); r != kErrNone)
        return r;
    if (const int32_t r = place.Set(path.substr(0, cut + 1).c_str()); r != kErrNone)
        return r;
    result = chosen;
    folder = place;
    return kErrNone;
}

} // namespace

CPlatform* CPlatform::Appl()
{
    // Null when there is no application and also when the running one is not a CPlatform.
    return dynamic_cast<CPlatform*>(CApplCore::appl_);
}

CPlatform::CPlatform(const CPlatformParms& parms)
    : CPlatform(parms, true)
{
}

// With initialize false the windows are left for a later Initialize call; with it true a failed
// setup clears the valid state.
CPlatform::CPlatform(const CPlatformParms& parms, bool initialize)
    : CAppl(parms)
{
    if (CAppl::Created_() && initialize && !CPlatform::Initialize(parms))
        ClearValid_();
}

CPlatform::~CPlatform()
{
    TakeDown_();
}

bool CPlatform::Create(const CApplParms& parms)
{
    if (!CAppl::Create(parms))
        return false;
    if (!Initialize(parms)) {
        // An invalid application no longer takes part in WindowProc, which then leaves messages to
        // the default handling.
        ClearValid_();
        return false;
    }
    return true;
}

// Builds the windows and returns whether all of it worked. Every failure after the video start
// goes through TakeDown_, which undoes exactly the steps done so far.
bool CPlatform::Initialize(const CApplParms& parms)
{
    // Lets Initialize be called again: whatever an earlier call built is removed first.
    TakeDown_();
    static_cast<void>(reset_p());
    uint8_t installMenu = 0;
    // Plain CApplParms are accepted too; then no menu is installed and m_instance and m_owner keep
    // their values.
    if (const auto* platform = dynamic_cast<const CPlatformParms*>(&parms)) {
        m_instance = platform->Instance();
        m_owner = platform->Owner();
        installMenu = platform->InstallMenu();
    }
    m_skipNextButtonDown = false;
    m_switchingTask = false;
    m_cursorHidden = false;
    m_busyShape = false;
    m_frontProcess = true;
    m_interceptAlt = true;
    // Matches the window created below, which starts parked off the desktop until ShowMenuBar
    // moves it in.
    SetMenuBarHidden_(true);
    SetMenuBarHeight(uint32_t(px::kCaptionHeight + (installMenu ? px::kMenuHeight : 0)));
    // A false result is no failure: the setup goes on without a display, and m_video only tells
    // TakeDown_ whether to stop the video.
    m_video = px::VideoStart();
    // The class comes before the windows, which are created by its name.
    if (!px::RegisterWindowClass(kClassName, &CPlatform::WindowProc)) {
        TakeDown_();
        return false;
    }
    m_classRegistered = true;
    m_appWindow = px::CreateWin(kClassName, Name(), kOffDesktop, kOffDesktop, 0, 0, true, false, m_owner);
    // The menu-bar window is the application's own SDL window, carrying its title.
    m_menuBarWindow
        = px::CreateWin(kClassName, Name(), kOffDesktop, kOffDesktop, 1, 1, true, true, m_appWindow);
    if (m_appWindow == px::kNoWindow || m_menuBarWindow == px::kNoWindow || !CCanvas::Register()) {
        TakeDown_();
        return false;
    }
    m_canvasRegistered = true;
    // The menu bar stays above the document window.
    px::SetWinLayer(m_menuBarWindow, px::Layer::kPalette);
    // The window owns its menu and destroys it with itself.
    if (installMenu) {
        const px::Menu menu = px::CreateMenu();
        if (!px::SetMenu(m_menuBarWindow, menu)) {
            // The window takes the menu over only when SetMenu succeeds, so after a failure it
            // must be destroyed here.
            px::DestroyMenu(menu);
            TakeDown_();
            return false;
        }
    }
    px::SetAppWindow(m_appWindow);
    return true;
}

bool CPlatform::Terminate()
{
    TakeDown_();
    return true;
}

// Undoes Initialize in reverse: the menu-bar window before the window that owns it, windows before
// their class, video last. Handles and flags are cleared on the way, so a second call, as from
// Terminate and then the destructor, does nothing.
void CPlatform::TakeDown_()
{
    if (m_menuBarWindow != px::kNoWindow)
        px::DestroyWin(m_menuBarWindow);
    if (m_appWindow != px::kNoWindow)
        px::DestroyWin(m_appWindow);
    m_menuBarWindow = px::kNoWindow;
    m_appWindow = px::kNoWindow;
    if (m_canvasRegistered)
        CCanvas::Unregister();
    if (m_classRegistered)
        px::UnregisterWindowClass(kClassName);
    m_canvasRegistered = false;
    m_classRegistered = false;
    if (m_video)
        px::VideoStop();
    m_video = false;
}

int32_t CPlatform::WindowProc(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    CPlatform* appl = Appl();
    if (!appl || !appl->IsValid())
        return px::DefWindowProc(window, message, wParam, lParam);
    CPlatformData data(window, message, wParam, lParam, 0);
    if (appl->Dispatcher(data))
        return data.Result();
    // The default handling gets the values from data and not the original arguments, so a handler
    // that changes them without claiming the message still has an effect.
    return px::DefWindowProc(data.GetWindow(), data.Message(), data.WParam(), data.LParam());
}

// Offers a message in turn to the OS subscribers, to the handler of its window, to the case for
// its kind and last to the kRcvOther receivers. The first to claim it ends the search, and true
// tells WindowProc to return data's result.
bool CPlatform::Dispatcher(CPlatformData& data)
{
    switch (data.Message()) {
    case px::kWmLButtonDown:
    case px::kWmLButtonUp:
    case px::kWmRButtonDown:
    case px::kWmRButtonUp:
    case px::kWmMButtonDown:
    case px::kWmMButtonUp: {
        // A press or release is where it happened: the pointer may have moved on before it is
        // handled, and what lay under the press is what acts.
        tagPOINT at {px::PointX(data.LParam()), px::PointY(data.LParam())};
        px::ClientToScreen(data.GetWindow(), at);
        data.SetPointerLoc(C2iVector(at.x, at.y));
        break;
    }
    default:
        break;
    }
    if (SendOS(data) != 0)
        return true;
    if (data.GetWindow() == m_appWindow && AppDispatcher(data))
        return true;
    if (data.GetWindow() == m_menuBarWindow && MenuBarDispatcher(data))
        return true;
    switch (data.Message()) {
    case px::kWmActivate:
        return true;
    case px::kWmPaint:
        if (DispatchUpdate(data) != 0)
            return true;
        break;
    case px::kWmActivateApp:
        if (DispatchSuspendResume(data) != 0)
            return true;
        break;
    case px::kWmSetCursor:
        // The low 16 bits say what part of the window is under the pointer. Over the client area
        // the message is claimed, so that the default handling does not replace the shape set by
        // the application.
        if ((uint32_t(data.LParam()) & 0xFFFF) == uint32_t(kHtClient)) {
            data.SetResult(1);
            return true;
        }
        break;
    case px::kWmMouseActivate:
        if (HandleMouseActivate(&data) != 0)
            return true;
        break;
    case px::kWmNcActivate:
        if (DispatchWindowsMessage(data) != 0)
            return true;
        // This result counts only if a kRcvOther receiver then claims the message; otherwise
        // WindowProc returns the answer of the default handling.
        data.SetResult(1);
        break;
    case px::kWmGetDlgCode:
        if (HandleGetDlgCode(&data) != 0)
            return true;
        break;
    case px::kWmKeyDown:
    case px::kWmChar:
    case px::kWmSysKeyDown:
    case px::kWmSysChar:
        if (KeyPath_(data))
            return true;
        break;
    case px::kWmLButtonDown:
    case px::kWmRButtonDown:
        if (DispatchButtonDown(data) != 0)
            return true;
        break;
    case px::kWmCut:
        if (HandleCut(&data) != 0)
            return true;
        break;
    case px::kWmCopy:
        if (HandleCopy(&data) != 0)
            return true;
        break;
    case px::kWmPaste:
        if (HandlePaste(&data) != 0)
            return true;
        break;
    case px::kWmClear:
        if (HandleClear(&data) != 0)
            return true;
        break;
    case px::kWmUndo:
        if (HandleUndo(&data) != 0)
            return true;
        break;
    case px::kWmUser + 1:
        if (HandleWinSock(&data) != 0)
            return true;
        break;
    default:
        if (DispatchWindowsMessage(data) != 0)
            return true;
        break;
    }
    return Send(kRcvOther, data, kOtherExtra) != 0;
}

// Handles key-downs and characters, and keeps a key that was used as a command from also arriving
// as text. If a key-down is claimed with lParam L, a character message with the same L that comes
// as the next key message is dropped once.
bool CPlatform::KeyPath_(CPlatformData& data)
{
    const bool isChar = data.Message() == px::kWmChar || data.Message() == px::kWmSysChar;
    if (s_swallowChar && isChar && data.LParam() == s_swallowLParam) {
        s_swallowChar = false;
        s_swallowLParam = 0;
        return true;
    }
    // Any other key message cancels the waiting swallow, so that it cannot hit a later, unrelated
    // character.
    s_swallowChar = false;
    s_swallowLParam = 0;
    // Swallowing is the default; a handler that wants the character to follow sets this to 0.
    data.SetRemoveWmChar(1);
    if (DispatchKeyDown(data) != 0) {
        if (data.RemoveWmChar() && !isChar) {
            s_swallowChar = true;
            s_swallowLParam = data.LParam();
        }
        return true;
    }
    // A lone Alt does not open the window menu.
    if (m_interceptAlt && data.Message() == px::kWmSysKeyDown && data.WParam() == kKeyMenu)
        return true;
    data.SetResult(1);
    return false;
}

// Returns the previous canvas so that dialogs can nest: the caller puts it back when its own
// dialog ends.
CCanvas* CPlatform::SetModalCanvas(CCanvas* canvas)
{
    CCanvas* previous = gModalCanvas;
    gModalCanvas = canvas;
    return previous;
}

CCanvas* CPlatform::ModalCanvas()
{
    return gModalCanvas;
}

// Returns true when the modal canvas decided the event, with the answer in result; false sends the
// event on its usual way, either because no dialog is open or because the press is in the dialog's
// own window.
bool CPlatform::DispatchToModalCanvas(CPlatformData& data, int32_t& result)
{
    CCanvas* modal = gModalCanvas;
    if (modal == nullptr)
        return false;
    if (data.IsKeyEvent()) {
        data.SetMessage0(data.WParam());
        data.SetMessage1(data.WParam());
        result = modal->HandleKeyDown(&data);
        // The character a key-down types follows it to the dialog, whatever the dialog made of the
        // key-down itself (a drawn dialog takes its text from the characters).
        if (data.IsKeyMsg())
            data.SetRemoveWmChar(0);
        return true;
    }
    if (data.GetWindow() == modal->DestWindow())
        return false;
    // A press beneath the dialog.
    px::Beep();
    // Claimed although nothing was done, so that the press does not reach the windows beneath.
    result = 1;
    return true;
}

int32_t CPlatform::DispatchButtonDown(CPlatformData& data)
{
    // While a system dialog is up, receivers get no presses; 0 leaves the event unclaimed.
    if (OsModality() != 0)
        return 0;
    if (int32_t r = 0; DispatchToModalCanvas(data, r))
        return r;
    // WaitClick sets this flag and waits for it to clear: the press that ends the wait is taken
    // here and not sent to the receivers.
    if (m_skipNextButtonDown) {
        m_skipNextButtonDown = false;
        return 0;
    }
    tagPOINT at {px::PointX(data.LParam()), px::PointY(data.LParam())};
    px::ClientToScreen(data.GetWindow(), at);
    data.SetPointerLoc(C2iVector(at.x, at.y));
    return Send(kRcvButtonDown, data, 0);
}

int32_t CPlatform::DispatchKeyDown(CPlatformData& data)
{
    if (OsModality() != 0)
        return 0;
    if (int32_t r = 0; DispatchToModalCanvas(data, r))
        return r;
    data.SetMessage0(data.WParam());
    data.SetMessage1(data.WParam());
    int32_t r = Send(kRcvKey, data, 0);
    // Receivers come first; the default processing sees only keys that they all left alone.
    if (r == 0)
        r = DefaultKeyProcessing(data);
    return r;
}

int32_t CPlatform::DispatchUpdate(CPlatformData& data)
{
    return Send(kRcvUpdate, data, 0);
}

// Tells receivers that the program comes to the front or leaves it, once per real change: a
// repeated message is claimed without a send.
int32_t CPlatform::DispatchSuspendResume(CPlatformData& data)
{
    const bool active = data.WParam() != 0;
    // Capture is given up even on a repeated deactivation, as the release of a held button may go
    // to another program.
    if (!active)
        SetCapture(nullptr);
    if (active == m_frontProcess)
        return 1;
    m_switchingTask = true;
    // m_frontProcess is true during both sends, so receivers can still act as part of the front
    // program while suspending; the real state is set afterwards. Resume runs backwards, the
    // reverse of suspend.
    m_frontProcess = true;
    if (active)
        static_cast<void>(SendBackwards(kRcvResume, data, 0));
    else
        static_cast<void>(Send(kRcvSuspend, data, 0));
    m_frontProcess = active;
    m_switchingTask = false;
    return 1;
}

int32_t CPlatform::DispatchWindowsMessage(CPlatformData& data)
{
    // Each message gets a kind of its own, the base plus the message number, so a receiver can
    // tell them apart by the kind alone.
    return Send(kRcvWindowsMessage + int32_t(data.Message()), data, 0);
}

int32_t CPlatform::HandleClose(CPlatformData* data)
{
    return HandleQuit(data);
}

int32_t CPlatform::HandleQuit(CPlatformData*)
{
    Stop();
    return 1;
}

int32_t CPlatform::HandleMouseActivate(CPlatformData* data)
{
    // The press that brings the program to the front also acts.
    if (!m_frontProcess)
        px::RaiseWin(m_menuBarWindow, false);
    data->SetResult(px::kMaNoActivate);
    return 1;
}

int32_t CPlatform::HandleGetDlgCode(CPlatformData* data)
{
    data->SetResult(kDlgcWantAllKeys);
    return 1;
}

// Translates a menu handle into message class and command and sends that. An unknown handle
// returns 0, which lets the dispatch go on; a known one counts as handled whatever the receiver
// answers.
int32_t CPlatform::HandleCommand(CPlatformData* data)
{
    const uint32_t handle = data->WParam();
    uint32_t msgClass = 0;
    uint32_t command = 0;
    if (GetCmdIDMgr().GetMsgClass(handle, msgClass) != kErrNone
        || GetCmdIDMgr().GetCommandID(handle, command) != kErrNone)
        return 0;
    CXTCmdMsg msg(msgClass, command);
    static_cast<void>(XTSendMsg(this, msg));
    return 1;
}

bool CPlatform::EndDispatcher_(CPlatformData& data)
{
    switch (data.Message()) {
    case px::kWmDestroy:
        return true;
    case px::kWmClose:
        return HandleClose(&data) != 0;
    case px::kWmQuit:
        return HandleQuit(&data) != 0;
    default:
        return false;
    }
}

// Serves the hidden application window, which needs only the closing messages; MenuBarDispatcher
// falls back on the same ones.
bool CPlatform::AppDispatcher(CPlatformData& data)
{
    return EndDispatcher_(data);
}

bool CPlatform::MenuBarDispatcher(CPlatformData& data)
{
    switch (data.Message()) {
    case px::kWmNcHitTest: {
        // The window cannot be dragged by its caption.
        const int32_t hit = px::DefWindowProc(data.GetWindow(), data.Message(), data.WParam(), data.LParam());
        data.SetResult(hit == kHtCaption ? kHtClient : hit);
        return true;
    }
    case px::kWmCommand:
        return HandleCommand(&data) != 0;
    case px::kWmInitMenu:
        return true;
    case px::kWmMenuSelect:
        return HandleMenuSelect(&data) != 0;
    default:
        return EndDispatcher_(data);
    }
}

// Handles messages until the queue is empty, then returns. The pointer and the postponed calls are
// served after each message, so a long run of input does not hold them up.
void CPlatform::Dispatch()
{
    px::SetAppWindow(m_appWindow);
    px::Msg msg;
    while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
        if (CXTCanvas* in = GetCanvasMouseIn()) {
            const C2iVector at = PointerLoc();
            const CiRect d = in->Destination();
            // The comparisons are strict, so a pointer exactly on an edge is already outside and
            // the canvas is told that it has left.
            if (!(d.left < at.x && at.x < d.right && d.top < at.y && at.y < d.bottom))
                SetCanvasMouseIn(nullptr, at);
        }
        px::TranslateMsg(msg);
        px::DispatchMsg(msg);
        PointerHeart(true);
        ProcessASQ();
    }
}

CXTCanvas* CPlatform::SetCapture(CXTCanvas* canvas)
{
    // A null canvas releases the capture. The window layer and CAppl each keep their own record,
    // so both must be told.
    px::SetCaptureWin(canvas ? canvas->DestWindow() : px::kNoWindow);
    return CAppl::SetCapture(canvas);
}

bool CPlatform::Minimized()
{
    return px::WinMinimized(m_menuBarWindow);
}

const char* CPlatform::Platform()
{
    // Static because the caller gets a pointer into it; the text is rebuilt, and the old pointer
    // may go bad, on the next call.
    static std::string text;
    const SysOSInfo os = SysOperatingSystem();
    text = os.name + " " + os.release + " " + os.machine;
    if (!m_video)
        text += " (no display)";
    else if (!px::RealDisplay())
        text += std::string(" (") + px::VideoDriver() + ", no display)";
    return text.c_str();
}

// Waits for a click in one of two ways. With pump and dispatch the press goes through
// DispatchButtonDown, which clears m_skipNextButtonDown; otherwise the button's state is watched
// for a press and then a release.
void CPlatform::WaitClick(bool pump, bool dispatch, bool eat)
{
    // Without a display nothing will be clicked that is not waiting already: no wait then.
    const auto nothingComing = [] { return !px::RealDisplay() && px::QueueStatus(px::kQsMouseButton) == 0; };
    if (pump && dispatch) {
        m_skipNextButtonDown = true;
        while (m_skipNextButtonDown) {
            if (nothingComing()) {
                // Cleared when giving up, or the next real press would be lost.
                m_skipNextButtonDown = false;
                break;
            }
            Heartbeat({.dispatch = dispatch, .pointer = true});
            PauseForInput(kClickPauseMs);
        }
    } else {
        // The press, then the release; between two looks the thread sleeps until input comes.
        for (const bool down : {false, true})
            while (bool(ButtonDown()) == down && !nothingComing()) {
                if (pump)
                    Heartbeat({.dispatch = dispatch, .pointer = true});
                PauseForInput(kClickPauseMs);
            }
    }
    if (eat) {
        px::Msg msg;
        // Removes at most one waiting mouse message of m_appWindow.
        px::PeekMsg(msg, m_appWindow, px::kWmMouseFirst, px::kWmMouseLast, true);
    }
}

// Pauses before looking, so that a loop following a drag does not use the processor fully; input
// ends the pause early.
uint8_t CPlatform::TrackMouseDown(C2iVector& point)
{
    PauseForInput(kTrackPauseMs);
    point = PointerLoc();
    return ButtonDown();
}

uint8_t CPlatform::ButtonStillDown()
{
    PauseForInput(kTrackPauseMs);
    return ButtonDown();
}

uint8_t CPlatform::EitherButtonStillDown()
{
    PauseForInput(kTrackPauseMs);
    // A press or release waiting in the queue also ends the tracking, even if a button is down at
    // this moment, so a quick release and new press is not missed.
    return EitherButtonDown() && !ButtonDownsInQueue();
}

uint8_t CPlatform::ButtonDown()
{
    return IsKeyDown(px::ButtonKey(0));
}

uint8_t CPlatform::EitherButtonDown()
{
    return IsKeyDown(px::kKeyLButton) || IsKeyDown(px::kKeyRButton);
}

C2iVector CPlatform::PointerLoc()
{
    // Takes in the waiting SDL events first, so the position is the latest one and not that of the
    // last dispatched message.
    px::PumpSdl();
    C2iVector at;
    px::HeadlessCursor(at.x, at.y);
    return at;
}

void CPlatform::SetPointerLoc(const C2iVector& point, uint32_t)
{
    px::HeadlessSetCursor(point.x, point.y);
}

uint8_t CPlatform::IsKeyDown(uint32_t key)
{
    // The state follows every event SDL has, ahead of dispatch.
    px::PumpSdl();
    // Keys held while another program is in front are not meant for this one and count as up.
    if (!IsFrontProcess() || !px::AppActive())
        return false;
    // During a key's handling its modifiers are those held when it was typed.
    if (const int32_t typed = px::DispatchedKeyModifiers(); typed >= 0) {
        if (key == px::kKeyShift)
            return (typed & px::kModShift) != 0;
        if (key == px::kKeyControl)
            return (typed & px::kModControl) != 0;
        if (key == px::kKeyAlt)
            return (typed & px::kModAlt) != 0;
    }
    return key == px::kKeyCapsLock ? px::HeadlessCapsLock() : px::HeadlessKeyDown(key);
}
uint8_t CPlatform::ShiftDown()
{
    return IsKeyDown(px::kKeyShift);
}

uint8_t CPlatform::ControlDown()
{
    return IsKeyDown(px::kKeyControl);
}

uint8_t CPlatform::OptionDown()
{
    return IsKeyDown(px::kKeyAlt);
}

// Command and Control are the same key here, so ControlDown and CommandDown agree.
uint8_t CPlatform::CommandDown()
{
    return IsKeyDown(px::kKeyControl);
}

uint8_t CPlatform::CapsLockDown()
{
    return IsKeyDown(px::kKeyCapsLock);
}

uint8_t CPlatform::SpaceDown()
{
    return IsKeyDown(px::kKeySpace);
}

uint8_t CPlatform::EscapeDown()
{
    return IsKeyDown(px::kKeyEscape);
}

uint8_t CPlatform::RightArrowDown()
{
    return IsKeyDown(px::kKeyRight);
}

uint8_t CPlatform::LeftArrowDown()
{
    return IsKeyDown(px::kKeyLeft);
}

uint8_t CPlatform::UpArrowDown()
{
    return IsKeyDown(px::kKeyUp);
}

uint8_t CPlatform::DownArrowDown()
{
    return IsKeyDown(px::kKeyDown);
}

uint8_t CPlatform::UserCancelDown()
{
    return IsKeyDown(px::kKeyEscape);
}

bool CPlatform::ProcessingPending()
{
    return px::QueueStatus(0xBF) != 0;
}

bool CPlatform::ButtonDownsInQueue()
{
    return IsFrontProcess() && px::QueueStatus(px::kQsMouseButton) != 0;
}

bool CPlatform::UpdatesInQueue()
{
    return IsFrontProcess() && px::QueueStatus(px::kQsPaint) != 0;
}

bool CPlatform::KeyDownsInQueue()
{
    return IsFrontProcess() && KeyDownWaiting();
}

// Tells whether the user pressed a button or key, without taking the press from the queue. When no
// press waits, the other mouse messages there, such as moves and releases, are dropped.
bool CPlatform::InterruptionInQueue()
{
    if (!IsFrontProcess())
        return false;
    if (px::QueueStatus(px::kQsMouseButton) != 0) {
        px::Msg msg;
        for (const uint32_t press : {px::kWmLButtonDown, px::kWmMButtonDown, px::kWmRButtonDown})
            if (px::PeekMsg(msg, px::kNoWindow, press, press, false))
                return true;
        px::RemoveMsgs(px::kNoWindow, px::kWmMouseFirst, px::kWmMouseLast);
    }
    return KeyDownWaiting();
}

void CPlatform::FlushQueue()
{
    px::RemoveMsgs(px::kNoWindow, px::kWmMouseFirst, px::kWmMouseLast);
    px::RemoveMsgs(px::kNoWindow, px::kWmKeyFirst, px::kWmKeyLast);
}

CiRect CPlatform::PelixDesktop()
{
    CiRect desktop(px::WorkArea());
    // A small work area is extended down and to the right to the minimum size; its top left corner
    // stays.
    desktop.bottom = std::max(desktop.bottom, desktop.top + kDesktopHeight);
    desktop.right = std::max(desktop.right, desktop.left + kDesktopWidth);
    return desktop;
}

// Gives the bar's place whether or not it is shown, so callers such as PointerPelix ask
// MenuBarHidden first.
CiRect CPlatform::MenuBarRect()
{
    const CiRect work(px::WorkArea());
    return CiRect(work.top, work.left, work.top + int32_t(MenuBarHeight()) + 2 * px::kBorder,
        work.left + work.Width() + 10);
}

bool CPlatform::HideMenuBar()
{
    if (MenuBarHidden())
        return true;
    SetMenuBarHidden_(true);
    // The window is parked and not destroyed, so its menu and the application's SDL window survive
    // the hiding.
    px::SetWinPos(m_menuBarWindow, kOffDesktop, kOffDesktop, 1, 1, true);
    return true;
}

bool CPlatform::ShowMenuBar()
{
    if (!MenuBarHidden())
        return true;
    SetMenuBarHidden_(false);
    const int32_t screen = CiRect(px::WorkArea()).Width();
    // The negative origin pushes the window's frame beyond the top left edge of the screen, and
    // the added width does the same on the right.
    px::SetWinPos(m_menuBarWindow, -px::kDialogFrame, -px::kDialogFrame,
        px::kDialogFrame + screen + 2 * px::kBorder + 1, int32_t(MenuBarHeight()) + 2 * px::kBorder, true);
    return true;
}

// Takes the menu bar out of the desktop and joins the remaining parts into one rectangle. A bar
// covering the whole top leaves a single part, the area beneath it.
CiRect CPlatform::PelixAvailableWindowPositioningBounds()
{
    const CiRect desktop = PelixDesktop();
    CiRect parts[4];
    const int32_t n = CiRect::Difference(desktop, MenuBarRect(), parts);
    if (n <= 0)
        return desktop;
    CiRect bounds = parts[0];
    for (int32_t i = 1; i < n; ++i)
        bounds = bounds + parts[i];
    return bounds;
}

void CPlatform::NotifyError(const char* text)
{
    // While the box is open the OS modality is raised, so key-downs and presses are not passed to
    // receivers, and a hidden or busy pointer is shown ready.
    const COsModality guard;
    // The box holds at most 255 characters; longer texts are cut, always terminated.
    char buffer[256] = {};
    if (text)
        std::snprintf(buffer, sizeof buffer, "%s", text);
    px::MessageBox(Name(), buffer);
}

// Answers are used in the order queued, one for each dialog; a null path stands for a cancelled
// dialog.
void CPlatform::QueueFileAnswer(const char* path)
{
    FileAnswers().push_back(path ? std::optional<std::string>(path) : std::nullopt);
}

void CPlatform::ClearFileAnswers()
{
    FileAnswers().clear();
}

void CPlatform::SetFileDialogProvider(FileDialogProvider provider)
{
    gFileDialog = provider;
}

CPlatform::FileDialogProvider CPlatform::FileDialogProviderInstalled()
{
    return gFileDialog;
}

void CPlatform::SetFileType(uint32_t index)
{
    gFileType = index;
}

uint32_t CPlatform::FileType()
{
    return gFileType;
}

// Queued answers come before an installed dialog, and with neither the call is cancelled. On
// kErrCancelled result and folder are unchanged.
int32_t CPlatform::GetFile(
    CFileSp& result, CFileSp& folder, const char* filter, const char* title, const char* fileName)
{
    // The drawn dialog is a modal canvas of the framework's own, so input keeps flowing to it.
    if (FileAnswers().empty() && gFileDialog) {
        const SFileAsk ask {false, filter, title, fileName};
        return gFileDialog(ask, result, folder, gFileType);
    }
    // OS modality would make DispatchKeyDown and DispatchButtonDown return 0, so the drawn dialog
    // has to return before this guard is made.
    const COsModality guard;
    const std::optional<std::string> answer = NextFileAnswer();
    // The dialog only ends on an existing file.
    if (!answer || !IsFile(*answer))
        return kErrCancelled;
    return TakeAnswer(*answer, result, folder);
}

// Works like GetFile, except that the chosen file need not exist yet. exists tells whether it
// could be opened for reading, and stays false on every error.
int32_t CPlatform::PutFile(CFileSp& result, uint8_t& exists, CFileSp& folder, const char* filter,
    const char* title, const char* fileName)
{
    exists = false;
    if (FileAnswers().empty() && gFileDialog) {
        const SFileAsk ask {true, filter, title, fileName};
        if (const int32_t r = gFileDialog(ask, result, folder, gFileType); r != kErrNone)
            return r;
        exists = Readable(result.Name());
        return kErrNone;
    }
    const COsModality guard;
    const std::optional<std::string> answer = NextFileAnswer();
    if (!answer)
        return kErrCancelled;
    if (const int32_t r = TakeAnswer(*answer, result, folder); r != kErrNone)
        return r;
    exists = Readable(*answer);
    return kErrNone;
}

// Saves spec as a record of fixed size and then makes it current. m_envLoc is replaced only once
// the record is in the file.
int32_t CPlatform::EnvLocSet_(const CFileSp& spec)
{
    CMemBlock block(kEnvLocRecordSize, CMemPool::Objects());
    if (!block.IsValid())
        return kErrMemory;
    const FSSpec& record = spec.FileSpec();
    // The layout is vRefNum at 0, parID at 4 and the name from 8 on, so kEnvLocRecordSize must be
    // at least 8 plus the size of the name. EnvLocRestore_ reads the same offsets, and the two
    // must change together.
    std::memcpy(block.Get(), &record.vRefNum, 4);
    std::memcpy(block.Get() + 4, &record.parID, 4);
    std::memcpy(block.Get() + 8, record.name, sizeof record.name);
    block.Get()[kEnvLocRecordSize - 1] = '\0';
    if (const int32_t r = EnvLocReset_(); r != kErrNone)
        return r;
    if (const int32_t r = EnvLocWrite_(block, 0, true); r != kErrNone)
        return r;
    return InstallEnvLoc_(spec);
}

int32_t CPlatform::EnvLocRestore_()
{
    CMemBlock block(0, CMemPool::Objects());
    const int32_t r = EnvLocRead_(block, 0);
    // A missing file and an empty entry both mean that no location was saved, which is no error;
    // m_envLoc stays as it is.
    if (r == kErrFileNotFound || (r == kErrNone && block.Size() == 0))
        return kErrNone;
    if (r != kErrNone)
        return r;
    // The size is checked before any byte is copied, so a shorter record cannot be read past its
    // end.
    if (block.Size() != kEnvLocRecordSize)
        return kErrInvalidFormat;
    // The record's path is copied bounded and terminated, whatever the file holds.
    FSSpec record;
    std::memcpy(&record.vRefNum, block.Get(), 4);
    std::memcpy(&record.parID, block.Get() + 4, 4);
    std::memcpy(record.name, block.Get() + 8, sizeof record.name - 1);
    record.name[sizeof record.name - 1] = '\0';
    CFileSp spec;
    if (const int32_t set = spec.Set(record); set != kErrNone)
        return set;
    return InstallEnvLoc_(spec);
}

const char* CPlatform::EnvLocVolume_(const CFileSp* spec)
{
    // Without a spec the name is that of the temporary folder, so the result is never null.
    return CopyName(spec, &CFileSp::VolumeName, enlovol_);
}

const char* CPlatform::EnvLocDirectory_(const CFileSp* spec)
{
    // A folder's path ends in "/": its last folder is the folder's own name.
    return CopyName(spec, &CFileSp::DirectoryName, enlodir_);
}

int32_t CPlatform::show_p()
{
    m_cursorHidden = false;
    px::ShowCursor(true);
    return 0;
}

int32_t CPlatform::hide_p()
{
    m_cursorHidden = true;
    px::ShowCursor(false);
    return 0;
}

int32_t CPlatform::setready_p()
{
    m_busyShape = false;
    px::SetCursorShape(px::Cursor::kArrow);
    return 0;
}

int32_t CPlatform::setbusy_p()
{
    m_busyShape = true;
    px::SetCursorShape(px::Cursor::kBusy);
    return 0;
}

// Asks the receivers whether one of them wants to set the pointer. A nonzero answer or a nonzero
// message 0 claims it; on 0 PointerHeart sets shape and visibility from the application's flags.
int32_t CPlatform::heart_p()
{
    CPlatformData data(CPlatformData::kNoWindow, 0, 0, 0, 0);
    if (const int32_t r = Send(kRcvPointer, data, 0); r != 0)
        return r;
    return int32_t(data.Message0());
}
