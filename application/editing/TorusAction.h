// The two radii of tori before an edit; the state after it is taken from the first torus at the
// first undo and given to every torus on redo.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/scene/elements/3dObjectTable.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dTorus;

class CTorusAction : public CUndoableAction {
public:
    struct UndoTorusData {
        double m_dMajorRadius = 0;
        double m_dMinorRadius = 0;
    };

    CTorusAction() = default;
    ~CTorusAction() override { m_bValid = 0; }

    // With add the torus and its radii are recorded (before the edit); without it they become the
    // redo state. 9 when the tables cannot grow (nothing is recorded then), else 0.
    [[nodiscard]] int32_t AddTorus(C3dTorus* torus, bool add);

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

private:
    // Radii, box and keys (at time, when keyed) of one torus.
    [[nodiscard]] int32_t Apply_(
        C3dTorus& torus, const UndoTorusData& data, bool key, double time, bool& keyed);

    C3dObjectTable m_objects {CDynParms(0, 4)};
    CDynTable<UndoTorusData> m_before {CDynParms(0, 32)};
    UndoTorusData m_after;
    uint8_t m_bAfterTaken = 0;
};
