/*
 * Computes lengths, dot products and interpolation for the four-float vector, with w counted like
 * the other components.
 */
#include "framework/foundation/4Vector.h"

#include "framework/foundation/Math.h"

#include <ostream>

// Sums of products are formed in double and rounded to float once.

float C4Vector::SquaredMag() const
{
    return float(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
}

float C4Vector::Mag() const
{
    return CMath::sqrt_(SquaredMag());
}

float C4Vector::SumC() const
{
    return float(double(x) + y + z + w);
}

void C4Vector::Normalize()
{
    // Taken once, before any component changes; a later call would measure a half-divided vector.
    const double m = Mag();
    x = float(x / m);
    y = float(y / m);
    z = float(z / m);
    w = float(w / m);
}

void C4Vector::Scale(float length)
{
    ScaleParts_(length / double(Mag()));
}

float C4Vector::Dot(const C4Vector& a, const C4Vector& b)
{
    return float(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
}

C4Vector C4Vector::Lerp(const C4Vector& t, const C4Vector& a, const C4Vector& b)
{
    // t is not clamped, so factors outside 0 to 1 extrapolate: from 2 to 6, 0.25 gives 3 and 1.5
    // gives 8.
    return {float(a.x + (double(b.x) - a.x) * t.x), float(a.y + (double(b.y) - a.y) * t.y),
        float(a.z + (double(b.z) - a.z) * t.z), float(a.w + (double(b.w) - a.w) * t.w)};
}

void PrintTo(const C4Vector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
