// A rotated colour from two distorted fractals: the rotation fractal's Evaluate at the point moved by
// (13.5, 0, 0), (39, 0, 0) and (39, 35.5, 0) gives the angles, the colour fractal's at the point, at
// x + 10.5 and at (x + 10.5, y + 10.5) the colour vector; then scale and bias, folded.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/DistortedFractal.h"

#include <cstdint>
#include <memory>

class CColoredDblDistrtGeneralFractal_2 : public CTexFuncBase {
    // Only Make builds one, so that none exists without its fractals.
    class SMakeKey {
        friend class CColoredDblDistrtGeneralFractal_2;
        SMakeKey() = default;
    };

public:
    using Made = std::unique_ptr<CColoredDblDistrtGeneralFractal_2>;
    // Each gives kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(Made& made, float bias, float scale, float angleFactor, float amount,
        float size, int32_t basis, float octaves, float H, float lacunarity);
    // Colour fractal (b1, o1, H1), rotation fractal (b2, o2, H2).
    [[nodiscard]] static int32_t Make(Made& made, float bias, float scale, float angleFactor, float amount,
        float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2, float lacunarity);
    // Make gives it its fractals.
    CColoredDblDistrtGeneralFractal_2(SMakeKey, float bias, float scale, float angleFactor);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

private:
    std::unique_ptr<CDistortedFractal> m_rotation;
    std::unique_ptr<CDistortedFractal> m_colour;
    float m_bias;
    float m_scale;
    float m_angleFactor;
};
