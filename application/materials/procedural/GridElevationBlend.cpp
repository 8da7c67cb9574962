/*
 * Computes a new elevation from an old one, a texture value and a strength, with the mode picking
 * an integer formula. Signed differences are formed in 64 bits and shifted toward minus infinity;
 * modes 6 to 8 and 10 to 13 use 32-bit unsigned products, which fit for inputs up to 65535.
 */
#include "application/materials/procedural/GridElevationBlend.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Arithmetic shift right (toward minus infinity) of a signed 64-bit quantity.
int64_t Sar(int64_t v, int n)
{
    return v >> n;
}

// |x - y| x c >> 12 in 32-bit unsigned arithmetic.
uint32_t ScaledDistance(int32_t x, int32_t y, int32_t c)
{
    // Shifting by 12 instead of 16 magnifies the distance about sixteen times: 1000 apart at
    // strength 65535 gives 15999.
    const uint32_t d = uint32_t(std::llabs(int64_t(x) - y));
    return (d * uint32_t(c)) >> 12;
}

} // namespace

int32_t BlendGridElevation(int32_t mode, int32_t a, int32_t b, int32_t c)
{
    const int64_t a64 = a;
    const int64_t b64 = b;
    const int64_t c64 = c;
    const uint32_t ua = uint32_t(a);
    const uint32_t ub = uint32_t(b);
    const uint32_t uc = uint32_t(c);
    switch (mode) {
    case 1:
        // Halving c keeps the step under half the difference: a 0, b 65535, c 65535 gives 32766.
        return int32_t(a64 + Sar((b64 - a64) * (c64 >> 1), 16));
    case 2:
        return int32_t(std::clamp<int64_t>(a64 + Sar((b64 - a64) * (c64 >> 1), 13), 0, 65535));
    case 3:
        return int32_t(a64 + Sar(((65535 - b64) - a64) * c64, 16));
    case 4:
        return int32_t(std::max(a64, b64 + c64 - 65536));
    case 5:
        return int32_t(std::min(a64, b64 - c64 + 65536));
    case 6: {
        const uint32_t m = (0xFFFFFFFFu - (65535u - ub) * uc) >> 16;
        return int32_t((ua * m) >> 16);
    }
    case 7: {
        const uint32_t m = (0xFFFFFFFFu - ub * uc) >> 16;
        return int32_t((0xFFFFFFFFu - m * (65535u - ua)) >> 16);
    }
    case 8: {
        // d is the distance to the nearer end of the range, so the swing shrinks toward 0 and
        // 65535; b 32768 leaves a unchanged.
        const uint32_t d = a < 32767 ? ua : 65535u - ua;
        const uint32_t h = (d * uc) >> 16;
        return int32_t(a64 - int64_t(h) + int64_t((h * ub) >> 15));
    }
    case 9: {
        const int64_t d = b < 32767 ? b64 : 65535 - b64;
        const int64_t target = Sar(a64 * d, 15) + b64 - d;
        return int32_t(a64 + Sar((target - a64) * c64, 16));
    }
    case 10: {
        const uint32_t p = ScaledDistance(a, b, c);
        return p > 65535 ? 65535 : int32_t(p);
    }
    case 11: {
        const uint32_t p = ScaledDistance(a, b, c);
        return p > 65535 ? 0 : int32_t(65535 - p);
    }
    case 12: {
        const uint32_t p = ScaledDistance(65535 - a, b, c);
        return p > 65535 ? 0 : int32_t(65535 - p);
    }
    case 13: {
        const uint32_t p = ScaledDistance(65535 - a, b, c);
        return p > 65535 ? 65535 : int32_t(p);
    }
    default:
        return b;
    }
}
