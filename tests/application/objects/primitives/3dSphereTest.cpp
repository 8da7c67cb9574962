/*
 * Checks a sphere of radius 1 around its own origin: nearest hits, crossings of the whole line,
 * surface parameters, inside tests, bounds and the shared wireframes. Rays come from the bench,
 * and the sphere answers in the ray's fields or in a list of crossings. Placing the sphere moves
 * hits and inside tests into world space, while its shape box and surface parameters stay in
 * object space. The wireframe tables are shared by the class, one per resolution, and exist only
 * between their creation and their release.
 */
#include "application/objects/primitives/3dSphere.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Sphere : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dSphere> sphere = MakePrimitive<C3dSphere>();
};

TEST_F(Sphere, IntersectTable)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t;
    };
    // Distances count in lengths of the direction vector: 4 units along (0, 0, 2) are t = 2. From
    // the centre the roots are -0.5 and 0.5, and the one behind the origin is passed over. At x =
    // 1 both roots are 5 and this still counts as a hit; slightly farther out there is no real
    // root. From z = 5 the roots are -6 and -4, so nothing is hit.
    const Row rows[] = {
        {"through the centre", {0, 0, -5}, {0, 0, 1}, true, 4},
        {"distances in units of d", {0, 0, -5}, {0, 0, 2}, true, 2},
        {"from the centre the far root", {0, 0, 0}, {0, 0, 2}, true, 0.5},
        {"tangent at its double root", {1, 0, -5}, {0, 0, 1}, true, 5},
        {"just past the tangent", {1.0000001, 0, -5}, {0, 0, 1}, false, 0},
        {"behind the origin", {0, 0, 5}, {0, 0, 1}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(sphere->Intersect(*ray), row.hit);
        CObjectRayCache* cache = bench.worker.RayCache(sphere->RayCacheSlot(), sphere->RayCacheOwner());
        if (row.hit) {
            EXPECT_DOUBLE_EQ(ray->m_eHitDistance, row.t);
        } else {
            EXPECT_TRUE(cache->HoldsMiss(ray->Serial()));
        }
    }
}

TEST_F(Sphere, HitCarriesNormalAndSurfaceParameters)
{
    // With the centre at z = 3 the near side is at world z = 2, which is 4 from the origin at -2.
    // The same hit is (0, 0, -1) in object space, so a mix-up of the two spaces would show in the
    // points below.
    Place(*sphere, Translation(0, 0, 3));
    auto ray = bench.Ray({0, 0, -2}, {0, 0, 1});
    ASSERT_TRUE(sphere->Intersect(*ray));
    EXPECT_EQ(ray->m_eHitDistance, 4);
    EXPECT_TRUE(VectorNear(ray->m_hitPoint, {0, 0, 2}));
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 0, -1}));
    EXPECT_TRUE(VectorNear(ray->m_normal, {0, 0, -1}));
    EXPECT_TRUE(VectorNear(ray->m_objPoint, {0, 0, -1}));
    EXPECT_TRUE(VectorNear(ray->m_surfPointA, {0, 0, -1}));
    EXPECT_DOUBLE_EQ(ray->m_eU, 0.75);
    EXPECT_DOUBLE_EQ(ray->m_eV, 0.5);
    EXPECT_TRUE(VectorNear(ray->m_dPdu, {1, 0, 0}));
    EXPECT_TRUE(VectorNear(ray->m_dPdv, {0, 1, 0}));
}

TEST_F(Sphere, CrossingsOfTheWholeLineInOrder)
{
    struct Row {
        C3dVector origin;
        double first, second;
    };
    // Unlike the nearest hit, crossings behind the origin are kept, with negative distances, and
    // the smaller distance comes first. From z = 5 the sphere lies wholly behind the ray, giving
    // -6 and -4.
    const Row rows[] = {{{0, 0, -5}, 4, 6}, {{0, 0, 5}, -6, -4}, {{0, 0, 0}, -1, 1}};
    for (const Row& row : rows) {
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, {0, 0, 1});
        EXPECT_TRUE(sphere->AllCrossings(*ray, *hits));
        ASSERT_EQ(hits->Count(), 2u);
        EXPECT_DOUBLE_EQ((*hits)[0].m_eDistance, row.first);
        EXPECT_DOUBLE_EQ((*hits)[1].m_eDistance, row.second);
        EXPECT_EQ((*hits)[0].m_bVisible, 1);
        EXPECT_EQ((*hits)[1].m_pObject, sphere.get());
    }
}

TEST_F(Sphere, SurfaceParametersAndPoints)
{
    struct Row {
        C3dVector point;
        int32_t side;
        double u, v;
    };
    // v runs from 0 at the bottom pole to 1 at the top, and u goes round the y axis from +x
    // through +z. The point (1, 0, 0) lies on the seam, where u could be 0 or 1: side 0 makes it
    // 0, and side -1 gives 1 here.
    const Row rows[] = {
        {{0, -1, 0}, -1, 0, 0},
        {{0, 1, 0}, -1, 0, 1},
        {{1, 0, 0}, -1, 1, 0.5},
        {{1, 0, 0}, 0, 0, 0.5},
        {{0, 0, 1}, -1, 0.25, 0.5},
        {{0, 0, -1}, -1, 0.75, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.point));
        double u = -1;
        double v = -1;
        C3dVector dPdu;
        C3dVector dPdv;
        EXPECT_TRUE(sphere->SurfaceAt(row.point, row.side, u, v, dPdu, dPdv));
        EXPECT_NEAR(u, row.u, 1e-15);
        EXPECT_NEAR(v, row.v, 1e-15);
        // At the poles the circle of constant v shrinks to a point, so a division by its radius
        // would give an infinity or a NaN here.
        EXPECT_TRUE(std::isfinite(dPdu.x) && std::isfinite(dPdu.z));
    }
    C3dVector p;
    int32_t side = 0;
    // The side decides the half, not u alone: u = 0.25 gives z = 1 on side 0 and z = -1 on side 1.
    sphere->UVToPoint(0.25, 0.5, p, side);
    EXPECT_TRUE(VectorNear(p, {0, 0, 1}));
    side = 1;
    sphere->UVToPoint(0.25, 0.5, p, side);
    EXPECT_TRUE(VectorNear(p, {0, 0, -1}));
    // UVToPoint inverts SurfaceAt on each half.
    for (int32_t half : {0, 1}) {
        double u = 0;
        double v = 0;
        C3dVector dPdu;
        C3dVector dPdv;
        side = half;
        // The u values 0.1 and 0.6 lie in the half passed as the side, which the round trip needs.
        sphere->UVToPoint(0.1 + 0.5 * half, 0.3, p, side);
        sphere->SurfaceAt(p, half, u, v, dPdu, dPdv);
        EXPECT_NEAR(u, 0.1 + 0.5 * half, 1e-12);
        EXPECT_NEAR(v, 0.3, 1e-12);
    }
}

TEST_F(Sphere, InsideTestsAndBounds)
{
    Place(*sphere, Translation(1, 2, 3));
    // The depth is 1 minus the distance from the centre: 1 at the centre, 0 on the surface and -1
    // at distance 2. A point exactly on the surface does not count as contained.
    EXPECT_DOUBLE_EQ(sphere->InsideDepth({1, 2, 3}), 1);
    EXPECT_DOUBLE_EQ(sphere->InsideDepth({2, 2, 3}), 0);
    EXPECT_DOUBLE_EQ(sphere->InsideDepth({3, 2, 3}), -1);
    EXPECT_TRUE(sphere->Contains({1.5, 2, 3}));
    EXPECT_FALSE(sphere->Contains({2, 2, 3}));

    C3dBox box;
    // The bounds follow the matrix passed in, not the sphere's own placement: it stands at (1, 2,
    // 3), yet the identity gives the unit box.
    sphere->CalcBounds(box, C34Matrix());
    EXPECT_EQ(box, (C3dBox {{-1, -1, -1}, {1, 1, 1}}));
    C34Matrix scaled = Translation(1, 2, 3);
    scaled.ScaleAxes(2, 3, 4);
    sphere->CalcBounds(box, scaled);
    C3dBox expected;
    // The box starts empty so that it holds the mapped corners and nothing else. Two opposite
    // corners are enough because the matrix only scales and moves; a rotation would need all
    // eight.
    expected.SetEmpty();
    for (const C3dVector& corner : {C3dVector(-1, -1, -1), C3dVector(1, 1, 1)}) {
        C3dVector mapped;
        scaled.TransformPoint(corner, mapped);
        ExtendBoxToPoint(expected, mapped);
    }
    EXPECT_EQ(box, expected);
    EXPECT_EQ(sphere->ShapeBox(), (C3dBox {{-1, -1, -1}, {1, 1, 1}}));
}

TEST_F(Sphere, ConstantAnswers)
{
    EXPECT_EQ(sphere->ClassTag(), kClassSphere);
    EXPECT_STREQ(sphere->ResTypeName(), "C3dSphere");
    EXPECT_EQ(sphere->SideCount(), 2);
    EXPECT_TRUE(sphere->IsClosed());
    EXPECT_FALSE(sphere->IsUnbounded());
    EXPECT_TRUE(sphere->IsSolid());
    EXPECT_TRUE(sphere->KeepsCrossingCount());
    EXPECT_EQ(sphere->TriangleCount(), 256);
    EXPECT_EQ(sphere->ReservedWeight(), 1);
    // The parity of the count the ray's worker keeps, not of the object's own count.
    auto ray = bench.Ray({0, 0, 0}, {0, 0, 1});
    EXPECT_FALSE(sphere->IsRayInside(*ray));
    // This sets the object's own count, which must not change the answer. The overload taking the
    // ray sets the worker's count, and 3 is odd, so the ray is then inside.
    sphere->SetRayCrossings(3);
    EXPECT_FALSE(sphere->IsRayInside(*ray));
    sphere->SetRayCrossings(*ray, 3);
    EXPECT_TRUE(sphere->IsRayInside(*ray));
    // A ray of a second worker does not see the 3 set through the first one, so parallel workers
    // do not disturb each other's parity.
    CRenderWorker other(1);
    C3dRay otherRay(other, {0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, 0, 1, -1);
    EXPECT_FALSE(sphere->IsRayInside(otherRay));
}

using SphereWireframe = SharedSpool;

TEST_F(SphereWireframe, RingsAndMeridiansPerResolution)
{
    ASSERT_EQ(C3dSphere::CreateSharedWireframe(), kErrNone);
    ASSERT_EQ(C3dSphere::BuildSharedWireframe(8, 16, 4), kErrNone);
    const uint32_t segments[] = {8, 16, 4};
    // Tables are numbered from 1, the array from 0. The counts fit n + 1 rings of n points: n
    // edges close each ring and n * n edges join neighbouring rings. For n = 8 that is 72 vertices
    // and 72 + 64 = 136 edges.
    for (uint32_t table = 1; table <= 3; ++table) {
        const uint32_t n = segments[table - 1];
        CGeometryTables* shape = C3dSphere::SharedWireframe(table);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Vertices().Count(), n * (n + 1));
        EXPECT_EQ(shape->Edges().Count(), n * (n + 1) + n * n);
        EXPECT_EQ(shape->Faces().Count(), 0u);
    }
    EXPECT_EQ(C3dSphere::SharedWireframe(1)->Vertices().Count(), 72u);
    EXPECT_EQ(C3dSphere::SharedWireframe(1)->Edges().Count(), 136u);
    // A true first argument selects table 2 here; with a false one the second argument chooses
    // between table 1 and table 3.
    EXPECT_EQ(C3dSphere::DrawnWireframe(true, true), C3dSphere::SharedWireframe(2));
    EXPECT_EQ(C3dSphere::DrawnWireframe(false, true), C3dSphere::SharedWireframe(1));
    EXPECT_EQ(C3dSphere::DrawnWireframe(false, false), C3dSphere::SharedWireframe(3));
    // A resolution of 0 or below is no error but leaves an empty table. Table 1 held 72 vertices
    // before, so a new build must also clear what was there.
    ASSERT_EQ(C3dSphere::BuildSharedWireframe(0, 8, -5), kErrNone);
    EXPECT_EQ(C3dSphere::SharedWireframe(1)->Vertices().Count(), 0u);
    EXPECT_EQ(C3dSphere::SharedWireframe(3)->Edges().Count(), 0u);
    EXPECT_EQ(C3dSphere::FreeSharedWireframe(), kErrNone);
    EXPECT_EQ(C3dSphere::SharedWireframe(1), nullptr);
}

} // namespace
