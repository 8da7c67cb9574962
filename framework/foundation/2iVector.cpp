/*
 * Converts, measures, rescales and prints integer pairs.
 */
#include "framework/foundation/2iVector.h"

#include "framework/foundation/2Vector.h"
#include "framework/foundation/Math.h"

#include <ostream>

C2iVector::C2iVector(const C2Vector& v)
    : x(Trunc32_(v.x))
    , y(Trunc32_(v.y))
{
}

int32_t C2iVector::Mag() const
{
    return int32_t(CMath::isqrt_(uint32_t(SquaredMag()), 0));
}

void C2iVector::Normalize()
{
    *this /= Mag();
}

// The factor is a truncated quotient: (3, 4) scaled to 12 uses 12 / 5 = 2, giving (6, 8).
void C2iVector::Scale(int32_t length)
{
    *this *= Div32_(length, Mag());
}

void PrintTo(const C2iVector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ')';
}
