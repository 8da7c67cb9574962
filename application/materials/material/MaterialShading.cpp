/*
 * Turns a material's stored components into the numbers a hit is shaded with. GetShadeParms fills
 * in the constants and derived terms; ShadeHit starts from parameters filled like this, samples
 * each cached texture once into the hit's entries and then lets the evaluators replace what is not
 * constant. The evaluators do not sample: they look up results by component index and slot, so
 * sampling has to come first. With a key layer, a second set of components, indexed from
 * kComponents on, is evaluated beside the material's own and mixed in by a weight per component.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/material/3dPhongExt.h"
#include "application/materials/material/TextureCache.h"
#include "application/render/3dShadingHit.h"
#include "application/scene/geometry/3dBox.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp01(double t)
{
    return std::clamp(t, 0.0, 1.0);
}

// The altitude weight of a hit: the squared height ratio, into [0, 1].
double AltitudeWeight(const C3dShadingHit& hit)
{
    const double r = hit.textures.altitudeRatio;
    // Squaring drops the sign, so a ratio of -0.5 weighs 0.25 just as 0.5 does; a ratio of 1.2
    // gives 1.44 and is cut to 1.
    return Clamp01(r * r);
}

// n normalised; false (n untouched) for a zero or non-finite length.
bool NormalizeInPlace(C3dVector& n)
{
    const double length = std::sqrt(n.SquaredLength());
    // The negated comparison refuses a NaN length together with zero; the second test refuses an
    // infinite one.
    if (!(length > 0) || !std::isfinite(length))
        return false;
    n.Scale(1.0 / length);
    return true;
}

} // namespace

// Colours come first and values after them, so an index from kColorComponents on is shifted down
// into values. The shared base type lets a caller read slots and mode without knowing which kind
// it got. The index must lie in [0, kComponents).
C3dMaterial::SComponentSlots& C3dMaterial::SKeyLayer::Component(int32_t index)
{
    if (index < kColorComponents)
        return colors[index];
    return values[index - kColorComponents];
}

// Copies constants only, each component's a and the plain fields, without a look at textures or
// mode. ShadeHit reads such numbers as incoming values before it overwrites them.
C3dMaterial::SShadeParms& C3dMaterial::GetShadeParms(SShadeParms& out) const
{
    out.flags = m_flags;
    float* colors[kColorComponents]
        = {out.diffuseColor, out.ambientColor, out.specularColor, out.specExpColor, out.transColor};
    for (int32_t i = 0; i < kColorComponents; ++i)
        std::copy(m_colors[i].a, m_colors[i].a + 3, colors[i]);
    out.diffuse = ValueComponent(kDiffuse).a;
    out.ambient = ValueComponent(kAmbient).a;
    out.specular = ValueComponent(kSpecular).a;
    out.trans = ValueComponent(kTrans).a;
    out.volumeColor[0] = m_volumeColor.x;
    out.volumeColor[1] = m_volumeColor.y;
    out.volumeColor[2] = m_volumeColor.z;
    out.reflect = ValueComponent(kReflect).a;
    out.bump = ValueComponent(kBump).a;
    out.refraction = m_refraction;
    out.density = ValueComponent(kDensity).a;
    out.edge = m_edge;
    out.sharpness = m_sharpness;
    out.quality = m_quality;
    out.metallic = ValueComponent(kMetallic).a;
    // Slot 0 of m_derived is kept apart: UpdateDerivedTerms refreshes slots 1 to 4 and leaves this
    // one alone.
    out.metallicExp = m_derived[0];
    CopyDerivedTerms(out);
    return out;
}

void C3dMaterial::CopyDerivedTerms(SShadeParms& parms) const
{
    parms.grazingLoss = m_derived[1];
    parms.grazingExp = m_derived[2];
    parms.facingGain = m_derived[3];
    parms.facingExp = m_derived[4];
}

// Has to run again after a change of transparency or refraction, because CopyDerivedTerms hands
// out the stored numbers without computing them.
void C3dMaterial::UpdateDerivedTerms()
{
    SShadeParms terms;
    DeriveTerms(terms);
    m_derived[1] = terms.grazingLoss;
    m_derived[2] = terms.grazingExp;
    m_derived[3] = terms.facingGain;
    m_derived[4] = terms.facingExp;
}

void C3dMaterial::DeriveTerms(SShadeParms& parms) const
{
    DeriveTerms(ValueComponent(kTrans).a, m_refraction, parms);
}

void C3dMaterial::DeriveTerms(double trans, double refraction, SShadeParms& parms)
{
    // Both numbers are compared after rounding to float, so a refraction of 1.00000001 counts as 1
    // and gets four zero terms, as does a material without transparency.
    if (float(trans) != 0 && float(refraction) > 1) {
        const double c = std::max(0.0, double(float(refraction)) - 1);
        // The factor is -10 / ln 2, which makes e equal to exp(-10 * c). For a refraction of 1.1,
        // e is about 0.368 and both grazingLoss and facingGain are about 0.632; larger refractions
        // bring them closer to 1.
        const double e = std::exp2(c * -14.426950408889635);
        parms.grazingLoss = 1 - e;
        parms.grazingExp = double(0.8f);
        parms.facingGain = 1 - e;
        parms.facingExp = 4.0;
    } else {
        parms.grazingLoss = parms.grazingExp = parms.facingGain = parms.facingExp = 0;
    }
}

// Decides from the settings alone, without a hit. A single listed flag, a transparency amount, a
// transparency texture in slot 0 or another illumination model is enough for false.
bool C3dMaterial::StopsLightRays() const
{
    // The flags the tracer reads at a light ray's hit: thick, glow, thin, textured, casting no
    // shadows, the volumes, seen behind and unshadowed by itself.
    constexpr uint32_t kLightRayFlags = kFlagThick | kFlagTracerEvaluated | kFlagThin | kFlagTextured
        | kFlagNoShadowsCast | kFlagVolumeKinds | kFlagBehind | kFlagSelfUnshadowed;
    const CValueComponent& trans = ValueComponent(kTrans);
    // The illumination model lets through the transparency amount.
    return (m_flags & kLightRayFlags) == 0 && trans.a == 0 && trans.textures[0] == nullptr
        && m_pIllumModel == DefaultIllumModel();
}

// Result e belongs to cache entry e, the numbering EntryFor relies on. Textures are given
// worldNormal and not the shadingNormal that EvaluateBump changes.
void C3dMaterial::SampleTextures(C3dShadingHit& hit) const
{
    if (m_cache == nullptr)
        return;
    CBaseTexture::STextureSample& sample = hit.textures.sample;
    sample = CBaseTexture::STextureSample {};
    sample.wantGradient = 1;
    const double normal[3] = {hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z};
    for (uint32_t e = 0; e < m_cache->Count(); ++e) {
        CBaseTexture* texture = m_cache->Texture(e);
        MapTexture(hit, sample, *texture);
        // One sample record serves all textures, so its validity is cleared each time; a texture
        // that reports nothing must not pass for valid because the one before it was.
        sample.valid = 0;
        texture->Sample(sample, normal);
        STextureHitResult& result = hit.textures.entries[e];
        result.red = sample.red;
        result.green = sample.green;
        result.blue = sample.blue;
        result.value = sample.alpha;
        std::copy(sample.gradient, sample.gradient + 3, result.gradient);
        result.valid = sample.valid;
    }
}

// The parameters must come in filled, since multiplying textures, alpha-over textures and failed
// samples all use the incoming numbers. The order matters too: altitude ratio and samples first,
// then diffuse and specular, and only then the reflection, which shifts an amount from one to the
// other.
void C3dMaterial::ShadeHit(C3dShadingHit& hit, SShadeParms& parms, const C3dBox& scene) const
{
    if (m_cache == nullptr)
        return;
    // A scene box without height gives no altitude rather than a division by zero.
    hit.textures.altitudeRatio = scene.max.y != 0 ? hit.worldPoint.y / scene.max.y : 0.0;
    SampleTextures(hit);
    float* colors[kColorComponents]
        = {parms.diffuseColor, parms.ambientColor, parms.specularColor, parms.specExpColor, parms.transColor};
    // Indexed by i - kDiffuse, so the order here has to match the component indices from kDiffuse
    // to kSpecular.
    double* values[] = {&parms.diffuse, &parms.ambient, &parms.specular};
    if (m_keyLayer == nullptr) {
        for (int32_t i = 0; i < kColorComponents; ++i)
            if (m_colors[i].mode != kModeConstant)
                EvaluateColorComponent(m_colors[i], i, hit, colors[i]);
        for (int32_t i = kDiffuse; i <= kSpecular; ++i)
            if (ValueComponent(i).mode != kModeConstant)
                EvaluateValueComponent(ValueComponent(i), i, hit, *values[i - kDiffuse]);
        // Transparency is evaluated as its complement, turned back and then raised by the
        // constant, up to 1. With a = 0.2 and a plain texture value of 0.7, trans becomes 0.3 +
        // 0.2 = 0.5.
        if (ValueComponent(kTrans).mode != kModeConstant) {
            double x = 1 - parms.trans;
            EvaluateValueComponent(ValueComponent(kTrans), kTrans, hit, x);
            parms.trans = std::min(1.0, (1 - x) + ValueComponent(kTrans).a);
        }
        // The evaluated x moves from diffuse to specular, while reflect itself is x scaled by the
        // constant. With a = 0.5, x = 0.4, diffuse 0.7 and specular 0.3, the hit gets reflect 0.2,
        // diffuse 0.3 and specular 0.7. The limits stop specular at 1 and diffuse at 0.
        if (ValueComponent(kReflect).mode != kModeConstant) {
            double x = parms.reflect;
            EvaluateValueComponent(ValueComponent(kReflect), kReflect, hit, x);
            const double a = ValueComponent(kReflect).a;
            parms.reflect = a > 0 ? a * x : 0.0;
            parms.specular = std::min(1.0, parms.specular + x);
            parms.diffuse = std::max(0.0, parms.diffuse - x);
        }
        if (ValueComponent(kBump).mode != kModeConstant)
            EvaluateBump(hit, ValueComponent(kBump), kBump);
        if (ValueComponent(kMetallic).mode != kModeConstant)
            EvaluateValueComponent(ValueComponent(kMetallic), kMetallic, hit, parms.metallic);
        // Density takes the same way through the complement as transparency: a = 0.1 and a sampled
        // 0.6 give 0.4 + 0.1 = 0.5.
        if (ValueComponent(kDensity).mode != kModeConstant) {
            double x = 1 - parms.density;
            EvaluateValueComponent(ValueComponent(kDensity), kDensity, hit, x);
            parms.density = std::min(1.0, (1 - x) + ValueComponent(kDensity).a);
        }
        return;
    }
    const double* w = m_keyLayer->weights;
    // True when the component of either layer is not constant. The test is needed because the
    // conversions around the evaluation change the parameters even if the evaluator leaves x
    // alone.
    const auto active = [this](int32_t i) {
        return Component(i).mode != kModeConstant || m_keyLayer->Component(i).mode != kModeConstant;
    };
    for (int32_t i = 0; i < kColorComponents; ++i)
        EvaluateColorLayered(i, w[i], hit, colors[i]);
    for (int32_t i = kDiffuse; i <= kSpecular; ++i)
        EvaluateValueLayered(i, w[i], hit, *values[i - kDiffuse]);
    if (active(kTrans)) {
        double x = 1 - parms.trans;
        EvaluateValueLayered(kTrans, w[kTrans], hit, x);
        parms.trans = std::min(1.0, (1 - x) + ValueComponent(kTrans).a);
    }
    if (active(kReflect)) {
        double x = parms.reflect;
        EvaluateValueLayered(kReflect, w[kReflect], hit, x);
        const double a = ValueComponent(kReflect).a;
        parms.reflect = a > 0 ? a * x : 0.0;
        parms.specular = std::min(1.0, parms.specular + x);
        parms.diffuse = std::max(0.0, parms.diffuse - x);
    }
    EvaluateBumpLayered(hit, kBump, w[kBump]);
    EvaluateValueLayered(kMetallic, w[kMetallic], hit, parms.metallic);
    if (active(kDensity)) {
        double x = 1 - parms.density;
        EvaluateValueLayered(kDensity, w[kDensity], hit, x);
        parms.density = std::min(1.0, (1 - x) + ValueComponent(kDensity).a);
    }
}

namespace {

// The result serving slot of cache index index, or null when the cache has no entry for it.
const STextureHitResult* EntryFor(
    const C3dMaterial::CTextureCache* cache, const C3dShadingHit& hit, int32_t index, int32_t slot)
{
    // An entry of -1 means none. Indices from kComponents on stand for the key layer's components,
    // as the layered evaluators pass them.
    const int32_t e = cache != nullptr ? cache->EntryOf(index, slot) : -1;
    return e >= 0 ? &hit.textures.entries[e] : nullptr;
}

} // namespace

// Works out a first end and, in altitude or blend mode, a second end and the weight between them.
// If a sample needed for any of these is missing or invalid, the incoming colour is restored, so
// no half-finished blend remains.
void C3dMaterial::EvaluateColorComponent(
    const CColorComponent& c, int32_t index, const C3dShadingHit& hit, float* inout) const
{
    // Kept aside because inout receives the first end before the second is worked out, and both
    // alpha-over textures and keep need the incoming colour.
    const float in[3] = {inout[0], inout[1], inout[2]};
    // One end of the blend: the slot's texture (laid over the incoming colour by its value when the
    // texture asks for it) or the constant; false for an invalid sample.
    const auto end = [&](int32_t slot, const float* constant, float* out) {
        const CBaseTexture* texture = c.textures[slot];
        if (texture == nullptr) {
            std::copy(constant, constant + 3, out);
            return true;
        }
        const STextureHitResult* r = EntryFor(m_cache, hit, index, slot);
        if (r == nullptr || r->valid == 0)
            return false;
        const float rgb[3] = {r->red, r->green, r->blue};
        // An alpha-over texture covers the incoming colour only as far as its value says: 0.2
        // coming in, 0.8 sampled and a value of 0.5 give 0.5. Without the flag the sampled 0.8 is
        // taken as it is.
        for (int k = 0; k < 3; ++k)
            out[k] = (texture->Mapping().flags & CBaseTexture::kAlphaOver) != 0
                ? float(in[k] + (rgb[k] - in[k]) * r->value)
                : rgb[k];
        return true;
    };
    const auto keep = [&] { std::copy(in, in + 3, inout); };
    float a[3];
    if (!end(0, c.a, a))
        return keep();
    std::copy(a, a + 3, inout);
    if ((c.mode & (kModeAltitude | kModeBlend)) == 0)
        return;
    float b[3];
    if (!end(1, c.b, b))
        return keep();
    double t = 0;
    // Altitude wins when both mode bits are set. Otherwise the value of a texture in slot 2 is the
    // weight, and the constant mix counts only without such a texture.
    if ((c.mode & kModeAltitude) != 0) {
        t = AltitudeWeight(hit);
    } else if (c.textures[2] != nullptr) {
        const STextureHitResult* r = EntryFor(m_cache, hit, index, 2);
        if (r == nullptr || r->valid == 0)
            return keep();
        t = Clamp01(r->value);
    } else {
        t = Clamp01(c.mix);
    }
    const float tf = float(t);
    for (int k = 0; k < 3; ++k)
        inout[k] = a[k] + tf * (b[k] - a[k]);
}

// Goes through the same steps as the colour version but falls back differently: if the first end
// fails, inout stays as it came in, and if the second end or the weight fails, it keeps the first
// end.
void C3dMaterial::EvaluateValueComponent(
    const CValueComponent& c, int32_t index, const C3dShadingHit& hit, double& inout) const
{
    const double in = inout;
    const auto end = [&](int32_t slot, float constant, double& out) {
        const CBaseTexture* texture = c.textures[slot];
        if (texture == nullptr) {
            out = constant;
            return true;
        }
        const STextureHitResult* r = EntryFor(m_cache, hit, index, slot);
        if (r == nullptr || r->valid == 0)
            return false;
        // A multiplying texture scales the incoming number and any other replaces it: with 0.5
        // coming in and a sample of 0.6, the results are 0.3 and 0.6.
        out = (texture->Mapping().flags & CBaseTexture::kMultiplyValue) != 0 ? in * r->value : r->value;
        return true;
    };
    double a = 0;
    if (!end(0, c.a, a))
        return;
    inout = a;
    if ((c.mode & (kModeAltitude | kModeBlend)) == 0)
        return;
    double b = 0;
    if (!end(1, c.b, b))
        return;
    double t = 0;
    if ((c.mode & kModeAltitude) != 0) {
        t = AltitudeWeight(hit);
    } else if (c.textures[2] != nullptr) {
        const STextureHitResult* r = EntryFor(m_cache, hit, index, 2);
        if (r == nullptr || r->valid == 0)
            return;
        t = Clamp01(r->value);
    } else {
        t = Clamp01(c.mix);
    }
    inout = a + t * (b - a);
}

// Tilts the normal against the texture's gradient. Each early return leaves shadingNormal and
// bumpGradient as they were, which EvaluateBumpLayered counts on.
void C3dMaterial::EvaluateBump(C3dShadingHit& hit, const CValueComponent& c, int32_t index) const
{
    if (std::abs(c.a) < 1e-6f || c.textures[0] == nullptr)
        return;
    const STextureHitResult* r0 = EntryFor(m_cache, hit, index, 0);
    if (r0 == nullptr || r0->valid == 0)
        return;
    C3dVector g {r0->gradient[0], r0->gradient[1], r0->gradient[2]};
    if ((c.mode & (kModeAltitude | kModeBlend)) != 0) {
        C3dVector gB;
        if (c.textures[1] != nullptr) {
            const STextureHitResult* r1 = EntryFor(m_cache, hit, index, 1);
            if (r1 == nullptr || r1->valid == 0)
                return;
            gB = C3dVector {r1->gradient[0], r1->gradient[1], r1->gradient[2]};
        }
        double t = 0;
        // Blend is tested first here, so it decides when both bits are set. Its weight comes from
        // the texture in slot 2; without one, t stays 0 and the first gradient is used whole.
        if ((c.mode & kModeBlend) != 0) {
            if (c.textures[2] != nullptr) {
                const STextureHitResult* r2 = EntryFor(m_cache, hit, index, 2);
                if (r2 == nullptr || r2->valid == 0)
                    return;
                t = Clamp01(r2->value);
            }
        } else {
            t = AltitudeWeight(hit);
        }
        g = C3dVector {g.x + t * (gB.x - g.x), g.y + t * (gB.y - g.y), g.z + t * (gB.z - g.z)};
    }
    double m = 0;
    if ((m_flags & kFlagBumpFades) != 0) {
        // The bump fades with exp(-d), since 1.4427 is 1 / ln 2 and converts to the base-2 power.
        // At a texture scale of 1 and a distance of 50, d is 1, and an amount of 0.5 gives m =
        // 0.368 * 0.5 * 20, about 3.68.
        double d = c.textures[0]->Scale().x * hit.distance * 0.02;
        // The negated test also turns a NaN into 0, which means no fading.
        if (!(d > 0))
            d = 0;
        m = std::exp2(-d * 1.4426950408889634) * c.a * 20;
    } else {
        m = double(c.a) * 20;
    }
    if (std::abs(m) < 1e-10)
        return;
    // Starts from worldNormal and not from shadingNormal, so a second call replaces an earlier
    // bump instead of adding to it.
    C3dVector n {hit.worldNormal.x - m * g.x, hit.worldNormal.y - m * g.y, hit.worldNormal.z - m * g.z};
    // A gradient that cancels the normal leaves the surface unbumped rather than without a normal.
    if (!NormalizeInPlace(n))
        n = hit.worldNormal;
    hit.shadingNormal = n;
    hit.bumpGradient = g;
}

void C3dMaterial::EvaluateColorLayered(
    int32_t index, double weight, const C3dShadingHit& hit, float* inout) const
{
    const CColorComponent& own = m_colors[index];
    // At weight 0 the key layer is not evaluated at all. With a weight, constant components are
    // evaluated as well, so that one without a texture brings its constant into the mix.
    if (weight == 0) {
        if (own.mode != kModeConstant)
            EvaluateColorComponent(own, index, hit, inout);
        return;
    }
    float second[3] = {inout[0], inout[1], inout[2]};
    EvaluateColorComponent(own, index, hit, inout);
    // The offset kComponents leads to the key layer's entries in the texture cache.
    EvaluateColorComponent(m_keyLayer->colors[index], index + kComponents, hit, second);
    const float w = float(weight);
    for (int k = 0; k < 3; ++k)
        inout[k] = inout[k] + w * (second[k] - inout[k]);
}

void C3dMaterial::EvaluateValueLayered(
    int32_t index, double weight, const C3dShadingHit& hit, double& inout) const
{
    const CValueComponent& own = ValueComponent(index);
    if (weight == 0) {
        if (own.mode != kModeConstant)
            EvaluateValueComponent(own, index, hit, inout);
        return;
    }
    // Taken before the own component overwrites inout, so that both layers start from the same
    // number.
    double second = inout;
    EvaluateValueComponent(own, index, hit, inout);
    EvaluateValueComponent(m_keyLayer->values[index - kColorComponents], index + kComponents, hit, second);
    inout = inout + weight * (second - inout);
}

void C3dMaterial::EvaluateBumpLayered(C3dShadingHit& hit, int32_t index, double weight) const
{
    const CValueComponent& own = ValueComponent(index);
    if (weight == 0) {
        if (own.mode != kModeConstant)
            EvaluateBump(hit, own, index);
        return;
    }
    const C3dVector start = hit.shadingNormal;
    EvaluateBump(hit, own, index);
    const C3dVector first = hit.shadingNormal;
    // Put back so that a second bump that returns early contributes the starting normal and not
    // the first layer's result.
    hit.shadingNormal = start;
    EvaluateBump(hit, m_keyLayer->values[index - kColorComponents], index + kComponents);
    // This refers to the field assigned next, which works because the new vector is complete
    // before the assignment changes it. The gradient is not mixed: bumpGradient keeps what the
    // last completed bump wrote.
    const C3dVector& second = hit.shadingNormal;
    hit.shadingNormal = C3dVector {first.x + weight * (second.x - first.x),
        first.y + weight * (second.y - first.y), first.z + weight * (second.z - first.z)};
}
