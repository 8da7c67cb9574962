/*
 * Tests a cylinder of radius 1 around the y axis, closed by caps at y = -1 and y = 1. Rays from
 * the bench are tried against caps and mantle for the nearest hit, for pairs of crossings, and for
 * a hit that is deferred in the cache and picked up by a second call. The wireframe test goes
 * through creation, building, a single-table rebuild and freeing of the tables shared by the
 * class.
 */
#include "application/objects/primitives/3dCylinder.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Cylinder : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dCylinder> cylinder = MakePrimitive<C3dCylinder>();
};

TEST_F(Cylinder, NearestHitsOfCapsAndMantle)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t;
        int32_t part;
        C3dVector normal;
    };
    const Row rows[] = {
        {"down the axis: the top cap", {0, 5, 0}, {0, -1, 0}, true, 4, C3dCylinder::kPartTop, {0, 1, 0}},
        {"up the axis: the bottom cap", {0, -5, 0}, {0, 1, 0}, true, 4, C3dCylinder::kPartBottom, {0, -1, 0}},
        {"along x: the mantle", {-5, 0, 0}, {1, 0, 0}, true, 4, C3dCylinder::kPartMantle, {-1, 0, 0}},
        // Directions are not normalised: a short one down the axis is too flat for the caps.
        {"too flat for a cap", {0, 2, 0}, {0, -0.00001, 0}, false, 0, 0, {}},
        {"just steep enough", {0, 2, 0}, {0, -0.00002, 0}, true, 50000, C3dCylinder::kPartTop, {0, 1, 0}},
        // Cap and mantle meet at the rim at one distance: the cap, tried first, wins.
        {"through the rim", {-2, 2, 0}, {1, -1, 0}, true, 1, C3dCylinder::kPartTop, {0, 1, 0}},
        {"beside", {2, 5, 0}, {0, -1, 0}, false, 0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(cylinder->Intersect(*ray), row.hit);
        if (!row.hit) {
            EXPECT_TRUE(bench.worker.RayCache(cylinder->RayCacheSlot(), cylinder->RayCacheOwner())
                            ->HoldsMiss(ray->Serial()));
            continue;
        }
        EXPECT_NEAR(ray->m_eHitDistance, row.t, 1e-9);
        EXPECT_EQ(ray->m_nHitPart, row.part);
        EXPECT_TRUE(VectorNear(ray->m_geomNormal, row.normal, 1e-9));
        // On the axis a cap hit has no defined angle, so u and v are only required to be finite
        // numbers.
        EXPECT_TRUE(std::isfinite(ray->m_eU) && std::isfinite(ray->m_eV));
    }
}

TEST_F(Cylinder, CrossingsComeInAscendingPairs)
{
    struct Row {
        C3dVector origin, direction;
        double first, second;
    };
    // Crossings are taken along the whole line, hence -6 and -4 for the ray that starts beyond the
    // cylinder. The last row passes through both rims, at t = 2 and t = 4; cap and mantle meet
    // there, yet each rim point gives one record.
    const Row rows[] = {
        {{0, 5, 0}, {0, -1, 0}, 4, 6},
        {{0, -5, 0}, {0, 1, 0}, 4, 6},
        {{-5, 0, 0}, {1, 0, 0}, 4, 6},
        {{5, 0, 0}, {1, 0, 0}, -6, -4},
        // One cap and one mantle crossing: the nearer mantle crossing goes before the cap.
        {{-2, 0, 0}, {1, 0.5, 0}, 1, 2},
        {{-3, 3, 0}, {1, -1, 0}, 2, 4},
    };
    for (const Row& row : rows) {
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, row.direction);
        EXPECT_TRUE(cylinder->AllCrossings(*ray, *hits));
        ASSERT_EQ(hits->Count(), 2u);
        EXPECT_NEAR((*hits)[0].m_eDistance, row.first, 1e-9);
        EXPECT_NEAR((*hits)[1].m_eDistance, row.second, 1e-9);
    }
    // A table with no room is not an error: the call still returns true and the count stays 0.
    auto full = MakeHits(0);
    auto ray = bench.Ray({0, 5, 0}, {0, -1, 0});
    EXPECT_TRUE(cylinder->AllCrossings(*ray, *full));
    EXPECT_EQ(full->Count(), 0u);
}

TEST_F(Cylinder, ADeferredMantleHitComesBackFromTheCache)
{
    // At x = 0.6 the mantle is met at z = -0.8, so t is 4.2, past the far limit of 2. The first
    // call therefore returns false and leaves the hit for the second.
    auto ray = bench.Ray({0.6, 0.25, -5}, {0, 0, 1}, 0, 2);
    EXPECT_FALSE(cylinder->Intersect(*ray));
    const double t = 5 - 0.8;
    EXPECT_NEAR(ray->m_eNearest, t, 1e-12);
    ray->m_eNear = 2;
    ray->m_eFar = 10;
    ASSERT_TRUE(cylinder->Intersect(*ray));
    EXPECT_NEAR(ray->m_eHitDistance, t, 1e-12);
    EXPECT_EQ(ray->m_nHitPart, C3dCylinder::kPartMantle);
    // u starts at +x and grows through +z. This point has negative z, so its angle is the full
    // turn less acos(0.6).
    EXPECT_NEAR(ray->m_eU, 1 - std::acos(0.6) / (2 * M_PI), 1e-12);
    EXPECT_NEAR(ray->m_eV, 0.625, 1e-12);
    // The deferring call counted as a miss and the second as a hit. Absolute counts work because
    // the bench is new for each test.
    EXPECT_EQ(bench.stats.m_nRayHits, 1u);
    EXPECT_EQ(bench.stats.m_nRayMisses, 1u);
}

TEST_F(Cylinder, SurfaceParametersPointsAndInsideTests)
{
    double u = 0, v = 0;
    C3dVector dPdu, dPdv;
    cylinder->SurfaceAt({0, 1, 0}, -1, u, v, dPdu, dPdv);
    EXPECT_EQ(u, 0);
    EXPECT_TRUE(VectorNear(dPdv, {0, 0, -1}));
    // Just under the rim the mantle is chosen: v = (0.999 + 1) / 2 = 0.9995, and +z is a quarter
    // turn from +x.
    cylinder->SurfaceAt({0, 0.999, 1}, -1, u, v, dPdu, dPdv);
    EXPECT_DOUBLE_EQ(u, 0.25);
    EXPECT_DOUBLE_EQ(v, 0.9995);
    // A point a rounding step past the rim still gives a number.
    cylinder->SurfaceAt({1.0000000000000002, 0, 0}, 2, u, v, dPdu, dPdv);
    // std::acos of a value above 1 is NaN, which would fail this comparison.
    EXPECT_EQ(u, 0);

    C3dVector a, b;
    int32_t side = 2;
    // On side 2 the two calls differ only in u and must give the same point; u has no influence
    // there.
    cylinder->UVToPoint(0.3, 0.5, a, side);
    cylinder->UVToPoint(0.7, 0.5, b, side);
    EXPECT_TRUE(VectorNear(a, b, 1e-12));
    side = 1;
    cylinder->UVToPoint(0.3, 0.5, a, side);
    EXPECT_TRUE(VectorNear(a, {0, -1, 0}));

    const struct {
        C3dVector point;
        bool inside;
        // Depth is the smaller of the distances to mantle and caps: for (0.5, -0.25, 0) these are
        // 0.5 and 0.75. Points on the surface have depth 0 and are not contained.
        double depth;
    } rows[]
        = {{{0, 0, 0}, true, 1}, {{1, 0, 0}, false, 0}, {{0, 1, 0}, false, 0}, {{0.5, -0.25, 0}, true, 0.5}};
    for (const auto& row : rows) {
        EXPECT_EQ(cylinder->Contains(row.point), row.inside);
        EXPECT_DOUBLE_EQ(cylinder->InsideDepth(row.point), row.depth);
    }
    C3dBox box;
    cylinder->CalcBounds(box, C34Matrix());
    EXPECT_TRUE(VectorNear(box.min, {-1, -1, -1}));
    EXPECT_TRUE(VectorNear(box.max, {1, 1, 1}));
}

struct CylinderWireframe : SharedSpool { };

TEST_F(CylinderWireframe, RingsAtEachResolutionAndClampedCounts)
{
    ASSERT_EQ(C3dCylinder::CreateSharedWireframe(), 0);
    // Each segment adds one vertex to either ring and three edges: two ring edges and one upright.
    // Counts of 8 and 16 give 16 and 32 vertices; -5 is raised to 3 segments and gives 6.
    ASSERT_EQ(C3dCylinder::BuildSharedWireframe(8, 16, -5), 0);
    const struct {
        uint32_t table;
        uint32_t vertices;
    } rows[] = {{1, 16}, {2, 32}, {3, 6}};
    for (const auto& row : rows) {
        CGeometryTables* table = C3dCylinder::SharedWireframe(row.table);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Vertices().Count(), row.vertices) << row.table;
        EXPECT_EQ(table->Edges().Count(), row.vertices / 2 * 3) << row.table;
    }
    EXPECT_EQ(C3dCylinder::DrawnWireframe(true, true), C3dCylinder::SharedWireframe(2));
    EXPECT_EQ(C3dCylinder::DrawnWireframe(false, false), C3dCylinder::SharedWireframe(3));
    // The huge count is cut to 1024 segments, hence 2048 vertices. The call refills table 1,
    // replacing its earlier 16 vertices.
    ASSERT_EQ(C3dCylinder::BuildWireframeTable(C3dCylinder::SharedWireframe(1), 1 << 30), 0);
    EXPECT_EQ(C3dCylinder::SharedWireframe(1)->Vertices().Count(), 2048u);
    EXPECT_EQ(C3dCylinder::FreeSharedWireframe(), 0);
    // Freeing also clears the shared pointer, so later readers get null instead of a dangling
    // table.
    EXPECT_EQ(C3dCylinder::SharedWireframe(1), nullptr);
}

} // namespace
