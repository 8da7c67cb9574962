// Torus rays per second: rays drawn once from a seeded generator toward the torus (R = 3, r = 1),
// most of them crossing its box; the quartic is the hot path. Each ray is new to the torus (its
// serial advances), so none is answered from the ray cache.
#include "application/objects/primitives/3dTorus.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/RenderWorker.h"
#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRays = 1024;

struct TorusScene {
    BenchFramework framework;
    CRenderWorker worker;
    std::unique_ptr<C3dTorus> torus {static_cast<C3dTorus*>(C3dTorus::New())};
    std::vector<std::unique_ptr<C3dRay>> rays;

    TorusScene()
    {
        torus->SetRadii(1, 3);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(-4.5, 4.5);
        for (int i = 0; i < kRays; ++i) {
            const C3dVector origin(spread(random), 6, spread(random) - 8);
            C3dVector direction
                = VectorDifference(C3dVector(spread(random), spread(random) * 0.3, spread(random)), origin);
            direction.Normalize();
            rays.push_back(std::make_unique<C3dRay>(
                worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 100, -1));
        }
    }
};

void TorusIntersect(benchmark::State& state)
{
    TorusScene scene;
    int i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        C3dRay& ray = *scene.rays[i];
        scene.worker.NextSerial(ray.m_nSerialHigh, ray.m_nSerialLow);
        ray.m_eNear = 0;
        ray.m_eFar = 100;
        ray.m_eNearest = 100;
        hits += scene.torus->Intersect(ray) ? 1 : 0;
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit share"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(TorusIntersect);

void TorusAllCrossings(benchmark::State& state)
{
    TorusScene scene;
    CHitTable hits(CDynParms(8, 8));
    int i = 0;
    for (auto _ : state) {
        hits.RemoveRange(0, hits.Count());
        benchmark::DoNotOptimize(scene.torus->AllCrossings(*scene.rays[i], hits));
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TorusAllCrossings);

} // namespace
