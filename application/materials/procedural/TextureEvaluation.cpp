/*
 * Evaluates a procedural texture at a point, giving a value, a colour and a gradient vector. The
 * point is transformed into the noise space of up to three components, with optional turbulence
 * first, and stored in the thread's context. The components are then sampled, filtered and
 * coloured, and folded into one running result, which a last filter, output mapping and colour
 * conversion finish. Filters, colour maps and blends read slope, height and side from the context,
 * so these must be set before an evaluation, as Sample does. Because the context is shared within
 * a thread, evaluations on one thread must not overlap.
 */
#include "application/materials/procedural/TextureEvaluation.h"

#include "application/materials/procedural/TextureColorOps.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "framework/foundation/Int32Arith.h"

#include <algorithm>
#include <cmath>

namespace {

// Offset of the neighbour points used for gradients. The differences are not divided by it, so
// changing it also changes how strongly gradients stand out against the softening term of
// SoftNormalize.
constexpr double kNeighbourStep = 0.001;
constexpr double kTurbulenceScale = 0.0002777777778;
constexpr double kFourPi = 12.566370614;
constexpr double kSixPi = 18.849555921538578;
constexpr double kEightPi = 25.132741228718103;
constexpr double kInv765 = 0.00130718954248366;
constexpr float kInv255f = 0.003921569f;
constexpr uint32_t kWhite = 0x00FFFFFF;

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double Smooth(double u)
{
    return 3.0 * u * u - 2.0 * u * u * u;
}

// out must not be the same array as p, because its elements are written while p is still being
// read.
void Apply(const double (&m)[3][3], const double* p, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
}

// Filter type 1: the smallest step i / n (i = 0 ... n - 1) at or above t, 1 when there is none. The
// count comes from stored settings, so the step is found in closed form rather than by a walk over n.
double StepFilter(double t, int32_t n)
{
    // Values above the last step (n - 1) / n answer 1, and so does NaN through the negated test.
    // With n 4, 0.8 gives 1 while 0.3 gives 0.5.
    if (n <= 0 || !(t <= double(n - 1) / double(n)))
        return 1.0;
    if (t <= 0.0)
        return 0.0;
    // The product t * n may round across a whole number, so the two loops compare real quotients
    // and correct the index by the last step. The clamp keeps the start inside the valid steps.
    int64_t i = std::clamp<int64_t>(int64_t(std::ceil(t * double(n))), 1, int64_t(n) - 1);
    while (i > 0 && double(i - 1) / double(n) >= t)
        --i;
    while (double(i) / double(n) < t)
        ++i;
    return double(i) / double(n);
}

// n1 ... n3 of the colour noise of colour-map mode 7 added to red, green and blue.
uint32_t AddColorNoise(uint32_t c, const double* p)
{
    // The functions are looked up once and kept for later calls.
    static const TextureBasisFn basis = TextureFunctionForType(6);
    static const TextureModeFn mode = TextureModeFunction(1);
    // Rotating the coordinates gives the three channels different noise from one basis.
    const double points[3][3] = {{p[0], p[1], p[2]}, {p[2], p[0], p[1]}, {p[1], p[2], p[0]}};
    uint32_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        double q[3] = {points[i][0], points[i][1], points[i][2]};
        const double n = mode(basis, q, 2, 1);
        const uint32_t byte = (c >> (16 - 8 * i)) & 0xFF;
        // Noise of 0.5 leaves the channel as it is; noise of 1 adds 63.5, so a byte of 100 becomes
        // 163.
        bytes[i] = TextureClampByte(double(Trunc32_((n - 0.5) * 127.0 + double(byte))));
    }
    return TextureWithRGB(c, bytes[0], bytes[1], bytes[2]);
}

// The number of components an evaluation works on: component 1 always, 2 above a count of 1, 3 at 3.
int ActiveComponents(int32_t count)
{
    // Whatever count is stored, the answer is 1 to 3 and fits the three-element arrays: 0 and
    // negative counts give 1, and 4 gives 2.
    return count == 3 ? 3 : count > 1 ? 2 : 1;
}

void SetVector(double* v, double x)
{
    v[0] = v[1] = v[2] = x;
}

// The plain transform of one component: its point and, for gradients, its three neighbours.
void TransformComponent(STextureEvalContext& ctx, const CTextureComponent& c, int i, const double* p)
{
    const double(&m)[3][3] = c.noiseRecord.m_Matrix;
    Apply(m, p, ctx.m_ComponentPoints[i]);
    // The transform is linear, so a step along axis k moves the point by the step times column k
    // of the matrix. This saves three full transforms, but holds only while no turbulence bends
    // the space.
    if (c.gradientFlag)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                ctx.m_ComponentNeighbours[i][k][j] = ctx.m_ComponentPoints[i][j] + kNeighbourStep * m[j][k];
}

// Turbulence displaces the point in texture space before the component matrices apply. Components
// with a gradient flag read m_Neighbours, which is filled only when gradientRequest is set, so the
// request must cover those flags.
void TransformTurbulent(
    STextureEvalContext& ctx, const C3dTexture::SData& s, int active, double x, double y, double z)
{
    ctx.m_Point[0] = x;
    ctx.m_Point[1] = y;
    ctx.m_Point[2] = z;
    const double a = double(s.turbulence.m_Amount) * kTurbulenceScale;
    if (s.gradientRequest) {
        // The neighbours are copied from the point before it is displaced, so that they are offset
        // from the original position and then receive their own displacement.
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 3; ++j)
                ctx.m_Neighbours[k][j] = ctx.m_Point[j];
            ctx.m_Neighbours[k][k] += kNeighbourStep;
        }
        DisplaceTexturePoint(s.turbulenceRecord, ctx.m_Point, a);
        for (double(&n)[3] : ctx.m_Neighbours)
            DisplaceTexturePoint(s.turbulenceRecord, n, a);
    } else {
        DisplaceTexturePoint(s.turbulenceRecord, ctx.m_Point, a);
    }
    // The displacement differs from point to point, so the neighbours need the full matrix product
    // here instead of the column shortcut of TransformComponent.
    for (int i = 0; i < active; ++i) {
        const CTextureComponent& c = s.components[i];
        Apply(c.noiseRecord.m_Matrix, ctx.m_Point, ctx.m_ComponentPoints[i]);
        if (c.gradientFlag)
            for (int k = 0; k < 3; ++k)
                Apply(c.noiseRecord.m_Matrix, ctx.m_Neighbours[k], ctx.m_ComponentNeighbours[i][k]);
    }
}

// Modes 8 to 16 derive the factor from the two values, the caller's inputs or noise. Other modes
// answer previous, so the factor in the context stays as it was.
double BlendFactor(int32_t mode, double r, double nv, const STextureEvalContext& ctx, double previous)
{
    switch (mode) {
    case 8:
        return r;
    case 9:
        return nv;
    case 10:
        return ctx.m_TextureSlope;
    case 11:
        return Clamp01(ctx.m_TextureHeight);
    case 12:
        return ctx.m_TextureSide;
    case 13:
        // The ramp starts at slope 0.03125 and is complete at 0.28125.
        return Smooth(Clamp01(4.0 * ctx.m_TextureSlope - 0.125));
    case 14:
        return Clamp01(Smooth(Smooth(AuxiliaryNoise(true))));
    case 15:
        // Modes 15 and 16 reach the full factor at a difference of one third and give 0 when the
        // sign is the other way.
        return Clamp01(3.0 * (r - nv));
    case 16:
        return Clamp01(3.0 * (nv - r));
    default:
        return previous;
    }
}

double BlendValues(double r, double nv, int32_t mode, double factor)
{
    switch (mode) {
    case 2:
        return (nv + r) / 2.0;
    case 3:
        return nv * r;
    case 4:
        return std::max(r, nv);
    case 5:
        return std::min(r, nv);
    case 6:
        // A new value of 0.5 is neutral: it leaves r unchanged apart from the clamp.
        return Clamp01(nv - 0.5 + r);
    case 7:
        return Clamp01(r - nv);
    case 17:
        // Both branches meet at r 0.5, and nv 0.5 leaves r as it is: 0.25 stays 0.25 and 0.75
        // stays 0.75.
        return r < 0.5 ? 2.0 * nv * r : 1.0 - 2.0 * (1.0 - nv) * (1.0 - r);
    case 18:
        return std::abs(nv - r);
    default:
        if ((mode >= 8 && mode <= 16) || mode > 18)
            return r + (nv - r) * factor;
        return r;
    }
}

uint32_t GreyOfValue(uint32_t base, double v)
{
    // 0.5 gives byte 127; values outside 0 to 1 are clamped to black or white.
    const uint32_t g = TextureClampByte(double(Trunc32_(v * 255.0)));
    return TextureWithRGB(base, g, g, g);
}

// The colour of a result vector read as an offset from mid-grey, for the vector output.
void VectorFromColor(STextureResult& r)
{
    const uint32_t c = r.color.Get();
    // Byte 128 becomes 0, byte 0 becomes -0.5 and byte 255 becomes 0.49609375.
    r.vector[0] = (double(CImVector::R_(c)) - 128.0) * 0.00390625;
    r.vector[1] = (double(CImVector::G_(c)) - 128.0) * 0.00390625;
    r.vector[2] = (double(CImVector::B_(c)) - 128.0) * 0.00390625;
}

void FinalOutputStep(STextureResult& r, uint32_t flags, const STextureColorMap& map)
{
    if ((flags & C3dTexture::kOutputColor) && map.mode != 0) {
        // The map colours the current value and a quarter of that goes into the finished colour,
        // so the value must be up to date before this step.
        const CImVector m = MapValueToColor(map, r, map.colors[0]);
        r.color = LerpColor(r.color.Get(), m.Get(), 0.25);
    }
}

} // namespace

// Types 0 and below pass the value through and types above 13 give 0. The result is not limited to
// 0 ... 1 for these pass-through values. Types 8 to 11 and 13 depend on the context's slope,
// height or side, so equal values can filter differently at different hits.
double ApplyTextureFilter(double v, const STextureFilter& filter)
{
    const STextureEvalContext& ctx = TextureEvalContext();
    const double a = filter.a;
    const double b = filter.b;
    const double n = filter.count;
    switch (filter.type) {
    case 1:
        return StepFilter(a * v + b, filter.count);
    case 2: {
        const double t = a * v + b;
        // Takes the fraction of t so that the wave repeats across negative values: 1.25 gives 0.25
        // and -0.25 gives 0.75. Exactly 0 takes the second branch and gives 1.
        const double f = t > 0.0 ? t - std::trunc(t) : 1.0 - (-t - std::trunc(-t));
        return Clamp01(Smooth(f));
    }
    case 3:
        return Clamp01((std::sin(a * v) + 1.0) * 0.5 + b);
    case 4: {
        const double t = std::abs(a * v + b);
        // The curve and the straight part meet at 0.5; below it values are pulled down, so 0.25
        // becomes 0.1875.
        return Clamp01(t > 1.0 ? 1.0 : t >= 0.5 ? t : t * (t + 0.5));
    }
    case 5: {
        // Squares and square roots, the two exponents tested for, avoid the general power
        // function.
        const double p = filter.a == 2.0f ? v * v : filter.a == 0.5f ? std::sqrt(v) : std::pow(v, a);
        return Clamp01(p + b);
    }
    case 6: {
        // A bell curve whose peak of 1 lies at v = -b; a larger a makes it narrower.
        const double t = a * (b + v);
        return std::exp(-(t * t));
    }
    case 7:
        return Clamp01(a * v + b);
    case 8: {
        const double s0 = a * (1.2 * ctx.m_TextureHeight - 0.5 * n * ctx.m_TextureSlope) + b * v;
        // w fades the result in with height: nothing at 0.33 or below, the full s0 from 0.58
        // upward.
        const double w = 4.0 * (ctx.m_TextureHeight - 0.33);
        return Clamp01(w <= 0.0 ? 0.0 : w < 1.0 ? s0 * w : s0);
    }
    case 9:
        return Clamp01((a * ctx.m_TextureSlope + b) * v);
    case 10:
        return Clamp01((a * ctx.m_TextureHeight + b) * v);
    case 11:
        return Clamp01((a * ctx.m_TextureSide + b) * v);
    case 12:
        return Smooth(Smooth(Clamp01(a * v + b)));
    case 13: {
        // Steeper slopes lower k until it stops at 0, which keeps a negative factor from turning
        // the result around.
        const double k = std::max(0.9 - n * ctx.m_TextureSlope, 0.0);
        return Smooth(Smooth(Clamp01((a * v + b + ctx.m_TextureHeight) * k)));
    }
    default:
        return filter.type > 13 ? 0.0 : v;
    }
}

// Samples at the first component's point, so slot 0 of the context must be filled before this is
// called. The second and third coordinates are swapped in a local copy, and the scaled form
// stretches the pattern by dividing the coordinates.
double AuxiliaryNoise(bool scaled)
{
    static const TextureBasisFn basis = TextureFunctionForType(9);
    const double* p = TextureEvalContext().m_ComponentPoints[0];
    double q[3] = {p[0], p[2], p[1]};
    if (scaled) {
        q[0] /= 8.0;
        q[1] /= 8.0;
        q[2] /= 4.0;
    }
    return basis(q, 2);
}

// base supplies the alpha and the first ramp colour in place of map.colors[0]. Callers usually
// pass that colour, but combination mode 1 passes the running colour so that the map builds on it.
CImVector MapValueToColor(const STextureColorMap& map, const STextureResult& result, CImVector base)
{
    const STextureEvalContext& ctx = TextureEvalContext();
    const double v = result.value;
    const uint32_t c = base.Get();
    const uint32_t c1 = map.colors[1].Get();
    const uint32_t c2 = map.colors[2].Get();
    const uint32_t r = CImVector::R_(c);
    const uint32_t g = CImVector::G_(c);
    const uint32_t b = CImVector::B_(c);
    switch (map.mode) {
    case 1:
        // The low byte wraps instead of clamping: 1.0 gives 255, but 1.01 gives 257 and so 1.
        return TextureWithRGB(c, TextureLowByte(v * 255.0), g, b);
    case 2:
        return TextureWithRGB(c, r, TextureLowByte(v * 255.0), b);
    case 3:
        return TextureWithRGB(c, r, g, TextureLowByte(v * 255.0));
    case 4:
        return ThreeColorSmoothRamp(c, c1, c2, v);
    case 5: {
        auto channel
            = [v](uint32_t x, uint32_t y) { return TextureLowByte(double(x) + (double(y) - double(x)) * v); };
        return TextureWithRGB(
            c, channel(r, CImVector::R_(c1)), channel(g, CImVector::G_(c1)), channel(b, CImVector::B_(c1)));
    }
    case 6:
        return ThreeColorRamp(c, c1, c2, v);
    case 7:
        return AddColorNoise(ThreeColorRamp(c, c1, c2, v), ctx.m_ComponentPoints[0]);
    case 8: {
        // Below 0.2 the map's colours are not used. A fixed ramp runs from (0, 16, 64) toward (16,
        // 80, 156); v 0.1 gives (8, 48, 110).
        if (v < 0.2) {
            const double t = 5.0 * v;
            return TextureWithRGB(c, TextureLowByte(16.0 * t), TextureLowByte(64.0 * t + 16.0),
                TextureLowByte(92.0 * t + 64.0));
        }
        const double t = (v - 0.2) * 1.25;
        const double n = AuxiliaryNoise(false);
        // t serves this test alone, and the ramp below takes v. With noise 0.5 and slope 0.5 the
        // colour turns white once t exceeds 0.41, which is v above 0.528.
        if (n * 0.4 + t + 0.85 - ctx.m_TextureSlope > 0.96)
            return kWhite;
        return ThreeColorRamp(c, c1, c2, v);
    }
    case 9: {
        // c2 is mixed in over one sine cycle and c1 over two. At v 0.25 the first mix is fully c2
        // and the second goes half way to c1.
        const uint32_t first = LerpColor(c, c2, (std::sin(kTextureTwoPi * v) + 1.0) * 0.5);
        return LerpColor(first, c1, (std::sin(kFourPi * v) + 1.0) * 0.5);
    }
    case 10:
        return ThreeColorRamp(c, c1, c2, Clamp01(AuxiliaryNoise(false) - 0.5 + v));
    case 11: {
        auto channel
            = [v](uint32_t x) { return TextureLowByte((std::sin(double(x >> 1) * v) + 1.0) * 127.0); };
        return TextureWithRGB(c, channel(r), channel(g), channel(b));
    }
    case 12: {
        const uint32_t ramp = ThreeColorRamp(c, c1, c2, v);
        // The ramp is rippled by at most 64 per channel, with two, three and four cycles over v 0
        // to 1, so the channels drift apart.
        auto channel = [](uint32_t x, double w) {
            return TextureClampByte(double(Trunc32_(double(x) + 64.0 * std::sin(w))));
        };
        return TextureWithRGB(ramp, channel(CImVector::R_(ramp), kFourPi * v),
            channel(CImVector::G_(ramp), kSixPi * v), channel(CImVector::B_(ramp), kEightPi * v));
    }
    case 13: {
        const double n = AuxiliaryNoise(false);
        // The order of tests decides: white for high gentle ground comes first, then the fixed
        // colour at or below height 0, then the low flat band, then the ramp. With noise 0.5 and
        // slope 0, white starts above height 0.75.
        if (n * 0.4 + ctx.m_TextureHeight - ctx.m_TextureSlope > 0.95)
            return kWhite;
        const double h = n * 0.1 + ctx.m_TextureHeight;
        if (h <= 0.0)
            return 0x00E0E040u;
        if (h < 0.08 && ctx.m_TextureSlope < 0.12)
            return 0x00FFE07Fu;
        return ThreeColorSmoothRamp(c, c1, c2, v);
    }
    case 14: {
        const double n = AuxiliaryNoise(false);
        // Slope counts twice here, so white retreats sooner from steep ground: noise 0.5 and slope
        // 0.1 need a height above 0.85.
        if (n * 0.4 + ctx.m_TextureHeight - 2.0 * ctx.m_TextureSlope > 0.85)
            return kWhite;
        return ThreeColorSmoothRamp(c, c1, c2, v);
    }
    case 15:
        // Slopes up to 0.125 give the first colour for positive v; from 0.625 upward the ramp
        // position is at least v.
        return ThreeColorSmoothRamp(c, c1, c2, Clamp01((2.0 * ctx.m_TextureSlope - 0.25) * v));
    case 16:
        return ThreeColorSmoothRamp(c, c1, c2, Clamp01((2.0 * ctx.m_TextureSide - 0.25) * v));
    default:
        return base;
    }
}

// Folds the result n of the next component into the running result r. The blend factor is taken
// first, from values not yet changed, and r.value is blended last, because the colour and vector
// blends compare the two values in modes 4 and 5.
void CombineComponentResults(const STextureColorMap& map1, const STextureColorMap& map2, STextureResult& r,
    STextureResult& n, int32_t mode, int32_t colourKind, int32_t vectorKind, int32_t valueKind)
{
    STextureEvalContext& ctx = TextureEvalContext();
    const double nv = n.value;
    ctx.m_BlendFactor = BlendFactor(mode, r.value, nv, ctx, ctx.m_BlendFactor);
    const double factor = ctx.m_BlendFactor;
    // The spaces are compared as zero or non-zero; when they differ, r is brought into map2's
    // space so that both colours are mixed in the same one.
    const bool spacesDiffer = (map1.colorSpace != 0) != (map2.colorSpace != 0);
    auto convert = [&] {
        if (spacesDiffer)
            r.color = ConvertColorSpace(map2.colorSpace, r.color.Get());
    };
    auto blend = [&] { r.color = BlendColors(r.color.Get(), n.color.Get(), r.value, nv, mode, factor); };

    switch (colourKind) {
    case 1:
        convert();
        // Mode 1 needs no separate blend, as the running colour itself is the base that map2
        // colours with n's value.
        if (mode == 1) {
            r.color = MapValueToColor(map2, n, r.color);
            break;
        }
        n.color = MapValueToColor(map2, n, map2.colors[0]);
        blend();
        break;
    case 2:
        n.color = MapValueToColor(map2, n, map2.colors[0]);
        r.color = GreyOfValue(r.color.Get(), r.value);
        convert();
        blend();
        break;
    case 3:
        n.color = GreyOfValue(n.color.Get(), nv);
        r.value = nv;
        convert();
        blend();
        break;
    case 4:
        n.color = MapValueToColor(map2, n, map2.colors[0]);
        r.color = BumpVectorColor(r.color.Get(), r.vector);
        convert();
        blend();
        break;
    case 5:
        for (int i = 0; i < 3; ++i)
            r.vector[i] = n.vector[i];
        n.color = BumpVectorColor(n.color.Get(), n.vector);
        convert();
        blend();
        break;
    case 6:
        r.color = MapValueToColor(map2, n, map2.colors[0]);
        break;
    default:
        break;
    }

    if (vectorKind == 6) {
        for (int i = 0; i < 3; ++i)
            r.vector[i] = n.vector[i];
    } else if (vectorKind > 0) {
        // Kinds 2 and 3 stand in for a missing vector on one side by spreading that side's value
        // over three elements.
        if (vectorKind == 2)
            SetVector(r.vector, r.value);
        else if (vectorKind == 3)
            SetVector(n.vector, nv);
        BlendVectors(r.vector, n.vector, r.value, nv, mode, factor);
    }

    // Kind 6 takes the new value over and kind 7 keeps the running one; the other kinds blend.
    if (valueKind == 6)
        r.value = nv;
    else if (valueKind != 7)
        r.value = BlendValues(r.value, nv, mode, factor);
}

// Fills in the wanted outputs that the components did not produce, deriving them from those that
// mask names. Masks 1 and 5 colour the value through the map and return, since the final step
// would apply the map again.
void MapTextureOutput(STextureResult& r, uint32_t mask, uint32_t flags, const STextureColorMap& map)
{
    const bool wantValue = flags & C3dTexture::kOutputValue;
    const bool wantColour = flags & C3dTexture::kOutputColor;
    const bool wantVector = flags & C3dTexture::kOutputVector;
    switch (mask) {
    case 1:
        if (wantColour)
            r.color = MapValueToColor(map, r, map.colors[0]);
        if (wantVector)
            SetVector(r.vector, r.value);
        return;
    case 2:
        // The value is the mean of the three channels, with white giving 1. It is set before the
        // final step, which maps it.
        if (wantValue) {
            const uint32_t c = r.color.Get();
            r.value = double(CImVector::R_(c) + CImVector::G_(c) + CImVector::B_(c)) * kInv765;
        }
        if (wantVector)
            VectorFromColor(r);
        break;
    case 3:
        if (wantVector)
            VectorFromColor(r);
        break;
    case 4:
        if (wantColour)
            r.color = BumpVectorColor(r.color.Get(), r.vector);
        // A zero vector gives 0.5, the middle of the range.
        if (wantValue)
            r.value = Clamp01((r.vector[0] + r.vector[1] + r.vector[2] + 1.5) / 3.0);
        break;
    case 5:
        if (wantColour)
            r.color = MapValueToColor(map, r, map.colors[0]);
        return;
    default:
        break;
    }
    FinalOutputStep(r, flags, map);
}

double SampleTextureMode(const STextureNoise& record, double* q)
{
    // A record without a mode function gives the constant 0.5, so its callers need no test of
    // their own.
    if (!record.m_Mode)
        return 0.5;
    return record.m_Mode(record.m_Basis, q, record.m_Dimension, record.m_Octaves);
}

// Shifts p by noise sampled in the record's space. q is derived from p once, before the first axis
// moves, so a shifted coordinate does not influence the samples for the next axes. A record
// without a basis leaves p alone.
void DisplaceTexturePoint(const STextureNoise& record, double* p, double amount)
{
    if (!record.m_Basis)
        return;
    double q[3];
    Apply(record.m_Matrix, p, q);
    for (int axis = 0;; ++axis) {
        p[axis] += amount * SampleTextureMode(record, q);
        // A dimension of 0 moves the first axis, 1 moves the first two, and 2 or more moves three.
        if (axis == 2 || record.m_Dimension == axis)
            return;
        // Rotating q gives the next axis a different sample from the same noise.
        const double q0 = q[0];
        q[0] = q[1];
        q[1] = q[2];
        q[2] = q0;
    }
}

// The context slot for index must hold freshly transformed points. The phase displacement changes
// them in place, so evaluating the same slot twice without a new transform would displace them
// twice.
void CTextureComponent::Evaluate(STextureResult& result, int32_t index) const
{
    STextureEvalContext& ctx = TextureEvalContext();
    const double b = double(phase.m_Amount) * 0.1;
    double* point = ctx.m_ComponentPoints[index];
    if (b != 0.0)
        DisplaceTexturePoint(phaseRecord, point, b);
    const double v = ApplyTextureFilter(SampleTextureMode(noiseRecord, point), filter);
    result.value = v;
    if (!gradientFlag) {
        SetVector(result.vector, 0.0);
        return;
    }
    double d[3];
    for (int k = 0; k < 3; ++k) {
        double* neighbour = ctx.m_ComponentNeighbours[index][k];
        if (b != 0.0)
            DisplaceTexturePoint(phaseRecord, neighbour, b);
        // The neighbour passes through the same phase and filter as the point, so the difference
        // describes the filtered value and not the raw noise.
        d[k] = ApplyTextureFilter(SampleTextureMode(noiseRecord, neighbour), filter) - v;
    }
    // The last digit of the octave count sets the softening: 1 octave gives n 2 and 13 octaves
    // give n 4. A larger n softens less.
    SoftNormalize(d, double(noiseRecord.m_Octaves % 10 + 1), result.vector);
}

// Writes into the settings' own result, so settings shared between threads need the other overload
// with a result per caller.
void C3dTexture::SData::EvaluateAt(double x, double y, double z, SData& settings)
{
    EvaluateAt(x, y, z, settings, settings.result);
}

void C3dTexture::SData::EvaluateAt(double x, double y, double z, const SData& s, STextureResult& r)
{
    STextureEvalContext& ctx = TextureEvalContext();
    const int active = ActiveComponents(s.count);
    // Both a basis and a positive amount are needed; otherwise the cheaper plain transform gives
    // the points.
    if (s.turbulenceRecord.m_Basis && s.turbulence.m_Amount > 0.0f) {
        TransformTurbulent(ctx, s, active, x, y, z);
    } else {
        const double p[3] = {x, y, z};
        for (int i = 0; i < active; ++i)
            TransformComponent(ctx, s.components[i], i, p);
    }

    const CTextureComponent& first = s.components[0];
    // The first component writes straight into r and the later ones are folded in from left to
    // right, so component 3 meets the combination of 1 and 2.
    first.Evaluate(r, 0);
    if (first.outputMask & CTextureComponent::kOutputColor)
        r.color = MapValueToColor(first.colorMap, r, first.colorMap.colors[0]);
    const int32_t blendModes[2] = {s.blendMode2, s.blendMode3};
    for (int i = 1; i < active; ++i) {
        STextureResult n;
        s.components[i].Evaluate(n, i);
        CombineComponentResults(s.components[i - 1].colorMap, s.components[i].colorMap, r, n,
            blendModes[i - 1], s.colorMix[i - 1], s.vectorMix[i - 1], s.valueMix[i - 1]);
    }
    // The filter comes before the output mapping because that step may derive colour and vector
    // from the value.
    if (s.combinedMask & kOutputValue)
        r.value = ApplyTextureFilter(r.value, s.filter);
    MapTextureOutput(r, s.combinedMask, s.outputFlags, s.colorMap);
    if (s.outputFlags & kOutputColor) {
        // Conversion comes last, when blending and mapping in the texture's working space are
        // done.
        if (s.colorConversion == kConvertHSLToRGB)
            r.color = HslToRgb(r.color.Get());
        else if (s.colorConversion == kConvertRGBToHSL)
            r.color = RgbToHsl(r.color.Get());
    }
}

// Evaluates one component by itself, leaving out turbulence, combination and the overall filter,
// and stores the outcome in the texture's own result. Selector 2 or 3 picks the second or third
// component; other numbers pick the first.
void C3dTexture::EvaluateComponentAt(double x, double y, double z, int32_t which)
{
    STextureEvalContext& ctx = TextureEvalContext();
    const CTextureComponent& c = m_data.components[which == 2 ? 1 : which == 3 ? 2 : 0];
    // The component takes the first slot of the context, so colour maps that read component 1's point
    // read this component's point.
    const double p[3] = {x, y, z};
    TransformComponent(ctx, c, 0, p);
    STextureResult t;
    c.Evaluate(t, 0);
    if (c.outputMask & CTextureComponent::kOutputColor) {
        t.color = MapValueToColor(c.colorMap, t, c.colorMap.colors[0]);
        if (c.colorMap.colorSpace == STextureColorMap::kSpaceHSL)
            t.color = HslToRgb(t.color.Get());
    } else if (c.outputMask & CTextureComponent::kOutputValue) {
        t.color = TextureValueGrey(t.value);
    } else {
        // A component with neither colour nor value output is shown as mid-grey.
        t.color = 0x7F7F7Fu;
    }
    m_data.result = t;
}

void C3dTexture::Sample(STextureSample& sample, const double* normal)
{
    STextureEvalContext& ctx = TextureEvalContext();
    // These inputs are set before the evaluation, which reads them. With a unit normal, slope is 0
    // on level ground and 1 on a vertical wall. Height keeps the sign of v, since it is taken
    // before mirroring below.
    ctx.m_TextureSlope = 1.0 - std::abs(normal[1]);
    ctx.m_TextureHeight = sample.v;
    // Normals with x at 0 or below give 0, and 0.5 or more gives 1.
    ctx.m_TextureSide = Clamp01(2.0 * normal[0]);
    // The result stays with the caller: hits on several threads may sample one texture at once.
    STextureResult r;
    // Evaluating at absolute coordinates mirrors the pattern about the origin and changes the
    // sample's coordinates for the caller too. The signs are noted first, because gradients on
    // negative axes must be reversed to match the mirrored pattern.
    if (sample.mirror == 1 || sample.wrap == 1) {
        const bool negative[3] = {sample.u < 0.0, sample.v < 0.0, sample.w < 0.0};
        sample.u = std::abs(sample.u);
        sample.v = std::abs(sample.v);
        sample.w = std::abs(sample.w);
        SData::EvaluateAt(sample.u, sample.v, sample.w, m_data, r);
        if (sample.wantGradient == 1)
            for (int i = 0; i < 3; ++i)
                if (negative[i])
                    r.vector[i] = -r.vector[i];
    } else {
        SData::EvaluateAt(sample.u, sample.v, sample.w, m_data, r);
    }
    const uint32_t c = r.color.Get();
    sample.red = float(CImVector::R_(c)) * kInv255f;
    sample.green = float(CImVector::G_(c)) * kInv255f;
    sample.blue = float(CImVector::B_(c)) * kInv255f;
    sample.alpha = r.value;
    if (sample.wantGradient == 1) {
        const uint32_t kind = Mapping().kind;
        // For these two mappings the vector is copied as it stands. The others carry its first two
        // elements along the surface tangents and ignore the third.
        if (kind != kMapObjectBox && kind != kMapWorld) {
            for (int i = 0; i < 3; ++i)
                sample.gradient[i] = r.vector[0] * sample.tangentU[i] + r.vector[1] * sample.tangentV[i];
        } else {
            for (int i = 0; i < 3; ++i)
                sample.gradient[i] = r.vector[i];
        }
    }
    sample.valid = 1;
}
