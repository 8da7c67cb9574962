/*
 * Copies one material group of a node into a triangle mesh. AddToMesh checks the node's data,
 * converts all vertices of the geometry once, and splits every face into triangles that it passes
 * to AddTriangle. AddTriangle adds the face by position, then gives each corner its normal and
 * texture coordinate, reusing entries the mesh already holds. Several groups can go into the same
 * mesh one after another, as nothing is kept between calls.
 */
#include "application/plugins/scenelib/VkFaceGroupInTelmo.h"

#include "application/plugins/scenelib/SceneCoordinates.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"

#include <new>
#include <vector>

using namespace scenelib;

int32_t VkFaceGroupInTelmo::AddToMesh(C3dTriangleMesh& mesh, CProgress* progress) const
{
    const IObject* object = m_node->Object();
    const IShape* shape = object != nullptr ? object->CurrentShape() : nullptr;
    const SPoint2* uvs = shape != nullptr ? shape->UVs() : nullptr;
    const IPolyMesh* geometry = object != nullptr ? object->CachedGeometry() : nullptr;
    // Testing uvs first also protects the shape: without an object or shape uvs is null, so
    // shape->HasGeometry() is not reached. All checks come before the mesh is touched.
    if (uvs == nullptr || !shape->HasGeometry() || geometry == nullptr || geometry->Normals() == nullptr
        || geometry->VertexCount() < 1 || geometry->Vertices() == nullptr || m_group->FaceCount() <= 0)
        return kErrNone;

    std::vector<C3dVector> positions;
    try {
        positions.resize(size_t(geometry->VertexCount()));
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    const SVector* vertices = geometry->Vertices();
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = ConvertPosition(vertices[i]);
    // Only borrowed pointers: positions must stay alive and unresized until the last AddTriangle
    // below.
    const SSources sources {positions.data(), int32_t(positions.size()), uvs, shape->UVCount(),
        geometry->Normals(), geometry->NormalCount()};
    const auto step = [progress] {
        if (progress != nullptr)
            static_cast<void>(progress->Advance(nullptr, 1));
    };

    for (int32_t i = 0; i < m_group->TriangleCount(); ++i) {
        SCorner c[3];
        geometry->TriangleCorners(m_group->Triangle(i), c);
        AddTriangle(c[0], c[1], c[2], sources, mesh);
        step();
    }
    for (int32_t i = 0; i < m_group->QuadCount(); ++i) {
        SCorner c[4];
        geometry->QuadCorners(m_group->Quad(i), c);
        AddTriangle(c[0], c[1], c[2], sources, mesh);
        // The second half shares the diagonal from corner 0 to corner 2 and keeps the corner order
        // of the quad.
        AddTriangle(c[0], c[2], c[3], sources, mesh);
        step();
    }
    for (int32_t i = 0; i < m_group->PolygonCount(); ++i) {
        const SCorner* c = nullptr;
        const uint8_t n = geometry->PolygonCorners(m_group->Polygon(i), c);
        if (n == 0)
            continue;
        // A fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). One or two
        // corners give no triangle but still count as a progress step, while an empty polygon is
        // skipped without one.
        for (uint32_t k = 1; k + 1 < n; ++k)
            AddTriangle(c[0], c[k], c[k + 1], sources, mesh);
        step();
    }
    return kErrNone;
}

void VkFaceGroupInTelmo::AddTriangle(
    const SCorner& a, const SCorner& b, const SCorner& c, const SSources& sources, C3dTriangleMesh& mesh)
{
    const SCorner* corners[3] = {&a, &b, &c};
    const auto inside = [](int32_t index, int32_t count) { return index >= 0 && index < count; };
    // All three vertices are checked before anything is added, so a bad index drops the whole
    // triangle instead of leaving half a face.
    for (const SCorner* corner : corners)
        if (!inside(corner->vertex, sources.positionCount))
            return;
    if (mesh.AddTriangle(
            sources.positions[a.vertex], sources.positions[b.vertex], sources.positions[c.vertex])
        != kErrNone)
        return;
    // The face just added is the last one, which is why a failed add has to return before this
    // point.
    C3dTriangleMesh::STriangle& face = mesh.FaceEntries()[mesh.Faces().count - 1];
    for (int k = 0; k < 3; ++k) {
        int32_t index = -1;
        if (inside(corners[k]->normal, sources.normalCount)) {
            const C3dVector normal = ConvertNormal(sources.normals[corners[k]->normal]);
            // An existing normal within the tolerance is shared; only when there is none is a new
            // one appended. If that fails too, index stays -1 and the corner's flags are left
            // alone.
            index = mesh.FindNormal(normal, C3dTriangleMesh::kMatchTolerance);
            if (index < 0 && mesh.AddNormal(&normal))
                index = int32_t(mesh.Normals().count) - 1;
        }
        if (index >= 0) {
            face.normals[k] = index;
            face.cornerFlags[k] &= ~C3dTriangleMesh::kCornerNoNormal;
            face.flags |= C3dTriangleMesh::kFaceSmooth;
        }
        index = -1;
        if (inside(corners[k]->uv, sources.uvCount)) {
            const STexCoord uv = ConvertTexCoord(sources.uvs[corners[k]->uv]);
            index = mesh.FindTexCoord(uv, C3dTriangleMesh::kMatchTolerance);
            if (index < 0 && mesh.AddTexCoord(&uv))
                index = int32_t(mesh.TexCoords().count) - 1;
        }
        if (index >= 0) {
            face.texCoords[k] = index;
            face.cornerFlags[k] &= ~C3dTriangleMesh::kCornerNoTexture;
            // One textured corner is enough to mark the whole face; corners without a coordinate
            // are told apart by their own flag.
            face.flags |= C3dTriangleMesh::kFaceTextured;
        }
    }
}
