/*
 * Checks timelines whose value is a place in space and whose path between keys is either straight
 * or a cubic curve. LocationTrack builds a timeline from a list of keys; its At evaluates a time,
 * which also builds the segment for the span containing that time, and Tangent then reads that
 * segment. At therefore has to come before Tangent. Further cases turn a rotation along the path,
 * copy timelines and compare keys.
 */
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace {
struct SKey {
    double time;
    C3dVector position;
    // kMode2 is the mode that gives a curved segment, so a key has to name another mode to get a
    // straight one.
    uint32_t mode = z3dCKeyframeBase::kMode2;
};

// A location track with its target, keys given as time, position and mode.
struct LocationTrack {
    // Declared before the timeline, which is constructed with its address and writes every result
    // there.
    C3dLocation target;
    z3dLocationTimeline timeline {2, &target};

    explicit LocationTrack(std::initializer_list<SKey> keys)
    {
        for (const SKey& key : keys) {
            z3dCLocationKey* made = timeline.MakeKeyAt(key.time);
            made->value.position = key.position;
            made->flags = key.mode;
        }
        // Puts the search for the current span back to the first key, whatever making the keys
        // left it at.
        timeline.SetSearchIndex(0);
    }

    C3dVector At(double time)
    {
        int32_t changed = 0;
        EXPECT_EQ(timeline.Evaluate(time, changed), 0);
        return target.position;
    }

    // The direction of travel at parameter s of the segment the last evaluation built.
    C3dVector Tangent(double s)
    {
        // TangentAt leaves this alone when it fails. The expectation then reports the failure, and
        // the test goes on with the initial vector.
        C3dVector t;
        EXPECT_TRUE(timeline.Segment().TangentAt(s, t));
        return t;
    }
};

void ExpectNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Turns the rotation into a matrix and gives its row r, 0 to 2. The nine values lie row by row, so
// row 2 is m[6] to m[8]. Spins and the upsideDown flag have no part in it.
C3dVector RowOf(const z3dCQuatL& q, int r)
{
    C34Matrix m;
    m.SetFromQuaternion(C3dQuaternion(q.x, q.y, q.z, q.w));
    return {m.m[3 * r], m.m[3 * r + 1], m.m[3 * r + 2]};
}
} // namespace

TEST(z3dLocationTimeline, TwoCurvedKeysRunAlongTheChord)
{
    LocationTrack track({{0, {0, 0, 0}}, {2, {8, 4, 0}}});
    const C3dVector at = track.At(0.5);
    const CTrajectorySegment& segment = track.timeline.Segment();
    ASSERT_TRUE(segment.IsValid());
    EXPECT_TRUE(segment.IsCurved());
    // With no neighbouring keys to shape the curve, both inner control points lie at the middle of
    // the chord, half of (8, 4, 0).
    EXPECT_EQ(segment.P(1), C3dVector(4, 2, 0));
    EXPECT_EQ(segment.P(2), C3dVector(4, 2, 0));
    // 1.5 s (1 - s) + s^3 of the chord at s = 0.25.
    ExpectNear(at, C3dVector(8 * 0.296875, 4 * 0.296875, 0));
    // Time 0.5 of 2 gave s = 0.25 and 0.28125 + 0.015625 = 0.296875 of the way, slower than
    // linear. At s = 0.5 the sum is 0.375 + 0.125, exactly half.
    ExpectNear(track.At(1), C3dVector(4, 2, 0));
    ExpectNear(track.Tangent(0.3), C3dVector(2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0));
}

TEST(z3dLocationTimeline, StraightSegmentsMoveLinearly)
{
    struct Row {
        const char* why;
        C3dVector second;
        uint32_t mode;
    };
    // The mode of the key a segment starts from decides, since the second key keeps kMode2
    // throughout. It must be kMode2 alone: with both bits set the segment is straight. In the last
    // row the mode asks for a curve, but the keys are too close together for one.
    const Row rows[] = {
        {"mode 1", {8, 0, 0}, z3dCKeyframeBase::kMode1},
        {"mode 0", {8, 0, 0}, 0},
        {"both modes", {8, 0, 0}, z3dCKeyframeBase::kModeBits},
        {"nearly one place", {0.00009, 0, 0}, z3dCKeyframeBase::kMode2},
    };
    for (const Row& row : rows) {
        LocationTrack track({{0, {0, 0, 0}, row.mode}, {1, row.second}});
        const C3dVector at = track.At(0.25);
        EXPECT_FALSE(track.timeline.Segment().IsCurved()) << row.why;
        // A quarter of the time is a quarter of the way, unlike on a curved segment.
        ExpectNear(at, C3dVector(row.second.x / 4, 0, 0));
    }
}

TEST(z3dLocationTimeline, AtAKeyTheWholeValueIsCopied)
{
    LocationTrack track({{0, {1, 2, 3}}, {1, {4, 5, 6}}});
    z3dCLocationKey& key = track.timeline.Key(1);
    key.value.tension = 0.5f;
    key.value.continuity = -0.25f;
    key.value.bias = 0.125f;
    key.value.auxiliary = 7;
    key.value.twist = 3;
    key.value.extra = 9;
    track.target.twist = 5;
    track.target.extra = 11;

    // Builds a segment first, so that the check after At(1) shows it being dropped and not merely
    // absent.
    track.At(0.5);
    EXPECT_TRUE(track.timeline.Segment().IsValid());
    track.At(1);
    C3dLocation expected(C3dVector(4, 5, 6));
    expected.tension = 0.5f;
    expected.continuity = -0.25f;
    expected.bias = 0.125f;
    expected.auxiliary = 7;
    EXPECT_EQ(track.target, expected);
    // At a key the value is copied without a path, so no segment remains and Tangent cannot be
    // asked there.
    EXPECT_FALSE(track.timeline.Segment().IsValid());

    // Between keys only the position moves.
    track.target.tension = 0.75f;
    // The target's tension is not blended from the keys' 0 and 0.5: whatever it held before, here
    // 0.75, stays.
    track.At(0.5);
    EXPECT_EQ(track.target.tension, 0.75f);
}

TEST(z3dLocationTimeline, KeysCloserThanTheSpanTolerance)
{
    // The keys are 5e-8 apart, too little to divide the time by. The first key's position is held
    // and no segment is built, though the places are 8 apart.
    LocationTrack track({{1, {1, 0, 0}}, {1 + 5e-8, {9, 0, 0}}});
    const C3dVector at = track.At(1 + 2.5e-8);
    EXPECT_EQ(at, C3dVector(1, 0, 0));
    EXPECT_FALSE(track.timeline.Segment().IsValid());
}

TEST(z3dLocationTimeline, InteriorKeysHaveNoCorner)
{
    LocationTrack track({{0, {0, 0, 0}}, {1, {2, 2, 0}}, {2, {4, 0, 1}}, {3, {7, 1, 0}}});
    // Visits each span going forward before the jump back to 0.5, so segments are also rebuilt
    // after others have taken their place.
    for (const double t : {0.5, 1.5, 2.5})
        track.At(t);
    track.At(0.5);
    // The direction at the end of one segment must equal the direction at the start of the next.
    // Tangent returns a copy, so it survives the next At, which replaces the segment.
    const C3dVector leaving0 = track.Tangent(1);
    track.At(1.5);
    const C3dVector entering1 = track.Tangent(0);
    const C3dVector leaving1 = track.Tangent(1);
    track.At(2.5);
    const C3dVector entering2 = track.Tangent(0);
    ExpectNear(leaving0, entering1);
    ExpectNear(leaving1, entering2);
    // Every segment passes through its keys.
    C3dVector end;
    ASSERT_TRUE(track.timeline.Segment().PointAt(1, end));
    ExpectNear(end, C3dVector(7, 1, 0));
}

TEST(z3dLocationTimeline, ALoopHasNoCornerAtItsFirstKey)
{
    LocationTrack track({{0, {0, 0, 0}}, {1, {4, 0, 0}}, {2, {4, 4, 0}}, {3, {0, 4, 0}}});
    // The closing key lands at 3 + 1 = 4 with the first key's position, which makes five keys and
    // a cycle 4 long.
    ASSERT_EQ(track.timeline.SetCycleMode(z3dCTimelineBase::kCycleLoop, 4, 1), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 5u);
    // Half-way round the closing segment from (0, 4) back to (0, 0), bowed out by its neighbours.
    ExpectNear(track.At(3.5), C3dVector(-0.57, 2, 0), 1e-9);
    // The closing segment has to arrive at (0, 0, 0) in the direction in which the first segment
    // leaves it, so the first key's neighbours are taken from across the seam.
    const C3dVector closing = track.Tangent(1);
    track.At(0.5);
    ExpectNear(track.Tangent(0), closing);
    // The loop comes round again.
    ExpectNear(track.At(4.5), track.At(0.5));
}

TEST(z3dLocationTimeline, TangentsNeedABuiltSegmentWithADirection)
{
    CTrajectorySegment segment;
    // Filled with 9 so that a refused call which still wrote its result would be noticed.
    C3dVector t(9, 9, 9);
    EXPECT_FALSE(segment.TangentAt(0.5, t));
    EXPECT_FALSE(segment.PointAt(0.5, t));
    EXPECT_EQ(t, C3dVector(9, 9, 9));

    // This segment does get built, but it goes nowhere, so there is no direction to return.
    LocationTrack still({{0, {1, 1, 1}}, {1, {1, 1, 1}}});
    still.At(0.5);
    EXPECT_FALSE(still.timeline.Segment().TangentAt(0.5, t));

    LocationTrack straight({{0, {0, 0, 0}, 0}, {1, {0, 0, -3}}});
    straight.At(0.5);
    // The result has length 1, not the 3 of the path.
    EXPECT_EQ(straight.Tangent(0.5), C3dVector(0, 0, -1));
}

TEST(z3dLocationTimeline, SetAtTimeTurnsAlongThePath)
{
    struct Row {
        const char* why;
        C3dVector to;
        double time;
    };
    const Row rows[] = {
        {"along +Y", {0, 5, 0}, 0.5},
        {"along +X keeps Y", {5, 0, 0}, 0.5},
        {"along -X", {-5, 0, 0}, 0.5},
        {"past the last key", {0, 0, 5}, 7},
        {"before the first key", {0, -5, 0}, -1},
    };
    for (const Row& row : rows) {
        LocationTrack track({{0, {0, 0, 0}, 0}, {1, row.to}});
        z3dCQuatL rotation;
        // There is no At before this: the segment finds the span for the time by itself. Times
        // outside the keys, such as 7 and -1, use the path at the nearer end.
        track.timeline.Segment().SetAtTime(row.time, rotation);
        C3dVector direction = row.to;
        // Each path is 5 long, so a factor of 0.2 makes the direction a unit vector.
        direction.Scale(0.2);
        // Row 2 of the rotation is the axis that points along the path. The other two must be
        // perpendicular to it, whichever way they are turned about it.
        ExpectNear(RowOf(rotation, 2), direction, 1e-9);
        const C3dVector r0 = RowOf(rotation, 0);
        const C3dVector r1 = RowOf(rotation, 1);
        EXPECT_NEAR(DotProduct(r0, direction), 0, 1e-9) << row.why;
        EXPECT_NEAR(DotProduct(r1, direction), 0, 1e-9) << row.why;
        EXPECT_NEAR(r0.SquaredLength(), 1, 1e-9) << row.why;
        EXPECT_EQ(rotation.spins, 0) << row.why;
    }

    // Along +X the Y axis is kept where it was.
    LocationTrack alongX({{0, {0, 0, 0}, 0}, {1, {5, 0, 0}}});
    z3dCQuatL rotation;
    alongX.timeline.Segment().SetAtTime(0.5, rotation);
    ExpectNear(RowOf(rotation, 1), C3dVector(0, 1, 0), 1e-9);
}

TEST(z3dLocationTimeline, SetAtTimeLeavesTheRotationWithoutAPath)
{
    // Neither the identity nor without spins, so a reset to a default rotation would be seen as a
    // change.
    const z3dCQuatL start {0.5, 0.5, 0.5, 0.5, 1, 2};
    const auto expectUnchanged = [&start](LocationTrack& track, const char* why) {
        z3dCQuatL rotation = start;
        track.timeline.Segment().SetAtTime(0.5, rotation);
        EXPECT_EQ(rotation.x, start.x) << why;
        EXPECT_EQ(rotation.w, start.w) << why;
        EXPECT_EQ(rotation.spins, start.spins) << why;
    };
    LocationTrack single({{0, {1, 0, 0}}});
    expectUnchanged(single, "one key");
    LocationTrack still({{0, {1, 2, 3}}, {1, {1, 2, 3}}});
    expectUnchanged(still, "two keys at one place");
}

TEST(z3dLocationTimeline, CopiesCarryNoTwistAndGetTheirOwnEvaluator)
{
    LocationTrack track({{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {2, 2, 0}}});
    track.timeline.Key(1).value.twist = 4;
    track.timeline.Key(1).value.tension = 0.5f;
    track.timeline.SelectKey(2, true);
    z3dCTimelineBase* copy = nullptr;
    ASSERT_EQ(track.timeline.CloneInto(copy), 0);
    // Takes the copy over at once, so a failing ASSERT below does not leak it.
    std::unique_ptr<z3dCTimelineBase> owned(copy);
    auto* location = dynamic_cast<z3dLocationTimeline*>(copy);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->Track(), 2);
    // The evaluator is part of each timeline, as is the segment with its pointer back. If cloning
    // copied the pointer, the copy would evaluate with the keys of the original.
    EXPECT_EQ(location->Evaluator(), &location->LocationEval());
    EXPECT_FALSE(location->OwnsEvaluator());
    EXPECT_EQ(location->Segment().Timeline(), location);
    ASSERT_EQ(location->KeyCount(), 3u);
    EXPECT_EQ(location->Key(1).value.twist, 0);
    EXPECT_EQ(location->Key(1).value.tension, 0.5f);
    EXPECT_TRUE(location->Key(2).IsSelected());

    C3dLocation target;
    location->SetTarget(&target);
    int32_t changed = 0;
    // 1.25 lies inside a curved span, so equal positions show that the copy builds the same curve
    // from its own keys and not just the same key values.
    ASSERT_EQ(location->Evaluate(1.25, changed), 0);
    EXPECT_EQ(target.position, track.At(1.25));

    // Into an existing location timeline: its keys are replaced, its evaluator stays its own.
    LocationTrack other({{5, {9, 9, 9}}});
    // The destination has one key at 5. It must end with the three of the source, not with four.
    z3dCTimelineBase* into = &other.timeline;
    ASSERT_EQ(track.timeline.CloneInto(into), 0);
    EXPECT_EQ(other.timeline.KeyCount(), 3u);
    EXPECT_EQ(other.timeline.Evaluator(), &other.timeline.LocationEval());
}

TEST(z3dLocationTimeline, KeysCompareByPositionAlone)
{
    LocationTrack track({{0, {1, 2, 3}}, {1, {1, 2, 3}}, {2, {1, 2, 4}}});
    // Tension shapes the path but does not make the keys differ; the different z of key 2 does.
    track.timeline.Key(1).value.tension = 1;
    EXPECT_EQ(track.timeline.KeysEqual(0, 1), 1);
    EXPECT_EQ(track.timeline.KeysEqual(0, 2), 0);

    track.target = C3dLocation(C3dVector(1, 2, 3));
    track.target.bias = 0.5f;
    // A key is redundant where one already lies within the time tolerance and has the same
    // position: 0.00005 is within it, 0.001 is not. The target's bias of 0.5 does not matter.
    EXPECT_TRUE(track.timeline.IsRedundantAt(0.00005));
    EXPECT_FALSE(track.timeline.IsRedundantAt(0.001));
    bool added = true;
    ASSERT_EQ(track.timeline.AddKeyAt(0, added), 0);
    EXPECT_FALSE(added);
    // A key stored from the target carries its shape but not its twist.
    track.target.twist = 2;
    // Time 3 lies after the last key, so the new key gets index 3.
    ASSERT_EQ(track.timeline.AddKeyAt(3, added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(track.timeline.Key(3).value.bias, 0.5f);
    EXPECT_EQ(track.timeline.Key(3).value.twist, 0);
    EXPECT_EQ(track.timeline.Key(3).flags & z3dCKeyframeBase::kModeBits, z3dCKeyframeBase::kMode2);
}
