// The application's share of every main-loop pass and of the window messages that reach the
// application rather than a palette, the message pumps of long operations, the error box and the
// save dialog.
#include "application/plugins/scenelib/VkAppInTelmo.h"
#include "application/shell/TelmoApp.h"

#include "application/shell/DocWindow.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/FloatEnv.h"
#include "platform/InputWait.h"
#include "platform/WindowSystem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The pointer waits this long at a screen edge before the menu bar follows it.
constexpr uint32_t kMenuBarDelayMs = 250;
// The longest wait of an idle pass: what the heartbeat watches without events (the pointer resting
// at an edge, a file handed over) is looked at again after it.
constexpr uint32_t kIdleWaitMs = 100;
// System commands (the low four bits belong to the system).
constexpr uint32_t kScMinimize = 0xF020;
constexpr uint32_t kScClose = 0xF060;
constexpr uint32_t kScRestore = 0xF120;
// The error box's conversion buffer: 219 characters and the terminator.
constexpr size_t kErrorTextSize = 220;

// Set while HeartbeatDuringRender runs: it is never re-entered, and its dispatch leaves input queued
// for the render's abort poll.
bool s_inRenderHeartbeat = false;

CiRect Shrunk(const CiRect& r)
{
    return CiRect(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1);
}

bool Contains(const CiRect& r, const C2iVector& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Every waiting record but keyboard and mouse input, each followed by the system queue.
void DispatchNonInput(CAppl& appl)
{
    static constexpr uint32_t kRanges[][2] = {
        {1, px::kWmKeyFirst - 1},
        {px::kWmKeyLast + 1, px::kWmMouseFirst - 1},
        {px::kWmMouseLast + 1, 0xFFFFFFFFu},
    };
    px::Msg msg;
    for (const auto& range : kRanges)
        while (px::PeekMsg(msg, px::kNoWindow, range[0], range[1], true)) {
            px::DispatchMsg(msg);
            appl.ProcessASQ();
        }
}

// The quit command of the palette manager: 24 refused, else 26.
int32_t Quit(CTelmoApp& appl)
{
    uint32_t code = 0x71756974; // 'quit'
    return appl.PaletteManager().HandleMenuCommand(code);
}

// The pattern of the type at index (from 1) of a filter list: pairs of description and pattern,
// each ending in a zero, the list ending in an empty text. Empty when the list has no such type.
std::string TypePattern(const char* filter, uint32_t index)
{
    if (!filter)
        return std::string();
    const char* p = filter;
    for (uint32_t pair = 1; *p; ++pair) {
        const char* pattern = p + std::strlen(p) + 1;
        if (pair == index)
            return pattern;
        if (!*pattern)
            break;
        p = pattern + std::strlen(pattern) + 1;
    }
    return std::string();
}

// The extension a pattern such as "*.qv5" names; empty for "*.*", "*" and the like.
std::string PatternExtension(const std::string& pattern)
{
    if (pattern.size() <= 2 || pattern[2] == '*')
        return std::string();
    // Of a list of patterns ("*.jpg;*.jpeg") the first.
    const size_t end = pattern.find(';');
    return pattern.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The chosen path with the type's extension: added to a name without one, put in place of another.
// A type without an extension of its own lets a name keep its extension or gives it the default one.
std::string WithExtension(
    const std::string& path, const std::string& typeExtension, const char* defaultExtension)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool none = dot == std::string::npos || (slash != std::string::npos && dot < slash);
    const std::string extension = !typeExtension.empty() ? typeExtension
        : defaultExtension                               ? defaultExtension
                                                         : "";
    if (extension.empty())
        return path;
    if (none)
        return path + "." + extension;
    if (dot + 1 == path.size())
        return path + extension;
    if (typeExtension.empty() || SameNoCase(path.substr(dot + 1), extension))
        return path;
    px::Beep();
    return path.substr(0, dot + 1) + extension;
}

bool Readable(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

bool CTelmoApp::Heartbeat(const SHeartbeat& steps)
{
    // The scene library's own loop runs the program's window system meanwhile.
    if (VkAppInTelmo::LibraryRunning())
        return true;
    CMainThreadQueue::Program().Deliver();
    if (IsFrontProcess()) {
        if (MenuBarAuto() && PaletteManager().CmdFunction().ModalityLevel() == 0) {
            const C2iVector at = PointerLoc();
            const uint32_t now = CTimer::MilliSeconds();
            // The bar shows once the pointer rests on the screen's outermost pixels and hides once it
            // rests in the area the windows may take.
            const bool toward = MenuBarHidden()
                ? !Contains(Shrunk(PelixDesktop()), at)
                : Contains(Shrunk(PelixAvailableWindowPositioningBounds()), at);
            if (!toward) {
                m_menuBarPending = false;
            } else if (!m_menuBarPending) {
                m_menuBarPending = true;
                m_menuBarPendingSince = now;
            } else if (now - m_menuBarPendingSince > kMenuBarDelayMs) {
                m_menuBarPending = false;
                if (MenuBarHidden()) {
                    SetPointerReady();
                    ShowMenuBar();
                } else {
                    HideMenuBar();
                }
            }
        }
        if (steps.systemQueue) {
            ++m_pulse;
            if (CCmFunction* list = HeartbeatCF()) {
                const CCFEntryParms parms(0, 0, intptr_t(m_pulse));
                if (const int32_t r = list->Execute(&parms); r != 0)
                    Tell(r);
            }
        }
    }
    if (steps.dispatch) {
        if (s_inRenderHeartbeat)
            DispatchNonInput(*this);
        else
            Dispatch();
    }
    return true;
}

void CTelmoApp::Process()
{
    if (const int32_t r = PaletteManager().CmdFunction().DispatchPosted(); r != 0)
        Tell(r);
    if (const int32_t r = PaletteManager().Process(); r != 0)
        Tell(r);
    // With nothing done in a whole pass the loop waits for events instead of polling: the next
    // event, a window timer, another thread's work or, at the latest, the longest wait wakes it,
    // and what the heartbeat watches is looked at again then.
    if (!s_inRenderHeartbeat && px::Activity() == m_idleActivity
        && PaletteManager().CmdFunction().PostedCount() == 0 && AsySysQCount() == 0
        && CMainThreadQueue::Program().Waiting() == 0)
        px::WaitForEvents(kIdleWaitMs);
    m_idleActivity = px::Activity();
}

void CTelmoApp::PointerHeart(bool) { }

int32_t CTelmoApp::DispatchKeyDown(CPlatformData& data)
{
    const int32_t level = PaletteManager().CmdFunction().ModalityLevel();
    const int32_t r = DispatchKey_(data);
    // A key-down that closed a window of its level (a dialog's Escape or Return) was that window's
    // to the end: the character made of it, or its release, would reach the window beneath as a
    // key of its own (Escape there switches the document window to the picture).
    if (data.IsKeyMsg() && PaletteManager().CmdFunction().ModalityLevel() < level)
        px::SpendKeyStroke(data.WParam());
    return r;
}

int32_t CTelmoApp::DispatchKey_(CPlatformData& data)
{
    // A drawn dialog that runs its own loop takes every key, as the system's would.
    if (int32_t r = 0; DispatchToModalCanvas(data, r))
        return r;
    // Both words carry the key code: the receivers' key commands match a key-down by the second.
    const uint32_t key = data.WParam();
    if (!(ControlDown() && key < 32 && key != 17)) {
        data.SetMessage0(key);
        data.SetMessage1(key);
    }
    if (const int32_t used = PaletteManager().HandleKeyDown(data); used != 0) {
        if (used != kUITaken)
            Tell(used);
        return used;
    }
    const int32_t r = Send(kRcvKey, data, 0);
    if (r == 0)
        return 0;
    data.SetResult(1);
    Tell(r);
    return r;
}

int32_t CTelmoApp::DispatchWindowsMessage(CPlatformData& data)
{
    if (data.Message() == px::kWmClose) {
        // A window open at the current modality level takes its close as its Cancel; the close of
        // any other window is the program's quit.
        if (CPlatform::DispatchWindowsMessage(data) != 0)
            return 1;
        Quit(*this);
        return 1;
    }
    if (PaletteManager().HandleWindowsMessage(data) != 0)
        return 1;
    return CPlatform::DispatchWindowsMessage(data);
}

int32_t CTelmoApp::HandleClose(CPlatformData*)
{
    return Quit(*this);
}

int32_t CTelmoApp::HandleQuit(CPlatformData*)
{
    return Quit(*this);
}

int32_t CTelmoApp::HandleMouseActivate(CPlatformData* data)
{
    // The press that brings the program to the front also acts.
    if (!IsFrontProcess())
        px::RaiseWin(AppMenuBar(), false);
    if (data->GetWindow() != AppMenuBar() || !IsFrontProcess())
        data->SetResult(px::kMaNoActivate);
    return 1;
}

int32_t CTelmoApp::HandleCommand(CPlatformData* data)
{
    // Commands of controls are not menu choices.
    if ((uint32_t(data->LParam()) & 0xFFFF) != 0)
        return 0;
    data->SetMessage0(uintptr_t(m_lastMenu));
    data->SetMessage1(data->WParam() & 0xFFFF);
    if (const int32_t r = PaletteManager().HandleMenuItem(*data); r != 0 && r != kUITaken)
        Tell(r);
    return 1;
}

int32_t CTelmoApp::HandleMenuSelect(CPlatformData* data)
{
    if ((data->WParam() & 0xFFFF) != 0)
        m_lastMenu = intptr_t(uint32_t(data->LParam()));
    return 0;
}

bool CTelmoApp::MenuBarDispatcher(CPlatformData& data)
{
    const px::Window bar = AppMenuBar();
    const px::Window app = AppWindow();
    // Minimising hides the application window with the menu bar; the window system's restore of the
    // menu bar brings both back.
    const auto minimise = [&] {
        px::MinimizeWin(bar, true);
        px::ShowWin(app, false);
    };
    const auto restore = [&] {
        px::MinimizeWin(bar, false);
        px::ShowWin(app, true);
        SetMenuBarHidden_(true);
        ShowMenuBar();
    };
    switch (data.Message()) {
    case px::kWmNcActivate:
        data.SetResult(1);
        return true;
    case px::kWmSize:
        if (data.WParam() == px::kSizeMinimized)
            minimise();
        else if (!px::WinVisible(app))
            restore();
        return true;
    case px::kWmSysCommand:
        switch (data.WParam() & 0xFFF0) {
        case kScMinimize:
            minimise();
            return true;
        case kScRestore:
            restore();
            return true;
        case kScClose:
            if (HandleQuit(&data) != 0)
                return true;
            return SystemCommandDefault(data);
        default:
            return SystemCommandDefault(data);
        }
    case px::kWmInitMenu:
        // The menus open showing what can act now.
        UpdateDocMenuStates_();
        return true;
    default:
        return CPlatform::MenuBarDispatcher(data);
    }
}

bool CTelmoApp::SystemCommandDefault(CPlatformData&)
{
    if (PaletteManager().CmdFunction().ModalityLevel() != 0)
        return true;
    const bool alt = OptionDown() != 0;
    if (!alt && MenuBarHidden())
        ShowMenuBar();
    UpdateDocMenuStates_();
    return alt;
}

void CTelmoApp::UpdateDocMenuStates_()
{
    if (CDocWindow* window = PaletteManager().DocWindow())
        static_cast<void>(window->UpdateMenuStates());
}

bool CTelmoApp::HideMenuBar()
{
    if (PaletteManager().CmdFunction().ModalityLevel() != 0)
        return true;
    return CPlatform::HideMenuBar();
}

bool CTelmoApp::ShowMenuBar()
{
    if (PaletteManager().CmdFunction().ModalityLevel() != 0 || !MenuBarHidden())
        return true;
    SetMenuBarHidden_(false);
    const CiRect work(px::WorkArea());
    px::SetWinPos(AppMenuBar(), work.left - px::kDialogFrame, work.top - px::kDialogFrame,
        work.Width() + 2 * px::kDialogFrame, int32_t(MenuBarHeight()) + px::kDialogFrame + 2 * px::kBorder,
        true);
    px::ShowWin(AppMenuBar(), true);
    px::RaiseWin(AppMenuBar(), false);
    return true;
}

void CTelmoApp::NotifyError(const char* text)
{
    // Texts are kept in the system encoding (Windows-1252); the box takes what fits, cut at a whole
    // character, and shows it as UTF-8.
    char buffer[kErrorTextSize];
    const CIntlSupport::EEncoding sys = CIntlSupport::SystemEncoding();
    static_cast<void>(CIntlSupport::ReEncodeString(buffer, sizeof buffer, sys, text, sys));
    CPlatform::NotifyError(buffer);
}

int32_t CTelmoApp::SaveFileDialog(CFileSp& file, uint8_t& exists, CFileSp& folder, const char* filter,
    const char* defaultExtension, const char* defaultName, uint32_t firstType)
{
    exists = false;
    const CModality modal;
    CFileSp chosen;
    uint8_t chosenExists = false;
    // The dialog starts on firstType and hands back the type chosen in it.
    SetFileType(firstType);
    if (const int32_t r
        = PutFile(chosen, chosenExists, folder, filter, nullptr, defaultName ? defaultName : "");
        r != kErrNone)
        return r;
    const uint32_t chosenType = FileType();
    // The name gets the chosen type's extension, as the dialog enforces it before it closes.
    const std::string path = WithExtension(
        chosen.Name(), PatternExtension(TypePattern(filter, chosenType + 1)), defaultExtension);
    if (path != chosen.Name()) {
        if (const int32_t r = chosen.Set(path.c_str()); r != kErrNone)
            return r;
        chosenExists = Readable(path.c_str());
    }
    file = chosen;
    exists = chosenExists;
    return kErrNone;
}

void CTelmoApp::HeartbeatDuringRender()
{
    if (s_inRenderHeartbeat)
        return;
    s_inRenderHeartbeat = true;
    SysMaskFloatExceptions();
    Heartbeat({.dispatch = true});
    Process();
    s_inRenderHeartbeat = false;
}

int32_t CTelmoApp::PumpMessages(bool all)
{
    px::Msg msg;
    if (all) {
        while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true))
            px::DispatchMsg(msg);
    } else {
        while (px::PeekMsg(msg, px::kNoWindow, px::kWmPaint, px::kWmPaint, true))
            px::DispatchMsg(msg);
    }
    return 0;
}
