// The time room's undo step for keys it deleted, moved in time or inserted: per key its item, track
// and index, with a detached copy of a deleted or inserted key, or a moved key's other time. Undo and
// redo move the keys between the scene and the action (a moved key exchanges its time), note each
// touched timeline in the time room and leave the clock where it is.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dAnimBase;
class z3dCKeyframeBase;
class z3dCTimelineBase;

class CDeleteMarkerAction : public CUndoableAction {
public:
    // m_nKind: undone, and what the room did to the recorded keys.
    static constexpr uint32_t kUndone = 0x1;
    static constexpr uint32_t kDeleted = 0x2;
    static constexpr uint32_t kMoved = 0x4;
    static constexpr uint32_t kInserted = 0x8;

    struct SKeyUndoRecord {
        C3dAnimBase* m_pItem = nullptr;
        int32_t m_nTrack = 0;
        // Owned copy of a deleted or inserted key; null for a moved one.
        z3dCKeyframeBase* m_pKey = nullptr;
        // A moved key's other time: when recorded, then exchanged at each undo and redo.
        double m_dTime = 0;
        int32_t m_nIndexAfter = 0;
        int32_t m_nIndexBefore = 0;
    };

    explicit CDeleteMarkerAction(uint32_t kind = 0)
        : m_nKind(kind)
    {
    }
    // The key copies freed through their tracks' timelines; no timeline is left without keys.
    ~CDeleteMarkerAction() override;

    // Records key index of the item's track, with a detached copy (selection cleared) or not. The
    // track must have a timeline. 0; 9 when the key or the record cannot be had.
    [[nodiscard]] int32_t AddKey(C3dAnimBase* item, int32_t track, int32_t index, bool detach);
    // The record's key index after the room moved it. 0.
    [[nodiscard]] int32_t SetNewIndex(uint32_t record, int32_t index);

    // Every record put back (or, undone, done again); 6 with nothing changed when a moved record's
    // index lies past its track's keys, else the first error.
    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override { return Undo(); }

    uint32_t Kind() const { return m_nKind; }
    uint32_t Count() const { return m_records.Count(); }
    const SKeyUndoRecord& At(uint32_t index) const { return m_records[index]; }

private:
    // The copy inserted in time order, the timeline made first when the track lost it.
    [[nodiscard]] int32_t PutBack_(const SKeyUndoRecord& record);

    CDynTable<SKeyUndoRecord> m_records {CDynParms(0, 32)};
    uint32_t m_nKind = 0;
};
