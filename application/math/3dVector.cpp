/*
 * Converts a vector between byte orders in place, coordinate by coordinate.
 */
#include "application/math/3dVector.h"

#include "framework/foundation/ByteFlip.h"

void C3dVector::SwapBytes()
{
    ByteFlip_X(x);
    ByteFlip_X(y);
    ByteFlip_X(z);
}
