// The gradient and the stored gel of a light, and the steps of the illumination that use them.
#include "application/materials/gradient/3dGradient.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/3dShadingHit.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <cmath>

namespace {

// Gives an element that owns its record a number no entry of its type has yet, from the process's
// identity counter.
void ChooseFreeNumber(C3dBase& element, CResourceEnv* env)
{
    CResEntry entry;
    // Number 0 stands for no number yet, so the element gets a first one before the lookups below.
    if (element.ResourceId() == 0)
        element.RenewResourceId();
    // Each number that already has an entry of this type is passed over, so writing the element
    // cannot land on an entry that is already stored.
    while (env->GetResEntry(CResRef(element.ResTypeName(), element.ResourceId()), entry))
        element.RenewResourceId();
}

// Removes the element's stored resources (a material's textures with it) when the environment holds
// its entry.
int32_t RemoveOwnEntry(C3dBase& element, CSubscriber& block)
{
    int32_t code = kErrNone;
    // The logical system is preferred and the physical one is the fallback. When neither yields an
    // environment, the code filled in here is the result.
    CResourceEnv* env
        = ResourceEnvOf(block.SystemLog() ? block.SystemLog() : block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    CResEntry entry;
    // An element that was never numbered or never stored counts as removed, so the caller goes on
    // with its remaining resources.
    if (element.ResourceId() == 0
        || !env->GetResEntry(CResRef(element.ResTypeName(), element.ResourceId()), entry))
        return kErrNone;
    return element.RemoveResource(block, element.ResourceId());
}

} // namespace

void C3dLight::DropGradient_()
{
    if (m_Gradient)
        DisposeSceneObject(m_Gradient);
    m_Gradient = nullptr;
}

// The target gets a copy of its own, not a shared pointer. Without a gradient here the target is
// left as it is and the call succeeds.
int32_t C3dLight::CopyGradientTo_(C3dLight& target) const
{
    if (!m_Gradient)
        return kErrNone;
    C3dGradient* copy = nullptr;
    if (PoolCreate(copy) != kErrNone)
        return kErrMemory;
    // The copy is not attached to the target yet, so a failure deletes it and leaves the target
    // untouched.
    if (!copy->IsValid() || copy->CopyFrom(*m_Gradient) != kErrNone) {
        delete copy;
        return kErrMemory;
    }
    target.m_Gradient = copy;
    return kErrNone;
}

void C3dLight::SetGel(C3dMaterial* material)
{
    // Setting the same gel again has to stop here: with a single reference left, the drop below
    // would dispose of the very gel that is then stored.
    if (material == m_Gel)
        return;
    if (m_Gel && m_Gel->DropReference() <= 0)
        DisposeSceneObject(m_Gel);
    m_Gel = material;
    if (m_Gel)
        m_Gel->AddReference();
}

void C3dLight::GelReference_(uint32_t& tag, int32_t& identifier) const
{
    // A pair of zeros means no gel, and ReadGelAndGradient_ loads one only when both numbers are
    // non-zero.
    tag = m_Gel ? m_Gel->ClassTag() : 0;
    identifier = m_Gel ? m_Gel->ResourceId() : 0;
}

void C3dLight::GradientReference_(uint32_t& tag, int32_t& identifier) const
{
    tag = m_Gradient ? m_Gradient->ClassTag() : 0;
    identifier = m_Gradient ? m_Gradient->ResourceId() : 0;
}

// Works from the numbers ReadRecord kept in m_Link, which must not be null here; ReadResource
// checks that first.
int32_t C3dLight::ReadGelAndGradient_(CSpoolSys* system, CSubscriber& block)
{
    if (m_Link->gelTag != 0 && m_Link->gelId != 0) {
        C3dMaterial* gel = C3dMaterial::CreateDefault();
        if (!gel)
            return kErrMemory;
        // The light takes the gel before its resource is read, so a failed read leaves it held by
        // the light and not stray.
        SetGel(gel);
        if (const int32_t code = gel->ReadResource(system, block, m_Link->gelId); code != kErrNone)
            return code;
    }
    if (m_Link->gradientTag != 0 && m_Link->gradientId != 0) {
        DropGradient_();
        m_Gradient = nullptr;
        if (PoolCreate(m_Gradient) != kErrNone)
            return kErrMemory;
        if (const int32_t code = m_Gradient->ReadResource(system, block, m_Link->gradientId);
            code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dLight::WriteGelAndGradient_(CResourceEnv* env, CSubscriber& block)
{
    // An element that reports a System() is not written again. The others settle their number
    // first, because WriteRecord later stores that number through GelReference_ and
    // GradientReference_.
    if (m_Gel && !m_Gel->System()) {
        ChooseFreeNumber(*m_Gel, env);
        if (const int32_t code = m_Gel->WriteResource(env, block); code != kErrNone)
            return code;
    }
    if (m_Gradient && !m_Gradient->System()) {
        ChooseFreeNumber(*m_Gradient, env);
        if (const int32_t code = m_Gradient->WriteResource(env, block); code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dLight::RemoveGelAndGradient_(CSubscriber& block)
{
    // A gel another holder keeps stays with that holder.
    if (m_Gel && !m_Gel->System() && m_Gel->RefCount() <= 1)
        if (const int32_t code = RemoveOwnEntry(*m_Gel, block); code != kErrNone)
            return code;
    if (m_Gradient && !m_Gradient->System())
        if (const int32_t code = RemoveOwnEntry(*m_Gradient, block); code != kErrNone)
            return code;
    return kErrNone;
}

// Color and intensity come in as the light's plain result and are changed in place. The gradient
// acts first, on both; the gel then filters the colour alone.
void C3dLight::FinishIllumination_(const C3dBox& scene, const C3dVector& world, const C3dVector& lightPoint,
    C3dColor& color, double& intensity)
{
    if ((Flags2() & kLightGradient) != 0 && m_GradientRange != 0 && m_Gradient) {
        C3dVector origin;
        WorldPosition(origin);
        const C3dVector offset = VectorDifference(world, origin);
        // The distance from the light's world position is measured in units of the range: with a
        // range of 200, a point 50 away gives t = 0.25. The test for a zero range above keeps this
        // division valid.
        const auto t = float(std::sqrt(offset.SquaredLength()) / m_GradientRange);
        const auto shift = float(m_GradientOffset);
        float rgb[3] = {color.x, color.y, color.z};
        m_Gradient->ColorAt(t, shift, rgb);
        color = {rgb[0], rgb[1], rgb[2]};
        float alpha = 1;
        m_Gradient->AlphaAt(t, shift, alpha);
        intensity *= alpha;
    }
    const C3dMaterial* gel = Material();
    // A light that adds nothing at this point skips the gel, which spares the shading of its
    // textures.
    if (intensity == 0 || (Flags2() & kLightGel) == 0 || !gel)
        return;
    // An untextured gel is a flat filter of its first colour.
    if ((gel->Flags() & C3dMaterial::kFlagTextured) == 0) {
        const float* tint = gel->ColorComponent(C3dMaterial::kDiffuseColor).a;
        color = {color.x * tint[0], color.y * tint[1], color.z * tint[2]};
        return;
    }
    // A textured one is shaded where the light's ray to the point crosses it, as a surface of the light.
    const SGelPoint at = GelPoint(lightPoint);
    C3dVector worldPoint;
    ToWorld_().TransformPoint(at.point, worldPoint);
    C3dVector normal;
    // Normals go through the transpose of the world-to-light matrix, which keeps them
    // perpendicular to the surface under uneven scaling. Scaling also changes their length, hence
    // the Normalize.
    ToLight_().TransposedTransformVector(normal, at.normal);
    normal.Normalize();
    C3dShadingHit hit;
    hit.Start(this, worldPoint, normal);
    hit.objectPoint = at.point;
    hit.u = at.u;
    hit.v = at.v;
    C3dMaterial::SShadeParms parms;
    gel->ShadeHit(hit, gel->GetShadeParms(parms), scene);
    // Of the shading result just the diffuse colour is used, as a filter for each component: 0.5
    // in red halves the light's red.
    color
        = {color.x * parms.diffuseColor[0], color.y * parms.diffuseColor[1], color.z * parms.diffuseColor[2]};
}
