// The material of a metaball surface: a mixture of its members' materials by the weights of the
// members' fields at the hit. The blob object stores the members and weights of a hit and calls
// BlendMaterials, which leaves the blended constants in the material; ShadeHit evaluates every
// member's material (textures included) at the hit and blends the results and the members' bumped
// normals by the same weights. The member arrays belong to the blob object.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/scene/Forward.h"

#include <cstdint>

class C3dBlobMaterial : public C3dMaterial {
public:
    C3dBlobMaterial() = default;

    // The members and weights of the current hit; the arrays stay the caller's.
    void SetMembers(C3dObject* const* members, const double* weights, uint32_t count);
    C3dObject* const* Members() const { return m_members; }
    const double* Weights() const { return m_weights; }
    uint32_t MemberCount() const { return m_count; }

    // The weighted sums of the members' constants into this material's live values; flag word
    // 0x10000; the derived terms from the blended transparency and refraction.
    void BlendMaterials();
    // The weighted sums of the members' constants into out (flags 0x10000, derived terms from the
    // sums); touches no material, so it is safe on any thread.
    static void Blend(C3dObject* const* members, const double* weights, uint32_t count, SShadeParms& out);

    // Every member's material shaded at hit in the member's object space, the results and the
    // members' normals (bumped, or the world normal) blended by the weights; a zero normal sum keeps
    // the world normal. The hit's object and object point end as the last member's.
    void ShadeHit(C3dShadingHit& hit, SShadeParms& parms, const C3dBox& scene) const override;

private:
    C3dObject* const* m_members = nullptr;
    const double* m_weights = nullptr;
    uint32_t m_count = 0;
};
