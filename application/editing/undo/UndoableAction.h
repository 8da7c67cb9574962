// One undoable change to a scene, pushed into the document's undo ring, which owns it from then on.
// Subclasses record the state they need, revert it in Undo and apply it again in Redo. Actions that
// restore animated values move the document clock through RestoreTime and SwitchTime.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CUndoableAction : public CBaseObject {
public:
    CUndoableAction() = default;
    CUndoableAction(const CUndoableAction&) = delete;
    CUndoableAction& operator=(const CUndoableAction&) = delete;
    ~CUndoableAction() override = default;

    // True when the action holds a change worth pushing.
    virtual bool IsValid() const { return m_bValid != 0; }
    [[nodiscard]] virtual int32_t Undo() = 0;
    [[nodiscard]] virtual int32_t Redo() = 0;
    // Before values are restored: when about to be undone, notes the current time as the undo time;
    // moves the clock to the time of the change (without snapping) and evaluates the scene there.
    [[nodiscard]] virtual int32_t RestoreTime();
    // After the change was reverted or reapplied: sets the document time (the change's time on undo,
    // without evaluation; the undo time on redo, with evaluation) and toggles the undone flag.
    // Nothing while the time is held.
    [[nodiscard]] virtual int32_t SwitchTime();
    // Records the current time and the clock's automatic-key switch.
    virtual void StoreTime();

    bool IsUndone() const { return m_bUndone != 0; }
    void SetUndone(bool undone) { m_bUndone = undone ? 1 : 0; }
    double Time() const { return m_dTime; }
    double UndoTime() const { return m_dUndoTime; }
    bool AutoKey() const { return m_bAutoKey != 0; }
    void SetHoldTime(bool hold) { m_bHoldTime = hold ? 1 : 0; }

protected:
    uint8_t m_bUndone = 0;
    uint8_t m_bValid = 1;
    double m_dTime = 0;
    double m_dUndoTime = 0;
    uint8_t m_bAutoKey = 1;
    uint8_t m_bHoldTime = 0;
};
