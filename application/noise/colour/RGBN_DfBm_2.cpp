#include "application/noise/colour/RGBN_DfBm_2.h"

#include "application/noise/colour/RGBN_fBm_2.h"

CRGBN_DfBm_2::CRGBN_DfBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity)
    : CRGB_DfBm_2(std::unique_ptr<CTexFuncBase>(new CRGBN_fBm_2(bias, scale, basis, octaves, H, lacunarity)),
        bias, scale, basis, octaves, H, lacunarity)
{
}
