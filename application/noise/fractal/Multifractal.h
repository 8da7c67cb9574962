// Multifractals over a fractal function: multiplicative cascades, the ridged multifractal, heterogeneous
// terrain and the hybrid multifractal, each written into a sample's value. Basis forms call the
// registry entry b; value forms use n = 2 CRandom::noise_ - 1. The offset is added to every octave's
// noise; the gain is the hybrid forms' weight feedback.
#pragma once

#include "application/noise/fractal/FractalFunction.h"
#include "application/noise/fractal/FractalSample.h"

class CMultifractal : public CFractalFunction {
public:
    CMultifractal(float offset, int32_t basis, float octaves, float H, float lacunarity);
    CMultifractal(float offset, float gain, int32_t basis, float octaves, float H, float lacunarity);
    ~CMultifractal() override = default;

    // The first leaves the gain as it is.
    void Set(float offset, int32_t basis, float octaves, float H, float lacunarity);
    void Set(float offset, float gain, int32_t basis, float octaves, float H, float lacunarity);

    float Offset() const { return m_offset; }
    float Gain() const { return m_gain; }

    // Cascades: the product over octaves of (noise x w[i] + offset); no remainder octave. Octaves 0 or
    // fewer give 0, except for ValueCascade, which gives 1.
    void Multifractal(const C3Vector& p, FractalSample& s) const;
    void InvertedMultifractal(const C3Vector& p, FractalSample& s) const;
    void ValueMultifractal(const C3Vector& p, FractalSample& s) const;
    void ValueCascade(const C3Vector& p, FractalSample& s) const;
    void ValueCascade3(const C3Vector& p, FractalSample& s) const;
    // Squared (offset - |n|) terms, each weighted by the previous one clamped to 0 ... 1.
    void ValueRidgedMultifractal(const C3Vector& p, FractalSample& s) const;
    void HeteroTerrain(const C3Vector& p, FractalSample& s) const;
    void ValueHeteroTerrain(const C3Vector& p, FractalSample& s) const;
    void HybridMultifractal(const C3Vector& p, FractalSample& s) const;
    void ValueHybridMultifractal(const C3Vector& p, FractalSample& s) const;

private:
    template<bool Space, class Noise> double Cascade(C3Vector p, Noise noise) const;
    template<class Noise> double Hetero(C3Vector p, Noise noise) const;
    template<class Noise> double Hybrid(C3Vector p, Noise noise) const;

    float m_offset = 0.0f;
    float m_gain = 0.0f;
};
