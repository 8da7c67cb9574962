// The fixed-point blends of a texture value into a 16-bit elevation grid. Elevations, texture values
// and the strength are 0 ... 65535; the caller stores the low 16 bits of the answer.
#pragma once

#include <cstdint>

// The strength of a colour-map strength byte (0 ... 255): 0 ... 65535.
constexpr int32_t GridBlendStrength(uint32_t strengthByte)
{
    return int32_t(strengthByte & 0xFF) * 257;
}

// The new elevation for old elevation a, texture value b and strength c under blend mode 1 ... 13; any
// other mode replaces a by b. Products that leave 32 bits are formed in 64 bits, so values outside
// 0 ... 65535 (an unclamped texture value) give a defined answer.
int32_t BlendGridElevation(int32_t mode, int32_t a, int32_t b, int32_t c);
