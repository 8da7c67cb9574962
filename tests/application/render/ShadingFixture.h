// A small scene to shade: the object table of SceneRayTest with a ray-trace set-up over it, an
// environment, a sky that answers one colour, lights of the test's own and materials whose volume
// settings the test may set.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/render/sky/3dSky.h"
#include "tests/application/render/SceneRayFixture.h"

#include <memory>
#include <vector>

// A sky of one colour.
class ConstantSky : public C3dSky {
public:
    void SkyColorForRay(C3dRay& ray) const override { ray.m_color = m_colour; }

    C3dColor m_colour {0.25f, 0.5f, 0.75f};
};

class ShadingMaterial : public C3dMaterial {
public:
    using C3dMaterial::SetFlagWord;
    void SetRefraction(double index)
    {
        const float none[3] = {1, 1, 1};
        SetVolumeSettings(none, index, Edge(), Sharpness(), Quality());
    }
    void SetVolume(const float* colour, double edge, double sharpness, double quality)
    {
        SetVolumeSettings(colour, Refraction(), edge, sharpness, quality);
    }
    void SetValue(int32_t index, double value) { ValueComponent(index).a = float(value); }
    void SetColor(int32_t index, float r, float g, float b)
    {
        float* a = ColorComponent(index).a;
        a[0] = r;
        a[1] = g;
        a[2] = b;
    }
};

class ShadingTest : public SceneRayTest {
protected:
    static constexpr uint32_t kLightShades = 0x100;

    void SetUp() override
    {
        SceneRayTest::SetUp();
        m_parm.m_pObjects = m_table.get();
        m_parm.m_pEnv = &m_env;
        m_env.m_pSky = &m_sky;
    }
    void TearDown() override
    {
        m_parm.m_lights.clear();
        m_lights.clear();
        SceneRayTest::TearDown();
    }

    // A material on object: every colour white, diffuse 1, ambient, specular, transparency,
    // reflection and metallic 0, index 1.
    ShadingMaterial& Paint(C3dObject& object)
    {
        auto* material = new ShadingMaterial;
        material->SetDefaults();
        for (int32_t i = 0; i < C3dMaterial::kColorComponents; ++i)
            material->SetColor(i, 1, 1, 1);
        for (int32_t i = C3dMaterial::kDiffuse; i < C3dMaterial::kComponents; ++i)
            material->SetValue(i, 0);
        material->SetValue(C3dMaterial::kDiffuse, 1);
        material->SetRefraction(1.0);
        object.SetMaterial(material);
        return *material;
    }
    // A white point light of intensity 1 without fall-off.
    C3dSphereLight& PointLight(double x, double y, double z)
    {
        auto* light = static_cast<C3dSphereLight*>(C3dSphereLight::New());
        m_lights.emplace_back(light);
        light->SetLinkMatrix(ScaledAt(x, y, z, 1, 1, 1));
        light->m_Color = {1, 1, 1};
        light->m_Intensity = 1;
        light->SetFlags2(kLightShades | C3dLight::kFalloffNone, true);
        static_cast<void>(light->PrepareRayTests());
        m_parm.m_lights.push_back(light);
        return *light;
    }
    C3dSunLight& Sun(const C3dVector& towards)
    {
        auto* sun = static_cast<C3dSunLight*>(C3dSunLight::New());
        m_lights.emplace_back(sun);
        sun->SetDefaults();
        sun->m_SunDirection = towards;
        sun->SetFlags2(kLightShades | C3dLight::kFalloffNone, true);
        m_parm.m_lights.push_back(sun);
        return *sun;
    }
    void Build()
    {
        ASSERT_TRUE(m_parm.RebuildAccelerator());
        ASSERT_TRUE(m_worker.Prepare(m_parm, uint32_t(m_parm.m_lights.size())));
    }
    // A camera ray of the set-up with the budget and the worker's shadow cache.
    std::unique_ptr<C3dRay> Camera(const C3dVector& origin, const C3dVector& direction, int32_t sample = -1)
    {
        auto ray = Ray(origin, direction);
        ray->m_pParm = &m_parm;
        ray->m_pRayBudget = &m_budget;
        ray->m_pShadowNode = &m_worker.m_shadowCache;
        ray->m_nSample = sample;
        return ray;
    }

    C3dRaytraceParm m_parm {1, 1, 6, C3dRaytraceParm::kBspTree};
    C3dEnvParm m_env {C3dEnvParm::kDefaultFlags};
    ConstantSky m_sky;
    std::vector<std::unique_ptr<C3dLight>> m_lights;
    uint32_t m_budget = 0;
};
