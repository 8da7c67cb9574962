/*
 * Walks a list of saved object states and hands each usable entry to the derived class's ApplyTo.
 * SaveOrigObjInfo makes the entries, and m_nCurrent links the full pass with ApplyToCurrent, which
 * repeats the work for a single entry.
 */
#include "application/editing/Manipulation.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

SOrigObjInfo SaveOrigObjInfo(C3dObject& object)
{
    SOrigObjInfo info;
    info.m_offsetMatrix = object.Placement().OffsetMatrix();
    info.m_ownTranslation = object.Placement().OwnTranslation();
    C3dVector size;
    object.Size(size);
    // Half of each extent: a size of (4, 2, 6) is stored as (2, 1, 3).
    info.m_halfSize = {size.x * 0.5, size.y * 0.5, size.z * 0.5};
    info.m_pObject = &object;
    return info;
}

CManipulation::~CManipulation()
{
    // Deletes the table only, not the objects its entries point to.
    if (m_bOwnsList != 0)
        delete m_pObjects;
    m_pObjects = nullptr;
    m_nCurrent = 0;
}

int32_t CManipulation::AdoptList(void*, void*)
{
    m_bOwnsList = 1;
    return kErrNone;
}

int32_t CManipulation::ApplyToAll(bool skipCameras)
{
    if (m_pObjects == nullptr)
        return kErrNotFound;
    for (uint32_t i = 0; i < m_pObjects->Count(); ++i) {
        // Kept up to date so that ApplyTo can tell which entry it is given; after a failure it
        // still names the entry that failed.
        m_nCurrent = int32_t(i);
        const SOrigObjInfo& info = (*m_pObjects)[i];
        C3dObject* object = info.m_pObject;
        if (object == nullptr || (skipCameras && object->IsCamera()) || object->IsLocked(false))
            continue;
        if (const int32_t code = ApplyTo(*object, info); code != kErrNone)
            return code;
        object->Notify(C3dObject::kNoticePlacement);
    }
    return kErrNone;
}

int32_t CManipulation::ApplyToCurrent()
{
    if (m_pObjects == nullptr)
        return kErrNotFound;
    if (m_nCurrent < 0 || uint32_t(m_nCurrent) >= m_pObjects->Count())
        return kErrParam;
    const SOrigObjInfo& info = (*m_pObjects)[uint32_t(m_nCurrent)];
    if (info.m_pObject == nullptr || info.m_pObject->IsLocked(false))
        return kErrNone;
    return ApplyTo(*info.m_pObject, info);
}
