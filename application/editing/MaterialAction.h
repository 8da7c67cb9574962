// The materials of objects before an edit, as owned copies index by index with the objects and the
// part of each object edited (its own material or a tree's leaf material). The state after it is taken
// from the first object's part at the first undo and given to every object's part on redo.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/scene/elements/3dObjectTable.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dMaterial;
class CUndoManager;

class CMaterialAction : public CUndoableAction {
public:
    // The parts of an object a material edit can change.
    static constexpr int32_t kPartOwn = 0;
    static constexpr int32_t kPartTreeLeaf = 1;

    CMaterialAction() = default;
    ~CMaterialAction() override;

    // The object's material of that part: a tree's leaf material for kPartTreeLeaf, else (and for
    // any object that is not a tree) its own material; null when it has none.
    static C3dMaterial* PartMaterial(C3dObject* object, int32_t part);

    // Copies the object's material of the part: with add beside the object in the tables (before
    // the edit), without it as the redo material. 9 when memory runs out (nothing is kept then), 0
    // when the copy fails, else 1 (also for an object without material, which records nothing).
    uint8_t SaveMaterial(C3dObject* object, bool add, int32_t part = kPartOwn);

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    uint32_t Count() const { return m_objects.Count(); }
    // An action that recorded an object goes to the ring, one that recorded none is deleted, so that
    // no empty undo step is left; the pointer is null afterwards. The push's error, else 0.
    static int32_t PushRecorded(CMaterialAction*& action, CUndoManager& ring);

private:
    C3dObjectTable m_objects {CDynParms(0, 4)};
    CDynTable<C3dMaterial*> m_materials {CDynParms(0, 32)};
    CDynTable<int32_t> m_parts {CDynParms(0, 32)};
    C3dMaterial* m_pRedoMaterial = nullptr;
};
