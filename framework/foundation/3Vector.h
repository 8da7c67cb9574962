#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/3iVector.h"
#include "framework/foundation/VectorOps.h"

// A single-precision point or direction in space; a row vector, transformed as v x M. May alias
// floats: matrices hand out their rows as vectors.
class [[gnu::may_alias]] C3Vector : public CVectorOps<C3Vector> {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    C3Vector() = default;
    explicit C3Vector(float v)
        : x(v)
        , y(v)
        , z(v)
    {
    }
    C3Vector(float x_, float y_, float z_)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }
    explicit C3Vector(const C3iVector& v)
        : x(float(v.x))
        , y(float(v.y))
        , z(float(v.z))
    {
    }
    explicit C3Vector(const C2Vector& v)
        : x(v.x)
        , y(v.y)
    {
    }
    explicit operator C2Vector() const { return {x, y}; }

    float* Access() { return &x; }
    const float* Access() const { return &x; }
    void Get(float& x_, float& y_, float& z_) const
    {
        x_ = x;
        y_ = y;
        z_ = z;
    }
    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    // The arithmetic operators, Minimize, Maximize and the comparisons come from CVectorOps.
    float SquaredMag() const;
    float Mag() const;
    float SumC() const;
    // Each component times 1/sqrt(SquaredMag); a zero vector gives undefined components.
    void Normalize();
    // Makes the magnitude the given length.
    void Scale(float length);
    static float Dot(const C3Vector& a, const C3Vector& b);
    // a + (b - a) * t, with t a vector of per-component factors.
    static C3Vector Lerp(const C3Vector& t, const C3Vector& a, const C3Vector& b);
    static C3Vector Cross(const C3Vector& a, const C3Vector& b);
    // v - (v . n) n: the part of v in the plane through the origin with unit normal n.
    static C3Vector ProjectionOnPlane(const C3Vector& v, const C3Vector& n);
    // The point of the plane through q with unit normal n nearest to p.
    static C3Vector NearestOnPlane(const C3Vector& p, const C3Vector& q, const C3Vector& n);

private:
    friend class CVectorOps<C3Vector>;
    template<class F, class... W> static void EachPart_(F f, W&... v)
    {
        f(v.x...);
        f(v.y...);
        f(v.z...);
    }
    template<class F, class... W> static bool AllParts_(F f, const W&... v)
    {
        return f(v.x...) && f(v.y...) && f(v.z...);
    }
};

void PrintTo(const C3Vector& v, std::ostream* os);
