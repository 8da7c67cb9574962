/*
 * Tests how rays meet a triangle mesh: first hits, all crossings, cached hits, surface normals and
 * texture parameters. Most tests build a small mesh with known coordinates, finish it and send
 * rays from a render worker, so the expected distances can be worked out by hand. The grid walk
 * gets a scene in which a face is met in one cell but hit in the next, and random scenes in which
 * BruteForce gives the answer. Hits and misses are remembered for each worker and ray, so a test
 * that wants a new search makes a new ray.
 */
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "application/render/HitTable.h"
#include "framework/foundation/Rand15.h"
#include "tests/application/terrain/mesh/MeshFixtures.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A square in the plane y = 0 from two faces that share the diagonal (0, 0, 0)-(1, 0, 1).
void AddSquare(C3dTriangleMesh& mesh)
{
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {1, 0, 1}), 0);
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 1}, {0, 0, 1}), 0);
}

TEST(TriangleMeshRays, ARayInAFacesPlaneNeverHitsIt)
{
    C3dTriangleMesh mesh;
    AddSquare(mesh);
    Finish(mesh);
    CRenderWorker worker;
    // All three directions lie in y = 0, as does the origin. The third passes over the square
    // itself, from (0, 0, 0.5) to (0.5, 0, 1), and still must not hit.
    for (const C3dVector& d : {C3dVector {1, 0, 0}, C3dVector {0, 0, 1}, C3dVector {1, 0, 1}}) {
        auto ray = MakeRay(worker, {-1, 0, -0.5}, d);
        EXPECT_FALSE(mesh.Intersect(*ray));
    }
}

TEST(TriangleMeshRays, ARayOnASharedEdgeHitsOneFace)
{
    C3dTriangleMesh mesh;
    AddSquare(mesh);
    Finish(mesh);
    CRenderWorker worker;
    // The points (s, 0, s) lie on the shared diagonal, where rounding could make both faces miss.
    // From y = 3 the distance is 3.
    for (double s : {0.1, 0.5, 0.9}) {
        auto ray = MakeRay(worker, {s, 3, s}, {0, -1, 0});
        ASSERT_TRUE(mesh.Intersect(*ray)) << s;
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 3);
        EXPECT_EQ(ray->m_pHitObject, &mesh);
        EXPECT_TRUE(NearVector(ray->m_hitPoint, {s, 0, s}));
        EXPECT_TRUE(NearVector(ray->m_geomNormal, {0, 1, 0}) || NearVector(ray->m_geomNormal, {0, -1, 0}));
    }
}

// Ten faces in the box [0, 10]^3 give a 5 x 5 x 5 grid of cells 2 wide. Face A lies in the plane
// x + y = 9 and reaches into cell x = 1 of the row y = 2, z = 2, but a ray along +x at y = 4.2 meets
// it at x = 4.8, in cell x = 2. Face B, when wanted, stands in the plane x = 4.4 of that cell.
void AddSpanningScene(C3dTriangleMesh& mesh, bool withB)
{
    const pool_failures::CSetUpScope setUp;
    ASSERT_EQ(mesh.AddTriangle({0, 9, 0}, {0, 9, 10}, {9, 0, 5}), 0);
    if (withB) {
        ASSERT_EQ(mesh.AddTriangle({4.4, 3, 4}, {4.4, 5, 5.2}, {4.4, 3, 6.4}), 0);
    } else {
        // A tiny face in the far corner takes B's place, so the mesh keeps ten faces and the grid
        // its size of 5.
        ASSERT_EQ(mesh.AddTriangle({9.6, 9.6, 9.6}, {9.7, 9.6, 9.6}, {9.6, 9.7, 9.7}), 0);
    }
    // Eight small faces near (9.5, 9.5, 9) bring the count to ten and stay clear of the test ray.
    for (int i = 0; i < 8; ++i) {
        const double z = 9 + 0.1 * i;
        ASSERT_EQ(mesh.AddTriangle({9.5, 9.5, z}, {9.6, 9.5, z}, {9.5, 9.6, z + 0.05}), 0);
    }
    ASSERT_EQ(mesh.ComputeFaceNormals(), 0);
    // The faces alone do not fill the box, so it is set by hand, and before the grid is built, to
    // make the cells exactly 2 wide.
    mesh.SetShapeBox({{0, 0, 0}, {10, 10, 10}});
    ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
    ASSERT_EQ(mesh.GridSize(), 5);
}

bool CellHolds(const C3dTriangleMesh& mesh, const C3dVector& point, uint32_t face)
{
    // A cell is a run of count entries, starting at first, in one index list shared by the whole
    // grid.
    const C3dTriangleMesh::SGridCell& cell = mesh.GridCells()[mesh.CellIndexOf(point)];
    for (uint32_t r = 0; r < cell.count; ++r)
        if (mesh.GridFaceIndices()[cell.first + r] == face)
            return true;
    return false;
}

TEST(TriangleMeshRays, AFaceHitOutsideTheWalkedCellWaitsForItsOwnCell)
{
    CRenderWorker worker;
    {
        C3dTriangleMesh mesh;
        AddSpanningScene(mesh, true);
        // These two checks make sure the scene is the intended one: A is met in cell x = 1, and B
        // in cell x = 2, one step later.
        ASSERT_TRUE(CellHolds(mesh, {3, 4.2, 5.2}, 0));
        ASSERT_TRUE(CellHolds(mesh, {5, 4.2, 5.2}, 1));
        auto ray = MakeRay(worker, {-1, 4.2, 5.2}, {1, 0, 0});
        // A is found at x = 4.8, distance 5.8, while the walk is in a cell that ends at x = 4,
        // distance 5. Answering at once would miss B at x = 4.4, distance 5.4.
        ASSERT_TRUE(mesh.Intersect(*ray));
        // B, nearer and found in the later cell, wins over the pending A.
        EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 5.4);
        EXPECT_TRUE(NearVector(ray->m_objPoint, {4.4, 4.2, 5.2}));
    }
    {
        C3dTriangleMesh mesh;
        AddSpanningScene(mesh, false);
        auto ray = MakeRay(worker, {-1, 4.2, 5.2}, {1, 0, 0});
        ASSERT_TRUE(mesh.Intersect(*ray));
        // Without B the pending hit on A has to be answered when the walk reaches its cell: 4.8 +
        // 1 = 5.8.
        EXPECT_NEAR(ray->m_eHitDistance, 5.8, 1e-12);
        EXPECT_TRUE(NearVector(ray->m_objPoint, {4.8, 4.2, 5.2}, 1e-12));
    }
}

TEST(TriangleMeshRays, AHitBeyondTheFarLimitIsCachedAndAnsweredWithoutAWalk)
{
    C3dTriangleMesh mesh;
    AddUnitCube(mesh);
    Finish(mesh);
    CRenderWorker worker;
    // The range ends at 1, but the cube's near side is 2 away, so the face is found and still not
    // accepted.
    auto ray = MakeRay(worker, {0.5, 0.5, -2}, {0, 0, 1}, 0, 1);
    ray->m_eNearest = 100;
    EXPECT_FALSE(mesh.Intersect(*ray));
    // Although the answer was false, the distance found is left in the ray and in the mesh's
    // cache.
    EXPECT_DOUBLE_EQ(ray->m_eNearest, 2);
    EXPECT_DOUBLE_EQ(mesh.CachedHitDistance(), 2);
    EXPECT_FALSE(mesh.MissedRay(0, ray->Serial()));
    // Still outside the range: false, and no walk records a missed ray.
    EXPECT_FALSE(mesh.Intersect(*ray));
    EXPECT_FALSE(mesh.MissedRay(0, ray->Serial()));
    // A walk from here would miss the cube; the cached hit answers once the range takes it.
    ray->m_origin = {50, 50, 50};
    ray->m_eFar = 10;
    ASSERT_TRUE(mesh.Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 2);
    EXPECT_TRUE(NearVector(ray->m_hitPoint, {0.5, 0.5, 0}));
    // A new ray has its own serial number, so it is searched for, misses the cube and is recorded
    // as missed.
    auto other = MakeRay(worker, {50, 50, 50}, {0, 0, 1});
    EXPECT_FALSE(mesh.Intersect(*other));
    EXPECT_TRUE(mesh.MissedRay(0, other->Serial()));
}

TEST(TriangleMeshRays, WorkersKeepTheirOwnCache)
{
    C3dTriangleMesh mesh;
    AddUnitCube(mesh);
    Finish(mesh);
    CRenderWorker first(0);
    CRenderWorker second(1);
    auto ray = MakeRay(first, {0.5, 0.5, -2}, {0, 0, 1}, 0, 1);
    ray->m_eNearest = 100;
    EXPECT_FALSE(mesh.Intersect(*ray));
    auto next = MakeRay(second, {0.5, 0.5, -4}, {0, 0, 1}, 0, 1);
    next->m_eNearest = 100;
    EXPECT_FALSE(mesh.Intersect(*next));
    // The second worker's search left the first one's entry alone: 2 from z = -2 and 4 from z =
    // -4.
    EXPECT_DOUBLE_EQ(mesh.CachedHitDistance(0), 2);
    EXPECT_DOUBLE_EQ(mesh.CachedHitDistance(1), 4);
}

TEST(TriangleMeshRays, AllCrossingsOfAnOpenMeshCarryExitRecords)
{
    C3dTriangleMesh mesh;
    AddUnitCube(mesh);
    Finish(mesh);
    CRenderWorker worker;
    struct Case {
        bool closed;
        bool exits;
        std::vector<double> distances;
    };
    for (const Case& c :
        {Case {true, true, {2, 3}}, Case {false, false, {2, 3}},
            Case {false, true, {2, 2 + C3dTriangleMesh::kExitOffset, 3, 3 + C3dTriangleMesh::kExitOffset}}}) {
        // The same cube is used throughout and just the flag changes, so the flag and not the
        // geometry decides about exit records.
        mesh.SetFlags2(C3dTriangleMesh::kClosed, c.closed);
        auto ray = MakeRay(worker, {0.3, 0.6, -2}, {0, 0, 1});
        CHitTable hits(CDynParms(0, 8));
        ASSERT_TRUE(mesh.AllCrossings(*ray, hits, c.exits));
        ASSERT_EQ(hits.Count(), c.distances.size());
        for (uint32_t i = 0; i < hits.Count(); ++i) {
            const CHitRecord& hit = hits[i];
            EXPECT_NEAR(hit.m_eDistance, c.distances[i], 1e-12);
            EXPECT_EQ(hit.m_pObject, &mesh);
            EXPECT_EQ(hit.m_pSurfaceObject, &mesh);
            // In an open mesh with exits wanted, each hit is followed by its exit record, so the
            // odd positions are exits. They are invisible and have a zero normal.
            const bool exit = c.exits && !c.closed && i % 2 == 1;
            EXPECT_EQ(hit.m_bVisible, exit ? 0 : 1);
            EXPECT_EQ(hit.m_normal, exit ? C3dVector {} : hit.m_geomNormal);
            if (!exit) {
                // The ray starts at z = -2 with a unit direction, so z is the distance minus 2.
                EXPECT_TRUE(NearVector(hit.m_point, {0.3, 0.6, hit.m_eDistance - 2}));
                EXPECT_DOUBLE_EQ(std::fabs(hit.m_geomNormal.z), 1);
            }
        }
    }
    // A ray that misses the box adds nothing.
    auto away = MakeRay(worker, {5, 5, 5}, {0, 0, 1});
    CHitTable none(CDynParms(0, 8));
    EXPECT_TRUE(mesh.AllCrossings(*away, none, true));
    EXPECT_EQ(none.Count(), 0u);
}

TEST(TriangleMeshRays, NormalQueriesTakeTheTopmostFaceUnderThePoint)
{
    C3dTriangleMesh mesh;
    // The face lies in the plane y = x / 2, so above (2, 1) it is at height 1 and its upward
    // normal is (-1, 2, 0) over the square root of 5.
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {4, 2, 0}, {0, 0, 4}), 0);
    ASSERT_EQ(mesh.ComputeFaceNormals(), 0);
    mesh.ComputeBounds();
    C3dVector normal;
    C3dVector point {2, 0, 1};
    // Without a grid: straight up, the point untouched.
    mesh.SurfaceNormal(normal, point);
    EXPECT_EQ(normal, (C3dVector {0, 1, 0}));
    EXPECT_EQ(point, (C3dVector {2, 0, 1}));
    ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
    // With the grid the point is also moved onto the face, which is why y becomes 1 below.
    mesh.SurfaceNormal(normal, point);
    EXPECT_TRUE(NearVector(normal, C3dVector {-1, 2, 0}.MulScalar(1 / std::sqrt(5.0))));
    EXPECT_NEAR(point.y, 1, 1e-12);
    // Here x + z = 7.8 is past the face's edge at 4. The point is inside the box but under no
    // face, so the answer is straight up again.
    C3dVector outside {3.9, 0, 3.9};
    mesh.SurfaceNormal(normal, outside);
    EXPECT_EQ(normal, (C3dVector {0, 1, 0}));
    EXPECT_EQ(outside.y, 0);
}

TEST(TriangleMeshRays, SurfaceParametersOfUntexturedAndTexturedFaces)
{
    C3dTriangleMesh mesh;
    AddSquare(mesh);
    Finish(mesh);
    CRenderWorker worker;
    auto ray = MakeRay(worker, {0.75, 2, 0.25}, {0, -1, 0});
    ASSERT_TRUE(mesh.Intersect(*ray));
    const C3dBox& box = mesh.ShapeBox();
    EXPECT_DOUBLE_EQ(ray->m_eU, (0.75 + box.max.x) / (box.max.x - box.min.x));
    EXPECT_DOUBLE_EQ(ray->m_eV, (box.max.z - 0.25) / (box.max.z - box.min.z));
    EXPECT_EQ(ray->m_dPdu, (C3dVector {1, 0, 0}));
    // v falls as z grows, so its direction is -z.
    EXPECT_EQ(ray->m_dPdv, (C3dVector {0, 0, -1}));
    // The first face (0,0,0), (1,0,0), (1,0,1) textured with (0,0), (1,0), (1,1): at (0.75, 0.25) the
    // weights are 0.25, 0.5, 0.25.
    const STexCoord uv[3] = {{0, 0}, {1, 0}, {1, 1}};
    for (const STexCoord& t : uv)
        ASSERT_TRUE(mesh.AddTexCoord(&t));
    // Texturing a face by hand takes three things: an index for each corner, the corner's
    // no-texture bit cleared and the face flag set.
    C3dTriangleMesh::STriangle& face = mesh.FaceEntries()[0];
    for (int k = 0; k < 3; ++k) {
        face.texCoords[k] = k;
        face.cornerFlags[k] &= ~C3dTriangleMesh::kCornerNoTexture;
    }
    face.flags |= C3dTriangleMesh::kFaceTextured;
    auto textured = MakeRay(worker, {0.75, 2, 0.25}, {0, -1, 0});
    ASSERT_TRUE(mesh.Intersect(*textured));
    EXPECT_NEAR(textured->m_eU, 0.75, 1e-12);
    // The weights give u = 0.5 + 0.25 = 0.75 and v = 0.25; the ray carries v counted from the
    // other end, 1 - 0.25 = 0.75.
    EXPECT_NEAR(textured->m_eV, 0.75, 1e-12);
    EXPECT_EQ(textured->m_dPdv, (C3dVector {0, -1, 0}));
}

TEST(TriangleMeshRays, SmoothFacesBlendCornerNormalsUntilNormalsAreCleared)
{
    C3dTriangleMesh mesh;
    const C3dVector up {0, 1, 0};
    const C3dVector tilted {1, 1, 0};
    ASSERT_EQ(mesh.AddTriangleWithNormals({0, 0, 0}, {1, 0, 1}, {1, 0, 0}, up, tilted, tilted), 0);
    mesh.ComputeBounds();
    ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
    CRenderWorker worker;
    auto ray = MakeRay(worker, {0.75, 2, 0.25}, {0, -1, 0});
    ASSERT_TRUE(mesh.Intersect(*ray));
    // The weights here are 0.25, 0.25 and 0.5, so the normals as given blend to (0.75, 1, 0), with
    // x = 0.6 at unit length. The flat normal would have x = 0.
    EXPECT_GT(std::fabs(ray->m_normal.x), 0.1);
    EXPECT_NEAR(ray->m_normal.SquaredLength(), 1, 1e-12);
    ASSERT_EQ(mesh.ClearNormals(), 0);
    auto flat = MakeRay(worker, {0.75, 2, 0.25}, {0, -1, 0});
    ASSERT_TRUE(mesh.Intersect(*flat));
    EXPECT_EQ(flat->m_normal, flat->m_geomNormal);
    // Corners turned smooth without a normal table fall back to the face normal.
    ASSERT_EQ(mesh.SetSmooth(1), 0);
    auto smooth = MakeRay(worker, {0.75, 2, 0.25}, {0, -1, 0});
    ASSERT_TRUE(mesh.Intersect(*smooth));
    EXPECT_TRUE(NearVector(smooth->m_normal, smooth->m_geomNormal));
}

// The nearest face along the ray by testing every face, with the same weight tolerances.
double BruteForce(const C3dTriangleMesh& mesh, const C3dVector& o, const C3dVector& d)
{
    // Stays infinite when no face is hit, which the caller tests with isfinite.
    double best = std::numeric_limits<double>::infinity();
    for (uint32_t f = 0; f < mesh.Faces().count; ++f) {
        const auto& face = mesh.Faces().entries[f];
        const C3dVector& v0 = mesh.Vertices().entries[face.vertices[0]];
        const C3dVector e1 = VectorDifference(mesh.Vertices().entries[face.vertices[1]], v0);
        const C3dVector e2 = VectorDifference(mesh.Vertices().entries[face.vertices[2]], v0);
        const C3dVector p = CrossProduct(d, e2);
        const double det = DotProduct(e1, p);
        // The ray is parallel to the face, which counts as no hit, as for a ray in the face's
        // plane.
        if (std::fabs(det) < 1e-12)
            continue;
        const C3dVector s = VectorDifference(o, v0);
        const double a = DotProduct(s, p) / det;
        const C3dVector q = CrossProduct(s, e1);
        const double b = DotProduct(d, q) / det;
        const double t = DotProduct(e2, q) / det;
        // a and b are the weights of the second and third corner. The small tolerance lets a ray
        // on a shared edge hit at least one face. t is a distance only if d has unit length.
        if (a >= -1e-9 && b >= -1e-9 && a + b <= 1 + 1e-9 && t >= 0 && t < best)
            best = t;
    }
    return best;
}

TEST(TriangleMeshRays, TheGridWalkFindsTheSameFirstHitAsTestingEveryFace)
{
    // A generator of its own with a fixed seed gives the same faces and rays on each run, whatever
    // other tests drew before.
    CRand15 random(1234);
    const auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * random.Next() / 32767.0; };
    CRenderWorker worker;
    int hits = 0;
    for (uint32_t faces : {6u, 60u, 400u, 1500u}) {
        C3dTriangleMesh mesh;
        for (uint32_t f = 0; f < faces; ++f) {
            const C3dVector c {uniform(0, 10), uniform(0, 10), uniform(0, 10)};
            const auto corner = [&] {
                return C3dVector {
                    c.x + uniform(-1.5, 1.5), c.y + uniform(-1.5, 1.5), c.z + uniform(-1.5, 1.5)};
            };
            // The corners are drawn in the order a, b, e, and braces evaluate from left to right,
            // so the scene does not depend on the compiler.
            const C3dVector a = corner(), b = corner(), e = corner();
            ASSERT_EQ(mesh.AddTriangle(a, b, e), 0);
        }
        Finish(mesh);
        for (int r = 0; r < 300; ++r) {
            const C3dVector o {uniform(-4, 14), uniform(-4, 14), uniform(-4, 14)};
            // The target lies within the faces' region, while the origin may be inside or up to 4
            // outside it on each axis.
            const C3dVector target {uniform(0, 10), uniform(0, 10), uniform(0, 10)};
            C3dVector d = VectorDifference(target, o);
            // Unit length makes the t of BruteForce comparable with the hit distance. The range of
            // 1000 is far longer than the scene.
            d.Normalize();
            auto ray = MakeRay(worker, o, d, 0, 1000);
            const double expected = BruteForce(mesh, o, d);
            const bool hit = mesh.Intersect(*ray);
            ASSERT_EQ(hit, std::isfinite(expected)) << faces << " faces, ray " << r;
            if (hit) {
                ++hits;
                EXPECT_NEAR(ray->m_eHitDistance, expected, 1e-9) << faces << " faces, ray " << r;
            }
        }
    }
    // Of 1200 rays more than 300 must hit, so that agreement on misses alone cannot pass the test.
    EXPECT_GT(hits, 300);
}

} // namespace
