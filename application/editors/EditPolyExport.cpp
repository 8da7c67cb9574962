// The mesh editor's export: every edited mesh one part of a file written by an object-export
// plug-in, each handed over in the host's export record with its geometry as plain arrays.
#include "application/editors/EditPoly.h"

#include "application/plugins/HostMaterialCallbacks.h"
#include "application/plugins/PluginOperations.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Zeroed entries of size bytes each, none for none.
void* NewMeshExportArray(uint32_t count, size_t size, bool& failed)
{
    // calloc may return null for a count of zero, so an empty array returns here with failed
    // untouched; a mesh without texture coordinates must not count as out of memory.
    if (count == 0)
        return nullptr;
    void* entries = std::calloc(count, size);
    // The flag is only set here and not cleared, so several calls can share it and the caller
    // tests it once after the last.
    failed = failed || entries == nullptr;
    return entries;
}

// A corner's index when the face has that kind and the corner does not lack it, else -1.
int32_t MeshCornerIndex(const C3dTriangleMesh::STriangle& face, int32_t k, const int32_t (&indices)[3],
    uint32_t faceFlag, uint32_t cornerFlag)
{
    // For a textured face with the indices 5, 9, 7 whose middle corner carries cornerFlag, the
    // three calls give 5, -1, 7; without faceFlag all three give -1.
    return (face.flags & faceFlag) != 0 && (face.cornerFlags[k] & cornerFlag) == 0 ? indices[k] : -1;
}

} // namespace

void CEditPoly::FreeMeshBlock(QVMeshData& geometry)
{
    std::free(geometry.faces);
    std::free(geometry.textureCoordinates);
    std::free(geometry.normals);
    std::free(geometry.vertices);
    // The pointers become null along with the counts, so the block can be freed again or refilled;
    // free does nothing for null.
    geometry = QVMeshData {};
}

int32_t CEditPoly::FillMeshExportRecord(C3dObject& object, QVObjectExportRecord& record, QVMeshData& geometry)
{
    // Releases the previous part's arrays, so geometry must come in zeroed or as an earlier call
    // left it, not uninitialised.
    FreeMeshBlock(geometry);
    // The record only points at the caller's block, which therefore has to outlive the use of the
    // record.
    record.geometry = &geometry;
    record.object = &object;
    record.kind = kPluginKindMesh;
    std::snprintf(record.name, sizeof record.name, "%s", object.Name());
    const C34Matrix& world = object.Placement().WorldMatrix();
    for (uint32_t i = 0; i < 12; ++i)
        record.matrix[i] = float(world.m[i]);
    if (const C3dMaterial* material = object.Material())
        MaterialToValues(*material, record.material);
    auto* mesh = dynamic_cast<C3dTriangleMesh*>(&object);
    // Any other object succeeds with its name, matrix and material handled and a geometry of zero
    // counts and null arrays.
    if (!mesh)
        return kErrNone;
    const auto& vertices = mesh->Vertices();
    const auto& normals = mesh->Normals();
    const auto& texCoords = mesh->TexCoords();
    const auto& faces = mesh->Faces();
    bool failed = false;
    auto* vertexOut = static_cast<float*>(NewMeshExportArray(vertices.count, 3 * sizeof(float), failed));
    auto* normalOut = static_cast<float*>(NewMeshExportArray(normals.count, 3 * sizeof(float), failed));
    void* texOut = NewMeshExportArray(texCoords.count, sizeof(STexCoord), failed);
    auto* faceOut = static_cast<QVFace*>(NewMeshExportArray(faces.count, sizeof(QVFace), failed));
    // The pointers go into geometry before failed is tested, so that FreeMeshBlock can release the
    // arrays that were obtained when another was not.
    geometry.vertices = vertexOut;
    geometry.normals = normalOut;
    geometry.textureCoordinates = texOut;
    geometry.faces = faceOut;
    if (failed) {
        FreeMeshBlock(geometry);
        return kErrMemory;
    }
    for (uint32_t i = 0; i < vertices.count; ++i) {
        vertexOut[3 * i] = float(vertices.entries[i].x);
        vertexOut[3 * i + 1] = float(vertices.entries[i].y);
        vertexOut[3 * i + 2] = float(vertices.entries[i].z);
    }
    for (uint32_t i = 0; i < normals.count; ++i) {
        normalOut[3 * i] = float(normals.entries[i].x);
        normalOut[3 * i + 1] = float(normals.entries[i].y);
        normalOut[3 * i + 2] = float(normals.entries[i].z);
    }
    // An empty table left texOut null, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (texCoords.count > 0)
        std::memcpy(texOut, texCoords.entries, texCoords.count * sizeof(STexCoord));
    for (uint32_t f = 0; f < faces.count; ++f) {
        const C3dTriangleMesh::STriangle& face = faces.entries[f];
        QVFace& out = faceOut[f];
        for (int32_t k = 0; k < 3; ++k) {
            out.vertex[k] = face.vertices[k];
            out.textureCoordinate[k] = MeshCornerIndex(
                face, k, face.texCoords, C3dTriangleMesh::kFaceTextured, C3dTriangleMesh::kCornerNoTexture);
            out.normal[k] = MeshCornerIndex(
                face, k, face.normals, C3dTriangleMesh::kFaceSmooth, C3dTriangleMesh::kCornerNoNormal);
        }
        for (int32_t& unused : out.unused)
            unused = -1;
    }
    // The counts stay zero until the arrays are filled, so a call that ran out of memory leaves no
    // count without its array.
    geometry.vertexCount = int32_t(vertices.count);
    geometry.normalCount = int32_t(normals.count);
    geometry.textureCoordinateCount = int32_t(texCoords.count);
    geometry.faceCount = int32_t(faces.count);
    return kErrNone;
}

int32_t CEditPoly::ExportMeshes()
{
    std::vector<C3dObject*> meshes;
    // Empty slots and other classes are skipped, so a part number indexes this list and not
    // m_Meshes.
    for (uint32_t i = 0; i < m_Meshes.Count(); ++i)
        if (m_Meshes[i] && m_Meshes[i]->ClassTag() == C3dTriangleMesh::kClassTag)
            meshes.push_back(m_Meshes[i]);
    if (meshes.empty())
        return kErrNotFound;
    // One block serves every part; a part's arrays go when the next is filled and at the end.
    QVMeshData geometry {};
    const auto fill = [&meshes, &geometry](uint32_t part, QVObjectExportRecord& record) {
        return FillMeshExportRecord(*meshes[part], record, geometry);
    };
    const int32_t result = ExportMeshesWithPlugins(uint32_t(meshes.size()), fill, CDocWindow::PluginFolder());
    FreeMeshBlock(geometry);
    return result;
}
