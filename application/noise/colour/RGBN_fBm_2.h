// CRGB_fBm_2 with the colour divided by its length before clamping; a black colour gives NaN, then 0.
#pragma once

#include "application/noise/colour/RGB_fBm_2.h"

class CRGBN_fBm_2 : public CRGB_fBm_2 {
public:
    CRGBN_fBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity);
};
