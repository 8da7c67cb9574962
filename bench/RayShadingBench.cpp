// Shaded camera samples per second: a sphere (diffuse, specular, half a mirror) resting on a plane,
// one point light with shadows, seen by a 64 x 64 fan of camera rays. The light is a point or, with
// soft shadows, an area of radius 0.5 sampled 3 x 3 times (the samples have no pixel sample number);
// the light cache is on or off. "Trace/rays per sample" counts the camera-tree rays of a sample
// (the camera ray and its reflections), "Trace/shadow rays per hit" the light rays traced (the
// continuations of light rays included) per camera ray that met the scene. "Trace/light ray built"
// times the building of one light ray alone.
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/ResultCodes.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr uint32_t kLightShades = 0x100;
constexpr uint32_t kEnvLightCache = 0x100;

// Colours white, the given diffuse, specular and reflection, index 1.
class BenchMaterial : public C3dMaterial {
public:
    BenchMaterial(double diffuse, double specular, double reflect)
    {
        SetDefaults();
        for (int32_t i = 0; i < kColorComponents; ++i)
            for (float& channel : ColorComponent(i).a)
                channel = 1;
        for (int32_t i = kDiffuse; i < kComponents; ++i)
            ValueComponent(i).a = 0;
        ValueComponent(kDiffuse).a = float(diffuse);
        ValueComponent(kSpecular).a = float(specular);
        ValueComponent(kReflect).a = float(reflect);
        ValueComponent(kAmbient).a = 0.2f;
        const float none[3] = {1, 1, 1};
        SetVolumeSettings(none, 1.0, Edge(), Sharpness(), Quality());
    }
};

C34Matrix At(double x, double y, double z)
{
    C34Matrix m;
    m.SetTranslation(x, y, z);
    return m;
}

struct ShadingScene {
    BenchFramework framework;
    CRenderWorker worker;
    std::unique_ptr<C3dObjectSpoolTable> table;
    std::vector<std::unique_ptr<C3dObject>> objects;
    std::unique_ptr<C3dSphereLight> light;
    C3dSky sky;
    C3dEnvParm env {C3dEnvParm::kDefaultFlags};
    C3dRaytraceParm parm {1, 1, 6, C3dRaytraceParm::kBspTree};
    std::vector<C3dVector> directions;
    C3dVector eye {0, 2, -6};
    bool ready = false;

    ShadingScene()
    {
        framework.appl->SetSpoolEnv(framework.env);
        if (sky.Init() != kErrNone)
            return;
        table = std::make_unique<C3dObjectSpoolTable>();
        C3dObject* sphere = static_cast<C3dObject*>(C3dSphere::New());
        C3dObject* plane = static_cast<C3dObject*>(C3dPlane::New());
        objects.emplace_back(sphere);
        objects.emplace_back(plane);
        sphere->SetLinkMatrix(At(0, 1, 0));
        sphere->SetMaterial(new BenchMaterial(0.8, 0.5, 0.5));
        plane->SetMaterial(new BenchMaterial(1, 0, 0));
        if (!table->Hold())
            return;
        for (auto& object : objects) {
            C3dBase* element = object.get();
            if (!table->Append(&element))
                return;
        }
        table->Release(true);
        light.reset(static_cast<C3dSphereLight*>(C3dSphereLight::New()));
        light->SetLinkMatrix(At(3, 6, -3));
        light->m_Color = {1, 1, 1};
        light->m_Intensity = 1;
        light->SetFlags2(kLightShades | C3dLight::kFalloffNone, true);
        static_cast<void>(light->PrepareRayTests());
        parm.m_pObjects = table.get();
        parm.m_pEnv = &env;
        env.m_pSky = &sky;
        env.m_ambientColor = {1, 1, 1};
        env.m_eAmbientIntensity = 1;
        parm.m_lights.push_back(light.get());
        if (!parm.RebuildAccelerator() || !worker.Prepare(parm, 1))
            return;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                C3dVector d((x + 0.5) / kSide - 0.5, 0.5 - (y + 0.5) / kSide - 0.2, 1.0);
                d.Normalize();
                directions.push_back(d);
            }
        ready = true;
    }
    ~ShadingScene()
    {
        parm.m_lights.clear();
        light.reset();
        objects.clear();
        table.reset();
        framework.appl->SetSpoolEnv(nullptr);
    }
    ShadingScene(const ShadingScene&) = delete;
    ShadingScene& operator=(const ShadingScene&) = delete;
};

void ShadedSamples(benchmark::State& state)
{
    ShadingScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    const bool soft = state.range(0) != 0;
    const bool cache = state.range(1) != 0;
    scene.light->m_Radius = soft ? 0.5 : 0;
    scene.env.m_nFlags
        = cache ? C3dEnvParm::kDefaultFlags | kEnvLightCache : C3dEnvParm::kDefaultFlags & ~kEnvLightCache;
    CRenderStats stats;
    uint64_t hits = 0;
    uint64_t samples = 0;
    size_t i = 0;
    for (auto _ : state) {
        C3dRay ray(scene.worker, scene.eye, scene.directions[i], C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0,
            std::numeric_limits<double>::infinity(), -1);
        uint32_t budget = 0;
        ray.m_pParm = &scene.parm;
        ray.m_pStats = &stats;
        ray.m_pShadowNode = &scene.worker.m_shadowCache;
        ray.m_pRayBudget = &budget;
        ray.Trace(0, nullptr);
        benchmark::DoNotOptimize(ray.m_color);
        hits += ray.m_pHitObject != nullptr ? 1 : 0;
        ++samples;
        i = i + 1 == scene.directions.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(int64_t(samples));
    state.counters["Trace/rays per sample"] = double(stats.m_nPrimaryRays) / double(samples);
    state.counters["Trace/shadow rays per hit"] = hits != 0 ? double(stats.m_nShadowRays) / double(hits) : 0;
}

BENCHMARK(ShadedSamples)
    ->Name("Trace/shaded samples")
    ->ArgNames({"soft", "cache"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1});

// What building a light ray costs: the light ray TraceToLight makes, any-hit as most are, without
// its trace.
void LightRayBuilt(benchmark::State& state)
{
    ShadingScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    C3dRay parent(scene.worker, scene.eye, scene.directions[0], C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0,
        std::numeric_limits<double>::infinity(), -1);
    parent.m_pParm = &scene.parm;
    const C3dVector toLight {0.3, 0.9, 0.3};
    size_t i = 0;
    for (auto _ : state) {
        C3dRay child(parent, scene.directions[i], toLight, {0, 9.5, nullptr, nullptr, 1});
        benchmark::DoNotOptimize(&child);
        benchmark::ClobberMemory();
        i = i + 1 == scene.directions.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(LightRayBuilt)->Name("Trace/light ray built");

} // namespace
