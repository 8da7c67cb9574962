/*
 * Makes the inner function first, then passes its ownership to the inherited MakeWith_. The scale
 * goes to the inner function alone, the bias to both. If the inner one fails, its code is returned
 * and made is untouched.
 */
#include "application/noise/colour/RGBN_DfBm_2.h"

#include "application/noise/colour/RGBN_fBm_2.h"

int32_t CRGBN_DfBm_2::Make(std::unique_ptr<CRGBN_DfBm_2>& made, float bias, float scale, int32_t basis,
    float octaves, float H, float lacunarity)
{
    std::unique_ptr<CRGBN_fBm_2> inner;
    if (const int32_t code = CRGBN_fBm_2::Make(inner, bias, scale, basis, octaves, H, lacunarity);
        code != kErrNone)
        return code;
    return MakeWith_(made, std::move(inner), bias, basis, octaves, H, lacunarity);
}

CRGBN_DfBm_2::CRGBN_DfBm_2(SMakeKey key, std::unique_ptr<CTexFuncBase> inner, float bias)
    : CRGB_DfBm_2(key, std::move(inner), bias)
{
}
