// The default scene rendered as the document window renders it: 640 x 480, anti-aliasing on,
// the progressive pass through the threaded render on 1 and 8 workers after the document's render
// set-up. The scene is the default document's: a random 512 x 512 terrain, a water plane, two
// spheres and a box under the sun, a sky with haze and fog, seen from a low camera. The parallel
// efficiency is the 1-worker time over 8 times the 8-worker time.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dCamera.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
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

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr uint32_t kTerrainSeed = 5501;

C34Matrix Placed(double x, double y, double z, double sx, double sy, double sz)
{
    C34Matrix m;
    m.m[0] = sx;
    m.m[4] = sy;
    m.m[8] = sz;
    m.SetTranslation(x, y, z);
    return m;
}

C3dMaterial* Material(float r, float g, float b, float reflect, float specular)
{
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr)
        return nullptr;
    float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    material->ValueComponent(C3dMaterial::kReflect).a = reflect;
    material->ValueComponent(C3dMaterial::kSpecular).a = specular;
    return material;
}

bool AddObject(CTelmo3dDocument& doc, C3dBase* made, const C34Matrix& placement, C3dMaterial* material)
{
    auto* object = static_cast<C3dObject*>(made);
    if (object == nullptr || material == nullptr) {
        delete object;
        delete material;
        return false;
    }
    object->SetDefaults();
    object->SetLinkMatrix(placement);
    object->SetMaterial(material);
    if (doc.ObjectSystem()->Register(object) != kErrNone) {
        delete object;
        return false;
    }
    return true;
}

bool BuildScene(CTelmo3dDocument& doc)
{
    doc.Initialize();
    if (doc.PrepareLoadedScene(false, false) != kErrNone || doc.Sky() == nullptr
        || doc.StandardCamera(C3dDocument::kPerspective) == nullptr)
        return false;
    auto* terrain = static_cast<C3dHeightField*>(CTelmo3dHeightField::New());
    CRand15::gs.Seed(kTerrainSeed);
    if (terrain == nullptr || terrain->InitHeightMap(nullptr) != kErrNone) {
        delete terrain;
        return false;
    }
    if (!AddObject(doc, terrain, Placed(6, -1.2, -6, 48, 7, 48), Material(0.45f, 0.5f, 0.3f, 0, 0))
        || !AddObject(doc, C3dPlane::New(), Placed(0, 0, 0, 1, 1, 1), Material(0.1f, 0.25f, 0.4f, 0.5f, 0.6f))
        || !AddObject(
            doc, C3dSphere::New(), Placed(-5, 1.1, 5, 1, 1, 1), Material(0.9f, 0.2f, 0.15f, 0.2f, 0.8f))
        || !AddObject(doc, C3dSphere::New(), Placed(-2.5, 0.8, 7.5, 0.7, 0.7, 0.7),
            Material(0.9f, 0.9f, 0.85f, 0.6f, 0.9f))
        || !AddObject(
            doc, C3dCube::New(), Placed(-7, 0.6, 2.5, 0.8, 0.8, 0.8), Material(0.85f, 0.65f, 0.2f, 0, 0.3f)))
        return false;
    C3dSky& sky = *doc.Sky();
    sky.SetFlags(sky.Flags() | C3dSky::kHaze | C3dSky::kFog);
    sky.m_Settings.HazeAmount = 0.35;
    sky.m_Settings.FogThick = 0.2;
    sky.m_Settings.FogAmount = 0.3;
    C3dCamera& camera = *doc.StandardCamera(C3dDocument::kPerspective);
    CTransformation& placement = camera.Placement();
    placement.SetOffsetTranslation(C3dVector(-15, 1.2, 15));
    placement.UpdateOffsetComps();
    camera.Notify(C3dObject::kNoticePlacement);
    doc.EnvParms().m_nFlags |= C3dEnvParm::kAntiAlias;
    if (doc.RebuildObjectTables(false) != kErrNone)
        return false;

    auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), kWidth, kHeight), CImParms());
    if (!image->IsValid()) {
        delete image;
        return false;
    }
    doc.SetRenderImage(image);
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = kWidth;
    settings.renderSize[1] = kHeight;
    return true;
}

struct SDefaultScene {
    BenchFramework framework;
    std::unique_ptr<CResourceEnv> resources;
    bool ownList = false;
    std::unique_ptr<CTelmo3dDocument> doc;
    C3dRasterParm raster;
    bool ready = false;

    SDefaultScene()
    {
        framework.appl->SetSpoolEnv(framework.env);
        const std::filesystem::path data
            = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data" / "system.dat";
        resources = std::make_unique<CResourceEnv>(CFileSp(data.c_str()), CFile::kPermRead);
        if (!resources->IsValid())
            return;
        framework.appl->SetResEnv(resources.get());
        ownList = CPictTexture::CImageList::Global() == nullptr;
        if (ownList && CPictTexture::CImageList::Create() != kErrNone)
            return;
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
        if (!BuildScene(*doc) || doc->PrepareRender() != kErrNone)
            return;
        raster.m_pImage = doc->RenderImage();
        doc->RaytraceParms()->m_pRaster = &raster;
        ready = true;
    }
    ~SDefaultScene()
    {
        if (doc) {
            doc->RaytraceParms()->m_pRaster = nullptr;
            static_cast<void>(doc->EndRender());
        }
        doc.reset();
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        framework.appl->SetResEnv(nullptr);
        resources.reset();
        framework.appl->SetSpoolEnv(nullptr);
    }
    SDefaultScene(const SDefaultScene&) = delete;
    SDefaultScene& operator=(const SDefaultScene&) = delete;
};

void DefaultScene(benchmark::State& state)
{
    SDefaultScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    C3dRaytraceParm& parm = *scene.doc->RaytraceParms();
    CImage& image = *scene.doc->RenderImage();
    const uint32_t workers = uint32_t(state.range(0));
    const CiRect whole(0, 0, kHeight, kWidth);
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<void>(image.SetIVs(uint32_t(0)));
        parm.MarkChanged();
        parm.m_stats.Clear();
        state.ResumeTiming();
        if (RenderImageThreaded(true, parm, whole, whole, whole, nullptr, workers) != kErrNone) {
            state.SkipWithError("render failed");
            return;
        }
    }
    state.counters["anti-aliased pixels"] = double(parm.m_stats.m_nAntiAliased);
}

BENCHMARK(DefaultScene)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

} // namespace
