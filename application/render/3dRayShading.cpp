// Shading of a ray: the trace of camera, light and picking rays, the light rays towards each light,
// the reflected and refracted children, the indirect ambient ray and the opacity of see-through
// solids.
#include "application/materials/material/3dIllumModel.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dShadingHit.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

namespace {

using SShadeParms = C3dMaterial::SShadeParms;

// Material flags read by the tracer.
constexpr uint32_t kMatThick = C3dMaterial::kFlagThick;
constexpr uint32_t kMatGlow = C3dMaterial::kFlagTracerEvaluated;
constexpr uint32_t kMatThin = C3dMaterial::kFlagThin;
constexpr uint32_t kMatTextured = C3dMaterial::kFlagTextured;
constexpr uint32_t kMatNoShadowsCast = C3dMaterial::kFlagNoShadowsCast;
constexpr uint32_t kMatVolume = C3dMaterial::kFlagVolume;
constexpr uint32_t kMatShadedVolume = C3dMaterial::kFlagShadedVolume;
constexpr uint32_t kMatScatterVolume = C3dMaterial::kFlagScatterVolume;
constexpr uint32_t kMatVolumes = C3dMaterial::kFlagVolumeKinds;
constexpr uint32_t kMatBehind = C3dMaterial::kFlagBehind;
constexpr uint32_t kMatTintByDistance = C3dMaterial::kFlagTintByDistance;
constexpr uint32_t kMatTintGradient = C3dMaterial::kFlagTintGradient;
constexpr uint32_t kMatSelfUnshadowed = C3dMaterial::kFlagSelfUnshadowed;
// The flags of a glowing hit's record.
constexpr uint32_t kGlowFlags
    = kMatThin | C3dMaterial::kFlagIllumination | kMatNoShadowsCast | kMatBehind | kMatSelfUnshadowed;
// Pins the combined value, so that a change to one of the C3dMaterial flags stops the build here
// instead of quietly altering how glowing hits are traced.
static_assert(kGlowFlags == 0x2020A8);

// Environment render flags.
constexpr uint32_t kEnvTransparency = 0x2;
constexpr uint32_t kEnvTextures = 0x200;
constexpr uint32_t kEnvSelectionImage = 0x400;
constexpr uint32_t kEnvDepthImage = 0x800;
constexpr uint32_t kEnvHeightImage = 0x1000;

// Near limit of the rays that carry on from a hit. They start exactly on the surface, so with a
// limit of zero they could find that same surface again.
constexpr double kContinueNear = 0.0001;
// A light ray with more than this left to travel when it misses is taken to head for a light
// beyond the clouds, and gets the cloud shadow.
constexpr double kSunDistance = 1e9;

// Gives a at t = 0 and b at t = 1. t is not clamped, so callers keep it within 0 to 1.
C3dColor Blend(const C3dColor& a, const C3dColor& b, float t)
{
    return AddFloat3(a, MulFloat3Scalar(SubFloat3(b, a), t));
}

// The member's material wins over the group's. The result is null when both pointers are null, so
// callers have to test it.
C3dMaterial* MaterialOf(C3dObject* object, C3dObject* member)
{
    C3dObject* owner = member != nullptr ? member : object;
    return owner != nullptr ? owner->Material() : nullptr;
}

// The material that shades the ray's hit on the shading object. Metaball and tiny-blob groups all
// name the shared prototype as their hit: theirs is the one the hit left in the worker's state (the
// dominant member's or the members' blend), the prototype's own without one.
C3dMaterial* SurfaceMaterial(const C3dRay& ray, const C3dObject* shading)
{
    if (shading == nullptr)
        return nullptr;
    if (shading == C3dBlob::Prototype())
        if (C3dMaterial* blob = C3dBlob::HitMaterial(ray); blob != nullptr)
            return blob;
    return shading->Material();
}

// Without parameters or environment the flags read as 0, which also turns textures and see-through
// shadows off.
uint32_t EnvFlags(const C3dRaytraceParm* parm)
{
    return parm != nullptr && parm->m_pEnv != nullptr ? parm->m_pEnv->m_nFlags : 0;
}

C3dSky* SkyOf(const C3dRaytraceParm* parm)
{
    return parm != nullptr && parm->m_pEnv != nullptr ? parm->m_pEnv->m_pSky : nullptr;
}

// Walks up the parents, so an object counts as selected when a group above it is.
bool IsSelectedInTree(C3dObject* object)
{
    for (C3dObject* o = object; o != nullptr; o = o->Parent())
        if (o->IsSelected())
            return true;
    return false;
}

// Raises (by +1) or lowers (-1) the crossing count the ray's worker keeps for the object.
void Pass(const C3dRay& ray, C3dObject* object, int32_t by)
{
    if (object != nullptr)
        object->SetRayCrossings(ray, object->RayCrossings(ray) + by);
}

} // namespace

// The hit object's crossing count is raised just while the child traces, so that inside tests made
// further down the chain see the surface as crossed. The medium stack is refreshed after both
// changes. The two Pass calls must stay balanced, because the count lives in the worker's state
// and outlasts this ray.
void C3dRay::TraceContinuation(C3dRay& child, int32_t cacheState, C3dObject* cacheObject)
{
    Pass(*this, m_pHitObject, 1);
    UpdateMediumStack();
    child.Trace(cacheState, cacheObject);
    Pass(*this, m_pHitObject, -1);
    UpdateMediumStack();
}

// Finds what the ray travels through behind its hit. Crossing an object that is not solid leaves
// the medium as it was, while a solid one means entering or leaving, which NextMedium works out.
void C3dRay::ContinuationMedium(C3dObject*& medium, C3dObject*& member) const
{
    if (m_pHitObject != nullptr && !m_pHitObject->IsSolid()) {
        medium = m_pMedium;
        member = m_pMediumMember;
        return;
    }
    NextMedium(medium, member);
}

// Hands the path so far to a child that goes straight on, then traces it. A light ray passes on
// the distance still left: with the light 10 away and a hit at 4, the child gets 6.
void C3dRay::Continue(C3dRay& child)
{
    child.m_eSegmentLength = m_eSegmentLength;
    child.m_segmentStart = m_segmentStart;
    if (m_bLightRay != 0)
        child.m_eLightDistance = m_eLightDistance - m_eHitDistance;
    else
        child.m_pShadowNode = m_pShadowNode;
    TraceContinuation(child, 0, nullptr);
}

// Stops a light ray's child at the light, so that objects behind the light cast no shadow. Other
// rays run on without limit.
double C3dRay::ContinuationFar() const
{
    return m_bLightRay != 0 ? m_eLightDistance - m_eHitDistance : LREAL_INF;
}

// Finds the hit, works out what the medium in front of it does to the light, then shades the hit
// or the sky. Light rays deliver their result in m_eTransmission, m_filter and m_pBlocker, the
// others in m_color and m_weight.
void C3dRay::Trace(int32_t cacheState, C3dObject* cacheObject)
{
    // The budget is a counter shared through the pointer. Camera rays alone use it up, but once it
    // is spent the other kinds stop here too.
    if (m_pRayBudget != nullptr) {
        if (*m_pRayBudget >= kRayBudget) {
            // An exhausted budget blocks light rays, so that shadows stay.
            if (m_bLightRay != 0) {
                m_eTransmission = 0;
                m_filter = {};
            }
            return;
        }
        if (m_bCameraRay != 0)
            ++*m_pRayBudget;
    }
    if (m_pStats != nullptr) {
        if (m_bCameraRay != 0)
            ++m_pStats->m_nPrimaryRays;
        else if (m_bLightRay != 0)
            ++m_pStats->m_nShadowRays;
    }
    if (m_pWorker != nullptr)
        ++m_pWorker->m_counters.m_rays[size_t(m_eKind)];
    C3dRaytraceParm* parm = m_pParm;
    bool hit = false;
    // A light ray with cache state 2 skips the search and goes on as a miss. The medium and the
    // clouds can still dim it.
    if (!(m_bLightRay != 0 && cacheState == 2) && parm != nullptr && parm->m_pAccel != nullptr) {
        // Kept for the second query, which has to search the full range again and not just the
        // part up to the first hit.
        const double far = m_eFar;
        const double nearest = m_eNearest;
        hit = parm->m_pAccel->Query(*this);
        // A first hit that lets light on (a material changed since the set-up) needs the nearest.
        if (hit && m_bAnyHit != 0 && !HitStopsLight()) {
            m_bAnyHit = 0;
            ClearHitRecord_();
            m_eFar = far;
            m_eNearest = nearest;
            hit = parm->m_pAccel->Query(*this);
        }
    }
    static_cast<void>(cacheObject);
    if (!hit)
        m_pHitObject = nullptr;
    // Picking needs the hit record alone. On a miss the object pointer has just been cleared, so
    // the caller can tell the two apart.
    if (m_bPickRay != 0)
        return;
    const uint32_t env = EnvFlags(parm);
    // The diagnostic images replace shading altogether, so no child rays are traced for them.
    if (parm != nullptr && (env & (kEnvSelectionImage | kEnvHeightImage | kEnvDepthImage)) != 0) {
        ShadeDiagnostic(env, hit);
        return;
    }

    // The medium the ray travelled through.
    double w = 1.0;
    // f tints and w dims whatever lies behind the medium, while volume and opacity hold what a
    // march gathers on the way. These start values change nothing, which is right for a ray
    // without a medium.
    C3dColor f {1, 1, 1};
    C3dColor volume;
    double opacity = 0;
    bool additive = false;
    if (m_pMedium != nullptr) {
        C3dMaterial* medium = MaterialOf(m_pMedium, m_pMediumMember);
        const uint32_t mf = medium != nullptr ? medium->Flags() : 0;
        // Light rays cross media with either of these flags as if they were empty space.
        if (medium != nullptr && !(m_bLightRay != 0 && (mf & (kMatBehind | kMatNoShadowsCast)) != 0)) {
            C3dColor tint {1, 1, 1};
            if ((mf & kMatThin) == 0) {
                const z3dC3VctR& vc = medium->VolumeColor();
                tint = {float(vc.x), float(vc.y), float(vc.z)};
                C3dColor top {1, 1, 1};
                // The tint grows with the square of the distance. At distance 2, t is 0.12, and a
                // volume colour of 0.5 gives 0.5 + 0.5 * 0.88 = 0.94. From about 5.8 on the full
                // colour is reached. A miss keeps the full colour too.
                if ((mf & kMatTintByDistance) != 0) {
                    if (hit) {
                        const double t = std::min(1.0, 0.03 * m_eHitDistance * m_eHitDistance);
                        tint = AddFloat3(tint, MulFloat3Scalar(SubFloat3({1, 1, 1}, tint), float(1 - t)));
                        // With top equal to the tint, the height gradient below has nothing left
                        // to blend for such a material.
                        top = tint;
                    }
                } else if (!hit) {
                    top = tint;
                }
                // Blends by the height of the hit in the medium's own box, from the tint at the
                // bottom to top at the upper edge. A box without height counts as bottom, which
                // avoids a division by zero.
                if ((mf & kMatTintGradient) != 0 && hit) {
                    C3dVector local;
                    m_pMedium->Placement().InverseWorldMatrix().TransformPoint(m_hitPoint, local);
                    const C3dBox& box = m_pMedium->ShapeBox();
                    const double span = box.max.y - box.min.y;
                    const double y = std::clamp(local.y, box.min.y, box.max.y);
                    const double t = span != 0 ? (y - box.min.y) / span : 0;
                    tint = Blend(tint, top, float(t));
                }
            }
            const double n = medium->Refraction();
            if ((mf & (kMatThick | kMatGlow | kMatVolumes)) == 0 && n > 1) {
                // e equals exp(-2 * (n - 1)) and is the least that gets through. For n = 1.5 it is
                // about 0.37; a hit at distance 10 gives w = 1 - 0.2 * 0.63 = 0.87, and from
                // distance 50 on w stays at e. A miss counts as endlessly far and gets e at once.
                const double e = CMath::exp2_((n - 1) * -2.8853900817779268);
                w = hit ? std::max(0.0, 1 - 0.02 * (1 - e) * m_eHitDistance) : 0;
                w = std::max(w, e);
            }
            f = tint;
            // The marches run before the hit is shaded, while m_eSegmentLength still ends at this
            // ray's origin. They count on that for their haze distance.
            if ((mf & kMatVolume) != 0) {
                MarchVolume(m_pMedium, *medium, volume, opacity, tint);
                additive = (mf & kMatBehind) != 0;
            }
            if ((mf & kMatShadedVolume) != 0) {
                MarchShadedVolume(m_pMedium, *medium, volume, opacity, tint);
                additive = (mf & kMatBehind) != 0;
            }
            if ((mf & kMatScatterVolume) != 0) {
                MarchScatterVolume(m_pMedium, *medium, volume, opacity, tint);
                additive = (mf & kMatBehind) != 0;
            }
        }
    }

    C3dSky* sky = SkyOf(parm);
    if (!hit) {
        if (m_bLightRay != 0) {
            if (m_eLightDistance > kSunDistance && sky != nullptr)
                sky->CloudShadow(*this);
            if (w != 1)
                m_eTransmission *= w;
            m_filter.MulFloat3Components(f);
            // March returns a white volume to light rays, so the filter keeps its colour and just
            // the transmission drops.
            if (opacity != 0) {
                m_eTransmission *= 1 - opacity;
                m_filter.MulFloat3Components(volume);
            }
            return;
        }
        m_color = {};
        if (sky != nullptr)
            sky->SkyColorForRay(*this);
        if (w != 1)
            m_weight = MulFloat3Scalar(m_weight, float(w));
        m_weight.MulFloat3Components(f);
        // A volume gathered front to back already carries its own opacity, so the background alone
        // is scaled: with opacity 0.25 a sky of 0.8 adds 0.6. The additive kind leaves the
        // background at full strength and scales the volume instead.
        if (opacity != 0)
            m_color = additive ? AddFloat3(MulFloat3Scalar(volume, float(opacity)), m_color)
                               : AddFloat3(MulFloat3Scalar(m_color, float(1 - opacity)), volume);
        return;
    }

    // Adds up the path over the surfaces the ray went straight through, because Continue passes
    // the sum on. Haze at a later hit then covers the whole way and not just the last piece.
    m_eSegmentLength += m_eHitDistance;
    C3dObject* shading = m_pHitMember != nullptr ? m_pShadingObject : m_pHitObject;
    C3dMaterial* material = SurfaceMaterial(*this, shading);
    if (material == nullptr)
        return;
    if (m_bLightRay != 0 && HitStopsLight()) {
        // What the light-ray shading gives such a surface, without its parameters: nothing gets
        // through, and the object is the opaque blocker.
        m_eTransmission = 0;
        m_filter = {};
        m_pBlocker = m_pHitObject;
        return;
    }
    // The boundary of a volume has no surface to shade. The ray goes straight on, and the child
    // marches the inside when the volume has become its medium. Past the depth limit the ray's
    // results stay as they are.
    if ((material->Flags() & kMatVolumes) != 0) {
        if (m_nDepth >= kMaxContinuationDepth)
            return;
        C3dObject* medium = nullptr;
        C3dObject* member = nullptr;
        ContinuationMedium(medium, member);
        C3dRay child(*this, m_hitPoint, m_direction, {1, 1, 1}, {1, 1, 1}, kContinueNear, ContinuationFar(),
            medium, member, m_nSample);
        Continue(child);
        if (m_bLightRay != 0) {
            // The child's results replace this ray's own, and the volume crossed in front of this
            // hit is applied on top of them.
            m_eTransmission = child.m_eTransmission;
            m_filter = child.m_filter;
            m_pBlocker = child.m_pBlocker;
            if (opacity != 0) {
                m_eTransmission *= 1 - opacity;
                m_filter.MulFloat3Components(volume);
            }
            return;
        }
        m_color = additive ? AddFloat3(MulFloat3Scalar(volume, float(opacity)), child.m_color)
                           : AddFloat3(MulFloat3Scalar(child.m_color, float(1 - opacity)), volume);
        return;
    }

    SShadeParms r;
    material->GetShadeParms(r);
    // A plain height field with a colour table takes its diffuse colour from the height. Object
    // heights are centred on zero, so the 0.5 moves them to 0 to 1: with a span of 4, y = 1 looks
    // up 0.75. A flat field uses the middle.
    if (m_pHitObject->ClassTag() == C3dHeightField::kClassPlain) {
        auto* terrain = static_cast<C3dHeightField*>(m_pHitObject);
        if (terrain->HasColorTable()) {
            const C3dBox& box = terrain->ShapeBox();
            const double span = box.max.y - box.min.y;
            const CImVector colour = terrain->ColorAt((span != 0 ? m_objPoint.y / span : 0) + 0.5);
            r.diffuseColor[0] = float(colour.R_()) / 255;
            r.diffuseColor[1] = float(colour.G_()) / 255;
            r.diffuseColor[2] = float(colour.B_()) / 255;
        }
    }
    // A set texture bit also proves that parm is not null, which the scene box below depends on.
    // Textures may change the shading values and the normal, so this comes before DeriveTerms.
    if ((env & kEnvTextures) != 0 && (material->Flags() & kMatTextured) != 0) {
        C3dShadingHit sh;
        sh.Start(m_pHitObject, m_hitPoint, m_normal);
        sh.objectPoint = m_objPoint;
        sh.distance = m_eHitDistance;
        sh.u = m_eU;
        sh.v = m_eV;
        sh.dPdu = m_dPdu;
        sh.dPdv = m_dPdv;
        sh.materialOwner = m_pHitMember != nullptr ? shading : nullptr;
        material->ShadeHit(sh, r, parm->m_sceneBox);
        m_normal = sh.shadingNormal;
    }
    // The grazing and facing terms go into this hit's record: the material is shared by every worker.
    material->DeriveTerms(r);
    // The glow shows through ambient light alone. With trans 0.5 and a factor of 0.8, t is 1 -
    // 0.75 * 0.8 = 0.4 and ambient is 0.24. A factor of 0 gives t = 1 and no ambient, so the hit
    // vanishes.
    if ((material->Flags() & kMatGlow) != 0) {
        const double s = shading->GlowFactor(*this);
        const double t = 1 - (1 - r.trans * r.trans) * s;
        std::copy(r.diffuseColor, r.diffuseColor + 3, r.ambientColor);
        // Replaces the flags in this hit's record, not in the material, so the shading below takes
        // the thin and behind paths for it.
        r.flags = kGlowFlags;
        r.diffuse = r.specular = r.reflect = r.bump = r.refraction = r.metallic = 0;
        r.grazingLoss = r.facingGain = 0;
        r.ambient = 0.4 - 0.4 * t;
        r.trans = t;
    }
    // Thin surfaces do not bend rays. This stands after DeriveTerms because it clears two terms of
    // the record.
    if ((material->Flags() & kMatThin) != 0) {
        r.refraction = 1.0;
        r.grazingLoss = r.facingGain = 0;
    }
    if (m_bLightRay != 0) {
        ShadeLightRayHit(*material, r, shading, w, f, volume, opacity);
        return;
    }
    ShadeSurface(*material, r, shading, w, f, volume, opacity, additive);
}

// Tells whether the material as a whole blocks light, without computing shading values. A hit
// without a material does not stop light, so an any-hit query that returns one is repeated for the
// nearest hit.
bool C3dRay::HitStopsLight() const
{
    const C3dObject* shading = m_pHitMember != nullptr ? m_pShadingObject : m_pHitObject;
    const C3dMaterial* material = SurfaceMaterial(*this, shading);
    return material != nullptr && material->StopsLightRays();
}

// Writes one grey value per ray. If several of the flags are set, selection goes before height and
// height before depth. m_pParm must not be null, which Trace checks before the call.
void C3dRay::ShadeDiagnostic(uint32_t env, bool hit)
{
    const C3dRaytraceParm& parm = *m_pParm;
    if ((env & kEnvSelectionImage) != 0) {
        C3dObject* object = m_pHitMember != nullptr ? m_pHitMember : m_pHitObject;
        const float v = hit && IsSelectedInTree(object) ? 1.0f : 0.0f;
        m_color = {v, v, v};
        return;
    }
    // Height runs from 0 at the bottom of the scene box to 1 at its top: in a box from 0 to 20, a
    // hit at 5 gives 0.25. A miss is black.
    if ((env & kEnvHeightImage) != 0) {
        float v = 0;
        if (hit)
            v = float(
                (m_hitPoint.y - parm.m_sceneBox.min.y) / (parm.m_sceneBox.max.y - parm.m_sceneBox.min.y));
        m_color = {v, v, v};
        return;
    }
    // A miss is white, the same as the far end of the view box. Hits are placed by their camera
    // depth between the box's two z limits.
    float v = 1;
    if (hit) {
        C3dVector camera;
        parm.m_invView.TransformPoint(m_hitPoint, camera);
        v = float((camera.z - parm.m_viewBox.min.z) / (parm.m_viewBox.max.z - parm.m_viewBox.min.z));
    }
    m_color = {v, v, v};
}

// Colours a hit for rays that are not light rays. Rays that must be known before shading go first,
// then the model with its secondary rays and haze, and last the layers that are mixed with the
// finished colour.
void C3dRay::ShadeSurface(C3dMaterial& material, SShadeParms& r, C3dObject* shading, double w,
    const C3dColor& f, const C3dColor& volume, double opacity, bool additive)
{
    C3dRaytraceParm* parm = m_pParm;
    double seeOpacity = 1.0;
    C3dColor seen;
    // Traced before the model runs, so that m_behindColor is already filled when Shade is called.
    if ((r.flags & kMatBehind) != 0 && m_nDepth < kMaxContinuationDepth) {
        C3dObject* medium = nullptr;
        C3dObject* member = nullptr;
        ContinuationMedium(medium, member);
        C3dRay child(*this, m_hitPoint, m_direction, {1, 1, 1}, {1, 1, 1}, kContinueNear, LREAL_INF, medium,
            member, m_nSample);
        Continue(child);
        m_behindColor = child.m_color;
    }
    // A thick solid is met twice. The entry hit shades the surface and mixes in what is seen
    // through it, while the exit hit just reports where the ray left, so that the entry can work
    // out the thickness.
    if ((r.flags & kMatThick) != 0 && m_nDepth < kMaxContinuationDepth) {
        C3dObject* medium = nullptr;
        C3dObject* member = nullptr;
        ContinuationMedium(medium, member);
        C3dRay child(*this, m_hitPoint, m_direction, {1, 1, 1}, {1, 1, 1}, kContinueNear, LREAL_INF, medium,
            member, m_nSample);
        // Cleared first, so that a set flag afterwards proves that the exit was found further down
        // this chain.
        child.m_bExitKnown = 0;
        Continue(child);
        if (m_pHitObject->IsRayInside(*this)) {
            // The exit of a see-through solid: tell the ray that entered it where the chain left.
            for (C3dRay* ray = this; ray->m_pParent != nullptr; ray = ray->m_pParent) {
                const C3dVector& a = ray->m_direction;
                const C3dVector& b = ray->m_pParent->m_direction;
                // A change of direction marks a reflected or refracted ray. The straight chain
                // from the entry ends there, so no exit is reported past it.
                if (a.x != b.x || a.y != b.y || a.z != b.z)
                    break;
                if (ray->m_pParent->m_pHitObject == m_pHitObject) {
                    ray->m_bExitKnown = 1;
                    ray->m_exitPoint = m_hitPoint;
                    break;
                }
            }
            m_color = child.m_color;
            return;
        }
        // The transparency is taken out of the record, so the model shades the surface as opaque.
        // It comes back below as seeOpacity, and the thin branch further down finds 0 and does not
        // apply it a second time.
        const double d = r.trans;
        r.trans = 0;
        const C3dVector exit = child.m_bExitKnown != 0 ? child.m_exitPoint : child.m_hitPoint;
        // Solids get an opacity that depends on the path inside. Others have no thickness and use
        // the plain complement: d = 0.7 gives 0.3.
        seeOpacity = shading->IsSolid() ? ThicknessOpacity(child, exit, shading, shading, d) : 1 - d;
        seen = child.m_color;
    }
    if (w != 1)
        m_weight = MulFloat3Scalar(m_weight, float(w));
    m_weight.MulFloat3Components(f);
    const C3dIllumModel* model = material.IllumModel();
    model->Shade(*this, r, m_color);
    // Reflection and refraction are limited by m_nBounces. The straight continuations are counted
    // apart, through m_nDepth.
    if (parm != nullptr && m_nBounces < parm->m_nMaxDepth)
        AddSecondaryRays(*model, r);
    // Haze goes on before the see-through colours are mixed in. Those come from children that
    // hazed them over the longer path already, and would otherwise be hazed twice.
    if (C3dSky* sky = SkyOf(parm))
        sky->HazeAlongRay(*this, m_eSegmentLength);
    // At seeOpacity 0.3 the surface gives 30 percent and the view through it 70 percent.
    if (seeOpacity != 1)
        m_color = AddFloat3(
            MulFloat3Scalar(m_color, float(seeOpacity)), MulFloat3Scalar(seen, float(1 - seeOpacity)));
    // Thin surfaces blend by trans alone, with no thickness: 0.25 keeps three quarters of the
    // surface colour.
    if ((r.flags & kMatThin) != 0 && r.trans > 0 && m_nDepth < kMaxContinuationDepth) {
        C3dObject* medium = nullptr;
        C3dObject* member = nullptr;
        ContinuationMedium(medium, member);
        C3dRay child(*this, m_hitPoint, m_direction, {1, 1, 1}, {1, 1, 1}, kContinueNear, LREAL_INF, medium,
            member, m_nSample);
        Continue(child);
        m_color = Blend(m_color, child.m_color, float(r.trans));
    }
    // The volume lies between the origin and the hit, so it covers the finished colour and has to
    // come last.
    if (opacity != 0)
        m_color = additive ? AddFloat3(MulFloat3Scalar(volume, float(opacity)), m_color)
                           : AddFloat3(MulFloat3Scalar(m_color, float(1 - opacity)), volume);
}

// Works out how much light gets past one surface, then multiplies in what the rest of the way to
// the light lets through. An early return means that the light is blocked here.
void C3dRay::ShadeLightRayHit(C3dMaterial& material, SShadeParms& r, C3dObject* shading, double w,
    const C3dColor& f, const C3dColor& volume, double opacity)
{
    const uint32_t env = EnvFlags(m_pParm);
    bool passThrough = (r.flags & kMatNoShadowsCast) != 0;
    // Keeps an object from shadowing itself: the surface is skipped when the ray before this one
    // hit the same shading object.
    if (!passThrough && (r.flags & kMatSelfUnshadowed) != 0 && m_pParent != nullptr) {
        const C3dRay& p = *m_pParent;
        passThrough = (p.m_pHitMember != nullptr ? p.m_pShadingObject : p.m_pHitObject) == shading;
    }
    C3dColor c;
    double t = 0;
    if (!passThrough) {
        material.IllumModel()->Transparency(*this, r, c, t);
        // Lifts the filter towards white as more light gets through: a channel of 0.2 with t = 0.5
        // becomes 0.6.
        if ((r.flags & kMatThin) != 0)
            c = AddFloat3(c, MulFloat3Scalar(SubFloat3({1, 1, 1}, c), float(t)));
        // Such a surface blocks light only if the ray is inside the object and does not itself
        // continue another light ray.
        if ((r.flags & kMatBehind) != 0
            && (!m_pHitObject->IsRayInside(*this) || (m_pParent != nullptr && m_pParent->m_bLightRay != 0)))
            passThrough = true;
    }
    if (!passThrough) {
        // The entry into a thick solid lets the light through whole. The loss is charged once, at
        // the exit, where the path inside is known.
        if ((r.flags & kMatThick) != 0) {
            t = 1;
            c = {1, 1, 1};
            if (m_pHitObject->IsRayInside(*this) || !shading->IsSolid()) {
                const double d = r.trans;
                r.trans = 0;
                // Goes back along the light rays to the nearest one whose parent hit this same
                // object, because that ray starts on the object and so measures the way inside.
                // Without one, this ray serves as the entry.
                C3dRay* entry = this;
                for (C3dRay* ray = this; ray->m_pParent != nullptr && ray->m_bLightRay != 0;
                     ray = ray->m_pParent)
                    if (ray->m_pParent->m_pHitObject == m_pHitObject) {
                        entry = ray;
                        break;
                    }
                const double x
                    = shading->IsSolid() ? ThicknessOpacity(*entry, m_hitPoint, shading, shading, d) : 1 - d;
                // The material's transparency value is the floor: with a = 0.2 and x = 0.5, t is 1
                // - 0.8 * 0.5 = 0.6.
                const double a = material.ValueComponent(C3dMaterial::kTrans).a;
                t = 1 - (1 - a) * x;
            }
        }
        t *= w;
        c.MulFloat3Components(f);
        if (t == 0) {
            m_eTransmission = 0;
            m_filter = {};
            // The object is named as blocker just when its transparency is plainly zero. A zero
            // that comes from a texture or from thickness may hold for this point alone.
            const C3dMaterial::CValueComponent& trans = material.ValueComponent(C3dMaterial::kTrans);
            if (trans.a == 0 && trans.textures[0] == nullptr && (r.flags & (kMatThick | kMatBehind)) == 0)
                m_pBlocker = m_pHitObject;
            return;
        }
        // With transparency switched off, even a surface that lets 90 percent through casts a full
        // shadow.
        if ((env & kEnvTransparency) == 0) {
            m_eTransmission = 0;
            m_filter = {};
            m_pBlocker = m_pHitObject;
            return;
        }
        m_eTransmission *= t;
        m_filter.MulFloat3Components(c);
    }
    // Surfaces that are passed through go on whatever the depth. The others stop at the limit and
    // keep the transmission reached so far.
    if (passThrough || m_nDepth < kMaxContinuationDepth) {
        C3dObject* medium = nullptr;
        C3dObject* member = nullptr;
        ContinuationMedium(medium, member);
        C3dRay child(*this, m_hitPoint, m_direction, {1, 1, 1}, {1, 1, 1}, kContinueNear, ContinuationFar(),
            medium, member, m_nSample);
        Continue(child);
        // Losses along the way multiply: 0.5 here and 0.4 further on leave 0.2. The blocker is the
        // one the child found, if it found one.
        m_eTransmission *= child.m_eTransmission;
        m_filter.MulFloat3Components(child.m_filter);
        m_pBlocker = child.m_pBlocker;
    }
    if (opacity != 0) {
        m_eTransmission *= 1 - opacity;
        m_filter.MulFloat3Components(volume);
    }
}
