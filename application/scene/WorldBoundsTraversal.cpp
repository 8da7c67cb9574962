/*
 * Unites world boxes over a walk; the first box replaces m_box outright, as nothing sets it empty
 * beforehand.
 */
#include "application/scene/WorldBoundsTraversal.h"

#include "application/scene/3dObject.h"

int32_t CWorldBoundsTraversal::Visit(C3dObject& object)
{
    C3dBox box;
    TransformBox(box, object.ShapeBox(), object.Placement().WorldMatrix());
    if (m_bStarted == 0) {
        m_box = box;
        m_bStarted = 1;
    } else {
        ExtendBoxByBox(m_box, box);
    }
    return 0;
}
