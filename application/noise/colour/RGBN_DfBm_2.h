// CRGB_DfBm_2 whose inner colour function is a CRGBN_fBm_2.
#pragma once

#include "application/noise/colour/RGB_DfBm_2.h"

class CRGBN_DfBm_2 : public CRGB_DfBm_2 {
public:
    CRGBN_DfBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity);
};
