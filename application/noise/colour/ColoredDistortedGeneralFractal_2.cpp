#include "application/noise/colour/ColoredDistortedGeneralFractal_2.h"

CColoredDistortedGeneralFractal_2::CColoredDistortedGeneralFractal_2(float bias, float scale,
    float angleFactor, float amount, float size, int32_t basis, float octaves, float H, float lacunarity)
    : CColoredDistortedGeneralFractal_2(bias, scale, angleFactor, amount, size, basis, octaves, H, basis,
        octaves, H, basis, octaves, H, lacunarity)
{
}

CColoredDistortedGeneralFractal_2::CColoredDistortedGeneralFractal_2(float bias, float scale,
    float angleFactor, float amount, float size, int32_t b1, float o1, float H1, int32_t b2, float o2,
    float H2, float lacunarity)
    : CColoredDistortedGeneralFractal_2(
        bias, scale, angleFactor, amount, size, b1, o1, H1, b1, o1, H1, b2, o2, H2, lacunarity)
{
}

CColoredDistortedGeneralFractal_2::CColoredDistortedGeneralFractal_2(float bias, float scale,
    float angleFactor, float amount, float size, int32_t b1, float o1, float H1, int32_t b2, float o2,
    float H2, int32_t b3, float o3, float H3, float lacunarity)
    : m_rotation(new CFractalFunction(b1, o1, H1, lacunarity))
    , m_colour(new CDistortedFractal(amount, size, b2, o2, H2, b3, o3, H3, lacunarity))
    , m_bias(bias)
    , m_scale(scale)
    , m_angleFactor(angleFactor)
{
}

void CColoredDistortedGeneralFractal_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    if (!m_rotation || !m_colour)
        return;
    const C3Vector r = m_rotation->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    s.colour = FoldedColour(Rotate(r, m_angleFactor, m_colour->ColourVector(p)), m_scale, m_bias);
}
