// Records a new group. While the grouping is undone the group lives in the action's holding system
// (made at the first undo) and dies with the action; its members are back in the scene, unlinked
// and selected.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBaseSys;
class C3dObject;

class CGroupAction : public CUndoableAction {
public:
    struct SGroupMember {
        C3dObject* m_pObject;
        uint8_t m_bLinkedChild;
    };

    // group: a C3dGroup already built with its members.
    explicit CGroupAction(C3dObject* group);
    ~CGroupAction() override;

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    C3dObject* Group() const { return m_pGroup; }
    C3dBaseSys* Holding() const { return m_pHolding; }

private:
    C3dBaseSys* m_pHolding = nullptr;
    C3dBaseSys* m_pGroupSystem = nullptr;
    C3dObject* m_pGroup = nullptr;
    CDynTable<SGroupMember> m_members {CDynParms(0, 32)};
};
