// A rotated colour: the colour fractal's vector sum at the point, turned by the rotation fractal's
// vector sum at the point + 0.5 times the angle factor, then scale and bias, folded.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"

#include <cstdint>
#include <memory>

class CColoredGeneralFractal : public CTexFuncBase {
    // Only Make builds one, so that none exists without its fractals.
    class SMakeKey {
        friend class CColoredGeneralFractal;
        SMakeKey() = default;
    };

public:
    // kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CColoredGeneralFractal>& made, float bias, float scale,
        float angleFactor, int32_t basis, float octaves, float H, float lacunarity);
    // Make gives it its fractals.
    CColoredGeneralFractal(SMakeKey, float bias, float scale, float angleFactor);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

private:
    std::unique_ptr<CFractalFunction> m_rotation;
    std::unique_ptr<CFractalFunction> m_colour;
    float m_bias;
    float m_scale;
    float m_angleFactor;
};
