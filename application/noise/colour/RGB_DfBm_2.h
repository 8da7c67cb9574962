// A distorted plain colour: a fractal's vector sum at the point + 0.5 moves the point by half of
// (sum + bias), and the inner CRGB_fBm_2, made with the same parameters, colours the moved point.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"

#include <memory>

class CRGB_DfBm_2 : public CTexFuncBase {
public:
    CRGB_DfBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

protected:
    CRGB_DfBm_2(std::unique_ptr<CTexFuncBase> inner, float bias, float scale, int32_t basis, float octaves,
        float H, float lacunarity);

private:
    std::unique_ptr<CFractalFunction> m_fractal;
    std::unique_ptr<CTexFuncBase> m_inner;
    float m_bias;
};
