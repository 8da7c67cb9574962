/*
 * Moves objects between two recorded placements by swapping: each undo or redo puts the record
 * into the object and keeps the object's former state in the record. Capture fills one record per
 * object before the change, and SaveChangedTracks adds the changed-tracks word after it. Exchange_
 * serves both directions, wrapping the swap in the time handling of the base class and setting
 * animation keys again when auto-key applies.
 */
#include "application/editing/MatrixAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <utility>

namespace {

// Pitch goes to x and heading to y, the order in which ExchangeRecords_ hands them back. Other
// objects give zeros that are never applied.
C3dVector CameraAngles(C3dObject& object)
{
    if (!object.IsCamera())
        return {};
    auto& camera = static_cast<C3dCamera&>(object);
    return {camera.Pitch(), camera.Heading(), 0};
}

uint32_t LocationKeyCount(C3dObject& object)
{
    z3dCTimelineBase* timeline = object.Timelines().TimelineAt(C3dObject::kTrackLocation);
    return timeline != nullptr ? timeline->KeyCount() : 0;
}

} // namespace

CMatrixAction::~CMatrixAction()
{
    // Each record owns its table of key positions, but not its object.
    m_bValid = 0;
    for (uint32_t i = 0; i < m_saved.Count(); ++i)
        delete m_saved[i].m_pKeyPositions;
}

int32_t CMatrixAction::Capture(C3dObject* object, bool withChildren)
{
    if (object == nullptr || !object->IsValid())
        return kErrGeneric;
    SavedInfo info;
    info.m_cameraAngles = CameraAngles(*object);
    // Invalidated before the matrices are read, just as ExchangeRecords_ does before it swaps
    // them.
    object->Placement().Invalidate();
    info.m_matrix = object->Placement().OwnMatrix();
    info.m_offsetMatrix = object->Placement().OffsetMatrix();
    info.m_pObject = object;
    info.m_fPathPosition = object->PathParameter();
    info.m_nChangedTracks = object->PendingChanges();
    int32_t result = kErrNone;
    // Objects without location keys get no position table; m_bHasKeys stays 0 and the exchange
    // skips that step.
    if (const uint32_t keys = LocationKeyCount(*object); keys > 0) {
        info.m_pKeyPositions = nullptr;
        if (PoolCreate(info.m_pKeyPositions, CDynParms(0, 32)) != kErrNone
            || !info.m_pKeyPositions->IsValid())
            result = kErrMemory;
        for (uint32_t i = 0; i < keys && result == kErrNone; ++i)
            if (!info.m_pKeyPositions->Append(&object->LocationKeyValue(i)->position))
                result = kErrMemory;
        if (result != kErrNone) {
            delete info.m_pKeyPositions;
            info.m_pKeyPositions = nullptr;
        } else {
            info.m_bHasKeys = 1;
        }
    }
    // Until the append succeeds the key table belongs to this call, because the destructor frees
    // only what m_saved reaches.
    if (result == kErrNone && !m_saved.Append(&info)) {
        delete info.m_pKeyPositions;
        result = kErrMemory;
    }
    // Selected children are left out because the caller captures them itself. An object recorded
    // twice would be swapped twice and end where it began. Passing false limits this to direct
    // children.
    if (withChildren)
        for (uint32_t i = 0; i < object->ChildCount(); ++i)
            if (C3dObject* child = object->ChildAt(i); child != nullptr && !child->IsSelected())
                static_cast<void>(Capture(child, false));
    StoreTime();
    return result;
}

int32_t CMatrixAction::SaveChangedTracks()
{
    // Replaces the word Capture read before the change. It is not swapped later, so undo and redo
    // both use this value.
    for (uint32_t i = 0; i < m_saved.Count(); ++i)
        m_saved[i].m_nChangedTracks = m_saved[i].m_pObject->PendingChanges();
    return kErrNone;
}

void CMatrixAction::ExchangeRecords_()
{
    // With x = 0 recorded and the object at x = 5, the first pass leaves the object at 0 and the
    // record at 5; a second pass reverses that exactly.
    for (uint32_t i = 0; i < m_saved.Count(); ++i) {
        SavedInfo& info = m_saved[i];
        C3dObject& object = *info.m_pObject;
        if (info.m_bHasKeys != 0) {
            // Keys may have been added or removed since the capture. With 4 recorded and 6
            // present, only the first 4 are swapped.
            const uint32_t n = std::min(info.m_pKeyPositions->Count(), LocationKeyCount(object));
            for (uint32_t k = 0; k < n; ++k)
                std::swap(object.LocationKeyValue(k)->position, (*info.m_pKeyPositions)[k]);
        }
        CTransformation& placement = object.Placement();
        placement.Invalidate();
        std::swap(placement.OwnMatrix(), info.m_matrix);
        std::swap(placement.OffsetMatrix(), info.m_offsetMatrix);
        placement.Invalidate();
        const float path = object.PathParameter();
        object.SetPathParameter(info.m_fPathPosition);
        info.m_fPathPosition = path;
        if (object.IsCamera()) {
            auto& camera = static_cast<C3dCamera&>(object);
            // Read before the setter overwrites them, as they become the record's new content.
            const C3dVector angles = CameraAngles(object);
            camera.SetOrientationAngles(info.m_cameraAngles.x, info.m_cameraAngles.y);
            info.m_cameraAngles = angles;
            camera.UpdateOrientation();
        }
        object.Notify(C3dObject::kNoticePlacement);
        object.SetFlags(C3dObject::kFrameBoxStale, true);
        // Done before Exchange_ asks the object to key its changes.
        if (m_bAutoKey != 0)
            object.SetPendingChanges(info.m_nChangedTracks);
    }
}

int32_t CMatrixAction::Exchange_()
{
    // On failure nothing has been swapped yet, so the record still fits the next attempt.
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    ExchangeRecords_();
    CUndoDocument* document = CUndoDocument::Current();
    // Keys are set only if the action was made with auto-key and the document's clock has it on
    // now.
    if (m_bAutoKey != 0 && document != nullptr && document->Clock().AutoKey() && m_saved.Count() > 0) {
        z3dCAnimManager& clock = document->Clock();
        const double time = clock.CurrentScaledTime();
        for (uint32_t i = 0; i < m_saved.Count(); ++i) {
            bool changed = false;
            if (const int32_t code = m_saved[i].m_pObject->KeyChanges(time, changed, {.updateHandles = true});
                code != kErrNone) {
                // A failed undo changes nothing: the exchange is its own inverse.
                ExchangeRecords_();
                return code;
            }
        }
        // Reached only when every object was keyed, so a rolled back exchange does not lengthen
        // the animation.
        clock.ExtendDurationToCurrentTime();
        document->KeyAdded();
    }
    return SwitchTime();
}
