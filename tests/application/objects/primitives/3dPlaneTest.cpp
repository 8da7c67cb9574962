/*
 * Tests two unbounded shapes side by side: a plane at y = 0 and a slab between y = -1 and y = 1.
 * One table of rays is run against both, with flags on the ray deciding whether hits are limited
 * to the grid that reaches 10 units out. Further tests cover crossings, where artificial invisible
 * records complete a pair, and the inside tests, bounds and parameters. The wireframes are shared
 * per class and go through create, build, read and free.
 */
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct PlaneAndSlab : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dPlane> plane = MakePrimitive<C3dPlane>();
    std::unique_ptr<C3dSlab> slab = MakePrimitive<C3dSlab>();
};

TEST_F(PlaneAndSlab, IntersectTable)
{
    struct Row {
        const char* what;
        // Plane and slab have columns of their own because the same ray can hit one and miss the
        // other.
        C3dVector origin, direction;
        bool pick, unbounded;
        bool planeHit;
        double planeT;
        bool slabHit;
        double slabT;
    };
    // A direction with |y| of 0.0000099 counts as parallel, even when the ray starts inside the
    // slab. Render rays hit at any distance, pick rays only within the grid. The unbounded flag
    // lifts that limit for the plane alone, and only the plane accepts a point 1e-11 past the
    // edge. From the origin upwards the plane is met at t = 0, which is no hit, while the slab is
    // left at 1 / 2 = 0.5.
    const Row rows[] = {
        {"parallel within 0.00001", {0, 5, 0}, {1, 0.0000099, 0}, false, false, false, 0, false, 0},
        {"parallel inside the slab", {0, 0.5, 0}, {1, -0.0000099, 0}, false, false, false, 0, false, 0},
        {"a render ray far out", {100, 5, 100}, {0, -1, 0}, false, false, true, 5, true, 4},
        {"a pick ray far out", {100, 5, 100}, {0, -1, 0}, true, false, false, 0, false, 0},
        {"a pick ray for unbounded planes", {100, 5, 100}, {0, -1, 0}, true, true, true, 5, false, 0},
        {"a pick ray inside the grid", {5, 5, 5}, {0, -1, 0}, true, false, true, 5, true, 4},
        {"a pick ray within the tolerance", {10 + 1e-11, 5, 0}, {0, -1, 0}, true, false, true, 5, false, 0},
        {"from inside the slab upwards", {0, 0, 0}, {0, 2, 0}, false, false, false, 0, true, 0.5},
        {"from below upwards", {0, -5, 0}, {0, 1, 0}, false, false, true, 5, true, 4},
        {"from above, away", {0, 5, 0}, {0, 1, 0}, false, false, false, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (C3dPrimitive* object :
            {static_cast<C3dPrimitive*>(plane.get()), static_cast<C3dPrimitive*>(slab.get())}) {
            const bool isPlane = object == plane.get();
            auto ray = bench.Ray(row.origin, row.direction);
            // Both flags are read during Intersect, so they have to be on the ray before the call.
            ray->m_bPickRay = row.pick;
            ray->m_bUnboundedPlanes = row.unbounded;
            const uint32_t misses = bench.stats.m_nRayMisses;
            const bool hit = object->Intersect(*ray);
            ASSERT_EQ(hit, isPlane ? row.planeHit : row.slabHit) << (isPlane ? "plane" : "slab");
            if (hit) {
                EXPECT_DOUBLE_EQ(ray->m_eHitDistance, isPlane ? row.planeT : row.slabT);
                // The normal is +y on the slab's lower face too, as the row from below requires.
                EXPECT_TRUE(VectorNear(ray->m_surfPointA, {0, 1, 0}));
                EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 1, 0}));
                // u and v are the coordinates divided by 10 without any limit: a hit at x = 100
                // has u = 10.
                EXPECT_DOUBLE_EQ(ray->m_eU, ray->m_objPoint.x / 10);
                EXPECT_DOUBLE_EQ(ray->m_eV, ray->m_objPoint.z / 10);
            } else {
                EXPECT_EQ(bench.stats.m_nRayMisses, misses + 1);
            }
        }
    }
}

TEST_F(PlaneAndSlab, SlabFacesLieExactlyOnTheirPlanes)
{
    // EXPECT_EQ allows no rounding at all: even for slanted rays, y has to be exactly the height
    // of the face.
    auto ray = bench.Ray({0.3, 5, 0.7}, {0.1, -1, 0.2});
    ASSERT_TRUE(slab->Intersect(*ray));
    EXPECT_EQ(ray->m_objPoint.y, 1);
    auto below = bench.Ray({0.3, -5, 0.7}, {0.1, 1, 0.2});
    ASSERT_TRUE(slab->Intersect(*below));
    EXPECT_EQ(below->m_objPoint.y, -1);
}

TEST_F(PlaneAndSlab, PlaneCrossingsWithAndWithoutTheFloor)
{
    struct Row {
        C3dVector origin, direction;
        bool close;
        uint32_t count;
        double first, second;
        uint8_t firstVisible;
    };
    // Closing the plane adds an invisible floor at y = -1000000. From y = 5 it is met at 1000005;
    // from y = -2000000 upwards it comes first, at 1000000, and the plane second. A parallel ray
    // gets no records even when closing is asked for.
    const Row rows[] = {
        {{0, 5, 0}, {0, -1, 0}, false, 1, 5, 0, 1},
        {{0, 5, 0}, {0, -1, 0}, true, 2, 5, 1000005, 1},
        {{0, -2000000, 0}, {0, 1, 0}, true, 2, 1000000, 2000000, 0},
        {{0, 5, 0}, {1, 0, 0}, true, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, row.direction);
        EXPECT_TRUE(plane->LineCrossings(*ray, *hits, row.close));
        ASSERT_EQ(hits->Count(), row.count);
        if (row.count == 0)
            continue;
        EXPECT_DOUBLE_EQ((*hits)[0].m_eDistance, row.first);
        EXPECT_EQ((*hits)[0].m_bVisible, row.firstVisible);
        if (row.count == 2) {
            EXPECT_DOUBLE_EQ((*hits)[1].m_eDistance, row.second);
            EXPECT_EQ((*hits)[1].m_bVisible, 1 - row.firstVisible);
            // The floor is whichever record is invisible, so it may be first or second.
            const CHitRecord& floor = row.firstVisible ? (*hits)[1] : (*hits)[0];
            EXPECT_EQ(floor.m_objPoint.y, -C3dPlane::kFloorDepth);
        }
    }
}

TEST_F(PlaneAndSlab, SlabCrossings)
{
    auto hits = MakeHits();
    auto down = bench.Ray({0, 5, 0}, {0, -1, 0});
    EXPECT_TRUE(slab->AllCrossings(*down, *hits));
    ASSERT_EQ(hits->Count(), 2u);
    EXPECT_EQ((*hits)[0].m_eDistance, 4);
    EXPECT_EQ((*hits)[1].m_eDistance, 6);

    // This ray runs inside the slab and never meets a face. Two invisible records at -1000000 and
    // 1000000 stand in for entry and exit, so the line still counts as inside in between. Their
    // point and surface object stay at the defaults, and only the object is set.
    auto inside = bench.Ray({3, 0.5, 0}, {1, 0, 0});
    auto parallel = MakeHits();
    EXPECT_TRUE(slab->AllCrossings(*inside, *parallel));
    ASSERT_EQ(parallel->Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const CHitRecord& record = (*parallel)[i];
        EXPECT_EQ(record.m_eDistance, i == 0 ? -1000000 : 1000000);
        EXPECT_EQ(record.m_bVisible, 0);
        EXPECT_EQ(record.m_pObject, slab.get());
        EXPECT_EQ(record.m_point, C3dVector());
        EXPECT_EQ(record.m_pSurfaceObject, nullptr);
    }
    // Parallel but above the slab at y = 1.5, the line is outside all along and gets no such pair.
    auto outside = bench.Ray({3, 1.5, 0}, {1, 0, 0});
    auto none = MakeHits();
    EXPECT_TRUE(slab->AllCrossings(*outside, *none));
    EXPECT_EQ(none->Count(), 0u);
}

TEST_F(PlaneAndSlab, InsideTestsParametersAndBounds)
{
    EXPECT_FALSE(plane->Contains({0, -1, 0}));
    // Until this flag is set the plane contains nothing. With it, the half-space below y = 0 is
    // inside, the plane itself excluded.
    plane->SetFlags2(C3dPlane::kBooleanMember, true);
    EXPECT_FALSE(plane->Contains({0, 0, 0}));
    EXPECT_TRUE(plane->Contains({0, -0.001, 0}));
    EXPECT_EQ(plane->InsideDepth({0, -5, 0}), 1);

    EXPECT_EQ(slab->InsideDepth({0, 0, 0}), 1);
    EXPECT_EQ(slab->InsideDepth({0, 1, 0}), 0);
    // Depth is 1 - |y| but stops at 0: y = -3 would otherwise give -2.
    EXPECT_EQ(slab->InsideDepth({0, -3, 0}), 0);
    EXPECT_DOUBLE_EQ(slab->InsideDepth({0, 0.25, 0}), 0.75);
    EXPECT_FALSE(slab->Contains({0, 1, 0}));
    EXPECT_TRUE(slab->Contains({0, 0.999, 0}));

    double u = 0;
    double v = 0;
    // The plane's own mapping spans the grid from -10 to 10 with 0 to 1, so x = 10 gives 1, z =
    // -10 gives 0 and (0.5, 0.5) is the origin. A ray hit at the same spot reports z / 10 = -1 for
    // v, as checked below. The slab's UVToPoint follows the hit's scale: 0.5 * 10 = 5.
    EXPECT_TRUE(plane->PointToUV({10, 0, -10}, 0, u, v));
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 0);
    C3dVector p {1, 1, 1};
    int32_t side = 0;
    plane->UVToPoint(0.5, 0.5, p, side);
    EXPECT_EQ(p, C3dVector());
    slab->UVToPoint(0.5, 0.25, p, side);
    EXPECT_EQ(p, C3dVector(5, 0, 2.5));
    auto ray = bench.Ray({10, 5, -10}, {0, -1, 0});
    ASSERT_TRUE(plane->Intersect(*ray));
    EXPECT_EQ(ray->m_eU, 1);
    EXPECT_EQ(ray->m_eV, -1);

    C3dBox box;
    plane->CalcBounds(box, Translation(0, 2, 0));
    EXPECT_EQ(box, (C3dBox {{-10, 2, -10}, {10, 2, 10}}));
    slab->CalcBounds(box, C34Matrix());
    EXPECT_EQ(box, slab->ShapeBox());
    // Both report themselves unbounded although CalcBounds returns the finite box of the grid.
    EXPECT_TRUE(plane->IsUnbounded());
    EXPECT_TRUE(slab->IsUnbounded());
    EXPECT_FALSE(plane->IsSolid());
    EXPECT_TRUE(slab->IsSolid());
    auto inside = bench.Ray({0, 0.5, 0}, {1, 0, 0});
    // One crossing is an odd count, which means inside for the solid slab but not for the plane.
    plane->SetRayCrossings(*inside, 1);
    EXPECT_FALSE(plane->IsRayInside(*inside));
    slab->SetRayCrossings(*inside, 1);
    EXPECT_TRUE(slab->IsRayInside(*inside));
    EXPECT_EQ(plane->TriangleCount(), 1);
    EXPECT_EQ(slab->TriangleCount(), 2);
}

using PlaneAndSlabWireframes = SharedSpool;

TEST_F(PlaneAndSlabWireframes, FixedGridAndHatchedBox)
{
    ASSERT_EQ(C3dPlane::CreateSharedWireframe(), kErrNone);
    ASSERT_EQ(C3dSlab::CreateSharedWireframe(), kErrNone);
    // The second pass doubles the first resolution; equal counts show that it is ignored and that
    // a rebuild replaces entries instead of appending. The plane's 36 vertices serve 18 edges, two
    // for each.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(C3dPlane::BuildSharedWireframe(8 * (pass + 1), 16, 32), kErrNone);
        ASSERT_EQ(C3dSlab::BuildSharedWireframe(8 * (pass + 1), 16, 32), kErrNone);
        EXPECT_EQ(C3dPlane::SharedWireframe()->Vertices().Count(), 36u);
        EXPECT_EQ(C3dPlane::SharedWireframe()->Edges().Count(), 18u);
        EXPECT_EQ(C3dSlab::SharedWireframe()->Vertices().Count(), 64u);
        EXPECT_EQ(C3dSlab::SharedWireframe()->Edges().Count(), 72u);
    }
    CSpoolDynTable<SEdge>& edges = C3dSlab::SharedWireframe()->Edges();
    // The edge table must be held while its entries are read, and it is released before the
    // wireframe is freed.
    ASSERT_TRUE(edges.Hold());
    // Every slab edge joins two distinct vertices of the table, on one face or a vertical side.
    for (uint32_t i = 0; i < edges.Count(); ++i) {
        const SEdge& e = edges.Entries()[i];
        EXPECT_LT(e.first, 64u);
        EXPECT_LT(e.second, 64u);
        EXPECT_NE(e.first, e.second);
    }
    // These edges pin the order of the hatching, which the counts and index ranges above would not
    // notice.
    EXPECT_EQ(edges.Entries()[15].first, 23u);
    EXPECT_EQ(edges.Entries()[15].second, 25u);
    EXPECT_EQ(edges.Entries()[22].second, 0u);
    EXPECT_EQ(edges.Entries()[29].second, 7u);
    static_cast<void>(edges.Release());
    EXPECT_EQ(C3dPlane::FreeSharedWireframe(), kErrNone);
    EXPECT_EQ(C3dSlab::FreeSharedWireframe(), kErrNone);
}

} // namespace
