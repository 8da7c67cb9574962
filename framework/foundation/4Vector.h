#pragma once

#include "framework/foundation/3Vector.h"
#include "framework/foundation/4iVector.h"

// A single-precision vector of four components, a homogeneous point when w is 1; widening from two or
// three components sets w to 1, narrowing drops the trailing components without dividing by w.
// Rows of matrices are handed out as vector pointers into the matrix's floats, so the type may alias
// them.
class [[gnu::may_alias]] C4Vector {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    C4Vector() = default;
    explicit C4Vector(float v)
        : x(v)
        , y(v)
        , z(v)
        , w(v)
    {
    }
    C4Vector(float x_, float y_, float z_, float w_)
        : x(x_)
        , y(y_)
        , z(z_)
        , w(w_)
    {
    }
    explicit C4Vector(const C4iVector& v)
        : x(float(v.x))
        , y(float(v.y))
        , z(float(v.z))
        , w(float(v.w))
    {
    }
    explicit C4Vector(const C2Vector& v)
        : x(v.x)
        , y(v.y)
        , w(1.0f)
    {
    }
    explicit C4Vector(const C3Vector& v)
        : x(v.x)
        , y(v.y)
        , z(v.z)
        , w(1.0f)
    {
    }
    explicit operator C2Vector() const { return {x, y}; }
    explicit operator C3Vector() const { return {x, y, z}; }

    float* Access() { return &x; }
    const float* Access() const { return &x; }
    void Get(float& x_, float& y_, float& z_, float& w_) const
    {
        x_ = x;
        y_ = y;
        z_ = z;
        w_ = w;
    }
    void Set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    C4Vector& operator+=(const C4Vector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    C4Vector& operator+=(float v)
    {
        x += v;
        y += v;
        z += v;
        w += v;
        return *this;
    }
    C4Vector& operator-=(const C4Vector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    C4Vector& operator-=(float v)
    {
        x -= v;
        y -= v;
        z -= v;
        w -= v;
        return *this;
    }
    C4Vector& operator*=(const C4Vector& o)
    {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        w *= o.w;
        return *this;
    }
    C4Vector& operator*=(float v)
    {
        x *= v;
        y *= v;
        z *= v;
        w *= v;
        return *this;
    }
    C4Vector& operator/=(const C4Vector& o)
    {
        x /= o.x;
        y /= o.y;
        z /= o.z;
        w /= o.w;
        return *this;
    }
    C4Vector& operator/=(float v)
    {
        x /= v;
        y /= v;
        z /= v;
        w /= v;
        return *this;
    }

    float SquaredMag() const;
    float Mag() const;
    float SumC() const;
    // Each component divided by Mag; a zero vector gives undefined components.
    void Normalize();
    // Makes the magnitude the given length.
    void Scale(float length);
    void Minimize(const C4Vector& o)
    {
        x = min(x, o.x);
        y = min(y, o.y);
        z = min(z, o.z);
        w = min(w, o.w);
    }
    void Maximize(const C4Vector& o)
    {
        x = max(x, o.x);
        y = max(y, o.y);
        z = max(z, o.z);
        w = max(w, o.w);
    }
    static float Dot(const C4Vector& a, const C4Vector& b);
    // a + (b - a) * t, with t a vector of per-component factors.
    static C4Vector Lerp(const C4Vector& t, const C4Vector& a, const C4Vector& b);
};

inline C4Vector operator+(C4Vector a, const C4Vector& b)
{
    return a += b;
}

inline C4Vector operator+(C4Vector a, float v)
{
    return a += v;
}

inline C4Vector operator-(C4Vector a, const C4Vector& b)
{
    return a -= b;
}

inline C4Vector operator-(C4Vector a, float v)
{
    return a -= v;
}

inline C4Vector operator*(C4Vector a, const C4Vector& b)
{
    return a *= b;
}

inline C4Vector operator*(C4Vector a, float v)
{
    return a *= v;
}

inline C4Vector operator/(C4Vector a, const C4Vector& b)
{
    return a /= b;
}

inline C4Vector operator/(C4Vector a, float v)
{
    return a /= v;
}

inline C4Vector operator-(const C4Vector& a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}

// Exact comparison, without tolerance.
inline bool operator==(const C4Vector& a, const C4Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline bool operator!=(const C4Vector& a, const C4Vector& b)
{
    return !(a == b);
}

// Dominance, not a sort order: each relation holds only when it holds for every component.

inline bool operator<(const C4Vector& a, const C4Vector& b)
{
    return a.x < b.x && a.y < b.y && a.z < b.z && a.w < b.w;
}

inline bool operator>(const C4Vector& a, const C4Vector& b)
{
    return a.x > b.x && a.y > b.y && a.z > b.z && a.w > b.w;
}

inline bool operator<=(const C4Vector& a, const C4Vector& b)
{
    return a.x <= b.x && a.y <= b.y && a.z <= b.z && a.w <= b.w;
}

inline bool operator>=(const C4Vector& a, const C4Vector& b)
{
    return a.x >= b.x && a.y >= b.y && a.z >= b.z && a.w >= b.w;
}

void PrintTo(const C4Vector& v, std::ostream* os);
