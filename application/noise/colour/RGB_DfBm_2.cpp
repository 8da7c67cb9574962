/*
 * Moves the point by a fractal vector and lets an inner colour function fill the sample there.
 * Make creates that inner function before the outer one, which takes ownership of it.
 */
#include "application/noise/colour/RGB_DfBm_2.h"

#include "application/noise/colour/RGB_fBm_2.h"

int32_t CRGB_DfBm_2::Make(std::unique_ptr<CRGB_DfBm_2>& made, float bias, float scale, int32_t basis,
    float octaves, float H, float lacunarity)
{
    std::unique_ptr<CRGB_fBm_2> inner;
    if (const int32_t code = CRGB_fBm_2::Make(inner, bias, scale, basis, octaves, H, lacunarity);
        code != kErrNone)
        return code;
    return MakeWith_(made, std::move(inner), bias, basis, octaves, H, lacunarity);
}

CRGB_DfBm_2::CRGB_DfBm_2(SMakeKey, std::unique_ptr<CTexFuncBase> inner, float bias)
    : m_inner(std::move(inner))
    , m_bias(bias)
{
}

void CRGB_DfBm_2::Evaluate(const C3Vector& p, FractalSample& s) const
{
    const C3Vector d = m_fractal->EvaluateVector(C3Vector(p.x + 0.5f, p.y + 0.5f, p.z + 0.5f));
    // The bias is added before halving: p.x = 1, d.x = 0.2 and a bias of 0.4 give 1.3.
    const C3Vector moved(
        p.x + (d.x + m_bias) * 0.5f, p.y + (d.y + m_bias) * 0.5f, p.z + (d.z + m_bias) * 0.5f);
    m_inner->Evaluate(moved, s);
}
