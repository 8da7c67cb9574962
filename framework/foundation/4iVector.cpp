/*
 * Supplies the C4iVector members that need the float vector or the integer square root, and its
 * printing.
 */
#include "framework/foundation/4iVector.h"

#include "framework/foundation/4Vector.h"
#include "framework/foundation/Math.h"

#include <ostream>

C4iVector::C4iVector(const C4Vector& v)
    : x(Trunc32_(v.x))
    , y(Trunc32_(v.y))
    , z(Trunc32_(v.z))
    , w(Trunc32_(v.w))
{
}

int32_t C4iVector::Mag() const
{
    // The cast recovers sums past 2^31 - 1: (40000, 30000, 0, 0) squares to 2500000000, held as
    // -1794967296, and still yields 50000.
    return int32_t(CMath::isqrt_(uint32_t(SquaredMag()), 0));
}

void C4iVector::Normalize()
{
    *this /= Mag();
}

// The factor is truncated first: (3, 4, 0, 0) scaled to 12 uses 12 / 5 = 2 and becomes (6, 8, 0,
// 0).
void C4iVector::Scale(int32_t length)
{
    *this *= Div32_(length, Mag());
}

void PrintTo(const C4iVector& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
