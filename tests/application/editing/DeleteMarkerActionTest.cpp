// The time room's key undo step: deleted keys come back on undo (their timeline made again when it
// went with its last key) and go on redo, moved keys exchange their times, inserted keys go and come
// back in time order; every touched timeline is noted in the room, and the copies are freed without
// leaving an empty timeline.
#include "application/editing/DeleteMarkerAction.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/timeroom/TimeRoom.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kTrack = C3dObject::kTrackLocation;

class DeleteMarkerActionTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        doc->Clock().SetAutoKey(false);
        room = std::make_unique<CTimeRoom>(nullptr, nullptr);
        box = doc->Make();
    }
    // The ring goes before the scene, as a document clears it first.
    void TearDown() override
    {
        EXPECT_EQ(ring.Clear(), 0);
        room.reset();
        UndoTest::TearDown();
    }
    // Location keys at the times, the box at x = time at each.
    void KeyAt(std::initializer_list<double> times)
    {
        bool changed = false;
        for (double t : times) {
            box->SetLinkPosition({t, 0, 0}, false);
            ASSERT_EQ(box->AddKey(t, changed, kTrack), 0);
        }
    }
    z3dCTimelineBase* Track() const { return box->Timelines().TimelineAt(kTrack); }
    std::vector<double> Times() const
    {
        std::vector<double> times;
        if (z3dCTimelineBase* track = Track())
            for (uint32_t i = 0; i < track->KeyCount(); ++i)
                times.push_back(track->Key(i).time);
        return times;
    }
    // Records every key of the track, then removes them as the room does (the timeline goes with
    // the last).
    void DeleteAll(CDeleteMarkerAction& action)
    {
        const uint32_t count = Track()->KeyCount();
        for (uint32_t i = count; i-- > 0;) {
            ASSERT_EQ(action.AddKey(box, kTrack, int32_t(i), true), 0);
            ASSERT_EQ(box->Timelines().RemoveKey(kTrack, i), 0);
        }
    }

    std::unique_ptr<CTimeRoom> room;
    UndoBox* box = nullptr;
    CUndoManager ring {4};
};

} // namespace

TEST_F(DeleteMarkerActionTest, DeletedKeysComeBackWithTheirTimelineAndGoAgainOnRedo)
{
    KeyAt({0.0, 1.0, 2.0});
    auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kDeleted);
    DeleteAll(*action);
    ASSERT_EQ(Track(), nullptr);
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {0.0, 1.0, 2.0}));
    EXPECT_EQ(box->LocationKeyValue(2)->position, C3dVector(2, 0, 0));
    EXPECT_TRUE(room->m_bListStale);
    // Every record's pair reaches the room, the timeline once.
    ASSERT_EQ(room->m_selTimelines.Count(), 1u);
    EXPECT_EQ(room->m_selTimelines[0].m_pObject, box);
    EXPECT_EQ(room->m_selTimelines[0].m_pTimeline, Track());
    // The selection of the keys is not part of what comes back.
    for (uint32_t i = 0; i < Track()->KeyCount(); ++i)
        EXPECT_FALSE(Track()->Key(i).IsSelected());
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_TRUE(Times().empty());
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Times().size(), 3u);
}

// Keys deleted from the middle of a track: the timeline stays, so the room keeps its rows.
TEST_F(DeleteMarkerActionTest, KeysDeletedFromATrackThatKeptItsTimelineComeBackInTimeOrder)
{
    KeyAt({0.0, 1.0, 2.0, 3.0});
    z3dCTimelineBase* kept = Track();
    auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kDeleted);
    for (const int32_t index : {2, 1}) {
        ASSERT_EQ(action->AddKey(box, kTrack, index, true), 0);
        ASSERT_EQ(box->Timelines().RemoveKey(kTrack, uint32_t(index)), 0);
    }
    ASSERT_EQ(Times(), (std::vector<double> {0.0, 3.0}));
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Track(), kept);
    EXPECT_EQ(Times(), (std::vector<double> {0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(box->LocationKeyValue(1)->position, C3dVector(1, 0, 0));
    EXPECT_FALSE(room->m_bListStale);
    ASSERT_EQ(room->m_selTimelines.Count(), 1u);
    EXPECT_EQ(room->m_selTimelines[0].m_pTimeline, kept);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {0.0, 3.0}));
}

TEST_F(DeleteMarkerActionTest, MovedKeysExchangeTheirTimesAndANegativeTimeComesBackAtZero)
{
    KeyAt({1.0, 2.0, 3.0});
    auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kMoved);
    // The key at 1 moved to 4 (last), the key at 2 recorded at a time before the start.
    ASSERT_EQ(action->AddKey(box, kTrack, 0, false), 0);
    ASSERT_EQ(action->AddKey(box, kTrack, 1, false), 0);
    Track()->Key(0).time = 4;
    ASSERT_EQ(Track()->SortKeys(), 0);
    ASSERT_EQ(action->SetNewIndex(0, 2), 0);
    ASSERT_EQ(action->SetNewIndex(1, 0), 0);
    Track()->Key(0).time = 2.5;
    ASSERT_EQ(Times(), (std::vector<double> {2.5, 3.0, 4.0}));
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {1.0, 2.0, 3.0}));
    EXPECT_EQ(room->m_selTimelines.Count(), 1u);
    EXPECT_FALSE(room->m_bListStale);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {2.5, 3.0, 4.0}));

    // A key recorded at a negative time is put back at 0.
    auto* early = new CDeleteMarkerAction(CDeleteMarkerAction::kMoved);
    Track()->Key(0).time = -1;
    ASSERT_EQ(early->AddKey(box, kTrack, 0, false), 0);
    Track()->Key(0).time = 0.5;
    ASSERT_EQ(ring.Push(early), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Track()->Key(0).time, 0.0);
}

// Keys deleted since the move: the record's index lies past the track; nothing changes and the ring
// keeps the action done.
TEST_F(DeleteMarkerActionTest, AMovedKeyPastItsEditedTrackChangesNothing)
{
    KeyAt({1.0, 2.0, 3.0});
    auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kMoved);
    ASSERT_EQ(action->AddKey(box, kTrack, 0, false), 0);
    ASSERT_EQ(action->AddKey(box, kTrack, 2, false), 0);
    Track()->Key(0).time = 1.5;
    ASSERT_EQ(box->Timelines().RemoveKey(kTrack, 1), 0);
    ASSERT_EQ(ring.Push(action), 0);
    EXPECT_EQ(ring.Undo(), kErrNotFound);
    EXPECT_EQ(Times(), (std::vector<double> {1.5, 3.0}));
    EXPECT_FALSE(action->IsUndone());
    EXPECT_EQ(room->m_selTimelines.Count(), 0u);
}

TEST_F(DeleteMarkerActionTest, InsertedKeysGoOnUndoAndComeBackInTimeOrderOnRedo)
{
    KeyAt({0.0, 1.0, 2.0});
    auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kInserted);
    ASSERT_EQ(action->AddKey(box, kTrack, 1, true), 0);
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {0.0, 2.0}));
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {0.0, 1.0, 2.0}));
    EXPECT_EQ(box->LocationKeyValue(1)->position, C3dVector(1, 0, 0));
}

// Without a room nothing is noted; a key that is not there is refused.
TEST_F(DeleteMarkerActionTest, WithoutARoomTheKeysStillMoveAndAMissingKeyIsRefused)
{
    room.reset();
    KeyAt({0.0, 1.0});
    CDeleteMarkerAction action(CDeleteMarkerAction::kInserted);
    EXPECT_EQ(action.AddKey(box, kTrack, 5, true), kErrMemory);
    EXPECT_EQ(action.AddKey(box, C3dObject::kTrackScale, 0, true), kErrMemory);
    ASSERT_EQ(action.AddKey(box, kTrack, 0, true), 0);
    EXPECT_EQ(action.Count(), 1u);
    ASSERT_EQ(action.Undo(), 0);
    EXPECT_EQ(Times(), (std::vector<double> {1.0}));
}

// Destroyed while the keys are out of the scene: the copies are freed through a timeline made for
// the purpose, and none is left behind; the same when the ring that holds it is cleared before
// the scene goes, as opening another scene does.
TEST_F(DeleteMarkerActionTest, DestroyingTheActionFreesTheCopiesAndLeavesNoEmptyTimeline)
{
    KeyAt({0.0, 1.0});
    {
        CDeleteMarkerAction action(CDeleteMarkerAction::kDeleted);
        DeleteAll(action);
        ASSERT_EQ(Track(), nullptr);
    }
    EXPECT_EQ(Track(), nullptr);

    KeyAt({0.0, 1.0});
    auto* held = new CDeleteMarkerAction(CDeleteMarkerAction::kDeleted);
    DeleteAll(*held);
    ASSERT_EQ(ring.Push(held), 0);
    ASSERT_EQ(ring.Clear(), 0);
    EXPECT_EQ(Track(), nullptr);
}
