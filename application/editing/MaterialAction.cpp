#include "application/editing/MaterialAction.h"

#include "application/editing/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

CMaterialAction::~CMaterialAction()
{
    m_bValid = 0;
    delete m_pRedoMaterial;
    for (uint32_t i = 0; i < m_materials.Count(); ++i)
        delete m_materials[i];
}

int32_t CMaterialAction::PushRecorded(CMaterialAction*& action, CUndoManager& ring)
{
    CMaterialAction* recorded = action;
    action = nullptr;
    if (recorded == nullptr)
        return kErrNone;
    if (recorded->Count() == 0) {
        delete recorded;
        return kErrNone;
    }
    return ring.Push(recorded);
}

uint8_t CMaterialAction::SaveMaterial(C3dObject* object, bool add)
{
    StoreTime();
    if (object == nullptr || object->Material() == nullptr || !object->Material()->IsValid())
        return 1;
    C3dMaterial* copy = C3dMaterial::CreateDefault();
    if (copy == nullptr)
        return kErrMemory;
    if (copy->CopyFrom(*object->Material()) != kErrNone) {
        delete copy;
        return 0;
    }
    if (!add) {
        delete m_pRedoMaterial;
        m_pRedoMaterial = copy;
        return 1;
    }
    // Both tables grow together or not at all, so that they stay in step index by index.
    if (!m_objects.Append(&object)) {
        delete copy;
        return kErrMemory;
    }
    if (!m_materials.Append(&copy)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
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
    for (uint32_t i = 0; i < m_objects.Count() && i < m_materials.Count(); ++i) {
        C3dObject* object = m_objects[i];
        C3dMaterial* saved = m_materials[i];
        if (object == nullptr || !object->IsValid() || saved == nullptr || !saved->IsValid()
            || object->Material() == nullptr)
            continue;
        if (m_pRedoMaterial == nullptr && SaveMaterial(object, false) == kErrMemory)
            return kErrMemory;
        if (saved != object->Material())
            if (const int32_t code = object->Material()->CopyFrom(*saved); code != kErrNone)
                return code;
        object->Material()->SetPreviewStale(1);
    }
    return SwitchTime();
}

int32_t CMaterialAction::Redo()
{
    if (m_bUndone == 0 || m_pRedoMaterial == nullptr || !m_pRedoMaterial->IsValid())
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        C3dObject* object = m_objects[i];
        if (object == nullptr || !object->IsValid() || object->Material() == nullptr)
            continue;
        if (const int32_t code = object->Material()->CopyFrom(*m_pRedoMaterial); code != kErrNone)
            return code;
        object->Material()->SetPreviewStale(1);
    }
    return SwitchTime();
}
