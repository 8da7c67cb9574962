// The application object on a machine without display or input: keys and buttons answer from the
// headless input layer (all up unless a test presses them), the pump returns at once, the process is
// always in front and never minimised, errors go to standard error one line each and file dialogs
// answer "cancelled". The pointer primitives only record the state they would show. Windowed runs
// get their own platform beside this one.
#pragma once

#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformParms.h"

#include <cstdint>

class CPlatform : public CAppl {
public:
    // Width and height of the desktop of a machine without display.
    static constexpr int32_t kDesktopWidth = 800;
    static constexpr int32_t kDesktopHeight = 600;

    static CPlatform* Appl();

    CPlatform() = default;
    // CAppl's creation from parameters, then Initialize; IsValid tells whether both succeeded.
    explicit CPlatform(const CPlatformParms& parms);
    ~CPlatform() override = default;

    // CAppl::Create, then Initialize. Parameters that are no CPlatformParms count as the defaults.
    bool Create(const CApplParms& parms) override;
    virtual bool Initialize(const CApplParms& parms);
    virtual bool Terminate() { return true; }

    void* AppInstance() const { return m_instance; }
    intptr_t AppOwner() const { return m_owner; }
    bool InterceptAlt() const { return m_interceptAlt; }
    void SetInterceptAlt(bool intercept) { m_interceptAlt = intercept; }
    // What the pointer primitives last did.
    bool CursorHidden() const { return m_cursorHidden; }
    bool BusyShape() const { return m_busyShape; }

    void Process() override { }
    void Dispatch() override { }
    const char* Platform() override;
    bool IsFrontProcess() override { return true; }
    bool Minimized() override { return false; }
    void WaitClick(bool pump, bool dispatch, bool eat) override;
    uint8_t TrackMouseDown(C2iVector& point) override;
    uint8_t ButtonDown() override;
    uint8_t ButtonStillDown() override { return ButtonDown(); }
    uint8_t EitherButtonDown() override;
    uint8_t EitherButtonStillDown() override { return EitherButtonDown() && !ButtonDownsInQueue(); }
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
    bool ProcessingPending() override { return false; }
    bool ButtonDownsInQueue() override { return false; }
    bool KeyDownsInQueue() override { return false; }
    bool InterruptionInQueue() override { return false; }
    bool UpdatesInQueue() override { return false; }
    void FlushQueue() override { }
    // The desktop, at least 800 x 600.
    CiRect PelixDesktop() override;
    CiRect PelixAvailableWindowPositioningBounds() override;
    CiRect MenuBarRect() override;
    int32_t GetFile(CFileSp& result, CFileSp& folder, const char* filter, const char* title,
        const char* fileName) override;
    int32_t PutFile(CFileSp& result, uint8_t& exists, CFileSp& folder, const char* filter, const char* title,
        const char* fileName) override;

protected:
    int32_t EnvLocSet_(const CFileSp& spec) override;
    int32_t EnvLocRestore_() override;
    const char* EnvLocVolume_(const CFileSp* spec) override;
    const char* EnvLocDirectory_(const CFileSp* spec) override;

    int32_t reset_p() override { return show_p(); }
    int32_t show_p() override;
    int32_t hide_p() override;
    int32_t setready_p() override;
    int32_t setbusy_p() override;
    // Kind 6 to the receivers: their answer when non-zero, else whether one marked the data.
    int32_t heart_p() override;

private:
    // The last answers of EnvLocVolume_ and EnvLocDirectory_.
    static char enlovol_[260];
    static char enlodir_[260];

    void* m_instance = nullptr;
    intptr_t m_owner = -1;
    bool m_interceptAlt = true;
    bool m_cursorHidden = false;
    bool m_busyShape = false;
};
