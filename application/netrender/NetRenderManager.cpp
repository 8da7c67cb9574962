/*
 * Shows the render server's jobs in a modal scrolling list and runs, stops, cancels or configures
 * the selected ones. Messages for its tree and key presses end in the same handlers, most of which
 * walk the list through EachRow_ to pair a list row with a job on the server. The server owns the
 * job list; this class keeps the row count, selection and scroll range, and RefreshList brings
 * count and range back in line after jobs come or go. Setup has to succeed before the first Open,
 * which the "show" message sees to.
 */
#include "application/netrender/NetRenderManager.h"

#include "application/dialogs/DialogSupport.h"
#include "application/netrender/NarServer.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/PxSemaphore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace {

enum : uint32_t {
    kBackspace = 8,
    kEnter = 13,
    kEscape = 27,
    kUp = 38,
    kDown = 40,
    kDelete = 46,
};

// One permit shared by every instance in the process, created on first use, so two managers cannot
// repaint at the same moment.
CPxSemaphore& RepaintLock()
{
    static CPxSemaphore lock {1};
    return lock;
}

} // namespace

CNetRenderManager::CNetRenderManager(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CNetRenderManager::~CNetRenderManager()
{
    // Another manager may have registered since, so the server's pointer is cleared only while it
    // still names this object. Without the reset the server would keep a pointer to a destroyed
    // manager.
    if (CNarServer* server = Server(); server != nullptr && server->JobManager() == this)
        server->SetJobManager(nullptr);
}

// A server given to this object wins over the application's. The result is null when there is
// neither, so callers have to check it.
CNarServer* CNetRenderManager::Server() const
{
    if (m_server != nullptr)
        return m_server;
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr ? app->NarServer() : nullptr;
}

int32_t CNetRenderManager::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOpacityButtonDialog(*this, resEnv, kTree, "hide", "hide"); r != kErrNone)
        return r;
    // Registration waits until the dialog tree exists, so a failed tree setup leaves the server
    // without a pointer to this manager. The destructor undoes it.
    if (CNarServer* server = Server(); server != nullptr)
        server->SetJobManager(this);
    return SetupList_(resEnv);
}

int32_t CNetRenderManager::SetupList_(CResourceEnv* resEnv)
{
    // A missing list area is no error here: the move is skipped and the null pointer goes on to
    // SetUpInPalette, whose result decides. The rectangle takes its sides in the order top, left,
    // bottom, right.
    CElement* area = FindChildElement(HoElement(), kListArea);
    if (area != nullptr)
        static_cast<void>(area->SetLocation(CiRect(kListTop, kListLeft, kListBottom, kListRight), 0));
    return m_list.SetUpInPalette(*this, area, resEnv, {"select all", "run", "cancel", "pause", "settings"},
        m_scrollBar, &CNetRenderManager::OnScroll_);
}

// Static because the scroll bar calls it as a plain function, so the manager is found again
// through the control's canvas. Events other than a scroll return kErrNone and stay untaken.
int32_t CNetRenderManager::OnScroll_(CUIControl::SCallbackParms* parms)
{
    if (parms == nullptr || parms->code != CUIControl::kScrolled || parms->control == nullptr)
        return kErrNone;
    if (auto* manager = dynamic_cast<CNetRenderManager*>(parms->control->Canvas()); manager != nullptr)
        static_cast<void>(manager->RefreshList());
    return kUITaken;
}

bool CNetRenderManager::Repaint(const CiRect* rect)
{
    CPxSemaphoreHolder hold(RepaintLock());
    return CUIHostCanvas::Repaint(rect);
}

int32_t CNetRenderManager::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, kTree))
        return HandleElementMessage(message);
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CNetRenderManager::HandleElementMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (NameIs(name, "show")) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone) {
            if (CAppl* appl = CAppl::Appl(); appl != nullptr) {
                char text[96];
                std::snprintf(
                    text, sizeof text, "The network job manager could not be set up (error %d).", int(r));
                appl->NotifyError(text);
            }
            // The failure ends here: the message counts as taken and the manager stays closed. A
            // later "show" goes through EnsureSetUp again.
            return kUITaken;
        }
        // Open already, the manager stays at its level: a second level would outlive its hiding.
        if (Visible())
            static_cast<void>(RefreshList());
        else
            Open(0);
        return kUITaken;
    }
    if (NameIs(name, "hide"))
        return OnHide();
    if (NameIs(name, "cancel"))
        return OnCancel();
    if (NameIs(name, "run"))
        return OnRun();
    if (NameIs(name, "select all")) {
        m_list.SelectAll(false);
        return kUITaken;
    }
    if (NameIs(name, "pause"))
        return OnPause();
    if (NameIs(name, "settings"))
        return OnSettings();
    if (NameIs(name, "updateui"))
        return RefreshList();
    return kErrNone;
}

// Counts are set here directly because RefreshList does nothing while the manager is hidden.
// Range, row count and size are in place before the modal level is entered, so the list starts
// with the current jobs. No server means zero rows.
void CNetRenderManager::Open(uint8_t erase)
{
    CNarServer* server = Server();
    const uint32_t jobs = server != nullptr ? server->JobCount() : 0;
    m_scrollBar.SetRange(float(jobs));
    m_list.SetRowCount(jobs);
    static_cast<void>(m_list.SetSize(CCustomList::kColumns, int32_t(jobs)));
    m_list.Invalidate();
    SetPointerKind(0, 0);
    EnterModality(erase);
}

// Hidden, it leaves everything as it is, since Open reads the job count afresh. An exception from
// the server or the list becomes the error code 1 and does not reach the message loop.
int32_t CNetRenderManager::RefreshList()
{
    if (!Visible())
        return kErrNone;
    try {
        CNarServer* server = Server();
        const uint32_t jobs = server != nullptr ? server->JobCount() : 0;
        // Has to be read before SetRowCount overwrites it, as the comparison below needs the old
        // count.
        const int32_t before = m_list.RowCount();
        m_scrollBar.SetRange(float(jobs));
        m_list.SetRowCount(jobs);
        static_cast<void>(m_list.SetSize(CCustomList::kColumns, int32_t(jobs)));
        m_list.Invalidate();
        // Exactly one job more than before is taken as a newly added job, and its row becomes the
        // selection: from 3 rows to 4 jobs, row 3 is selected. A jump from 3 to 5, or a drop,
        // leaves the selection alone.
        if (int32_t(jobs) == before + 1)
            static_cast<void>(
                m_list.SelectOnly(1, int32_t(jobs) - 1, C2iVector(0, 0), m_list.CellRect(1, 0)));
    } catch (const std::exception&) {
        return 1;
    }
    return kErrNone;
}

// Calls the action for the list's rows in order and allows it to remove the job it is given. The
// row count is fixed at the start, so row numbers keep matching the selection while the server's
// list shrinks. Without a server the action is never called, so actions may use the server pointer
// unchecked.
void CNetRenderManager::EachRow_(const std::function<void(int32_t row, const CNetJobInfo& info)>& act)
{
    CNarServer* server = Server();
    uint32_t position = 0;
    const int32_t rows = m_list.RowCount();
    for (int32_t row = 0; server != nullptr && row < rows; ++row) {
        const uint32_t jobs = server->JobCount();
        try {
            act(row, server->GetJobInfo(position));
        } catch (const std::exception&) {
            // The next row.
        }
        // After a removal the next job slides into the same position, so the position stays. With
        // jobs A, B, C and B cancelled at row 1, row 2 reads position 1 again and gets C.
        // Advancing regardless would skip C.
        if (server->JobCount() == jobs)
            ++position;
    }
}

int32_t CNetRenderManager::OnRun()
{
    CNarServer* server = Server();
    CAppl* appl = CAppl::Appl();
    // Shift changes the command from running the job to showing its result, which applies to
    // CNarDispatcher jobs; selected jobs of other types are then passed over.
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    EachRow_([&](int32_t row, const CNetJobInfo& info) {
        if (!Selected_(row))
            return;
        if (!shift)
            server->RunJob(info.job);
        else if (auto* render = dynamic_cast<CNarDispatcher*>(info.job); render != nullptr)
            static_cast<void>(render->ShowResult(server->OpenFileFunction()));
    });
    m_list.Invalidate();
    return kUITaken;
}

int32_t CNetRenderManager::OnPause()
{
    EachRow_([this](int32_t row, const CNetJobInfo& info) {
        if (Selected_(row) && info.job != nullptr)
            info.job->Stop();
    });
    m_list.Invalidate();
    return kUITaken;
}

int32_t CNetRenderManager::OnCancel()
{
    CNarServer* server = Server();
    bool any = false;
    int32_t selectAfter = 0;
    EachRow_([&](int32_t row, const CNetJobInfo& info) {
        if (!Selected_(row))
            return;
        // The row above the first cancelled one is selected afterwards.
        if (!any)
            selectAfter = row - 1;
        any = true;
        server->CancelListedJob(info.job);
    });
    selectAfter = std::max(selectAfter, 0);
    // The refresh comes before the new selection because the row count must already reflect the
    // cancelled jobs. With 5 rows and rows 2 and 3 cancelled, 3 rows remain and row 1 is selected.
    static_cast<void>(RefreshList());
    if (m_list.RowCount() > 0) {
        if (any)
            static_cast<void>(m_list.SelectOnly(
                1, std::min(selectAfter, m_list.RowCount() - 1), C2iVector(0, 0), m_list.CellRect(1, 0)));
        else
            m_list.SelectAll(true);
    }
    return kUITaken;
}

// Closing also cancels the jobs in state kJobDone, whether selected or not, so they do not
// reappear at the next opening. Unfinished jobs are left alone and go on without the dialog.
int32_t CNetRenderManager::OnHide()
{
    CNarServer* server = Server();
    EachRow_([server](int32_t, const CNetJobInfo& info) {
        if (info.state == CNetJobDispatcher::kJobDone)
            server->CancelListedJob(info.job);
    });
    static_cast<void>(LeaveModality());
    Hide();
    return kUITaken;
}

int32_t CNetRenderManager::OnSettings()
{
    try {
        CNarServer* server = Server();
        // The first selected row becomes the current job only when the server has none; a job that
        // is already current stays, whatever is selected. The row serves directly as the job's
        // position, since nothing is removed in this loop. With no row selected the message below
        // still goes out.
        if (server != nullptr && server->CurrentJob() == nullptr)
            for (int32_t r = 0; r < m_list.RowCount(); ++r)
                if (Selected_(r)) {
                    server->SetCurrentJob(server->GetJobInfo(uint32_t(r)).job);
                    break;
                }
        CUIMessage properties(CUIMessage::kCommand, "netrender properties", "", kTree, 0);
        properties.m_data[0] = 1;
        if (CmdFunction() != nullptr)
            static_cast<void>(CmdFunction()->Broadcast(properties));
    } catch (const std::exception&) {
        // Nothing opens.
    }
    return kUITaken;
}

// The anchor can lie outside the list after rows have gone, so it is forced into range: with 5
// rows, -1 becomes 0 and 7 becomes 4. An empty list gives 0, which is no valid row, so callers
// return early for it.
int32_t CNetRenderManager::ClampedAnchor_()
{
    const int32_t rows = m_list.RowCount();
    return std::min(std::max(m_list.Anchor().y, 0), std::max(rows - 1, 0));
}

void CNetRenderManager::MoveSelectionUp(bool shift)
{
    const int32_t rows = m_list.RowCount();
    if (rows <= 0)
        return;
    const int32_t anchor = ClampedAnchor_();
    const float page = m_scrollBar.PageSize();
    const float position = m_scrollBar.Position();
    // Scroll positions count from 1 and rows from 0, so the number of the anchor row is also the
    // position of the row above it. With position 8 and anchor 7, position 7 puts target row 6 at
    // the top. With a page of 5, position 3 and anchor 20, position 16 puts row 19 at the bottom.
    if (anchor > 0) {
        if (float(anchor) < position)
            m_scrollBar.SetPosition(float(anchor));
        else if (float(anchor) > position + page)
            m_scrollBar.SetPosition(float(anchor + 1) - page);
    } else {
        m_scrollBar.SetPosition(1.0f);
    }
    const int32_t target = anchor > 0 ? anchor - 1 : 0;
    const CiRect cell = m_list.CellRect(1, 0);
    if (!shift) {
        static_cast<void>(m_list.SelectOnly(1, target, C2iVector(0, 0), cell));
    } else if (target == anchor) {
        // At the first row there is nowhere to go, so the row is toggled only if unselected;
        // otherwise repeated presses would keep switching it.
        if (!Selected_(target))
            static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
    } else {
        if (Selected_(target))
            static_cast<void>(m_list.ToggleCell(1, anchor, C2iVector(0, 0), cell, true));
        static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
    }
    m_list.Invalidate();
}

void CNetRenderManager::MoveSelectionDown(bool shift)
{
    const int32_t rows = m_list.RowCount();
    if (rows <= 0)
        return;
    const int32_t anchor = ClampedAnchor_();
    const float page = m_scrollBar.PageSize();
    const float position = m_scrollBar.Position();
    const bool last = anchor == rows - 1;
    // The target is row anchor + 1, at scroll position anchor + 2. Above the page it is brought to
    // the top, below it to the bottom: with a page of 5, position 1 and anchor 4, 6 is less than
    // 7, so position 2 shows rows 1 to 5. On the last row the second branch is skipped, as no row
    // follows.
    if (float(anchor + 1) < position)
        m_scrollBar.SetPosition(float(anchor + 2));
    else if (position + page < float(anchor + 3) && !last)
        m_scrollBar.SetPosition(float(anchor + 3) - page);
    const int32_t target = last ? anchor : anchor + 1;
    const CiRect cell = m_list.CellRect(1, 0);
    if (!shift) {
        static_cast<void>(m_list.SelectOnly(1, target, C2iVector(0, 0), cell));
    } else if (target == anchor) {
        if (!Selected_(target))
            static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
    } else {
        // A target that is already selected means the move runs back over the selection, so the
        // row being left is toggled as well as the target.
        if (Selected_(target))
            static_cast<void>(m_list.ToggleCell(1, anchor, C2iVector(0, 0), cell, true));
        static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
    }
    m_list.Invalidate();
}

// Asks for the key's state at this moment, unlike CommandWasDown in HandleKeyDown, which belongs
// to the key message. Without an application it counts as released.
bool CNetRenderManager::CommandKeyHeld() const
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->CommandDown() != 0;
}

// Holds the caller until the command key is up, then opens the settings. Events are pumped inside
// the loop so that the release can be noticed; sleeping alone would never let it arrive.
void CNetRenderManager::SettingsAfterCommandKey_()
{
    while (CommandKeyHeld()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        px::PumpSdl();
    }
    static_cast<void>(OnSettings());
}

int32_t CNetRenderManager::HandleKeyDown(CPlatformData* data)
{
    // Keys count only while this manager is the top modal level, so a dialog opened above it gets
    // them instead.
    if (data == nullptr || !Visible() || CmdFunction() == nullptr
        || CmdFunction()->ModalityLevel() != Level())
        return kErrNone;
    if (!data->IsKeyMsg())
        return CUIHostCanvas::HandleKeyDown(data);
    const uint32_t key = uint32_t(data->Message0());
    const bool command = data->CommandWasDown();
    // Letters come in both cases, as the key value may be either. The letter keys and Enter act
    // only with the command key but are taken without it too, so they go no further. Delete,
    // Backspace, Escape and the arrows need no command key.
    switch (key) {
    case kBackspace:
    case kDelete:
        static_cast<void>(OnCancel());
        return kUITaken;
    case kEnter:
    case 'S':
    case 's':
        if (command)
            SettingsAfterCommandKey_();
        return kUITaken;
    case kEscape:
        static_cast<void>(OnHide());
        return kUITaken;
    case kUp:
        MoveSelectionUp(data->ShiftWasDown());
        return kUITaken;
    case kDown:
        MoveSelectionDown(data->ShiftWasDown());
        return kUITaken;
    case 'A':
    case 'a':
        if (command)
            m_list.SelectAll(false);
        return kUITaken;
    case 'P':
    case 'p':
        if (command)
            static_cast<void>(OnPause());
        return kUITaken;
    case 'R':
    case 'r':
        if (command)
            static_cast<void>(OnRun());
        return kUITaken;
    default:
        return CUIHostCanvas::HandleKeyDown(data);
    }
}
