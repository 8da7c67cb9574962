/*
 * Mixes the materials of several objects into one by weighted sums, in two ways. BlendMaterials
 * mixes the members' constants through Blend and stores the result in this material's own
 * components, while ShadeHit shades each member at the hit point and mixes the shaded results and
 * normals. Both read the arrays last given to SetMembers, so that call comes first. Weights are
 * used as given, without scaling them to a sum of 1, and a member that is null or has no material
 * adds nothing.
 */
#include "application/materials/material/3dBlobMaterial.h"

#include "application/render/3dShadingHit.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"

#include <cmath>

namespace {

using SShadeParms = C3dMaterial::SShadeParms;

// The product is formed in double and narrowed to float at each step, since the colours are float
// arrays.
void AddColor(float* sum, const float* c, double w)
{
    for (int k = 0; k < 3; ++k)
        sum[k] += float(w * c[k]);
}

// sum += w x every colour and value of r (the flag word and the four derived terms stay).
void Accumulate(SShadeParms& sum, const SShadeParms& r, double w)
{
    AddColor(sum.diffuseColor, r.diffuseColor, w);
    AddColor(sum.ambientColor, r.ambientColor, w);
    AddColor(sum.specularColor, r.specularColor, w);
    AddColor(sum.specExpColor, r.specExpColor, w);
    AddColor(sum.transColor, r.transColor, w);
    AddColor(sum.volumeColor, r.volumeColor, w);
    sum.diffuse += w * r.diffuse;
    sum.ambient += w * r.ambient;
    sum.specular += w * r.specular;
    sum.trans += w * r.trans;
    sum.reflect += w * r.reflect;
    sum.bump += w * r.bump;
    sum.refraction += w * r.refraction;
    sum.density += w * r.density;
    sum.edge += w * r.edge;
    sum.sharpness += w * r.sharpness;
    sum.quality += w * r.quality;
    sum.metallic += w * r.metallic;
    sum.metallicExp += w * r.metallicExp;
}

// The record's colours and values set to zero; the flag word and the derived terms stay.
void ClearValues(SShadeParms& r)
{
    SShadeParms zero;
    zero.flags = r.flags;
    zero.grazingLoss = r.grazingLoss;
    zero.grazingExp = r.grazingExp;
    zero.facingGain = r.facingGain;
    zero.facingExp = r.facingExp;
    r = zero;
}

} // namespace

// Only the pointers are kept, so the arrays must stay alive for as long as BlendMaterials or
// ShadeHit may run.
void C3dBlobMaterial::SetMembers(C3dObject* const* members, const double* weights, uint32_t count)
{
    m_members = members;
    m_weights = weights;
    m_count = count;
}

void C3dBlobMaterial::Blend(
    C3dObject* const* members, const double* weights, uint32_t count, SShadeParms& out)
{
    out = SShadeParms {};
    for (uint32_t i = 0; i < count; ++i) {
        const C3dMaterial* material = members[i] != nullptr ? members[i]->Material() : nullptr;
        // The weight of a skipped member is not shared out among the others. Diffuse 0.4 and 0.8
        // at weights 0.25 and 0.75 give 0.7; if the first has no material the result is 0.6.
        if (material == nullptr)
            continue;
        SShadeParms r;
        Accumulate(out, material->GetShadeParms(r), weights[i]);
    }
    out.flags = kFlagValueBAndMix;
    // Runs after the loop because the derived terms come from the summed transparency and
    // refraction; they are not themselves blended.
    DeriveTerms(out.trans, out.refraction, out);
}

void C3dBlobMaterial::BlendMaterials()
{
    SShadeParms sum;
    Blend(m_members, m_weights, m_count, sum);
    // The order of this list is the index order of ColorComponent, so the two must change
    // together. The volume colour is not among them and goes through SetVolumeSettings.
    const float* colors[kColorComponents]
        = {sum.diffuseColor, sum.ambientColor, sum.specularColor, sum.specExpColor, sum.transColor};
    for (int32_t i = 0; i < kColorComponents; ++i)
        for (int k = 0; k < 3; ++k)
            ColorComponent(i).a[k] = colors[i][k];
    ValueComponent(kDiffuse).a = float(sum.diffuse);
    ValueComponent(kAmbient).a = float(sum.ambient);
    ValueComponent(kSpecular).a = float(sum.specular);
    ValueComponent(kTrans).a = float(sum.trans);
    ValueComponent(kReflect).a = float(sum.reflect);
    ValueComponent(kBump).a = float(sum.bump);
    ValueComponent(kMetallic).a = float(sum.metallic);
    ValueComponent(kDensity).a = float(sum.density);
    SetVolumeSettings(sum.volumeColor, sum.refraction, sum.edge, sum.sharpness, sum.quality);
    SetMetallicExponent(sum.metallicExp);
    SetFlagWord(kFlagValueBAndMix);
    // Last, so that the derived terms follow the values just stored.
    UpdateDerivedTerms();
}

void C3dBlobMaterial::ShadeHit(C3dShadingHit& hit, SShadeParms& parms, const C3dBox& scene) const
{
    // Height of the hit relative to the top of the scene, 2 under a top of 8 giving 0.25; a top at
    // 0 would divide by zero and gives 0 instead.
    hit.textures.altitudeRatio = scene.max.y != 0 ? hit.worldPoint.y / scene.max.y : 0.0;
    GetShadeParms(parms);
    // The sums must start from zero, so the blob's own values fetched above are dropped, while its
    // flag word is kept.
    ClearValues(parms);
    C3dVector normalSum;
    for (uint32_t i = 0; i < m_count; ++i) {
        C3dObject* member = m_members[i];
        C3dMaterial* material = member != nullptr ? member->Material() : nullptr;
        if (material == nullptr)
            continue;
        const double w = m_weights[i];
        SShadeParms r;
        material->GetShadeParms(r);
        // Object and object-space point are switched to the member before its material is shaded,
        // since the hit is shared by all members and would otherwise still describe the previous
        // one.
        hit.object = member;
        member->Placement().InverseLinkMatrix().TransformPoint(hit.worldPoint, hit.objectPoint);
        material->ShadeHit(hit, r, scene);
        // The member's derived terms from its own values; the blend takes the blob's below.
        Accumulate(parms, r, w);
        C3dVector n = hit.worldNormal;
        if (material->ValueComponent(kBump).mode != kModeConstant) {
            // Reset for each bumped member, so its bump starts from the surface normal and not
            // from the previous member's result.
            hit.shadingNormal = hit.worldNormal;
            material->EvaluateBump(hit, material->ValueComponent(kBump), kBump);
            n = hit.shadingNormal;
        }
        normalSum = C3dVector {normalSum.x + w * n.x, normalSum.y + w * n.y, normalSum.z + w * n.z};
    }
    // Opposed normals of equal weight (or no member) sum to nothing: the surface keeps its own.
    const double length = std::sqrt(normalSum.SquaredLength());
    // The sum is scaled back to unit length: (0, 1, 0) and (1, 0, 0) at weights of 0.5 sum to
    // (0.5, 0.5, 0) and become about (0.71, 0.71, 0). A sum that is not finite also falls back to
    // the world normal.
    hit.shadingNormal
        = length > 0 && std::isfinite(length) ? normalSum.MulScalar(1.0 / length) : hit.worldNormal;
    CopyDerivedTerms(parms);
}
