/*
 * Decides whether two objects overlap from their world boxes alone.
 */
#include "application/scene/3dBox.h"
#include "application/scene/3dObject.h"

bool C3dObject::BoundsOverlap(C3dObject& a, C3dObject& b)
{
    const C3dBox first = a.WorldBounds();
    return first.Overlaps(b.WorldBounds());
}
