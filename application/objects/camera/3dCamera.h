// The scene camera. For now only its class-wide wireframe: a square at z = 1 joined to an apex at
// (0, 0, -1), built from the camera's unit box, the same at every view resolution.
#pragma once

#include <cstdint>

class CGeometryTables;

class C3dCamera {
public:
    static constexpr double kBoxMin = -1;
    static constexpr double kBoxMax = 1;
    static constexpr uint32_t kShapeVertices = 7;
    static constexpr uint32_t kShapeEdges = 8;

    // The empty shared shape; 9 when it cannot be made or its tables are unusable. A shape that
    // already exists is kept.
    [[nodiscard]] static int32_t CreateSharedWireframe();
    // Deletes the shared shape; 0, also when there is none.
    static int32_t FreeSharedWireframe();
    // Refills the shared shape, whatever the resolutions; 9 when a table cannot grow (both tables are
    // then left empty), a table's hold error, 0 without a shape.
    [[nodiscard]] static int32_t BuildSharedWireframe(
        int32_t resolution1, int32_t resolution2, int32_t resolution3);
    // Null until created.
    static CGeometryTables* SharedWireframe();
};
