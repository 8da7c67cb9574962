/*
 * Checks a torus around the y axis: rays and crossings, inside tests, unusable radii, animation of
 * the radii, storage and the shared wireframe. The radii are the state everything else depends on:
 * they set the shape box, can be driven by one timeline each, and are written with the object
 * while their keys go into separate entries. Ray results pass through the worker's cache, which
 * can also hold a crossing for a later step of the same ray. The single wireframe table is shared
 * by all tori and is filled for the torus that is drawn.
 */
#include "application/objects/primitives/3dTorus.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// With these radii the ring reaches from 2 to 4 around the axis and from -1 to 1 in y; the
// expected distances below follow from that.
constexpr double R = 3;
constexpr double r = 1;

// The minor radius comes first, as in SetRadii, so MakeTorus(0.5, 2) is a tube of 0.5 on a ring of
// 2.
std::unique_ptr<C3dTorus> MakeTorus(double minor = r, double major = R)
{
    const pool_failures::CSetUpScope setUp;
    auto torus = MakePrimitive<C3dTorus>();
    torus->SetRadii(minor, major);
    return torus;
}

// Adds one key to a radius track. Calling it again for the same track must find the earlier key
// still there, since the tests build tracks of two keys this way. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void KeyRadius(C3dTorus& torus, int32_t track, double time, double value)
{
    ASSERT_EQ(torus.CreateTimeline(track), 0);
    auto* timeline
        = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<double>, double>*>(torus.Timelines().TimelineAt(track));
    // The cast gives null if the track has no timeline or one of another key type.
    ASSERT_NE(timeline, nullptr);
    z3dCKeyframeT<double> key;
    key.time = time;
    key.value = value;
    ASSERT_EQ(timeline->InsertKey(key), 0);
}

struct Torus : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dTorus> torus = MakeTorus();
};

TEST_F(Torus, RaysThroughTheHoleMissAndAcrossTheRingHitTheNearSide)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t;
        C3dVector normal;
    };
    // Along x from -10 the outer side at -4 is 6 away, or 3 when the direction has length 2. A ray
    // starting in the tube at x = 3 leaves it at x = 4, and the normal still points outwards,
    // along the ray. The last two rays pass outside the box, which ends at 4 in x and at 1 in y.
    const Row rows[] = {
        {"down through the hole", {0, 5, 0}, {0, -1, 0}, false, 0, {}},
        {"along x from outside", {-10, 0, 0}, {1, 0, 0}, true, 6, {-1, 0, 0}},
        {"along x, unnormalised", {-10, 0, 0}, {2, 0, 0}, true, 3, {-1, 0, 0}},
        {"down onto the top of the tube", {3, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
        {"from inside the tube", {3, 0, 0}, {1, 0, 0}, true, 1, {1, 0, 0}},
        {"parallel to y beside the box", {10, -5, 0}, {0, 1, 0}, false, 0, {}},
        {"above the box", {-10, 1.5, 0}, {1, 0, 0}, false, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(torus->Intersect(*ray), row.hit);
        if (!row.hit) {
            EXPECT_TRUE(bench.worker.RayCache(torus->RayCacheSlot(), torus->RayCacheOwner())
                            ->HoldsMiss(ray->Serial()));
            continue;
        }
        EXPECT_NEAR(ray->m_eHitDistance, row.t, 1e-9);
        EXPECT_TRUE(VectorNear(ray->m_geomNormal, row.normal, 1e-9));
        EXPECT_TRUE(std::isfinite(ray->m_eU) && std::isfinite(ray->m_eV));
    }
}

TEST_F(Torus, CrossingsOfTheWholeLineAreSorted)
{
    auto hits = MakeHits();
    auto ray = bench.Ray({-10, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(torus->AllCrossings(*ray, *hits));
    ASSERT_EQ(hits->Count(), 4u);
    // The line cuts the ring at x = -4, -2, 2 and 4, which from -10 gives these distances.
    const double expected[] = {6, 8, 12, 14};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR((*hits)[i].m_eDistance, expected[i], 1e-9) << i;
    EXPECT_TRUE(VectorNear((*hits)[0].m_geomNormal, {-1, 0, 0}, 1e-9));

    auto none = MakeHits();
    auto hole = bench.Ray({0, 5, 0}, {0, -1, 0});
    // True does not mean that something was crossed: a line through the hole also succeeds, with
    // an empty list.
    EXPECT_TRUE(torus->AllCrossings(*hole, *none));
    EXPECT_EQ(none->Count(), 0u);
}

TEST_F(Torus, ACrossingBeyondTheStepIsDeferredAndReportedFromTheCache)
{
    // The range ends at 5 but the surface is at 6, so the call reports no hit and leaves the
    // distance in m_eNearest. When the same ray moves on to the range 5 to 7, the stored crossing
    // is used.
    auto ray = bench.Ray({-10, 0, 0}, {1, 0, 0}, 0, 5);
    EXPECT_FALSE(torus->Intersect(*ray));
    EXPECT_NEAR(ray->m_eNearest, 6, 1e-9);
    ray->m_eNear = 5;
    ray->m_eFar = 7;
    ASSERT_TRUE(torus->Intersect(*ray));
    EXPECT_NEAR(ray->m_eHitDistance, 6, 1e-9);
    // One miss for the first call and one hit for the second show that the crossing was not
    // computed twice.
    EXPECT_EQ(bench.stats.m_nRayMisses, 1u);
    EXPECT_EQ(bench.stats.m_nRayHits, 1u);
}

TEST_F(Torus, InsideTestsBoundsAndSurfaceParameters)
{
    // The inside test is narrower than the tube that rays hit. The second point satisfies 0.8 *
    // 0.8 + 0.5 * 0.5 = 0.89 < 1 and so lies in the round tube, yet is not contained. The last
    // point lies on the surface and does not count as inside.
    const struct {
        C3dVector point;
        bool inside;
    } rows[] = {
        {{R, 0.5 * r, 0}, true},
        {{R + 0.8 * r, 0.5 * r, 0}, false}, // inside the tube, outside the cosine profile
        {{R + 0.9 * r, 0, 0}, true},
        {{0, 0, 0}, false},
        {{R, r, 0}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(torus->Contains(row.point), row.inside) << row.point.x << " " << row.point.y;
    EXPECT_DOUBLE_EQ(torus->InsideDepth({R, 0, 0}), 1);
    EXPECT_NEAR(torus->InsideDepth({0, 0, -(R + r)}), 0, 1e-12);

    C3dBox box;
    torus->CalcBounds(box, C34Matrix());
    EXPECT_EQ(box.min, (C3dVector {-(R + r), -r, -(R + r)}));
    EXPECT_EQ(box.max, (C3dVector {R + r, r, R + r}));
    EXPECT_EQ(torus->ShapeBox().max, (C3dVector {R + r, r, R + r}));

    double u = 0.5, v = 0.5;
    C3dVector dPdu, dPdv;
    // This point is on the seam of both parameters. Side -1 gives 0 for both and side 2 gives 1
    // for both.
    torus->SurfaceAt({R + r, 0, 0}, -1, u, v, dPdu, dPdv);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
    torus->SurfaceAt({R + r, 0, 0}, 2, u, v, dPdu, dPdv);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 1);
    C3dVector point;
    int32_t side = -1;
    // A quarter turn round the ring leads from +x to +z, and a quarter turn round the tube leads
    // to its top, hence (0, r, R).
    torus->UVToPoint(0.25, 0.25, point, side);
    EXPECT_TRUE(VectorNear(point, {0, r, R}, 1e-12));
}

TEST_F(Torus, DegenerateRadiiGiveNoSurfaceAndNoNumbersThatAreNot)
{
    const struct {
        double minor, major;
    } rows[] = {{0, 3}, {-1, 3}, {1, -2}, {std::numeric_limits<double>::quiet_NaN(), 3}, {1, 0}};
    // A hit is not forbidden for these radii, but its numbers must be finite. The rays run along
    // x, down the axis from above, and down from the centre.
    for (const auto& row : rows) {
        auto degenerate = MakeTorus(row.minor, row.major);
        for (const C3dVector& origin : {C3dVector(-10, 0, 0), C3dVector(0, 5, 0), C3dVector(0, 0, 0)}) {
            auto ray = bench.Ray(origin, origin.x != 0 ? C3dVector(1, 0, 0) : C3dVector(0, -1, 0));
            if (degenerate->Intersect(*ray)) {
                EXPECT_TRUE(std::isfinite(ray->m_eHitDistance));
                EXPECT_TRUE(std::isfinite(ray->m_geomNormal.x) && std::isfinite(ray->m_geomNormal.y));
                EXPECT_TRUE(std::isfinite(ray->m_eU) && std::isfinite(ray->m_eV));
            }
            auto hits = MakeHits();
            EXPECT_TRUE(degenerate->AllCrossings(*ray, *hits));
        }
        // A NaN radius fails the comparison with 0 and so counts as no surface. A major radius of
        // 0 is still allowed.
        const bool surface = row.minor > 0 && row.major >= 0;
        EXPECT_EQ(degenerate->HasSurface(), surface) << row.minor << " " << row.major;
        if (!surface) {
            EXPECT_FALSE(degenerate->Contains({0, 0, 0}));
        }
    }
    // Without hole the tube meets itself at the axis: a sphere of radius r there.
    auto spindle = MakeTorus(1, 0);
    auto ray = bench.Ray({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(spindle->Intersect(*ray));
    // With a major radius of 0 the torus equation becomes a perfect square and its roots are
    // double. Such roots are harder to compute exactly, hence a wider tolerance than for the
    // normal.
    EXPECT_NEAR(ray->m_eHitDistance, 4, 1e-6);
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 1, 0}, 1e-9));
}

TEST_F(Torus, RadiiAreCopiedAndAnimated)
{
    // The copy starts with zero radii, so a correct box shows that copying also renews what is
    // derived from them: 3 + 1 = 4.
    auto copy = MakeTorus(0, 0);
    ASSERT_EQ(torus->CopyTo(*copy), 0);
    EXPECT_EQ(copy->MinorRadius(), r);
    EXPECT_EQ(copy->ShapeBox().max.x, R + r);
    EXPECT_TRUE(copy->DisplayStale());

    KeyRadius(*torus, C3dTorus::kTrackMinorRadius, 0, 1);
    KeyRadius(*torus, C3dTorus::kTrackMinorRadius, 10, 2);
    bool changed = false;
    ASSERT_EQ(torus->EvaluateAt(5, changed, -1), 0);
    // Halfway between the keys 1 at time 0 and 2 at time 10 the radius is 1.5.
    EXPECT_DOUBLE_EQ(torus->MinorRadius(), 1.5);

    // Changed radii are keyed only when forced while automatic keys are off.
    torus->MarkChanged(1u << C3dTorus::kTrackMajorRadius);
    ASSERT_EQ(torus->KeyChanges(2, changed, {}), 0);
    EXPECT_EQ(torus->TimelineKeyCount(C3dTorus::kTrackMajorRadius), 0u);
    ASSERT_EQ(torus->KeyChanges(2, changed, {.force = true}), 0);
    EXPECT_EQ(torus->TimelineKeyCount(C3dTorus::kTrackMajorRadius), 1u);
    // Once the change has been keyed, no bit may stay set.
    EXPECT_EQ(torus->PendingChanges(), 0u);
}

struct StoredTorus : ResourceEnvTest { };

TEST_F(StoredTorus, RadiiAndTheirKeysRoundTrip)
{
    auto env = Open("torus.res");
    auto keyed = MakeTorus(0.5, 2);
    KeyRadius(*keyed, C3dTorus::kTrackMinorRadius, 0, 0.5);
    KeyRadius(*keyed, C3dTorus::kTrackMajorRadius, 0, 2);
    KeyRadius(*keyed, C3dTorus::kTrackMajorRadius, 4, 3);
    keyed->SetResourceId(31);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(keyed->WriteResource(env.get(), *block), 0);
    // Writing gives each key entry a number, which the torus keeps; 0 stands for no entry. The
    // major track has two keys, so the size checked below counts two.
    EXPECT_NE(keyed->MinorKeyId(), 0);
    EXPECT_NE(keyed->MajorKeyId(), 0);
    EXPECT_EQ(Load(env.get(), CResRef("Tor_eMajorRad", keyed->MajorKeyId())).size(), 148u + 2 * 52);

    // It starts from zero radii, so the values, the box of 2 + 0.5 and the key counts can only
    // come from the stored data.
    auto back = MakeTorus(0, 0);
    ASSERT_EQ(back->ReadResource(env.get(), *EmptyBlock(env.get()), 31), 0);
    EXPECT_EQ(back->MinorRadius(), 0.5);
    EXPECT_EQ(back->MajorRadius(), 2);
    EXPECT_EQ(back->ShapeBox().max.x, 2.5);
    EXPECT_EQ(back->TimelineKeyCount(C3dTorus::kTrackMinorRadius), 1u);
    EXPECT_EQ(back->TimelineKeyCount(C3dTorus::kTrackMajorRadius), 2u);

    // Removing the torus takes its radius key entries with it.
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back->RemoveResource(*readBlock, 31), 0);
    CResEntry entry;
    // The numbers are taken from the torus that wrote the entries, while the removal went through
    // the one that read them: both refer to the same entries.
    EXPECT_FALSE(env->GetResEntry(CResRef("Tor_eMinorRad", keyed->MinorKeyId()), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("Tor_eMajorRad", keyed->MajorKeyId()), entry));

    // Without keys both numbers are 0 and nothing is read.
    auto plain = MakeTorus(1, 4);
    // A timeline without keys is treated like none: it gets no entry, and after reading the track
    // has no timeline at all.
    ASSERT_EQ(plain->CreateTimeline(C3dTorus::kTrackMinorRadius), 0);
    plain->SetResourceId(32);
    ASSERT_EQ(plain->WriteResource(env.get(), *EmptyBlock(env.get())), 0);
    EXPECT_EQ(plain->MinorKeyId(), 0);
    EXPECT_EQ(plain->MajorKeyId(), 0);
    auto plainBack = MakeTorus(0, 0);
    ASSERT_EQ(plainBack->ReadResource(env.get(), *EmptyBlock(env.get()), 32), 0);
    EXPECT_EQ(plainBack->MajorRadius(), 4);
    EXPECT_EQ(plainBack->Timelines().TimelineAt(C3dTorus::kTrackMinorRadius), nullptr);

    // A record cut inside the torus part is refused.
    CMemBlock record(plain->RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(plain->WriteRecord(record, offset), 0);
    EXPECT_EQ(offset, plain->RecordSize());
    // The block is 4 bytes shorter than the full record. The copy uses the shorter size, so it
    // stays within both blocks.
    CMemBlock cut(record.Size() - 4, CMemPool::Data());
    ASSERT_NE(cut.Get(), nullptr);
    std::memcpy(cut.Get(), record.Get(), cut.Size());
    auto damaged = MakeTorus(7, 7);
    // Writing moved the offset to the end of the record; reading has to start at 0 again.
    offset = 0;
    EXPECT_EQ(damaged->ReadRecord(cut, offset), kErrInvalidFormat);
    // After the refusal the torus must not be left linked to anything.
    EXPECT_EQ(damaged->Link(), nullptr);
}

struct TorusWireframe : SharedSpool { };

TEST_F(TorusWireframe, RebuiltOnlyForOtherRadiiOrResolution)
{
    ASSERT_EQ(C3dTorus::CreateSharedWireframe(), 0);
    // Building succeeds but leaves the table empty, because the points depend on the radii of a
    // particular torus. DrawnWireframe fills it when one is drawn.
    EXPECT_EQ(C3dTorus::BuildSharedWireframe(8, 16, 32), 0);
    CGeometryTables* table = C3dTorus::SharedWireframe();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Vertices().Count(), 0u);
    auto a = MakeTorus(1, 3);
    auto b = MakeTorus(0.5, 2);
    ASSERT_EQ(a->DrawnWireframe(8), table);
    // Eight segments round the ring times eight round the tube give 64 points, with two edges for
    // each point.
    EXPECT_EQ(table->Vertices().Count(), 64u);
    EXPECT_EQ(table->Edges().Count(), 2 * 64u);
    // The entries are read only between Hold and Release, so the vertex is copied out before the
    // release.
    ASSERT_TRUE(table->Vertices().Hold());
    const SVertex first = table->Vertices().Entries()[0];
    static_cast<void>(table->Vertices().Release());
    // The first point is the top of the tube at the ring's start: x is the major radius and y the
    // minor one.
    EXPECT_DOUBLE_EQ(first.x, 3);
    EXPECT_DOUBLE_EQ(first.y, 1);
    // The table now takes the shape of b, so a pointer obtained while drawing a no longer shows a.
    b->DrawnWireframe(8);
    ASSERT_TRUE(table->Vertices().Hold());
    EXPECT_DOUBLE_EQ(table->Vertices().Entries()[0].x, 2) << "another torus rebuilds";
    static_cast<void>(table->Vertices().Release());
    // A negative count is raised to 3, which gives 3 * 3 = 9 points.
    b->DrawnWireframe(-4);
    EXPECT_EQ(table->Vertices().Count(), 9u) << "at least three segments";
    EXPECT_EQ(C3dTorus::FreeSharedWireframe(), 0);
}

} // namespace
