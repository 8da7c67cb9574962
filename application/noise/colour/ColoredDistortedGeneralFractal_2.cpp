/*
 * Combines a plain rotation fractal with a distorted colour fractal. The two shorter Make forms
 * only spread their parameter sets over the longest one, which does the building. Evaluate needs
 * both fractals in place, and it replaces the sample's colour without reading the old one.
 */
#include "application/noise/colour/ColoredDistortedGeneralFractal_2.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <utility>

int32_t CColoredDistortedGeneralFractal_2::Make(Made& made, float bias, float scale, float angleFactor,
    float amount, float size, int32_t basis, float octaves, float H, float lacunarity)
{
    return Make(made, bias, scale, angleFactor, amount, size, basis, octaves, H, basis, octaves, H, basis,
        octaves, H, lacunarity);
}

int32_t CColoredDistortedGeneralFractal_2::Make(Made& made, float bias, float scale, float angleFactor,
    float amount, float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2,
    float lacunarity)
{
    // The first set is passed twice, for rotation and distortion, so this form's second set lands
    // in the third place, the main fractal.
    return Make(made, bias, scale, angleFactor, amount, size, b1, o1, H1, b1, o1, H1, b2, o2, H2, lacunarity);
}

int32_t CColoredDistortedGeneralFractal_2::Make(Made& made, float bias, float scale, float angleFactor,
    float amount, float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2, int32_t b3,
    float o3, float H3, float lacunarity)
{
    Made function;
    // Relies on || running left to right: the members can be reached only once the object exists.
    // Any failure is reported as kErrMemory, and made is assigned only after all three steps
    // succeed.
    if (PoolCreateOwned(function, SMakeKey(), bias, scale, angleFactor) != kErrNone
        || PoolCreateOwned(function->m_rotation, b1, o1, H1, lacunarity) != kErrNone
        || CDistortedFractal::Make(function->m_colour, amount, size, b2, o2, H2, b3, o3, H3, lacunarity)
            != kErrNone)
        return kErrMemory;
    made = std::move(function);
    return kErrNone;
}

CColoredDistortedGeneralFractal_2::CColoredDistortedGeneralFractal_2(
    SMakeKey, float bias, float scale, float angleFactor)
    : m_bias(bias)
    , m_scale(scale)
    , m_angleFactor(angleFactor)
{
}

void CColoredDistortedGeneralFractal_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    // The rotation is read half a unit away on each axis, so it does not sample the same point as
    // the first colour component.
    const C3Vector r = m_rotation->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    s.colour = FoldedColour(Rotate(r, m_angleFactor, m_colour->ColourVector(p)), m_scale, m_bias);
}
