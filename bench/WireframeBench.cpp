// The wireframe view of the default document "Default.qv5" at 800 x 600 with ground shadows,
// ground clipping, the horizon and depth cueing, through the document's active camera: a full
// redraw and an interactive one (drag segments), each after clearing the background, on one core.
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/views/3dDraw.h"
#include "bench/BenchDocument.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

struct SWireScene : BenchDocument {
    // Each step needs the ones before it, and a failure returns early without setting ready, which
    // Redraw checks before it touches draw. The geometry tables come first, ahead of the
    // document's own setup.
    SWireScene()
    {
        if (!doc || CreateObjectGeometry() != kErrNone || BuildObjectGeometry(16, 8, 32) != kErrNone)
            return;
        doc->Initialize();
        if (doc->OpenScene(CFileSp((DataFolder() / "Default.qv5").c_str()), {}) != kErrNone
            || doc->ActiveCamera() == nullptr)
            return;
        image = std::make_unique<CImage>(
            CImCreation(CApplCore::appl_->SpoolEnv(), kWidth, kHeight), CImParms());
        if (!image->IsValid())
            return;
        const CiRect all = image->TotalArea();
        // The navigator covers the whole image and is kept for the life of the scene, so taking
        // and releasing the pixels is not part of the timing.
        nav = std::make_unique<CImNavigator>(image.get(), &all, SReleasing {.changed = true, .write = true});
        if (!nav->IsValid())
            return;
        draw = std::make_unique<C3dDraw>(doc.get());
        draw->m_pCamera = doc->ActiveCamera();
        draw->m_pObjects = &doc->ObjectTable();
        draw->SetTarget(nav.get());
        // The view is set up last, once the camera, the objects and the target are in place.
        ready = draw->SetupView() == 0;
    }
    ~SWireScene()
    {
        // Reverse order of construction: draw holds a pointer to the navigator, and the navigator
        // was made on the image. Resetting an empty pointer does nothing, so this also works for a
        // scene that stopped half way. The document belongs to the base and outlives all three.
        draw.reset();
        nav.reset();
        image.reset();
        static_cast<void>(FreeObjectGeometry());
    }

    std::unique_ptr<CImage> image;
    std::unique_ptr<CImNavigator> nav;
    std::unique_ptr<C3dDraw> draw;
};

void Redraw(benchmark::State& state, bool interactive)
{
    SWireScene scene;
    if (!scene.ready) {
        state.SkipWithError("no scene");
        return;
    }
    C3dDraw& draw = *scene.draw;
    // The full redraw that starts every interactive sequence.
    static_cast<void>(draw.DrawScene(false));
    for (auto _ : state) {
        // Cleared for each redraw, so the counter read after the loop is the segment count of the
        // last redraw and not a sum over iterations.
        draw.m_nLineCount = 0;
        draw.ClearBackground();
        static_cast<void>(draw.DrawScene(interactive));
        // Row 300, the middle of the picture, stands for the drawn output here.
        benchmark::DoNotOptimize(scene.nav->Row(kHeight / 2));
    }
    state.counters["Wire/segments per redraw"] = double(draw.m_nLineCount);
    state.counters["box mode"] = draw.m_bBoxMode ? 1 : 0;
}

void WireframeFullRedraw(benchmark::State& state)
{
    Redraw(state, false);
}

void WireframeInteractiveRedraw(benchmark::State& state)
{
    Redraw(state, true);
}

BENCHMARK(WireframeFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(WireframeInteractiveRedraw)->Unit(benchmark::kMillisecond);

} // namespace
