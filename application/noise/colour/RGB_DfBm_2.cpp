#include "application/noise/colour/RGB_DfBm_2.h"

#include "application/noise/colour/RGB_fBm_2.h"

CRGB_DfBm_2::CRGB_DfBm_2(float bias, float scale, int32_t basis, float octaves, float H, float lacunarity)
    : CRGB_DfBm_2(std::unique_ptr<CTexFuncBase>(new CRGB_fBm_2(bias, scale, basis, octaves, H, lacunarity)),
        bias, scale, basis, octaves, H, lacunarity)
{
}

CRGB_DfBm_2::CRGB_DfBm_2(std::unique_ptr<CTexFuncBase> inner, float bias, [[maybe_unused]] float scale,
    int32_t basis, float octaves, float H, float lacunarity)
    : m_fractal(new CFractalFunction(basis, octaves, H, lacunarity))
    , m_inner(std::move(inner))
    , m_bias(bias)
{
}

void CRGB_DfBm_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    if (!m_fractal || !m_inner)
        return;
    const C3Vector d = m_fractal->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    const C3Vector moved(
        p.x + (d.x + m_bias) * 0.5f, p.y + (d.y + m_bias) * 0.5f, p.z + (d.z + m_bias) * 0.5f);
    m_inner->Evaluate(moved, s);
}
