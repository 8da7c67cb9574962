// Gathers the world box of a scene: the union of every object's shape box carried by its world
// matrix. The box is read after the walk; Started tells whether any object was visited.
#pragma once

#include "application/scene/3dBox.h"
#include "application/scene/Traversal.h"

class CWorldBoundsTraversal : public CTraversal {
public:
    using CTraversal::CTraversal;

    int32_t Visit(C3dObject& object) override;

    const C3dBox& Box() const { return m_box; }
    bool Started() const { return m_bStarted != 0; }

private:
    C3dBox m_box;
    uint8_t m_bStarted = 0;
};
