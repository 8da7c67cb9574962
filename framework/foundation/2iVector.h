#pragma once

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/Int32Arith.h"
#include "platform/WinGeometry.h"

#include <cstdint>
#include <iosfwd>

class C2Vector;

// An integer point or size in pixels. Sums and products wrap in 32 bits, quotients truncate toward
// zero; the ordering operators compare every component.
class C2iVector {
public:
    int32_t x = 0;
    int32_t y = 0;

    C2iVector() = default;
    explicit C2iVector(int32_t v)
        : x(v)
        , y(v)
    {
    }
    C2iVector(int32_t x_, int32_t y_)
        : x(x_)
        , y(y_)
    {
    }
    C2iVector(const tagPOINT& p)
        : x(p.x)
        , y(p.y)
    {
    }
    // Each component truncated toward zero.
    explicit C2iVector(const C2Vector& v);
    operator tagPOINT() const { return {x, y}; }

    int32_t* Access() { return &x; }
    const int32_t* Access() const { return &x; }
    void Get(int32_t& x_, int32_t& y_) const
    {
        x_ = x;
        y_ = y;
    }
    void Set(int32_t x_, int32_t y_)
    {
        x = x_;
        y = y_;
    }

    C2iVector& operator+=(const C2iVector& o)
    {
        x = Add32_(x, o.x);
        y = Add32_(y, o.y);
        return *this;
    }
    C2iVector& operator+=(int32_t v)
    {
        x = Add32_(x, v);
        y = Add32_(y, v);
        return *this;
    }
    C2iVector& operator-=(const C2iVector& o)
    {
        x = Sub32_(x, o.x);
        y = Sub32_(y, o.y);
        return *this;
    }
    C2iVector& operator-=(int32_t v)
    {
        x = Sub32_(x, v);
        y = Sub32_(y, v);
        return *this;
    }
    C2iVector& operator*=(const C2iVector& o)
    {
        x = Mul32_(x, o.x);
        y = Mul32_(y, o.y);
        return *this;
    }
    C2iVector& operator*=(int32_t v)
    {
        x = Mul32_(x, v);
        y = Mul32_(y, v);
        return *this;
    }
    C2iVector& operator/=(const C2iVector& o)
    {
        x = Div32_(x, o.x);
        y = Div32_(y, o.y);
        return *this;
    }
    C2iVector& operator/=(int32_t v)
    {
        x = Div32_(x, v);
        y = Div32_(y, v);
        return *this;
    }

    // Sum of the squared components, wrapping in 32 bits.
    [[nodiscard]] int32_t SquaredMag() const
    {
        return int32_t(uint32_t(x) * uint32_t(x) + uint32_t(y) * uint32_t(y));
    }
    // The floor of the length.
    [[nodiscard]] int32_t Mag() const;
    [[nodiscard]] int32_t SumC() const { return int32_t(uint32_t(x) + uint32_t(y)); }
    // Each component divided, truncating, by Mag: -1, 0 or 1 each. The vector must not be zero.
    void Normalize();
    // Each component multiplied by length / Mag (truncating). The vector must not be zero.
    void Scale(int32_t length);
    void Minimize(const C2iVector& o)
    {
        x = min(x, o.x);
        y = min(y, o.y);
    }
    void Maximize(const C2iVector& o)
    {
        x = max(x, o.x);
        y = max(y, o.y);
    }
    [[nodiscard]] static int32_t Dot(const C2iVector& a, const C2iVector& b)
    {
        return int32_t(uint32_t(a.x) * uint32_t(b.x) + uint32_t(a.y) * uint32_t(b.y));
    }
};

inline C2iVector operator+(C2iVector a, const C2iVector& b)
{
    return a += b;
}

inline C2iVector operator+(C2iVector a, int32_t v)
{
    return a += v;
}

inline C2iVector operator-(C2iVector a, const C2iVector& b)
{
    return a -= b;
}

inline C2iVector operator-(C2iVector a, int32_t v)
{
    return a -= v;
}

inline C2iVector operator*(C2iVector a, const C2iVector& b)
{
    return a *= b;
}

inline C2iVector operator*(C2iVector a, int32_t v)
{
    return a *= v;
}

inline C2iVector operator/(C2iVector a, const C2iVector& b)
{
    return a /= b;
}

inline C2iVector operator/(C2iVector a, int32_t v)
{
    return a /= v;
}

inline C2iVector operator-(const C2iVector& a)
{
    return {Neg32_(a.x), Neg32_(a.y)};
}

inline bool operator==(const C2iVector& a, const C2iVector& b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(const C2iVector& a, const C2iVector& b)
{
    return !(a == b);
}

// Dominance, not a sort order: each relation holds only when it holds for every component.

inline bool operator<(const C2iVector& a, const C2iVector& b)
{
    return a.x < b.x && a.y < b.y;
}

inline bool operator>(const C2iVector& a, const C2iVector& b)
{
    return a.x > b.x && a.y > b.y;
}

inline bool operator<=(const C2iVector& a, const C2iVector& b)
{
    return a.x <= b.x && a.y <= b.y;
}

inline bool operator>=(const C2iVector& a, const C2iVector& b)
{
    return a.x >= b.x && a.y >= b.y;
}

void PrintTo(const C2iVector& v, std::ostream* os);
