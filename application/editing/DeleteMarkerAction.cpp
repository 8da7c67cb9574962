/*
 * Undoes and redoes key edits with one routine that flips kUndone after each successful pass.
 * Records come in through AddKey, and a moved key's new index through SetNewIndex before the first
 * Undo. Deleted and inserted keys are put back or removed by means of their detached copies, while
 * moved keys stay in their tracks and are found by index. Timelines are looked up anew at each
 * use, since a track can lose its own with its last key.
 */
#include "application/editing/DeleteMarkerAction.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/timeroom/TimeRoom.h"
#include "framework/foundation/ResultCodes.h"

namespace {

z3dCTimelineBase* TimelineOf(const CDeleteMarkerAction::SKeyUndoRecord& record)
{
    return record.m_pItem->Timelines().TimelineAt(record.m_nTrack);
}

} // namespace

CDeleteMarkerAction::~CDeleteMarkerAction()
{
    // Counting down lets RemoveAt take the last record each time, so the indexes still to come
    // stay right.
    for (uint32_t i = m_records.Count(); i-- > 0;) {
        SKeyUndoRecord& record = m_records[i];
        if (record.m_pItem != nullptr && record.m_pKey != nullptr) {
            // A copy is freed by a timeline of its own type: one is made for it when the track has
            // none, and goes again afterwards.
            if (TimelineOf(record) == nullptr)
                static_cast<void>(record.m_pItem->CreateTimeline(record.m_nTrack));
            if (z3dCTimelineBase* timeline = TimelineOf(record)) {
                timeline->DeleteKeyframe(record.m_pKey);
                if (timeline->KeyCount() == 0)
                    record.m_pItem->Timelines().DeleteTimeline(record.m_nTrack);
            }
        }
        m_records.RemoveAt(i);
    }
    m_bValid = 0;
}

int32_t CDeleteMarkerAction::AddKey(C3dAnimBase* item, int32_t track, int32_t index, bool detach)
{
    z3dCTimelineBase* timeline = item != nullptr ? item->Timelines().TimelineAt(track) : nullptr;
    if (timeline == nullptr || index < 0 || uint32_t(index) >= timeline->KeyCount())
        return kErrMemory;
    z3dCKeyframeBase* key = nullptr;
    if (detach) {
        key = timeline->NewKeyframe(uint32_t(index));
        if (key == nullptr)
            return kErrMemory;
        // A key put back from this copy comes in unselected, whatever the original was.
        key->ChangeFlags(z3dCKeyframeBase::kSelected, false);
    }
    SKeyUndoRecord record;
    record.m_pItem = item;
    record.m_nTrack = track;
    record.m_pKey = key;
    record.m_dTime = timeline->Key(uint32_t(index)).time;
    // Both indexes start equal; SetNewIndex changes only this one, so the other still tells where
    // the key stood.
    record.m_nIndexAfter = index;
    record.m_nIndexBefore = index;
    // No record owns the copy until Append succeeds, so a failure has to free it here.
    if (!m_records.Append(&record)) {
        if (key != nullptr)
            timeline->DeleteKeyframe(key);
        return kErrMemory;
    }
    return kErrNone;
}

int32_t CDeleteMarkerAction::SetNewIndex(uint32_t record, int32_t index)
{
    if (record < m_records.Count())
        m_records[record].m_nIndexAfter = index;
    return kErrNone;
}

int32_t CDeleteMarkerAction::PutBack_(const SKeyUndoRecord& record)
{
    if (TimelineOf(record) == nullptr) {
        // The track lost its timeline with its last key: the room's list of timelines changes.
        if (CTimeRoom* room = CTimeRoom::Instance())
            room->m_bListStale = 1;
        if (const int32_t r = record.m_pItem->CreateTimeline(record.m_nTrack); r != kErrNone)
            return r;
    }
    z3dCTimelineBase* timeline = TimelineOf(record);
    return timeline != nullptr ? timeline->InsertKey(*record.m_pKey) : kErrMemory;
}

int32_t CDeleteMarkerAction::Undo()
{
    const bool undone = (m_nKind & kUndone) != 0;
    if ((m_nKind & kMoved) != 0) {
        // The track may have been edited since: each key must still be where it was left.
        for (uint32_t i = 0; i < m_records.Count(); ++i) {
            const SKeyUndoRecord& record = m_records[i];
            const z3dCTimelineBase* timeline = TimelineOf(record);
            // For a key moved from index 2 to 5, undo looks at 5 and redo at 2. The loop ends
            // before any time changes, so a missing key stops the step with nothing touched.
            const int32_t index = undone ? record.m_nIndexBefore : record.m_nIndexAfter;
            if (timeline == nullptr || index < 0 || uint32_t(index) >= timeline->KeyCount())
                return kErrNotFound;
        }
    }
    CTimeRoom* room = CTimeRoom::Instance();
    for (uint32_t i = 0; i < m_records.Count(); ++i) {
        SKeyUndoRecord& record = m_records[i];
        int32_t result = kErrNone;
        if ((m_nKind & kMoved) != 0) {
            z3dCKeyframeBase& key
                = TimelineOf(record)->Key(uint32_t(undone ? record.m_nIndexBefore : record.m_nIndexAfter));
            const double other = key.time;
            // The record keeps the replaced time for the next pass. With the key at 3.0 and the
            // record at -0.5, the key gets 0 and the record 3.0.
            key.time = record.m_dTime < 0 ? 0 : record.m_dTime;
            record.m_dTime = other;
        } else if (record.m_pKey != nullptr) {
            // Deleted keys come back on undo; inserted ones on redo.
            const bool putBack = ((m_nKind & kDeleted) != 0) != undone;
            if (putBack) {
                result = PutBack_(record);
            } else if (z3dCTimelineBase* timeline = TimelineOf(record)) {
                result = timeline->RemoveMatchingKey(*record.m_pKey);
            }
        }
        if (result == kErrNone && room != nullptr)
            result = room->AddSelectedTimeline(record.m_pItem, TimelineOf(record));
        if (result != kErrNone)
            return result;
    }
    // Sorting waits for the last exchange because the indexes count positions in the unsorted
    // tracks; sorting earlier could shift the key of a later record on the same track.
    if ((m_nKind & kMoved) != 0)
        for (uint32_t i = 0; i < m_records.Count(); ++i)
            TimelineOf(m_records[i])->SortKeys();
    m_nKind ^= kUndone;
    return kErrNone;
}
