// A placeholder change that undoes and redoes nothing.
#pragma once

#include "application/editing/undo/UndoableAction.h"

#include <cstdint>

class CNOPAction : public CUndoableAction {
public:
    CNOPAction() = default;
    ~CNOPAction() override = default;

    [[nodiscard]] int32_t Undo() override { return 0; }
    [[nodiscard]] int32_t Redo() override { return 0; }
};
