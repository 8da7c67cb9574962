#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/ByteFlip.h"

#include <iosfwd>

// A single-precision point or direction in the plane; a row vector, transformed as v x M.
// Rows of matrices are handed out as vector pointers into the matrix's floats, so the type may alias
// them.
class [[gnu::may_alias]] C2Vector {
public:
    float x = 0.0f;
    float y = 0.0f;

    C2Vector() = default;
    explicit C2Vector(float v)
        : x(v)
        , y(v)
    {
    }
    C2Vector(float x_, float y_)
        : x(x_)
        , y(y_)
    {
    }
    explicit C2Vector(const C2iVector& v)
        : x(float(v.x))
        , y(float(v.y))
    {
    }

    float* Access() { return &x; }
    const float* Access() const { return &x; }
    void Get(float& x_, float& y_) const
    {
        x_ = x;
        y_ = y;
    }
    void Set(float x_, float y_)
    {
        x = x_;
        y = y_;
    }

    C2Vector& operator+=(const C2Vector& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    C2Vector& operator+=(float v)
    {
        x += v;
        y += v;
        return *this;
    }
    C2Vector& operator-=(const C2Vector& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    C2Vector& operator-=(float v)
    {
        x -= v;
        y -= v;
        return *this;
    }
    C2Vector& operator*=(const C2Vector& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    C2Vector& operator*=(float v)
    {
        x *= v;
        y *= v;
        return *this;
    }
    C2Vector& operator/=(const C2Vector& o)
    {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    C2Vector& operator/=(float v)
    {
        x /= v;
        y /= v;
        return *this;
    }

    float SquaredMag() const;
    float Mag() const;
    float SumC() const;
    // Each component times 1/sqrt(SquaredMag); a zero vector gives undefined components.
    void Normalize();
    // Makes the magnitude the given length.
    void Scale(float length);
    void Minimize(const C2Vector& o)
    {
        x = min(x, o.x);
        y = min(y, o.y);
    }
    void Maximize(const C2Vector& o)
    {
        x = max(x, o.x);
        y = max(y, o.y);
    }
    static float Dot(const C2Vector& a, const C2Vector& b);
    // a + (b - a) * t, with t a vector of per-component factors.
    static C2Vector Lerp(const C2Vector& t, const C2Vector& a, const C2Vector& b);
};

inline C2Vector operator+(C2Vector a, const C2Vector& b)
{
    return a += b;
}

inline C2Vector operator+(C2Vector a, float v)
{
    return a += v;
}

inline C2Vector operator-(C2Vector a, const C2Vector& b)
{
    return a -= b;
}

inline C2Vector operator-(C2Vector a, float v)
{
    return a -= v;
}

inline C2Vector operator*(C2Vector a, const C2Vector& b)
{
    return a *= b;
}

inline C2Vector operator*(C2Vector a, float v)
{
    return a *= v;
}

inline C2Vector operator/(C2Vector a, const C2Vector& b)
{
    return a /= b;
}

inline C2Vector operator/(C2Vector a, float v)
{
    return a /= v;
}

inline C2Vector operator-(const C2Vector& a)
{
    return {-a.x, -a.y};
}

// Exact comparison, without tolerance.
inline bool operator==(const C2Vector& a, const C2Vector& b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(const C2Vector& a, const C2Vector& b)
{
    return !(a == b);
}

// Dominance, not a sort order: each relation holds only when it holds for every component.

inline bool operator<(const C2Vector& a, const C2Vector& b)
{
    return a.x < b.x && a.y < b.y;
}

inline bool operator>(const C2Vector& a, const C2Vector& b)
{
    return a.x > b.x && a.y > b.y;
}

inline bool operator<=(const C2Vector& a, const C2Vector& b)
{
    return a.x <= b.x && a.y <= b.y;
}

inline bool operator>=(const C2Vector& a, const C2Vector& b)
{
    return a.x >= b.x && a.y >= b.y;
}

void PrintTo(const C2Vector& v, std::ostream* os);
