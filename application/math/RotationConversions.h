// Conversions between Euler angles, quaternions and matrices. Euler angles (rx, ry, rz) in a
// C3dVector rotate row vectors about X by rx, then Y by ry, then Z by rz, each counter-clockwise in a
// right-handed frame; the quaternion's upsideDown flag records cos ry < 0 so the angles come back.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"

// An affine matrix split into p -> p·S·H·R + t: S = diag(scale), H the lower unit triangle with
// rows (1, 0, 0), (xy, 1, 0), (xz, yz, 1) from shear (xy, xz, yz), R the rotation.
struct C34MatrixParts {
    C3dVector scale {1, 1, 1};
    C3dVector shear;
    C3dQuaternion rotation;
    C3dVector translation;
};

// The quaternion whose matrix equals C34Matrix::SetFromEulerAngles (angles); spins 0, the flag set
// when cos ry < 0.
void EulerToQuaternion(const C3dVector& angles, C3dQuaternion& q);
// The inverse of EulerToQuaternion; within 1e-10 of ry = ±pi/2 the angle about X absorbs the one
// about Z and rz is 0.
void QuaternionToEuler(const C3dQuaternion& q, C3dVector& out);
// Counter-clockwise rotation about the unit axis, translation 0.
void AxisAngleToMatrix(const C3dVector& axis, double angle, C34Matrix& out);
