// The ray-box slab tests that every ray and accelerator cell runs: rays drawn once from a seeded
// generator, half of them hitting the box.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/3dBox.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Runs two box tests over one prepared set of rays, one ray per iteration, so that building the
// rays is not timed and the outcome varies from call to call. The fixed seed gives both tests the
// same rays. The count must stay a power of two, because the index wraps with a mask.
constexpr int kRays = 1024;

struct RaySet {
    // Declared before the rays built with it, so it is destroyed after them.
    CRenderWorker worker;
    std::vector<std::unique_ptr<C3dRay>> rays;

    RaySet()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> spread(-2, 2);
        for (int i = 0; i < kRays; ++i) {
            const C3dVector origin(spread(random), spread(random), -5);
            // Sideways slopes stay within 0.4: from x = 1.5, a slope of -0.2 reaches the face at z
            // = -1 at x = 0.7.
            C3dVector direction(spread(random) * 0.2, spread(random) * 0.2, 1);
            direction.Normalize();
            rays.push_back(std::make_unique<C3dRay>(
                worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 100, -1));
        }
    }
};

const C3dBox kBox {{-1, -1, -1}, {1, 1, 1}};

void BoxHitByRay(benchmark::State& state)
{
    const RaySet set;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kBox.HitByRay(*set.rays[i]));
        // After 1023 the mask gives 1024 & 1023 = 0.
        i = (i + 1) & (kRays - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoxHitByRay);

void BoxClipRayToBox(benchmark::State& state)
{
    const RaySet set;
    int i = 0;
    double entry = 0;
    double exit = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipRayToBox(kBox, *set.rays[i], entry, exit, false));
        benchmark::DoNotOptimize(entry);
        i = (i + 1) & (kRays - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoxClipRayToBox);

} // namespace
