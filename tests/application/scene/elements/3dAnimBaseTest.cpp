/*
 * Exercises the keyframe side of a scene element, which keeps a list of timelines with one slot
 * per track and fills a slot only where keys exist. Most tests key an AnimElement, run one
 * operation and compare key counts, evaluated values or names. Tracks count from 0, ranges include
 * both ends, and where a single track is asked for, -1 stands for all of them. Dependent elements
 * sit in subs; the extent takes them in by itself, while key searches, deep keying and deletion
 * reach them only when a flag asks for it.
 */
#include "application/scene/elements/3dAnimBase.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/application/scene/SceneFixtures.h"

#include <gtest/gtest.h>
#include <string>

TEST(C3dAnimBase, AddKeyOnEveryTrackCreatesEveryTimelineFirst)
{
    AnimElement element(3);
    EXPECT_EQ(element.Timelines().Length(), 0u);
    bool changed = false;
    ASSERT_EQ(element.AddKey(1.0, changed, -1), 0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(element.Timelines().Length(), 3u);
    for (int32_t track = 0; track < 3; ++track) {
        ASSERT_NE(element.Track(track), nullptr) << track;
        EXPECT_EQ(element.TimelineKeyCount(track), 1u) << track;
    }
}

TEST(C3dAnimBase, AddKeyOnOneTrackGrowsTheListAndSkipsTracksTheClassLacks)
{
    AnimElement element(3);
    // Keying one track sizes the list for all three, but only slot 1 receives a timeline. A list
    // entry may therefore be null, and callers have to test Track() before using it.
    element.Key(1, {0.0, 2.0});
    ASSERT_EQ(element.Timelines().Length(), 3u);
    EXPECT_EQ(element.Track(0), nullptr);
    EXPECT_EQ(element.TimelineKeyCount(1), 2u);
    // A track at or past the count stays empty and answers 0.
    bool changed = false;
    EXPECT_EQ(element.AddKey(1.0, changed, 3), 0);
    EXPECT_EQ(element.AddKey(1.0, changed, 7), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(element.Timelines().Length(), 3u);
    // A range keys each track it names.
    EXPECT_EQ(element.AddKeysInRange(4.0, changed, 0, 2), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(element.TimelineKeyCount(0), 1u);
    EXPECT_EQ(element.TimelineKeyCount(1), 3u);
    EXPECT_EQ(element.TimelineKeyCount(2), 1u);
}

TEST(C3dAnimBase, AnElementWithoutTracksNeverGrowsItsList)
{
    AnimElement element(0);
    bool changed = false;
    EXPECT_EQ(element.AddKey(1.0, changed, -1), 0);
    EXPECT_EQ(element.AddKey(1.0, changed, 0), 0);
    EXPECT_EQ(element.CreateTimelines(), 0);
    EXPECT_EQ(element.Timelines().Length(), 0u);
    EXPECT_FALSE(changed);
}

TEST(C3dAnimBase, EvaluateAtWritesTheValues)
{
    AnimElement element(2);
    element.Key(0, {0.0, 2.0});
    element.Key(1, {4.0, 8.0});
    bool changed = false;
    // Each key's value equals its time, so results can be read off directly. At 1.0 track 0 lies
    // halfway between 0 and 2 and gives 1, while track 1 is still before its first key and holds
    // that key's value, 4.
    ASSERT_EQ(element.EvaluateAt(1.0, changed, -1), 0);
    EXPECT_FLOAT_EQ(element.values[0], 1.0f);
    EXPECT_FLOAT_EQ(element.values[1], 4.0f);
    ASSERT_EQ(element.EvaluateAt(6.0, changed, 1), 0);
    EXPECT_FLOAT_EQ(element.values[1], 6.0f);
    // The range 0 to 5 runs past the two tracks. The surplus is ignored rather than refused,
    // unlike in the range copy, which answers kErrParam.
    ASSERT_EQ(element.EvaluateRangeAt(0.5, changed, 0, 5), 0);
    EXPECT_FLOAT_EQ(element.values[0], 0.5f);
    EXPECT_EQ(element.EvaluateAt(1.0, changed, 9), 0);
    AnimElement empty;
    EXPECT_EQ(empty.EvaluateAt(1.0, changed, -1), 0);
}

TEST(C3dAnimBase, AnimationExtentWithoutKeysLeavesTheCallersPair)
{
    AnimElement element;
    // The start values are out of order on purpose: no real extent has its end before its start,
    // so any write by the call would show.
    double earliest = -1;
    double latest = -2;
    element.AnimationExtent(earliest, latest);
    EXPECT_EQ(earliest, -1);
    EXPECT_EQ(latest, -2);

    // Keys of the element and its dependents widen the pair.
    AnimElement sub;
    sub.Key(0, {9.0});
    // The null entry checks that the walk over the dependents passes over gaps.
    element.subs = {&sub, nullptr};
    element.Key(2, {2.0, 3.0});
    // The pair is widened, not replaced: the element's key at 2.0 lowers the start from 5, and the
    // dependent's key at 9.0 raises the end from 6.
    earliest = 5;
    latest = 6;
    element.AnimationExtent(earliest, latest);
    EXPECT_EQ(earliest, 2.0);
    EXPECT_EQ(latest, 9.0);
    EXPECT_EQ(element.AnimationStart(-1), 2.0);
    EXPECT_EQ(element.AnimationEnd(2), 3.0);
}

TEST(C3dAnimBase, CopyingAllTimelinesBetweenDifferentTrackCountsAnswers22)
{
    AnimElement from(3);
    from.Key(1, {1.0, 3.0});
    AnimElement other(2);
    // Three tracks against two: a whole copy needs equal counts and is refused before anything
    // reaches the target, as the key count of 0 below confirms.
    EXPECT_EQ(from.CopyTimelinesTo(other), kErrSize);
    EXPECT_EQ(other.TimelineKeyCount(1), 0u);
    // A range within the target's tracks may still be copied.
    EXPECT_EQ(from.CopyTimelineRangeTo(other, 0, 1), 0);
    EXPECT_EQ(other.TimelineKeyCount(1), 2u);
    // Track 2 exists in the source but not in the target, so the end of the range is checked
    // against the target as well.
    EXPECT_EQ(from.CopyTimelineRangeTo(other, 0, 2), kErrParam);
}

TEST(C3dAnimBase, CopiedTimelinesDriveTheTargetsOwnValues)
{
    AnimElement from(3);
    from.Key(1, {1.0, 3.0});
    AnimElement to(3);
    // The target's own key on track 2 has no counterpart in the source. A whole copy has to remove
    // it, not merge it.
    to.Key(2, {5.0});
    ASSERT_EQ(from.CopyTimelinesTo(to), 0);
    EXPECT_EQ(to.binds, 1);
    EXPECT_EQ(to.TimelineKeyCount(1), 2u);
    EXPECT_EQ(to.Track(2), nullptr);
    // The timeline is duplicated, not shared, so editing or deleting one element's keys cannot
    // disturb the other.
    EXPECT_NE(to.Track(1), from.Track(1));
    bool changed = false;
    ASSERT_EQ(to.EvaluateAt(2.0, changed, 1), 0);
    // Time 2.0 lies midway between the keys at 1 and 3, giving 2 in the target. The source still
    // reads 3, which proves that the copied timeline writes to its new owner's values and not to
    // the source's.
    EXPECT_FLOAT_EQ(to.values[1], 2.0f);
    EXPECT_FLOAT_EQ(from.values[1], 3.0f);

    // A range copy replaces only the tracks it names.
    AnimElement ranged(3);
    ranged.Key(0, {7.0});
    ranged.Key(2, {8.0});
    // Track 0 lies outside the range and keeps its key. Track 1 receives two keys, and track 2 is
    // emptied because the source has no timeline there.
    ASSERT_EQ(from.CopyTimelineRangeTo(ranged, 1, 2), 0);
    EXPECT_EQ(ranged.TimelineKeyCount(0), 1u);
    EXPECT_EQ(ranged.TimelineKeyCount(1), 2u);
    EXPECT_EQ(ranged.Track(2), nullptr);
    EXPECT_EQ(from.CopyTimelineRangeTo(ranged, 1, 3), kErrParam);
    EXPECT_EQ(from.CopyTimelineRangeTo(ranged, -1, 0), kErrParam);

    // An element without timelines empties the target's list, a range copy from it only the range.
    AnimElement none(3);
    ASSERT_EQ(none.CopyTimelinesTo(to), 0);
    EXPECT_EQ(to.Timelines().Length(), 0u);
    ASSERT_EQ(none.CopyTimelineRangeTo(ranged, 1, 2), 0);
    EXPECT_EQ(ranged.TimelineKeyCount(0), 1u);
    EXPECT_EQ(ranged.Track(1), nullptr);
    // Once the range covers every track, no timeline is left and the list itself goes, so its
    // length is 0 rather than three empty slots.
    ASSERT_EQ(none.CopyTimelineRangeTo(ranged, 0, 2), 0);
    EXPECT_EQ(ranged.Timelines().Length(), 0u);
}

TEST(C3dAnimBase, NeighbouringKeyTimes)
{
    AnimElement sub;
    sub.Key(0, {1.5, 6.0});
    AnimElement element;
    element.subs = {&sub};
    // Without list entries nothing changes, even when the dependents have keys.
    double next = 100;
    element.NextKeyTime(next, 1.0, true);
    EXPECT_EQ(next, 100);
    double previous = -1;
    element.PreviousKeyTime(previous, 7.0, true);
    EXPECT_EQ(previous, -1);
    // Unlike the call above, the range form writes a result even without a list: previous goes
    // from -1 to 0.
    element.PreviousKeyTimeInRange(previous, 7.0, 0, 2);
    EXPECT_EQ(previous, 0);

    element.Key(0, {2.0, 4.0});
    element.Key(1, {3.0});
    next = 100;
    element.NextKeyTime(next, 1.0, false);
    EXPECT_EQ(next, 2.0);
    // The deep search also sees the dependent's key at 1.5, which lies after 1.0 and before the
    // 2.0 found so far.
    element.NextKeyTime(next, 1.0, true);
    EXPECT_EQ(next, 1.5);
    previous = 0;
    element.PreviousKeyTime(previous, 5.0, false);
    EXPECT_EQ(previous, 4.0);
    element.PreviousKeyTime(previous, 7.0, true);
    EXPECT_EQ(previous, 6.0);
    // The range form does not narrow the value passed in: next comes in as 1.5 and still leaves as
    // 3.0, the only key on track 1.
    element.NextKeyTimeInRange(next, 2.0, 50, 1, 1);
    EXPECT_EQ(next, 3.0);
    element.PreviousKeyTimeInRange(previous, 3.5, 1, 2);
    EXPECT_EQ(previous, 3.0);
}

TEST(C3dAnimBase, DeletingKeysAndAnimation)
{
    AnimElement sub;
    sub.Key(0, {1.0});
    AnimElement element;
    element.subs = {&sub};
    element.Key(0, {1.0, 2.0});
    // This key is 0.00005 away from the time deleted below and still goes, so keys are matched
    // within a tolerance and not by exact equality.
    element.Key(1, {1.00005});
    ASSERT_EQ(element.DeleteKeysAt(1.0), 0);
    EXPECT_EQ(element.TimelineKeyCount(0), 1u);
    // A timeline that loses its last key is dropped, leaving a null slot. Track 0 keeps its
    // timeline because the key at 2.0 remains.
    EXPECT_EQ(element.Track(1), nullptr);
    // Deleting the animation empties the slots but keeps the list at its length of 3; SetDefaults
    // further down removes the list as well.
    ASSERT_EQ(element.DeleteAnimation(false), 0);
    EXPECT_EQ(element.Timelines().Length(), 3u);
    EXPECT_EQ(element.Track(0), nullptr);
    EXPECT_EQ(sub.TimelineKeyCount(0), 1u);
    ASSERT_EQ(element.DeleteAnimation(true), 0);
    EXPECT_EQ(sub.Track(0), nullptr);
    element.Key(2, {1.0});
    element.SetDefaults();
    EXPECT_EQ(element.Timelines().Length(), 0u);
}

TEST(C3dAnimBase, DeepKeyingVisitsTheDependentsFirst)
{
    AnimElement sub(1);
    AnimElement element(2);
    element.subs = {nullptr, &sub};
    bool changed = false;
    ASSERT_EQ(element.AddKeysDeep(3.0, changed, true), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(sub.TimelineKeyCount(0), 1u);
    EXPECT_EQ(element.TimelineKeyCount(1), 1u);
    AnimElement shallow(1);
    shallow.subs = {&sub};
    // Without the deep flag the dependent keeps the single key it got at 3.0; a key at 4.0 would
    // raise its count to 2.
    ASSERT_EQ(shallow.AddKeysDeep(4.0, changed, false), 0);
    EXPECT_EQ(sub.TimelineKeyCount(0), 1u);
}

TEST(C3dAnimBase, ClearingTheKeySelectionFlagsDeselectsEveryKey)
{
    AnimElement element;
    element.Key(0, {1.0, 2.0});
    ASSERT_EQ(element.Track(0)->SelectAllKeys(true), 2);
    element.SetAnimFlags(0x2 | 0x4, true);
    EXPECT_EQ(element.AnimFlags(), 0x6u);
    // With 0x2 still set, both keys stay selected. Only when that bit is cleared too does the
    // selection go with it.
    element.SetAnimFlags(0x4, false);
    EXPECT_EQ(element.AnimFlags(), 0x2u);
    EXPECT_EQ(element.Track(0)->SelectedCount(), 2);
    element.SetAnimFlags(0x2, false);
    EXPECT_EQ(element.AnimFlags(), 0u);
    EXPECT_EQ(element.Track(0)->SelectedCount(), 0);
}

TEST(C3dAnimBase, TheBaseHasNoTrackNames)
{
    AnimElement element;
    CMemBlock text(8, CMemPool::Objects());
    EXPECT_EQ(element.TimelineName(0, text), kErrNotFound);
    // The failed lookup also empties the eight-byte block, so a caller cannot mistake old contents
    // for a name.
    EXPECT_EQ(text.Size(), 0u);
}

TEST(C3dAnimBase, MakeUniqueNameCountsOnFromTheStem)
{
    struct Case {
        const char* stem;
        const char* name;
    };
    // A number at the end of the stem is counted up, and otherwise a space and 1 are appended.
    // "Tree 099" gives 99 + 1 = 100, and "Cone " does not get a second space. A stem made only of
    // digits has no text before the number, so "5" is kept whole and becomes "5 1".
    const Case cases[] = {
        {"Sphere", "Sphere 1"},
        {"Sphere 7", "Sphere 8"},
        {"Box3", "Box4"},
        {nullptr, "Untitled 1"},
        {"5", "5 1"},
        {"Cone ", "Cone 1"},
        {"Tree 099", "Tree 100"},
    };
    for (const Case& c : cases) {
        AnimElement element;
        EXPECT_EQ(element.MakeUniqueName(c.stem), 0);
        EXPECT_STREQ(element.Name(), c.name) << (c.stem ? c.stem : "(none)");
    }
}

TEST(C3dAnimBase, MakeUniqueNameSkipsNamesTheSystemKnows)
{
    CountingSys system;
    for (const char* name : {"Sphere 1", "Sphere 2", "Sphere 4"})
        ASSERT_EQ(system.Register(new TestElement(name)), 0);
    // Allocated with new because the system deletes its registered elements when it is destroyed;
    // a local object would be destroyed twice.
    auto* element = new AnimElement;
    ASSERT_EQ(system.Register(element), 0);
    ASSERT_EQ(element->MakeUniqueName("Sphere"), 0);
    EXPECT_STREQ(element->Name(), "Sphere 3");
    // Its own name is known too, so naming it again moves on.
    ASSERT_EQ(element->MakeUniqueName(element->Name()), 0);
    // Counting on from "Sphere 3" meets the registered "Sphere 4" and goes one further.
    EXPECT_STREQ(element->Name(), "Sphere 5");
    // Names stay within 255 characters; the count is cut first.
    const std::string longStem(260, 'x');
    ASSERT_EQ(element->MakeUniqueName(longStem.c_str()), 0);
    EXPECT_EQ(std::string(element->Name()), std::string(255, 'x'));
    // 253 characters plus the two of " 1" make exactly 255, the longest name in which this count
    // still fits whole.
    const std::string nearlyFull(253, 'y');
    ASSERT_EQ(element->MakeUniqueName(nearlyFull.c_str()), 0);
    EXPECT_EQ(std::string(element->Name()), nearlyFull + " 1");
}
