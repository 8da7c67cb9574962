/*
 * Checks how a pyramid with its apex at y = 0.5 and a square base of half width 0.5 at y = -0.5
 * answers rays, surface queries, inside tests and bounds. The bench makes a ray, the pyramid
 * writes a hit into that ray, and a miss is looked up in the ray cache of the bench's worker. The
 * table tests run their rows against one pyramid with a new ray per row. The wireframe belongs to
 * the class and not to an object, so its test creates, builds and frees it in that order.
 */
#include "application/objects/primitives/3dPyramid.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The side normals are made of these two: kA is the upward component and kB the outward one, whose
// axis and sign depend on the side.
constexpr double kA = C3dPyramid::kA;
constexpr double kB = C3dPyramid::kB;

struct Pyramid : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dPyramid> pyramid = MakePrimitive<C3dPyramid>();
};

TEST_F(Pyramid, IntersectTable)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t;
        int32_t face;
        C3dVector normal;
        double u, v;
    };
    // At height y a side stands (0.5 - y) / 2 from the axis, so at y = 0 it is 0.25 away and a ray
    // from 5 hits at 4.75. There the side is 0.5 wide, so z = 0.1 gives u = 0.1 / 0.5 + 0.5 = 0.7,
    // and v is y + 0.5.
    const Row rows[] = {
        {"the base from below", {0, -5, 0}, {0, 1, 0}, true, 4.5, 0, {0, 1, 0}, 0.5, 0.5},
        {"the -z side", {0, 0, -5}, {0, 0, 1}, true, 4.75, 1, {0, kA, -kB}, 0.5, 0.5},
        {"the +x side", {5, 0, 0.1}, {-1, 0, 0}, true, 4.75, 4, {kB, kA, 0}, 0.7, 0.5},
        {"the apex: the -x side first", {-5, 0.5, 0}, {1, 0, 0}, true, 5, 2, {-kB, kA, 0}, 0.5, 1},
        {"above the apex", {-5, 0.6, 0}, {1, 0, 0}, false, 0, 0, {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(pyramid->Intersect(*ray), row.hit);
        if (!row.hit) {
            // A miss must also be stored under the ray's serial number, not just returned.
            EXPECT_TRUE(bench.worker.RayCache(pyramid->RayCacheSlot(), pyramid->RayCacheOwner())
                            ->HoldsMiss(ray->Serial()));
            continue;
        }
        EXPECT_NEAR(ray->m_eHitDistance, row.t, 1e-4);
        EXPECT_EQ(ray->m_nHitPart, row.face);
        EXPECT_EQ(ray->m_surfPointA, row.normal);
        EXPECT_NEAR(ray->m_eU, row.u, 1e-5);
        EXPECT_NEAR(ray->m_eV, row.v, 1e-5);
    }
}

TEST_F(Pyramid, CrossingsAreTheEntryAndTheExit)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        uint32_t count;
        double first, second;
    };
    // A line that meets an edge or the apex touches several faces at one distance, yet the list
    // must hold one entry and one exit. In the base edge row the line reaches (-0.5, -0.5, 0.25)
    // at 4.5 and the +z side at (0, 0, 0.25) at 5. Through the apex alone both distances are 5, so
    // the count stays even.
    const Row rows[] = {
        {"two sides", {0, 0, -5}, {0, 0, 1}, 2, 4.75, 5.25},
        {"base and apex region", {0, -5, 0}, {0, 1, 0}, 2, 4.5, 5.5},
        {"through the apex alone", {-5, 0.5, 0}, {1, 0, 0}, 2, 5, 5},
        {"a base edge and a side", {-5, -5, 0.25}, {1, 1, 0}, 2, 4.5, 5},
        {"through two lateral edges", {-5.25, 0, -5.25}, {1, 0, 1}, 2, 5, 5.5},
        {"missing", {-5, 0.6, 0}, {1, 0, 0}, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, row.direction);
        EXPECT_TRUE(pyramid->AllCrossings(*ray, *hits));
        // The count has to be right before the two entries are indexed below, so a wrong one ends
        // the test here.
        ASSERT_EQ(hits->Count(), row.count);
        if (row.count == 0)
            continue;
        EXPECT_NEAR((*hits)[0].m_eDistance, row.first, 1e-4);
        EXPECT_NEAR((*hits)[1].m_eDistance, row.second, 1e-4);
        EXPECT_LE((*hits)[0].m_eDistance, (*hits)[1].m_eDistance);
    }
}

TEST_F(Pyramid, SurfaceParametersAndPoints)
{
    struct Row {
        C3dVector point;
        int32_t part;
        double u, v;
        C3dVector dPdu, dPdv;
    };
    // Part -1 lets the pyramid find the face from the point. A point on no face, such as (0.3, 0,
    // 0.3), and the part number 7 give zero parameters and derivatives, still with a true result.
    // At the apex the sides have no width, so dPdu is zero while dPdv stays.
    const Row rows[] = {
        {{0.1, 0, -0.25}, -1, 0.7, 0.5, {1, 0, 0}, {0, 1, 0}},
        {{-0.25, 0, 0.1}, -1, 0.7, 0.5, {0, 0, 1}, {0, 1, 0}},
        {{0.3, 0, 0.3}, -1, 0, 0, {}, {}},
        {{0.1, 0, 0.25}, -1, 0.7, 0.5, {1, 0, 0}, {0, 1, 0}},
        {{0.25, 0, -0.1}, -1, 0.3, 0.5, {0, 0, 1}, {0, 1, 0}},
        {{0, 0.5, 0}, -1, 0, 0, {}, {0, 1, 0}},
        {{0.25, -0.5, -0.25}, -1, 0.75, 0.25, {1, 0, 0}, {0, 0, 1}},
        {{0.25, -0.5, -0.25}, 7, 0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.point));
        // The outputs start at 9 so that a row expecting zeros fails if they are left unwritten.
        double u = 9;
        double v = 9;
        C3dVector dPdu {9, 9, 9};
        C3dVector dPdv {9, 9, 9};
        EXPECT_TRUE(pyramid->SurfaceAt(row.point, row.part, u, v, dPdu, dPdv));
        EXPECT_DOUBLE_EQ(u, row.u);
        EXPECT_DOUBLE_EQ(v, row.v);
        EXPECT_EQ(dPdu, row.dPdu);
        EXPECT_EQ(dPdv, row.dPdv);
    }
    C3dVector p {5, 5, 5};
    int32_t part = 1;
    // On a side, v = 0.5 gives y = 0, where the width is 0.5, so x = (0.75 - 0.5) * 0.5 = 0.125.
    // On the base the width is 1 and x is 0.25.
    pyramid->UVToPoint(0.75, 0.5, p, part);
    EXPECT_EQ(p, C3dVector(0.125, 0, 0));
    part = 0;
    p = C3dVector(5, -0.5, 5);
    pyramid->UVToPoint(0.75, 0.5, p, part);
    EXPECT_EQ(p, C3dVector(0.25, -0.5, 0));
    part = 3;
    pyramid->UVToPoint(0.75, 0.5, p, part);
    EXPECT_EQ(p, C3dVector(0.25, -0.5, 0));
    C3dVector n;
    pyramid->NormalAt(n, p, 3);
    EXPECT_TRUE(VectorNear(n, C3dVector(0, kA, kB).MulScalar(1 / std::sqrt(kA * kA + kB * kB))));
}

TEST_F(Pyramid, InsideTestsBoundsAndWireframe)
{
    // This point is equally far from the base and the sides: 0.5 - 0.190983 = 0.309017 below it,
    // and 0.690983 / sqrt(5) = 0.309017 to a side. The depth is scaled to 1 there, falls to 0 on
    // the surface and is negative outside.
    EXPECT_NEAR(pyramid->InsideDepth({0, -0.190983, 0}), 1, 1e-6);
    EXPECT_NEAR(pyramid->InsideDepth({0.2, -0.5, 0.1}), 0, 1e-12);
    EXPECT_LT(pyramid->InsideDepth({0, 0.6, 0}), 0);
    EXPECT_FALSE(pyramid->Contains({0, 0.5, 0}));
    EXPECT_TRUE(pyramid->Contains({0, 0.4, 0}));
    EXPECT_FALSE(pyramid->Contains({0.3, 0, 0}));
    C3dBox box;
    pyramid->CalcBounds(box, Translation(0, 1, 0));
    EXPECT_EQ(box, (C3dBox {{-0.5, 0.5, -0.5}, {0.5, 1.5, 0.5}}));
    EXPECT_EQ(pyramid->SideCount(), 3);
}

using PyramidWireframe = SharedSpool;

TEST_F(PyramidWireframe, BaseAndLateralEdges)
{
    ASSERT_EQ(C3dPyramid::CreateSharedWireframe(), kErrNone);
    ASSERT_EQ(C3dPyramid::BuildSharedWireframe(8, 16, 32), kErrNone);
    // Four base corners and the apex, joined by four base edges and four lateral ones; the three
    // resolutions passed to the build do not change these counts.
    EXPECT_EQ(C3dPyramid::SharedWireframe()->Vertices().Count(), 5u);
    EXPECT_EQ(C3dPyramid::SharedWireframe()->Edges().Count(), 8u);
    EXPECT_EQ(C3dPyramid::FreeSharedWireframe(), kErrNone);
}

} // namespace
