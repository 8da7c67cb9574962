/*
 * Tests a cone with its apex at y = 1 and a base of radius 1 at y = -1, so the mantle's radius at
 * height y is (1 - y) / 2. Rays from the bench check the nearest hit, and separate hit tables
 * check the pair of crossings along the line. The wireframe test creates, builds and frees the
 * tables that the class shares.
 */
#include "application/objects/primitives/3dCone.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Cone : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dCone> cone = MakePrimitive<C3dCone>();
};

TEST_F(Cone, NearestHitsOfBaseApexAndMantle)
{
    // The outward mantle normal at (-0.5, 0, 0): the radius shrinks by 0.5 per unit of height,
    // hence y is half the size of x before normalising.
    const C3dVector side = [] {
        C3dVector n(-1, 0.5, 0);
        n.Normalize();
        return n;
    }();
    struct Row {
        const char* what;
        C3dVector origin, direction;
        double t;
        int32_t part;
        C3dVector normal;
        double u, v;
    };
    const Row rows[] = {
        // The mantle's double root at the apex is nearer than the base at 6.
        {"down the axis: the apex", {0, 5, 0}, {0, -1, 0}, 4, C3dCone::kPartMantle, {0, 1, 0}, 0, 1},
        {"across at y = 0", {-5, 0, 0}, {1, 0, 0}, 4.5, C3dCone::kPartMantle, side, 0.5, 0.5},
        {"up from below: the base", {0, -5, 0}, {0, 1, 0}, 4, C3dCone::kPartBase, {0, -1, 0}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_TRUE(cone->Intersect(*ray));
        EXPECT_NEAR(ray->m_eHitDistance, row.t, 1e-9);
        EXPECT_EQ(ray->m_nHitPart, row.part);
        EXPECT_TRUE(VectorNear(ray->m_geomNormal, row.normal, 1e-9));
        EXPECT_NEAR(ray->m_eU, row.u, 1e-9);
        EXPECT_NEAR(ray->m_eV, row.v, 1e-9);
    }
    // At x = 0.5 the full double cone is met at y = 2, on the mirrored nappe, and at y = 0. Only
    // the second belongs to the shape, so t is 2.
    auto above = bench.Ray({0.5, 2, 0}, {0, -1, 0});
    EXPECT_TRUE(cone->Intersect(*above)) << "the mirrored nappe above the apex is dropped";
    EXPECT_NEAR(above->m_eHitDistance, 2, 1e-9);
}

TEST_F(Cone, CrossingsInAscendingOrder)
{
    struct Row {
        C3dVector origin, direction;
        double first, second;
    };
    const Row rows[] = {
        {{0, 5, 0}, {0, -1, 0}, 4, 6},
        {{0, -5, 0}, {0, 1, 0}, 4, 6},
        {{-5, 0, 0}, {1, 0, 0}, 4.5, 5.5},
    };
    for (const Row& row : rows) {
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, row.direction);
        EXPECT_TRUE(cone->AllCrossings(*ray, *hits));
        ASSERT_EQ(hits->Count(), 2u);
        EXPECT_NEAR((*hits)[0].m_eDistance, row.first, 1e-9);
        EXPECT_NEAR((*hits)[1].m_eDistance, row.second, 1e-9);
    }
}

TEST_F(Cone, SurfaceParametersDepthAndBounds)
{
    // Both start at 1 so that the zeros expected below must have been written by the call.
    double u = 1, v = 1;
    C3dVector dPdu, dPdv;
    cone->SurfaceAt({0.25, 0.5, 0}, -1, u, v, dPdu, dPdv);
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_DOUBLE_EQ(u, 0);
    // Above the apex no mantle radius is left, and both parameters come out as 0.
    cone->SurfaceAt({0, 1.5, 0}, -1, u, v, dPdu, dPdv);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
    C3dVector point;
    int32_t side = 0;
    cone->UVToPoint(0.3, 0.6, point, side);
    EXPECT_TRUE(VectorNear(point, {0, -1, 0}));

    const struct {
        C3dVector point;
        double depth;
        // The first point is the centre of the inscribed sphere, whose radius is 2 / (1 + sqrt(5))
        // = 0.618034. Depth is 1 there and 0 on the surface, and surface points do not count as
        // contained.
        bool inside;
    } rows[] = {{{0, -1 + 0.618034, 0}, 1, true}, {{0, -1, 0}, 0, false}, {{0.5, 0, 0}, 0, false},
        {{0, 1, 0}, 0, false}};
    for (const auto& row : rows) {
        EXPECT_NEAR(cone->InsideDepth(row.point), row.depth, 1e-6);
        EXPECT_EQ(cone->Contains(row.point), row.inside);
    }
    C3dBox box;
    cone->CalcBounds(box, C34Matrix());
    EXPECT_TRUE(VectorNear(box.min, {-1, -1, -1}));
    EXPECT_TRUE(VectorNear(box.max, {1, 1, 1}));
}

struct ConeWireframe : SharedSpool { };

TEST_F(ConeWireframe, ABaseRingJoinedToTheApex)
{
    ASSERT_EQ(C3dCone::CreateSharedWireframe(), 0);
    // A table has one vertex per base segment plus the apex, and two edges per segment: 8 gives 9
    // vertices and 16 edges. The 0 is raised to 3 segments.
    ASSERT_EQ(C3dCone::BuildSharedWireframe(8, 0, 32), 0);
    EXPECT_EQ(C3dCone::SharedWireframe(1)->Vertices().Count(), 9u);
    EXPECT_EQ(C3dCone::SharedWireframe(1)->Edges().Count(), 16u);
    EXPECT_EQ(C3dCone::SharedWireframe(2)->Vertices().Count(), 4u) << "at least three segments";
    EXPECT_EQ(C3dCone::SharedWireframe(3)->Vertices().Count(), 33u);
    EXPECT_EQ(C3dCone::FreeSharedWireframe(), 0);
}

} // namespace
