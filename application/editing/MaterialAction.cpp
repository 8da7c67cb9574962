/*
 * Keeps material edits undoable: SaveMaterial copies the materials before the edit, PushRecorded
 * hands the filled action to the undo ring, and Undo and Redo copy the stored contents back into
 * the objects' live materials. Objects, copies and part numbers lie in three tables read by one
 * common index. The state after the edit is normally caught late, by the first Undo just before it
 * overwrites a material, and Redo does nothing without it.
 */
#include "application/editing/MaterialAction.h"

#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/tree/3dTree.h"
#include "framework/foundation/ResultCodes.h"

CMaterialAction::~CMaterialAction()
{
    // The action owns its material copies; the objects in the table are only pointed at and must
    // not be deleted here.
    m_bValid = 0;
    delete m_pRedoMaterial;
    for (uint32_t i = 0; i < m_materials.Count(); ++i)
        delete m_materials[i];
}

int32_t CMaterialAction::PushRecorded(CMaterialAction*& action, CUndoManager& ring)
{
    CMaterialAction* recorded = action;
    // Cleared before anything can fail, so the caller's pointer is null on every path, even when
    // the push returns an error.
    action = nullptr;
    if (recorded == nullptr)
        return kErrNone;
    if (recorded->Count() == 0) {
        delete recorded;
        return kErrNone;
    }
    return ring.Push(recorded);
}

C3dMaterial* CMaterialAction::PartMaterial(C3dObject* object, int32_t part)
{
    if (object == nullptr)
        return nullptr;
    // A tree part asked of an object that is not a tree falls through to the object's own material
    // instead of giving null.
    if (part == kPartTreeLeaf && object->ClassTag() == C3dObject::kClassTree)
        if (auto* tree = dynamic_cast<C3dTree*>(object); tree != nullptr)
            return tree->LeafMaterial();
    return object->Material();
}

uint8_t CMaterialAction::SaveMaterial(C3dObject* object, bool add, int32_t part)
{
    StoreTime();
    C3dMaterial* material = PartMaterial(object, part);
    // Success without a record: nothing is appended, so Count stays as it was and PushRecorded can
    // still find the action empty.
    if (material == nullptr || !material->IsValid())
        return 1;
    C3dMaterial* copy = C3dMaterial::CreateDefault();
    if (copy == nullptr)
        return kErrMemory;
    if (copy->CopyFrom(*material) != kErrNone) {
        delete copy;
        return 0;
    }
    if (!add) {
        // A redo copy from an earlier call is freed first, since only one is held.
        delete m_pRedoMaterial;
        m_pRedoMaterial = copy;
        return 1;
    }
    // The three tables grow together or not at all, so that they stay in step index by index.
    if (!m_objects.Append(&object)) {
        delete copy;
        return kErrMemory;
    }
    if (!m_materials.Append(&copy)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
        delete copy;
        return kErrMemory;
    }
    if (!m_parts.Append(&part)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
        m_materials.RemoveAt(m_materials.Count() - 1);
        delete copy;
        return kErrMemory;
    }
    return 1;
}

int32_t CMaterialAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    for (uint32_t i = 0; i < m_objects.Count() && i < m_materials.Count() && i < m_parts.Count(); ++i) {
        C3dObject* object = m_objects[i];
        C3dMaterial* saved = m_materials[i];
        C3dMaterial* material
            = object != nullptr && object->IsValid() ? PartMaterial(object, m_parts[i]) : nullptr;
        if (material == nullptr || saved == nullptr || !saved->IsValid())
            continue;
        // Must run before the copy below, which overwrites the edited values redo needs. Once the
        // copy exists the later rounds skip this.
        if (m_pRedoMaterial == nullptr && SaveMaterial(object, false, m_parts[i]) == kErrMemory)
            return kErrMemory;
        // Contents are copied into the live material, so the object keeps the same material
        // pointer.
        if (saved != material)
            if (const int32_t code = material->CopyFrom(*saved); code != kErrNone)
                return code;
        material->SetPreviewStale(1);
    }
    return SwitchTime();
}

int32_t CMaterialAction::Redo()
{
    if (m_bUndone == 0 || m_pRedoMaterial == nullptr || !m_pRedoMaterial->IsValid())
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    // All parts get the one redo copy. Three objects that undo returned to red, green and blue all
    // take the first one's edited grey here.
    for (uint32_t i = 0; i < m_objects.Count() && i < m_parts.Count(); ++i) {
        C3dObject* object = m_objects[i];
        C3dMaterial* material
            = object != nullptr && object->IsValid() ? PartMaterial(object, m_parts[i]) : nullptr;
        if (material == nullptr)
            continue;
        if (const int32_t code = material->CopyFrom(*m_pRedoMaterial); code != kErrNone)
            return code;
        material->SetPreviewStale(1);
    }
    return SwitchTime();
}
