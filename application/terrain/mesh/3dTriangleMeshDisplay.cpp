// The triangle mesh in the real-time preview: its faces as kernel triangles in one display list.
#include "application/materials/material/3dMaterial.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/VertexArray.h"

// Draws the mesh from a display list that is recorded once and replayed until it goes stale or the
// draw mode changes. BuildDisplayMesh records through EmitDisplayFaces, which first lets
// UpdateDisplayTexCoords bring the coordinates in line with the material, then sends positions in
// object space. Modes 3, 4 and 7 send the faces a second time as a further pass.
// ReleaseDisplayGeometry gives up the old list and must run before a new number is stored, or the
// old list could no longer be deleted.
bool C3dTriangleMesh::BuildDisplayMesh(CContextBase* context, C3dDraw*, int32_t, bool, bool texture)
{
    if (context == nullptr || (Flags() & kHideWireframe) != 0)
        return false;
    if (IsDisplayStale() || context->DrawMode() != DisplayMode()) {
        static_cast<void>(ReleaseDisplayGeometry());
        const uint32_t list = context->GenLists(1);
        // Without a list number neither the stale flag nor the stored mode is updated, so the next
        // call in this mode tries to record again.
        if (list == 0) {
            context->FinishObject();
            return true;
        }
        SetDisplayLists(list);
        context->BeginList(list);
        const int32_t mode = context->DrawMode();
        context->FirstPass();
        EmitDisplayFaces(context);
        if (mode == 3 || mode == 7) {
            context->SecondPass();
            EmitDisplayFaces(context);
        } else if (mode == 4) {
            context->SecondPass();
            // The switch is saved and put back inside the recording, so the edge pass leaves the
            // context's texture state as it found it.
            const bool textured = context->TextureSwitch();
            if (texture)
                context->SetTextureSwitch(false);
            EmitDisplayFaces(context);
            if (texture)
                context->SetTextureSwitch(textured);
        }
        context->EndPasses();
        context->EndList();
        SetDisplayStale(false);
        SetDisplayMode(mode);
    }
    context->CallList(DisplayLists());
    context->FinishObject();
    return true;
}

void C3dTriangleMesh::EmitDisplayFaces(CContextBase* context)
{
    UpdateDisplayTexCoords();
    const C34Matrix& world = Placement().WorldMatrix();
    const bool lines = context->DrawMode() == 1;
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        const STriangle& face = m_faces.entries[f];
        CSVertex corners[3];
        C3dVector w[3];
        bool valid = true;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t v = face.vertices[k];
            // A face with a vertex index outside the table is left out whole, and the later faces
            // are still drawn.
            if (v < 0 || uint32_t(v) >= m_vertices.count) {
                valid = false;
                break;
            }
            const C3dVector& p = m_vertices.entries[v];
            world.TransformPoint(p, w[k]);
            corners[k].pos = CPosition(float(p.x), float(p.y), float(p.z));
        }
        if (!valid)
            continue;
        if (lines) {
            static constexpr uint32_t kHidden[3] = {kHideEdge01, kHideEdge12, kHideEdge20};
            for (int32_t k = 0; k < 3; ++k)
                if ((face.flags & kHidden[k]) == 0)
                    context->DrawLine(corners[k].pos, corners[(k + 1) % 3].pos);
            continue;
        }
        C3dVector faceNormal;
        world.TransformVector(face.normal, faceNormal);
        const C3dVector winding = CrossProduct(VectorDifference(w[1], w[0]), VectorDifference(w[2], w[0]));
        // FaceNormalOf gives the opposite of (V1 - V0) x (V2 - V0), so an unmirrored face has a
        // negative product here and sign 1. For (0,0,0), (1,0,0), (0,1,0) the normal is (0,0,-1)
        // and the winding (0,0,1). Mirroring x turns the winding to (0,0,-1), the product becomes
        // positive and the stored normals are negated.
        const double sign = DotProduct(faceNormal, winding) > 0 ? -1.0 : 1.0;
        for (int32_t k = 0; k < 3; ++k) {
            C3dVector n = face.normal;
            if ((face.cornerFlags[k] & kCornerNoNormal) == 0 && face.normals[k] >= 0
                && uint32_t(face.normals[k]) < m_normals.count) {
                const C3dVector& stored = m_normals.entries[face.normals[k]];
                n = C3dVector(sign * stored.x, sign * stored.y, sign * stored.z);
            }
            corners[k].normal = CVector(float(n.x), float(n.y), float(n.z));
            const int32_t t = m_texCoords.count > 0 ? face.texCoords[k] : -1;
            if (t >= 0 && uint32_t(t) < m_texCoords.count) {
                corners[k].u = m_texCoords.entries[t].u;
                corners[k].v = m_texCoords.entries[t].v;
            }
        }
        // Swapping two whole corners reverses the winding while each position keeps its own normal
        // and texture coordinates.
        if (!context->WindingFlag())
            std::swap(corners[0], corners[2]);
        context->DrawTriangles(corners, 3);
    }
}

void C3dTriangleMesh::UpdateDisplayTexCoords()
{
    const C3dMaterial* material = Material();
    if (material == nullptr)
        return;
    const int32_t kind = material->TextureMappingKind();
    if (kind == m_nTexMapping)
        return;
    // Coordinates already present are kept for kind 2 unless they were made for kind 12 or 16. The
    // remembered kind stays unchanged, so this test runs again on the next call.
    if (m_texCoords.count > 0 && kind == 2 && m_nTexMapping != 12 && m_nTexMapping != 16)
        return;
    m_nTexMapping = kind;
    static_cast<void>(ClearTexCoords());
    if (kind == -1)
        return;
    const C3dBox& box = ShapeBox();
    const C3dVector extent = box.Extent();
    // A box without extent in x or z divides by 1 instead of 0. With x and z both running from -2
    // to 2, a vertex at x = 1, z = 1 gets u = 0.75 and v = 1 - 0.75 = 0.25; y plays no part.
    const double ex = extent.x != 0 ? extent.x : 1, ez = extent.z != 0 ? extent.z : 1;
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        STriangle& face = m_faces.entries[f];
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t v = face.vertices[k];
            if (v < 0 || uint32_t(v) >= m_vertices.count)
                continue;
            const C3dVector& p = m_vertices.entries[v];
            const STexCoord pair {float((p.x - box.min.x) / ex), float(1 - (p.z - box.min.z) / ez)};
            // The index is taken before the append because the new entry lands at the present
            // count; a failed append turns it back to -1.
            face.texCoords[k] = int32_t(m_texCoords.count);
            if (!AddTexCoord(&pair))
                face.texCoords[k] = -1;
        }
    }
}

// Marks the display stale after deleting, so that BuildDisplayMesh records anew instead of calling
// list 0.
int32_t C3dTriangleMesh::ReleaseDisplayGeometry()
{
    if (DisplayLists() != 0 && DisplayContext() != nullptr) {
        DisplayContext()->DeleteLists(DisplayLists(), 1);
        SetDisplayStale(true);
    }
    SetDisplayLists(0);
    return 0;
}
