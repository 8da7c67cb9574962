// Byte sizes of spooled shapes, multiplied in 64 bits: a spool block's logical size is 32 bits, so a
// shape whose bytes do not fit is refused instead of wrapping to a small block.
#pragma once

#include <cstdint>

// a * b into size; false when it does not fit 32 bits.
inline bool SpoolSize_(uint64_t a, uint64_t b, uint32_t& size)
{
    const uint64_t product = a * b;
    if ((a != 0 && product / a != b) || product > UINT32_MAX)
        return false;
    size = uint32_t(product);
    return true;
}
