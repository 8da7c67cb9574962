/*
 * Checks how C3dTriangleMesh builds and manages its tables in memory: merging of points and
 * normals, growth, insertion, trimming, copying, bounds and the face grid. The tests add
 * triangles, or write entries directly, and then compare counts, indices and capacities. Point
 * locators are an optional aid to searching, so the building tests run with and without them and
 * expect equal results. The grid tests call ComputeBounds before PrepareFaceAxes and look at the
 * grid after that.
 */
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/mesh/MeshFixtures.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(TriangleMesh, IsMadeByItsFactoryPairAndStartsEmpty)
{
    const C3dNewProc make = SceneFactoryFor(C3dBase::kFamObject, FourCharCode("tmsh"));
    ASSERT_NE(make, nullptr);
    // The smart pointer owns the element, and the mesh pointer from the cast only borrows it.
    std::unique_ptr<C3dBase> element(make());
    ASSERT_NE(element, nullptr);
    auto* mesh = dynamic_cast<C3dTriangleMesh*>(element.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->ResTypeName(), "C3dTriMeshType2");
    EXPECT_EQ(mesh->TriangleCount(), 0);
    EXPECT_EQ(mesh->Vertices().capacity, 0u);
    EXPECT_EQ(mesh->SmoothingAngle(), 85);
    EXPECT_EQ(mesh->ShapeBox(), (C3dBox {{0, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(mesh->IsGridBuilt());
    C3dTriangleMesh* made = nullptr;
    ASSERT_EQ(C3dTriangleMesh::CreateTriangleMesh(made, nullptr), 0);
    ASSERT_NE(made, nullptr);
    // A mesh from CreateTriangleMesh is handed back through DisposeSceneObject, not deleted
    // directly.
    DisposeSceneObject(made);
}

// Each case runs with and without point locators.
class TriangleMeshBuild : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Locators are created while the mesh is still empty, so every entry a test adds comes
        // after them.
        if (GetParam()) {
            ASSERT_EQ(mesh.CreatePointLocators(), 0);
        }
    }
    C3dTriangleMesh mesh;
};

TEST_P(TriangleMeshBuild, PointsWithinTheToleranceShareOneVertexAndLeaveAZeroNormal)
{
    // The third point is within 1e-10 of the first on each axis, yet about 1.14e-10 away in a
    // straight line. It still has to merge, so a comparison by distance at 1e-10 would fail here.
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {5e-11, -5e-11, 9e-11}), 0);
    EXPECT_EQ(mesh.Vertices().count, 2u);
    const auto& face = mesh.Faces().entries[0];
    EXPECT_EQ(face.vertices[0], 0);
    EXPECT_EQ(face.vertices[1], 1);
    EXPECT_EQ(face.vertices[2], 0);
    EXPECT_EQ(face.normal, (C3dVector {0, 0, 0}));
    EXPECT_EQ(face.texCoords[0], -1);
    EXPECT_EQ(face.cornerFlags[1], C3dTriangleMesh::kCornerNoNormal | C3dTriangleMesh::kCornerNoTexture);
    EXPECT_EQ(face.flags, 0u);
    // Collinear corners keep a zero normal; a proper face gets the unit normal of (V1-V0) x (V0-V2).
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 1, 1}, {3, 3, 3}), 0);
    EXPECT_EQ(mesh.Faces().entries[1].normal, (C3dVector {0, 0, 0}));
    // V1 - V0 is (2, 0, 0) and V0 - V2 is (0, 0, -2). Their cross product (0, 4, 0) has the unit
    // normal (0, 1, 0).
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {2, 0, 0}, {0, 0, 2}), 0);
    EXPECT_TRUE(NearVector(mesh.Faces().entries[2].normal, {0, 1, 0}));
    // Two vertices come from the first triangle and two from each later one, since all three share
    // the origin.
    EXPECT_EQ(mesh.Vertices().count, 6u);
}

TEST_P(TriangleMeshBuild, CornerNormalsFaceTheFaceNormalAreUnitAndShared)
{
    ASSERT_EQ(
        mesh.AddTriangleWithNormals({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -2, 0}, {0, 1, 0}, {3, 3, 0}), 0);
    const auto& face = mesh.Faces().entries[0];
    ASSERT_TRUE(NearVector(face.normal, {0, 1, 0}));
    // (0, -2, 0) points against the face normal, so it is turned round and scaled to (0, 1, 0),
    // which the second corner then shares. (3, 3, 0) becomes the other entry.
    EXPECT_EQ(mesh.Normals().count, 2u);
    EXPECT_EQ(face.normals[0], 0);
    EXPECT_EQ(face.normals[1], 0);
    EXPECT_EQ(face.normals[2], 1);
    EXPECT_TRUE(NearVector(mesh.Normals().entries[0], {0, 1, 0}));
    EXPECT_TRUE(NearVector(mesh.Normals().entries[1], {std::sqrt(0.5), std::sqrt(0.5), 0}));
    EXPECT_EQ(face.flags, C3dTriangleMesh::kFaceSmooth);
    EXPECT_EQ(face.cornerFlags[0] | face.cornerFlags[1] | face.cornerFlags[2], 0u);
}

TEST_P(TriangleMeshBuild, TablesGrowInStepsOf150PointsAnd1000Faces)
{
    // Blank vertices are equal to one another but are not merged: AddVertex appends each time,
    // unlike AddTriangle, which looks for a matching point first.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(mesh.AddVertex(nullptr));
    EXPECT_EQ(mesh.Vertices().capacity, 150u);
    const C3dVector p {1, 2, 3};
    // The table is exactly full at 150, so this vertex makes it grow to 300 and gets index 150.
    ASSERT_TRUE(mesh.AddVertex(&p));
    EXPECT_EQ(mesh.Vertices().capacity, 300u);
    EXPECT_EQ(mesh.Vertices().count, 151u);
    EXPECT_EQ(mesh.FindVertex(p, 1e-10), 150);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(mesh.AddFaceByIndices(0, 1, 150), 0);
    EXPECT_EQ(mesh.Faces().capacity, 1000u);
    // The 1000 faces before it fill the first step exactly, and the blank one brings the second.
    ASSERT_TRUE(mesh.AddFace(nullptr));
    EXPECT_EQ(mesh.Faces().capacity, 2000u);
    // An appended blank face has no texture coordinates and a zero normal.
    EXPECT_EQ(mesh.Faces().entries[1000].texCoords[2], -1);
    EXPECT_EQ(mesh.Faces().entries[1000].normal, (C3dVector {0, 0, 0}));
}

// Bool supplies false and true, so each TEST_P above runs twice.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutLocators, TriangleMeshBuild, testing::Bool());

TEST(TriangleMesh, InsertingBeforeTheEndMovesLaterEntriesUp)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(mesh.CreatePointLocators(), 0);
    const C3dVector a {1, 0, 0}, b {2, 0, 0}, c {3, 0, 0};
    ASSERT_TRUE(mesh.InsertVertex(0, a));
    // An index beyond the end appends. The table has one entry, so c lands at 1, and inserting b
    // there then moves it to 2.
    ASSERT_TRUE(mesh.InsertVertex(5, c));
    ASSERT_TRUE(mesh.InsertVertex(1, b));
    EXPECT_EQ(mesh.Vertices().entries[1], b);
    EXPECT_EQ(mesh.Vertices().entries[2], c);
    // Every entry is still found where it now lies.
    EXPECT_EQ(mesh.FindVertex(c, 1e-10), 2);
    EXPECT_EQ(mesh.FindVertex(b, 1e-10), 1);
}

TEST(TriangleMesh, EmptiedTablesAreNotFoundThroughOldLocatorEntries)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(mesh.CreatePointLocators(), 0);
    const C3dVector up {0, 1, 0};
    // All three corners pass the same normal, so a single entry is stored for them.
    ASSERT_EQ(mesh.AddTriangleWithNormals({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, up, up, up), 0);
    ASSERT_EQ(mesh.Normals().count, 1u);
    ASSERT_EQ(mesh.ClearNormals(), 0);
    // The same normal is added again after the table was emptied. If an old locator entry were
    // still believed, the corners would refer to an entry that no longer exists and nothing would
    // be added.
    ASSERT_EQ(mesh.AddTriangleWithNormals({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, up, up, up), 0);
    EXPECT_EQ(mesh.Normals().count, 1u);
    EXPECT_EQ(mesh.Faces().entries[1].normals[0], 0);
    ASSERT_EQ(mesh.SmoothNormals(nullptr), 0);
    // The cast turns a negative index into a very large number, so one comparison checks both ends
    // of the range.
    for (uint32_t f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(uint32_t(mesh.Faces().entries[f].normals[k]), mesh.Normals().count);
}

TEST(TriangleMesh, BoundsWidenFlatAxesBy1e7AndOthersByOnePercent)
{
    C3dTriangleMesh flat;
    ASSERT_EQ(flat.AddTriangle({0, 2, 0}, {4, 2, 0}, {0, 2, 8}), 0);
    flat.ComputeBounds();
    // All points have y = 2, and one percent of a zero extent would leave the box without
    // thickness. The x extent of 4 grows by 0.04 on each side and the z extent of 8 by 0.08.
    EXPECT_EQ(flat.ShapeBox().min.y, 2 - 1e-7);
    EXPECT_EQ(flat.ShapeBox().max.y, 2 + 1e-7);
    EXPECT_DOUBLE_EQ(flat.ShapeBox().min.x, -0.04);
    EXPECT_DOUBLE_EQ(flat.ShapeBox().max.z, 8.08);
    EXPECT_NE(flat.Flags() & C3dObject::kFrameBoxStale, 0u);

    C3dTriangleMesh cube;
    AddUnitCube(cube);
    cube.ComputeBounds();
    EXPECT_TRUE(NearVector(cube.ShapeBox().min, {-0.01, -0.01, -0.01}, 1e-15));
    EXPECT_TRUE(NearVector(cube.ShapeBox().max, {1.01, 1.01, 1.01}, 1e-15));

    C3dTriangleMesh empty;
    empty.ComputeBounds();
    // With no vertices the result is an empty box, not one around the origin.
    EXPECT_TRUE(empty.ShapeBox().IsEmpty());
}

TEST(TriangleMesh, AllocateGrowAndTrimKeepTheEntries)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(mesh.Allocate(0, 0, 0, 0), 0);
    EXPECT_EQ(mesh.Vertices().count + mesh.Normals().count + mesh.TexCoords().count + mesh.Faces().count, 0u);
    ASSERT_EQ(mesh.Allocate(3, 2, 1, 4), 0);
    EXPECT_EQ(mesh.Faces().count, 4u);
    EXPECT_EQ(mesh.Faces().capacity, 4u);
    // Allocated faces are zero-filled, texture indices included.
    EXPECT_EQ(mesh.Faces().entries[3].texCoords[0], 0);
    mesh.VertexEntries()[2] = {7, 8, 9};
    ASSERT_EQ(mesh.GrowTables(), 0);
    // GrowTables leaves this full table at 3. The next AddVertex adds a step of 150 to that
    // capacity, giving 153 and not a multiple of 150.
    EXPECT_EQ(mesh.Vertices().capacity, 3u);
    EXPECT_EQ(mesh.Vertices().entries[2], (C3dVector {7, 8, 9}));
    ASSERT_TRUE(mesh.AddVertex(nullptr));
    EXPECT_EQ(mesh.Vertices().capacity, 153u);
    ASSERT_EQ(mesh.CreatePointLocators(), 0);
    ASSERT_EQ(mesh.TrimTables(), 0);
    // Trimming cuts the capacity to the 4 vertices in use, and it also drops the locators.
    EXPECT_EQ(mesh.Vertices().capacity, 4u);
    EXPECT_EQ(mesh.Vertices().entries[2], (C3dVector {7, 8, 9}));
    EXPECT_FALSE(mesh.HasPointLocators());
}

TEST(TriangleMesh, ACopyHasZeroOffsetNoLocatorsItsOwnGridAndItsOwnSmoothing)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(mesh.CreatePointLocators(), 0);
    AddUnitCube(mesh);
    Finish(mesh);
    mesh.SetOffset({1, 2, 3});
    mesh.SetSmoothingAngle(30);
    ASSERT_EQ(mesh.SetSmooth(1), 0);
    C3dTriangleMesh copy;
    // Set before the copy, so the check below shows that CopyTo leaves the target's own angle
    // alone.
    copy.SetSmoothingAngle(60);
    ASSERT_EQ(mesh.CopyTo(copy), 0);
    EXPECT_EQ(copy.Offset(), (C3dVector {0, 0, 0}));
    EXPECT_FALSE(copy.HasPointLocators());
    EXPECT_TRUE(copy.IsGridBuilt());
    // The cells must be a separate array, so that changing or freeing one mesh's grid does not
    // touch the other's.
    EXPECT_NE(copy.GridCells(), mesh.GridCells());
    EXPECT_EQ(copy.SmoothingAngle(), 60);
    EXPECT_EQ(copy.Smooth(), 0);
    EXPECT_EQ(copy.Faces().count, 12u);
    EXPECT_EQ(copy.Vertices().capacity, mesh.Vertices().capacity);
    EXPECT_EQ(copy.ShapeBox(), mesh.ShapeBox());
    // The smooth mark on the faces is copied, although the copy's own smooth setting stays 0.
    EXPECT_EQ(copy.Faces().entries[5].flags, C3dTriangleMesh::kFaceSmooth);
}

TEST(TriangleMesh, GridSizeFollowsTheFaceCount)
{
    struct Case {
        uint32_t faces;
        int32_t n;
    };
    // The pairs 9 and 10, and 999 and 1000, sit on either side of a step in the grid size.
    for (const Case& c : {Case {0, 1}, Case {9, 1}, Case {10, 5}, Case {100, 10}, Case {999, 15},
             Case {1000, 20}, Case {10000, 30}}) {
        C3dTriangleMesh mesh;
        // Small faces in a corner of the box, so each lies in one cell.
        ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 1e-3}), 0);
        ASSERT_TRUE(mesh.AddVertex(nullptr));
        // No face uses this vertex. It only stretches the box to 10 units, which shows that the
        // bounds come from the vertex table and not from the faces.
        mesh.VertexEntries()[3] = {10, 10, 10};
        // Starts at 1 because AddTriangle has already made the first face.
        for (uint32_t i = 1; i < c.faces; ++i)
            ASSERT_EQ(mesh.AddFaceByIndices(0, 1, 2), 0);
        if (c.faces == 0) {
            // Replaces the tables to get rid of that first face, leaving vertices but no faces,
            // for which the grid is a single cell.
            ASSERT_EQ(mesh.Allocate(3, 0, 0, 0), 0);
        }
        mesh.ComputeBounds();
        ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
        EXPECT_EQ(mesh.GridSize(), c.n) << c.faces;
    }
}

TEST(TriangleMesh, ACellHoldsMoreThan65535Faces)
{
    C3dTriangleMesh mesh;
    // Small faces in one corner cell of a large box.
    ASSERT_EQ(mesh.AddTriangle({10, 10, 10}, {11, 10, 10}, {10, 11, 11}), 0);
    ASSERT_EQ(mesh.AddTriangle({0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 1e-3}), 0);
    // The new faces reuse vertices 3, 4 and 5 of the small triangle. With that triangle they make
    // 70000, and the large one at 10 is the remaining face.
    for (uint32_t i = 2; i < 70001; ++i)
        ASSERT_EQ(mesh.AddFaceByIndices(3, 4, 5), 0);
    mesh.ComputeBounds();
    ASSERT_EQ(mesh.PrepareFaceAxes(), 0);
    // The point lies next to the small faces, far from the large triangle. A 16-bit count would
    // wrap at 65536 and report 4464 here.
    const uint32_t cell = mesh.CellIndexOf({0.01, 0.01, 0.01});
    EXPECT_EQ(mesh.GridCells()[cell].count, 70000u);
}

} // namespace
