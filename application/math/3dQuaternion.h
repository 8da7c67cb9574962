// The rotation value of the scene model: vector part x, y, z and scalar part w in 64-bit floats, the
// upsideDown flag of the Euler conversions and the whole extra turns (spins) of key interpolation.
// Nothing keeps it at unit length except the setters from an axis and an angle. Copying keeps the
// destination's flag; only EulerToQuaternion writes it and only QuaternionToEuler reads it.
#pragma once

#include <cstdint>

struct C3dVector;
struct C3dColor;
struct C3dQuaternionF;

struct C3dQuaternion {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    uint8_t upsideDown = 0;
    float spins = 0;

    C3dQuaternion() = default;
    C3dQuaternion(double ax, double ay, double az, double aw)
        : x(ax)
        , y(ay)
        , z(az)
        , w(aw)
    {
    }
    C3dQuaternion(const C3dQuaternion&) = default;
    // Copies x, y, z, w and spins; the flag stays as it was.
    C3dQuaternion& operator=(const C3dQuaternion& o);

    // The setters that build a new rotation set spins to 0 and keep the flag. Angles are radians.
    void SetIdentity();
    // Axis 0 = X, 1 = Y, 2 = Z; any other index changes only w and spins.
    void SetAxisRotation(int axis, const double& angle);
    // False for an axis shorter than 1e-10: x, y, z then hold the raw axis and w = cos(angle/2).
    bool SetAxisAngle(const C3dColor& axis, const double& angle);
    bool SetAxisAngle(const C3dVector& axis, const double& angle);
    bool SetAxisAngle(const C3dQuaternion& axis, const double& angle);
    bool SetAxisAngleComponents(double ax, double ay, double az, const double& angle);
    // Takes the axis from x, y, z and the angle from w; spins untouched.
    bool SetAxisAngleInPlace();
    // (axis·sin(halfAngle), cos(halfAngle)); the axis is not normalised.
    void SetPolar(const C3dColor& axis, const double& halfAngle);
    void SetPolar(double ax, double ay, double az, const double& halfAngle);
    // No test: a zero vector part gives a non-finite axis.
    void ToAxisAngle(C3dVector& axisOut, double& angleOut) const;
    // From a rotation stored row by row, for small rotations: no branch for a trace of -1 or below.
    void SetFromMatrix(const double (&m)[9]);
    void SetFromMatrix(const double (&m)[16]);
    void SetFromMatrix(const float (&m)[9]);
    void SetFromMatrix(const float (&m)[16]);

    // False, and nothing changed, when the squared norm is within 1e-10 of zero.
    bool Invert();
    bool SetInverseOf(const C3dQuaternion& q);
    bool SetInverseOf(const C3dQuaternionF& q);
    void DivideByNormSquared();
    // Hamilton products a ⊗ b; the result may be an operand.
    void SetProduct(const C3dQuaternion& a, const C3dQuaternion& b);
    void SetProduct(const C3dQuaternion& a, const C3dQuaternionF& b);
    void SetProduct(const C3dQuaternionF& a, const C3dQuaternion& b);
    void SetProduct(const C3dQuaternionF& a, const C3dQuaternionF& b);
    void MultiplyBy(const C3dQuaternion& b);
    void MultiplyBy(const C3dQuaternionF& b);
    // this ⊗ r for X and Y, r ⊗ this for Z, r the rotation by angle about the axis.
    void RotateAboutX(const double& angle);
    void RotateAboutY(const double& angle);
    void RotateAboutZ(const double& angle);
    // this = r ⊗ this, r from SetAxisAngle whether or not that succeeded; spins 0.
    void RotateBy(const C3dColor& axis, const double& angle);
    void RotateBy(const C3dVector& axis, const double& angle);
    void RotateBy(const C3dQuaternion& axis, const double& angle);
    // A random rotation from three draws of the program-wide seed; the axis has z >= 0.
    void SetRandom();
    // Plain spherical interpolation, the long way when a·b < 0; writes nothing when a·b <= -0.999999.
    // The spins argument is not used.
    void Slerp(const double& t, const C3dQuaternionF& a, const C3dQuaternionF& b, float spins);
    void Slerp(const double& t, const C3dQuaternionF& a, const C3dQuaternion& b, float spins);
    void Slerp(const double& t, const C3dQuaternion& a, const C3dQuaternionF& b, float spins);
    // Shortest-arc interpolation with spins whole extra turns; flag and spins of this unchanged.
    void SlerpWithSpins(const double& t, const C3dQuaternion& a, const C3dQuaternion& b, float spins);
};

// Dot products of the vector parts.
void QuatVectorDot(const C3dQuaternion& a, const C3dQuaternion& b, double& out);
void QuatVectorDot(const C3dQuaternion& a, const C3dQuaternionF& b, double& out);
void QuatVectorDot(const C3dQuaternionF& a, const C3dQuaternion& b, double& out);
void QuatVectorDot(const C3dQuaternionF& a, const C3dQuaternionF& b, float& out);
