// Rays per second through the primitives' Intersect: rays drawn once from a seeded generator
// towards the shape, about two in three hitting it, each solved in full (no step limit, so no
// deferred hits).
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRays = 1024;

BenchFramework& Framework()
{
    static BenchFramework framework;
    return framework;
}

struct RaySet {
    CRenderWorker worker;
    std::vector<std::unique_ptr<C3dRay>> rays;

    RaySet()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(-0.8, 0.8);
        for (int i = 0; i < kRays; ++i) {
            const C3dVector origin(spread(random), spread(random), -5);
            C3dVector direction(spread(random) * 0.1, spread(random) * 0.1, 1);
            direction.Normalize();
            rays.push_back(std::make_unique<C3dRay>(worker, origin, direction, C3dColor {1, 1, 1},
                C3dColor {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), -1));
        }
    }
};

template<typename T> void Intersect(benchmark::State& state)
{
    Framework();
    std::unique_ptr<C3dPrimitive> shape(static_cast<C3dPrimitive*>(T::New()));
    const RaySet set;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shape->Intersect(*set.rays[i]));
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Intersect<C3dSphere>)->Name("Primitive/sphere rays");
BENCHMARK(Intersect<C3dCube>)->Name("Primitive/cube rays");
BENCHMARK(Intersect<C3dPyramid>)->Name("Primitive/pyramid rays");

} // namespace
