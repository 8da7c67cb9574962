// A colour from a fractal's vector sum: c x scale + bias per component, clamped to 0 ... 1 (a component
// not above 0, NaN included, becomes 0).
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"

#include <memory>

class CRGB_fBm_2 : public CTexFuncBase {
public:
    CRGB_fBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

protected:
    // normalise: divide the colour by its length before clamping.
    CRGB_fBm_2(
        bool normalise, float bias, float scale, int32_t basis, float octaves, float H, float lacunarity);

private:
    std::unique_ptr<CFractalFunction> m_fractal;
    float m_bias;
    float m_scale;
    bool m_normalise;
};
