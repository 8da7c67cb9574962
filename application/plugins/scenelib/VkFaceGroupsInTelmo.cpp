/*
 * Owns the face groups of one material and finishes the mesh built from them. Groups are appended
 * first, then read through At and FaceCount while the mesh is filled, and FinishMesh comes last,
 * because it recentres the vertices and prepares the faces from what is there.
 */
#include "application/plugins/scenelib/VkFaceGroupsInTelmo.h"

#include "application/scene/document/FamilyTable.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// The family of imported meshes and the placement track their key goes on.
constexpr int32_t kImportFamily = 20;
constexpr int32_t kPlacementTrack = 2;

} // namespace

VkFaceGroupsInTelmo::VkFaceGroupsInTelmo()
    : m_groups(CDynParms(0, 32))
{
}

VkFaceGroupsInTelmo::~VkFaceGroupsInTelmo()
{
    for (uint32_t i = 0; i < m_groups.Count(); ++i)
        delete m_groups[i];
}

bool VkFaceGroupsInTelmo::Append(const scenelib::INode* node, const scenelib::IFaceGroup* group)
{
    // The table holds plain pointers, so the entry belongs to this object once appended and is
    // deleted in the destructor; a failed append deletes it at once.
    auto* entry = new VkFaceGroupInTelmo(node, group);
    if (entry == nullptr)
        return false;
    if (!m_groups.Append(&entry)) {
        delete entry;
        return false;
    }
    return true;
}

int64_t VkFaceGroupsInTelmo::FaceCount() const
{
    // Summed in 64 bits, as several 32-bit counts together could overflow.
    int64_t faces = 0;
    for (uint32_t i = 0; i < m_groups.Count(); ++i)
        faces += m_groups[i]->Group()->FaceCount();
    return faces;
}

int32_t VkFaceGroupsInTelmo::FinishMesh(
    C3dTriangleMesh*& made, const scenelib::IMaterial& material, CDocWindow& window) const
{
    C3dTriangleMesh& mesh = *made;
    mesh.SetName(material.Label().c_str());
    mesh.SetFlags3(C3dObject::kDuplicateMark, true);
    if (const int32_t added = window.AddCreatedObject(&mesh); added != kErrNone) {
        // The caller's pointer is cleared because the mesh must not be used after the window
        // refused it.
        made = nullptr;
        return added;
    }

    static_cast<void>(mesh.TrimTables());
    mesh.ComputeBounds();
    mesh.ResetOffset();
    const C3dBox box = mesh.ShapeBox();
    // With a box from 2 to 6 in x the centre is 4: vertices move to -2 to 2 and SetPosition puts
    // the 4 back, so the mesh stays where it was.
    const C3dVector centre = C3dVector::Add(box.min, box.max).MulScalar(0.5);
    C3dVector* vertices = mesh.VertexEntries();
    for (uint32_t i = 0; i < mesh.Vertices().count; ++i)
        vertices[i] = VectorDifference(vertices[i], centre);
    // The first bounds gave the centre; the vertices have moved since, so they are computed again.
    mesh.ComputeBounds();
    mesh.ResetOffset();

    static_cast<void>(mesh.ComputeFaceNormals());
    static_cast<void>(mesh.PrepareFaceAxes());
    mesh.SetSmooth(1);

    mesh.SetFlags2(C3dTriangleMesh::kClosed, true);
    mesh.SetFlags(C3dObject::kFrameBoxStale, true);
    CTransformation& placement = mesh.Placement();
    placement.WritableOwnMatrix().SetIdentity();
    placement.UpdateOwnComps();
    mesh.SetLinkPosition(C3dVector(), false);
    mesh.SetFamily(kImportFamily);
    mesh.SetFamilyColor(CFamilyTable::Current().Colour(kImportFamily));
    mesh.SetPosition(centre, false);

    bool changed = false;
    // The key comes after SetPosition, once the placement is final. Its result is returned
    // although the window already has the mesh, so an error here still leaves made non-null.
    const int32_t keyed
        = mesh.AddKey(window.Document().Clock().CurrentScaledTime(), changed, kPlacementTrack);
    return keyed;
}
