#include "application/noise/colour/RGBN_fBm_2.h"

CRGBN_fBm_2::CRGBN_fBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity)
    : CRGB_fBm_2(true, bias, scale, basis, octaves, H, lacunarity)
{
}
