// The smoothing of triangle meshes before and after a mesh-editor change. Undo gives every mesh its
// own state from before (smoothing, angle and solid switch); redo gives every mesh the smoothing and
// angle after that the first mesh had, and its own solid switch after.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "application/scene/elements/3dObjectTable.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CMeshAction : public CUndoableAction {
public:
    struct MeshData {
        int32_t m_lAngle = 0; // degrees
        uint8_t m_nOption = 0; // the solid switch
        uint8_t m_bPresent = 0;
        uint8_t m_bSmooth = 0;
    };

    CMeshAction() = default;
    ~CMeshAction() override { m_bValid = 0; }

    // With add the mesh and both states are appended; without it they become the redo states. 1;
    // with add 9 when the tables cannot grow (nothing is recorded then).
    [[nodiscard]] int32_t AddMesh(C3dObject* mesh, const MeshData& after, const MeshData& before, bool add);
    // Smoothing off (angle or smooth 0) or on at the state's angle, smoothed together with the other
    // meshes of the mesh's group. Objects that are not triangle meshes are left alone (0).
    [[nodiscard]] static int32_t ApplyMesh(C3dObject& mesh, const MeshData& state);

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    uint32_t Count() const { return m_objects.Count(); }

private:
    // A triangle mesh's smoothing angle and solid switch.
    static void RestoreSettings_(C3dObject& mesh, int32_t angle, uint8_t solid);

    C3dObjectTable m_objects {CDynParms(0, 4)};
    CDynTable<MeshData> m_after {CDynParms(0, 32)};
    CDynTable<MeshData> m_before {CDynParms(0, 32)};
    MeshData m_redoAfter;
    MeshData m_redoBefore;
};
