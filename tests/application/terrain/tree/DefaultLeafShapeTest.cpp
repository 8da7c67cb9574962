#include "application/terrain/tree/DefaultLeafShape.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(DefaultLeafShape, BuildsTheBladeAndStemFromFixedData)
{
    C3dTriangleMesh mesh;
    ASSERT_EQ(BuildDefaultLeafMesh(mesh), 0);
    ASSERT_EQ(mesh.Vertices().count, 20u);
    ASSERT_EQ(mesh.TexCoords().count, 20u);
    ASSERT_EQ(mesh.Faces().count, 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        const C3dVector& p = mesh.Vertices().entries[i];
        const STexCoord& t = mesh.TexCoords().entries[i];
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
    EXPECT_GT(mesh.Normals().count, 0u);
}
