// The application object over the platform's window layer (SDL2): a hidden dispatcher window and the
// menu-bar window, one window procedure for every framework window, the dispatcher that turns window
// messages into receiver sends, the pump, input queries, the menu bar, the desktop, the error box and
// the file dialogs. When no video driver starts, the windows live in memory only: the pump then
// sees only what is posted, the process stays in front and never minimised, errors go to standard
// error one line each, and the file dialogs answer what a test queued, else "cancelled".
#pragma once

#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformParms.h"

#include <cstdint>
#include <string>

class CPlatformData;

class CPlatform : public CAppl {
public:
    // The desktop is treated as at least this wide and high.
    static constexpr int32_t kDesktopWidth = 800;
    static constexpr int32_t kDesktopHeight = 600;
    // Extra value of the kind-5 send of messages nobody took.
    static constexpr intptr_t kOtherExtra = 0x2000001;
    static constexpr const char* kClassName = "pelix dispatcher [win32]";

    static CPlatform* Appl();
    // The window procedure of every framework window.
    [[nodiscard]] static int32_t WindowProc(
        intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam);
    using WindowProcT = int32_t (*)(intptr_t, uint32_t, uint32_t, int32_t);
    static WindowProcT AppWindowProc() { return &CPlatform::WindowProc; }

    CPlatform() = default;
    // CAppl's creation from parameters, then Initialize; IsValid tells whether both succeeded.
    explicit CPlatform(const CPlatformParms& parms);
    CPlatform(const CPlatformParms& parms, bool initialize);
    ~CPlatform() override;

    // CAppl::Create, then Initialize. Parameters that are no CPlatformParms count as the defaults.
    bool Create(const CApplParms& parms) override;
    // Video, the window class, the dispatcher and menu-bar windows and the canvas class.
    virtual bool Initialize(const CApplParms& parms);
    // Destroys the windows and removes the classes.
    virtual bool Terminate();

    void* AppInstance() const { return m_instance; }
    intptr_t AppOwner() const { return m_owner; }
    intptr_t AppWindow() const { return m_appWindow; }
    intptr_t AppMenuBar() const { return m_menuBarWindow; }
    void SetAppWindow(intptr_t window) { m_appWindow = window; }
    bool SwitchingTask() const { return m_switchingTask; }
    bool InterceptAlt() const { return m_interceptAlt; }
    void SetInterceptAlt(bool intercept) { m_interceptAlt = intercept; }
    // Whether a video driver runs, and whether it shows a real display.
    bool HasVideo() const { return m_video; }
    // What the pointer primitives last did.
    bool CursorHidden() const { return m_cursorHidden; }
    bool BusyShape() const { return m_busyShape; }

    // The answer of the next file dialog: the chosen path, or null for "cancelled". Answers are
    // taken first in, first out; with none queued a dialog is cancelled.
    static void QueueFileAnswer(const char* path);
    static void ClearFileAnswers();
    // The drawn dialog that answers GetFile and PutFile when no answer is queued; the elements
    // layer installs it at start-up, and without one a dialog is cancelled. filterIndex is the
    // filter pair shown first (0-based) and, on acceptance, the one chosen.
    struct SFileAsk {
        bool save = false;
        const char* filter = nullptr;
        const char* title = nullptr;
        const char* fileName = nullptr;
    };
    using FileDialogProvider
        = int32_t (*)(const SFileAsk& ask, CFileSp& result, CFileSp& folder, uint32_t& filterIndex);
    static void SetFileDialogProvider(FileDialogProvider provider);
    static FileDialogProvider FileDialogProviderInstalled();
    // The filter pair the next dialog shows first, and after it the one it ended on.
    static void SetFileType(uint32_t index);
    static uint32_t FileType();

    // The drawn dialog whose own loop runs (the file dialog and its confirmation), as the system's
    // dialog would take the input: while one is set, keys and typed text go to it alone and presses
    // on other windows are refused. The previous one is handed back, to be set again at the end.
    static CCanvas* SetModalCanvas(CCanvas* canvas);
    static CCanvas* ModalCanvas();
    // A key or a press while a modal canvas is set: true when it was dealt with (result the
    // answer), false when it goes the usual way.
    static bool DispatchToModalCanvas(CPlatformData& data, int32_t& result);

    // Message handling; true or non-zero when taken.
    virtual bool Dispatcher(CPlatformData& data);
    [[nodiscard]] virtual int32_t DispatchButtonDown(CPlatformData& data);
    [[nodiscard]] virtual int32_t DispatchKeyDown(CPlatformData& data);
    [[nodiscard]] virtual int32_t DispatchUpdate(CPlatformData& data);
    [[nodiscard]] virtual int32_t DispatchSuspendResume(CPlatformData& data);
    [[nodiscard]] virtual int32_t DispatchWindowsMessage(CPlatformData& data);
    [[nodiscard]] virtual int32_t HandleClose(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleQuit(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleMouseActivate(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleWinSock(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandleGetDlgCode(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleCut(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandleCopy(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandlePaste(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandleClear(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandleUndo(CPlatformData*) { return 0; }
    [[nodiscard]] virtual int32_t HandleCommand(CPlatformData* data);
    [[nodiscard]] virtual int32_t HandleMenuSelect(CPlatformData*) { return 0; }
    virtual bool AppDispatcher(CPlatformData& data);
    virtual bool MenuBarDispatcher(CPlatformData& data);

    CXTCanvas* SetCapture(CXTCanvas* canvas) override;
    bool HideMenuBar() override;
    bool ShowMenuBar() override;
    void NotifyError(const char* text) override;

    void Process() override { }
    // Pumps the queue until it is empty.
    void Dispatch() override;
    const char* Platform() override;
    bool IsFrontProcess() override { return m_frontProcess; }
    // The menu-bar window is minimised.
    bool Minimized() override;
    void WaitClick(bool pump, bool dispatch, bool eat) override;
    // TrackMouseDown and the two StillDown questions are asked in a loop for as long as a button is
    // held: each first pauses until input comes or a few milliseconds pass (CAppl::PauseForInput),
    // so that the loop follows the pointer without spinning.
    uint8_t TrackMouseDown(C2iVector& point) override;
    uint8_t ButtonDown() override;
    uint8_t ButtonStillDown() override;
    uint8_t EitherButtonDown() override;
    uint8_t EitherButtonStillDown() override;
    C2iVector PointerLoc() override;
    void SetPointerLoc(const C2iVector& point, uint32_t unused = 0) override;
    uint8_t IsKeyDown(uint32_t key) override;
    uint8_t ShiftDown() override;
    uint8_t ControlDown() override;
    uint8_t OptionDown() override;
    uint8_t CommandDown() override;
    uint8_t CapsLockDown() override;
    uint8_t SpaceDown() override;
    uint8_t EscapeDown() override;
    uint8_t RightArrowDown() override;
    uint8_t LeftArrowDown() override;
    uint8_t UpArrowDown() override;
    uint8_t DownArrowDown() override;
    uint8_t UserCancelDown() override;
    bool ProcessingPending() override;
    bool ButtonDownsInQueue() override;
    bool KeyDownsInQueue() override;
    bool InterruptionInQueue() override;
    bool UpdatesInQueue() override;
    void FlushQueue() override;
    // The desktop, at least 800 x 600.
    CiRect PelixDesktop() override;
    CiRect PelixAvailableWindowPositioningBounds() override;
    CiRect MenuBarRect() override;
    [[nodiscard]] int32_t GetFile(CFileSp& result, CFileSp& folder, const char* filter, const char* title,
        const char* fileName) override;
    [[nodiscard]] int32_t PutFile(CFileSp& result, uint8_t& exists, CFileSp& folder, const char* filter,
        const char* title, const char* fileName) override;

protected:
    [[nodiscard]] int32_t EnvLocSet_(const CFileSp& spec) override;
    [[nodiscard]] int32_t EnvLocRestore_() override;
    const char* EnvLocVolume_(const CFileSp* spec) override;
    const char* EnvLocDirectory_(const CFileSp* spec) override;

    void SetupAppEventsHandler() override { }
    [[nodiscard]] int32_t reset_p() override { return show_p(); }
    [[nodiscard]] int32_t show_p() override;
    [[nodiscard]] int32_t hide_p() override;
    [[nodiscard]] int32_t setready_p() override;
    [[nodiscard]] int32_t setbusy_p() override;
    // Kind 6 to the receivers: their answer when non-zero, else whether one marked the data.
    [[nodiscard]] int32_t heart_p() override;

private:
    // The last answers of EnvLocVolume_ and EnvLocDirectory_.
    static char enlovol_[260];
    static char enlodir_[260];
    // The key path's swallowed character: set by a taken key-down, matched by lParam.
    static bool s_swallowChar;
    static int32_t s_swallowLParam;

    // Step 4 of the dispatcher for the four keyboard messages; true when taken.
    bool KeyPath_(CPlatformData& data);
    // The destroy, close and quit messages, alike for both windows; true when taken.
    bool EndDispatcher_(CPlatformData& data);
    void TakeDown_();

    void* m_instance = nullptr;
    intptr_t m_owner = -1;
    intptr_t m_appWindow = -1;
    intptr_t m_menuBarWindow = -1;
    bool m_video = false;
    bool m_classRegistered = false;
    bool m_canvasRegistered = false;
    bool m_skipNextButtonDown = false;
    bool m_switchingTask = false;
    bool m_frontProcess = true;
    bool m_interceptAlt = true;
    bool m_cursorHidden = false;
    bool m_busyShape = false;
};
