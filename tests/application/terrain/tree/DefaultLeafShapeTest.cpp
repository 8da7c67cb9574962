/*
 * Builds the default leaf mesh directly and through its shape list, then compares it with literal
 * numbers: the array sizes, the widened box, single faces, the mirror symmetry of the blade and
 * the reference count of the list. The last test turns to matrices: resetting one to the identity
 * with or without its translation, and clearing a placement's cache flags when its own matrix is
 * opened for writing. Each test creates its own objects, so none depends on another having run.
 */
#include "application/terrain/tree/DefaultLeafShape.h"

#include "application/math/34Matrix.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(DefaultLeafShape, BuildsTheBladeAndStemFromFixedData)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(BuildDefaultLeafMesh(mesh), 0);
    // The counts are asserted, not just expected, because the code below indexes entries up to 19
    // and would read past a shorter array.
    ASSERT_EQ(mesh.Vertices().count, 20u);
    ASSERT_EQ(mesh.TexCoords().count, 20u);
    ASSERT_EQ(mesh.Faces().count, 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        const C3dVector& p = mesh.Vertices().entries[i];
        const STexCoord& t = mesh.TexCoords().entries[i];
        // The texture is the vertex position seen along z: v is y, and u is x moved by 0.5, so x =
        // -0.35 gives u = 0.15.
        EXPECT_FLOAT_EQ(t.u, float(p.x + 0.5)) << i;
        EXPECT_FLOAT_EQ(t.v, float(p.y)) << i;
    }
    // Bounds x -0.35..0.35, y 0..1, z 0..0.37, widened by 1 % of each extent.
    const C3dBox& box = mesh.Box();
    EXPECT_DOUBLE_EQ(box.min.x, -0.35 - 0.007);
    EXPECT_DOUBLE_EQ(box.max.x, 0.35 + 0.007);
    EXPECT_DOUBLE_EQ(box.min.y, -0.01);
    EXPECT_DOUBLE_EQ(box.max.y, 1.01);
    EXPECT_DOUBLE_EQ(box.min.z, -0.0037);
    EXPECT_DOUBLE_EQ(box.max.z, 0.37 + 0.0037);

    const C3dTriangleMesh::STriangle& first = mesh.Faces().entries[0];
    EXPECT_EQ(first.vertices[0], 0);
    EXPECT_EQ(first.vertices[1], 1);
    EXPECT_EQ(first.vertices[2], 2);
    EXPECT_EQ(first.texCoords[2], 2);
    const C3dTriangleMesh::STriangle& stem = mesh.Faces().entries[19];
    EXPECT_EQ(stem.vertices[0], 17);
    EXPECT_EQ(stem.vertices[1], 18);
    EXPECT_EQ(stem.vertices[2], 19);
    // The stem lies in z = 0, so its face normal is along z.
    EXPECT_NEAR(std::fabs(stem.normal.z), 1, 1e-12);

    EXPECT_EQ(mesh.Smooth(), 1);
    EXPECT_DOUBLE_EQ(mesh.SmoothingAngle(), 180);
    EXPECT_NE(mesh.Flags2() & C3dTriangleMesh::kClosed, 0u);
    EXPECT_TRUE(mesh.IsGridBuilt());
    // Smoothed over 180 degrees: every corner of a face takes a vertex normal, not the face normal.
    for (uint32_t f = 0; f < mesh.Faces().count; ++f)
        for (const uint32_t flags : mesh.Faces().entries[f].cornerFlags)
            EXPECT_EQ(flags & C3dTriangleMesh::kCornerNoNormal, 0u) << f;
    // The loop above looks only at flags; this makes sure there is an array of normals behind
    // them.
    EXPECT_GT(mesh.Normals().count, 0u);
}

TEST(DefaultLeafShape, TheListHoldsOneLeafForItsCaller)
{
    // A null result pointer is refused with false instead of being written through.
    EXPECT_FALSE(BuildDefaultLeafShapeList(nullptr));
    CLeafShapeList* list = nullptr;
    ASSERT_TRUE(BuildDefaultLeafShapeList(&list));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->Name(), "Default");
    EXPECT_EQ(list->Count(), 1u);
    // The caller holds the sole reference, which is why one Release at the end has to bring the
    // count to 0.
    EXPECT_EQ(list->RefCount(), 1);
    const C3dTriangleMesh& mesh = *list->Mesh(0);
    EXPECT_NE(mesh.Flags2() & 0x2000000u, 0u);
    EXPECT_EQ(mesh.Placement().OwnMatrix(), C34Matrix());

    const C3dVector* v = mesh.Vertices().entries;
    const STexCoord* t = mesh.TexCoords().entries;
    // Vertex 9 is the mirror partner of vertex 3, since 12 - 3 = 9, and its u is -0.35 + 0.5 =
    // 0.15.
    EXPECT_EQ(v[9], C3dVector(-0.35, 0.5, 0.045));
    EXPECT_EQ(t[9].u, 0.15f);
    EXPECT_EQ(t[9].v, 0.5f);
    // The blade mirrors in x about the midrib, its texture in u about 0.5.
    for (int k = 1; k <= 5; ++k) {
        // The pairs run from 1 with 11 to 5 with 7; vertices 0 and 6 have no partner in this loop.
        EXPECT_EQ(v[12 - k], C3dVector(-v[k].x, v[k].y, v[k].z)) << k;
        EXPECT_FLOAT_EQ(t[12 - k].u, 1.0f - t[k].u) << k;
        EXPECT_EQ(t[12 - k].v, t[k].v) << k;
    }
    // The stalk: two triangles in z = 0 sharing the edge 17-19.
    const C3dTriangleMesh::STriangle& a = mesh.Faces().entries[18];
    const C3dTriangleMesh::STriangle& b = mesh.Faces().entries[19];
    for (const auto* face : {&a, &b})
        for (int32_t corner : face->vertices)
            EXPECT_EQ(v[corner].z, 0) << corner;
    // Looks for both indices among the three corners in any position, so the winding of the face
    // does not matter.
    auto hasEdge = [](const C3dTriangleMesh::STriangle& f, int32_t p, int32_t q) {
        bool hasP = false, hasQ = false;
        for (int32_t corner : f.vertices) {
            hasP = hasP || corner == p;
            hasQ = hasQ || corner == q;
        }
        return hasP && hasQ;
    };
    EXPECT_TRUE(hasEdge(a, 17, 19));
    EXPECT_TRUE(hasEdge(b, 17, 19));
    for (uint32_t f = 0; f < mesh.Faces().count; ++f)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mesh.Faces().entries[f].texCoords[c], mesh.Faces().entries[f].vertices[c]) << f;

    // Nothing is cached: a second call builds a list of its own.
    CLeafShapeList* second = nullptr;
    ASSERT_TRUE(BuildDefaultLeafShapeList(&second));
    EXPECT_NE(second, list);
    EXPECT_NE(second->Mesh(0), list->Mesh(0));
    // Both releases return 0, which shows that the two lists count their references separately.
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(list->Release(), 0);
}

TEST(DefaultLeafShape, TheIdentityKeepsTheTranslationOnlyWhenAsked)
{
    C34Matrix m;
    // The entries become 2 to 13, so none already has an identity value of 0 or 1, and the last
    // three, 11, 12 and 13, are the translation.
    for (int i = 0; i < 12; ++i)
        m.m[i] = i + 2;
    C34Matrix kept = m;
    kept.MakeIdentity(true);
    m.MakeIdentity(false);
    EXPECT_EQ(m, C34Matrix());
    C34Matrix expected;
    expected.SetTranslation(11, 12, 13);
    EXPECT_EQ(kept, expected);

    C3dTriangleMesh mesh;
    // The result is not needed: the call fills the cache, so that the cleared flags checked below
    // mean something.
    mesh.Placement().WorldMatrix();
    ASSERT_NE(mesh.Placement().CacheFlags(), 0u);
    mesh.Placement().WritableOwnMatrix().SetTranslation(1, 2, 3);
    EXPECT_EQ(mesh.Placement().CacheFlags(), 0u);
}
