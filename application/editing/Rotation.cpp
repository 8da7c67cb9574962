/*
 * Applies one turn to one object, starting from the saved offset matrix and not from the object's
 * present state, so repeated calls during a gesture do not add up. The turn is either the
 * m_qRotation already set or, in a turn mode, one built here about the object's own axis.
 */
#include "application/editing/Rotation.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdlib>

int32_t CRotation::ApplyTo(C3dObject& object, const SOrigObjInfo& info)
{
    if (object.IsCamera())
        return kErrNone;
    C34Matrix link;
    object.LinkMatrixWithOffset(link, &info.m_offsetMatrix);
    if (m_nTurnMode != 0) {
        // The axis of the saved frame, read through the offset matrix it had.
        CTransformation& placement = object.Placement();
        // The saved matrix is swapped in only while the axis is read, since an earlier call may
        // already have turned the object. Invalidate follows both direct writes so that nothing
        // derived from the previous matrix is used.
        const C34Matrix current = placement.OffsetMatrix();
        placement.OffsetMatrix() = info.m_offsetMatrix;
        placement.Invalidate();
        C3dVector axis;
        switch (std::abs(m_nTurnMode)) {
        case 1:
            object.LinkDirectionX(axis);
            break;
        case 2:
            object.LinkDirectionY(axis);
            break;
        default:
            object.LinkDirectionZ(axis);
            break;
        }
        placement.OffsetMatrix() = current;
        placement.Invalidate();
        // Negating the axis reverses the turn: mode -2 turns by m_dAngle about Y, mode 2 by the
        // same angle about -Y.
        if (m_nTurnMode > 0)
            axis = {-axis.x, -axis.y, -axis.z};
        m_qRotation.SetAxisAngleComponents(axis.x, axis.y, axis.z, m_dAngle);
        m_fTurns = m_fPendingTurns;
    }
    C34Matrix rotation;
    rotation.SetFromQuaternion(m_qRotation);
    link = C34Matrix::Product(link, rotation);
    object.SetLinkMatrix(link);
    CTransformation& placement = object.Placement();
    // Row 3 holds the translation. Putting the saved one back keeps the origin in place whatever
    // the product did to it.
    const C3dVector origin = MatrixRow(info.m_offsetMatrix, 3);
    placement.SetOffsetTranslation(origin);
    placement.Invalidate();
    object.MarkChanged(C3dObject::kChangedRotation | C3dObject::kChangedScale | C3dObject::kChangedShear);
    return kErrNone;
}
