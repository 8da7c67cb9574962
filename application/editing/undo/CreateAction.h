// Records created objects (created, pasted, duplicated, replicated). While undone the objects live
// in the action's holding system and die with the action; an object hanging from a parent left in
// the scene is unlinked from it meanwhile and linked back on redo.
#pragma once

#include "application/editing/undo/HoldingSystem.h"
#include "application/editing/undo/UndoableAction.h"
#include "application/scene/elements/3dObjectTable.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBaseSys;
class C3dObject;

class CCreateAction : public CUndoableAction {
public:
    explicit CCreateAction(C3dBaseSys* system);
    ~CCreateAction() override;

    // With descendants: the object, then depth first every descendant. False when the table cannot grow.
    bool AddObject(C3dObject* object, bool descendants);
    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    uint32_t ObjectCount() const { return m_objects.Count(); }
    C3dObject* ObjectAt(uint32_t index) const { return m_objects[index]; }
    C3dBaseSys* Holding() const { return m_pHolding; }
    // The noted link of a held object: false when it has none.
    bool HeldLink(const C3dObject* object, SHeldLink& link) const;
    // Replaces (or, with a null parent, drops) the noted link of a held object.
    bool SetHeldLink(const SHeldLink& link);

private:
    C3dObjectTable m_objects {CDynParms(0, 4)};
    C3dBaseSys* m_pHolding = nullptr;
    C3dBaseSys* m_pSystem = nullptr;
    CDynTable<SHeldLink> m_links {CDynParms(0, 4)};
};
