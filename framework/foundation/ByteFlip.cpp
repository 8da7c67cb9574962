/*
 * Supplies the floating-point byte flips, which work on the bit pattern through the integer flip,
 * and the infinity constants.
 */
#include "framework/foundation/ByteFlip.h"

#include <bit>
#include <limits>

float ByteFlip_(float v)
{
    return std::bit_cast<float>(ByteFlip_(std::bit_cast<uint32_t>(v)));
}

double ByteFlip_(double v)
{
    uint64_t bits = std::bit_cast<uint64_t>(v);
    // Each half is flipped and the halves trade places: 0x0102030405060708 becomes
    // 0x0807060504030201.
    uint64_t flipped = (uint64_t(ByteFlip_(uint32_t(bits))) << 32) | ByteFlip_(uint32_t(bits >> 32));
    return std::bit_cast<double>(flipped);
}

const float REAL_INF = std::numeric_limits<float>::infinity();
const float REAL_MINF = -std::numeric_limits<float>::infinity();
const double LREAL_INF = std::numeric_limits<double>::infinity();
const double LREAL_MINF = -std::numeric_limits<double>::infinity();
