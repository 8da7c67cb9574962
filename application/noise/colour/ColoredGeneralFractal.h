// A rotated colour: the colour fractal's vector sum at the point, turned by the rotation fractal's
// vector sum at the point + 0.5 times the angle factor, then scale and bias, folded.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"

#include <memory>

class CColoredGeneralFractal : public CTexFuncBase {
public:
    CColoredGeneralFractal(
        float bias, float scale, float angleFactor, int32_t basis, float octaves, float H, float lacunarity);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

private:
    std::unique_ptr<CFractalFunction> m_rotation;
    std::unique_ptr<CFractalFunction> m_colour;
    float m_bias;
    float m_scale;
    float m_angleFactor;
};
