#include "application/editing/Align.h"

#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>

namespace {

void Extend(C3dBox& box, const C3dBox& other)
{
    box.min = {
        std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y), std::min(box.min.z, other.min.z)};
    box.max = {
        std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y), std::max(box.max.z, other.max.z)};
}

} // namespace

int32_t CAlign::ApplyToAll(bool skipCameras)
{
    if (m_pObjects == nullptr)
        return kErrNotFound;
    const uint32_t n = m_pObjects->Count();
    if (m_nMode == 0 || n < 2)
        return kErrNone;
    C3dBox reference;
    reference.SetEmpty();
    for (uint32_t i = 0; i < n; ++i)
        if (C3dObject* object = (*m_pObjects)[i].m_pObject;
            object != nullptr && (object->Flags() & C3dObject::kLocked) != 0)
            Extend(reference, object->WorldBounds());
    int32_t mode = m_nMode;
    if (reference.IsEmpty()) {
        if (mode == kAlignAllToFirst || m_bToFirst != 0) {
            if (C3dObject* first = (*m_pObjects)[0].m_pObject; first != nullptr)
                reference = first->WorldBounds();
        } else {
            for (uint32_t i = 0; i < n; ++i)
                if (C3dObject* object = (*m_pObjects)[i].m_pObject; object != nullptr)
                    Extend(reference, object->WorldBounds());
        }
    }
    if (mode == kAlignAllToFirst)
        mode = kAlignAll;
    const C3dVector rc = reference.Centre();
    for (uint32_t i = 0; i < n; ++i) {
        m_nCurrent = int32_t(i);
        const SOrigObjInfo& info = (*m_pObjects)[i];
        C3dObject* object = info.m_pObject;
        if (object == nullptr || (object->Flags() & C3dObject::kLocked) != 0
            || (skipCameras && object->IsCamera()))
            continue;
        const C3dBox box = object->WorldBounds();
        const C3dVector c = box.Centre();
        C3dVector move;
        switch (mode) {
        case 1:
            move.x = reference.min.x - box.min.x;
            break;
        case 2:
            move.x = rc.x - c.x;
            break;
        case 3:
            move.x = reference.max.x - box.max.x;
            break;
        case 4:
            move.y = reference.min.y - box.min.y;
            break;
        case 5:
            move.y = rc.y - c.y;
            break;
        case 6:
            move.y = reference.max.y - box.max.y;
            break;
        case 7:
            move.z = reference.min.z - box.min.z;
            break;
        case 8:
            move.z = rc.z - c.z;
            break;
        case 9:
            move.z = reference.max.z - box.max.z;
            break;
        case kAlignAll:
            move = {rc.x - c.x, rc.y - c.y, rc.z - c.z};
            break;
        default:
            break;
        }
        m_vTotal = move;
        m_vStep = move;
        if (const int32_t code = CTranslation::ApplyTo(*object, info); code != kErrNone)
            return code;
        object->SetFlags(C3dObject::kWorldBoxStale, true);
    }
    return kErrNone;
}
