/*
 * Builds two fractals from the same parameters and uses one to rotate the vector of the other.
 * Make hands the object over only when both exist, so Evaluate can use them without a null test;
 * it replaces the sample's colour.
 */
#include "application/noise/colour/ColoredGeneralFractal.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <utility>

int32_t CColoredGeneralFractal::Make(std::unique_ptr<CColoredGeneralFractal>& made, float bias, float scale,
    float angleFactor, int32_t basis, float octaves, float H, float lacunarity)
{
    std::unique_ptr<CColoredGeneralFractal> function;
    if (PoolCreateOwned(function, SMakeKey(), bias, scale, angleFactor) != kErrNone
        || PoolCreateOwned(function->m_rotation, basis, octaves, H, lacunarity) != kErrNone
        || PoolCreateOwned(function->m_colour, basis, octaves, H, lacunarity) != kErrNone)
        return kErrMemory;
    made = std::move(function);
    return kErrNone;
}

CColoredGeneralFractal::CColoredGeneralFractal(SMakeKey, float bias, float scale, float angleFactor)
    : m_bias(bias)
    , m_scale(scale)
    , m_angleFactor(angleFactor)
{
}

void CColoredGeneralFractal::Evaluate(const C3Vector& p, FractalSample& s) const
{
    // Both fractals share their parameters, so the offset of 0.5 is what keeps r and v from being
    // read at the same point.
    const C3Vector r = m_rotation->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    const C3Vector v = m_colour->EvaluateVector(p);
    s.colour = FoldedColour(Rotate(r, m_angleFactor, v), m_scale, m_bias);
}
