#include "application/noise/colour/ColoredGeneralFractal.h"

CColoredGeneralFractal::CColoredGeneralFractal(
    float bias, float scale, float angleFactor, int32_t basis, float octaves, float H, float lacunarity)
    : m_rotation(new CFractalFunction(basis, octaves, H, lacunarity))
    , m_colour(new CFractalFunction(basis, octaves, H, lacunarity))
    , m_bias(bias)
    , m_scale(scale)
    , m_angleFactor(angleFactor)
{
}

void CColoredGeneralFractal::Evaluate(const C3Vector& p, FractalSample& s) const
{
    if (!m_rotation || !m_colour)
        return;
    const C3Vector r = m_rotation->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    const C3Vector v = m_colour->EvaluateVector(p);
    s.colour = FoldedColour(Rotate(r, m_angleFactor, v), m_scale, m_bias);
}
