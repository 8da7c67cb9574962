/*
 * Builds a function out of two distorted fractals and evaluates it as a rotated colour. The short
 * Make forwards one parameter set twice to the long one, which creates the object and then its
 * fractals. Evaluate collects three angles from the rotation fractal, turns the colour fractal's
 * vector by them and overwrites the sample's colour.
 */
#include "application/noise/colour/ColoredDblDistrtGeneralFractal_2.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <utility>

int32_t CColoredDblDistrtGeneralFractal_2::Make(Made& made, float bias, float scale, float angleFactor,
    float amount, float size, int32_t basis, float octaves, float H, float lacunarity)
{
    return Make(
        made, bias, scale, angleFactor, amount, size, basis, octaves, H, basis, octaves, H, lacunarity);
}

int32_t CColoredDblDistrtGeneralFractal_2::Make(Made& made, float bias, float scale, float angleFactor,
    float amount, float size, int32_t b1, float o1, float H1, int32_t b2, float o2, float H2,
    float lacunarity)
{
    Made function;
    // The object has to come first because the next two calls fill its members; || stops at the
    // first failure, and the local pointer then frees whatever was built.
    if (PoolCreateOwned(function, SMakeKey(), bias, scale, angleFactor) != kErrNone
        || CDistortedFractal::Make(function->m_rotation, amount, size, b2, o2, H2, lacunarity) != kErrNone
        || CDistortedFractal::Make(function->m_colour, amount, size, b1, o1, H1, lacunarity) != kErrNone)
        return kErrMemory;
    made = std::move(function);
    return kErrNone;
}

CColoredDblDistrtGeneralFractal_2::CColoredDblDistrtGeneralFractal_2(
    SMakeKey, float bias, float scale, float angleFactor)
    : m_bias(bias)
    , m_scale(scale)
    , m_angleFactor(angleFactor)
{
}

void CColoredDblDistrtGeneralFractal_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    C3Vector q = p;
    C3Vector r;
    // The shifts add up in q, so the three reads cannot be reordered without changing the angles.
    q.x += 13.5f;
    r.x = m_rotation->Evaluate(q);
    q.x += 25.5f;
    r.y = m_rotation->Evaluate(q);
    q.y += 35.5f;
    r.z = m_rotation->Evaluate(q);
    s.colour = FoldedColour(Rotate(r, m_angleFactor, m_colour->ColourVector(p)), m_scale, m_bias);
}
