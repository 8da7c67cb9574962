// CRGB_DfBm_2 whose inner colour function is a CRGBN_fBm_2.
#pragma once

#include "application/noise/colour/RGB_DfBm_2.h"

class CRGBN_DfBm_2 : public CRGB_DfBm_2 {
public:
    // kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CRGBN_DfBm_2>& made, float bias, float scale,
        int32_t basis, float octaves, float H, float lacunarity);
    // Its maker gives it its fractal.
    CRGBN_DfBm_2(SMakeKey key, std::unique_ptr<CTexFuncBase> inner, float bias);
};
