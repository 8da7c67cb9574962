/*
 * Tests a cube of edge 1 centred on the origin. Single hits go through Intersect, which fills the
 * ray or, when the hit lies past the ray's far limit, parks it in the worker's cache for a later
 * call; AllCrossings instead lists the entry and exit along the whole line. The wireframe tests
 * depend on the class-wide table being created before it is built and freed at the end.
 */
#include "application/objects/primitives/3dCube.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Cube : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dCube> cube = MakePrimitive<C3dCube>();
};

TEST_F(Cube, IntersectTable)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        bool hit;
        double t;
        // The hit part of a cube is the axis of the face, 0 to 2 for x to z, so opposite faces
        // share a number.
        int32_t axis;
        C3dVector point, normal;
    };
    // Distances count in lengths of the direction vector: from z = -5 to the face at -0.5 is 4.5,
    // or 2.25 with a direction of length 2. From the centre the entry lies behind at -0.5, so the
    // exit at 0.5 is the hit.
    const Row rows[] = {
        {"the -z face", {0, 0, -5}, {0, 0, 1}, true, 4.5, 2, {0, 0, -0.5}, {0, 0, 1}},
        {"in units of d", {0, 0, -5}, {0, 0, 2}, true, 2.25, 2, {0, 0, -0.5}, {0, 0, 1}},
        {"an edge: the x face first", {-5, -5, 0}, {1, 1, 0}, true, 4.5, 0, {-0.5, -0.5, 0}, {1, 0, 0}},
        {"from the centre the exit", {0, 0, 0}, {0, 1, 0}, true, 0.5, 1, {0, 0.5, 0}, {0, 1, 0}},
        {"|d.x| of 1e-6 skips the x faces", {0, 0, 0}, {1e-6, 0, 0}, false, 0, 0, {}, {}},
        {"beside the cube", {0, 0.6, -5}, {0, 0, 1}, false, 0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray(row.origin, row.direction);
        ASSERT_EQ(cube->Intersect(*ray), row.hit);
        if (!row.hit)
            continue;
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, row.t);
        EXPECT_EQ(ray->m_nHitPart, row.axis);
        EXPECT_EQ(ray->m_objPoint, row.point);
        // The stored normal points along the positive axis even on the negative face: the hit at z
        // = -0.5 gives (0, 0, 1), not the outward direction.
        EXPECT_EQ(ray->m_surfPointA, row.normal);
        EXPECT_EQ(ray->m_surfPointB, row.normal);
    }
}

TEST_F(Cube, HitParametersAndTheDeferredHit)
{
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(cube->Intersect(*ray));
    EXPECT_EQ(ray->m_eU, 0.5);
    EXPECT_EQ(ray->m_eV, 0.5);
    EXPECT_EQ(ray->m_dPdu, C3dVector(1, 0, 0));
    EXPECT_EQ(ray->m_dPdv, C3dVector(0, 1, 0));
    EXPECT_EQ(ray->m_geomNormal, C3dVector(0, 0, 1));

    // The far limit of 3 comes before the hit at 4.5. The call returns false and counts a miss,
    // yet it notes the distance in m_eNearest and keeps the hit in the cache.
    auto walked = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 3);
    const uint32_t misses = bench.stats.m_nRayMisses;
    EXPECT_FALSE(cube->Intersect(*walked));
    EXPECT_EQ(walked->m_eNearest, 4.5);
    EXPECT_EQ(bench.stats.m_nRayMisses, misses + 1);
    CObjectRayCache* cache = bench.worker.RayCache(cube->RayCacheSlot(), cube->RayCacheOwner());
    EXPECT_TRUE(cache->HoldsHit(walked->Serial()));
    EXPECT_EQ(cache->m_eDistance, 4.5);
    EXPECT_EQ(cache->m_nPart, 2);
    // Moving the window on to 3..10 brings 4.5 within reach, and the same ray now gets its full
    // set of hit fields.
    walked->m_eNear = 3;
    walked->m_eFar = 10;
    ASSERT_TRUE(cube->Intersect(*walked));
    EXPECT_EQ(walked->m_eHitDistance, 4.5);
    EXPECT_EQ(walked->m_nHitPart, 2);
    EXPECT_EQ(walked->m_objPoint, C3dVector(0, 0, -0.5));
    EXPECT_EQ(walked->m_eU, 0.5);
    EXPECT_EQ(walked->m_dPdv, C3dVector(0, 1, 0));

    // The far limit is inclusive: a hit exactly at 4.5 is reported at once.
    auto atLimit = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 4.5);
    EXPECT_TRUE(cube->Intersect(*atLimit));
}

TEST_F(Cube, CrossingsAreTheEntryAndTheExit)
{
    struct Row {
        const char* what;
        C3dVector origin, direction;
        uint32_t count;
        double first, second;
    };
    // Crossings cover the whole line, so from the centre the entry is at -0.5, behind the origin.
    // In the corner row the x range is 1..2 and the y range 0..1; they share just t = 1, which is
    // recorded as both entry and exit.
    const Row rows[] = {
        {"straight through", {0, 0, -5}, {0, 0, 1}, 2, 4.5, 5.5},
        {"through two edges", {-5, -5, 0}, {1, 1, 0}, 2, 4.5, 5.5},
        {"from the centre", {0, 0, 0}, {1, 0, 0}, 2, -0.5, 0.5},
        {"along one edge's line", {-5, 0.5, 0.5}, {1, 0, 0}, 2, 4.5, 5.5},
        {"touching a corner only", {-1.5, 0.5, -0.5}, {1, -1, 0}, 2, 1, 1},
        {"missing", {0, 2, -5}, {0, 0, 1}, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto hits = MakeHits();
        auto ray = bench.Ray(row.origin, row.direction);
        EXPECT_TRUE(cube->AllCrossings(*ray, *hits));
        ASSERT_EQ(hits->Count(), row.count);
        if (row.count == 0)
            continue;
        EXPECT_DOUBLE_EQ((*hits)[0].m_eDistance, row.first);
        EXPECT_DOUBLE_EQ((*hits)[1].m_eDistance, row.second);
        EXPECT_EQ((*hits)[0].m_bVisible, 1);
    }
}

TEST_F(Cube, SurfaceParametersPointsAndNormals)
{
    double u = 0;
    double v = 0;
    C3dVector dPdu;
    C3dVector dPdv;
    // The point lies on the edge between the +x and +y faces. With side -1 the x face is taken,
    // giving u = z + 0.5 = 0.7 and v = y + 0.5 = 1; with side 2 the top face gives u = x + 0.5 and
    // v = z + 0.5.
    cube->SurfaceAt({0.5, 0.5, 0.2}, -1, u, v, dPdu, dPdv);
    EXPECT_DOUBLE_EQ(u, 0.7);
    EXPECT_DOUBLE_EQ(v, 1.0);
    cube->SurfaceAt({0.5, 0.5, 0.2}, 2, u, v, dPdu, dPdv);
    EXPECT_DOUBLE_EQ(u, 1.0);
    EXPECT_DOUBLE_EQ(v, 0.7);
    EXPECT_EQ(dPdv, C3dVector(0, 0, 1));

    struct Row {
        int32_t side;
        C3dVector point, normal;
    };
    // Sides run +z, -z, +y, -y, +x, -x. The pair (0.25, 0.75) becomes the offsets -0.25 and 0.25
    // on the face's two other axes. Side 6 names no face and yields the origin.
    const Row rows[] = {{0, {-0.25, 0.25, 0.5}, {0, 0, 1}}, {1, {-0.25, 0.25, -0.5}, {0, 0, -1}},
        {2, {-0.25, 0.5, 0.25}, {0, 1, 0}}, {3, {-0.25, -0.5, 0.25}, {0, -1, 0}},
        {4, {0.5, 0.25, -0.25}, {1, 0, 0}}, {5, {-0.5, 0.25, -0.25}, {-1, 0, 0}}, {6, {0, 0, 0}, {7, 7, 7}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side);
        C3dVector p {9, 9, 9};
        int32_t side = row.side;
        cube->UVToPoint(0.25, 0.75, p, side);
        EXPECT_EQ(p, row.point);
        C3dVector n {7, 7, 7};
        cube->NormalAt(n, p, row.side);
        if (row.side < 6) {
            EXPECT_EQ(n, row.normal);
        } else {
            // For an unknown side NormalAt sets no direction but still normalises what the caller
            // passed in: (7, 7, 7) has the length sqrt(3 * 49) = sqrt(147).
            EXPECT_TRUE(VectorNear(n, C3dVector(7, 7, 7).MulScalar(1 / std::sqrt(147.0))));
        }
    }
}

TEST_F(Cube, InsideTestsAndBounds)
{
    EXPECT_EQ(cube->InsideDepth({0, 0, 0}), 1);
    // Depth is 1 minus twice the largest absolute coordinate: 1 - 2 * 0.25 = 0.5 here. It goes
    // negative outside, as (1, 0, 0) giving -1 shows.
    EXPECT_EQ(cube->InsideDepth({0.25, 0.25, 0}), 0.5);
    EXPECT_EQ(cube->InsideDepth({0, 0.5, 0}), 0);
    EXPECT_EQ(cube->InsideDepth({1, 0, 0}), -1);
    EXPECT_FALSE(cube->Contains({0.5, 0, 0}));
    EXPECT_TRUE(cube->Contains({0.49, -0.49, 0.49}));
    C3dBox box;
    C34Matrix m = Translation(1, 0, 0);
    m.ScaleAxes(2, 4, 6);
    cube->CalcBounds(box, m);
    C3dBox expected;
    TransformBox(expected, cube->ShapeBox(), m);
    EXPECT_EQ(box, expected);
    EXPECT_EQ(cube->SideCount(), 6);
    EXPECT_EQ(cube->TriangleCount(), 6);
    EXPECT_STREQ(cube->ResTypeName(), "C3dCube");
}

using CubeWireframe = SharedSpool;

TEST_F(CubeWireframe, LatticeAtAnyResolution)
{
    ASSERT_EQ(C3dCube::CreateSharedWireframe(), kErrNone);
    // The resolution has no effect. The 27 vertices are a 3 x 3 x 3 lattice; it has 54 neighbour
    // pairs, and leaving out the 6 that touch the centre makes 48 edges.
    for (const int32_t r : {8, 128}) {
        ASSERT_EQ(C3dCube::BuildSharedWireframe(r, r, r), kErrNone);
        EXPECT_EQ(C3dCube::SharedWireframe()->Vertices().Count(), 27u);
        EXPECT_EQ(C3dCube::SharedWireframe()->Edges().Count(), 48u);
    }
    // Every edge joins lattice neighbours half an edge apart, and the centre joins nothing.
    CGeometryTables* shape = C3dCube::SharedWireframe();
    // The tables are held while their entries are read through raw pointers, and released before
    // the shared wireframe is freed.
    ASSERT_TRUE(shape->Vertices().Hold());
    ASSERT_TRUE(shape->Edges().Hold());
    const SVertex* vertices = shape->Vertices().Entries();
    for (uint32_t i = 0; i < 48; ++i) {
        const SEdge& e = shape->Edges().Entries()[i];
        const SVertex& a = vertices[e.first];
        const SVertex& b = vertices[e.second];
        // A sum of 0.5 over the three axes, between points of this lattice, means one step along a
        // single axis; a diagonal would give 1 or more.
        EXPECT_DOUBLE_EQ(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 0.5) << i;
        // Index 13 is the centre: 1 * 9 + 1 * 3 + 1.
        EXPECT_NE(e.first, 13u);
        EXPECT_NE(e.second, 13u);
    }
    static_cast<void>(shape->Edges().Release());
    static_cast<void>(shape->Vertices().Release());
    EXPECT_EQ(C3dCube::FreeSharedWireframe(), kErrNone);
}

} // namespace

namespace {

TEST(PrimitiveWireframe, ARebuildBeforeCreationHasNothingToDo)
{
    // This test runs without the spool fixture and expects a null table, so a wireframe test that
    // ran earlier in the same process must have freed its own.
    EXPECT_EQ(C3dCube::SharedWireframe(), nullptr);
    EXPECT_EQ(C3dCube::BuildSharedWireframe(8, 16, 32), kErrNone);
    EXPECT_EQ(C3dCube::SharedWireframe(), nullptr);
}

} // namespace
