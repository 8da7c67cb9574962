// A 640 x 480 landscape rendered with anti-aliasing through the threaded render on 1 and 8 workers:
// a random terrain under a sun with soft shadows, a reflecting ball and a ground plane, one sample a
// pixel. "AA/rays per pixel" counts the rays of the anti-aliasing pass per pixel of the picture;
// the parallel efficiency is the 1-worker time over 8 times the 8-worker time.
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/sky/3dSky.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

class CBenchSky : public C3dSky {
public:
    void SkyColorForRay(C3dRay& ray) const override
    {
        // Directions below the horizon are clamped to 0 and get the horizon colour (0.55, 0.7,
        // 0.95); straight up, with y = 1, the colour is (0.25, 0.5, 0.95).
        const float up = float(std::max(0.0, ray.m_direction.y));
        ray.m_color = {0.55f - 0.3f * up, 0.7f - 0.2f * up, 0.95f};
    }
};

class CBenchMaterial : public C3dMaterial {
public:
    CBenchMaterial(float r, float g, float b, double reflect)
    {
        // The defaults come first, since they would overwrite the values set below.
        SetDefaults();
        for (int32_t i = 0; i < kColorComponents; ++i) {
            float* a = ColorComponent(i).a;
            a[0] = r;
            a[1] = g;
            a[2] = b;
        }
        // Scalar components from kDiffuse upwards are zeroed before three of them are set, so no
        // other effect in that range stays on. Components below kDiffuse keep their defaults.
        for (int32_t i = kDiffuse; i < kComponents; ++i)
            ValueComponent(i).a = 0;
        ValueComponent(kDiffuse).a = 1;
        ValueComponent(kAmbient).a = 0.2f;
        ValueComponent(kReflect).a = float(reflect);
        const float none[3] = {1, 1, 1};
        // The setter takes all the volume settings at once, so the current edge, sharpness and
        // quality are passed back to leave them as they are.
        SetVolumeSettings(none, 1.0, Edge(), Sharpness(), Quality());
    }
};

C34Matrix Placed(double x, double y, double z, double sx, double sy, double sz)
{
    C34Matrix m;
    // Entries 0, 4 and 8 are the diagonal of the 3 x 3 part, so they scale along x, y and z. The
    // terrain's 30, 4, 30 makes it wide and deep but low.
    m.m[0] = sx;
    m.m[4] = sy;
    m.m[8] = sz;
    m.SetTranslation(x, y, z);
    return m;
}

struct SLandscape {
    BenchFramework framework;
    std::unique_ptr<CResourceEnv> resources;
    std::unique_ptr<C3dObjectSpoolTable> table;
    std::vector<std::unique_ptr<C3dObject>> objects;
    std::unique_ptr<C3dSunLight> sun;
    CBenchSky sky;
    C3dEnvParm env {C3dEnvParm::kDefaultFlags | C3dEnvParm::kAntiAlias};
    C3dViewgrid view;
    C3dRasterParm raster;
    std::unique_ptr<CImage> image;
    C3dRaytraceParm parm {0, 1, 6, C3dRaytraceParm::kBspTree};
    bool ready = false;

    SLandscape()
    {
        framework.appl->SetSpoolEnv(framework.env);
        if (sky.Init() != kErrNone)
            return;
        const std::filesystem::path data
            = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data" / "system.dat";
        resources = std::make_unique<CResourceEnv>(CFileSp(data.c_str()), CFile::kPermRead);
        if (!resources->IsValid())
            return;
        framework.appl->SetResEnv(resources.get());
        // Seeded anew for each scene, before the terrain is made, so the 1-worker and 8-worker
        // runs render the same landscape and their times can be compared.
        CRand15::gs.Seed(3);
        table = std::make_unique<C3dObjectSpoolTable>();
        auto* terrain = static_cast<C3dHeightField*>(C3dHeightField::New());
        // The vector takes ownership at once, so the terrain is freed even if building its height
        // map fails and the constructor returns.
        objects.emplace_back(terrain);
        if (terrain->InitHeightMap(nullptr) != 0)
            return;
        terrain->SetLinkMatrix(Placed(0, -2, 12, 30, 4, 30));
        terrain->SetMaterial(new CBenchMaterial(0.5f, 0.45f, 0.3f, 0));
        auto* ball = static_cast<C3dObject*>(C3dSphere::New());
        objects.emplace_back(ball);
        ball->SetLinkMatrix(Placed(1, 1, 8, 1.5, 1.5, 1.5));
        ball->SetMaterial(new CBenchMaterial(0.8f, 0.8f, 0.9f, 0.4));
        auto* ground = static_cast<C3dObject*>(C3dPlane::New());
        objects.emplace_back(ground);
        ground->SetLinkMatrix(Placed(0, -1.5, 0, 1, 1, 1));
        ground->SetMaterial(new CBenchMaterial(0.3f, 0.5f, 0.2f, 0));
        if (!table->Hold())
            return;
        for (auto& object : objects) {
            // Append wants the address of a C3dBase pointer, and a C3dObject pointer's address
            // does not convert to that, hence the local copy.
            C3dBase* element = object.get();
            if (!table->Append(&element))
                return;
        }
        table->Release(true);
        sun.reset(static_cast<C3dSunLight*>(C3dSunLight::New()));
        sun->SetDefaults();
        // The length is about 1.001, so the vector is very nearly a unit vector as written.
        sun->m_SunDirection = {0.4, 0.8, -0.45};
        sun->m_Radius = 0.003;
        // The bare 0x100 has the value that RayShadingBench.cpp names kLightShades.
        sun->SetFlags2(0x100 | C3dLight::kFalloffNone, true);
        parm.m_lights.push_back(sun.get());
        image = std::make_unique<CImage>(CImCreation(framework.env, kWidth, kHeight), CImParms());
        if (!image->IsValid())
            return;
        raster.m_pImage = image.get();
        // The first nine numbers are the identity axes, and the last three put the origin at (0,
        // 0, 1), which agrees with the plane distance of 1.
        const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
        for (int i = 0; i < 12; ++i)
            view.m_planeFrame.m[i] = frame[i];
        view.m_ePlaneDistance = 1;
        view.m_fScaleX = 2.0f;
        // The vertical scale follows the picture's proportions, 2 x 480 / 640 = 1.5, so a pixel
        // has the same size both ways: 2 / 640 = 1.5 / 480.
        view.m_fScaleY = 2.0f * kHeight / kWidth;
        env.m_pSky = &sky;
        parm.m_pEnv = &env;
        parm.m_pRaster = &raster;
        parm.m_pViewgrid = &view;
        parm.m_pObjects = table.get();
        parm.m_nShadowSamples = 2;
        // The accelerator is built last, when the object table is filled and attached; its result
        // decides whether the scene can be used.
        ready = parm.RebuildAccelerator();
    }
    // The borrowed pointers in parm and raster are dropped before the things they point to. The
    // table goes before the objects appended to it, and the environments are detached from the
    // platform last.
    ~SLandscape()
    {
        parm.m_lights.clear();
        raster.m_pImage = nullptr;
        image.reset();
        table.reset();
        objects.clear();
        sun.reset();
        framework.appl->SetResEnv(nullptr);
        resources.reset();
        framework.appl->SetSpoolEnv(nullptr);
    }
    // Copying is ruled out because parm and env hold the addresses of this object's own members.
    SLandscape(const SLandscape&) = delete;
    SLandscape& operator=(const SLandscape&) = delete;
};

void Landscape(benchmark::State& state)
{
    SLandscape scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    const uint32_t workers = uint32_t(state.range(0));
    const CiRect whole(0, 0, kHeight, kWidth);
    uint64_t antiAliasRays = 0;
    for (auto _ : state) {
        // Clearing the picture and the counters is kept out of the measured time.
        state.PauseTiming();
        scene.image->SetIVs(uint32_t(0));
        scene.parm.MarkChanged();
        // The counters must start from zero for each frame, because the loop adds each frame's
        // count to a running sum and would otherwise count earlier frames again.
        scene.parm.m_stats.Clear();
        state.ResumeTiming();
        if (RenderImageThreaded(false, scene.parm, whole, whole, whole, nullptr, workers) != 0) {
            state.SkipWithError("render failed");
            return;
        }
        // Seven rays for each supersampled pixel.
        antiAliasRays += 7 * uint64_t(scene.parm.m_stats.m_nAntiAliased);
    }
    // The divisor is 307,200 pixels times the iterations. With 61,440 supersampled pixels over two
    // frames, that is 430,080 / 614,400 = 0.7 rays per pixel; 7 would mean that each pixel was
    // supersampled.
    state.counters["AA/rays per pixel"]
        = benchmark::Counter(double(antiAliasRays) / (double(kWidth) * kHeight * double(state.iterations())));
}

// Wall-clock time is used because the CPU time of the calling thread would miss work done on other
// threads. The iteration count is fixed at 2, so the library does not search for one.
BENCHMARK(Landscape)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
