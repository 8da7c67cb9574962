// The extended Phong model, the system's one illumination model (tag 'phex'): diffuse and specular
// light of every light with fall-off and soft, coloured shadows, shadow ambience, a metallic tint of
// the highlight, ambient, indirect ambient and sky light; grazing and facing terms shape the weights
// of the transparent, reflected and refracted rays.
#pragma once

#include "application/materials/material/3dIllumModel.h"

class C3dPhongExt : public C3dIllumModel {
public:
    // Below these a light, an intensity or a colour channel counts as nothing.
    static constexpr double kNegligible = 0.0001;

    void Shade(C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& out) const override;
    void Transparency(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const override;
    void Reflection(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const override;
    void Refraction(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const override;
};

// The one instance, alive for the whole run; materials point to it and never delete it.
C3dIllumModel* DefaultIllumModel();
