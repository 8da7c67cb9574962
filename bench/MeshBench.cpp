// Rays against a triangle mesh of 10,000 faces (a 50 x 100 sphere): first hits through the face
// grid and all crossings, for rays from a seeded generator aimed near the sphere.
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "bench/BenchFramework.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds a unit sphere mesh and a fixed set of rays once, then times two queries over them. The
// scene is a function-local static, so both benchmarks share it and its construction stays outside
// their loops. Each query gets a newly built ray, and that construction is part of the measured
// time.
constexpr int kRays = 4096;

struct MeshScene {
    BenchFramework framework;
    C3dTriangleMesh mesh;
    std::vector<C3dVector> origins;
    std::vector<C3dVector> directions;

    MeshScene()
    {
        constexpr int kRows = 50;
        constexpr int kColumns = 100;
        const double pi = std::acos(-1.0);
        const auto at = [&](int row, int column) {
            // Row 0 is the pole at y = -1, row 25 the equator and row 50 the pole at y = 1; column
            // 100 comes back round to column 0.
            const double lat = -pi / 2 + pi * row / kRows;
            const double lon = 2 * pi * column / kColumns;
            return C3dVector {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        };
        // The locators exist just while triangles are being added; normals, bounds and the
        // ray-test preparation follow once the geometry is complete.
        static_cast<void>(mesh.CreatePointLocators());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Each grid cell is split along the diagonal from (r, c) to (r + 1, c + 1). At the
                // poles two corners of a cell nearly coincide, so one of its two triangles has
                // almost no area.
                static_cast<void>(mesh.AddTriangle(at(r, c), at(r + 1, c), at(r + 1, c + 1)));
                static_cast<void>(mesh.AddTriangle(at(r, c), at(r + 1, c + 1), at(r, c + 1)));
            }
        static_cast<void>(mesh.DeletePointLocators());
        static_cast<void>(mesh.ComputeFaceNormals());
        mesh.ComputeBounds();
        static_cast<void>(mesh.PrepareRayTests());
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(-1.2, 1.2);
        for (int i = 0; i < kRays; ++i) {
            // Rays start on the plane z = -4 and aim at a square in z = 0 that is wider than the
            // sphere. A ray aimed at (1.2, 1.2, 0) passes its target point 1.7 from the centre, so
            // some rays miss.
            const C3dVector origin {spread(random) * 3, spread(random) * 3, -4};
            C3dVector direction = VectorDifference(C3dVector {spread(random), spread(random), 0}, origin);
            direction.Normalize();
            origins.push_back(origin);
            directions.push_back(direction);
        }
    }
};

MeshScene& Scene()
{
    static MeshScene scene;
    return scene;
}

void BM_MeshFirstHit(benchmark::State& state)
{
    MeshScene& scene = Scene();
    CRenderWorker worker;
    int64_t hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i) {
            C3dRay ray(worker, scene.origins[i], scene.directions[i], {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
            hits += scene.mesh.Intersect(ray) ? 1 : 0;
        }
    state.SetItemsProcessed(state.iterations() * kRays);
    // Hits add up over all passes, so the divisor is the total ray count, not kRays.
    state.counters["Mesh/hit fraction"] = double(hits) / double(state.iterations() * kRays);
}
BENCHMARK(BM_MeshFirstHit);

void BM_MeshAllCrossings(benchmark::State& state)
{
    MeshScene& scene = Scene();
    CRenderWorker worker;
    CHitTable hits(CDynParms(16, 16));
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i) {
            C3dRay ray(worker, scene.origins[i], scene.directions[i], {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
            // The table is reused, so it is emptied per ray to keep the last ray's crossings out
            // of this one.
            hits.RemoveAll();
            benchmark::DoNotOptimize(scene.mesh.AllCrossings(ray, hits, false));
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_MeshAllCrossings);

} // namespace
