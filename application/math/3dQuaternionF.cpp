/*
 * Gives the 32-bit quaternion its operations by forwarding to the QuaternionAlgorithms templates,
 * where the argument types choose the precision. An operand of type C3dQuaternion makes the
 * template compute in 64 bits, and the result is rounded when stored. The product template reads
 * both operands before it writes, so a quaternion can be its own operand, which MultiplyBy and
 * RotateBy depend on.
 */
#include "application/math/3dQuaternionF.h"

#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"
#include "application/math/QuaternionAlgorithms.h"

namespace Q = QuaternionAlgorithms;

// An axis outside 0 to 2 changes only w, to cos(angle/2), and leaves x, y and z as they were.
void C3dQuaternionF::SetAxisRotation(int axis, float angle)
{
    Q::SetAxisRotation(*this, axis, angle);
}

bool C3dQuaternionF::SetAxisAngle(const C3dQuaternionF& axis, float angle)
{
    return Q::SetAxisAngle(*this, axis.x, axis.y, axis.z, angle);
}

bool C3dQuaternionF::SetAxisAngle(const C3dVector& axis, float angle)
{
    // The axis is narrowed first, so its length and the near-zero test are 32-bit here in spite of
    // the 64-bit operand.
    return Q::SetAxisAngle(*this, float(axis.x), float(axis.y), float(axis.z), angle);
}

bool C3dQuaternionF::SetAxisAngleComponents(float ax, float ay, float az, float angle)
{
    return Q::SetAxisAngle(*this, ax, ay, az, angle);
}

bool C3dQuaternionF::SetAxisAngleInPlace()
{
    // Reads x, y, z as the axis and w as the full angle. They are passed by value, so the template
    // can overwrite them: (0, 0, 2, pi) becomes about (0, 0, 1, 0).
    return Q::SetAxisAngle(*this, x, y, z, w);
}

// Does not normalise: the axis must have unit length for a unit result, and the angle is already
// halved.
void C3dQuaternionF::SetPolar(float ax, float ay, float az, float halfAngle)
{
    Q::SetPolar(*this, ax, ay, az, halfAngle);
}

void C3dQuaternionF::SetFromMatrix(const double (&m)[9])
{
    Q::SetFromMatrix(*this, m, 3);
}

void C3dQuaternionF::SetFromMatrix(const double (&m)[16])
{
    // A stride of 4 skips the last entry of each row, and the fourth row is not read.
    Q::SetFromMatrix(*this, m, 4);
}

void C3dQuaternionF::SetFromMatrix(const float (&m)[9])
{
    Q::SetFromMatrix(*this, m, 3);
}

void C3dQuaternionF::SetFromMatrix(const float (&m)[16])
{
    Q::SetFromMatrix(*this, m, 4);
}

bool C3dQuaternionF::Invert()
{
    const C3dQuaternionF copy = *this;
    // The squared norm is what is tested, so a length below about 0.001 answers false and leaves
    // the components unchanged.
    return Q::SetInverseOf(*this, copy);
}

bool C3dQuaternionF::SetInverseOf(const C3dQuaternion& q)
{
    return Q::SetInverseOf(*this, q);
}

bool C3dQuaternionF::SetInverseOf(const C3dQuaternionF& q)
{
    return Q::SetInverseOf(*this, q);
}

// Equals the inverse only when q has unit length; otherwise DivideByNormSquared must follow.
void C3dQuaternionF::SetConjugateOf(const C3dQuaternion& q)
{
    x = float(-q.x);
    y = float(-q.y);
    z = float(-q.z);
    w = float(q.w);
}

void C3dQuaternionF::DivideByNormSquared()
{
    Q::DivideByNormSquared(*this);
}

void C3dQuaternionF::SetProduct(const C3dQuaternion& a, const C3dQuaternion& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternionF::SetProduct(const C3dQuaternion& a, const C3dQuaternionF& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternionF::SetProduct(const C3dQuaternionF& a, const C3dQuaternion& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternionF::SetProduct(const C3dQuaternionF& a, const C3dQuaternionF& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternionF::MultiplyBy(const C3dQuaternion& b)
{
    // The current value is the left factor; RotateBy puts it on the right.
    Q::SetProduct(*this, *this, b);
}

void C3dQuaternionF::MultiplyBy(const C3dQuaternionF& b)
{
    Q::SetProduct(*this, *this, b);
}

void C3dQuaternionF::RotateAboutX(float angle)
{
    Q::RotateAbout(*this, 0, angle);
}

void C3dQuaternionF::RotateAboutY(float angle)
{
    Q::RotateAbout(*this, 1, angle);
}

void C3dQuaternionF::RotateAboutZ(float angle)
{
    // Multiplies the turn on the left, whereas the X and Y turns go on the right, so the three are
    // not interchangeable.
    Q::RotateAbout(*this, 2, angle);
}

void C3dQuaternionF::RotateBy(const C3dQuaternionF& axis, float angle)
{
    C3dQuaternionF r;
    r.SetAxisAngle(axis, angle);
    Q::SetProduct(*this, r, *this);
}

void C3dQuaternionF::RotateBy(const C3dVector& axis, float angle)
{
    C3dQuaternionF r;
    r.SetAxisAngle(axis, angle);
    Q::SetProduct(*this, r, *this);
}

void C3dQuaternionF::SetRandom()
{
    Q::SetRandom(*this);
}

// The last argument is ignored. Nearly opposite inputs leave this quaternion untouched, and nearly
// equal ones copy a.
void C3dQuaternionF::Slerp(float t, const C3dQuaternionF& a, const C3dQuaternionF& b, float)
{
    Q::Slerp(*this, t, a, b);
}

void C3dQuaternionF::Slerp(float t, const C3dQuaternionF& a, const C3dQuaternion& b, float)
{
    // Widening t selects 64-bit arithmetic for the whole interpolation.
    Q::Slerp(*this, double(t), a, b);
}

void C3dQuaternionF::Slerp(float t, const C3dQuaternion& a, const C3dQuaternionF& b, float)
{
    Q::Slerp(*this, double(t), a, b);
}

void C3dQuaternionF::Slerp(float t, const C3dQuaternion& a, const C3dQuaternion& b, float)
{
    Q::Slerp(*this, double(t), a, b);
}
