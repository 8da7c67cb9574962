// Light rays towards the lights, the opacity of see-through solids, and the secondary rays of a
// shaded hit: reflection, refraction and the indirect ambient ray.
#include "application/materials/material/3dIllumModel.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "application/render/ShadowCacheTree.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ByteFlip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kEnvTransparency = 0x2;
constexpr uint32_t kEnvReflections = 0x1;
constexpr uint32_t kEnvRefraction = 0x4;
constexpr uint32_t kEnvReflectGeomNormal = 0x10;
constexpr uint32_t kEnvRefractGeomNormal = 0x20;
constexpr uint32_t kEnvJitterShadows = 0x40;
constexpr uint32_t kEnvLightCache = 0x100;
constexpr uint32_t kEnvInternalReflection = 0x400000;
constexpr uint32_t kEnvBlurReflection = 0x800000;
constexpr uint32_t kEnvBlurRefraction = 0x1000000;
// This bit and the next are tested against material flags, while the kEnv bits above are tested
// against the environment's m_nFlags.
constexpr uint32_t kMatGlow = 0x4;
constexpr uint32_t kMatThin = 0x8;
// Nearest distance at which a child ray accepts a hit, so that a ray starting on a surface does
// not meet that same surface again through rounding.
constexpr double kNear = 0.0001;
constexpr double kPathCutoff = 0.001;

// Gives 0 when the parameters or the environment are absent, so every optional effect tested
// through these bits is then off.
uint32_t EnvFlags(const C3dRaytraceParm* parm)
{
    return parm != nullptr && parm->m_pEnv != nullptr ? parm->m_pEnv->m_nFlags : 0;
}

// Shifts the crossing count that the object keeps for this ray. Callers raise it by 1 before
// tracing past a surface, lower it by 1 afterwards, and call UpdateMediumStack after each change
// so that the stack follows the count.
void Pass(const C3dRay& ray, C3dObject* object, int32_t by)
{
    if (object != nullptr)
        object->SetRayCrossings(ray, object->RayCrossings(ray) + by);
}

// A member takes precedence over the object it came with. Null comes back when neither is set, or
// when the chosen one has no material.
C3dMaterial* MaterialOf(C3dObject* object, C3dObject* member)
{
    C3dObject* owner = member != nullptr ? member : object;
    return owner != nullptr ? owner->Material() : nullptr;
}

double Average(const C3dColor& c)
{
    return (double(c.x) + c.y + c.z) * 0.333333;
}

} // namespace

// Rotates a vector given in a local frame, whose z lies along axis, into the frame of axis. The
// local (0, 0, 1) comes out as axis itself, and the images of x and y are perpendicular to it.
// Axis must have unit length, or the result changes length.
C3dVector C3dRay::TurnToFrame(const C3dVector& axis, const C3dVector& local)
{
    const C3dVector& d = axis;
    const double a = local.x;
    const double b = local.y;
    const double c = local.z;
    const double h = std::sqrt(d.y * d.y + d.z * d.z);
    // With axis along x, h is 0 and the general formula would divide by it. Here z maps straight
    // to plus or minus x, and the other two components fill y and z.
    if (std::fabs(h) < 1e-10)
        return {d.x < 0 ? -c : c, b, a};
    return {c * d.x + a * h, c * d.y - a * d.x * d.y / h + b * d.z / h,
        c * d.z - a * d.x * d.z / h - b * d.y / h};
}

// Tilts the direction towards a point on a disc that stands at the given distance, square to the
// ray. An offset of 1 at distance 100 turns the ray by about 0.57 degrees. A negative sample
// number, a zero distance or a zero radius leaves the direction as it was.
void C3dRay::PerturbDirection(int32_t sample, double distance, double radius)
{
    if (sample < 0 || distance == 0 || radius == 0 || m_pParm == nullptr || m_pWorker == nullptr)
        return;
    const C2Vector disc = m_pParm->DiscSample(m_pWorker->m_random, sample, radius);
    C3dVector local(double(disc.x), double(disc.y), distance);
    local.Normalize();
    m_direction = TurnToFrame(m_direction, local);
}

// Mirrors the direction about m_normal, so callers must put the wanted unit normal there first.
// Direction (0.6, -0.8, 0) with normal (0, 1, 0) has a dot product of -0.8 and gives (0.6, 0.8,
// 0). The sign of the normal does not matter here, unlike in RefractDirection.
void C3dRay::ReflectDirection(C3dVector& out) const
{
    out = VectorDifference(m_direction, m_normal.MulScalar(2 * DotProduct(m_direction, m_normal)));
}

// Bends the direction by Snell's law, with eta as the near index divided by the far one. m_normal
// must face against the ray, so that c is the positive cosine of the incoming angle.
void C3dRay::RefractDirection(C3dVector& out, double eta, uint8_t& total) const
{
    const double c = -DotProduct(m_normal, m_direction);
    // This is the squared cosine of the refracted angle. With eta 1.5 and c 0.6 it is 1 - 0.64 *
    // 2.25 = -0.44, which has no real root: total reflection. The direction is then passed on
    // unchanged and total is set. An eta of 0 gives 1, and the ray goes straight in against the
    // normal.
    const double g = 1 - (1 - c * c) * eta * eta;
    if (g < 0) {
        out = m_direction;
        total = 1;
        return;
    }
    out = C3dVector::Add(m_direction.MulScalar(eta), m_normal.MulScalar(eta * c - std::sqrt(g)));
    total = 0;
}

// Finds how much of one light arrives at m_hitPoint, and in what tint, by averaging one or more
// light rays. blockerOut is written only when a ray is traced or the cache answers, so the caller
// must initialise it. With several samples it holds the result of the last one that wrote it.
void C3dRay::TraceToLight(C3dLight* light, int32_t lightIndex, C3dColor& colorOut, double& transmissionOut,
    C3dObject*& blockerOut, int32_t cacheState, C3dObject* cacheObject)
{
    colorOut = {1, 1, 1};
    transmissionOut = 1.0;
    // Past the depth limit, or without a light, the result stays at fully lit.
    if (m_nDepth >= kMaxContinuationDepth || light == nullptr)
        return;
    const C3dRaytraceParm* parm = m_pParm;
    const uint32_t env = EnvFlags(parm);
    const int32_t m = parm != nullptr ? parm->m_nShadowSamples : 3;
    // A light with a radius is sampled on an m by m grid, 9 rays for m = 3, but only when this ray
    // has no sample number of its own. A numbered ray sends a single light ray.
    int32_t n = 1;
    if (m_nSample < 0 && light->m_Radius > 0)
        n = m * m;
    const bool sun = light->ClassTag() == C3dSunLight::kClassTag;
    C3dVector l;
    double nearEnd = kNear;
    double farEnd = LREAL_INF;
    C3dVector position;
    if (sun) {
        l = static_cast<C3dSunLight*>(light)->m_SunDirection;
    } else {
        light->WorldPosition(position);
        l = VectorDifference(position, m_hitPoint);
        // Ending the ray at the light keeps objects behind the light from casting a shadow here.
        // The sun has no position, so its rays stay unbounded.
        farEnd = std::sqrt(l.SquaredLength());
        // Normalize's own scale, from the length just taken.
        l.Scale(1.0 / farEnd);
    }
    C3dVector start = m_hitPoint;
    C3dObject* medium = m_pMedium;
    C3dObject* member = m_pMediumMember;
    bool inside = false;
    const bool hasHit = m_pHitObject != nullptr;
    if (hasHit) {
        // The start is moved off the surface towards the light's side, which is why the near limit
        // can drop to 0 afterwards.
        C3dVector g = m_geomNormal;
        if (DotProduct(g, l) < 0)
            g = g.MulScalar(-1);
        start = C3dVector::Add(m_hitPoint, g.MulScalar(0.0001));
        nearEnd = 0;
        // The viewing ray runs along g here, so the light lies beyond the surface as seen by that
        // ray. The light ray therefore starts past the surface, in the medium that follows it.
        if (m_pHitObject->IsSolid() && -DotProduct(m_direction, g) < 0) {
            NextMedium(medium, member);
            inside = true;
        }
    }
    // A sun's radius is laid out on a disc at distance 10000. A radius of 1 becomes 400, a slope
    // of 0.04 or about 2.3 degrees.
    const double radius = sun ? 400 * light->m_Radius : light->m_Radius;
    const double reach = sun ? 10000 : farEnd;
    double tSum = 0;
    C3dColor cSum;
    C3dObject* hitObject = m_pHitObject;
    const bool cache = (env & kEnvLightCache) != 0 && m_pShadowNode != nullptr;
    for (int32_t i = 0; i < n; ++i) {
        // Counts the surface as crossed for the length of this sample; the end of the loop body
        // undoes it. Samples that need no trace clear traced instead of using continue, because a
        // skipped undo would leave the crossing count wrong for later rays.
        if (inside) {
            Pass(*this, hitObject, 1);
            UpdateMediumStack();
        }
        // Every hit stops the ray when every object does; a medium's tint and volume need the
        // nearest.
        const uint8_t anyHit
            = parm != nullptr && parm->m_bLightRaysStopAtFirstHit != 0 && medium == nullptr ? 1 : 0;
        C3dRay child(*this, start, l, {nearEnd, farEnd, medium, member, anyHit});
        bool traced = true;
        if (n > 1) {
            const double j1 = m_pWorker->m_random.Next() / 32767.0 - 0.5;
            const double j2 = m_pWorker->m_random.Next() / 32767.0 - 0.5;
            // i % m picks a sector of the disc and i / m a ring, each shifted by its own jitter.
            // The square root gives the rings equal areas, so samples do not crowd at the centre.
            // For m = 3 and i = 4 without jitter, the angle is 180 degrees and s is the root of
            // 0.5, about 0.71.
            const double angle = ((i % m) + 0.5 + j1) / m * 2 * M_PI;
            const double s = std::sqrt(((i / m) + 0.5 + j2) / m);
            C3dVector local(radius * s * std::cos(angle), radius * s * std::sin(angle), reach);
            local.Normalize();
            child.m_direction = TurnToFrame(l, local);
            // A sample below the surface gets no light from this part of the light.
            if (hasHit && DotProduct(child.m_direction, m_normal) < 0)
                traced = false;
        } else if ((env & kEnvJitterShadows) != 0 && m_nSample >= 0) {
            child.PerturbDirection(m_nSample, reach, radius);
        } else {
            // These marks are set only for a ray aimed exactly at the light, not for a jittered
            // one. m_pPointLight points at the local position, so the child must not outlive this
            // call.
            child.m_bParallelLight = sun ? 1 : 0;
            child.m_pPointLight = sun ? nullptr : &position;
        }
        if (traced) {
            CRenderCounters& counted = m_pWorker->m_counters;
            // Indexes outside the table are counted in its first or last slot.
            ++counted.m_lightRays[std::min(size_t(std::max(lightIndex, 0)), CRenderCounters::kLights - 1)];
            if (!hasHit)
                ++counted.m_lightOffSurface;
            else if (DotProduct(m_normal, l) < 0)
                ++counted.m_lightFacingAway;
            // A cached blocker ends the sample dark: nothing is added to the sums, yet the sample
            // still counts in n.
            if (cache && LightCacheBlocks(child, lightIndex)) {
                ++counted.m_lightCached;
                blockerOut = child.m_pHitObject;
                traced = false;
            }
        }
        if (traced) {
            CRenderCounters& counted = m_pWorker->m_counters;
            constexpr size_t kLightKind = size_t(CRenderCounters::EKind::kLight);
            // The counters run on over all light rays, so their values before the trace are kept
            // to charge this ray with the difference.
            const uint64_t steps = counted.m_terrainSteps[kLightKind];
            const uint64_t quads = counted.m_terrainQuads[kLightKind];
            child.Trace(cacheState, cacheObject);
            blockerOut = child.m_pHitObject;
            const size_t outcome = child.m_pBlocker != nullptr ? 1 : 0;
            const size_t slot = std::min(size_t(std::max(lightIndex, 0)), CRenderCounters::kLights - 1);
            counted.m_lightBlocked += outcome;
            ++counted.m_lightOutcomes[outcome][slot];
            counted.m_lightSteps[outcome][slot] += counted.m_terrainSteps[kLightKind] - steps;
            counted.m_lightQuads[outcome][slot] += counted.m_terrainQuads[kLightKind] - quads;
            tSum += child.m_eTransmission;
            cSum = AddFloat3(cSum, child.m_filter);
            // The opaque object found is tried first by the next light ray from this place of a
            // ray tree.
            if (m_pShadowNode != nullptr && child.m_pBlocker != nullptr)
                m_pShadowNode->SetBlocker(uint32_t(lightIndex), child.m_pBlocker);
        }
        if (inside) {
            Pass(*this, hitObject, -1);
            UpdateMediumStack();
        }
    }
    if (n == 1) {
        transmissionOut = tSum;
        colorOut = cSum;
    } else if (n > 1) {
        // Divided by all n samples, including those below the surface and those stopped by the
        // cache, which added nothing. If 3 of 9 rays arrive unhindered, the transmission is 1/3.
        transmissionOut = tSum / n;
        colorOut = MulFloat3Scalar(cSum, float(1.0 / n));
    } else {
        transmissionOut = 0;
        colorOut = {};
    }
}

// True means that the remembered blocker does stop the child. False says nothing about the light
// being free, only that a full trace is needed. m_pShadowNode must be set, which the caller checks
// through its cache flag.
bool C3dRay::LightCacheBlocks(C3dRay& child, int32_t lightIndex) const
{
    // The entry answers only for a blocker that stops light rays wherever they meet it, and when
    // no volume on the ray's way makes the order of its hits matter: the trace would then end the
    // ray dark as well, whichever hit it took first. A light ray leaving a surface may pass its own
    // object, so that one is always traced.
    C3dObject* blocker = m_pShadowNode->Blocker(uint32_t(lightIndex));
    if (blocker == nullptr || blocker == m_pHitObject || m_pParm == nullptr
        || m_pParm->m_bLightRaysWithoutVolumes == 0
        || (blocker->Flags2() & CAbstractOptimizer::kHiddenFromRender) != 0
        || blocker->FamilyTag() == C3dObject::kFamLight || !blocker->StopsLightRays())
        return false;
    // The object may already hold a miss for this ray's serial number, which saves a second
    // intersection test.
    if (CObjectRayCache* stamps = blocker->RayCache(child))
        if (stamps->HoldsMiss(child.Serial()))
            return false;
    return blocker->Intersect(child);
}

// Borrows this ray to ask for light at a point in open space. Clearing m_pHitObject makes
// TraceToLight skip the surface offset, the medium change and the test against the normal. Both
// fields are put back afterwards, since the caller still needs the real hit.
void C3dRay::TraceToLightFrom(
    const C3dVector& point, C3dLight& light, int32_t lightIndex, C3dColor& colorOut, double& transmissionOut)
{
    const C3dVector savedPoint = m_hitPoint;
    C3dObject* savedObject = m_pHitObject;
    m_hitPoint = point;
    m_pHitObject = nullptr;
    C3dObject* blocker = nullptr;
    TraceToLight(&light, lightIndex, colorOut, transmissionOut, blocker, 3, nullptr);
    m_hitPoint = savedPoint;
    m_pHitObject = savedObject;
}

// Any light above 0 counts, so a sun dimmed by see-through objects still reaches the point. It
// also answers true at the depth limit, where TraceToLight reports full transmission.
bool C3dRay::SunReaches(C3dRay& ray, C3dSunLight& sun, int32_t lightIndex)
{
    C3dColor filter;
    double transmission = 0;
    C3dObject* blocker = nullptr;
    ray.TraceToLight(&sun, lightIndex, filter, transmission, blocker, 3, nullptr);
    return transmission > 0;
}

// Makes a solid more opaque the longer the ray's way through it. The chord is measured in the
// shape's own space, with each box side scaled to length 2, so the object's size and stretch do
// not change the result.
double C3dRay::ThicknessOpacity(const C3dRay& entry, const C3dVector& exitPoint, C3dObject* materialObject,
    C3dObject* shapeObject, double transparency)
{
    const C3dBox& box = shapeObject->ShapeBox();
    // A flat box side has no extent to divide by and keeps the scale 1.
    auto scale = [](double lo, double hi) { return hi - lo != 0 ? 2 / (hi - lo) : 1.0; };
    const C3dVector k(scale(box.min.x, box.max.x), scale(box.min.y, box.max.y), scale(box.min.z, box.max.z));
    const C34Matrix& inverse = shapeObject->Placement().InverseWorldMatrix();
    C3dVector a;
    C3dVector b;
    inverse.TransformPoint(entry.m_origin, a);
    inverse.TransformPoint(exitPoint, b);
    const C3dVector d((b.x - a.x) * k.x, (b.y - a.y) * k.y, (b.z - a.z) * k.z);
    const double chord = std::sqrt(d.SquaredLength());
    C3dMaterial* material = materialObject != nullptr ? materialObject->Material() : nullptr;
    const double own = material != nullptr ? material->ValueComponent(C3dMaterial::kTrans).a : 0;
    // The material's own transparency stretches the chord needed to become opaque: 0 gives 1.1,
    // 0.5 gives 2 and 1 gives 2.9.
    const double spread = std::clamp(2 - (0.5 - own) * 1.8, 1.0, 3.0);
    const double q = std::min(std::pow(chord / spread, 2), 2.0);
    // With own and transparency both 0.5, a chord of 1 gives q = 0.25 and an opacity of 0.25,
    // while a chord of 2 gives q = 1 and full opacity.
    const double r = transparency == 0 ? 1 - q : (transparency - own) * (own + 1) + 1 - q;
    return 1 - std::clamp(r, 0.0, 1.0);
}

// Leaves out black at the maximum depth. The child starts with full weights, so its colour comes
// back unscaled and any weighting is left to the caller.
void C3dRay::TraceSecondary(C3dColor& out)
{
    out = {};
    if (m_pParm == nullptr || m_nDepth >= m_pParm->m_nMaxDepth)
        return;
    C3dVector v = m_pParm->ConeDirectionSample(m_pWorker->m_random, m_nSample, 1.0);
    // TurnToFrame lays the local z along the normal, so the sample's y part becomes the part along
    // the normal.
    std::swap(v.y, v.z);
    v.Normalize();
    const C3dVector direction = TurnToFrame(m_geomNormal, v);
    C3dRay child(*this, m_hitPoint, direction, {1, 1, 1}, {1, 1, 1}, kNear, LREAL_INF, m_pMedium,
        m_pMediumMember, m_nSample);
    child.m_eKind = CRenderCounters::EKind::kAmbient;
    child.m_pShadowNode = m_pShadowNode;
    child.Trace(0, nullptr);
    out = child.m_color;
}

// Radius of the blur disc at distance 100, the distance that both blurred rays pass to
// PerturbDirection. It grows with the mean of specExpColor: about 0.04 for 0, 2.1 for 0.5 and 156
// for 1. The 0 returned without blur makes PerturbDirection do nothing.
double C3dRay::Gloss(const C3dMaterial::SShadeParms& r) const
{
    const uint32_t env = EnvFlags(m_pParm);
    if ((env & (kEnvBlurReflection | kEnvBlurRefraction)) == 0 || m_nSample < 0)
        return 0;
    const double g = (double(r.specExpColor[0]) + r.specExpColor[1] + r.specExpColor[2]) * 0.333333;
    return 100 * std::tan(std::pow(0.5235987755982988, 12 - 12 * g));
}

// Gives the near index over the far one, and fills in the medium behind the surface for the
// refracted ray. Going from no medium into an index of 1.5 yields 0.667. A missing material, or
// one with kMatGlow, counts as index 1.
double C3dRay::RefractionRatio(C3dObject*& farMedium, C3dObject*& farMember) const
{
    const C3dMaterial* near = MaterialOf(m_pMedium, m_pMediumMember);
    const double n1 = near == nullptr || (near->Flags() & kMatGlow) != 0 ? 1.0 : near->Refraction();
    NextMedium(farMedium, farMember);
    const C3dMaterial* far = MaterialOf(farMedium, farMember);
    if (far != nullptr && (far->Flags() & kMatGlow) != 0)
        return n1;
    const double n2 = far != nullptr ? far->Refraction() : 1.0;
    // A far index of 0 cannot be divided by; the ratio 0 sends the ray straight in along the
    // normal.
    return n2 == 0 ? 0 : n1 / n2;
}

// Adds the refracted and then the reflected light to m_color. m_normal serves as the input of the
// direction methods and may be left holding the geometric normal, so code running afterwards must
// not count on the shading normal.
void C3dRay::AddSecondaryRays(const C3dIllumModel& model, C3dMaterial::SShadeParms& r)
{
    const uint32_t env = EnvFlags(m_pParm);
    const C3dVector ns = m_normal;
    // g is turned to face the incoming ray; the side tests below and in AddRefraction rely on
    // that.
    C3dVector g = m_geomNormal;
    if (-DotProduct(m_direction, g) < 0)
        g = g.MulScalar(-1);
    const double gloss = Gloss(r);

    // Must run before the reflection, because total reflection in there moves r.trans into
    // r.reflect, which the model reads further down.
    if ((r.flags & kMatThin) == 0 && (env & kEnvTransparency) != 0)
        AddRefraction(model, r, ns, g, gloss, env);

    if ((env & kEnvReflections) == 0)
        return;
    bool ok = true;
    // An interpolated normal can face away from the ray near a silhouette. The geometric normal
    // then stands in if its flag allows it, otherwise there is no reflection.
    if (-DotProduct(m_direction, ns) < 0) {
        ok = (env & kEnvReflectGeomNormal) != 0;
        m_normal = g;
    } else {
        m_normal = ns;
    }
    if (!ok)
        return;
    C3dColor filter;
    double amount = 0;
    model.Reflection(*this, r, filter, amount);
    if (amount <= 0)
        return;
    C3dVector dir;
    ReflectDirection(dir);
    // A bent shading normal can send the mirrored ray below the real surface. Mirroring about g
    // cannot, since g faces the incoming ray.
    if (DotProduct(dir, g) < 0) {
        if ((env & kEnvReflectGeomNormal) == 0)
            return;
        m_normal = g;
        ReflectDirection(dir);
    }
    const C3dColor w = MulFloat3Scalar(filter, float(amount));
    // w is the share at this hit, w2 the share left over the whole path. Two reflections of 0.02
    // leave 0.0004, under the cutoff of 0.001, so the second is dropped.
    C3dColor w2 = w;
    w2.MulFloat3Components(m_pathWeight);
    if (Average(w2) <= kPathCutoff)
        return;
    C3dRay child(*this, m_hitPoint, dir, w, w2, kNear, LREAL_INF, m_pMedium, m_pMediumMember, m_nSample);
    child.m_eKind = CRenderCounters::EKind::kReflected;
    child.m_nBounces = m_nBounces + 1;
    if ((env & kEnvBlurReflection) != 0 && m_nSample >= 0)
        child.PerturbDirection(m_nSample, 100, gloss);
    // The child needs its own place in the shadow tree, so that its light rays remember blockers
    // apart from this ray's. Without one, no reflection is traced.
    if (m_pShadowNode == nullptr || !m_pShadowNode->ReflectionChild())
        return;
    child.m_pShadowNode = m_pShadowNode->Reflection();
    child.Trace(0, nullptr);
    C3dColor add = child.m_color;
    add.MulFloat3Components(child.m_weight);
    m_color = AddFloat3(m_color, add);
}

// Traces the light seen through the surface, or turns it into reflection when the ray cannot
// leave. Every early return comes before the crossing count is changed.
void C3dRay::AddRefraction(const C3dIllumModel& model, C3dMaterial::SShadeParms& r, const C3dVector& ns,
    const C3dVector& g, double gloss, uint32_t env)
{
    if (-DotProduct(m_direction, ns) < 0) {
        if ((env & kEnvRefractGeomNormal) == 0)
            return;
        m_normal = g;
    } else {
        m_normal = ns;
    }
    C3dColor filter;
    double amount = 0;
    model.Refraction(*this, r, filter, amount);
    if (amount <= 0)
        return;
    C3dObject* farMedium = nullptr;
    C3dObject* farMember = nullptr;
    const double ratio = RefractionRatio(farMedium, farMember);
    C3dVector dir = m_direction;
    if ((env & kEnvRefraction) != 0 && ratio != 1) {
        // The first try uses the normal chosen above. If the bent ray comes out on the viewer's
        // side of g, a second try uses g itself, provided the flag allows it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            uint8_t total = 0;
            RefractDirection(dir, ratio, total);
            if (total != 0) {
                // Under total reflection the see-through share is handed to the reflection, up to
                // a limit that stops a ray from bouncing around inside a solid. Beyond the limit
                // the ray goes straight on.
                if ((env & kEnvInternalReflection) != 0 && m_pParm != nullptr
                    && m_nInternalReflections < m_pParm->m_nMaxInternalReflections) {
                    r.reflect += r.trans;
                    r.trans = 0;
                    ++m_nInternalReflections;
                    return;
                }
                dir = m_direction;
                break;
            }
            if (DotProduct(dir, g) <= 0)
                break;
            if ((env & kEnvRefractGeomNormal) == 0 || attempt == 1)
                return;
            m_normal = g;
        }
    }
    // Passing through the surface ends the run of internal reflections, so the next solid starts
    // with a full allowance.
    if (DotProduct(dir, g) < 0)
        m_nInternalReflections = 0;
    const C3dColor w = MulFloat3Scalar(filter, float(amount));
    C3dColor w2 = w;
    w2.MulFloat3Components(m_pathWeight);
    if (Average(w2) <= kPathCutoff)
        return;
    // An object that is not solid encloses nothing, so the ray stays in its current medium.
    if (m_pHitObject != nullptr && !m_pHitObject->IsSolid()) {
        farMedium = m_pMedium;
        farMember = m_pMediumMember;
    }
    C3dRay child(*this, m_hitPoint, dir, w, w2, kNear, LREAL_INF, farMedium, farMember, m_nSample);
    child.m_eKind = CRenderCounters::EKind::kRefracted;
    child.m_nBounces = m_nBounces + 1;
    if ((env & kEnvBlurRefraction) != 0 && m_nSample >= 0)
        child.PerturbDirection(m_nSample, 100, gloss);
    if (m_pShadowNode == nullptr || !m_pShadowNode->TransmissionChild())
        return;
    child.m_pShadowNode = m_pShadowNode->Transmission();
    // The surface counts as crossed only while the child is traced. Both calls must stay paired
    // around the trace, or the reflection that follows would start from a wrong medium stack.
    Pass(*this, m_pHitObject, 1);
    UpdateMediumStack();
    child.Trace(0, nullptr);
    Pass(*this, m_pHitObject, -1);
    UpdateMediumStack();
    C3dColor add = child.m_color;
    add.MulFloat3Components(child.m_weight);
    m_color = AddFloat3(m_color, add);
}

// Walks up to 64 units along the ray and gathers the light scattered towards its start, with light
// rays to find shadowed stretches. A light ray itself returns white and opacity 0 at once, so it
// does not send further light rays from here.
void C3dRay::HazeLightScatter(uint32_t steps, double density, C3dColor& colorOut, double& opacityOut)
{
    colorOut = {};
    opacityOut = 1.0;
    if (m_bLightRay != 0) {
        colorOut = {1, 1, 1};
        opacityOut = 0;
        return;
    }
    const C3dRaytraceParm* parm = m_pParm;
    if (parm == nullptr)
        return;
    steps = std::clamp<uint32_t>(steps, 1, kMaxHazeSteps);
    // 32 steps give a stride of 2 units, and 4 units after one bounce, so secondary rays cost
    // less. The clamp above keeps a step count of 0 from dividing here.
    const double h = 64.0 / steps * (m_nBounces + 1);
    density *= 2;
    const C3dEnvParm* env = parm->m_pEnv;
    const double sl = env != nullptr ? env->m_eShadowIntensity : 1.0;
    const bool shadows = env != nullptr && (env->m_nFlags & 0x8) != 0;
    const bool hasHit = m_pHitObject != nullptr;
    C3dColor sum;
    for (double t = 0; t <= 64 && !(hasHit && t > m_eHitDistance); t += h) {
        const C3dVector point = C3dVector::Add(m_segmentStart, m_direction.MulScalar(t));
        for (size_t i = 0; i < parm->m_lights.size(); ++i) {
            C3dLight& light = *parm->m_lights[i];
            const uint32_t lf = light.Flags2();
            if ((lf & 0x100) == 0)
                continue;
            C3dColor c;
            double intensity = 0;
            light.IlluminationFor(*this, parm->m_sceneBox, point, c, intensity);
            if (std::fabs(intensity) < 0.0001
                || (std::fabs(c.x) <= 0.0001 && std::fabs(c.y) <= 0.0001 && std::fabs(c.z) <= 0.0001))
                continue;
            if ((lf & C3dLight::kFalloffNone) == 0) {
                C3dVector position;
                light.WorldPosition(position);
                intensity *= light.Falloff(std::sqrt(VectorDifference(position, point).SquaredLength()));
                if (std::fabs(intensity) < 0.0001)
                    continue;
            }
            if (light.ClassTag() != C3dSunLight::kClassTag)
                intensity *= 2.4;
            if (shadows && (lf & C3dLight::kLightNoShadows) == 0) {
                C3dColor c2;
                double t2 = 0;
                TraceToLightFrom(point, light, int32_t(i), c2, t2);
                const double g = light.m_ShadowAmbience;
                const C3dColor& sc = light.m_ShadowColor;
                // The shadow colour is added before the tests below, which may drop the light
                // altogether where it is blocked.
                if (std::fabs(g) >= 0.0001 && !(sc.x == 0 && sc.y == 0 && sc.z == 0))
                    sum = AddFloat3(sum, MulFloat3Scalar(sc, float((1 - sl) * (1 - t2) * g)));
                if (sl > 0) {
                    // sl is the part of the blocked light that is kept. Intensity 1 with t2 = 0.25
                    // and sl = 0.4 gives 0.25 + 0.75 * 0.4 = 0.55; the tint is blended in the same
                    // way.
                    intensity = intensity * t2 + (intensity - intensity * t2) * sl;
                    C3dColor shadowed = c;
                    shadowed.MulFloat3Components(c2);
                    c = AddFloat3(shadowed, MulFloat3Scalar(SubFloat3(c, shadowed), float(sl)));
                    if (std::fabs(intensity) < 0.0001)
                        continue;
                } else {
                    if (std::fabs(t2) < 0.0001 || (c2.x == 0 && c2.y == 0 && c2.z == 0))
                        continue;
                    intensity *= t2;
                    c.MulFloat3Components(c2);
                }
            }
            // The weight falls linearly with distance and reaches 0 at 64, so the walk ends
            // without a visible edge.
            sum = AddFloat3(sum, MulFloat3Scalar(c, float(intensity * (1 - t / 64) * 1.2 * (2 * density))));
        }
    }
    // Divides by the step setting, not by the points visited, so a ray that hits something close
    // gathers less haze.
    const float divisor = float(2.0 * steps);
    colorOut
        = {std::min(sum.x / divisor, 1.0f), std::min(sum.y / divisor, 1.0f), std::min(sum.z / divisor, 1.0f)};
}
