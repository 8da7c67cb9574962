/*
 * Turns fixed tables of vertices, texture coordinates and faces into a finished leaf mesh and
 * wraps it in a new shape list. The tables go into the mesh first, with a flat normal for each
 * face; bounds, face axes and smoothed normals are then derived from them. The list builder
 * attaches an empty mesh to the list before filling it, so from then on a failure only has to
 * release the list.
 */
#include "application/terrain/tree/DefaultLeafShape.h"

#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// kFaces refers to these rows by number and kTexCoords runs parallel to them, so inserting or
// moving a row means changing all three tables. Rows 0 to 15 form the blade and 16 to 19 the stem.
constexpr double kVertices[20][3] = {
    {0, 0.2, 0}, // blade base on the midrib
    {0.12, 0.18, 0.015}, // outline, right side up to the tip
    {0.3, 0.3, 0.015},
    {0.35, 0.5, 0.045},
    {0.3, 0.7, 0.1},
    {0.15, 0.9, 0.26},
    {0, 1, 0.37}, // tip
    {-0.15, 0.9, 0.26}, // outline, left side down to the base
    {-0.3, 0.7, 0.1},
    {-0.35, 0.5, 0.045},
    {-0.3, 0.3, 0.015},
    {-0.12, 0.18, 0.015},
    {0, 0.3, 0.03}, // midrib
    {0, 0.5, 0.075},
    {0, 0.7, 0.15},
    {0, 0.9, 0.3},
    {0.01, 0.2, 0}, // stem, a flat strip in z = 0
    {0.01, 0, 0},
    {-0.01, 0, 0},
    {-0.01, 0.2, 0},
};

// Row i belongs to vertex i: vertex 1 at x = 0.12, y = 0.18 gets (0.62, 0.18).
constexpr float kTexCoords[20][2] = {
    {0.5f, 0.2f},
    {0.62f, 0.18f},
    {0.8f, 0.3f},
    {0.85f, 0.5f},
    {0.8f, 0.7f},
    {0.65f, 0.9f},
    {0.5f, 1.0f},
    {0.35f, 0.9f},
    {0.2f, 0.7f},
    {0.15f, 0.5f},
    {0.2f, 0.3f},
    {0.38f, 0.18f},
    {0.5f, 0.3f},
    {0.5f, 0.5f},
    {0.5f, 0.7f},
    {0.5f, 0.9f},
    {0.51f, 0.2f},
    {0.51f, 0.0f},
    {0.49f, 0.0f},
    {0.49f, 0.2f},
};

// Faces 0-17 fan from the midrib to the outline; 18 and 19 are the stem.
constexpr int32_t kFaces[20][3] = {
    {0, 1, 2},
    {0, 10, 11},
    {0, 2, 12},
    {0, 12, 10},
    {12, 2, 3},
    {12, 9, 10},
    {12, 3, 13},
    {12, 13, 9},
    {13, 3, 4},
    {13, 8, 9},
    {13, 4, 14},
    {13, 14, 8},
    {14, 4, 5},
    {14, 7, 8},
    {14, 5, 15},
    {14, 15, 7},
    {15, 5, 6},
    {15, 6, 7},
    {16, 17, 19},
    {17, 18, 19},
};

C3dVector Vertex(int32_t i)
{
    return {kVertices[i][0], kVertices[i][1], kVertices[i][2]};
}

} // namespace

int32_t BuildDefaultLeafMesh(C3dTriangleMesh& mesh)
{
    for (uint32_t i = 0; i < 20; ++i) {
        // Inserting at the row number keeps mesh indices equal to table rows, which the faces
        // below rely on.
        if (!mesh.InsertVertex(i, Vertex(int32_t(i))))
            return kErrMemory;
        if (!mesh.InsertTexCoord(i, STexCoord {kTexCoords[i][0], kTexCoords[i][1]}))
            return kErrMemory;
    }
    for (const auto& corners : kFaces) {
        C3dTriangleMesh::STriangle face;
        for (int k = 0; k < 3; ++k) {
            face.vertices[k] = corners[k];
            // No normals have been inserted yet, so index 0 is only a filler and the corner flag
            // below says that the corner has none.
            face.normals[k] = 0;
            // One index serves both vertex and texture coordinate because the two tables are
            // parallel.
            face.texCoords[k] = corners[k];
            face.cornerFlags[k] = C3dTriangleMesh::kCornerNoNormal;
        }
        const C3dVector p0 = Vertex(corners[0]);
        // The edge to corner 2 comes first in the product, so swapping the operands would flip
        // every face normal. For the first face the z component is 0.3 * -0.02 - 0.1 * 0.12 =
        // -0.018 before normalizing.
        C3dVector normal = CrossProduct(
            VectorDifference(Vertex(corners[2]), p0), VectorDifference(Vertex(corners[1]), p0));
        // A triangle without area keeps a zero normal instead of being divided by its zero length.
        if (normal.x != 0 || normal.y != 0 || normal.z != 0)
            normal.Normalize();
        face.normal = normal;
        if (!mesh.AddFace(&face))
            return kErrMemory;
    }
    mesh.ComputeBounds();
    mesh.ResetOffset();
    if (const int32_t rc = mesh.PrepareFaceAxes(); rc != 0)
        return rc;
    // The angle has to be set before SmoothNormals runs.
    mesh.SetSmoothingAngle(180);
    if (const int32_t rc = mesh.ComputeFaceNormals(); rc != 0)
        return rc;
    if (const int32_t rc = mesh.SmoothNormals(nullptr); rc != 0)
        return rc;
    if (const int32_t rc = mesh.SetSmooth(1); rc != 0)
        return rc;
    mesh.SetFlags2(C3dTriangleMesh::kClosed, true);
    mesh.C3dBase::SetDefaults();
    mesh.Placement().WritableOwnMatrix().MakeIdentity(false);
    return 0;
}

bool BuildDefaultLeafShapeList(CLeafShapeList** list)
{
    if (!list)
        return false;
    CLeafShapeList* made = nullptr;
    if (PoolCreate(made) != kErrNone)
        return false;
    // This reference becomes the caller's on success; each later failure path gives it back with
    // Release.
    made->AddRef();
    C3dTriangleMesh* mesh = nullptr;
    // Until AddShape succeeds the mesh still belongs to this function and is deleted here. It is
    // null if nothing was created, which delete accepts.
    if (PoolCreate(mesh) != kErrNone || !mesh->IsValid() || !made->AddShape(mesh)) {
        delete mesh;
        made->Release();
        return false;
    }
    made->SetName(kDefaultLeafShapeName);
    // The list holds the mesh by now, so a failure releases the list and must not delete the mesh
    // as well.
    if (BuildDefaultLeafMesh(*mesh) != 0) {
        made->Release();
        return false;
    }
    *list = made;
    return true;
}
