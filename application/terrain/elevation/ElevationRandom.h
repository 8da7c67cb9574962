// The runtime generator's draws as the elevation effects take them.
#pragma once

#include "framework/foundation/Rand15.h"

#include <cstdint>

// One value 0 .. 32767, taken through the scale the effects give it (trunc(r / 32767 x 32767 + 0.5)).
inline int32_t DrawElevationRandom(CRand15& rng)
{
    return int32_t(double(rng.Next()) / 32767.0 * 32767.0 + 0.5);
}

// A draw centred on 0: trunc((r / 32767 - 0.5) x 65535), -32767 .. 32767.
inline int32_t DrawCentredRandom(CRand15& rng)
{
    return int32_t((double(rng.Next()) / 32767.0 - 0.5) * 65535.0);
}
