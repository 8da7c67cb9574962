/*
 * Computes the light leaving a ray's hit point and the colour and weight of the rays that continue
 * from it. Shade starts from the light the ray already carries, adds the lights one by one, then
 * the ambient, gathered and sky terms, and traces shadow and secondary rays through the ray
 * itself. It also writes to the ray: the normal is turned towards the viewer and the sun's
 * intensity is stored. Transparency, Reflection and Refraction only read the ray and share one
 * grazing factor, so what the surface stops transmitting at flat angles turns up as reflection.
 */
#include "application/materials/material/3dPhongExt.h"

#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

namespace {

// Environment flags read here.
constexpr uint32_t kEnvShadows = 0x8;
constexpr uint32_t kEnvIndirectAmbient = 0x4000000;
// Light flags (second word).
constexpr uint32_t kLightShades = 0x100;
// Material flag: receives no shadows.
constexpr uint32_t kNoShadowsReceived = 0x20;

constexpr double kNeg = C3dPhongExt::kNegligible;

// Compares absolute values, so a negative colour counts as light and is not dropped as black.
bool AllBelow(const C3dColor& c, double limit)
{
    return std::fabs(c.x) <= limit && std::fabs(c.y) <= limit && std::fabs(c.z) <= limit;
}

bool AnyAbove(const float* c, double limit)
{
    return std::fabs(c[0]) > limit || std::fabs(c[1]) > limit || std::fabs(c[2]) > limit;
}

float& Channel(C3dColor& c, int k)
{
    return k == 0 ? c.x : k == 1 ? c.y : c.z;
}

float Channel(const C3dColor& c, int k)
{
    return k == 0 ? c.x : k == 1 ? c.y : c.z;
}

// The grazing factor of the transparency: 1 without grazing loss.
double GrazingFactor(const C3dMaterial::SShadeParms& s, double nv)
{
    // Facing the viewer with s.grazingExp 1 and s.grazingLoss 0.5 this gives (0.98 - 1) * 0.5 + 1
    // = 0.99; edge-on, nv is 0 and the factor falls to 0.5.
    return (std::pow(nv * 0.98, s.grazingExp) - 1) * s.grazingLoss + 1;
}

// The absolute value makes the weights the same whichever side the normal points to, so they do
// not depend on Shade having turned it. It also keeps a negative base out of std::pow.
double AbsNV(const C3dRay& ray)
{
    return std::fabs(-DotProduct(ray.m_normal, ray.m_direction));
}

} // namespace

void C3dPhongExt::Shade(C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& out) const
{
    const C3dVector view = ray.m_direction.MulScalar(-1);
    if (DotProduct(view, ray.m_geomNormal) < 0)
        ray.m_normal = ray.m_normal.MulScalar(-1);
    // A reference, bound after the possible flip: the calls below that receive the ray see the
    // same normal as the sums here.
    const C3dVector& n = ray.m_normal;
    const double nv = DotProduct(n, view);
    C3dColor a = ray.m_incomingLight;
    const C3dRaytraceParm* parm = ray.m_pParm;
    const C3dEnvParm* env = parm != nullptr ? parm->m_pEnv : nullptr;
    const bool diffuseOn = s.diffuse > 0;
    const bool specularOn = s.specular > 0;
    if ((diffuseOn || specularOn) && parm != nullptr) {
        const double sl = env != nullptr ? env->m_eShadowIntensity : 1.0;
        // At a shadow intensity of 1 a shadow takes nothing away and the shadow ambience is scaled
        // by 1 - sl = 0, so the shadow ray is saved. Without an environment sl is 1 as well.
        const bool shadowsOn = env != nullptr && sl != 1 && (env->m_nFlags & kEnvShadows) != 0
            && (s.flags & kNoShadowsReceived) == 0;
        for (size_t i = 0; i < parm->m_lights.size(); ++i) {
            C3dLight& light = *parm->m_lights[i];
            if ((light.Flags2() & kLightShades) == 0)
                continue;
            C3dColor c;
            double intensity = 0;
            light.IlluminationFor(ray, parm->m_sceneBox, ray.m_hitPoint, c, intensity);
            if (std::fabs(intensity) < kNeg || AllBelow(c, kNeg))
                continue;
            const bool sun = light.ClassTag() == C3dSunLight::kClassTag;
            C3dVector l;
            double reach = LREAL_INF;
            if (sun) {
                l = static_cast<C3dSunLight&>(light).m_SunDirection;
            } else {
                C3dVector position;
                light.WorldPosition(position);
                l = VectorDifference(position, ray.m_hitPoint);
                const double d = CMath::sqrt_(l.SquaredLength());
                // A light exactly at the hit point has no direction; l then stays zero and the
                // division is avoided.
                if (d != 0)
                    l = l.MulScalar(1 / d);
                reach = d + 1;
            }
            double nl = DotProduct(n, l);
            bool behind = false;
            // The light stands behind the surface. It counts only for a material that transmits,
            // scaled by s.trans, and nl is made positive so that the diffuse term adds light.
            if (nl < 0) {
                if (s.trans <= 0)
                    continue;
                nl = -nl;
                intensity *= s.trans;
                behind = true;
            }
            const uint32_t lf = light.Flags2();
            if ((lf & C3dLight::kFalloffNone) == 0) {
                intensity *= light.Falloff(reach - 1);
                if (std::fabs(intensity) < kNeg)
                    continue;
            }
            if (shadowsOn && (lf & C3dLight::kLightNoShadows) == 0) {
                C3dColor filter;
                double lit = 0;
                C3dObject* blocker = nullptr;
                ray.TraceToLight(&light, int32_t(i), filter, lit, blocker, 0, nullptr);
                const double amb = light.m_ShadowAmbience;
                const C3dColor& ambColor = light.m_ShadowColor;
                // Added to the sum before the tests below can drop the light, so a fully blocked
                // light still leaves its ambience. With sl 0.5, lit 0.25 and amb 0.4 the colour is
                // scaled by 0.5 * 0.75 * 0.4 = 0.15.
                if (std::fabs(amb) >= kNeg && !AllBelow(ambColor, kNeg)) {
                    const float k = float((1 - sl) * (1 - lit) * amb);
                    a = AddFloat3(a, MulFloat3Scalar(ambColor, k));
                }
                if (sl > 0) {
                    const double shadowed = intensity * lit;
                    if (intensity != shadowed) {
                        // sl is the share of the blocked light that is kept: intensity 0.8 with
                        // lit 0.25 gives shadowed 0.2, and sl 0.5 brings it to 0.2 + 0.6 * 0.5 =
                        // 0.5. The colour is blended with its filtered version the same way below.
                        intensity = shadowed + (intensity - shadowed) * sl;
                        if (std::fabs(intensity) < kNeg)
                            continue;
                    }
                    C3dColor filtered = c;
                    filtered.MulFloat3Components(filter);
                    if (!(filtered == c)) {
                        const float slf = float(sl);
                        for (int k = 0; k < 3; ++k)
                            Channel(c, k)
                                = Channel(filtered, k) + (Channel(c, k) - Channel(filtered, k)) * slf;
                        if (AllBelow(c, kNeg))
                            continue;
                    }
                } else {
                    if (std::fabs(lit) < kNeg)
                        continue;
                    intensity *= lit;
                    if (AllBelow(filter, kNeg))
                        continue;
                    c.MulFloat3Components(filter);
                }
            }
            // Stored after fall-off and shadow. A sun dropped by one of the tests above does not
            // get here and leaves the ray's value as it was.
            if (sun)
                ray.m_eSunIntensity = intensity;
            C3dColor dif;
            if (diffuseOn)
                for (int k = 0; k < 3; ++k)
                    Channel(dif, k) = float(s.diffuseColor[k] * nl * s.diffuse);
            C3dColor spec;
            if (specularOn) {
                // From the front this is the mirror direction of the light about the normal; from
                // behind it is the light's straight path through the surface, so the highlight
                // shows when looking towards the light.
                const C3dVector r = behind ? l.MulScalar(-1) : VectorDifference(n.MulScalar(2 * nl), l);
                const double rv = DotProduct(r, view);
                double metal = 0;
                if (s.metallic != 0)
                    metal = std::pow(std::fabs(nv), s.metallicExp) * s.metallic;
                // The highlight's power per channel; a channel of the same exponent as one before it
                // takes that one's.
                double powers[3] = {0, 0, 0};
                // With rv at 0 or below the highlight is off and the powers stay 0; a negative
                // base with a fractional exponent would give NaN. The exponent falls as
                // specExpColor rises: 0.9 gives 25.5, and 1 gives 0, a highlight without any
                // falling off.
                if (rv > 0) {
                    const auto power
                        = [&](int k) { return std::pow(rv, 255 - 255 * double(s.specExpColor[k])); };
                    const auto& e = s.specExpColor;
                    powers[0] = power(0);
                    powers[1] = e[1] == e[0] ? powers[0] : power(1);
                    powers[2] = e[2] == e[0] ? powers[0] : e[2] == e[1] ? powers[1] : power(2);
                }
                for (int k = 0; k < 3; ++k) {
                    const double p = powers[k];
                    // The metallic term pulls the highlight from white towards the diffuse colour:
                    // metal 0.5 with a diffuse channel of 0.2 gives 1 - 0.5 * 0.8 = 0.6 before
                    // s.specular.
                    const double tint
                        = s.metallic != 0 ? (1 - metal * (1 - s.diffuseColor[k])) * s.specular : s.specular;
                    Channel(spec, k) = float(tint * s.specularColor[k] * p * Channel(c, k));
                }
            }
            for (int k = 0; k < 3; ++k)
                Channel(a, k) += float(Channel(c, k) * intensity * (Channel(spec, k) + Channel(dif, k)));
        }
    }
    if (env != nullptr)
        for (int k = 0; k < 3; ++k)
            Channel(a, k) += float(
                Channel(env->m_ambientColor, k) * env->m_eAmbientIntensity * s.ambientColor[k] * s.ambient);
    // The ambient tests come before the trace, so no secondary rays are spent on a term that would
    // be multiplied to almost nothing.
    if (env != nullptr && (env->m_nFlags & kEnvIndirectAmbient) != 0 && ray.m_nSample >= 0
        && std::fabs(s.ambient) > kNeg && AnyAbove(s.ambientColor, kNeg)) {
        C3dColor gathered;
        ray.TraceSecondary(gathered);
        for (int k = 0; k < 3; ++k)
            Channel(a, k) += float(s.ambientColor[k] * Channel(gathered, k) * s.ambient);
    }
    // Only surfaces turned upwards receive the dome, in proportion to n.y. A sky channel of 0.8
    // with diffuse 0.7, ambient 0.3, n.y 1 and a diffuse channel of 0.5 adds 0.8 * 1 * 0.5 * 0.5 =
    // 0.2.
    if (env != nullptr && env->m_pSky != nullptr && (env->m_pSky->Flags() & C3dSky::kDomeColor) != 0
        && n.y > 0) {
        const C3dColor& sky = env->m_pSky->m_Derived.SkyDomeColor;
        for (int k = 0; k < 3; ++k)
            Channel(a, k) += float(Channel(sky, k) * (s.diffuse + s.ambient) * 0.5 * n.y * s.diffuseColor[k]);
    }
    out = a;
}

void C3dPhongExt::Transparency(
    const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const
{
    color = {s.transColor[0], s.transColor[1], s.transColor[2]};
    weight = s.trans;
    const double nv = AbsNV(ray);
    if (weight > 0 && s.grazingLoss > 0)
        weight *= GrazingFactor(s, nv);
    // The facing term raises the weight, which may pass 1: a gain of 0.5 seen head-on multiplies
    // it by 1.5.
    if (weight > 0 && s.facingGain > 0)
        weight *= std::pow(nv, s.facingExp) * s.facingGain + 1;
}

void C3dPhongExt::Reflection(
    const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const
{
    const double nv = AbsNV(ray);
    color = {1, 1, 1};
    if (s.metallic > 0) {
        const double m = std::pow(nv, s.metallicExp) * s.metallic;
        for (int k = 0; k < 3; ++k)
            Channel(color, k) = float(1 - m * (1 - s.diffuseColor[k]));
    }
    weight = s.reflect;
    // Adds the part of the transmission that the grazing factor removes in Refraction. With trans
    // 0.8, factor 0.5 and reflect 0.1 the weight is 0.8 - 0.4 + 0.1 = 0.5, while Refraction keeps
    // 0.4, so together they still make trans + reflect = 0.9.
    if (s.trans > 0 && s.grazingLoss > 0)
        weight = s.trans - s.trans * GrazingFactor(s, nv) + s.reflect;
}

void C3dPhongExt::Refraction(
    const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const
{
    weight = s.trans;
    // The filter of a surface that lets nothing through is never used: it stays the transparency colour.
    float k = 0;
    if (weight > 0) {
        const double x = std::max(s.refraction - 1, 0.0);
        // At a refraction of 1 or less x is 0 and k is 0, which leaves the plain transparency
        // colour. As k grows the diffuse colour tints it more: k 0.5 with a diffuse channel of 0.2
        // scales the channel by 0.6.
        k = float(1 - CMath::exp2_(-4.32808512266689 * x));
    }
    for (int i = 0; i < 3; ++i)
        Channel(color, i) = s.transColor[i] * (1 + k * (s.diffuseColor[i] - 1));
    if (weight > 0 && s.grazingLoss > 0)
        weight *= GrazingFactor(s, AbsNV(ray));
}

C3dIllumModel* DefaultIllumModel()
{
    static C3dPhongExt model;
    return &model;
}
