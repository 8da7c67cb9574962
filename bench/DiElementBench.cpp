// The transformed image element's sampling pass: a 256 x 256 picture turned by 30 degrees and
// scaled by 1.5, drawn into a 512 x 512 target on one core; counted in target pixels per second.
#include "bench/BenchFramework.h"
#include "framework/elements/DiElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"

#include <benchmark/benchmark.h>

namespace {

// Builds a picture coloured by coordinate, hands it to an element that turns and scales it, and
// times the element's drawing into one reused target. Setup and PrepRender run once ahead of the
// loop, so the timed work is ResetActiveArea and CacheRender. Image, rotation and scaling are set
// before ResizeAroundIm, so the resize sees the final transform.
void CacheRender(benchmark::State& state)
{
    BenchFramework framework;
    framework.appl->SetSpoolEnv(framework.env);
    auto* picture = new CImage(CImCreation(framework.env, 256, 256), CImParms());
    {
        CImNavigator nav(picture, {.changed = true});
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < 256; ++x)
                nav.Row(y)[x] = CImVector(0xFF000000u | x << 16 | y << 8 | ((x ^ y) & 0xFF));
    }
    CDiElement element(CElemCreate(CiRect(256, 256, 256, 256), 1, 1, 0));
    static_cast<void>(element.SetImage(picture, 0, 1, 0));
    static_cast<void>(element.SetImRotationDeg(30.0f, 0));
    static_cast<void>(element.SetImScaling(1.5f, 0));
    static_cast<void>(element.ResizeAroundIm(0));
    static_cast<void>(element.PrepRender(nullptr));
    CImage target(CImCreation(framework.env, 512, 512), CImParms());
    target.SetIVs(0xFF202020u);
    // The resize can move the element's corner, so its location is read afterwards and negated to
    // line the target up with the element.
    target.SetLogicalOrigin(C2iVector(-element.Location().left, -element.Location().top));
    for (auto _ : state) {
        target.ResetActiveArea();
        benchmark::DoNotOptimize(element.CacheRender(&target));
    }
    // The rate counts the full target: the scaled 384 x 384 picture covers at most 147,456 of its
    // 262,144 pixels.
    state.SetItemsProcessed(state.iterations() * 512 * 512);
    state.counters["DiElement/target pixels per second"]
        = benchmark::Counter(double(state.iterations()) * 512 * 512, benchmark::Counter::kIsRate);
}
BENCHMARK(CacheRender)->Unit(benchmark::kMillisecond);

} // namespace
