// The document's current time before a change of the clock; undo and redo exchange it with the
// current time and evaluate the scene there. Build it before moving the clock.
#pragma once

#include "application/editing/undo/UndoableAction.h"

#include <cstdint>

class CTimeChangeAction : public CUndoableAction {
public:
    CTimeChangeAction();

    [[nodiscard]] int32_t Undo() override { return Exchange_(); }
    [[nodiscard]] int32_t Redo() override
    {
        static_cast<void>(Exchange_());
        return 0;
    }

    double SavedTime() const { return m_dSavedTime; }

private:
    [[nodiscard]] int32_t Exchange_();

    double m_dSavedTime = 0;
};
