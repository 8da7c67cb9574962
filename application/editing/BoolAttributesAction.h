// The boolean mode of objects (bits 0x8, 0x10 and 0x20 of their second flag word), exchanged with
// the current bits on every undo and redo.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CBoolAttributesAction : public CUndoableAction {
public:
    static constexpr uint32_t kBoolBits = 0x8 | 0x10 | 0x20;

    struct SPair {
        C3dObject* m_pObject = nullptr;
        uint32_t m_nBits = 0;
    };

    CBoolAttributesAction() = default;
    ~CBoolAttributesAction() override { m_bValid = 0; }

    // 1 for a null or invalid object, 9 when memory runs out, else 0.
    [[nodiscard]] int32_t Capture(C3dObject* object);

    [[nodiscard]] int32_t Undo() override { return Exchange_(); }
    [[nodiscard]] int32_t Redo() override { return Exchange_(); }

private:
    [[nodiscard]] int32_t Exchange_();

    CDynTable<SPair> m_pairs {CDynParms(0, 32)};
};
