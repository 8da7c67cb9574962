// The point and direction type of the scene model: three 64-bit floats x, y, z. The same type holds
// points, directions and per-axis factors; it has no invariant.
#pragma once

#include "framework/foundation/Math.h"

struct C3dVector {
    double x;
    double y;
    double z;

    constexpr C3dVector()
        : x(0)
        , y(0)
        , z(0)
    {
    }
    // Leaves the coordinates unset, for storage its owner writes before anything reads it (the hit
    // record of a light ray, which most light rays never fill).
    struct SUnset { };
    // cppcheck-suppress uninitMemberVar
    explicit C3dVector(SUnset) { }
    C3dVector(double ax, double ay, double az)
        : x(ax)
        , y(ay)
        , z(az)
    {
    }

    C3dVector Copy() const { return *this; }
    void Set(const double& ax, const double& ay, const double& az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void Clear() { x = y = z = 0; }
    void SetAll(double v) { x = y = z = v; }
    C3dVector& Scale(double k)
    {
        x *= k;
        y *= k;
        z *= k;
        return *this;
    }
    C3dVector& operator+=(double k)
    {
        x += k;
        y += k;
        z += k;
        return *this;
    }
    C3dVector MulScalar(double k) const { return {x * k, y * k, z * k}; }
    static C3dVector Add(const C3dVector& a, const C3dVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    double SquaredLength() const { return x * x + y * y + z * z; }
    // Scales by the framework's inverse square root with no zero test: a zero vector becomes
    // non-finite. Inline: the renderer normalises most vectors it makes.
    void Normalize() { Scale(CMath::sqrtinv_(SquaredLength())); }
    // Reverses the eight bytes of each component; its own inverse. Readers call it on vectors of a
    // record written in the other byte order.
    void SwapBytes();

    bool operator==(const C3dVector&) const = default;
};

inline C3dVector VectorDifference(const C3dVector& a, const C3dVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline double DotProduct(const C3dVector& a, const C3dVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline C3dVector CrossProduct(const C3dVector& a, const C3dVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
