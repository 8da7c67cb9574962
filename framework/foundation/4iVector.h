/*
 * Carries the integer arithmetic to a fourth component that gets no special treatment once set:
 * sums, products, lengths and comparisons include w like the rest. Widening puts 1 there and
 * narrowing drops it without dividing, so w needs attention when widened vectors are combined. The
 * compound operators work in place through the 32-bit helpers, and the free binary operators apply
 * them to a by-value left operand. Conversions to and from the smaller integer vectors are inline,
 * while the one from C4Vector is only declared.
 */
#pragma once

#include "framework/foundation/3iVector.h"

// 4Vector.h includes this header for its own conversion from C4iVector, so including it back here
// would form a cycle; a reference parameter needs only the declaration.
class C4Vector;

// An integer vector of four components; widening from two or three components sets w to 1.
// Sums and products wrap in 32 bits, quotients truncate toward zero.
class C4iVector {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t w = 0;

    C4iVector() = default;
    // Fills w as well, unlike the widening constructors: 5 gives (5, 5, 5, 5), not (5, 5, 5, 1).
    explicit C4iVector(int32_t v)
        : x(v)
        , y(v)
        , z(v)
        , w(v)
    {
    }
    C4iVector(int32_t x_, int32_t y_, int32_t z_, int32_t w_)
        : x(x_)
        , y(y_)
        , z(z_)
        , w(w_)
    {
    }
    explicit C4iVector(const C2iVector& v)
        : x(v.x)
        , y(v.y)
        , w(1)
    {
    }
    explicit C4iVector(const C3iVector& v)
        : x(v.x)
        , y(v.y)
        , z(v.z)
        , w(1)
    {
    }
    // Each component truncated toward zero.
    explicit C4iVector(const C4Vector& v);
    explicit operator C2iVector() const { return {x, y}; }
    // (2, 4, 6, 2) narrows to (2, 4, 6), not to (1, 2, 3).
    explicit operator C3iVector() const { return {x, y, z}; }

    int32_t* Access() { return &x; }
    const int32_t* Access() const { return &x; }
    void Get(int32_t& x_, int32_t& y_, int32_t& z_, int32_t& w_) const
    {
        x_ = x;
        y_ = y;
        z_ = z;
        w_ = w;
    }
    void Set(int32_t x_, int32_t y_, int32_t z_, int32_t w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // w is added too, so the sum of two widened vectors has w = 2, and their difference has w = 0.
    C4iVector& operator+=(const C4iVector& o)
    {
        x = Add32_(x, o.x);
        y = Add32_(y, o.y);
        z = Add32_(z, o.z);
        w = Add32_(w, o.w);
        return *this;
    }
    C4iVector& operator+=(int32_t v)
    {
        x = Add32_(x, v);
        y = Add32_(y, v);
        z = Add32_(z, v);
        w = Add32_(w, v);
        return *this;
    }
    C4iVector& operator-=(const C4iVector& o)
    {
        x = Sub32_(x, o.x);
        y = Sub32_(y, o.y);
        z = Sub32_(z, o.z);
        w = Sub32_(w, o.w);
        return *this;
    }
    C4iVector& operator-=(int32_t v)
    {
        x = Sub32_(x, v);
        y = Sub32_(y, v);
        z = Sub32_(z, v);
        w = Sub32_(w, v);
        return *this;
    }
    C4iVector& operator*=(const C4iVector& o)
    {
        x = Mul32_(x, o.x);
        y = Mul32_(y, o.y);
        z = Mul32_(z, o.z);
        w = Mul32_(w, o.w);
        return *this;
    }
    C4iVector& operator*=(int32_t v)
    {
        x = Mul32_(x, v);
        y = Mul32_(y, v);
        z = Mul32_(z, v);
        w = Mul32_(w, v);
        return *this;
    }
    C4iVector& operator/=(const C4iVector& o)
    {
        x = Div32_(x, o.x);
        y = Div32_(y, o.y);
        z = Div32_(z, o.z);
        w = Div32_(w, o.w);
        return *this;
    }
    // The divisor applies to w as well: a widened vector divided by 2 ends with w = 0, since 1 / 2
    // truncates.
    C4iVector& operator/=(int32_t v)
    {
        x = Div32_(x, v);
        y = Div32_(y, v);
        z = Div32_(z, v);
        w = Div32_(w, v);
        return *this;
    }

    // Sum of the squared components, wrapping in 32 bits.
    [[nodiscard]] int32_t SquaredMag() const
    {
        // A widened vector contributes its w: (3, 4) widened to (3, 4, 0, 1) gives 9 + 16 + 0 + 1
        // = 26, not 25.
        return int32_t(uint32_t(x) * uint32_t(x) + uint32_t(y) * uint32_t(y) + uint32_t(z) * uint32_t(z)
            + uint32_t(w) * uint32_t(w));
    }
    // The floor of the length.
    [[nodiscard]] int32_t Mag() const;
    [[nodiscard]] int32_t SumC() const
    {
        return int32_t(uint32_t(x) + uint32_t(y) + uint32_t(z) + uint32_t(w));
    }
    // Each component divided, truncating, by Mag: -1, 0 or 1 each. The vector must not be zero.
    void Normalize();
    // Each component multiplied by length / Mag (truncating). The vector must not be zero.
    void Scale(int32_t length);
    void Minimize(const C4iVector& o)
    {
        x = min(x, o.x);
        y = min(y, o.y);
        z = min(z, o.z);
        w = min(w, o.w);
    }
    void Maximize(const C4iVector& o)
    {
        x = max(x, o.x);
        y = max(y, o.y);
        z = max(z, o.z);
        w = max(w, o.w);
    }
    [[nodiscard]] static int32_t Dot(const C4iVector& a, const C4iVector& b)
    {
        // (1, 2, 3) and (4, 5, 6), both widened, give 4 + 10 + 18 + 1 = 33, one more than the
        // three-component dot product.
        return int32_t(uint32_t(a.x) * uint32_t(b.x) + uint32_t(a.y) * uint32_t(b.y)
            + uint32_t(a.z) * uint32_t(b.z) + uint32_t(a.w) * uint32_t(b.w));
    }
};

inline C4iVector operator+(C4iVector a, const C4iVector& b)
{
    return a += b;
}

inline C4iVector operator+(C4iVector a, int32_t v)
{
    return a += v;
}

inline C4iVector operator-(C4iVector a, const C4iVector& b)
{
    return a -= b;
}

inline C4iVector operator-(C4iVector a, int32_t v)
{
    return a -= v;
}

inline C4iVector operator*(C4iVector a, const C4iVector& b)
{
    return a *= b;
}

inline C4iVector operator*(C4iVector a, int32_t v)
{
    return a *= v;
}

inline C4iVector operator/(C4iVector a, const C4iVector& b)
{
    return a /= b;
}

inline C4iVector operator/(C4iVector a, int32_t v)
{
    return a /= v;
}

inline C4iVector operator-(const C4iVector& a)
{
    // w is negated too, so the negative of a widened vector has w = -1.
    return {Neg32_(a.x), Neg32_(a.y), Neg32_(a.z), Neg32_(a.w)};
}

inline bool operator==(const C4iVector& a, const C4iVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline bool operator!=(const C4iVector& a, const C4iVector& b)
{
    return !(a == b);
}

// Dominance, not a sort order: each relation holds only when it holds for every component.

inline bool operator<(const C4iVector& a, const C4iVector& b)
{
    // Two widened vectors both have w = 1, so < and > cannot hold between them, however far apart
    // x, y and z are; <= and >= still can.
    return a.x < b.x && a.y < b.y && a.z < b.z && a.w < b.w;
}

inline bool operator>(const C4iVector& a, const C4iVector& b)
{
    return a.x > b.x && a.y > b.y && a.z > b.z && a.w > b.w;
}

inline bool operator<=(const C4iVector& a, const C4iVector& b)
{
    return a.x <= b.x && a.y <= b.y && a.z <= b.z && a.w <= b.w;
}

inline bool operator>=(const C4iVector& a, const C4iVector& b)
{
    return a.x >= b.x && a.y >= b.y && a.z >= b.z && a.w >= b.w;
}

void PrintTo(const C4iVector& v, std::ostream* os);
