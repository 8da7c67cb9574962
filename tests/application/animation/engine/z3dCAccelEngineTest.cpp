#include "application/animation/engine/z3dCAccelEngine.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/animation/TimelineFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A float timeline with keys at 2 and 6 (S = 2, L = 4) and the curve given.
struct CurvedTrack : FloatTrack {
    z3dCAccelEngine* curve = new z3dCAccelEngine;

    CurvedTrack()
        : FloatTrack({{2, 0}, {6, 40}})
    {
        EXPECT_EQ(curve->Reset(), 0);
        timeline.SetCurve(curve, true);
    }

    double Remap(double u)
    {
        curve->Remap(timeline, u);
        return u;
    }
};
} // namespace

TEST(z3dCAccelEngine, TwoPointsAreTheIdentity)
{
    CurvedTrack track;
    for (double u : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0})
        EXPECT_EQ(track.Remap(u), 2 + 4 * u) << u;
    EXPECT_FLOAT_EQ(track.At(3), 10);
}

TEST(z3dCAccelEngine, CurvedMiddlePointRunsAhead)
{
    CurvedTrack track;
    ASSERT_EQ(track.curve->InsertPoint(0.5, 0.8), 0);
    ASSERT_EQ(track.curve->PointCount(), 3u);
    EXPECT_GT(track.Remap(0.25), 2 + 0.25 * 4);
    EXPECT_NEAR(track.Remap(0.5), 2 + 0.8 * 4, 1e-5);
    EXPECT_TRUE(track.curve->SegmentCurved());
    // The ends map to the end points' values without touching the cached segment.
    const int32_t current = track.curve->CurrentSegment();
    EXPECT_EQ(track.Remap(0), 2);
    EXPECT_EQ(track.Remap(1), 6);
    EXPECT_EQ(track.curve->CurrentSegment(), current);
    // Remapped time drives the keys: a quarter of the way plays more than a quarter of the motion.
    EXPECT_GT(track.At(3), 10);

    // A straight segment after a cleared kind bit maps linearly between its points.
    track.curve->SetPointKind(1, 0);
    track.curve->ClearCurrentSegment();
    EXPECT_NEAR(track.Remap(0.75), 2 + 4 * 0.9, 1e-6);
}

TEST(z3dCAccelEngine, PointsKeepTheirOrder)
{
    z3dCAccelEngine curve;
    ASSERT_EQ(curve.Reset(), 0);
    ASSERT_EQ(curve.InsertPoint(0.5, 0.8), 0);
    ASSERT_EQ(curve.InsertPoint(0.5 + 1e-11, 0.3), 0);
    ASSERT_EQ(curve.PointCount(), 3u);
    EXPECT_FLOAT_EQ(curve.Point(1).value, 0.3f);
    int32_t index = 1;
    ASSERT_EQ(curve.MovePoint(index, -0.5, 0.2), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(curve.Point(0).time, 0);
    index = 1;
    ASSERT_EQ(curve.MovePoint(index, 2, 0.2), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(curve.Point(2).time, 2);
    bool exact = false;
    EXPECT_EQ(curve.PointIndexAt(0.5, exact), 0);
    EXPECT_FALSE(exact);
    EXPECT_EQ(curve.PointIndexAtOrAfter(0.5, exact), 1);
    EXPECT_EQ(curve.PointIndexAt(1, exact), 1);
    EXPECT_TRUE(exact);
}

TEST(z3dCAccelEngine, RemovePointTakesOnePointOut)
{
    CurvedTrack track;
    ASSERT_EQ(track.curve->InsertPoint(0.25, 0.6), 0);
    ASSERT_EQ(track.curve->InsertPoint(0.75, 0.9), 0);
    track.Remap(0.3);
    ASSERT_EQ(track.curve->CurrentSegment(), 1);
    ASSERT_EQ(track.curve->RemovePoint(1), 0);
    ASSERT_EQ(track.curve->PointCount(), 3u);
    EXPECT_FLOAT_EQ(track.curve->Point(1).time, 0.75f);
    // The cached segment was the removed point's: the next remap prepares the new one.
    EXPECT_EQ(track.curve->CurrentSegment(), -1);
    EXPECT_NEAR(track.Remap(0.75), 2 + 0.9 * 4, 1e-5);
    EXPECT_EQ(track.curve->RemovePoint(3), kErrParam);
    EXPECT_EQ(track.curve->PointCount(), 3u);
}

TEST(z3dCAccelEngine, DegenerateCurvesGiveFiniteTimes)
{
    // A vertical first segment, and a last point short of time 1.
    CurvedTrack stacked;
    ASSERT_EQ(stacked.curve->InsertPoint(0.5, 0.5), 0);
    int32_t index = 2;
    stacked.curve->MovePoint(index, 0, 1);
    ASSERT_EQ(index, 1);
    // Two points at one time: a single segment of zero extent.
    CurvedTrack flat;
    index = 1;
    flat.curve->MovePoint(index, 0, 1);
    for (CurvedTrack* track : {&stacked, &flat}) {
        for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            track->curve->ClearCurrentSegment();
            EXPECT_TRUE(std::isfinite(track->Remap(u))) << u;
        }
        EXPECT_TRUE(std::isfinite(track->curve->SlopeAt(0.5)));
        EXPECT_TRUE(std::isfinite(track->timeline.PreviousKeyTime(4)));
        EXPECT_TRUE(std::isfinite(track->timeline.NextKeyTime(4)));
        EXPECT_TRUE(std::isfinite(track->At(4)));
    }

    // Fewer than two points: the timeline plays at constant speed.
    flat.timeline.SetCurve(new z3dCAccelEngine, true);
    EXPECT_FLOAT_EQ(flat.At(3), 10);
}

TEST(z3dCAccelEngine, KeyTimesThroughTheIdentityCurve)
{
    FloatTrack plain({{1, 0}, {2, 0}, {3, 0}});
    CurvedTrack curved;
    curved.timeline.RemoveAllKeys();
    for (double t : {1.0, 2.0, 3.0})
        curved.timeline.MakeKeyAt(t);
    for (double t : {1.5, 2.0, 2.5}) {
        EXPECT_NEAR(curved.timeline.PreviousKeyTime(t), plain.timeline.PreviousKeyTime(t), 1e-6) << t;
        EXPECT_NEAR(curved.timeline.NextKeyTime(t), plain.timeline.NextKeyTime(t), 1e-6) << t;
    }
}

TEST(z3dCAccelEngine, InverseRemapOfAStraightSegment)
{
    CurvedTrack track;
    track.curve->SetPointKind(0, 0);
    ASSERT_EQ(track.curve->PrepareSegment(0), 0);
    z3dCAccelEngine::STimeMap results[3];
    results[0].time = 0.25f;
    ASSERT_EQ(track.curve->InverseRemap(track.timeline, results), 1);
    EXPECT_FLOAT_EQ(results[0].time, 3);
    EXPECT_EQ(track.curve->SlopeAt(0.5), 0.5);
}

TEST(z3dCAccelEngine, DuplicateIntoMakesAnOwnCopy)
{
    z3dCAccelEngine curve;
    ASSERT_EQ(curve.Reset(), 0);
    ASSERT_EQ(curve.InsertPoint(0.3, 0.6), 0);
    z3dCAccelEngine* copy = nullptr;
    ASSERT_EQ(curve.DuplicateInto(copy), 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->PointCount(), 3u);
    EXPECT_FLOAT_EQ(copy->Point(1).value, 0.6f);
    EXPECT_EQ(copy->CurrentSegment(), -1);
    delete copy;
}

TEST(z3dCAccelEngine, KeyTimesThroughACurveLieWhereTheKeysShow)
{
    // Keys at 2, 4 and 6; the curve runs ahead, so the middle key shows before scene time 4.
    CurvedTrack track;
    track.timeline.MakeKeyAt(4)->value = 20;
    ASSERT_EQ(track.curve->InsertPoint(0.5, 0.8), 0);
    const double next = track.timeline.NextKeyTime(2);
    EXPECT_GT(next, 2.0001);
    EXPECT_LT(next, 4);
    track.curve->ClearCurrentSegment();
    EXPECT_NEAR(track.Remap((next - 2) / 4), 4, 1e-4);
    EXPECT_NEAR(track.timeline.PreviousKeyTime(5), next, 1e-4);
    EXPECT_EQ(track.timeline.PreviousKeyTime(2), 0);
    EXPECT_NEAR(track.timeline.NextKeyTime(next + 0.01), 6, 1e-4);
}
