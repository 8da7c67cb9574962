#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/VectorOps.h"

#include <iosfwd>

// A single-precision point or direction in the plane; a row vector, transformed as v x M. May alias
// floats: matrices hand out their rows as vectors.
class [[gnu::may_alias]] C2Vector : public CVectorOps<C2Vector> {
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

    // The arithmetic operators, Minimize, Maximize and the comparisons come from CVectorOps.
    float SquaredMag() const;
    float Mag() const;
    float SumC() const;
    // Each component times 1/sqrt(SquaredMag); a zero vector gives undefined components.
    void Normalize();
    // Makes the magnitude the given length.
    void Scale(float length);
    static float Dot(const C2Vector& a, const C2Vector& b);
    // a + (b - a) * t, with t a vector of per-component factors.
    static C2Vector Lerp(const C2Vector& t, const C2Vector& a, const C2Vector& b);

private:
    friend class CVectorOps<C2Vector>;
    template<class F, class... W> static void EachPart_(F f, W&... v)
    {
        f(v.x...);
        f(v.y...);
    }
    template<class F, class... W> static bool AllParts_(F f, const W&... v) { return f(v.x...) && f(v.y...); }
};

void PrintTo(const C2Vector& v, std::ostream* os);
