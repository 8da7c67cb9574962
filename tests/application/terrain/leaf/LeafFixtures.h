// Leaf shape lists for the tests: square leaves in the plane z = 0 from (-0.5, 0) to (0.5, 1),
// facing -z, read back through a shape block so that their meshes are prepared for rays.
#pragma once

#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/MemPool.h"
#include "tests/support/PoolFailures.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

struct SLeafListRelease {
    void operator()(CLeafShapeList* list) const { list->Release(); }
};
// One reference to a list, dropped at the end of the test.
using CLeafShapes = std::unique_ptr<CLeafShapeList, SLeafListRelease>;

// The lists, meshes and blocks a test starts from are its set-up: made with every request granted.
inline CLeafShapes HeldList()
{
    const pool_failures::CSetUpScope setUp;
    auto* list = new CLeafShapeList;
    list->AddRef();
    return CLeafShapes(list);
}

inline C3dTriangleMesh* MakeSquareLeafMesh(double width)
{
    const pool_failures::CSetUpScope setUp;
    auto* mesh = new C3dTriangleMesh;
    const C3dVector corners[]
        = {{-width / 2, 0, 0}, {width / 2, 0, 0}, {width / 2, 1, 0}, {-width / 2, 1, 0}};
    const STexCoord uv[] = {{0, 0.25f}, {1, 0.5f}, {1, 1}, {0.125f, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(mesh->AddVertex(&corners[i]));
        EXPECT_TRUE(mesh->AddTexCoord(&uv[i]));
    }
    const C3dVector normal {0, 0, -1};
    EXPECT_TRUE(mesh->AddNormal(&normal));
    for (const auto& f : {std::array<int32_t, 3> {0, 1, 2}, std::array<int32_t, 3> {0, 2, 3}}) {
        C3dTriangleMesh::STriangle face;
        for (int c = 0; c < 3; ++c) {
            face.vertices[c] = f[c];
            face.normals[c] = 0;
            face.texCoords[c] = f[c];
        }
        EXPECT_TRUE(mesh->AddFace(&face));
    }
    return mesh;
}

// count square leaves of widths 1, 2, ..., read back from their block.
inline CLeafShapes MakeLeafShapes(uint32_t count)
{
    const pool_failures::CSetUpScope setUp;
    CLeafShapes built = HeldList();
    built->SetName("Leaves");
    built->m_Spare2 = 0xABCD;
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(built->AddShape(MakeSquareLeafMesh(1.0 + i), int32_t(i + 7), 0.5 * i));
    CMemBlock block(built->ShapesSize(), CMemPool::Data());
    uint32_t offset = 0;
    EXPECT_EQ(built->WriteShapes(block, offset), 0);
    CLeafShapes read = HeldList();
    offset = 0;
    EXPECT_EQ(read->ReadShapes(block, offset, false), 0);
    return read;
}
