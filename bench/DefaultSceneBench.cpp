// The default document "Default.qv5" of the data folder rendered as the document window renders it:
// 640 x 480 with its anti-aliasing, the progressive pass through the threaded render on 1 and 8
// workers after the document's render set-up. The parallel efficiency is the 1-worker time over 8
// times the 8-worker time.
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "bench/BenchDocument.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// The default document opened, rendering into a new 640 x 480 image with its anti-aliasing.
struct SDefaultScene : BenchDocument {
    SDefaultScene()
    {
        if (!doc)
            return;
        doc->Initialize();
        if (doc->OpenScene(CFileSp((DataFolder() / "Default.qv5").c_str()), {}) != kErrNone
            || !SetImageSize(kWidth, kHeight) || (doc->EnvParms().m_nFlags & C3dEnvParm::kAntiAlias) == 0)
            return;
        static_cast<void>(Prepare());
    }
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
        image.SetIVs(uint32_t(0));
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
