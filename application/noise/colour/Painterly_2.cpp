/*
 * Adds a rotated noise vector to the colour already in the sample, so the result depends on what
 * ran before it. The angles come from the original point, the three cascades from the displaced
 * one.
 */
#include "application/noise/colour/Painterly_2.h"

#include "application/noise/fractal/FractalSums.h"

CPainterly_2::CPainterly_2(float rotationGain, float angleFactor, float displacement, float colourScale)
    : m_rotationGain(rotationGain)
    , m_angleFactor(angleFactor)
    , m_displacement(displacement)
    , m_colourScale(colourScale)
{
}

void CPainterly_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    const C3Vector r = VectorValueFbm3(p, 2.9f, m_rotationGain, 6.0f);
    const C3Vector d = VectorValueFbm(C3Vector(0.3f * p.x, 0.3f * p.y, 0.3f * p.z), 3.1f, 0.35f, 5.0f);
    C3Vector q(p.x + m_displacement * d.x, p.y + m_displacement * d.y, p.z);
    C3Vector v;
    v.x = 100.0f * CascadeValueNoise(q, 0.6f, 2.7f, 5.0f, 0.2f);
    // q keeps this shift for the third cascade too, which is read at x + 10.5 and y + 10.5 from
    // the displaced point.
    q.x += 10.5f;
    v.y = 100.0f * CascadeValueNoise(q, 0.6f, 2.7f, 5.0f, 0.2f);
    q.y += 10.5f;
    v.z = 100.0f * CascadeValueNoise(q, 0.6f, 2.7f, 5.0f, 0.2f);
    const C3Vector w = Rotate(r, m_angleFactor, v);
    s.colour = {FoldUnit(s.colour.x + w.x * m_colourScale, 1.0f),
        FoldUnit(s.colour.y + w.y * m_colourScale, 1.0f), FoldUnit(s.colour.z + w.z * m_colourScale, 1.0f)};
}
