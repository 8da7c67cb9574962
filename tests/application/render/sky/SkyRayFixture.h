// A sky with a known derived state (as an update would leave it) and rays to shade with it; cloud
// textures of a constant value.
#pragma once

#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "tests/application/materials/OneNoiseComponent.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

// The distance each call of HazeAlongRay was given, the colour left as it is.
class DistanceSky : public C3dSky {
public:
    void HazeAlongRay(C3dRay&, double distance) const override { m_distance = distance; }

    mutable double m_distance = -1;
};

class SkyRay : public testing::Test {
protected:
    void SetUp() override
    {
        InitNoiseTables();
        ASSERT_EQ(sky.Init(), kErrNone);
        sky.SetDefaults();
        // Automatic colours and nothing else: no haze, fog, clouds, halos or rainbows.
        sky.m_Flags = C3dSky::kAutoColors;
        sky.m_Flags2 = 0;
        C3dSky::SDerived& d = sky.m_Derived;
        d.SkyBaseColor = {0.2f, 0.3f, 0.9f};
        d.SkyHorizonColor = {0.9f, 0.8f, 0.7f};
        d.SunDirection = {0, 1, 0};
        d.SunColor = {1, 0.95f, 0.9f};
        d.SunColor2 = {0.6f, 0.5f, 0.4f};
        d.SunGlowExponent = 3;
        d.SunGlow = 0.5;
        d.SunDisc = 1;
        d.MoonDirection = {0, -1, 0};
        d.MoonColor = {0.25f, 0.25f, 0.3125f};
        d.MoonColor2 = {0.25f, 0.25f, 0.3125f};
        d.MoonGlowExponent = 3;
        d.MoonGlow = 0;
        d.MoonDisc = 1;
        d.MoonPhaseNow[0] = 220;
        d.MoonPhaseNow[1] = 0;
        d.MoonPhaseNow[2] = -30;
        d.MoonPhaseNow[3] = 1;
        const C3dSky::SSettings& s = sky.m_Settings;
        d.TakeIllusionAndRainbow(s);
        d.MainLightDirection = d.SunDirection;
        d.MainLightColor = d.SunColor;
        d.MainLightColor2 = d.SunColor2;
        d.HazeHalf = 0;
        d.CloudLevelLow = s.SkyLevel;
        d.CloudLevelHigh = s.SkyLevel + 24.4140625;
        d.CloudTextureYLow = d.CloudLevelLow;
        d.CloudTextureYHigh = d.CloudLevelHigh;
        d.CloudFrequency = s.Frequency * 0.00256;
        d.CloudColor = {0.7f, 0.7f, 0.75f};
        d.AmbientSkyColor = {0.5f, 0.5f, 0.5f};
        d.CelestialLightColor = d.SunColor;
        d.HazeStart = 4.8828125;
        d.HazeVisibility = 390.625 - 76.171875 * s.HazeAmount;
        d.HazeColorNow = {1, 1, 1};
        d.HazeCoefficients[0] = 0.5f;
        d.HazeCoefficients[1] = 0.6f;
        d.HazeCoefficients[2] = 0.7f;
        d.FogStart = 0.390625;
        d.FogVisibility = 19.53125;
        d.FogColorNow = {1, 1, 1};
    }

    std::unique_ptr<C3dRay> Ray(const C3dVector& origin, C3dVector direction)
    {
        direction.Scale(1 / std::sqrt(direction.SquaredLength()));
        auto ray = std::make_unique<C3dRay>(
            worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0.001, 1e30, -1);
        ray->m_color = {};
        return ray;
    }

    // The colour the sky gives a ray from the origin along direction.
    C3dColor SkyColour(const C3dVector& direction, const C3dVector& origin = {})
    {
        std::unique_ptr<C3dRay> ray = Ray(origin, direction);
        sky.SkyColorForRay(*ray);
        return ray->m_color;
    }

    // A procedural texture of one value everywhere; the texture filter maps any noise value to
    // value.
    static C3dTexture* ConstantTexture(double value)
    {
        C3dTexture* texture = C3dTexture::CreateDefault();
        C3dTexture::SData& d = SetOneNoiseComponent(*texture, 7.0f);
        d.filter = {7, 0, 0.0f, float(value)};
        texture->UpdateComponents(false);
        return texture;
    }

    // Both cloud layers with textures of the given values.
    void SetClouds(double upper, double lower)
    {
        sky.SetTexture(ConstantTexture(upper), 0);
        sky.SetTexture(ConstantTexture(lower), 1);
    }

    CRenderWorker worker {0};
    C3dSky sky;
};

inline void ExpectColourNear(const C3dColor& actual, double r, double g, double b, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, r, tolerance);
    EXPECT_NEAR(actual.y, g, tolerance);
    EXPECT_NEAR(actual.z, b, tolerance);
}
