/*
 * Answers the transparency, reflection, refraction and auxiliary queries of an illumination model
 * alike: white with weight 1, whatever the ray and shading values are.
 */
#include "application/materials/material/3dIllumModel.h"

namespace {

// Sets both outputs in full, so nothing the caller had in them survives.
void White(C3dColor& color, double& weight)
{
    color = {1, 1, 1};
    weight = 1.0;
}

} // namespace

void C3dIllumModel::Transparency(
    const C3dRay&, const C3dMaterial::SShadeParms&, C3dColor& color, double& weight) const
{
    White(color, weight);
}

void C3dIllumModel::Reflection(
    const C3dRay&, const C3dMaterial::SShadeParms&, C3dColor& color, double& weight) const
{
    White(color, weight);
}

void C3dIllumModel::Refraction(
    const C3dRay&, const C3dMaterial::SShadeParms&, C3dColor& color, double& weight) const
{
    White(color, weight);
}

void C3dIllumModel::AuxFactor(
    const C3dRay&, const C3dMaterial::SShadeParms&, C3dColor& color, double& weight) const
{
    White(color, weight);
}
