// Everything of lights before an edit, as owned unregistered duplicates; the state after it is
// duplicated from each light at the first undo. Only sphere, cone, cylinder, cube and pyramid
// lights are restored; a sun or any other kind is left as it is.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CLightAction : public CUndoableAction {
public:
    struct SUndoLightData {
        C3dObject* m_pObject = nullptr;
        C3dObject* m_pCopy = nullptr;
    };

    // Copies the clock's automatic-key switch.
    CLightAction();
    ~CLightAction() override;

    // An unregistered duplicate of light as it stands now, named like it; null when it cannot be made.
    static C3dObject* CopyOf(C3dObject& light);
    // Takes ownership of copy, made before the change. 9 when the table cannot grow (copy is then
    // deleted), else 0.
    [[nodiscard]] int32_t AddLight(C3dObject* light, C3dObject* copy);
    // While not negative, how many more lights AddLight takes before it refuses them as a table
    // that cannot grow does (tests reach the refusal with it).
    static inline int32_t s_takeLimit = -1;

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

private:
    [[nodiscard]] int32_t Restore_(const SUndoLightData& pair);
    [[nodiscard]] int32_t KeyLight_(C3dObject& light, int32_t track);

    CDynTable<SUndoLightData> m_before {CDynParms(0, 32)};
    CDynTable<SUndoLightData> m_after {CDynParms(0, 32)};
    uint8_t m_bAfterTaken = 0;
};
