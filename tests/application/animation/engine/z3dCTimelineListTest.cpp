/*
 * Builds timeline lists in memory and checks how a list treats its tracks as a whole. A track's
 * number is its index in the list, and numbers without a timeline are null entries that still
 * count towards the length. Several cases start from ThreeTracks, put keys on single tracks, run
 * an operation over the list, then read back the entries, the change flag of each track and the
 * target floats. FailingTimeline takes the place of one track to show which operations go on past
 * an error and which stop at it.
 */
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/engine/z3dCSlerpEvalT.h"
#include "tests/application/animation/TimelineFixtures.h"

#include <gtest/gtest.h>

namespace {
// A float timeline whose keying and evaluation fail, as a timeline out of memory does.
class FailingTimeline : public FloatTimeline {
public:
    int32_t AddKeyAt(double, bool& added) override
    {
        added = false;
        return kErrMemory;
    }
    // Claims a change beside the error, so a list that took the flag over unchecked would show
    // WasChanged(1) as 1.
    int32_t Evaluate(double, int32_t& changed) override
    {
        changed = 1;
        return kErrMemory;
    }
};

// Three float tracks 0-2 with targets a, b, c.
struct ThreeTracks {
    float a = 1;
    float b = 2;
    float c = 3;
    // Declared after the floats and so destroyed before them: its timelines write to their
    // addresses.
    z3dCTimelineList list;

    ThreeTracks()
    {
        EXPECT_EQ(list.AddFloatTimeline(0, &a, &FloatLerp::Shared()), 0);
        EXPECT_EQ(list.AddFloatTimeline(1, &b, &FloatLerp::Shared()), 0);
        EXPECT_EQ(list.AddFloatTimeline(2, &c, &FloatLerp::Shared()), 0);
    }
    // Works only while the track has its timeline. After DeleteTimeline the entry is null and this
    // would dereference it.
    FloatTimeline& Track(int32_t i) { return *static_cast<FloatTimeline*>(list.TimelineAt(i)); }
};
} // namespace

TEST(z3dCTimelineList, TrackFiveMakesSixEntries)
{
    z3dCTimelineList list;
    z3dCQuatL rotation;
    // Adding track 5 to an empty list also makes the null entries 0 to 4, so the length becomes 5
    // + 1 = 6.
    ASSERT_EQ(list.AddQuaternionTimeline(5, &rotation, &z3dCQuatSlerpEval::Shared()), 0);
    EXPECT_EQ(list.Length(), 6u);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.TimelineAt(i), nullptr) << i;
        EXPECT_EQ(list.WasChanged(i), 0) << i;
    }
    z3dCTimelineBase* timeline = list.TimelineAt(5);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->Track(), 5);
    EXPECT_FALSE(timeline->OwnsEvaluator());
    EXPECT_EQ(list.IndexOf(timeline), 5);
    EXPECT_EQ(list.TimelineAt(6), nullptr);
    EXPECT_EQ(list.TimelineAt(-1), nullptr);
    // Each track is made once; a negative track is refused.
    EXPECT_EQ(list.AddQuaternionTimeline(5, &rotation, &z3dCQuatSlerpEval::Shared()), kErrStatus);
    EXPECT_EQ(list.AddQuaternionTimeline(-2, &rotation, &z3dCQuatSlerpEval::Shared()), kErrParam);
    EXPECT_EQ(list.Length(), 6u);
    EXPECT_EQ(list.TimelineAt(5), timeline);
}

TEST(z3dCTimelineList, EmptyListTimeRange)
{
    z3dCTimelineList list;
    // The largest float, a neutral start for a minimum, as 0 is for the latest end.
    // ExtendTimeRange below therefore keeps min(5, 3.4e38) = 5 and raises the end to max(-2, 0) =
    // 0.
    EXPECT_EQ(list.EarliestStart(), 3.4028234663852886e38);
    EXPECT_EQ(list.LatestEnd(), 0);
    double start = 5;
    double end = -2;
    list.ExtendTimeRange(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 0);
    double best = 1;
    EXPECT_FALSE(list.NearestKeyTime(0.5, best));
    EXPECT_FALSE(list.HasKeyAt(0));
}

TEST(z3dCTimelineList, KeysAcrossTracks)
{
    ThreeTracks tracks;
    tracks.Track(0).MakeKeyAt(1)->value = 0;
    tracks.Track(0).MakeKeyAt(4)->value = 30;
    tracks.Track(2).MakeKeyAt(2)->value = 7;
    tracks.list.DeleteTimeline(1);
    EXPECT_EQ(tracks.list.EarliestStart(), 1);
    EXPECT_EQ(tracks.list.LatestEnd(), 4);
    EXPECT_TRUE(tracks.list.HasKeyAt(2.00005));
    // The range is in track numbers: 0 to 1 leaves out track 2, which holds the key at 2. An upper
    // end past the list, such as 40, is accepted.
    EXPECT_FALSE(tracks.list.HasKeyAtInRange(2, 0, 1));
    EXPECT_TRUE(tracks.list.HasKeyAtInRange(2, 2, 40));
    double best = 3;
    // best is input and output: the key at 2 is 0.2 from 1.8 and beats the given 3, which is 1.2
    // away.
    EXPECT_TRUE(tracks.list.NearestKeyTime(1.8, best));
    EXPECT_EQ(best, 2);
    best = 2;
    // The keys at 1 and 2 are both 0.5 away. The tie leaves best at 2 and still returns true.
    EXPECT_TRUE(tracks.list.NearestKeyTime(1.5, best));
    EXPECT_EQ(best, 2);

    bool any = false;
    // Track 0 gives 30 * (2.5 - 1) / (4 - 1) = 15, track 2 holds the 7 of its single key, and the
    // deleted track 1 is passed over without an error.
    ASSERT_EQ(tracks.list.EvaluateAll(2.5, any), 0);
    EXPECT_TRUE(any);
    EXPECT_FLOAT_EQ(tracks.a, 15);
    EXPECT_EQ(tracks.c, 7);
    EXPECT_EQ(tracks.list.WasChanged(0), 1);
    EXPECT_EQ(tracks.list.WasChanged(1), 0);
    EXPECT_EQ(tracks.list.EvaluateOne(2.5, 3, any), kErrParam);
}

TEST(z3dCTimelineList, RemovingTheOnlyKeyDeletesTheTimeline)
{
    ThreeTracks tracks;
    tracks.Track(1).MakeKeyAt(2)->value = 5;
    tracks.Track(2).MakeKeyAt(2)->value = 5;
    tracks.Track(2).MakeKeyAt(3)->value = 6;
    // Removal matches with a time tolerance, so the keys at 2 on tracks 1 and 2 both go. Track 1
    // loses its last key and with it the timeline.
    ASSERT_EQ(tracks.list.RemoveKeysAt(2.00005), 0);
    EXPECT_EQ(tracks.list.TimelineAt(1), nullptr);
    ASSERT_NE(tracks.list.TimelineAt(2), nullptr);
    EXPECT_EQ(tracks.list.TimelineAt(2)->KeyCount(), 1u);
    // The empty track 0 had no key to remove and stays.
    EXPECT_NE(tracks.list.TimelineAt(0), nullptr);
    // Key 0 is now the one at 3, the last on this track, so the entry becomes null and the same
    // call then fails.
    EXPECT_EQ(tracks.list.RemoveKey(2, 0), 0);
    EXPECT_EQ(tracks.list.TimelineAt(2), nullptr);
    EXPECT_EQ(tracks.list.RemoveKey(2, 0), kErrParam);
}

TEST(z3dCTimelineList, AddKeysAtVisitsEveryTimeline)
{
    float a = 1;
    float c = 3;
    z3dCTimelineList list;
    ASSERT_EQ(list.AddFloatTimeline(0, &a, &FloatLerp::Shared()), 0);
    auto* failing = new FailingTimeline;
    // Must come before AddTimeline, which is given no track number of its own.
    failing->SetTrack(1);
    ASSERT_EQ(list.AddTimeline(failing), 0);
    ASSERT_EQ(list.AddFloatTimeline(2, &c, &FloatLerp::Shared()), 0);
    bool any = false;
    // The error of track 1 is returned, yet track 2 behind it still gets its key, and any reports
    // the keys that were made.
    EXPECT_EQ(list.AddKeysAt(1, any), kErrMemory);
    EXPECT_TRUE(any);
    EXPECT_EQ(list.TimelineAt(0)->KeyCount(), 1u);
    EXPECT_EQ(list.TimelineAt(2)->KeyCount(), 1u);
    EXPECT_EQ(list.WasChanged(1), 0);
    EXPECT_EQ(list.WasChanged(2), 1);
    bool added = true;
    // Track 2 already has a key at 1 with the target's value, so nothing is added and that is no
    // error.
    EXPECT_EQ(list.AddKeyAt(1, 2, added), 0);
    EXPECT_FALSE(added);

    // Evaluation stops at the failing timeline and clears the flags from there on.
    any = false;
    EXPECT_EQ(list.EvaluateAll(1, any), kErrMemory);
    EXPECT_EQ(list.WasChanged(0), 1);
    EXPECT_EQ(list.WasChanged(1), 0);
    EXPECT_EQ(list.WasChanged(2), 0);
}

TEST(z3dCTimelineList, DuplicateIntoNeedsEqualLengths)
{
    ThreeTracks source;
    source.Track(0).MakeKeyAt(1)->value = 10;
    source.list.DeleteTimeline(1);

    float x = 0;
    z3dCTimelineList four;
    ASSERT_EQ(four.AddFloatTimeline(3, &x, &FloatLerp::Shared()), 0);
    z3dCTimelineBase* kept = four.TimelineAt(3);
    // Three entries against four: the copy is refused before anything in the destination changes.
    EXPECT_EQ(source.list.DuplicateInto(four), kErrSize);
    EXPECT_EQ(four.TimelineAt(3), kept);
    EXPECT_EQ(four.TimelineAt(0), nullptr);

    ThreeTracks target;
    ASSERT_EQ(source.list.DuplicateInto(target.list), 0);
    ASSERT_NE(target.list.TimelineAt(0), nullptr);
    EXPECT_NE(target.list.TimelineAt(0), source.list.TimelineAt(0));
    EXPECT_EQ(target.list.TimelineAt(0)->KeyCount(), 1u);
    // The gap in the source is copied too: the target's own track 1 is deleted.
    EXPECT_EQ(target.list.TimelineAt(1), nullptr);
    EXPECT_EQ(target.list.TimelineAt(2)->Track(), 2);
}

TEST(z3dCTimelineList, DeletingTimelinesKeepsTheLength)
{
    ThreeTracks tracks;
    // The last track is cut to the end of the list, so 1 to 9 deletes tracks 1 and 2. The entries
    // stay, which keeps track numbers valid as indexes.
    ASSERT_EQ(tracks.list.DeleteTimelines(1, 9), 0);
    EXPECT_EQ(tracks.list.Length(), 3u);
    EXPECT_NE(tracks.list.TimelineAt(0), nullptr);
    EXPECT_EQ(tracks.list.TimelineAt(1), nullptr);
    EXPECT_EQ(tracks.list.TimelineAt(2), nullptr);
    ASSERT_EQ(tracks.list.DeleteAllTimelines(), 0);
    EXPECT_EQ(tracks.list.TimelineAt(0), nullptr);
    ASSERT_EQ(tracks.list.Reset(true), 0);
    EXPECT_EQ(tracks.list.Length(), 0u);
}
