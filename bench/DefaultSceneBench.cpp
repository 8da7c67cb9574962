// The default document "Default.qv5" of the data folder rendered as the document window renders it:
// 640 x 480 with its anti-aliasing, the progressive pass through the threaded render on 1 and 8
// workers after the document's render set-up. The parallel efficiency is the 1-worker time over 8
// times the 8-worker time.
#include "application/materials/picture/PictTexture.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/FileSp.h"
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
// The default document opened, rendering into a new 640 x 480 image.
bool OpenScene(CTelmo3dDocument& doc, const std::filesystem::path& file)
{
    doc.Initialize();
    if (doc.OpenScene(CFileSp(file.c_str()), false, nullptr, nullptr, false) != kErrNone)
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
    return (doc.EnvParms().m_nFlags & C3dEnvParm::kAntiAlias) != 0;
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
            = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
        resources = std::make_unique<CResourceEnv>(CFileSp((data / "system.dat").c_str()), CFile::kPermRead);
        if (!resources->IsValid())
            return;
        framework.appl->SetResEnv(resources.get());
        ownList = CPictTexture::CImageList::Global() == nullptr;
        if (ownList && CPictTexture::CImageList::Create() != kErrNone)
            return;
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
        if (!OpenScene(*doc, data / "Default.qv5") || doc->PrepareRender() != kErrNone)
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
