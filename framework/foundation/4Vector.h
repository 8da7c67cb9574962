#pragma once

#include "framework/foundation/3Vector.h"
#include "framework/foundation/4iVector.h"
#include "framework/foundation/VectorOps.h"

// A single-precision vector of four components; widening sets w to 1, narrowing drops the trailing
// components without dividing by w. May alias floats: matrices hand out their rows as vectors.
class [[gnu::may_alias]] C4Vector : public CVectorOps<C4Vector> {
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

    // The arithmetic operators, Minimize, Maximize and the comparisons come from CVectorOps.
    float SquaredMag() const;
    float Mag() const;
    float SumC() const;
    // Each component divided by Mag; a zero vector gives undefined components.
    void Normalize();
    // Makes the magnitude the given length.
    void Scale(float length);
    static float Dot(const C4Vector& a, const C4Vector& b);
    // a + (b - a) * t, with t a vector of per-component factors.
    static C4Vector Lerp(const C4Vector& t, const C4Vector& a, const C4Vector& b);

private:
    friend class CVectorOps<C4Vector>;
    template<class F, class... W> static void EachPart_(F f, W&... v)
    {
        f(v.x...);
        f(v.y...);
        f(v.z...);
        f(v.w...);
    }
    template<class F, class... W> static bool AllParts_(F f, const W&... v)
    {
        return f(v.x...) && f(v.y...) && f(v.z...) && f(v.w...);
    }
};

void PrintTo(const C4Vector& v, std::ostream* os);
