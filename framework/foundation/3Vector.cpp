/*
 * Computes lengths, dot and cross products, interpolation and plane projections for float triples.
 * Dot3 supplies the unrounded sum that several of them share.
 */
#include "framework/foundation/3Vector.h"

#include "framework/foundation/Math.h"

#include <ostream>

// Sums of products are formed in double and rounded to float once.

namespace {

double Dot3(const C3Vector& a, const C3Vector& b)
{
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

} // namespace

float C3Vector::SquaredMag() const
{
    return float(Dot3(*this, *this));
}

float C3Vector::Mag() const
{
    return CMath::sqrt_(SquaredMag());
}

float C3Vector::SumC() const
{
    return float(double(x) + y + z);
}

void C3Vector::Normalize()
{
    // SquaredMag has already rounded to float, so components beyond about 1.8e19 overflow it to
    // infinity.
    ScaleParts_(CMath::sqrtinv_(double(SquaredMag())));
}

void C3Vector::Scale(float length)
{
    ScaleParts_(CMath::sqrtinv_(double(SquaredMag())) * length);
}

float C3Vector::Dot(const C3Vector& a, const C3Vector& b)
{
    return float(Dot3(a, b));
}

C3Vector C3Vector::Lerp(const C3Vector& t, const C3Vector& a, const C3Vector& b)
{
    return {float(a.x + (double(b.x) - a.x) * t.x), float(a.y + (double(b.y) - a.y) * t.y),
        float(a.z + (double(b.z) - a.z) * t.z)};
}

C3Vector C3Vector::Cross(const C3Vector& a, const C3Vector& b)
{
    // The order of a and b sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapped
    // gives (0, 0, -1). Parallel vectors give zero.
    return {float(double(a.y) * b.z - double(a.z) * b.y), float(double(a.z) * b.x - double(a.x) * b.z),
        float(double(a.x) * b.y - double(a.y) * b.x)};
}

C3Vector C3Vector::ProjectionOnPlane(const C3Vector& v, const C3Vector& n)
{
    // d is the length of v along n only while n has unit length. For v = (1, 2, 3) and n = (0, 0,
    // 1), d is 3 and the result (1, 2, 0).
    const double d = Dot3(v, n);
    return {float(v.x - d * n.x), float(v.y - d * n.y), float(v.z - d * n.z)};
}

C3Vector C3Vector::NearestOnPlane(const C3Vector& p, const C3Vector& q, const C3Vector& n)
{
    // The offset p - q stays in double, so only the final point is rounded.
    const double wx = double(p.x) - q.x;
    const double wy = double(p.y) - q.y;
    const double wz = double(p.z) - q.z;
    // The signed distance of p from the plane, positive on the side n points to.
    const double d = wx * n.x + wy * n.y + wz * n.z;
    return {float(q.x + (wx - d * n.x)), float(q.y + (wy - d * n.y)), float(q.z + (wz - d * n.z))};
}

void PrintTo(const C3Vector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
