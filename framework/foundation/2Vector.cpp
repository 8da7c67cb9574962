/*
 * Computes lengths, dot products, interpolation and text for float pairs; Normalize and Scale both
 * multiply by an inverse length taken from SquaredMag.
 */
#include "framework/foundation/2Vector.h"

#include "framework/foundation/Math.h"

#include <ostream>

// Sums of products are formed in double and rounded to float once.

float C2Vector::SquaredMag() const
{
    return float(double(x) * x + double(y) * y);
}

float C2Vector::Mag() const
{
    return CMath::sqrt_(SquaredMag());
}

float C2Vector::SumC() const
{
    return float(double(x) + y);
}

void C2Vector::Normalize()
{
    ScaleParts_(CMath::sqrtinv_(double(SquaredMag())));
}

void C2Vector::Scale(float length)
{
    // One factor does both steps: (3, 4) scaled to 10 uses 0.2 * 10 = 2 and becomes (6, 8).
    ScaleParts_(CMath::sqrtinv_(double(SquaredMag())) * length);
}

float C2Vector::Dot(const C2Vector& a, const C2Vector& b)
{
    return float(double(a.x) * b.x + double(a.y) * b.y);
}

C2Vector C2Vector::Lerp(const C2Vector& t, const C2Vector& a, const C2Vector& b)
{
    // t is not clamped, so factors outside 0 to 1 extrapolate.
    return {float(a.x + (double(b.x) - a.x) * t.x), float(a.y + (double(b.y) - a.y) * t.y)};
}

void PrintTo(const C2Vector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ')';
}
