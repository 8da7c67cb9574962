// In-place byte-order flips of stored fields, for tests that turn a written record into the other
// byte order.
#pragma once

#include "framework/foundation/ByteFlip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace flips {

// Reverses the stored 32-bit word at at.
inline void FlipWord(char* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    v = ByteFlip_(v);
    std::memcpy(at, &v, 4);
}

// Reverses the stored double at at.
inline void FlipDouble(char* at)
{
    std::reverse(at, at + 8);
}

// Reverses n stored doubles in a row from at.
inline void FlipDoubles(char* at, int n)
{
    for (int i = 0; i < n; ++i)
        FlipDouble(at + 8 * i);
}

} // namespace flips
