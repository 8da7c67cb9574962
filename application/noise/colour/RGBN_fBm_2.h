// CRGB_fBm_2 with the colour divided by its length before clamping; a black colour gives NaN, then 0.
#pragma once

#include "application/noise/colour/RGB_fBm_2.h"

class CRGBN_fBm_2 : public CRGB_fBm_2 {
public:
    // kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CRGBN_fBm_2>& made, float bias, float scale,
        int32_t basis, float octaves, float H, float lacunarity);
    // Its maker gives it its fractal.
    CRGBN_fBm_2(SMakeKey key, float bias, float scale);
};
