/*
 * Converts, measures, rescales and prints integer triples.
 */
#include "framework/foundation/3iVector.h"

#include "framework/foundation/3Vector.h"
#include "framework/foundation/Math.h"

#include <ostream>

C3iVector::C3iVector(const C3Vector& v)
    : x(Trunc32_(v.x))
    , y(Trunc32_(v.y))
    , z(Trunc32_(v.z))
{
}

int32_t C3iVector::Mag() const
{
    return int32_t(CMath::isqrt_(uint32_t(SquaredMag()), 0));
}

void C3iVector::Normalize()
{
    *this /= Mag();
}

// The division truncates before the multiplication, so a positive length below Mag gives a factor
// of 0 and a zero vector.
void C3iVector::Scale(int32_t length)
{
    *this *= Div32_(length, Mag());
}

void PrintTo(const C3iVector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
