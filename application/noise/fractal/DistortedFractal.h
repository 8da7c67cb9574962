// A domain-distorted fractal: a distortion fractal, sampled at the point scaled by 1 / size, displaces
// the point at which the main fractal is evaluated. Owns both sub-fractals, made with it by Make.
#pragma once

#include "application/noise/fractal/FractalFunction.h"

#include <cstdint>
#include <memory>

class CDistortedFractal : public CFractalFunction {
    // Only Make builds one, so that none exists without its sub-fractals.
    class SMakeKey {
        friend class CDistortedFractal;
        SMakeKey() = default;
    };

public:
    // kErrNone with made set to a new fractal whose sub-fractals have the same parameters, or
    // kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CDistortedFractal>& made, float amount, float size,
        int32_t basis, float octaves, float H, float lacunarity);
    [[nodiscard]] static int32_t Make(std::unique_ptr<CDistortedFractal>& made, float amount, float size,
        int32_t distortionBasis, float distortionOctaves, float distortionH, int32_t mainBasis,
        float mainOctaves, float mainH, float lacunarity);
    // Amount and size only; Make gives it its sub-fractals.
    CDistortedFractal(SMakeKey, float amount, float size);
    ~CDistortedFractal() override = default;

    void Set(float amount, float size, int32_t basis, float octaves, float H, float lacunarity);
    void Set(float amount, float size, int32_t distortionBasis, float distortionOctaves, float distortionH,
        int32_t mainBasis, float mainOctaves, float mainH, float lacunarity);

    // Amount x size and 1 / size; with size 0 the amount as given and scale 0.
    float Amount() const { return m_amount; }
    float DistortionScale() const { return m_scale; }
    const CFractalFunction* Distortion() const { return m_distortion.get(); }
    const CFractalFunction* Main() const { return m_main.get(); }

    // The main fractal's Evaluate at the point moved by amount x the distortion's two samples.
    float Evaluate(const C3Vector& p) const;
    // The main fractal's Evaluate3 at the point moved by amount x the distortion's EvaluateVector.
    float Evaluate3(const C3Vector& p) const;
    // Evaluate at the point, at x + 10.5 and at (x + 10.5, y + 10.5) as x, y and z.
    C3Vector ColourVector(const C3Vector& p) const;

private:
    void Store(float amount, float size);

    std::unique_ptr<CFractalFunction> m_distortion;
    std::unique_ptr<CFractalFunction> m_main;
    float m_amount = 0.0f;
    float m_scale = 0.0f;
};
