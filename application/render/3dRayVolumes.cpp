// The marches through volume materials: the stretch a ray travelled inside a volume object is
// sampled in the object's frame, each sample's density from the material, its colour by the kind of
// volume, and the colours and opacities accumulated front to back.
#include "application/materials/material/3dIllumModel.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dShadingHit.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kEnvShadows = 0x8;
constexpr uint32_t kEnvTextures = 0x200;
// The material bits are plain numbers here, while the ray shading takes its flags from
// C3dMaterial. A bit that moves there has to be moved here as well.
constexpr uint32_t kMatTextured = 0x40;
constexpr uint32_t kMatNoShadows = 0x20;
constexpr uint32_t kMatLit = 0x400000;
constexpr uint32_t kMatJitter = 0x800000;
constexpr uint32_t kMatUniformDepth = 0x1000000;
constexpr uint32_t kMatHazed = 0x2000000;
constexpr uint32_t kLightShades = 0x100;
// Light intensities, colours and shadow terms below this size count as zero, which saves shadow
// rays.
constexpr double kNeg = 0.0001;
// Longest march, in units of the object's frame. VolumeDensity fades samples out from 100 to 200,
// so the cut falls where the density has reached zero. Change the two together.
constexpr double kMarchEnd = 200;

uint32_t EnvFlags(const C3dRaytraceParm* parm)
{
    return parm != nullptr && parm->m_pEnv != nullptr ? parm->m_pEnv->m_nFlags : 0;
}

bool IsBlack(const C3dColor& c)
{
    return std::fabs(c.x) <= kNeg && std::fabs(c.y) <= kNeg && std::fabs(c.z) <= kNeg;
}

C3dColor FromFloats(const float* f)
{
    return {f[0], f[1], f[2]};
}

} // namespace

// Smaller quality values give finer steps. The two powers amount to about q to the power 3.47: q =
// 1 gives a step of 1, q = 0.5 about 0.09, and q = 0 ends at the floor of 0.001. Rays after
// bounces step coarser, three times as far after two.
double C3dRay::VolumeStep(const C3dMaterial& material) const
{
    const double q = material.Quality();
    // A zero quality has no logarithm, so a large negative value stands in and leaves just the
    // floor below.
    const double lg = std::fabs(q) < 1e-10 ? -10 : CMath::log2_(q) * 0.3010299956639812;
    const double s0 = CMath::exp2_(lg * 11.541560327111707);
    return (0.999 * s0 + 0.001) * (m_nBounces + 1);
}

// Returns a density from 0 to 1 for one sample and fills r on the way. March reads r even when the
// density is 0, so GetShadeParms has to come before the early returns.
double C3dRay::VolumeDensity(C3dObject* object, const C3dMaterial& material, const C3dVector& objectPoint,
    const C3dVector& world, double t, C3dMaterial::SShadeParms& r)
{
    material.GetShadeParms(r);
    if ((EnvFlags(m_pParm) & kEnvTextures) != 0 && (material.Flags() & kMatTextured) != 0
        && m_pParm != nullptr) {
        C3dShadingHit hit;
        hit.Start(object, world, m_direction.MulScalar(-1));
        hit.objectPoint = objectPoint;
        hit.distance = std::sqrt(VectorDifference(world, m_origin).SquaredLength());
        material.ShadeHit(hit, r, m_pParm->m_sceneBox);
    }
    // The parameter works in reverse: a density value of 0 is the fullest volume, and 1 or more is
    // empty.
    double d = 1 - r.density;
    if (d <= 0)
        return 0;
    const double z = (r.flags & kMatUniformDepth) != 0 ? 1 : object->InsideDepthFor(*this, world);
    // g equals exp(6 * (1 - edge)), so a lower edge value makes the border harder. With edge 1, g
    // is 1, and a depth of 0.1 gives 1 - exp(-0.6) = 0.45 of the density. With edge 0, g is about
    // 403 and the same depth is practically full.
    const double g = CMath::exp2_((1 - r.edge) * 6 * 1.4426950408889634);
    d *= 1 - std::exp(-(g + 5) * z);
    if (d <= 0)
        return 0;
    // Fades distant samples evenly: t = 150 keeps half of the density and t = 200 nothing.
    if (t >= 100)
        d *= 1 - (t - 100) * 0.01;
    const double sharpness = material.Sharpness();
    // Values below 1 thicken the volume: 0.25 with sharpness 0.5 becomes 0.5.
    if (sharpness != 1 && d > 0)
        d = std::min(std::pow(d, sharpness), 1.0);
    return std::max(d, 0.0);
}

// Sums the lights at one sample. For scattering, lit is the plain sum of the colours and the
// strength goes into scattered. Otherwise the strength is already multiplied into lit and
// scattered stays 0.
void C3dRay::LightsAt(
    const C3dVector& world, const C3dMaterial::SShadeParms& r, bool scatter, C3dColor& lit, double& scattered)
{
    lit = {};
    scattered = 0;
    const C3dRaytraceParm* parm = m_pParm;
    if (parm == nullptr)
        return;
    const C3dEnvParm* env = parm->m_pEnv;
    const double sl = env != nullptr ? env->m_eShadowIntensity : 1.0;
    for (size_t i = 0; i < parm->m_lights.size(); ++i) {
        C3dLight& light = *parm->m_lights[i];
        if ((light.Flags2() & kLightShades) == 0)
            continue;
        C3dColor c;
        double intensity = 0;
        light.IlluminationFor(*this, parm->m_sceneBox, world, c, intensity);
        // A black light is still kept for scattering, because its intensity counts towards the
        // opacity.
        if (std::fabs(intensity) < kNeg || (!scatter && IsBlack(c)))
            continue;
        const bool sun = light.ClassTag() == C3dSunLight::kClassTag;
        const uint32_t lf = light.Flags2();
        if ((lf & C3dLight::kFalloffNone) == 0) {
            C3dVector position;
            light.WorldPosition(position);
            intensity *= light.Falloff(std::sqrt(VectorDifference(position, world).SquaredLength()));
        }
        // A shadow ray is traced when the environment, the light and the material all allow
        // shadows. Without one the light arrives unshadowed.
        if (env != nullptr && (env->m_nFlags & kEnvShadows) != 0 && (lf & C3dLight::kLightNoShadows) == 0
            && (r.flags & kMatNoShadows) == 0) {
            C3dColor c2;
            double t2 = 0;
            TraceToLightFrom(world, light, int32_t(i), c2, t2);
            // Scattering takes the shadow at full strength, without the environment's shadow
            // intensity.
            if (scatter) {
                c.MulFloat3Components(c2);
                intensity *= t2;
            } else {
                if (std::fabs(light.m_ShadowAmbience) >= kNeg && !IsBlack(light.m_ShadowColor))
                    lit = AddFloat3(lit,
                        MulFloat3Scalar(
                            light.m_ShadowColor, float((1 - sl) * (1 - t2) * light.m_ShadowAmbience)));
                // sl is the part of the blocked light that is given back. With intensity 1, t2 =
                // 0.2 and sl = 0.5 the result is 0.2 + 0.8 * 0.5 = 0.6, and sl = 1 removes the
                // shadow. The colour is treated the same way.
                if (sl > 0) {
                    intensity = intensity * t2 + (intensity - intensity * t2) * sl;
                    C3dColor shadowed = c;
                    shadowed.MulFloat3Components(c2);
                    c = AddFloat3(shadowed, MulFloat3Scalar(SubFloat3(c, shadowed), float(sl)));
                    if (std::fabs(intensity) < kNeg || IsBlack(c))
                        continue;
                } else {
                    if (std::fabs(t2) < kNeg || IsBlack(c2))
                        continue;
                    intensity *= t2;
                    c.MulFloat3Components(c2);
                }
            }
        }
        if (scatter) {
            lit = AddFloat3(lit, c);
            scattered += (sun ? 0.02 : 0.09) * intensity;
        } else {
            lit = AddFloat3(lit, MulFloat3Scalar(c, float(intensity)));
        }
    }
}

// Walks the stretch between the ray's start and its hit in steps through the object's frame. The
// kind sets how a sample is coloured, and the samples are then added up front to back.
void C3dRay::March(C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity,
    const C3dColor& tint, int32_t kind)
{
    volume = {};
    opacity = 0;
    // Scattering volumes cast no shadow: opacity 0 and a white volume leave a light ray unchanged.
    if (kind == kScatterVolume && m_bLightRay != 0) {
        volume = {1, 1, 1};
        return;
    }
    const double k = kind == kPlainVolume ? 20 : kind == kShadedVolume ? 40 : 10;
    double h = VolumeStep(material);
    // e turns a sample's density into the opacity of a step of this length. It has to be
    // recomputed whenever h changes.
    double e = h * k;
    const C3dVector start = C3dVector::Add(m_origin, m_direction.MulScalar(m_eNear));
    C3dVector end;
    // Without a hit the march aims for the far limit, with a large finite distance in place of
    // infinity, which could not be transformed.
    if (m_pHitObject != nullptr)
        end = m_hitPoint;
    else
        end = C3dVector::Add(m_origin, m_direction.MulScalar(std::isinf(m_eFar) ? 1000000 : m_eFar));
    C34Matrix inverse = object->Placement().InverseWorldMatrix();
    C34Matrix world = object->Placement().WorldMatrix();
    C3dVector a;
    C3dVector b;
    inverse.TransformPoint(start, a);
    inverse.TransformPoint(end, b);
    const double length = std::sqrt(VectorDifference(b, a).SquaredLength());
    // Also guards the division by length just below.
    if (length == 0)
        return;
    const C3dVector u = VectorDifference(b, a).MulScalar(1 / length);
    const C3dIllumModel* model = material.IllumModel();
    const C3dEnvParm* env = m_pParm != nullptr ? m_pParm->m_pEnv : nullptr;
    for (double t = 0; t < kMarchEnd;) {
        double j = 0;
        // Shifts the sample by a random part of a quarter step, which breaks up visible bands. t
        // itself is not moved, so the steps still cover the stretch evenly.
        if ((material.Flags() & kMatJitter) != 0 && m_pWorker != nullptr)
            j = m_pWorker->m_random.Next() / 32767.0 * 0.25 * h;
        const C3dVector p = C3dVector::Add(a, u.MulScalar(t + j));
        C3dVector w;
        world.TransformPoint(p, w);
        const double dist = std::sqrt(VectorDifference(w, m_origin).SquaredLength());
        C3dMaterial::SShadeParms r;
        const double d = VolumeDensity(object, material, p, w, t, r);
        const C3dColor diffuse = FromFloats(r.diffuseColor);
        C3dColor c;
        double x = d;
        if (kind == kPlainVolume) {
            // Light rays skip the lighting, because their volume is set to white at the end and
            // just the opacity counts.
            if (m_bLightRay != 0) {
                c = MulFloat3Scalar(diffuse, float(r.diffuse));
            } else if ((r.flags & kMatLit) != 0 && d > kNeg) {
                C3dColor lit;
                double unused = 0;
                LightsAt(w, r, false, lit, unused);
                c = MulFloat3Scalar(lit, float(r.diffuse));
                c.MulFloat3Components(diffuse);
                if (env != nullptr) {
                    C3dColor amb
                        = MulFloat3Scalar(env->m_ambientColor, float(env->m_eAmbientIntensity * r.ambient));
                    amb.MulFloat3Components(FromFloats(r.ambientColor));
                    c = AddFloat3(c, amb);
                }
            } else {
                c = AddFloat3(MulFloat3Scalar(FromFloats(r.ambientColor), float(r.ambient)),
                    MulFloat3Scalar(diffuse, float(r.diffuse)));
            }
        } else if (kind == kShadedVolume) {
            if (m_bLightRay != 0) {
                c = diffuse;
            } else {
                C3dVector normal;
                // Builds a normal from the density. Stepping back by 0.001 along an axis and
                // subtracting d gives a positive part where the volume gets denser backwards, so
                // the normal points to the thinner side. This costs three more density samples.
                for (int axis = 0; axis < 3; ++axis) {
                    C3dVector q = p;
                    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) -= 0.001;
                    C3dVector qw;
                    world.TransformPoint(q, qw);
                    C3dMaterial::SShadeParms rq;
                    const double dq = VolumeDensity(object, material, q, qw, t, rq) - d;
                    (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = dq;
                }
                // Where the density is even there is no direction to find, and normalizing would
                // divide by almost nothing.
                if (!IsInsideCube(normal, 1e-10)) {
                    normal.Normalize();
                    C3dVector turned;
                    // Normals go to world space through the transposed inverse, which keeps them
                    // upright on the surface when the object is scaled unevenly.
                    inverse.TransposedTransformVector(turned, normal);
                    normal = turned;
                    normal.Normalize();
                }
                // The model shades the ray's own fields, so the sample is put in their place for
                // the call. They have to be restored, because Trace shades the real hit from them
                // after the march.
                const C3dVector savedNormal = m_normal;
                const C3dVector savedGeom = m_geomNormal;
                const C3dVector savedPoint = m_hitPoint;
                const C3dColor savedIncoming = m_incomingLight;
                m_normal = normal;
                m_geomNormal = normal;
                m_hitPoint = w;
                m_incomingLight = {};
                model->Shade(*this, r, c);
                m_normal = savedNormal;
                m_geomNormal = savedGeom;
                m_hitPoint = savedPoint;
                m_incomingLight = savedIncoming;
            }
        } else {
            C3dColor lit;
            double scattered = 0;
            if (d > 0)
                LightsAt(w, r, true, lit, scattered);
            c = lit;
            c.MulFloat3Components(diffuse);
            // Must not exceed 1, or the power below would get a negative base.
            x = std::min(scattered * d, 1.0);
        }
        if ((r.flags & kMatHazed) != 0 && m_pParm != nullptr && m_pParm->m_pEnv != nullptr
            && m_pParm->m_pEnv->m_pSky != nullptr) {
            // The haze works on m_color, so the sample's colour is lent to it. The distance is the
            // path before this ray plus the way to the sample.
            const C3dColor saved = m_color;
            m_color = c;
            m_pParm->m_pEnv->m_pSky->HazeAlongRay(*this, dist + m_eSegmentLength);
            c = m_color;
            m_color = saved;
        }
        // Makes the result independent of the step size: x = 0.1 with e = 1 gives 0.1, and two
        // half steps with e = 0.5 give about 0.051 each, which together make 0.1 again.
        const double alpha = 1 - std::pow(1 - x, e);
        if (alpha > 0) {
            // Samples further back get just what the front ones let through: with 0.5 gathered, an
            // alpha of 0.2 adds 0.1.
            const double share = alpha * (1 - opacity);
            C3dColor add = tint;
            add.MulFloat3Components(c);
            volume = AddFloat3(volume, MulFloat3Scalar(add, float(share)));
            opacity += share;
            // Nothing behind would be visible any more, so the march ends early and rounds up to
            // fully opaque.
            if (opacity > 0.999) {
                opacity = 1;
                break;
            }
        }
        // Shortens the last step so that it ends at the hit, with e adjusted to match. A remainder
        // of zero ends the march.
        if (t + h > length) {
            h = length - t;
            if (h <= 0)
                break;
            e = h * k;
        }
        t += h;
        if (t > length)
            break;
    }
    volume = {std::min(volume.x, 1.0f), std::min(volume.y, 1.0f), std::min(volume.z, 1.0f)};
    opacity = std::min(opacity, 1.0);
    // Volumes dim light but do not colour it. Callers multiply this into the filter, so it has to
    // be white.
    if (m_bLightRay != 0)
        volume = {1, 1, 1};
}

// This and the two methods below differ just in the kind they pass, which picks the density factor
// and the way a sample is coloured.
void C3dRay::MarchVolume(
    C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint)
{
    March(object, material, volume, opacity, tint, kPlainVolume);
}

void C3dRay::MarchShadedVolume(
    C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint)
{
    March(object, material, volume, opacity, tint, kShadedVolume);
}

void C3dRay::MarchScatterVolume(
    C3dObject* object, C3dMaterial& material, C3dColor& volume, double& opacity, const C3dColor& tint)
{
    March(object, material, volume, opacity, tint, kScatterVolume);
}
