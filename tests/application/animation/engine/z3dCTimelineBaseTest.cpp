/*
 * Checks how a timeline of sorted keys finds keys by time, folds times into a cycle and removes
 * selected keys. Lookups share a stored search index: a key search starts from it and moves it,
 * while the bracketing query must leave it as it was. Most tests use keys at 1, 2 and 3, so an
 * index and a time are easily told apart. Several times lie 0.00005 from a key to show which
 * queries treat that as being on the key.
 */
#include "tests/application/animation/TimelineFixtures.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {
struct IndexCase {
    double time;
    bool following;
    int32_t index;
};

// The test library finds this overload through the type's namespace; without it a failing
// parameter would be printed as raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << "t=" << c.time << (c.following ? " following" : "") << " -> " << c.index;
}

struct TimeCase {
    double time;
    double expected;
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << "t=" << c.time << " -> " << c.expected;
}
} // namespace

class KeyIndexAtTest : public testing::TestWithParam<IndexCase> { };

TEST_P(KeyIndexAtTest, FromSearchIndexZero)
{
    FloatTrack track({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(track.timeline.KeyIndexAt(GetParam().time, GetParam().following), GetParam().index);
}

// A plain search gives the last key at or before the time, or 0 ahead of the first key; a
// following search gives the first key at or after it, or the count, 3, past the end. The rows
// 1e-11 past a key show an exact comparison: following from there goes on to the next key.
INSTANTIATE_TEST_SUITE_P(KeysAt123, KeyIndexAtTest,
    testing::Values(IndexCase {1.5, false, 0}, IndexCase {1.5, true, 1}, IndexCase {3.5, false, 2},
        IndexCase {3.5, true, 3}, IndexCase {0.5, false, 0}, IndexCase {0.5, true, 0},
        IndexCase {2, false, 1}, IndexCase {2, true, 1}, IndexCase {1 + 1e-11, false, 0},
        IndexCase {2 + 1e-11, true, 2}));

// With no keys a plain search gives -1 and a following one 0, which is also the key count. Callers
// must therefore check an index before using it.
TEST(z3dCTimelineBase, EmptyTimelineAnswersWithoutReadingKeys)
{
    FloatTrack track({});
    z3dCTimelineBase& t = track.timeline;
    EXPECT_EQ(t.KeyIndexAt(1, false), -1);
    EXPECT_EQ(t.KeyIndexAt(1, true), 0);
    EXPECT_FALSE(t.HasKeyAt(0));
    EXPECT_EQ(t.StartTime(), 0);
    EXPECT_EQ(t.EndTime(), 0);
    EXPECT_EQ(t.Duration(), 0);
    int32_t before = 5;
    int32_t after = 5;
    EXPECT_FALSE(t.BracketingKeys(1, before, after));
    EXPECT_EQ(t.PreviousKeyTime(1), 0);
    EXPECT_EQ(t.NextKeyTime(-1), 0);
    EXPECT_EQ(t.NextKeyTime(0.00005), z3dCTimelineBase::kNoNextKey);
}

TEST(z3dCTimelineBase, FollowingSearchPastLastKeyLeavesAKeyIndex)
{
    FloatTrack track({{1, 10}, {2, 20}, {3, 30}});
    // The returned 3 is one past the last key, so the stored index is held at 2 instead.
    EXPECT_EQ(track.timeline.KeyIndexAt(5, true), 3);
    EXPECT_EQ(track.timeline.SearchIndex(), 2);
    // The next search starts at the last key and reads nothing past it.
    EXPECT_EQ(track.timeline.KeyIndexAt(2.5, false), 1);
    // A stale index left from before keys went away is clamped as well.
    track.timeline.SetSearchIndex(40);
    EXPECT_EQ(track.timeline.KeyIndexAt(3, false), 2);
}

TEST(z3dCTimelineBase, BracketingKeysKeepsTheSearchIndex)
{
    FloatTrack track({{1, 0}, {2, 0}, {3, 0}});
    int32_t before = -7;
    int32_t after = -7;
    // An index far from the answer makes it visible if a query moves it.
    track.timeline.SetSearchIndex(2);
    EXPECT_TRUE(track.timeline.BracketingKeys(1.5, before, after));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(track.timeline.SearchIndex(), 2);
    EXPECT_TRUE(track.timeline.BracketingKeys(0.5, before, after));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    // Past the last key the result is false, yet the after index is still written, as the key
    // count.
    EXPECT_FALSE(track.timeline.BracketingKeys(3.5, before, after));
    EXPECT_EQ(after, 3);
    EXPECT_EQ(track.timeline.SearchIndex(), 2);
}

TEST(z3dCTimelineBase, CycleTimeByMode)
{
    struct Row {
        int32_t mode;
        double time;
        double expected;
    };
    // Keys from 1 to 3; mode 1 gets a closing key at 4, so its cycle runs from 1 to 4.
    const Row rows[] = {{2, 4.5, 1.5}, {3, 4.5, 2.5}, {2, 5, 1}, {3, 5, 1}, {2, 6, 2}, {3, 6, 2}, {2, 3, 3},
        {3, 3, 3}, {2, 0.5, 0.5}, {3, 2, 2}, {1, 4, 1}, {1, 5.5, 2.5}, {1, 0.5, 0.5}};
    for (const Row& row : rows) {
        FloatTrack track({{1, 0}, {2, 0}, {3, 0}});
        ASSERT_EQ(track.timeline.SetCycleMode(row.mode, 0, 1), 0);
        // Keys from 1 to 3 give a cycle of 2. Time 4.5 is 3.5 past the start, one cycle and 1.5:
        // mode 3 repeats and gives 1 + 1.5 = 2.5, mode 2 runs every other cycle backward and gives
        // 3 - 1.5 = 1.5. Mode 1 has length 3, so 5.5 gives 1 + 1.5 = 2.5. Times ahead of the first
        // key stay as they are.
        EXPECT_DOUBLE_EQ(track.timeline.CycleTime(row.time), row.expected)
            << "mode " << row.mode << " t " << row.time;
    }
}

TEST(z3dCTimelineBase, CycleOfZeroDurationMapsTimesUnchanged)
{
    FloatTrack track({{2, 0}});
    FloatKey second;
    second.time = 2;
    second.value = 1;
    // Two keys at one time make the cycle length zero, which no time can be divided by. The time
    // passes through, and evaluation gives the later key's value, 1.
    ASSERT_EQ(track.timeline.InsertKey(second), 0);
    ASSERT_EQ(track.timeline.SetCycleMode(3, 0, 1), 0);
    EXPECT_EQ(track.timeline.CycleTime(7.5), 7.5);
    EXPECT_EQ(track.At(7.5), 1);
}

class PreviousKeyTimeTest : public testing::TestWithParam<TimeCase> { };
class NextKeyTimeTest : public testing::TestWithParam<TimeCase> { };

TEST_P(PreviousKeyTimeTest, KeysAt123)
{
    FloatTrack track({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_DOUBLE_EQ(track.timeline.PreviousKeyTime(GetParam().time), GetParam().expected);
}

TEST_P(NextKeyTimeTest, KeysAt123)
{
    FloatTrack track({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_DOUBLE_EQ(track.timeline.NextKeyTime(GetParam().time), GetParam().expected);
}

// A time exactly on a key gives the key before it, and 0 when there is none. A time 0.00005 past
// key 3 still gives 3.
INSTANTIATE_TEST_SUITE_P(NoCurve, PreviousKeyTimeTest,
    testing::Values(TimeCase {2.5, 2}, TimeCase {2, 1}, TimeCase {1, 0}, TimeCase {0.5, 0},
        TimeCase {3.00005, 3}, TimeCase {5, 3}));
// A time 0.00005 short of key 1 counts as being on it, so the answer is 2. The value 100000 means
// that no key follows.
INSTANTIATE_TEST_SUITE_P(NoCurve, NextKeyTimeTest,
    testing::Values(TimeCase {0.5, 1}, TimeCase {0.99995, 2}, TimeCase {1.5, 2}, TimeCase {3, 100000},
        TimeCase {3.00005, 100000}, TimeCase {5, 100000}));

// Only the key at or before the time is compared, or the first key when the time lies ahead of it.
// So 1.99995 is measured against key 1 and fails, although key 2 is just 0.00005 away.
TEST(z3dCTimelineBase, HasKeyAtSeesTheKeyAtOrBefore)
{
    FloatTrack track({{1, 0}, {2, 0}});
    EXPECT_TRUE(track.timeline.HasKeyAt(2.00005));
    EXPECT_TRUE(track.timeline.HasKeyAt(0.99995));
    EXPECT_FALSE(track.timeline.HasKeyAt(1.99995));
    EXPECT_FALSE(track.timeline.HasKeyAt(1.5));
}

// The mode sits in the two low bits and the selection in 0x4: 0x5 with mode 2 becomes 0x6. Modes 7
// and -1 are out of range and leave the flags unchanged.
TEST(z3dCKeyframeBase, SetModeKeepsTheSelection)
{
    struct Row {
        uint32_t flags;
        int32_t mode;
        uint32_t expected;
    };
    const Row rows[] = {{0x5, 2, 0x6}, {0x6, 0, 0x4}, {0x6, 7, 0x6}, {0x2, 1, 0x1}, {0x0, -1, 0x0}};
    for (const Row& row : rows) {
        z3dCKeyframeBase key;
        key.flags = row.flags;
        key.SetMode(row.mode);
        EXPECT_EQ(key.flags, row.expected) << "flags " << row.flags << " mode " << row.mode;
    }
}

// The selected keys are not neighbours, so removing the first shifts the second; both must go, and
// the count of selected keys must return to 0.
TEST(z3dCTimelineBase, RemoveSelectedKeysLeavesTheOthers)
{
    FloatTrack track({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    track.timeline.SelectKey(0, true);
    track.timeline.SelectKey(2, true);
    EXPECT_EQ(track.timeline.RemoveSelectedKeys(), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 2u);
    EXPECT_EQ(track.timeline.Key(0).time, 2);
    EXPECT_EQ(track.timeline.Key(1).time, 4);
    EXPECT_EQ(track.timeline.SelectedCount(), 0);
}
