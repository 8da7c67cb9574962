/*
 * Writes a rotation value to a stream as one parenthesised text, without a newline.
 */
#include "application/animation/engine/z3dCQuatL.h"

#include <ostream>

void PrintTo(const z3dCQuatL& q, std::ostream* os)
{
    *os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << " flag " << q.upsideDown << " spins "
        << q.spins << ')';
}
