/*
 * Displaces the point in x and y, then adds a scaled noise cascade to the sample's value, so
 * repeated calls on one sample accumulate.
 */
#include "application/noise/colour/MultiGrey_2.h"

#include "application/noise/fractal/FractalSums.h"

CMultiGrey_2::CMultiGrey_2(float displacement, float multiplier, float cascadeGain)
    : m_displacement(displacement)
    , m_multiplier(multiplier)
    , m_cascadeGain(cascadeGain)
{
}

void CMultiGrey_2::Set(float displacement, float multiplier, float cascadeGain)
{
    m_displacement = displacement;
    m_multiplier = multiplier;
    m_cascadeGain = cascadeGain;
}

void CMultiGrey_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    // Coordinates scaled by 0.3 make the displacement vary more slowly across space than the same
    // sum read at p.
    const C3Vector d = VectorValueFbm(C3Vector(0.3f * p.x, 0.3f * p.y, 0.3f * p.z), 3.1f, 0.35f, 5.0f);
    const C3Vector q(p.x + m_displacement * d.x, p.y + m_displacement * d.y, p.z);
    const float c = CascadeValueNoise(q, m_cascadeGain, 2.7f, 5.0f, 0.15f);
    s.value += 100.0f * m_multiplier * c;
}
