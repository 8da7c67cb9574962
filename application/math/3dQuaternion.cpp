/*
 * Binds the 64-bit quaternion to the shared templates of QuaternionAlgorithms and adds the
 * handling of spins. Most methods pass this as the destination and let the operand types pick the
 * template, hence the 64-bit, 32-bit and mixed overloads. RotateBy and most setters of a new
 * rotation clear spins; SetAxisAngleInPlace, the products and the inverses have no such step here.
 * SlerpWithSpins is the one interpolation written out in full, and it takes its turn count from an
 * argument, not from the spins of its operands.
 */
#include "application/math/3dQuaternion.h"

#include "application/math/3dColor.h"
#include "application/math/3dQuaternionF.h"
#include "application/math/3dVector.h"
#include "application/math/QuaternionAlgorithms.h"

#include <cmath>

namespace Q = QuaternionAlgorithms;

// The flag belongs to the destination: it records how its Euler angles were given.
// cppcheck-suppress operatorEqVarError
C3dQuaternion& C3dQuaternion::operator=(const C3dQuaternion& o)
{
    // Copy construction is defaulted and does take the flag, so a quaternion initialised from
    // another and one assigned from it can differ in upsideDown.
    x = o.x;
    y = o.y;
    z = o.z;
    w = o.w;
    spins = o.spins;
    return *this;
}

void C3dQuaternion::SetIdentity()
{
    x = y = z = 0;
    w = 1;
    spins = 0;
}

void C3dQuaternion::SetAxisRotation(int axis, const double& angle)
{
    Q::SetAxisRotation(*this, axis, angle);
    spins = 0;
}

bool C3dQuaternion::SetAxisAngle(const C3dColor& axis, const double& angle)
{
    return SetAxisAngleComponents(axis.x, axis.y, axis.z, angle);
}

bool C3dQuaternion::SetAxisAngle(const C3dVector& axis, const double& angle)
{
    return SetAxisAngleComponents(axis.x, axis.y, axis.z, angle);
}

// Reads just the vector part of axis; its w, flag and spins play no part.
bool C3dQuaternion::SetAxisAngle(const C3dQuaternion& axis, const double& angle)
{
    return SetAxisAngleComponents(axis.x, axis.y, axis.z, angle);
}

bool C3dQuaternion::SetAxisAngleComponents(double ax, double ay, double az, const double& angle)
{
    // Cleared before the attempt, so a refused axis also leaves spins at 0.
    spins = 0;
    return Q::SetAxisAngle(*this, ax, ay, az, angle);
}

bool C3dQuaternion::SetAxisAngleInPlace()
{
    // The four components are input and output at once, so a second call would take the finished
    // quaternion for an axis and an angle. The template is called directly because
    // SetAxisAngleComponents would clear spins.
    return Q::SetAxisAngle(*this, x, y, z, w);
}

void C3dQuaternion::SetPolar(const C3dColor& axis, const double& halfAngle)
{
    SetPolar(axis.x, axis.y, axis.z, halfAngle);
}

// Takes half the rotation angle, unlike SetAxisAngle: a quarter turn is passed as pi/4.
void C3dQuaternion::SetPolar(double ax, double ay, double az, const double& halfAngle)
{
    Q::SetPolar(*this, ax, ay, az, halfAngle);
    spins = 0;
}

void C3dQuaternion::ToAxisAngle(C3dVector& axisOut, double& angleOut) const
{
    // Expects a unit quaternion: the axis is rescaled, but w goes to acos as it is, and outside
    // -1..1 that gives NaN. The angle lies in 0..2·pi; (0, 0, sqrt(0.5), sqrt(0.5)) gives the Z
    // axis and pi/2.
    const double k = CMath::sqrtinv_(x * x + y * y + z * z);
    axisOut.Set(x * k, y * k, z * k);
    angleOut = 2 * std::acos(w);
}

// The last argument is the number of elements from one row to the next: 3 for the 9-element
// arrays, 4 for the 16-element ones.
void C3dQuaternion::SetFromMatrix(const double (&m)[9])
{
    Q::SetFromMatrix(*this, m, 3);
    spins = 0;
}

void C3dQuaternion::SetFromMatrix(const double (&m)[16])
{
    Q::SetFromMatrix(*this, m, 4);
    spins = 0;
}

void C3dQuaternion::SetFromMatrix(const float (&m)[9])
{
    Q::SetFromMatrix(*this, m, 3);
    spins = 0;
}

void C3dQuaternion::SetFromMatrix(const float (&m)[16])
{
    Q::SetFromMatrix(*this, m, 4);
    spins = 0;
}

bool C3dQuaternion::Invert()
{
    // The source is a temporary built from the four components, so storing into this cannot alter
    // what is being inverted.
    return Q::SetInverseOf(*this, C3dQuaternion(x, y, z, w));
}

bool C3dQuaternion::SetInverseOf(const C3dQuaternion& q)
{
    return Q::SetInverseOf(*this, q);
}

bool C3dQuaternion::SetInverseOf(const C3dQuaternionF& q)
{
    return Q::SetInverseOf(*this, q);
}

void C3dQuaternion::DivideByNormSquared()
{
    Q::DivideByNormSquared(*this);
}

void C3dQuaternion::SetProduct(const C3dQuaternion& a, const C3dQuaternion& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternion::SetProduct(const C3dQuaternion& a, const C3dQuaternionF& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternion::SetProduct(const C3dQuaternionF& a, const C3dQuaternion& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternion::SetProduct(const C3dQuaternionF& a, const C3dQuaternionF& b)
{
    Q::SetProduct(*this, a, b);
}

void C3dQuaternion::MultiplyBy(const C3dQuaternion& b)
{
    // this is both destination and left operand, which relies on Q::SetProduct reading its inputs
    // before it stores. The new factor goes on the right, whereas RotateBy puts its factor on the
    // left.
    Q::SetProduct(*this, *this, b);
}

void C3dQuaternion::MultiplyBy(const C3dQuaternionF& b)
{
    Q::SetProduct(*this, *this, b);
}

void C3dQuaternion::RotateAboutX(const double& angle)
{
    Q::RotateAbout(*this, 0, angle);
}

void C3dQuaternion::RotateAboutY(const double& angle)
{
    Q::RotateAbout(*this, 1, angle);
}

void C3dQuaternion::RotateAboutZ(const double& angle)
{
    Q::RotateAbout(*this, 2, angle);
}

void C3dQuaternion::RotateBy(const C3dColor& axis, const double& angle)
{
    C3dQuaternion r;
    r.SetAxisAngle(axis, angle);
    // With r on the left the new turn follows the rotation already held, under the usual q ⊗ v ⊗
    // q⁻¹. The result of SetAxisAngle is not tested: for a zero axis r is (0, 0, 0, cos(angle/2)),
    // which scales this and does not turn it.
    Q::SetProduct(*this, r, *this);
    spins = 0;
}

void C3dQuaternion::RotateBy(const C3dVector& axis, const double& angle)
{
    C3dQuaternion r;
    r.SetAxisAngle(axis, angle);
    Q::SetProduct(*this, r, *this);
    spins = 0;
}

// The axis may be this quaternion itself, as r is finished before this is written.
void C3dQuaternion::RotateBy(const C3dQuaternion& axis, const double& angle)
{
    C3dQuaternion r;
    r.SetAxisAngle(axis, angle);
    Q::SetProduct(*this, r, *this);
    spins = 0;
}

void C3dQuaternion::SetRandom()
{
    Q::SetRandom(*this);
}

// Since nearly opposite ends leave this unwritten, it should hold a usable rotation before the
// call. The unnamed parameter gives the same argument list as SlerpWithSpins.
void C3dQuaternion::Slerp(const double& t, const C3dQuaternionF& a, const C3dQuaternionF& b, float)
{
    Q::Slerp(*this, t, a, b);
}

void C3dQuaternion::Slerp(const double& t, const C3dQuaternionF& a, const C3dQuaternion& b, float)
{
    Q::Slerp(*this, t, a, b);
}

void C3dQuaternion::Slerp(const double& t, const C3dQuaternion& a, const C3dQuaternionF& b, float)
{
    Q::Slerp(*this, t, a, b);
}

// Weights a and b by sin(theta - phi)/sin(theta) and sin(phi)/sin(theta), theta being the angle
// between them as 4-vectors. Expects unit operands and does not renormalise the result. For theta
// = pi/3, t = 0.5 and no spins, phi is pi/6 and both weights are about 0.577.
void C3dQuaternion::SlerpWithSpins(
    const double& t, const C3dQuaternion& a, const C3dQuaternion& b, float spinCount)
{
    double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a negative dot means that -b lies nearer to a. d is made
    // positive here and wb negated further down; the two steps belong together.
    const bool negative = d < 0;
    if (negative)
        d = -d;
    double wa;
    double wb;
    // For nearly equal ends sin(theta) is close to zero, so the weights turn linear and spinCount
    // plays no part. The test also catches a d rounded to just above 1, for which acos would give
    // NaN.
    if (1 - d < 1e-10) {
        wa = 1 - t;
        wb = t;
    } else {
        const double theta = std::acos(d);
        const double k = 1 / std::sin(theta);
        // Each spin adds pi to the half angle, one whole turn of the rotation from a to b.
        const double phi = (theta + spinCount * CMath::pi_) * t;
        // With spinCount 1 and t = 1, phi is theta + pi: wa is about 0 and wb about -1, which ends
        // on -b, the same rotation as b.
        wa = std::sin(theta - phi) * k;
        wb = std::sin(phi) * k;
    }
    if (negative)
        wb = -wb;
    // The four results are formed before the first is stored, so this may be a or b.
    const double rx = wa * a.x + wb * b.x;
    const double ry = wa * a.y + wb * b.y;
    const double rz = wa * a.z + wb * b.z;
    const double rw = wa * a.w + wb * b.w;
    x = rx;
    y = ry;
    z = rz;
    w = rw;
}

// Leaves out w, so it is not the four-component dot that SlerpWithSpins takes.
void QuatVectorDot(const C3dQuaternion& a, const C3dQuaternion& b, double& out)
{
    out = Q::VectorDot<double>(a, b);
}

void QuatVectorDot(const C3dQuaternion& a, const C3dQuaternionF& b, double& out)
{
    out = Q::VectorDot<double>(a, b);
}

void QuatVectorDot(const C3dQuaternionF& a, const C3dQuaternion& b, double& out)
{
    out = Q::VectorDot<double>(a, b);
}

void QuatVectorDot(const C3dQuaternionF& a, const C3dQuaternionF& b, float& out)
{
    // The template argument follows the type of out: float when both operands are 32-bit, double
    // as soon as one is 64-bit.
    out = Q::VectorDot<float>(a, b);
}
