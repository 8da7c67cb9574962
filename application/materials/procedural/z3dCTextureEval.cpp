/*
 * Computes the settings of a procedural texture at a time between two keys. InterpolateValue turns
 * the time into a fraction for the float values and into a weight in 256ths for the colours, then
 * applies both to the texture and its three components through the helpers. It writes only part of
 * the target, so the derived fields have to be updated before the result is evaluated.
 */
#include "application/materials/procedural/z3dCTextureEval.h"

#include "framework/foundation/Int32Arith.h"

#include <algorithm>
#include <cmath>

namespace {

float Lerp(float a, float b, double f)
{
    // Worked out in double and rounded to float once, at the end. The fraction is not limited
    // here, so one outside 0 to 1 extrapolates.
    return float(double(a) + (double(b) - double(a)) * f);
}

void LerpSettings(
    const STextureNoiseSettings& a, const STextureNoiseSettings& b, double f, STextureNoiseSettings& out)
{
    out.m_Code = a.m_Code;
    out.m_Amount = Lerp(a.m_Amount, b.m_Amount, f);
    out.m_AngleA = Lerp(a.m_AngleA, b.m_AngleA, f);
    out.m_AngleB = Lerp(a.m_AngleB, b.m_AngleB, f);
    for (int i = 0; i < 3; ++i)
        out.m_Scale[i] = Lerp(a.m_Scale[i], b.m_Scale[i], f);
}

void LerpFilter(const STextureFilter& a, const STextureFilter& b, double f, STextureFilter& out)
{
    out.type = a.type;
    out.count = a.count;
    out.a = Lerp(a.a, b.a, f);
    out.b = Lerp(a.b, b.b, f);
}

CImVector BlendRGB(CImVector a, CImVector b, uint32_t w)
{
    a.BlendRGB(w, b.Get());
    return a;
}

// Component 1's colours: each channel a + trunc((b - a) w / 256), a's alpha kept.
CImVector StepRGB(CImVector a, CImVector b, uint32_t w)
{
    auto channel = [w](uint32_t x, uint32_t y) {
        // With x = 10, y = 5 and w = 128 the step is -2.5, truncated to -2, and the channel
        // becomes 8. A weight of 0 to 256 keeps the sum between x and y, so the cast to a byte
        // loses nothing.
        return uint8_t(int32_t(x) + Trunc32_((double(y) - double(x)) * double(w) / 256.0));
    };
    return CImVector(
        uint8_t(a.A_()), channel(a.R_(), b.R_()), channel(a.G_(), b.G_()), channel(a.B_(), b.B_()));
}

void LerpMap(
    const STextureColorMap& a, const STextureColorMap& b, uint32_t w, bool stepped, STextureColorMap& out)
{
    out.mode = a.mode;
    out.colorSpace = a.colorSpace;
    for (int i = 0; i < 3; ++i)
        out.colors[i]
            = stepped ? StepRGB(a.colors[i], b.colors[i], w) : BlendRGB(a.colors[i], b.colors[i], w);
}

} // namespace

z3dCTextureEval& z3dCTextureEval::Shared()
{
    static z3dCTextureEval instance;
    return instance;
}

int32_t z3dCTextureEval::InterpolateValue(
    C3dTexture::SData& out, const z3dCEvalDataT<C3dTexture::SettingsKey>& data)
{
    const C3dTexture::SData& a = data.key0->value;
    // A missing second key gives a span of 0 and so takes the copying branch below; past that
    // branch key1 is never null.
    const double span = data.key1 ? data.key1->time - data.key0->time : 0.0;
    // Written as a negated comparison so that a span that is not a number also copies the key
    // instead of being divided by.
    if (!(std::abs(span) >= kMinSpan)) {
        out = a;
        return 0;
    }
    const C3dTexture::SData& b = data.key1->value;
    const double f = (data.time - data.key0->time) / span;
    // A fraction of 0.5 gives 128 and 0.999 gives 255; only 1 reaches 256, the full second colour.
    // Clamping comes before the cast to unsigned, as a negative number would turn into a huge
    // weight.
    const uint32_t w = uint32_t(std::clamp(Trunc32_(f * 256.0), 0, 256));

    out.count = a.count;
    out.outputFlags = a.outputFlags;
    out.blendMode2 = a.blendMode2;
    out.blendMode3 = a.blendMode3;
    LerpSettings(a.turbulence, b.turbulence, f, out.turbulence);
    LerpFilter(a.filter, b.filter, f, out.filter);
    LerpMap(a.colorMap, b.colorMap, w, false, out.colorMap);
    for (int i = 0; i < 3; ++i) {
        const CTextureComponent& ca = a.components[i];
        const CTextureComponent& cb = b.components[i];
        CTextureComponent& c = out.components[i];
        c.outputMask = ca.outputMask;
        c.gradientFlag = ca.gradientFlag;
        c.noiseCode = ca.noiseCode;
        for (int k = 0; k < 2; ++k)
            c.angle[k] = Lerp(ca.angle[k], cb.angle[k], f);
        for (int k = 0; k < 3; ++k)
            c.scale[k] = Lerp(ca.scale[k], cb.scale[k], f);
        LerpSettings(ca.phase, cb.phase, f, c.phase);
        LerpFilter(ca.filter, cb.filter, f, c.filter);
        // Only the first component takes the truncating StepRGB; the other two and the texture's
        // own map use CImVector's blend.
        LerpMap(ca.colorMap, cb.colorMap, w, i == 0, c.colorMap);
        // Of the noise records only these two numbers are taken over; the matrices in the target
        // stay as they were.
        c.noiseRecord.m_Octaves = ca.noiseRecord.m_Octaves;
        c.noiseRecord.m_Dimension = ca.noiseRecord.m_Dimension;
        c.phaseRecord.m_Octaves = ca.phaseRecord.m_Octaves;
        c.phaseRecord.m_Dimension = ca.phaseRecord.m_Dimension;
    }
    return 0;
}
