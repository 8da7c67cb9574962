// Turns the link frame of objects about its own origin, from the frame saved when the gesture
// began: by m_qRotation, or (turn modes -1..-3 and 1..3) by m_dAngle about the object's own link
// X, Y or Z axis (negated for the positive modes). Cameras are never turned.
#pragma once

#include "application/editing/Manipulation.h"
#include "application/math/3dQuaternion.h"

#include <cstdint>

class CRotation : public CManipulation {
public:
    CRotation() { m_qRotation.SetIdentity(); }

    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    C3dQuaternion m_qRotation;
    float m_fTurns = 0;
    float m_fPendingTurns = 0;
    int32_t m_nTurnMode = 0;
    double m_dAngle = 0;
};
