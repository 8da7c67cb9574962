/*
 * Combines octaves so that they modulate one another, by product or by feedback, and writes the
 * result into a sample's value. Cascade multiplies the octaves, Hetero scales each by the height
 * so far, Hybrid by a running weight, and the ridged form by the previous signal. The public
 * methods choose the noise, either the configured basis or plain value noise, and most return 0
 * when there are no octaves. Weights and octave count come from the base class; offset and gain
 * are kept here.
 */
#include "application/noise/fractal/Multifractal.h"

#include "framework/foundation/Random.h"

#include <algorithm>
#include <cmath>

namespace {

double value2(const C3Vector& p)
{
    return 2.0 * double(CRandom::noise_(double(p.x), double(p.y))) - 1.0;
}

double value3(const C3Vector& p)
{
    return 2.0 * double(CRandom::noise_(double(p.x), double(p.y), double(p.z))) - 1.0;
}

} // namespace

CMultifractal::CMultifractal(float offset, int32_t basis, float octaves, float H, float lacunarity)
    : CFractalFunction(basis, octaves, H, lacunarity)
    , m_offset(offset)
{
}

CMultifractal::CMultifractal(
    float offset, float gain, int32_t basis, float octaves, float H, float lacunarity)
    : CFractalFunction(basis, octaves, H, lacunarity)
    , m_offset(offset)
    , m_gain(gain)
{
}

// Gain keeps its earlier value; among the evaluators only Hybrid reads it.
void CMultifractal::Set(float offset, int32_t basis, float octaves, float H, float lacunarity)
{
    m_offset = offset;
    SetParameters(basis, octaves, H, lacunarity);
}

void CMultifractal::Set(float offset, float gain, int32_t basis, float octaves, float H, float lacunarity)
{
    m_offset = offset;
    m_gain = gain;
    SetParameters(basis, octaves, H, lacunarity);
}

template<bool Space, class Noise> double CMultifractal::Cascade(C3Vector p, Noise noise) const
{
    double value = 1.0;
    for (int32_t i = 0; float(i) < m_octaves; ++i) {
        // With offset 0.8 and weights 1 and 0.5, noises 0.5 and 0.4 give 1.3 x 1.0 = 1.3. A
        // fractional count rounds up to a full factor.
        value *= noise(p) * m_weights[i] + m_offset;
        if constexpr (Space)
            Scale3(p);
        else
            Scale(p);
    }
    return value;
}

void CMultifractal::Multifractal(const C3Vector& p, FractalSample& s) const
{
    // The guard is needed because Cascade's empty product is 1, not 0.
    s.value = m_octaves > 0.0f ? float(Cascade<false>(p, [this](const C3Vector& q) { return m_basis(q); }))
                               : 0.0f;
}

void CMultifractal::InvertedMultifractal(const C3Vector& p, FractalSample& s) const
{
    auto inverted = [this](const C3Vector& q) { return 1.0 - m_basis(q); };
    s.value = m_octaves > 0.0f ? float(Cascade<false>(p, inverted)) : 0.0f;
}

void CMultifractal::ValueMultifractal(const C3Vector& p, FractalSample& s) const
{
    s.value = m_octaves > 0.0f ? float(Cascade<false>(p, value2)) : 0.0f;
}

void CMultifractal::ValueCascade(const C3Vector& p, FractalSample& s) const
{
    // No guard here: without octaves the value is 1, the empty product, as in CascadeValueNoise.
    s.value = float(Cascade<false>(p, value2));
}

void CMultifractal::ValueCascade3(const C3Vector& p, FractalSample& s) const
{
    s.value = float(Cascade<true>(p, value3));
}

void CMultifractal::ValueRidgedMultifractal(const C3Vector& point, FractalSample& s) const
{
    if (!(m_octaves > 0.0f)) {
        s.value = 0.0f;
        return;
    }
    C3Vector p = point;
    auto ridge = [this](const C3Vector& q) {
        // Squaring sharpens the crest where the noise crosses zero: with offset 1, noise 0 gives 1
        // and noise 0.5 gives 0.25.
        const double d = m_offset - std::fabs(value2(q));
        return d * d;
    };
    double signal = ridge(p);
    if (m_octaves < 1.0f) {
        s.value = float(signal * m_octaves);
        return;
    }
    double result = signal;
    for (int32_t i = 1; float(i) < m_octaves; ++i) {
        Scale(p);
        // The previous signal damps this octave, so low places stay smooth and crests gain detail.
        // The clamp stops a signal above 1, possible with a larger offset, from amplifying octave
        // after octave.
        const double weight = std::clamp(signal, 0.0, 1.0);
        signal = ridge(p) * weight;
        // Continuing from signal 0.25: a ridge of 1 becomes 0.25, and with weight 0.5 adds 0.125,
        // for 0.375 in all.
        result += signal * m_weights[i];
    }
    s.value = float(result);
}

// Callers exclude octave counts of 0 or less, which would otherwise return the first term times
// that count.
template<class Noise> double CMultifractal::Hetero(C3Vector p, Noise noise) const
{
    double value = noise(p) + m_offset;
    if (m_octaves < 1.0f)
        return value * m_octaves;
    // The first octave is already in value, so the point is scaled once before the loop starts at
    // i = 1; weight and frequency stay paired.
    Scale(p);
    int32_t i = 1;
    for (; float(i) < m_octaves; ++i) {
        // The increment is proportional to the height: value 1.2, noise plus offset 0.5 and weight
        // 0.5 add 0.3. Where value is 0 it stays 0.
        value += value * (noise(p) + m_offset) * m_weights[i];
        Scale(p);
    }
    const float r = m_octaves - std::trunc(m_octaves);
    // The loop's step written as one factor, with its increment reduced by r.
    if (r != 0.0f)
        value *= (noise(p) + m_offset) * m_weights[i] * r + 1.0;
    return value;
}

void CMultifractal::HeteroTerrain(const C3Vector& p, FractalSample& s) const
{
    // The cast makes Hetero add the offset in double, as it does with value2.
    s.value = m_octaves > 0.0f ? float(Hetero(p, [this](const C3Vector& q) { return double(m_basis(q)); }))
                               : 0.0f;
}

void CMultifractal::ValueHeteroTerrain(const C3Vector& p, FractalSample& s) const
{
    s.value = m_octaves > 0.0f ? float(Hetero(p, value2)) : 0.0f;
}

template<class Noise> double CMultifractal::Hybrid(C3Vector p, Noise noise) const
{
    double value = noise(p) + m_offset;
    if (m_octaves < 1.0f)
        return value * m_octaves;
    // The first height sets how strongly the next octave counts, so low ground receives little
    // detail.
    double weight = value * m_gain;
    Scale(p);
    int32_t i = 1;
    for (; float(i) < m_octaves; ++i) {
        const double signal = (noise(p) + m_offset) * m_weights[i];
        value += weight * signal;
        // Must follow the sum, which needs the old weight: with gain 2, value 0.5 gives weight 1,
        // and a signal of 0.3 raises value to 0.8 and leaves weight 0.6. Nothing clamps it, so it
        // can exceed 1 or turn negative.
        weight = weight * m_gain * signal;
        Scale(p);
    }
    const float r = m_octaves - std::trunc(m_octaves);
    // This term takes the noise without the offset that the loop's signal includes.
    if (r != 0.0f)
        value += noise(p) * m_weights[i] * r * weight;
    return value;
}

void CMultifractal::HybridMultifractal(const C3Vector& p, FractalSample& s) const
{
    s.value = m_octaves > 0.0f ? float(Hybrid(p, [this](const C3Vector& q) { return double(m_basis(q)); }))
                               : 0.0f;
}

void CMultifractal::ValueHybridMultifractal(const C3Vector& p, FractalSample& s) const
{
    s.value = m_octaves > 0.0f ? float(Hybrid(p, value2)) : 0.0f;
}
