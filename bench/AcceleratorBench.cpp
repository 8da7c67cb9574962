// Rays per second through the three acceleration structures (plain list, BSP tree of depth 10 and
// leaf size 5, grid) over 10, 1,000 and 100,000 spheres (and the BSP tree over 10 and 16 searched as a
// flat list of boxes, as it does up to CBSPTreeOptimizer::kFlatObjects, beside its walk) scattered in a cube
// whose side grows with the count, rays from a seeded generator crossing the cube. "Accel/objects tested per
// ray" counts the objects' intersection calls, "Grid/cells visited per ray" the grid cells walked.
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/accel/GridOptimizer.h"
#include "application/render/accel/NullOptimizer.h"
#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRays = 4096;

BenchFramework& Framework()
{
    static BenchFramework framework;
    return framework;
}

struct Scene {
    std::vector<std::unique_ptr<C3dObject>> spheres;
    std::vector<C3dVector> origins;
    std::vector<C3dVector> directions;

    explicit Scene(int count)
    {
        std::mt19937 random(7);
        const double side = 10 * std::cbrt(double(count));
        std::uniform_real_distribution<double> place(-side / 2, side / 2);
        for (int i = 0; i < count; ++i) {
            auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
            C34Matrix m;
            m.SetTranslation(place(random), place(random), place(random));
            sphere->SetLinkMatrix(m);
            sphere->WorldBounds();
            spheres.emplace_back(sphere);
        }
        for (int i = 0; i < kRays; ++i) {
            const C3dVector origin(place(random), place(random), -side);
            C3dVector direction = VectorDifference(C3dVector(place(random), place(random), side), origin);
            direction.Normalize();
            origins.push_back(origin);
            directions.push_back(direction);
        }
    }
};

Scene& SceneOf(int count)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[count];
    if (!scene)
        scene = std::make_unique<Scene>(count);
    return *scene;
}

template<int kind> void Rays(benchmark::State& state)
{
    Framework();
    Scene& scene = SceneOf(int(state.range(0)));
    std::unique_ptr<CAbstractOptimizer> accel;
    if (kind == 0)
        accel = std::make_unique<CNullOptimizer>();
    else if (kind == 1)
        accel = std::make_unique<CBSPTreeOptimizer>(10, 5);
    else if (kind == 3)
        accel = std::make_unique<CBSPTreeOptimizer>(10, 5, 0);
    else
        accel = std::make_unique<CGridOptimizer>(40, 40, 40);
    accel->Clear();
    accel->Reserve(uint32_t(scene.spheres.size()));
    for (auto& sphere : scene.spheres)
        accel->Insert(*sphere);
    accel->Build();
    CRenderWorker worker;
    int i = 0;
    for (auto _ : state) {
        C3dRay ray(worker, scene.origins[size_t(i)], scene.directions[size_t(i)], C3dColor {1, 1, 1},
            C3dColor {1, 1, 1}, 0, std::numeric_limits<double>::infinity(), -1);
        benchmark::DoNotOptimize(accel->Query(ray));
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
    const double rays = double(state.iterations());
    state.counters["Accel/objects tested per ray"] = double(worker.m_nObjectsTested) / rays;
    if (kind == 2)
        state.counters["Grid/cells visited per ray"] = double(worker.m_nCellsVisited) / rays;
}

BENCHMARK(Rays<0>)->Name("Accel/list rays")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(Rays<1>)->Name("Accel/BSP rays")->Arg(10)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(Rays<3>)->Name("Accel/BSP walk rays")->Arg(10)->Arg(16);
BENCHMARK(Rays<2>)->Name("Accel/grid rays")->Arg(10)->Arg(1000)->Arg(100000);

} // namespace
