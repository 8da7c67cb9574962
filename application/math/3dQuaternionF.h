// The 32-bit twin of C3dQuaternion: x, y, z, w as 32-bit floats, without flag or spins. Its near-zero
// tolerance is 1e-6; operations with a 64-bit operand compute in 64 bits and round the result.
#pragma once

struct C3dVector;
struct C3dQuaternion;

struct C3dQuaternionF {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    void SetAxisRotation(int axis, float angle);
    // False for an axis shorter than 1e-6: x, y, z then hold the raw axis and w = cos(angle/2).
    bool SetAxisAngle(const C3dQuaternionF& axis, float angle);
    bool SetAxisAngle(const C3dVector& axis, float angle);
    bool SetAxisAngleComponents(float ax, float ay, float az, float angle);
    bool SetAxisAngleInPlace();
    void SetPolar(float ax, float ay, float az, float halfAngle);
    void SetFromMatrix(const double (&m)[9]);
    void SetFromMatrix(const double (&m)[16]);
    void SetFromMatrix(const float (&m)[9]);
    void SetFromMatrix(const float (&m)[16]);

    bool Invert();
    bool SetInverseOf(const C3dQuaternion& q);
    bool SetInverseOf(const C3dQuaternionF& q);
    // (-x, -y, -z, w) of q rounded to 32 bits, with no division.
    void SetConjugateOf(const C3dQuaternion& q);
    void DivideByNormSquared();
    void SetProduct(const C3dQuaternion& a, const C3dQuaternion& b);
    void SetProduct(const C3dQuaternion& a, const C3dQuaternionF& b);
    void SetProduct(const C3dQuaternionF& a, const C3dQuaternion& b);
    void SetProduct(const C3dQuaternionF& a, const C3dQuaternionF& b);
    void MultiplyBy(const C3dQuaternion& b);
    void MultiplyBy(const C3dQuaternionF& b);
    void RotateAboutX(float angle);
    void RotateAboutY(float angle);
    void RotateAboutZ(float angle);
    void RotateBy(const C3dQuaternionF& axis, float angle);
    void RotateBy(const C3dVector& axis, float angle);
    void SetRandom();
    void Slerp(float t, const C3dQuaternionF& a, const C3dQuaternionF& b, float spins);
    void Slerp(float t, const C3dQuaternionF& a, const C3dQuaternion& b, float spins);
    void Slerp(float t, const C3dQuaternion& a, const C3dQuaternionF& b, float spins);
    void Slerp(float t, const C3dQuaternion& a, const C3dQuaternion& b, float spins);
};
