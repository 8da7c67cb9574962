// Colour functions: a point evaluated into a sample's colour, or a fractal amount added to its value.
// The rotating forms turn a colour vector by three fractal-driven angles about x, y and z and fold the
// result into 0 ... 1. Matrices are 3 x 3 floats, m[row][column]; vectors multiply as rows.
#pragma once

#include "application/noise/fractal/FractalSample.h"
#include "framework/foundation/3Vector.h"
#include "framework/foundation/BaseRecord.h"

class CTexFuncBase : public CBaseRecord {
public:
    using Matrix3 = float[3][3];

    virtual ~CTexFuncBase() = default;
    virtual void Evaluate(const C3Vector& p, FractalSample& s) const = 0;

    // result = a . b; result may be a.
    static void MultiplyMatrix(const Matrix3& a, const Matrix3& b, Matrix3& result);
    // Rotations by an angle in radians (sine and cosine in extended precision, stored as floats).
    static void RotationX(float angle, Matrix3& m);
    static void RotationY(float angle, Matrix3& m);
    static void RotationZ(float angle, Matrix3& m);
    // w[j] = sum over i of v[i] m[i][j].
    static C3Vector TransformRow(const C3Vector& v, const Matrix3& m);

protected:
    // v turned by the rotations about x, y and z through r.x, r.y and r.z times the angle factor.
    static C3Vector Rotate(const C3Vector& r, float angleFactor, const C3Vector& v);
    // Each component of w x scale + bias folded into 0 ... 1.
    static C3dColor FoldedColour(const C3Vector& w, float scale, float bias);
};

void CopyMatrix3(const CTexFuncBase::Matrix3& source, CTexFuncBase::Matrix3& destination);
// |value| reflected into 0 ... period: 1.3 gives 0.7, 2.3 gives 0.3 (with period 1); period itself stays.
float FoldUnit(float value, float period);
