/*
 * Checks a flat square in the plane y = 0 that reaches from -1 to 1 in x and z. Rays from the
 * bench test the nearest hit, with misses kept in the worker's cache, and the crossings of the
 * line, to which a second, invisible one can be added. Because the square encloses no volume, the
 * inside questions have fixed answers. The shared wireframe is created, built and freed by its own
 * test.
 */
#include "application/objects/primitives/3dSquare.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Square : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dSquare> square = MakePrimitive<C3dSquare>();
};

TEST_F(Square, IntersectTable)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t, u, v;
    };
    // u is (x + 1) / 2 and v is (z + 1) / 2, so x = 0.5 and z = -0.5 give 0.75 and 0.25. The edge
    // itself belongs to the square. The ray with d.y of 1e-5 would reach the plane at t = 1 and x
    // = 1, still on the edge, but counts as parallel; twice that slope is accepted.
    const Row rows[] = {
        {"from above", {0.5, 2, -0.5}, {0, -1, 0}, true, 2, 0.75, 0.25},
        {"from below", {0.5, -2, -0.5}, {0, 1, 0}, true, 2, 0.75, 0.25},
        {"through the corner", {1, 1, 1}, {0, -1, 0}, true, 1, 1, 1},
        {"just past the edge", {1.000001, 1, 0}, {0, -1, 0}, false, 0, 0, 0},
        {"d.y of 1e-5", {0, 1e-5, 0}, {1, -1e-5, 0}, false, 0, 0, 0},
        {"d.y of 2e-5", {0, 2e-5, 0}, {0, -2e-5, 0}, true, 1, 0.5, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(square->Intersect(*ray), row.hit);
        if (!row.hit) {
            EXPECT_TRUE(bench.worker.RayCache(square->RayCacheSlot(), square->RayCacheOwner())
                            ->HoldsMiss(ray->Serial()));
            continue;
        }
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, row.t);
        EXPECT_DOUBLE_EQ(ray->m_eU, row.u);
        EXPECT_DOUBLE_EQ(ray->m_eV, row.v);
        EXPECT_EQ(ray->m_objPoint.y, 0);
        // The same normal is expected from above and below: it is not turned towards the ray.
        EXPECT_EQ(ray->m_surfPointA, C3dVector(0, 1, 0));
        EXPECT_EQ(ray->m_dPdu, C3dVector(1, 0, 0));
        EXPECT_EQ(ray->m_dPdv, C3dVector(0, 0, 1));
    }
}

TEST_F(Square, CrossingsAndTheClosingCrossing)
{
    // A flat shape is crossed once, which leaves a line without an exit. With close set, a second
    // crossing follows kThickness farther on. It is marked invisible, and as the ray runs along -y
    // its point lies at y = -kThickness.
    for (const bool close : {false, true}) {
        auto hits = MakeHits();
        auto ray = bench.Ray({0.5, 2, -0.5}, {0, -1, 0});
        EXPECT_TRUE(square->LineCrossings(*ray, *hits, close));
        ASSERT_EQ(hits->Count(), close ? 2u : 1u);
        EXPECT_EQ((*hits)[0].m_eDistance, 2);
        EXPECT_EQ((*hits)[0].m_bVisible, 1);
        if (close) {
            EXPECT_EQ((*hits)[1].m_eDistance, 2 + C3dSquare::kThickness);
            EXPECT_EQ((*hits)[1].m_bVisible, 0);
            EXPECT_NEAR((*hits)[1].m_objPoint.y, -C3dSquare::kThickness, 1e-15);
        }
    }
    auto hits = MakeHits();
    auto behind = bench.Ray({0.5, -2, -0.5}, {0, -1, 0});
    EXPECT_TRUE(square->AllCrossings(*behind, *hits));
    ASSERT_EQ(hits->Count(), 1u);
    // The plane lies behind the origin here, so the distance is negative, and this call adds no
    // closing crossing.
    EXPECT_EQ((*hits)[0].m_eDistance, -2);
}

TEST_F(Square, ConstantsAndTheUnboundedFlag)
{
    EXPECT_EQ(square->InsideDepth({0, 0, 0}), 1);
    EXPECT_FALSE(square->Contains({0, 0, 0}));
    auto ray = bench.Ray({0.5, 2, -0.5}, {0, -1, 0});
    // An odd count would put the ray inside a closed shape; the square answers no even so,
    // although it keeps the count.
    square->SetRayCrossings(*ray, 1);
    EXPECT_FALSE(square->IsRayInside(*ray));
    EXPECT_FALSE(square->IsUnbounded());
    // From here on the square is flagged unbounded. Only IsUnbounded follows the flag: the box is
    // still the finite shape box.
    square->SetFlags3(C3dSquare::kUnbounded, true);
    EXPECT_TRUE(square->IsUnbounded());
    EXPECT_FALSE(square->IsClosed());
    EXPECT_FALSE(square->IsSolid());
    EXPECT_TRUE(square->KeepsCrossingCount());
    C3dBox box;
    square->CalcBounds(box, C34Matrix());
    EXPECT_EQ(box, square->ShapeBox());
    C3dVector p;
    int32_t part = 0;
    // The inverse mapping is x = 2u - 1 and z = 2v - 1, giving 0.5 and -0.5; PointToUV must lead
    // back to the same parameters.
    square->UVToPoint(0.75, 0.25, p, part);
    EXPECT_EQ(p, C3dVector(0.5, 0, -0.5));
    double u = 0;
    double v = 0;
    EXPECT_TRUE(square->PointToUV(p, 0, u, v));
    EXPECT_EQ(u, 0.75);
    EXPECT_EQ(v, 0.25);
}

using SquareWireframe = SharedSpool;

TEST_F(SquareWireframe, Outline)
{
    ASSERT_EQ(C3dSquare::CreateSharedWireframe(), kErrNone);
    ASSERT_EQ(C3dSquare::BuildSharedWireframe(8, 16, 32), kErrNone);
    // Four corners and four edges, whatever resolutions are passed to the build.
    EXPECT_EQ(C3dSquare::SharedWireframe()->Vertices().Count(), 4u);
    EXPECT_EQ(C3dSquare::SharedWireframe()->Edges().Count(), 4u);
    EXPECT_EQ(C3dSquare::FreeSharedWireframe(), kErrNone);
}

} // namespace
