// The key undo step over the time room set up from its file: the rows follow the keys that an undo
// puts back or a redo takes away, and a track that lost its timeline with its last key is listed
// again.
#include "application/editing/DeleteMarkerAction.h"
#include "application/editing/undo/UndoManager.h"
#include "tests/application/timeroom/TimeRoomFixture.h"

#include <initializer_list>

namespace {

class TimeRoomKeyUndoTest : public TimeRoomTest {
protected:
    // The keys at the indices (highest first) recorded and taken off the track as the room takes
    // them, the track noted and the rows brought up to date; the step pushed into the document's
    // ring.
    void DeleteKeys(C3dObject* object, std::initializer_list<uint32_t> indices)
    {
        z3dCTimelineBase* line = object->Timelines().TimelineAt(kTrack);
        ASSERT_NE(line, nullptr);
        auto* action = new CDeleteMarkerAction(CDeleteMarkerAction::kDeleted);
        for (const uint32_t index : indices) {
            ASSERT_EQ(action->AddKey(object, kTrack, int32_t(index), true), 0);
            ASSERT_EQ(line->RemoveKey(index), 0);
        }
        ASSERT_EQ(dialog->AddSelectedTimeline(object, line), 0);
        ASSERT_NO_FATAL_FAILURE(Refresh());
        ASSERT_EQ(Doc().UndoRing().Push(action), 0);
    }
    // The noted tracks' marks made again (a timeline without keys deleted and the list rebuilt),
    // the notes then dropped as the room drops its key selection, every group opened.
    void Refresh()
    {
        ASSERT_EQ(dialog->RebuildKeyMarks(false), 0);
        dialog->m_selTimelines.RemoveAll();
        ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    }
    // The key marks on the row that shows the object's track; -1 when no row does.
    int32_t Marks(C3dObject* object) const
    {
        const int32_t k = RowOf(object->Timelines().TimelineAt(kTrack));
        return k < 0 || object->Timelines().TimelineAt(kTrack) == nullptr
            ? -1
            : int32_t(Children(Track(uint32_t(k))));
    }
};

} // namespace

TEST_F(TimeRoomKeyUndoTest, UndoingADeletionShowsTheKeysAgainOnTheirRow)
{
    C3dObject* ball = Animated("ball", {0, 1, 2});
    Animated("other", {0, 2});
    Open();
    ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    ASSERT_EQ(Marks(ball), 3);
    z3dCTimelineBase* line = ball->Timelines().TimelineAt(kTrack);
    ASSERT_NO_FATAL_FAILURE(DeleteKeys(ball, {1}));
    EXPECT_EQ(Marks(ball), 2);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(dialog->m_bListStale, 0);
    ASSERT_EQ(dialog->m_selTimelines.Count(), 1u);
    EXPECT_EQ(dialog->m_selTimelines[0].m_pTimeline, line);
    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_EQ(Marks(ball), 3);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_EQ(Marks(ball), 2);
}

TEST_F(TimeRoomKeyUndoTest, ATrackThatLostItsLastKeyIsListedAgainWhenTheDeletionIsUndone)
{
    C3dObject* ball = Animated("ball", {0, 1});
    C3dObject* other = Animated("other", {0, 2});
    Open();
    ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    ASSERT_NO_FATAL_FAILURE(DeleteKeys(ball, {1, 0}));
    EXPECT_EQ(ball->Timelines().TimelineAt(kTrack), nullptr);
    EXPECT_EQ(EntryOf(ball), nullptr);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(dialog->m_bListStale, 1);
    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_NE(EntryOf(ball), nullptr);
    EXPECT_EQ(Marks(ball), 2);
    EXPECT_EQ(Marks(other), 2);
    // Done again, the track goes with its keys once more.
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_EQ(EntryOf(ball), nullptr);
}
