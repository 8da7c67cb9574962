// The companion of the program's path objects: besides the handles of the path's own motion, one
// trajectory handle per path vertex in the vertex table, and the origin handle drawn by the path
// itself. Draws the path into the real-time preview.
#pragma once

#include "application/scene/product/Telmo3dObjectUI.h"

#include <cstdint>

class CTelmo3dPathUI : public CTelmo3dObjectUI {
public:
    static C3dObjectUI* Create();

    // The origin handle's table is drawn by its owner.
    CTelmo3dPathUI();

    // The key handles, then one handle per vertex; 9 when one cannot be made.
    [[nodiscard]] int32_t BuildTrajectoryHandles() override;
    // The vertex handles deleted, then the key handles.
    [[nodiscard]] int32_t ClearHandles() override;
    // The path in the preview: its vertex handles placed at the vertices in front of the camera,
    // a blue point at each vertex, the ribbon in the path's space; false for a hidden path or one
    // without vertices (or whose vertices cannot be held).
    bool DrawPreview(C3dDraw& view);
    // The vertex handles the preview showed, filled blue; false for a hidden path without vertices.
    bool DrawVertexMarks(CArgbSurface& surface);
};
