/*
 * Connects the ray tracer's render hooks to the program's windows and input. KeepWindowTitle must
 * run before the progress and end hooks, since both build on the title it leaves in s_savedTitle.
 * The abort poll runs separately from the title: it reads waiting presses, then lets the windows
 * work, and returns its answer last.
 */
#include "application/shell/ShellRenderHooks.h"

#include "application/render/passes/RenderHooks.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/PxThread.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kMaxTitle = 255;
constexpr uint32_t kSysCommandMinimize = 0xF020;
constexpr uint32_t kKeyReturn = 0x0D;

char s_savedTitle[kMaxTitle + 1] = {};

px::Window MenuBarWindow()
{
    CPlatform* appl = CPlatform::Appl();
    return appl ? appl->AppMenuBar() : px::kNoWindow;
}

// The document window's interface, which is the palette manager's, is modal.
bool InterfaceModal()
{
    // The document window's own interface decides when there is one; otherwise the palette manager
    // is asked, and without the application nothing counts as modal.
    const CDocWindow* window = CurrentDocWindow();
    if (window && window->CmdFunction())
        return window->CmdFunction()->ModalityLevel() != 0;
    CTelmoApp* appl = CTelmoApp::TelmoAppl();
    return appl && appl->PaletteManager().CmdFunction().ModalityLevel() != 0;
}

bool FrontProcess()
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->IsFrontProcess();
}

void SendTalkText()
{
    CDocWindow* window = CurrentDocWindow();
    CHoElement* root = window ? window->HoElement() : nullptr;
    if (!root)
        return;
    // The root element is both receiver and source of the command; a nonzero result is reported to
    // the user through Tell.
    const CUIMessage message(CUIMessage::kCommand, "talk text", 1);
    if (const int32_t r = root->Notification(message, root); r != 0 && CAppl::Appl())
        CAppl::Appl()->Tell(r);
}

// What a waiting key press asks of the render.
bool TakeKeyPress(const px::Msg& key)
{
    // Keys not listed are still used up, as the press has already left the queue.
    switch (key.wParam) {
    case kKeyReturn:
    case px::kKeyEscape:
    case px::kKeySpace:
        return true;
    case 'M':
        px::SendMsg(MenuBarWindow(), px::kWmSysCommand, kSysCommandMinimize, 0);
        return false;
    case 'T':
        if (CAppl::Appl() && CAppl::Appl()->ShiftDown())
            SendTalkText();
        return false;
    default:
        return false;
    }
}

} // namespace

bool RenderPollAbort()
{
    bool answer = false;
    if (!InterfaceModal()) {
        static constexpr uint32_t kPresses[]
            = {px::kWmKeyDown, px::kWmLButtonDown, px::kWmRButtonDown, px::kWmMButtonDown};
        px::Msg press;
        // A button press does not end the loop, so a later press replaces its answer: a click in
        // front followed by M gives false. A key press ends it, leaving further presses for the
        // next poll.
        while (px::PeekMsgOf(press, kPresses, uint32_t(std::size(kPresses)), true)) {
            if (press.message == px::kWmKeyDown) {
                answer = TakeKeyPress(press);
                break;
            }
            answer = FrontProcess();
        }
    }
    // This runs under a modal interface too, so its windows keep working during the render.
    CPxThread::doEvents();
    if (CTelmoApp* appl = CTelmoApp::TelmoAppl())
        appl->HeartbeatDuringRender();
    return answer;
}

void KeepWindowTitle()
{
    const std::string title = px::WinTitle(MenuBarWindow());
    // The "%s" format copies percent signs in the title literally; longer titles are cut to 255
    // bytes plus the null.
    std::snprintf(s_savedTitle, sizeof s_savedTitle, "%s", title.c_str());
}

void ShowRenderPercentInTitle(bool antialiasing)
{
    char title[kMaxTitle + 64];
    // Starting from the saved title, not the shown one, keeps percentages from piling up. The 64
    // extra bytes hold the longest suffix.
    std::snprintf(title, sizeof title, antialiasing ? "%s - %d%% (AntiAliasing)" : "%s - %d%%", s_savedTitle,
        int(RenderPercent));
    px::SetWinTitle(MenuBarWindow(), title);
}

void RestoreWindowTitle()
{
    px::SetWinTitle(MenuBarWindow(), s_savedTitle);
}

void InstallRenderHooks()
{
    SRenderHooks hooks;
    hooks.abortPoll = &RenderPollAbort;
    hooks.start = &KeepWindowTitle;
    hooks.progress = &ShowRenderPercentInTitle;
    hooks.end = &RestoreWindowTitle;
    // This is the overload taking the hook table, not a recursive call.
    InstallRenderHooks(hooks);
}

const char* SavedWindowTitle()
{
    // The pointer leads to the shared buffer, so the next KeepWindowTitle changes the text behind
    // it.
    return s_savedTitle;
}
