// A rotated colour from a distorted fractal: its Evaluate at the point, at x + 10.5 and at
// (x + 10.5, y + 10.5) gives the colour vector, turned by the rotation fractal's vector sum at the
// point + 0.5 times the angle factor, then scale and bias, folded.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/DistortedFractal.h"

#include <cstdint>
#include <memory>

class CColoredDistortedGeneralFractal_2 : public CTexFuncBase {
    // Only Make builds one, so that none exists without its fractals.
    class SMakeKey {
        friend class CColoredDistortedGeneralFractal_2;
        SMakeKey() = default;
    };

public:
    using Made = std::unique_ptr<CColoredDistortedGeneralFractal_2>;
    // Each gives kErrNone with made set to a new function, or kErrMemory with made untouched.
    // One set of parameters for the rotation fractal and both parts of the colour fractal.
    [[nodiscard]] static int32_t Make(Made& made, float bias, float scale, float angleFactor, float amount,
        float size, int32_t basis, float octaves, float H, float lacunarity);
    // Rotation and distortion (b1, o1, H1), main (b2, o2, H2).
    [[nodiscard]] static int32_t Make(Made& made, float bias, float scale, float angleFactor, float amount,
        float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2, float lacunarity);
    // Rotation (b1, o1, H1), distortion (b2, o2, H2), main (b3, o3, H3).
    [[nodiscard]] static int32_t Make(Made& made, float bias, float scale, float angleFactor, float amount,
        float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2, int32_t b3, float o3,
        float H3, float lacunarity);
    // Make gives it its fractals.
    CColoredDistortedGeneralFractal_2(SMakeKey, float bias, float scale, float angleFactor);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

private:
    std::unique_ptr<CFractalFunction> m_rotation;
    std::unique_ptr<CDistortedFractal> m_colour;
    float m_bias;
    float m_scale;
    float m_angleFactor;
};
