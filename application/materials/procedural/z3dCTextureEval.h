// The interpolation of procedural texture settings between two keys: choices (counts, modes, codes,
// filter types) come from the earlier key, amounts, angles, scales and filter parameters move
// linearly, colours blend by a weight in 256ths. Keys closer than 0.0001, or a last key, copy the
// earlier key whole. The interpolating branch leaves the target's last result and derived data alone;
// whoever evaluates the track updates the components afterwards. Stateless: one shared instance.
#pragma once

#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/materials/texture/3dTexture.h"

class z3dCTextureEval : public z3dCTimeEvalT<C3dTexture::SettingsKey, C3dTexture::SData> {
public:
    static constexpr double kMinSpan = 0.0001;

    z3dCTextureEval()
        : z3dCTimeEvalT(kTextureSettings)
    {
    }

    // The instance every settings timeline points to; never deleted.
    static z3dCTextureEval& Shared();

    [[nodiscard]] int32_t InterpolateValue(
        C3dTexture::SData& out, const z3dCEvalDataT<C3dTexture::SettingsKey>& data) override;
};
