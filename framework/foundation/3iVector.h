/*
 * Does integer arithmetic on three components. The compound operators change the object in place
 * through the 32-bit helpers, and the free binary operators reuse them on a by-value copy of the
 * left operand. SquaredMag, SumC and Dot fold the components into one number in unsigned
 * arithmetic, and Cross reaches the same wrapping through the helpers. The conversion from
 * C3Vector, Mag, Normalize and Scale are declared here without bodies.
 */
#pragma once

#include "framework/foundation/2iVector.h"

class C3Vector;

// An integer point or size in three dimensions. Sums and products wrap in 32 bits, quotients
// truncate toward zero; the ordering operators compare every component.
class C3iVector {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    C3iVector() = default;
    explicit C3iVector(int32_t v)
        : x(v)
        , y(v)
        , z(v)
    {
    }
    C3iVector(int32_t x_, int32_t y_, int32_t z_)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }
    // z is left out of the list and keeps its default 0, so (3, 4) becomes (3, 4, 0).
    explicit C3iVector(const C2iVector& v)
        : x(v.x)
        , y(v.y)
    {
    }
    // Each component truncated toward zero.
    explicit C3iVector(const C3Vector& v);
    explicit operator C2iVector() const { return {x, y}; }

    int32_t* Access() { return &x; }
    const int32_t* Access() const { return &x; }
    void Get(int32_t& x_, int32_t& y_, int32_t& z_) const
    {
        x_ = x;
        y_ = y;
        z_ = z;
    }
    void Set(int32_t x_, int32_t y_, int32_t z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    C3iVector& operator+=(const C3iVector& o)
    {
        x = Add32_(x, o.x);
        y = Add32_(y, o.y);
        z = Add32_(z, o.z);
        return *this;
    }
    C3iVector& operator+=(int32_t v)
    {
        x = Add32_(x, v);
        y = Add32_(y, v);
        z = Add32_(z, v);
        return *this;
    }
    C3iVector& operator-=(const C3iVector& o)
    {
        x = Sub32_(x, o.x);
        y = Sub32_(y, o.y);
        z = Sub32_(z, o.z);
        return *this;
    }
    C3iVector& operator-=(int32_t v)
    {
        x = Sub32_(x, v);
        y = Sub32_(y, v);
        z = Sub32_(z, v);
        return *this;
    }
    C3iVector& operator*=(const C3iVector& o)
    {
        x = Mul32_(x, o.x);
        y = Mul32_(y, o.y);
        z = Mul32_(z, o.z);
        return *this;
    }
    C3iVector& operator*=(int32_t v)
    {
        x = Mul32_(x, v);
        y = Mul32_(y, v);
        z = Mul32_(z, v);
        return *this;
    }
    C3iVector& operator/=(const C3iVector& o)
    {
        x = Div32_(x, o.x);
        y = Div32_(y, o.y);
        z = Div32_(z, o.z);
        return *this;
    }
    // v is a copy, so dividing by one of the vector's own components works: (6, 4, 2) divided by
    // its x uses 6 throughout, although x is already 1 after the first step.
    C3iVector& operator/=(int32_t v)
    {
        x = Div32_(x, v);
        y = Div32_(y, v);
        z = Div32_(z, v);
        return *this;
    }

    // Sum of the squared components, wrapping in 32 bits.
    [[nodiscard]] int32_t SquaredMag() const
    {
        // Signed overflow is undefined in C++, so the squares are formed unsigned. For (50000, 0,
        // 0) the sum 2500000000 comes back as -1794967296.
        return int32_t(uint32_t(x) * uint32_t(x) + uint32_t(y) * uint32_t(y) + uint32_t(z) * uint32_t(z));
    }
    // The floor of the length.
    [[nodiscard]] int32_t Mag() const;
    [[nodiscard]] int32_t SumC() const { return int32_t(uint32_t(x) + uint32_t(y) + uint32_t(z)); }
    // Each component divided, truncating, by Mag: -1, 0 or 1 each. The vector must not be zero.
    void Normalize();
    // Each component multiplied by length / Mag (truncating). The vector must not be zero.
    void Scale(int32_t length);
    // Works per component, so the result can differ from both inputs: (1, 5, 0) and (2, 3, 0) give
    // (1, 3, 0).
    void Minimize(const C3iVector& o)
    {
        x = min(x, o.x);
        y = min(y, o.y);
        z = min(z, o.z);
    }
    void Maximize(const C3iVector& o)
    {
        x = max(x, o.x);
        y = max(y, o.y);
        z = max(z, o.z);
    }
    [[nodiscard]] static int32_t Dot(const C3iVector& a, const C3iVector& b)
    {
        return int32_t(
            uint32_t(a.x) * uint32_t(b.x) + uint32_t(a.y) * uint32_t(b.y) + uint32_t(a.z) * uint32_t(b.z));
    }
    static C3iVector Cross(const C3iVector& a, const C3iVector& b)
    {
        // The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
        // swapping them gives (0, 0, -1).
        return {Sub32_(Mul32_(a.y, b.z), Mul32_(a.z, b.y)), Sub32_(Mul32_(a.z, b.x), Mul32_(a.x, b.z)),
            Sub32_(Mul32_(a.x, b.y), Mul32_(a.y, b.x))};
    }
};

inline C3iVector operator+(C3iVector a, const C3iVector& b)
{
    return a += b;
}

inline C3iVector operator+(C3iVector a, int32_t v)
{
    return a += v;
}

inline C3iVector operator-(C3iVector a, const C3iVector& b)
{
    return a -= b;
}

inline C3iVector operator-(C3iVector a, int32_t v)
{
    return a -= v;
}

inline C3iVector operator*(C3iVector a, const C3iVector& b)
{
    return a *= b;
}

inline C3iVector operator*(C3iVector a, int32_t v)
{
    return a *= v;
}

inline C3iVector operator/(C3iVector a, const C3iVector& b)
{
    return a /= b;
}

inline C3iVector operator/(C3iVector a, int32_t v)
{
    return a /= v;
}

inline C3iVector operator-(const C3iVector& a)
{
    return {Neg32_(a.x), Neg32_(a.y), Neg32_(a.z)};
}

inline bool operator==(const C3iVector& a, const C3iVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool operator!=(const C3iVector& a, const C3iVector& b)
{
    return !(a == b);
}

// Dominance, not a sort order: each relation holds only when it holds for every component.

inline bool operator<(const C3iVector& a, const C3iVector& b)
{
    // (1, 5, 0) and (2, 3, 0) are neither less nor greater than each other, so !(a < b) does not
    // mean a >= b, and this operator cannot serve as the order for std::map or std::sort.
    return a.x < b.x && a.y < b.y && a.z < b.z;
}

inline bool operator>(const C3iVector& a, const C3iVector& b)
{
    return a.x > b.x && a.y > b.y && a.z > b.z;
}

inline bool operator<=(const C3iVector& a, const C3iVector& b)
{
    // Not the same as "< or ==": (1, 1, 1) <= (1, 2, 2) holds while both of those fail.
    return a.x <= b.x && a.y <= b.y && a.z <= b.z;
}

inline bool operator>=(const C3iVector& a, const C3iVector& b)
{
    return a.x >= b.x && a.y >= b.y && a.z >= b.z;
}

void PrintTo(const C3iVector& v, std::ostream* os);
