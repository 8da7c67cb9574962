/*
 * Tests a flat disc of radius 1 lying in the plane y = 0. The fixture gives each test its own
 * bench and disc: a ray made by the bench goes into the disc, which writes hit fields back into
 * the ray or records a miss in the ray cache of the bench's worker. The wireframe test works on
 * tables shared by the whole class, so it has to create, build, read and free them in that order.
 */
#include "application/objects/primitives/3dCircle.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Disc : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dCircle> disc = MakePrimitive<C3dCircle>();
};

TEST_F(Disc, HitFromEitherSideWithTheUpwardNormal)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
    };
    const Row rows[] = {
        {"from above", {0, 5, 0}, {0, -1, 0}, true},
        {"from below", {0, -5, 0}, {0, 1, 0}, true},
        {"in the disc's plane", {-5, 0, 0}, {1, 0, 0}, false},
        {"nearly in it", {-5, 0.00001, 0}, {1, -0.00001, 0}, false},
        {"beside", {1.5, 5, 0}, {0, -1, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(disc->Intersect(*ray), row.hit);
        if (!row.hit) {
            // A miss has to leave the ray's serial in this worker's cache entry for the disc, not
            // merely return false.
            EXPECT_TRUE(
                bench.worker.RayCache(disc->RayCacheSlot(), disc->RayCacheOwner())->HoldsMiss(ray->Serial()));
            continue;
        }
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 5);
        // The normal is +y for the ray from below too; it is not turned to face the ray.
        EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 1, 0}));
        EXPECT_DOUBLE_EQ(ray->m_eU, 0);
        // v falls from 1 at the centre to 0 at the rim, so the hit at the centre reads 1.
        EXPECT_DOUBLE_EQ(ray->m_eV, 1);
    }
    auto ray = bench.Ray({0, 5, 0}, {0, -1, 0});
    // An odd crossing count would put a ray inside a solid; the disc has no interior and still
    // answers false.
    disc->SetRayCrossings(*ray, 1);
    EXPECT_FALSE(disc->IsRayInside(*ray));
    EXPECT_FALSE(disc->Contains({0, 0, 0}));
    EXPECT_EQ(disc->InsideDepth({3, 3, 3}), 1);
}

TEST_F(Disc, SurfaceParametersRunAroundFromPlusZ)
{
    const struct {
        C3dVector point;
        int32_t side;
        double u, v;
    } rows[] = {
        {{1, 0, 0}, -1, 0.25, 0}, {{-1, 0, 0}, -1, 0.75, 0}, {{0, 0, 0.5}, 1, 1, 0.5}, {{0, 0, 0}, -1, 0, 1}};
    for (const auto& row : rows) {
        double u = 0, v = 0;
        C3dVector dPdu, dPdv;
        disc->SurfaceAt(row.point, row.side, u, v, dPdu, dPdv);
        EXPECT_DOUBLE_EQ(u, row.u) << row.point.x;
        EXPECT_DOUBLE_EQ(v, row.v) << row.point.x;
        // Points with negative x need side 1 for the way back: u = 0.75 on side 1 must give (-1,
        // 0, 0).
        int32_t side = row.side == 1 ? 1 : (row.point.x < 0 ? 1 : 0);
        C3dVector back;
        disc->UVToPoint(u, v, back, side);
        EXPECT_TRUE(VectorNear(back, row.point, 1e-12)) << row.point.x;
    }
    C3dVector normal;
    disc->NormalAt(normal, {0, 0, 0}, 0);
    EXPECT_TRUE(VectorNear(normal, {0, -1, 0}));
}

TEST_F(Disc, ClosingTheVolumeAddsAnInvisibleCrossing)
{
    for (const bool close : {false, true}) {
        auto hits = MakeHits();
        auto ray = bench.Ray({0.5, 2, 0}, {0, -1, 0});
        C3dCircle& shape = *disc;
        EXPECT_TRUE(shape.LineCrossings(*ray, *hits, close));
        ASSERT_EQ(hits->Count(), close ? 2u : 1u);
        EXPECT_DOUBLE_EQ((*hits)[0].m_eDistance, 2);
        EXPECT_EQ((*hits)[0].m_bVisible, 1);
        if (close) {
            // The closing crossing lies 1e-7 behind the real one, giving the open disc an entry
            // and an exit.
            EXPECT_DOUBLE_EQ((*hits)[1].m_eDistance, 2 + 1e-7);
            EXPECT_EQ((*hits)[1].m_bVisible, 0);
            EXPECT_TRUE(VectorNear((*hits)[1].m_geomNormal, {0, 1, 0}));
        }
    }
    C3dBox box;
    disc->CalcBounds(box, C34Matrix());
    EXPECT_TRUE(VectorNear(box.min, {-1, 0, -1}));
    EXPECT_TRUE(VectorNear(box.max, {1, 0, 1}));
}

struct DiscWireframe : SharedSpool { };

TEST_F(DiscWireframe, OneRingPerResolution)
{
    ASSERT_EQ(C3dCircle::CreateSharedWireframe(), 0);
    // The three counts go to tables 1, 2 and 3; the -1 is raised to 3, the fewest segments that
    // form a ring.
    ASSERT_EQ(C3dCircle::BuildSharedWireframe(16, 7, -1), 0);
    const uint32_t expected[] = {16, 7, 3};
    for (uint32_t t = 1; t <= 3; ++t) {
        EXPECT_EQ(C3dCircle::SharedWireframe(t)->Vertices().Count(), expected[t - 1]);
        EXPECT_EQ(C3dCircle::SharedWireframe(t)->Edges().Count(), expected[t - 1]);
    }
    EXPECT_EQ(C3dCircle::FreeSharedWireframe(), 0);
}

} // namespace
