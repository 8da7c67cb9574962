/*
 * Runs the application from start-up to teardown. Create builds the callback lists, the system
 * queue and the canvas manager; Run then calls the set-up hooks, repeats RunningLoop and undoes
 * the set-up. Each pass is a heartbeat followed by Process, and nested and modal runs re-enter
 * that same pass under a flag they all share. The running state is read again before each set-up
 * hook, so a hook that stops the program skips the later ones but not the teardown.
 */
#include "framework/windowing/application/Appl.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/ReceiverData.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/XTCanvasMgr.h"
#include "platform/FloatEnv.h"
#include "platform/InputWait.h"
#include "platform/StopSignal.h"
#include "platform/WindowSystem.h"

#include <chrono>
#include <thread>

namespace {

constexpr const char* kFatalText = "CAppl::TellFatal(): pelix application fatal error.";

} // namespace

CAppl* CAppl::Appl()
{
    return dynamic_cast<CAppl*>(CApplCore::appl_);
}

void CAppl::PauseForInput(uint32_t milliseconds)
{
    // A replaced clock moves only as its owner says: no real time is slept on it.
    if (CTimer::ClockReplaced())
        return;
    if (!px::VideoRunning()) {
        // Without video no input comes: the time alone is slept.
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // What waits already is taken into the queue first, so that only new input ends the wait.
    px::PumpSdl();
    px::WaitForInput(milliseconds);
}

CAppl::CAppl()
    : m_pointerTicks(CTimer::Ticks())
{
}

CAppl::CAppl(const CApplParms& parms)
    : CAppl()
{
    // During construction a derived class's overrides are not reached, so the hooks Create calls
    // are the ones of this class too.
    CAppl::Create(parms);
}

CAppl::CAppl(const CAppl& other)
    : CMsgTarget(other)
    , CApplCore(other)
{
}

// The application object is never copied: CApplCore's copy already ended the program.
// cppcheck-suppress operatorEqVarError
CAppl& CAppl::operator=(const CAppl& other)
{
    CApplCore::operator=(other);
    return *this;
}

CAppl::~CAppl()
{
    // The canvas manager is released only after a successful Create; the lists are deleted either
    // way, since deleting null does nothing.
    if (Created_()) {
        static_cast<void>(CAppl::DestroyCanvasMgr(m_canvasMgr));
        ClearValid_();
    }
    DeleteLists_();
}

bool CAppl::Create(const CApplParms& parms)
{
    // The heartbeat list marks that Create has done its work: a second call changes nothing and
    // repeats the outcome. A failed attempt deletes the list, so the next call starts over.
    if (m_heartbeat)
        return Created_();
    if (!CApplCore::Create(parms))
        return false;
    // The valid mark is withheld until the lists and the canvas manager exist, so each failure
    // below returns with it cleared.
    ClearValid_();
    // The IsValid calls stand last because they are reached only when all four creations have
    // succeeded.
    if (PoolCreate(m_heartbeat, CDynParms(64, 32)) != kErrNone
        || PoolCreate(m_receivers, CDynParms(16, 16)) != kErrNone
        || PoolCreate(m_os, CDynParms(16, 16)) != kErrNone
        || PoolCreate(m_queue, CDynParms(64, 32)) != kErrNone || !m_heartbeat->IsValid()
        || !m_receivers->IsValid() || !m_os->IsValid() || !m_queue->IsValid()) {
        DeleteLists_();
        return false;
    }
    if (CreateCanvasMgr(m_canvasMgr) != kErrNone) {
        DeleteLists_();
        return false;
    }
    SetValid_();
    SetupAppEventsHandler();
    return true;
}

void CAppl::DeleteLists_()
{
    // Nulling each pointer lets the destructor call this again after a failed Create.
    delete m_queue;
    m_queue = nullptr;
    delete m_os;
    m_os = nullptr;
    delete m_receivers;
    m_receivers = nullptr;
    delete m_heartbeat;
    m_heartbeat = nullptr;
}

bool CAppl::Run()
{
    SetRunning_(true);
    BeginEnvironmentsLoc();
    if (IsRunning())
        CreateEnvironments(nullptr, nullptr, nullptr);
    if (IsRunning())
        CreateCover();
    if (IsRunning())
        SetupResEnv(nullptr);
    if (IsRunning())
        SetupCodeFragments(nullptr);
    if (IsRunning())
        StartingExtras();
    if (IsRunning())
        RunBegin();
    // InRunningLoop and UseEraseOpt depend on this flag, so both answer false during set-up and
    // teardown.
    m_inRunningLoop = true;
    while (IsRunning())
        RunningLoop();
    m_inRunningLoop = false;
    RunEnd();
    // Canvases close while the fragments, resources and environments they may use still exist.
    if (m_canvasMgr)
        static_cast<void>(m_canvasMgr->CloseAll());
    // From here the hooks undo the set-up in reverse order, ending with the scratch location that
    // was begun first.
    FinishingExtras();
    ReleaseCodeFragments();
    ReleaseResEnv();
    DestroyCover();
    DestroyEnvironments();
    EndEnvironmentsLoc();
    return true;
}

bool CAppl::Stop()
{
    StopNow();
    return true;
}

bool CAppl::RunNested()
{
    // One flag serves all depths. With two nested runs, StopNested ends the inner loop, which sets
    // the flag again on leaving so that the outer one continues; a leftover true at depth 0 has no
    // effect, as only this loop tests it.
    ++m_nesting;
    m_nestedRun = true;
    while (m_nestedRun)
        RunningLoop();
    // An enclosing nested run goes on.
    m_nestedRun = true;
    --m_nesting;
    return true;
}

bool CAppl::StopNested()
{
    m_nestedRun = false;
    return true;
}

bool CAppl::EndRequested() const
{
    return !IsRunning() || px::StopRequested();
}

bool CAppl::RunModal(bool showPointer, bool systemPointer)
{
    // The named object lives until RunNested has returned, so the modal state covers the whole
    // nested run.
    const CModality modal({.show = showPointer, .system = systemPointer});
    return RunNested();
}

void CAppl::RunningLoop()
{
    SysMaskFloatExceptions();
    Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    Process();
}

bool CAppl::Heartbeat(const SHeartbeat& steps)
{
    // The bar's right and bottom edges are exclusive: for a bar from 0 to 20 vertically, y = 19
    // shows it and y = 20 hides it. In the background or minimized, the bar keeps its state.
    if (m_menuBarAuto && IsFrontProcess() && !Minimized()) {
        const C2iVector at = PointerLoc();
        const CiRect bar = MenuBarRect();
        if (bar.left <= at.x && at.x < bar.right && bar.top <= at.y && at.y < bar.bottom)
            ShowMenuBar();
        else
            HideMenuBar();
    }
    ++m_pulse;
    if (m_heartbeat) {
        const CCFEntryParms parms(0, 0, intptr_t(m_pulse));
        // A non-zero answer is reported, and the remaining steps still run.
        if (const int32_t r = m_heartbeat->Execute(&parms); r != 0)
            Tell(r);
    }
    if (steps.pointer)
        PointerHeart(true);
    if (steps.systemQueue)
        ProcessASQ();
    // Dispatch follows the system queue, so what a dispatched message posts there waits for a
    // later ProcessASQ.
    if (steps.dispatch)
        Dispatch();
    return true;
}

void CAppl::TellFatal(int32_t code)
{
    // The report must come first, because Fatality_ does not return.
    Tell(code);
    Fatality_(__FILE__, __LINE__, kFatalText);
}

void CAppl::TellFatal(const char* selector, intptr_t value, intptr_t par0)
{
    Tell(selector, value, par0);
    Fatality_(__FILE__, __LINE__, kFatalText);
}

void CAppl::TellFatal(const CNotificationParms& parms)
{
    Tell(parms);
    Fatality_(__FILE__, __LINE__, kFatalText);
}

int32_t CAppl::DefaultKeyProcessing(CReceiverData& data)
{
    const uint8_t c = uint8_t(data.CharCode() & 0xFF);
    if (data.CommandWasDown() && (c == 'Q' || c == 'q')) {
        // Quitting goes through the message path, so OnCmd receives it and calls OnQuit.
        CXTCmdMsg quit(kQuitCommand);
        static_cast<void>(XTSendMsg(this, quit));
        return kUITaken;
    }
    if (c != ' ')
        return 0;
    const bool shift = data.ShiftWasDown();
    const bool control = data.ControlWasDown();
    const bool option = data.OptionWasDown();
    // The modifiers must match exactly: Shift+Ctrl+Space toggles neither the menu bar nor the
    // cover and is answered with 0.
    if (shift && !control && !option) {
        if (m_menuBarHidden)
            ShowMenuBar();
        else
            HideMenuBar();
        return kUITaken;
    }
    if (!shift && control && !option) {
        if (Covered())
            HideCover();
        else
            ShowCover();
        return kUITaken;
    }
    return 0;
}

int32_t CAppl::OnCmd(CXTCmdMsg& msg)
{
    if (msg.CommandID() != kQuitCommand)
        return kNotHandled;
    OnQuit();
    return 0;
}

bool CAppl::HideMenuBar()
{
    m_menuBarHidden = true;
    return true;
}

bool CAppl::ShowMenuBar()
{
    m_menuBarHidden = false;
    return true;
}

// The cover: a one-pixel canvas off the desktop until shown, when it spans the whole desktop behind
// the application's windows.
void CAppl::CreateCover()
{
    constexpr int32_t kCoverPriority = 2147483630;
    m_cover = nullptr;
    if (PoolCreate(m_cover, CiRect(-2, -2, -1, -1), 0, CCanvas::kStylePopup, nullptr, kCoverPriority)
            != kErrNone
        || !m_cover->IsValid()) {
        // Creation may have failed or left an invalid canvas; delete handles both, and the null
        // pointer makes ShowCover and HideCover answer false.
        delete m_cover;
        m_cover = nullptr;
        NotifyError("Unexpected error while creating the pelix 'cover' canvas.");
        StopNow();
        return;
    }
    m_cover->ToBack();
}

void CAppl::DestroyCover()
{
    delete m_cover;
    m_cover = nullptr;
}

bool CAppl::Covered() const
{
    return m_cover && m_cover->Visible();
}

bool CAppl::ShowCover()
{
    if (!m_cover)
        return false;
    m_cover->SetLocation(CiRect(0, 0, 0, 0), 0xC03, nullptr, C2Vector(0.0f, 0.0f), C2Vector(1.0f, 1.0f));
    // It goes behind the windows before it is shown, so that it does not appear in front of them
    // first.
    m_cover->ToBack();
    m_cover->Show(false);
    m_cover->Repaint(nullptr);
    return true;
}

bool CAppl::HideCover()
{
    if (!m_cover)
        return false;
    // The erase option is off while the cover goes away, and the saved value is put back, so a
    // caller's own false survives.
    const bool erase = m_eraseOpt;
    m_eraseOpt = false;
    m_cover->Hide();
    m_cover->ToBack();
    m_cover->Repaint(nullptr);
    m_eraseOpt = erase;
    return true;
}

int32_t CAppl::CreateCanvasMgr(CXTCanvasMgr*& mgr)
{
    // An existing manager is released first; if making the new one then fails, mgr stays null.
    if (mgr)
        static_cast<void>(DestroyCanvasMgr(mgr));
    CXTCanvasMgr* made = nullptr;
    if (PoolCreate(made) != kErrNone)
        return kErrGeneric;
    if (made->Create() != kErrNone) {
        delete made;
        return kErrGeneric;
    }
    // Until this reference is taken a failure deletes the object directly; afterwards it is given
    // up through Release.
    static_cast<void>(made->AddRef());
    mgr = made;
    XTSetAppCanvasMgr(mgr);
    return kErrNone;
}

int32_t CAppl::DestroyCanvasMgr(CXTCanvasMgr*& mgr)
{
    if (!mgr)
        return kErrNone;
    // The toolkit's pointer is cleared before the release so that it cannot outlast the manager,
    // and only if it names this one.
    if (XTAppCanvasMgr() == mgr)
        XTSetAppCanvasMgr(nullptr);
    static_cast<void>(mgr->Release());
    mgr = nullptr;
    return kErrNone;
}

CXTCanvas* CAppl::SetCapture(CXTCanvas* canvas)
{
    CXTCanvas* previous = m_capture;
    m_capture = canvas;
    return previous;
}

void CAppl::SetCanvasMouseIn(CXTCanvas* canvas, const C2iVector& desktopPoint)
{
    // Movement within one canvas sends no messages.
    if (canvas == m_mouseIn)
        return;
    // The old canvas gets its exit message while it is still the recorded one, and the new canvas
    // is recorded before its enter message. Each receives the point in its own coordinates; a null
    // canvas causes only the exit.
    if (m_mouseIn) {
        const C2iVector at = m_mouseIn->PelixDesktopToLocal(desktopPoint);
        CXTMouseExitMsg exit(at.x, at.y);
        static_cast<void>(XTSendMsg(m_mouseIn, exit));
    }
    m_mouseIn = canvas;
    if (canvas) {
        const C2iVector at = canvas->PelixDesktopToLocal(desktopPoint);
        CXTMouseEnterMsg enter(at.x, at.y);
        static_cast<void>(XTSendMsg(canvas, enter));
    }
}
