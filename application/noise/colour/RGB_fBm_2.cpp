/*
 * Turns a fractal's three-component sum into a sample's colour by scale, bias, optional
 * normalising and a clamp.
 */
#include "application/noise/colour/RGB_fBm_2.h"

#include <cmath>

namespace {

float clampUnit(float c)
{
    // Written as a negation because NaN fails c > 0 and so takes this return too.
    if (!(c > 0.0f))
        return 0.0f;
    return c < 1.0f ? c : 1.0f;
}

} // namespace

int32_t CRGB_fBm_2::Make(std::unique_ptr<CRGB_fBm_2>& made, float bias, float scale, int32_t basis,
    float octaves, float H, float lacunarity)
{
    return MakeWith_(made, basis, octaves, H, lacunarity, false, bias, scale);
}

CRGB_fBm_2::CRGB_fBm_2(SMakeKey, bool normalise, float bias, float scale)
    : m_bias(bias)
    , m_scale(scale)
    , m_normalise(normalise)
{
}

void CRGB_fBm_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    const C3Vector c = m_fractal->EvaluateVector(p);
    float r = c.x * m_scale + m_bias;
    float g = c.y * m_scale + m_bias;
    float b = c.z * m_scale + m_bias;
    if (m_normalise) {
        // A zero vector makes k infinite and the products 0 x infinity = NaN, which clampUnit
        // turns into 0: the colour comes out black.
        const float k = 1.0f / std::sqrt(r * r + g * g + b * b);
        r *= k;
        g *= k;
        b *= k;
    }
    s.colour = {clampUnit(r), clampUnit(g), clampUnit(b)};
}
