// The physical atmosphere of a sky: a spherical shell of air of two media above a spherical ground.
// Marching a view ray through it gives the light scattered into the ray and the light that passes
// through; marching from a point toward the sun gives the colour of the sunlight that reaches it.
// Medium 1 scatters and dims per channel, medium 2 scatters greyly and dims only the sunlight.
//
// The entry and exit distances of the last march are kept in the object, so one object serves one
// ray at a time: a render worker marches through its own copy. Random draws come from the stream
// the caller passes (the worker's 15-bit stream).
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/Rand15.h"

#include <cstdint>

class C3dRay;
class C3dSunLight;

class C3dAerialPerspective : public CBaseObject {
public:
    // Answers whether light from the sun light (table index index) reaches the ray's hit point; the
    // tracer installs it. Without one every point is lit.
    using SunReachesProbe = bool (*)(C3dRay& ray, C3dSunLight& sun, int32_t index);

    // Every member 0 (the centre too) until SetDefaults.
    C3dAerialPerspective() = default;
    C3dAerialPerspective(const C3dAerialPerspective&) = default;
    C3dAerialPerspective& operator=(const C3dAerialPerspective&) = default;
    ~C3dAerialPerspective() override = default;

    // Every member to its default, the sun light untied.
    void SetDefaults();
    // Ties the sun light whose direction and colour are used, and its index in the light table.
    void Attach(C3dSunLight* sun, int32_t index);

    // Changes the ray's colour by the air between its origin and its hit (m_eHitDistance; 0: no hit,
    // to the shell's far side). A ray that misses the shell keeps its colour.
    void AlongRay(C3dRay& ray, CRand15& random);
    // The sunlight arriving at point: the sun light's colour dimmed by the air toward the sun; black
    // without a sun light, when the sun direction misses the shell, or, with SunShadow and a ray
    // given, when the light is blocked (the ray's hit point and hit object are restored).
    void SunlightAt(C3dRay* ray, const C3dVector& point, C3dColor& colour, CRand15& random);

    // Densities of the two media at distance r from the centre.
    double Density1(double r) const;
    double Density2(double r) const;
    // The next march step from the density p at the previous sample, c at the current one and the
    // step s, within MinStep .. MaxStep.
    double NextStep(double p, double c, double s) const;
    // Adds the glow of the sky at distance r from the centre, seen along the unit vector up from the
    // centre, to the light; nothing below the ground band.
    void AddSkyGlow(const C3dVector& up, double r, C3dColor& light) const;
    // The sun's unit direction; (0, 1, 0) without a sun light.
    C3dVector SunDirection() const;

    // The probe every aerial perspective uses; null removes it.
    static void SetSunReachesProbe(SunReachesProbe probe);

    // The default of LightSampleEvery.
    static constexpr int32_t kLightSampleEvery = 5;

    double GroundRadius = 0;
    double GroundLayer = 0;
    double Density1Scale = 0;
    double Density2Scale = 0;
    double Density1Falloff = 0;
    double Density2Falloff = 0;
    double Density1Base = 0;
    double Density2Base = 0;
    // Results of the last march.
    double NearDistance = 0;
    double FarDistance = 0;
    double AirRadius = 0;
    double MinStep = 0;
    double MaxStep = 0;
    double StepScale = 0;
    double StepBias = 0;
    double SunWeight = 0;
    uint8_t SunScatter = 0;
    uint8_t SunShadow = 0;
    C3dVector Centre;
    C3dColor Extinction1;
    double Extinction2 = 0;
    C3dColor ScatterColour;
    C3dSunLight* Sun = nullptr;
    int32_t SunIndex = 0;
    int32_t LightSampleEvery = 0;
    // Steps of the last view-ray march.
    int32_t StepCount = 0;

private:
    // Near and far distances of the line from origin along unit direction through the air shell;
    // false when it misses.
    bool CrossShell_(const C3dVector& origin, const C3dVector& direction);
    C3dColor SunColour_() const;
};
