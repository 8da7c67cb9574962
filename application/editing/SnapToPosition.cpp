/*
 * Measures the object's present world box, works out the move its mode asks for and passes it to
 * CTranslation as the step.
 */
#include "application/editing/SnapToPosition.h"

#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"

#include <cmath>

double CSnapToPosition::SnapMove(double v)
{
    // fmod keeps the sign of v, hence the two mirrored branches: 2.5 leaves 0.5 and moves -0.5 to
    // 2, 3 moves 1 to 4, and -3 moves -1 to -4.
    const double r = std::fmod(v, kGrid);
    if (r > -kTolerance && r < kTolerance)
        return 0;
    if (r >= 0)
        return r < 1 ? -r : kGrid - r;
    return r > -1 ? -r : -(r + kGrid);
}

int32_t CSnapToPosition::ApplyTo(C3dObject& object, const SOrigObjInfo& info)
{
    const C3dBox box = object.WorldBounds();
    const C3dVector c = box.Centre();
    C3dVector move;
    switch (m_nMode) {
    case 0:
        move.x = SnapMove(box.min.x);
        break;
    case 1:
        move.x = SnapMove(c.x);
        break;
    case 2:
        move.x = SnapMove(box.max.x);
        break;
    case 3:
        move.y = SnapMove(box.min.y);
        break;
    case 4:
        move.y = SnapMove(c.y);
        break;
    case 5:
        move.y = SnapMove(box.max.y);
        break;
    case 6:
        move.z = SnapMove(box.min.z);
        break;
    case 7:
        move.z = SnapMove(c.z);
        break;
    case 8:
        move.z = SnapMove(box.max.z);
        break;
    case kSnapCentre:
        move = {SnapMove(c.x), SnapMove(c.y), SnapMove(c.z)};
        break;
    case kSnapOnGround:
        // Half the height less the centre equals -min.y: a box from 3 to 7 gives 2 - 5 = -3.
        move.y = (box.max.y - box.min.y) / 2 - c.y;
        break;
    case kSnapToOrigin:
        move = {-c.x, -c.y, -c.z};
        break;
    default:
        break;
    }
    // A single coordinate already on the grid leaves the object as it is.
    if (m_nMode >= 0 && m_nMode < kSnapCentre && move.x == 0 && move.y == 0 && move.z == 0)
        return 0;
    // Modes outside 0 to 8 get here even when the move is zero.
    m_vStep = move;
    return CTranslation::ApplyTo(object, info);
}
