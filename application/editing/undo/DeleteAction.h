// Records deleted objects. While the deletion is in effect they live in the action's holding system
// (made by the constructor) and die with the action; undo moves them back, relinks each to its
// former parent, makes its trackers aim at it again and restores its selected state.
#pragma once

#include "application/editing/undo/HoldingSystem.h"
#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBaseSys;
class C3dObject;

class CDeleteAction : public CUndoableAction {
public:
    struct SSavedObjectInfo {
        C3dObject* m_pObject;
        // Null for a root, and for a parent group the deletion dissolved.
        C3dObject* m_pParent;
        // Owned copy of the objects that aimed at it; null when none did.
        CDynTable<C3dObject*>* m_pTrackers;
        uint8_t m_bSelected;
        uint8_t m_bOnPath;
        // Linked child rather than group member of m_pParent.
        uint8_t m_bLinkedChild;
    };

    // Valid only when the holding system was made.
    explicit CDeleteAction(C3dBaseSys* system);
    ~CDeleteAction() override;

    // Called for each object removed from the scene, children before their parent, after it was
    // detached from parent. False for a null or invalid object or when a table cannot grow; the
    // object is then left where it was.
    bool AddObject(C3dObject* object, C3dObject* parent, bool onPath);
    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    uint32_t EntryCount() const { return m_saved.Count(); }
    const SSavedObjectInfo& EntryAt(uint32_t index) const { return m_saved[index]; }
    C3dBaseSys* Holding() const { return m_pHolding; }
    // The former parent of a held object: false when it has no entry.
    bool HeldLink(const C3dObject* object, SHeldLink& link) const;
    // Replaces the former parent of a held object; false when it has no entry.
    [[nodiscard]] bool SetHeldLink(const SHeldLink& link);

private:
    C3dBaseSys* m_pHolding = nullptr;
    C3dBaseSys* m_pSystem = nullptr;
    CDynTable<SSavedObjectInfo> m_saved {CDynParms(0, 32)};
};
