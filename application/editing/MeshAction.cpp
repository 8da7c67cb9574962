/*
 * Records the smoothing state of triangle meshes on both sides of an edit and reapplies it.
 * AddMesh fills three tables that share one index, ApplyMesh recomputes the normals for a state,
 * and RestoreSettings_ then sets the angle and the solid switch. The first Undo also picks the
 * pair of states that Redo works from, unless AddMesh was given one.
 */
#include "application/editing/MeshAction.h"

#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ResultCodes.h"

// Success is 1 here, not kErrNone, so a caller must not test the result against zero.
int32_t CMeshAction::AddMesh(C3dObject* mesh, const MeshData& after, const MeshData& before, bool add)
{
    if (!add) {
        m_redoAfter = after;
        m_redoBefore = before;
        return 1;
    }
    // The three tables grow together or not at all, so that they stay in step.
    if (!m_objects.Append(&mesh))
        return kErrMemory;
    if (!m_after.Append(&after)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
        return kErrMemory;
    }
    if (!m_before.Append(&before)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
        m_after.RemoveAt(m_after.Count() - 1);
        return kErrMemory;
    }
    return 1;
}

int32_t CMeshAction::ApplyMesh(C3dObject& object, const MeshData& state)
{
    if (object.ClassTag() != C3dTriangleMesh::kClassTag)
        return kErrNone;
    auto& mesh = static_cast<C3dTriangleMesh&>(object);
    // A zero angle counts as smoothing off even when m_bSmooth is set. The mesh's stored angle is
    // not touched on this path.
    if (state.m_bSmooth == 0 || state.m_lAngle == 0) {
        if (const int32_t code = mesh.ComputeFaceNormals(); code != kErrNone)
            return code;
        return mesh.SetSmooth(0);
    }
    // The other meshes of the group (its members, not its linked children) smooth across the seams.
    C3dObjectTable others {CDynParms(0, 32)};
    C3dObject* parent = mesh.Parent();
    if (parent != nullptr && parent->IsGroup())
        for (uint32_t i = 0; i < parent->ChildCount(); ++i) {
            C3dObject* member = parent->ChildAt(i);
            if (member == nullptr || member == &mesh || member->ClassTag() != C3dTriangleMesh::kClassTag
                || (member->Flags2() & C3dObject::kLinkedChild) != 0)
                continue;
            if (!others.Append(&member))
                return kErrMemory;
        }
    // The angle has to be in place before SmoothNormals runs, and the face normals are recomputed
    // first as its basis.
    mesh.SetSmoothingAngle(double(state.m_lAngle));
    if (const int32_t code = mesh.ComputeFaceNormals(); code != kErrNone)
        return code;
    // Null stands for a mesh without neighbours to smooth with, such as one outside a group.
    if (const int32_t code = mesh.SmoothNormals(others.Count() > 0 ? &others : nullptr); code != kErrNone)
        return code;
    return mesh.SetSmooth(1);
}

int32_t CMeshAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        C3dObject* mesh = m_objects[i];
        if (mesh == nullptr || !mesh->IsValid() || m_before[i].m_bPresent == 0 || m_after[i].m_bPresent == 0)
            continue;
        // Only the first usable mesh gets here with empty redo states; its pair is then kept for
        // all meshes.
        if (m_redoAfter.m_bPresent == 0 || m_redoBefore.m_bPresent == 0) {
            m_redoAfter = m_after[i];
            m_redoBefore = m_before[i];
        }
        if (const int32_t code = ApplyMesh(*mesh, m_before[i]); code != kErrNone)
            return code;
        // Needed after ApplyMesh, which leaves the angle alone when smoothing is off. A state with
        // smooth 0 and angle 30 gives a flat mesh that still remembers 30 degrees.
        RestoreSettings_(*mesh, m_before[i].m_lAngle, m_before[i].m_nOption);
    }
    return 0;
}

int32_t CMeshAction::Redo()
{
    // Without an earlier undo, or a pair given through AddMesh, there is no state to apply and
    // redo succeeds without effect.
    if (m_bUndone == 0 || m_redoAfter.m_bPresent == 0 || m_redoBefore.m_bPresent == 0)
        return 0;
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        C3dObject* mesh = m_objects[i];
        if (mesh == nullptr || !mesh->IsValid())
            continue;
        if (const int32_t code = ApplyMesh(*mesh, m_redoAfter); code != kErrNone)
            return code;
        // The angle is the shared one, but the solid switch comes from the mesh's own record.
        if (i < m_after.Count())
            RestoreSettings_(*mesh, m_redoAfter.m_lAngle, m_after[i].m_nOption);
    }
    return 0;
}

void CMeshAction::RestoreSettings_(C3dObject& object, int32_t angle, uint8_t solid)
{
    // Guards the cast below, as ApplyMesh accepts other objects without an error.
    if (object.ClassTag() != C3dTriangleMesh::kClassTag)
        return;
    auto& mesh = static_cast<C3dTriangleMesh&>(object);
    mesh.SetSmoothingAngle(double(angle));
    mesh.SetFlags2(C3dTriangleMesh::kClosed, solid != 0);
}
