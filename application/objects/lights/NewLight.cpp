/*
 * Gives a new light its starting state in layers: the light's own defaults go first, and the
 * fall-off, flag and material settings then replace parts of them, so that order must stay.
 */
#include "application/objects/lights/NewLight.h"

#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"

namespace {

// First flag word bits cleared and set, second word bits set and cleared, the light's own
// transparency.
constexpr uint32_t kLightClear1 = 0x2000000 | 0x8000000;
// Shares no bit with kLightClear1, so the order of clearing and setting does not matter.
constexpr uint32_t kLightSet1 = 0x4000000 | 0x10000000;
constexpr uint32_t kLightSet2 = 0x100;
constexpr uint32_t kLightClear2 = C3dLight::kLightGel;
constexpr double kLightTransparency = 0.5;

} // namespace

void CNewLight::Prepare(C3dLight& light, bool spot)
{
    // Prepare has no result to pass a failure on, so the code is dropped and the steps below run
    // regardless.
    static_cast<void>(light.SetLightDefaults());
    if (spot) {
        // The fall-off fields belong to the concrete classes, hence the casts; a spot of another
        // class keeps its fall-off but still gets the flags.
        if (auto* cone = dynamic_cast<C3dConeLight*>(&light); cone != nullptr)
            cone->m_EdgeFalloff = 0;
        else if (auto* cylinder = dynamic_cast<C3dCylinderLight*>(&light); cylinder != nullptr)
            cylinder->m_EdgeFalloff = 0;
        else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(&light); pyramid != nullptr)
            pyramid->m_FalloffX = pyramid->m_FalloffY = 0;
        else if (auto* cube = dynamic_cast<C3dCubeLight*>(&light); cube != nullptr)
            cube->m_FalloffX = cube->m_FalloffY = 0;
        light.SetFlags(kLightClear1, false);
        light.SetFlags(kLightSet1, true);
    }
    light.SetFlags2(kLightSet2, true);
    light.SetFlags2(kLightClear2, false);
    // A light without a material ends up with the flags alone.
    if (C3dMaterial* material = light.Material(); material != nullptr) {
        material->SetFlags(C3dMaterial::kFlagTracerEvaluated, true);
        material->ValueComponent(C3dMaterial::kTrans).a = float(kLightTransparency);
        float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        colour[0] = colour[1] = colour[2] = 1;
    }
}
