/*
 * Tests face and corner normals, smoothing, quad splitting and the shape builders of the triangle
 * mesh. Small folds with a known angle show when neighbouring faces share a blended normal, inside
 * one mesh and across two. The builders draw random numbers from shared generators, so their tests
 * seed these first and then compare face and vertex counts, or check edge by edge that the surface
 * is closed. Smoothing runs on meshes whose face normals are already computed, which AddFold does
 * as its last steps.
 */
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "application/render/HitTable.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"
#include "tests/application/terrain/mesh/MeshFixtures.h"
#include "tests/support/PoolFailures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two faces on the edge (0,0,0)-(1,0,0): the first flat in y = 0 with normal +y, the second folded
// down by angle degrees, so that their normals are that far apart.
void AddFold(C3dTriangleMesh& mesh, double degrees, bool first, bool second)
{
    const pool_failures::CSetUpScope setUp;
    const double b = degrees * kPi / 180;
    if (first) {
        ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0.5, 0, 1}), 0);
    }
    if (second) {
        // At 0 degrees the far corner is (0.5, 0, -1), which continues the first face flat; at 90
        // it is (0.5, -1, 0), straight down. The shared edge runs the other way round than in the
        // first face, which keeps both normals on the same side. Corner 0 of one face therefore
        // meets corner 1 of the other.
        ASSERT_EQ(mesh.AddTriangle({1, 0, 0}, {0, 0, 0}, {0.5, -std::sin(b), -std::cos(b)}), 0);
    }
    ASSERT_EQ(mesh.ComputeFaceNormals(), 0);
    mesh.ComputeBounds();
}

// Usable once the corner has an entry in the normal table, so after SmoothNormals. The result
// refers into that table and should be read before the mesh changes.
const C3dVector& CornerNormal(const C3dTriangleMesh& mesh, uint32_t face, int corner)
{
    return mesh.Normals().entries[mesh.Faces().entries[face].normals[corner]];
}

} // namespace

// Face normals, the face grid and smoothing each show one step per face on the progress display,
// and leave it as they found it.
TEST(TriangleMeshNormals, EachBuildStepCountsItsFacesOnTheProgressDisplay)
{
    C3dTriangleMesh mesh;
    AddUnitCube(mesh);
    const uint32_t faces = mesh.Faces().count;
    ASSERT_EQ(faces, 12u);
    mesh.ComputeBounds();

    ASSERT_TRUE(CProgress::InitializeDefaultThread(8, CDynParms(4, 4)));
    // The callback captures nothing, so it reaches these through static storage. They are emptied
    // below because statics keep their contents when the test is repeated in one process.
    static std::vector<uint32_t> completed;
    static uint32_t created;
    completed.clear();
    created = 0;
    ASSERT_TRUE(CProgress::SubscribeToTLCF(1, [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) {
        const CProgress* p = CProgress::Get(uint32_t(CProgress::ActiveLevel()));
        if (parms->Value() == CProgress::kCreated)
            ++created;
        if (parms->Value() == CProgress::kAdvanced)
            completed.push_back(p->CompletedSteps());
        return int32_t(0);
    }));
    const int32_t normals = mesh.ComputeFaceNormals();
    const int32_t levelsAfterNormals = CProgress::ActiveLevel();
    const int32_t grid = mesh.PrepareFaceAxes();
    const int32_t smoothed = mesh.SmoothNormals(nullptr);
    const int32_t levelsAtEnd = CProgress::ActiveLevel();
    // The results are kept in variables and checked after this call, so that a failed ASSERT on
    // them cannot leave the progress display set up for later tests.
    CProgress::TerminateDefaultThread();
    ASSERT_EQ(normals, 0);
    ASSERT_EQ(grid, 0);
    ASSERT_EQ(smoothed, 0);
    // The level is -1 when no progress display is active, so each step has closed the one it
    // opened.
    EXPECT_EQ(levelsAfterNormals, -1);
    EXPECT_EQ(levelsAtEnd, -1);
    EXPECT_EQ(created, 3u);
    std::vector<uint32_t> expected;
    // With 12 faces this is 1 to 12 three times over, 36 entries; a step that skipped a face or
    // began at 0 would differ.
    for (int step = 0; step < 3; ++step)
        for (uint32_t f = 1; f <= faces; ++f)
            expected.push_back(f);
    EXPECT_EQ(completed, expected);
}

namespace {

TEST(TriangleMeshNormals, FacesBlendOnlyWithinTheSmoothingAngle)
{
    struct Case {
        double fold;
        bool blended;
    };
    // The limit lies between 80 and 86 degrees. Each fold is tried with and without the face grid,
    // which must not change the result.
    for (const Case& c : {Case {90, false}, Case {86, false}, Case {80, true}, Case {60, true}}) {
        for (bool grid : {false, true}) {
            C3dTriangleMesh mesh;
            AddFold(mesh, c.fold, true, true);
            if (grid) {
                ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
            }
            ASSERT_EQ(mesh.SmoothNormals(nullptr), 0);
            const C3dVector n0 = mesh.Faces().entries[0].normal;
            const C3dVector n1 = mesh.Faces().entries[1].normal;
            ASSERT_NEAR(std::acos(DotProduct(n0, n1)) * 180 / kPi, c.fold, 1e-9);
            const C3dVector mean = C3dVector::Add(n0, n1).MulScalar(0.5);
            // Face 0's corners on the shared edge, and its lone corner.
            for (int corner : {0, 1}) {
                EXPECT_TRUE(NearVector(CornerNormal(mesh, 0, corner), c.blended ? mean : n0)) << c.fold;
            }
            // Corner 2 touches no other face, so it keeps the face normal whatever the angle.
            EXPECT_TRUE(NearVector(CornerNormal(mesh, 0, 2), n0));
            if (c.blended) {
                // The plain average, not made unit: cos(fold / 2) long.
                EXPECT_NEAR(std::sqrt(mean.SquaredLength()), std::cos(c.fold / 2 * kPi / 180), 1e-12);
                // Both corners lie at (0, 0, 0), so they have to point to the same entry, not just
                // to equal vectors.
                EXPECT_EQ(mesh.Faces().entries[0].normals[0], mesh.Faces().entries[1].normals[1]);
            }
            // Equal corner normals share one entry.
            EXPECT_EQ(mesh.Normals().count, c.blended ? 3u : 2u);
        }
    }
}

TEST(TriangleMeshNormals, MeshesWhoseEdgesCoincideSmoothAcrossTheSeam)
{
    for (bool grid : {false, true}) {
        C3dTriangleMesh a;
        C3dTriangleMesh b;
        AddFold(a, 60, true, false);
        AddFold(b, 60, false, true);
        if (grid) {
            // The grid is built on b, the neighbour, while a is the mesh being smoothed.
            ASSERT_EQ(b.PrepareFaceAxes(), 0);
        }
        CDynTable<C3dObject*> objects(CDynParms(0, 4));
        for (C3dObject* member : {static_cast<C3dObject*>(&a), static_cast<C3dObject*>(&b)})
            ASSERT_TRUE(objects.Append(&member));
        // Without a list a sees its own face alone and the edge keeps that face's normal. The
        // second call, with both meshes listed, replaces this result.
        ASSERT_EQ(a.SmoothNormals(nullptr), 0);
        EXPECT_TRUE(NearVector(CornerNormal(a, 0, 0), a.Faces().entries[0].normal));
        ASSERT_EQ(a.SmoothNormals(&objects), 0);
        const C3dVector mean
            = C3dVector::Add(a.Faces().entries[0].normal, b.Faces().entries[0].normal).MulScalar(0.5);
        EXPECT_TRUE(NearVector(CornerNormal(a, 0, 0), mean));
        EXPECT_TRUE(NearVector(CornerNormal(a, 0, 1), mean));
        EXPECT_TRUE(NearVector(CornerNormal(a, 0, 2), a.Faces().entries[0].normal));
    }
}

TEST(TriangleMeshNormals, SmoothFlatAndClearSwitchCornerAndFaceFlags)
{
    C3dTriangleMesh mesh;
    AddFold(mesh, 30, true, true);
    ASSERT_EQ(mesh.SetSmooth(1), 0);
    for (uint32_t f = 0; f < 2; ++f) {
        EXPECT_EQ(mesh.Faces().entries[f].flags & C3dTriangleMesh::kFaceSmooth, C3dTriangleMesh::kFaceSmooth);
        // Smoothing clears the corner's no-normal bit; the no-texture bit stays, as the mesh has
        // no texture coordinates.
        EXPECT_EQ(mesh.Faces().entries[f].cornerFlags[2], C3dTriangleMesh::kCornerNoTexture);
    }
    ASSERT_EQ(mesh.SetSmooth(2), 0);
    EXPECT_EQ(mesh.Faces().entries[0].flags & C3dTriangleMesh::kFaceSmooth, 0u);
    // 3 is the no-normal bit and the no-texture bit together.
    EXPECT_EQ(mesh.Faces().entries[0].cornerFlags[0], 3u);
    ASSERT_EQ(mesh.SetSmooth(1), 0);
    ASSERT_EQ(mesh.SmoothNormals(nullptr), 0);
    ASSERT_EQ(mesh.ClearNormals(), 0);
    EXPECT_EQ(mesh.Smooth(), 0);
    EXPECT_EQ(mesh.Normals().count, 0u);
    EXPECT_EQ(mesh.Faces().entries[1].cornerFlags[1] & C3dTriangleMesh::kCornerNoNormal, 1u);
    // Set by hand, since no texture coordinates were added: ClearTexCoords has to clear the face
    // flag even with an empty table.
    mesh.FaceEntries()[1].flags |= C3dTriangleMesh::kFaceTextured;
    ASSERT_EQ(mesh.ClearTexCoords(), 0);
    EXPECT_EQ(mesh.Faces().entries[1].flags & C3dTriangleMesh::kFaceTextured, 0u);
}

// A seed under which the next draw of the 15-bit generator is value.
uint32_t SeedFor(int32_t value)
{
    // Tries seeds from 0 upwards, so the same value gives the same seed. The value must be one the
    // generator can draw, or the search does not end.
    for (uint32_t seed = 0;; ++seed) {
        CRand15 probe(seed);
        if (probe.Next() == value)
            return seed;
    }
}

TEST(TriangleMeshNormals, AddQuadSplitsByTheDraw)
{
    struct Case {
        int32_t draw; // rand value; the split number r is trunc(draw / 32767 x 32768 + 0.5)
        uint32_t vertices;
        std::vector<std::array<int32_t, 3>> faces;
    };
    // A draw of 19999 gives 19999.61 + 0.5 = 20000.11, so r = 20,000, and a draw of 20000 gives
    // 20001.11, so r = 20,001. The last two cases thus sit on either side of the limit between the
    // diagonals.
    const std::vector<Case> cases = {
        {10000, 5, {{0, 1, 4}, {4, 1, 2}, {2, 3, 4}, {4, 3, 0}}}, // r = 10,000: a centre vertex
        {19999, 4, {{0, 1, 2}, {2, 3, 0}}}, // r = 20,000: along c0-c2
        {20000, 4, {{3, 0, 1}, {1, 2, 3}}}, // r = 20,001: along c1-c3
    };
    for (const Case& c : cases) {
        C3dTriangleMesh mesh;
        for (const C3dVector& p :
            {C3dVector {0, 0, 0}, C3dVector {2, 0, 0}, C3dVector {2, 0, 2}, C3dVector {0, 0, 2}})
            ASSERT_TRUE(mesh.AddVertex(&p));
        // The split uses the next draw, so nothing else may draw from the shared generator between
        // this line and AddQuad.
        CRand15::gs.Seed(SeedFor(c.draw));
        ASSERT_EQ(mesh.AddQuad(0, 1, 2, 3), 0);
        ASSERT_EQ(mesh.Vertices().count, c.vertices) << c.draw;
        ASSERT_EQ(mesh.Faces().count, c.faces.size());
        for (uint32_t f = 0; f < c.faces.size(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(mesh.Faces().entries[f].vertices[k], c.faces[f][k]) << c.draw << " face " << f;
        if (c.vertices == 5) {
            // The centre is the mean of the four corners.
            EXPECT_EQ(mesh.Vertices().entries[4], (C3dVector {1, 0, 1}));
        }
    }
}

// Every edge of a closed mesh belongs to exactly two faces, once in each direction.
void ExpectClosed(const C3dTriangleMesh& mesh)
{
    // Counts directed edges by vertex index: face (0, 1, 2) adds 0-1, 1-2 and 2-0, and its
    // neighbour has to add 1-0. Two vertices at the same place with different indices therefore
    // count as an open seam.
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (uint32_t f = 0; f < mesh.Faces().count; ++f) {
        const auto& v = mesh.Faces().entries[f].vertices;
        for (int k = 0; k < 3; ++k)
            ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
}

TEST(TriangleMeshNormals, SphereAndCubeShapesAreClosed)
{
    struct Case {
        bool sphere;
        int32_t level;
        uint32_t baseVertices; // before random centre vertices
    };
    // A sphere of level 12 has two poles and 5 rings of 12, 62 vertices. Level 40 expects the
    // numbers of level 32, the most the sphere takes. A cube with n segments along an edge has 6 x
    // n x n + 2 vertices, for example 56 for n = 3.
    for (const Case& c : {Case {true, 12, 1 + 5 * 12 + 1}, Case {true, 32, 1 + 15 * 32 + 1},
             Case {true, 40, 1 + 15 * 32 + 1}, Case {false, 12, 56}, Case {false, 32, 8 + 12 * 6 + 6 * 36},
             Case {false, 80, 8 + 12 * 14 + 6 * 196}}) {
        C3dTriangleMesh mesh;
        CRand15::gs.Seed(uint32_t(c.level));
        ASSERT_EQ(c.sphere ? mesh.BuildSphereShape(c.level) : mesh.BuildCubeShape(c.level), 0);
        uint32_t centres = 0;
        for (uint32_t f = 0; f < mesh.Faces().count; ++f)
            for (int k = 0; k < 3; ++k)
                centres = std::max(centres, uint32_t(mesh.Faces().entries[f].vertices[k]) + 1);
        // Despite its name centres is the highest vertex index in use plus one, so the faces reach
        // the last vertex and none beyond the table.
        EXPECT_EQ(centres, mesh.Vertices().count);
        EXPECT_GE(mesh.Vertices().count, c.baseVertices) << c.level;
        // Every centre vertex adds four faces in place of two.
        const uint32_t extra = mesh.Vertices().count - c.baseVertices;
        // For the sphere of level 12 this is 62 - 2 - 12 = 48 quads, four bands of 12, and with 24
        // pole triangles 120 faces before the extra ones. For the cube of 56 vertices it is 54
        // quads.
        const uint32_t quads = c.sphere ? (c.baseVertices - 2 - std::min(c.level, 32)) : (c.baseVertices - 2);
        const uint32_t fans = c.sphere ? 2 * uint32_t(std::min(c.level, 32)) : 0;
        EXPECT_EQ(mesh.Faces().count, fans + 2 * quads + 2 * extra) << c.level;
        ExpectClosed(mesh);
        // The loop stops at the base vertices, because a centre vertex is the mean of points on
        // the sphere and lies inside it.
        for (uint32_t i = 0; i < c.baseVertices; ++i)
            EXPECT_NEAR(c.sphere ? mesh.Vertices().entries[i].SquaredLength() : 1, 1, 1e-9);
    }
}

TEST(TriangleMeshNormals, ARandomShapeIsClosedSmoothAndReadyForRays)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Both shared generators are seeded, so a seed that fails gives the same shape again.
        CRandom::gs.SetSeed(seed * 7919);
        CRand15::gs.Seed(seed);
        C3dTriangleMesh mesh;
        ASSERT_EQ(mesh.GenerateRandomShape(), 0);
        EXPECT_TRUE(mesh.IsClosed());
        EXPECT_EQ(mesh.Smooth(), 1);
        EXPECT_TRUE(mesh.IsGridBuilt());
        EXPECT_GT(mesh.Normals().count, 0u);
        ExpectClosed(mesh);
        const C3dBox& box = mesh.ShapeBox();
        EXPECT_LT(box.Extent().y, box.Extent().x * 1.5);
        for (uint32_t i = 0; i < mesh.Vertices().count; ++i)
            EXPECT_LT(mesh.Vertices().entries[i].SquaredLength(), 1.25 * 1.25);
        // A ray through the middle crosses the closed surface an even number of times.
        CRenderWorker worker;
        auto ray = MakeRay(worker, {0.01, 0.02, -5}, {0, 0, 1});
        CHitTable hits(CDynParms(0, 8));
        // Exit records are asked for, but a closed mesh adds none, so the count is that of real
        // crossings.
        ASSERT_TRUE(mesh.AllCrossings(*ray, hits, true));
        EXPECT_EQ(hits.Count() % 2, 0u);
        EXPECT_GE(hits.Count(), 2u);
    }
}

} // namespace
