// Primary rays of a low camera over a random 512 x 512 terrain on its unit footprint, intersection
// only: the terrain's nearest-hit query with the min/max levels and without them (as the views' pick
// rays walk). The counters give the walk's work per ray.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/Rand15.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 64; // kSide x kSide pixels

struct TerrainScene {
    BenchFramework framework;
    CRenderWorker worker;
    std::unique_ptr<C3dHeightField> terrain;
    std::vector<std::unique_ptr<C3dRay>> rays;

    TerrainScene()
    {
        framework.appl->SetSpoolEnv(framework.env);
        CRand15::gs.Seed(1);
        terrain.reset(static_cast<C3dHeightField*>(C3dHeightField::New()));
        if (!terrain || terrain->InitHeightMap(nullptr) != 0 || terrain->HoldShapeData() != 0)
            return;
        terrain->PrepareRayTests();
        // A camera just above the low rim, looking across the terrain and slightly down.
        const C3dVector eye(0.0, -0.25, -0.7);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                C3dVector d((x + 0.5) / kSide - 0.5, ((y + 0.5) / kSide - 0.5) * 0.6 - 0.1, 1.0);
                d.Normalize();
                rays.push_back(std::make_unique<C3dRay>(
                    worker, eye, d, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 1e30, -1));
            }
    }
    ~TerrainScene()
    {
        if (terrain)
            static_cast<void>(terrain->ReleaseShapeData());
        rays.clear();
        terrain.reset();
        framework.appl->SetSpoolEnv(nullptr);
    }
    TerrainScene(const TerrainScene&) = delete;
    TerrainScene& operator=(const TerrainScene&) = delete;
};

void PrimaryRays(benchmark::State& state, bool levels)
{
    TerrainScene scene;
    if (scene.rays.empty()) {
        state.SkipWithError("no terrain");
        return;
    }
    int hits = 0;
    size_t i = 0;
    for (auto _ : state) {
        C3dRay& ray = *scene.rays[i];
        ++ray.m_nSerialLow;
        ray.m_bPickRay = levels ? 0 : 1;
        hits += scene.terrain->Intersect(ray) ? 1 : 0;
        i = i + 1 == scene.rays.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());

    // The walk's work, from one untimed pass over the rays.
    uint64_t cells = 0;
    uint64_t quads = 0;
    int rayHits = 0;
    const C34Matrix& toObject = scene.terrain->Placement().InverseWorldMatrix();
    C3dBox box = scene.terrain->ShapeBox();
    box.min.x += 0.01;
    box.min.z += 0.01;
    box.max.x -= 1.01;
    box.max.z -= 1.01;
    for (const auto& ray : scene.rays) {
        ray->ToObjectSpace(toObject);
        double entry = 0;
        double exit = 0;
        if (!ClipRayToBox(box, *ray, entry, exit, true))
            continue;
        SHFTraceState walk;
        walk.limits = scene.terrain->RawLimits();
        rayHits += scene.terrain->Tracer().Trace(
                       ray->m_objOrigin, ray->m_objDirection, std::max(entry, 0.0), exit, walk, levels)
            ? 1
            : 0;
        cells += walk.cellsVisited;
        quads += walk.quadsTested;
    }
    const double count = double(scene.rays.size());
    state.counters["HF/cells visited per ray"] = double(cells) / count;
    state.counters["HF/quads tested per ray"] = double(quads) / count;
    state.counters["HF/hit fraction"] = rayHits / count;
}

void TerrainPrimaryRaysWithLevels(benchmark::State& state)
{
    PrimaryRays(state, true);
}
BENCHMARK(TerrainPrimaryRaysWithLevels);

void TerrainPrimaryRaysWithoutLevels(benchmark::State& state)
{
    PrimaryRays(state, false);
}
BENCHMARK(TerrainPrimaryRaysWithoutLevels);

} // namespace
