// An illumination model: turns a material's shading record at a ray hit into the light leaving the
// point, and tells the tracer the colour and weight of the rays that continue through the surface,
// mirror off it and refract into it. A model keeps no state; every input comes from the hit, the
// record and the render set-up the ray carries, so one model serves every render worker at once.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/math/3dColor.h"

class C3dRay;

class C3dIllumModel {
public:
    C3dIllumModel() = default;
    virtual ~C3dIllumModel() = default;
    C3dIllumModel(const C3dIllumModel&) = delete;
    C3dIllumModel& operator=(const C3dIllumModel&) = delete;

    // The light leaving the hit toward the viewer into out (unclamped). May reverse the hit's shading
    // normal to face the viewer and sets the hit's sun intensity.
    virtual void Shade(C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& out) const = 0;
    // Colour and weight of the ray that continues straight through the surface (also the filter of a
    // light ray crossing it).
    virtual void Transparency(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const;
    // Colour filter and weight of the mirror ray.
    virtual void Reflection(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const;
    // Colour filter and weight of the refracted ray; without a positive weight the filter is the
    // transparency colour.
    virtual void Refraction(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const;
    virtual void AuxFactor(
        const C3dRay& ray, const C3dMaterial::SShadeParms& s, C3dColor& color, double& weight) const;
};
