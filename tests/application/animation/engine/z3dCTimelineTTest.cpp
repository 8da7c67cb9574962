/*
 * Checks one timeline at a time: evaluation in each cycle mode, adding, moving and removing keys,
 * the count of selected keys, value comparison and cloning. FloatTrack from the fixtures pairs a
 * float timeline with its target, and its At evaluates a time and gives the resulting value. The
 * data runs both ways: AddKeyAt stores the target's present value in a key, and Evaluate writes a
 * value worked out from the keys back to the target. Quaternion and vector timelines come in where
 * the value type changes the rules.
 */
#include "application/animation/engine/z3dCSlerpEvalT.h"
#include "tests/application/animation/TimelineFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {
// One row for KeysAt0And2: the cycle mode, the time asked for and the value expected from the keys
// (0, 0) and (2, 20).
struct EvalCase {
    int32_t mode;
    double time;
    float value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EvalCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const EvalCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << " t=" << c.time << " -> " << c.value;
}

using QuatKey = z3dCKeyframeT<z3dCQuatL>;
using QuatTimeline = z3dCTimelineT<QuatKey, z3dCQuatL>;

// Goes through a real timeline with two keys, so the comparison tested is the one KeysEqual picks
// for the value type V.
template<typename V> int32_t ValuesEqual(const V& a, const V& b)
{
    z3dCTimelineT<z3dCKeyframeT<V>, V> timeline;
    timeline.MakeKeyAt(0)->value = a;
    timeline.MakeKeyAt(1)->value = b;
    return timeline.KeysEqual(0, 1);
}
} // namespace

class FloatEvaluateTest : public testing::TestWithParam<EvalCase> { };

TEST_P(FloatEvaluateTest, KeysAt0And2)
{
    FloatTrack track({{0, 0}, {2, 20}});
    ASSERT_EQ(track.timeline.SetCycleMode(GetParam().mode, 0, 1), 0);
    EXPECT_FLOAT_EQ(track.At(GetParam().time), GetParam().value);
}

// Mode 0 holds the end values outside the keys. Mode 2 runs back and forth: 2.5 is 0.5 past the
// end, so it reads time 1.5 and gives 15, and 4.5 is going forward again at 0.5, giving 5. Mode 3
// starts over: 2.5, 4.5 and 6.5 all read 0.5. The end time 2 itself still gives 20 in both.
INSTANTIATE_TEST_SUITE_P(Modes, FloatEvaluateTest,
    testing::Values(EvalCase {0, -1, 0}, EvalCase {0, 1, 10}, EvalCase {0, 5, 20}, EvalCase {2, 2.5, 15},
        EvalCase {2, 4, 0}, EvalCase {2, 4.5, 5}, EvalCase {2, 6.5, 15}, EvalCase {2, 2, 20},
        EvalCase {3, 2.5, 5}, EvalCase {3, 4.5, 5}, EvalCase {3, 6.5, 5}, EvalCase {3, 2, 20}));

TEST(z3dCTimelineT, LoopClosesOnTheFirstKeysValue)
{
    FloatTrack track({{0, 0}, {1, 10}, {2, 20}});
    // A value no key has, so a closing key filled from the target would show up as 99.
    track.target = 99;
    // Mode 1 appends a closing key; the last argument is its distance from the last key, so it
    // lands at 2 + 1 = 3.
    ASSERT_EQ(track.timeline.SetCycleMode(1, 2, 1), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 4u);
    EXPECT_EQ(track.timeline.Key(3).time, 3);
    // The closing key holds a defined value: the first key's, not whatever the target held.
    EXPECT_EQ(track.timeline.Key(3).value, 0);
    // Half-way from 20 at time 2 to 0 at time 3. The cycle is 3 long, so 3.5 further down reads
    // time 0.5 and gives 5.
    EXPECT_FLOAT_EQ(track.At(2.5), 10);
    EXPECT_FLOAT_EQ(track.At(3), 0);
    EXPECT_FLOAT_EQ(track.At(3.5), 5);
    EXPECT_EQ(track.timeline.Key(0).time, 0);

    // Leaving mode 1 takes the closing key away again, which brings the count from 4 back to 3.
    ASSERT_EQ(track.timeline.SetCycleMode(2, 0, 1), 0);
    EXPECT_EQ(track.timeline.CycleMode(), 2);
    EXPECT_EQ(track.timeline.KeyCount(), 3u);
}

TEST(z3dCTimelineT, LoopNeedsThreeKeysAndAGapAfterTheLast)
{
    FloatTrack two({{0, 0}, {1, 10}});
    // With two keys the request has no effect, yet the call returns 0. A caller has to read
    // CycleMode to learn whether the loop was made.
    EXPECT_EQ(two.timeline.SetCycleMode(1, 2, 1), 0);
    EXPECT_EQ(two.timeline.CycleMode(), 0);
    EXPECT_EQ(two.timeline.KeyCount(), 2u);

    FloatTrack three({{0, 0}, {1, 10}, {2, 20}});
    // A distance of 0 would put the closing key on the last key's time. This is an error, and
    // neither the mode nor the keys change.
    EXPECT_EQ(three.timeline.SetCycleMode(1, 0, 0), kErrParam);
    EXPECT_EQ(three.timeline.CycleMode(), 0);
    EXPECT_EQ(three.timeline.KeyCount(), 3u);
}

TEST(z3dCTimelineT, OneKeyGivesItsValueAndDropsTheCycle)
{
    FloatTrack track({{1, 7}, {2, 9}});
    ASSERT_EQ(track.timeline.SetCycleMode(2, 0, 1), 0);
    // Dropping to one key also resets the mode to 0, so times far outside, such as 1000, simply
    // give 7.
    ASSERT_EQ(track.timeline.RemoveKey(1), 0);
    for (double t : {-5.0, 1.0, 3.0, 1000.0})
        EXPECT_EQ(track.At(t), 7) << t;
    EXPECT_EQ(track.timeline.CycleMode(), 0);
}

TEST(z3dCTimelineT, WithoutEvaluatorValuesStep)
{
    // The false leaves the evaluator out. A value then holds until the next key's time: 1.9 gives
    // 10, where interpolation would give 19.
    FloatTrack track({{1, 10}, {2, 20}}, false);
    EXPECT_EQ(track.At(1.9), 10);
    EXPECT_EQ(track.At(2), 20);
}

TEST(z3dCTimelineT, EvaluateNeedsKeysAndATarget)
{
    FloatTrack empty({});
    empty.target = 3;
    // Starts at 1 so that the check shows Evaluate clearing it, even when there are no keys and
    // nothing is written.
    int32_t changed = 1;
    EXPECT_EQ(empty.timeline.Evaluate(1, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(empty.target, 3);

    FloatTrack loose({{1, 10}});
    // With keys present a target is required, both for writing a value and for reading one into a
    // new key.
    loose.timeline.SetTarget(nullptr);
    EXPECT_EQ(loose.timeline.Evaluate(1, changed), kErrParam);
    bool added = true;
    EXPECT_EQ(loose.timeline.AddKeyAt(2, added), kErrParam);
    EXPECT_FALSE(added);
}

TEST(z3dCTimelineT, AddKeyAtSkipsRepeatsAndOverwritesExactTimes)
{
    // One call of AddKeyAt on a track whose single key is (1, 5). current is the target's value
    // beforehand, and valueAt1 is what key 0 must hold afterwards.
    struct Row {
        const char* name;
        double time;
        float current;
        bool added;
        uint32_t count;
        float valueAt1;
    };
    // Being near a key is not enough to skip: 0.00005 away with the value 5 adds nothing, but with
    // 6 it makes a second key. At exactly 1 the key is overwritten with 6, which does not count as
    // added.
    const Row rows[] = {
        {"near key with the same value", 1.00005, 5, false, 1, 5},
        {"near key with another value", 1.00005, 6, true, 2, 5},
        {"exactly at the key", 1, 6, false, 1, 6},
        {"away from keys", 3, 6, true, 2, 5},
    };
    for (const Row& row : rows) {
        FloatTrack track({{1, 5}});
        track.target = row.current;
        // Starts as the opposite of the expected answer, so a call that left it alone would fail.
        bool added = !row.added;
        ASSERT_EQ(track.timeline.AddKeyAt(row.time, added), 0) << row.name;
        EXPECT_EQ(added, row.added) << row.name;
        ASSERT_EQ(track.timeline.KeyCount(), row.count) << row.name;
        EXPECT_EQ(track.timeline.Key(0).value, row.valueAt1) << row.name;
        if (row.count == 2) {
            EXPECT_EQ(track.timeline.Key(1).time, row.time) << row.name;
            EXPECT_EQ(track.timeline.Key(1).value, row.current) << row.name;
            // A key made from the target starts in mode 2 and unselected: the flags equal kMode2
            // with no other bit.
            EXPECT_EQ(track.timeline.Key(1).flags, z3dCKeyframeBase::kMode2) << row.name;
        }
    }
}

TEST(z3dCTimelineT, NewKeysHoldTheTargetsValue)
{
    FloatTrack track({{1, 5}});
    track.target = 42;
    bool created = false;
    FloatKey* key = track.timeline.KeyAtOrNew(2, created);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(key->value, 42);
    // The second call finds the key just made and hands back its address, without making another.
    EXPECT_EQ(track.timeline.KeyAtOrNew(2, created), key);
    EXPECT_FALSE(created);
}

TEST(z3dCTimelineT, InsertKeyAtAnExistingTimeGoesFirst)
{
    FloatTrack track({{1, 10}, {2, 20}});
    FloatKey key;
    key.time = 2;
    key.value = 99;
    key.flags = z3dCKeyframeBase::kSelected;
    ASSERT_EQ(track.timeline.InsertKey(key), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 3u);
    EXPECT_EQ(track.timeline.Key(1).value, 99);
    EXPECT_EQ(track.timeline.Key(2).value, 20);
    // The selected bit came in with the inserted key, and InsertKey has to count it, since
    // SelectKey was not called.
    EXPECT_EQ(track.timeline.SelectedCount(), 1);
}

TEST(z3dCTimelineT, DuplicateSelectedKeysMovesTheSelectionToTheCopies)
{
    FloatTrack track({{1, 10}, {2, 20}, {3, 30}});
    track.timeline.SelectKey(0, true);
    track.timeline.SelectKey(2, true);
    ASSERT_EQ(track.timeline.DuplicateSelectedKeys(), 0);
    // Each copy lies directly behind its original: the keys 10 and 30 double, their originals at 0
    // and 3 lose the selection and the copies at 1 and 4 have it. The total stays 2.
    const float values[] = {10, 10, 20, 30, 30};
    const bool selected[] = {false, true, false, false, true};
    ASSERT_EQ(track.timeline.KeyCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(track.timeline.Key(i).value, values[i]) << i;
        EXPECT_EQ(track.timeline.Key(i).IsSelected(), selected[i]) << i;
    }
    EXPECT_EQ(track.timeline.SelectedCount(), 2);
    // SelectedKey counts the selected keys from 1, so 2 is the second of them, at index 4, and 3
    // finds none.
    EXPECT_EQ(track.timeline.SelectedKey(2), &track.timeline.Key(4));
    EXPECT_EQ(track.timeline.SelectedKey(3), nullptr);
}

TEST(z3dCTimelineT, OffsetSelectedKeysClampsAndSnaps)
{
    FloatTrack clamp({{2, 20}, {4, 40}});
    clamp.timeline.SelectKey(0, true);
    // 2 - 5 would be -3; key times stop at 0. The result is true because the track now starts
    // earlier than before.
    EXPECT_TRUE(clamp.timeline.OffsetSelectedKeys(-5));
    EXPECT_EQ(clamp.timeline.Key(0).time, 0);

    FloatTrack snap({{1.2, 1}, {1.25, 2}, {1.3, 3}});
    snap.timeline.SelectAllKeys(true);
    // With a grid of 0.5 each time goes to the nearest multiple and a tie goes up: 1.2 is 2.4
    // steps and gives 1.0, 1.25 is 2.5 steps and gives 1.5, 1.3 is 2.6 steps and gives 1.5. Two
    // keys may end at one time.
    EXPECT_TRUE(snap.timeline.OffsetSelectedKeys(0, 0.5));
    EXPECT_DOUBLE_EQ(snap.timeline.Key(0).time, 1.0);
    EXPECT_DOUBLE_EQ(snap.timeline.Key(1).time, 1.5);
    EXPECT_DOUBLE_EQ(snap.timeline.Key(2).time, 1.5);

    // An inner key moving inside the range does not grow it; a selected last key moving later does.
    FloatTrack inner({{1, 1}, {2, 2}, {3, 3}});
    inner.timeline.SelectKey(1, true);
    EXPECT_FALSE(inner.timeline.OffsetSelectedKeys(0.5));
    inner.timeline.SelectAllKeys(false);
    inner.timeline.SelectKey(2, true);
    EXPECT_TRUE(inner.timeline.OffsetSelectedKeys(1));
    EXPECT_EQ(inner.timeline.EndTime(), 4);
    // An offset that is not a number is refused: it would spoil the order of the keys, as no
    // comparison with it holds.
    EXPECT_FALSE(inner.timeline.OffsetSelectedKeys(std::nan("")));
}

TEST(z3dCTimelineT, RemoveMatchingKeyNeedsTimeAndValue)
{
    FloatTrack track({{1, 10}, {2, 20}});
    FloatKey key;
    key.time = 1.5;
    key.value = 10;
    EXPECT_EQ(track.timeline.RemoveMatchingKey(key), kErrNotFound);
    key.time = 1;
    key.value = 11;
    // The time fits but 11 is not the key's 10. Both have to match, and a miss leaves the keys as
    // they are.
    EXPECT_EQ(track.timeline.RemoveMatchingKey(key), kErrNotFound);
    key.value = 10;
    track.timeline.SelectKey(0, true);
    EXPECT_EQ(track.timeline.RemoveMatchingKey(key), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 1u);
    EXPECT_EQ(track.timeline.Key(0).value, 20);
    // The removed key was selected, so the count has to go down with it.
    EXPECT_EQ(track.timeline.SelectedCount(), 0);
}

TEST(z3dCTimelineT, SelectionCountFollowsTheFlags)
{
    FloatTrack track({{1, 10}, {2, 20}});
    EXPECT_EQ(track.timeline.SelectKey(0, true), 1);
    // SelectKey returns the number of selected keys. Selecting a key twice must not count it
    // twice.
    EXPECT_EQ(track.timeline.SelectKey(0, true), 1);
    // An index past the end is refused, here with kErrMemory and not with kErrParam.
    EXPECT_EQ(track.timeline.RemoveKey(5), kErrMemory);

    FloatKey key;
    key.time = 2;
    key.value = 21;
    key.flags = z3dCKeyframeBase::kSelected;
    bool created = true;
    // A key at time 2 exists, so PutKey replaces it and reports created as false. The new flags
    // select it, which makes two.
    ASSERT_EQ(track.timeline.PutKey(key, created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(track.timeline.SelectedCount(), 2);
    ASSERT_EQ(track.timeline.SetKey(1, key), 0);
    EXPECT_EQ(track.timeline.SelectedCount(), 2);
    key.flags = 0;
    // SetKey writes the flags as well: an unselected key over the selected key 0 brings the count
    // from 2 to 1. Replacing selected by selected, as above, leaves it.
    ASSERT_EQ(track.timeline.SetKey(0, key), 0);
    EXPECT_EQ(track.timeline.SelectedCount(), 1);
    EXPECT_EQ(track.timeline.RemoveAllKeys(), 0);
    EXPECT_EQ(track.timeline.SelectedCount(), 0);
}

TEST(z3dCTimelineT, ValueEqualityPerType)
{
    EXPECT_EQ(ValuesEqual(1.0f, 1.0f), 1);
    // Floats compare exactly: 1.0000001f is the next float above 1 and already differs.
    EXPECT_EQ(ValuesEqual(1.0f, 1.0000001f), 0);
    EXPECT_EQ(ValuesEqual(int32_t(-3), int32_t(-3)), 1);
    // Vectors compare with a tolerance that depends on their precision: a z3dC3VctR accepts 5e-7
    // and refuses 2e-6, a z3dC3VctL accepts 1e-11 and refuses 1e-9.
    EXPECT_EQ(ValuesEqual(z3dC3VctR {1, 2, 3}, z3dC3VctR {1.0000005f, 2, 3}), 1);
    EXPECT_EQ(ValuesEqual(z3dC3VctR {1, 2, 3}, z3dC3VctR {1.000002f, 2, 3}), 0);
    EXPECT_EQ(ValuesEqual(z3dC3VctL {1, 2, 3}, z3dC3VctL {1, 2, 3 + 1e-11}), 1);
    EXPECT_EQ(ValuesEqual(z3dC3VctL {1, 2, 3}, z3dC3VctL {1, 2, 3 + 1e-9}), 0);
    const z3dCQuatL q {0.5, 0.5, 0.5, 0.5, 0, 0};
    z3dCQuatL offX = q;
    offX.x += 1e-11;
    z3dCQuatL offW = q;
    offW.w += 1e-11;
    z3dCQuatL flagged = q;
    flagged.upsideDown = 1;
    z3dCQuatL spun = q;
    spun.spins = 1;
    // In a quaternion x has a tolerance while w must match exactly: the same 1e-11 passes in one
    // and fails in the other. upsideDown is ignored, but a different number of spins makes two
    // rotations differ.
    EXPECT_EQ(ValuesEqual(q, offX), 1);
    EXPECT_EQ(ValuesEqual(q, offW), 0);
    EXPECT_EQ(ValuesEqual(q, flagged), 1);
    EXPECT_EQ(ValuesEqual(q, spun), 0);
}

TEST(z3dCTimelineT, RotationFlagIsNeverCopied)
{
    // upsideDown is 7 and spins is 2, both unlike a fresh value, so it shows which of them reaches
    // the key.
    z3dCQuatL target {0.6, 0, 0, 0.8, 7, 2};
    QuatTimeline timeline;
    timeline.SetTarget(&target);
    bool added = false;
    ASSERT_EQ(timeline.AddKeyAt(1, added), 0);
    ASSERT_TRUE(added);
    EXPECT_EQ(timeline.Key(0).value.upsideDown, 0u);
    EXPECT_EQ(timeline.Key(0).value.spins, 2);
    EXPECT_EQ(timeline.Key(0).value.x, 0.6);

    // Now the other way round: the key has upsideDown 3. Evaluating takes over its axis and its
    // spins, while the target keeps its own 7.
    timeline.Key(0).value = z3dCQuatL {0, 1, 0, 0, 3, 0};
    int32_t changed = 0;
    ASSERT_EQ(timeline.Evaluate(1, changed), 0);
    EXPECT_EQ(target.y, 1);
    EXPECT_EQ(target.spins, 0);
    EXPECT_EQ(target.upsideDown, 7u);
}

TEST(z3dCTimelineT, NewKeyframeIsASeparateCopy)
{
    FloatTrack track({{1, 10}, {2, 20}});
    track.timeline.SelectKey(1, true);
    // The copy belongs to the caller, who gives it back through DeleteKeyframe of the timeline.
    // The selected bit is copied with it.
    z3dCKeyframeBase* key = track.timeline.NewKeyframe(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->time, 2);
    EXPECT_EQ(static_cast<FloatKey*>(key)->value, 20);
    EXPECT_EQ(key->flags, z3dCKeyframeBase::kMode2 | z3dCKeyframeBase::kSelected);
    EXPECT_NE(key, &track.timeline.Key(1));
    track.timeline.DeleteKeyframe(key);
    EXPECT_EQ(track.timeline.NewKeyframe(2), nullptr);
}

TEST(z3dCTimelineT, CloneIntoCopiesKeysCurveAndEvaluator)
{
    // Held by pointer so that the original can be destroyed before the copy is looked at.
    auto track
        = std::make_unique<FloatTrack>(std::initializer_list<std::pair<double, float>> {{1, 10}, {3, 30}});
    track->timeline.SetTrack(4);
    track->timeline.SelectKey(1, true);
    auto* curve = new z3dCAccelEngine;
    // Reset gives the curve its two end points, the 2 that the copy's PointCount is compared with.
    ASSERT_EQ(curve->Reset(), 0);
    track->timeline.SetCurve(curve, true);
    ASSERT_EQ(track->timeline.SetCycleMode(3, 0, 1), 0);

    z3dCTimelineBase* copy = nullptr;
    ASSERT_EQ(track->timeline.CloneInto(copy), 0);
    ASSERT_NE(copy, nullptr);
    // From here on, anything the copy still shared with the original track would be gone. The
    // evaluator may be shared because FloatLerp::Shared outlives both.
    track.reset();

    auto* typed = dynamic_cast<FloatTimeline*>(copy);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(copy->Track(), 4);
    EXPECT_EQ(copy->CycleMode(), 3);
    EXPECT_EQ(copy->Evaluator(), &FloatLerp::Shared());
    EXPECT_FALSE(copy->OwnsEvaluator());
    ASSERT_NE(copy->Curve(), nullptr);
    EXPECT_NE(copy->Curve(), curve);
    EXPECT_EQ(copy->Curve()->PointCount(), 2u);
    ASSERT_EQ(copy->KeyCount(), 2u);
    EXPECT_EQ(typed->Key(1).value, 30);
    EXPECT_EQ(copy->SelectedCount(), 1);
    float value = 0;
    // The original target went with the fixture, so the copy needs one of its own before it
    // evaluates.
    typed->SetTarget(&value);
    int32_t changed = 0;
    ASSERT_EQ(copy->Evaluate(2, changed), 0);
    EXPECT_FLOAT_EQ(value, 20);

    // Into an existing timeline of another value type: refused, nothing deleted.
    z3dCTimelineT<z3dCKeyframeT<double>, double> other;
    // A pointer that is not null asks CloneInto to fill that timeline, which works only if its
    // type fits. The caller's pointer must survive the refusal.
    z3dCTimelineBase* into = &other;
    EXPECT_EQ(copy->CloneInto(into), kErrType);
    EXPECT_EQ(into, &other);
    delete copy;
}
