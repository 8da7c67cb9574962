// Dissolves groups and records them. The constructor does the ungrouping: each group leaves its
// parent, its members are unlinked and selected, and the group moves into the action's holding
// system, where it dies with the action while the ungrouping is in effect. Undo regroups.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBaseSys;
class C3dObject;

class CUngroupAction : public CUndoableAction {
public:
    struct SGroupMember {
        C3dObject* m_pObject;
        // Bit 0x4 of the second flag word (linked child) and of the first (boolean member).
        uint8_t m_bLinkedChild;
        uint8_t m_bBoolean;
    };
    struct SUngroups {
        C3dBaseSys* m_pSystem;
        C3dObject* m_pGroup;
        C3dObject* m_pParent;
        // Owned; the members in the order they were taken out.
        CDynTable<SGroupMember>* m_members;
        // The group's own linked-child bit under m_pParent.
        uint8_t m_bLinkedChild;
    };

    // Dissolves the groups of the table in order. A failure stops the ungrouping; what was done
    // until then is recorded (undo restores it) and Error answers the failure.
    explicit CUngroupAction(const CDynTable<C3dObject*>& groups);
    ~CUngroupAction() override;

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    // 0, or the failure that stopped the constructor.
    int32_t Error() const { return m_nError; }
    uint32_t GroupCount() const { return m_groups.Count(); }
    const SUngroups& GroupAt(uint32_t index) const { return m_groups[index]; }
    C3dBaseSys* Holding() const { return m_pHolding; }

private:
    // Takes the group of entry out of the scene; record appends each member taken out.
    [[nodiscard]] int32_t Dissolve_(SUngroups& entry, bool record);

    C3dBaseSys* m_pHolding = nullptr;
    CDynTable<SUngroups> m_groups {CDynParms(0, 32)};
    int32_t m_nError = 0;
};
