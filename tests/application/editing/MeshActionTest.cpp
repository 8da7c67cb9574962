// The mesh action: smoothing states of triangle meshes back on undo, the first mesh's after state
// on redo.
#include "application/editing/MeshAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

class MeshActionTest : public UndoTest {
protected:
    // Two triangles folded along x = 0 by 30 degrees, so that smoothing within 85 degrees joins them.
    C3dTriangleMesh* MakeMesh()
    {
        auto* mesh = doc->Make<C3dTriangleMesh>();
        EXPECT_EQ(mesh->AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 0);
        // The two triangles run along their shared edge in opposite directions, so both normals
        // point up and the angle between them is the fold. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(mesh->AddTriangle({0, 0, 0}, {-1, 0.5, 0}, {0, 0, 1}), 0);
        EXPECT_EQ(mesh->ComputeFaceNormals(), 0);
        return mesh;
    }
    static CMeshAction::MeshData State(int32_t angle, bool smooth)
    {
        CMeshAction::MeshData data;
        data.m_lAngle = angle;
        // Marks the state as recorded; a state without this mark is skipped when the action is
        // undone.
        data.m_bPresent = 1;
        data.m_bSmooth = smooth ? 1 : 0;
        return data;
    }
};

TEST_F(MeshActionTest, UndoGivesEachMeshItsOwnStateAndRedoTheFirstOnesAfter)
{
    C3dTriangleMesh* first = MakeMesh();
    C3dTriangleMesh* second = MakeMesh();
    // Gives the second mesh a before state of its own, so that undo cannot pass by treating both
    // alike.
    ASSERT_EQ(CMeshAction::ApplyMesh(*second, State(40, true)), 0);
    auto* action = new CMeshAction;
    // The state after the change comes first, the one before it second. AddMesh only records; the
    // ApplyMesh calls below make the change.
    EXPECT_EQ(action->AddMesh(first, State(60, true), State(0, true), true), 1);
    EXPECT_EQ(action->AddMesh(second, State(70, true), State(40, true), true), 1);
    ASSERT_EQ(CMeshAction::ApplyMesh(*first, State(60, true)), 0);
    ASSERT_EQ(CMeshAction::ApplyMesh(*second, State(70, true)), 0);
    CUndoManager ring(4);
    ring.Push(action);

    ASSERT_EQ(ring.Undo(), 0);
    // Angle 0 turns smooth shading off whatever the smooth byte says.
    EXPECT_EQ(first->Smooth(), 0);
    EXPECT_EQ(first->Faces().entries[0].flags & C3dTriangleMesh::kFaceSmooth, 0u);
    EXPECT_EQ(second->Smooth(), 1);
    EXPECT_EQ(second->SmoothingAngle(), 40);
    ASSERT_EQ(ring.Redo(), 0);
    for (C3dTriangleMesh* mesh : {first, second}) {
        EXPECT_EQ(mesh->Smooth(), 1);
        // The second mesh was recorded with 70 but gets the first one's 60.
        EXPECT_EQ(mesh->SmoothingAngle(), 60);
        EXPECT_NE(mesh->Faces().entries[0].flags & C3dTriangleMesh::kFaceSmooth, 0u);
    }
}

TEST_F(MeshActionTest, StatesNotRecordedAndObjectsThatAreNoMeshesAreLeftAlone)
{
    C3dTriangleMesh* mesh = MakeMesh();
    UndoBox* box = doc->Make();
    ASSERT_EQ(CMeshAction::ApplyMesh(*mesh, State(50, true)), 0);
    // An object of another kind is passed over with 0, not reported as an error.
    EXPECT_EQ(CMeshAction::ApplyMesh(*box, State(0, false)), 0);
    auto* action = new CMeshAction;
    CMeshAction::MeshData missing = State(0, false);
    missing.m_bPresent = 0;
    // The mesh is accepted even though its before state is not recorded.
    EXPECT_EQ(action->AddMesh(mesh, State(50, true), missing, true), 1);
    CUndoManager ring(4);
    ring.Push(action);
    ASSERT_EQ(ring.Undo(), 0);
    // Had undo used the unrecorded state, smooth shading would be off now.
    EXPECT_EQ(mesh->Smooth(), 1);
    // Without redo states redo does nothing either.
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(mesh->SmoothingAngle(), 50);
}

} // namespace
