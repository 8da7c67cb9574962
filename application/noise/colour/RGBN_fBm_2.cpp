/*
 * Builds through the inherited MakeWith_; the constructor fixes the base class's flag to true, so
 * callers cannot choose it.
 */
#include "application/noise/colour/RGBN_fBm_2.h"

int32_t CRGBN_fBm_2::Make(std::unique_ptr<CRGBN_fBm_2>& made, float bias, float scale, int32_t basis,
    float octaves, float H, float lacunarity)
{
    return MakeWith_(made, basis, octaves, H, lacunarity, bias, scale);
}

CRGBN_fBm_2::CRGBN_fBm_2(SMakeKey key, float bias, float scale)
    : CRGB_fBm_2(key, true, bias, scale)
{
}
