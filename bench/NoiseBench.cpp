// The noise library's innermost calls per point and a whole terrain fill: gradient noise, the
// nearest-feature kernels, a fractal sum over a cellular basis, and a 513 x 513 grid of "Classic_2".
#include "application/noise/fractal/Fractal.h"
#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/NoiseLattice.h"
#include "application/noise/lattice/VoronoiNearest.h"
#include "application/noise/terrain/TextureEngine.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Points on a slow diagonal walk, so successive calls land in different cells.
template<class F> void perPoint(benchmark::State& state, F f)
{
    // The lattice is set up before the first call of f, and outside the timed loop.
    InitNoiseLattice();
    C3Vector p(0.13f, 0.71f, 0.37f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(p));
        // x enters a new unit cell about every six steps, y and z less often. The unequal steps
        // keep the walk off the lattice axes.
        p.x += 0.173f;
        p.y += 0.091f;
        p.z += 0.057f;
        // Restarts after about 5,200 steps, with y near 474 and z near 297. Coordinates stay small
        // enough for a float to resolve the steps: near 900 its spacing is about 0.00006.
        if (p.x > 900.0f)
            p = C3Vector(0.13f, 0.71f, 0.37f);
    }
    // One iteration is one call, so the rate reads as points per second.
    state.SetItemsProcessed(state.iterations());
}

void Noise_GNoise3(benchmark::State& state)
{
    perPoint(state, [](const C3Vector& p) { return GNoise3(p); });
}
BENCHMARK(Noise_GNoise3);

void Noise_GNoise2(benchmark::State& state)
{
    perPoint(state, [](const C3Vector& p) { return GNoise2(p); });
}
BENCHMARK(Noise_GNoise2);

void Noise_VoronoiseNearest3_n4(benchmark::State& state)
{
    perPoint(state, [](const C3Vector& p) {
        float dist[4];
        VoronoiseNearest3(p, 4, dist);
        // The kernel fills four entries; returning the last gives perPoint a value to consume.
        return dist[3];
    });
}
BENCHMARK(Noise_VoronoiseNearest3_n4);

void Noise_VoronoiseNearest2_n4(benchmark::State& state)
{
    perPoint(state, [](const C3Vector& p) {
        float dist[4];
        VoronoiseNearest2(p, 4, dist);
        return dist[3];
    });
}
BENCHMARK(Noise_VoronoiseNearest2_n4);

void Noise_FbmCellular7(benchmark::State& state)
{
    const CFractal f(21, 7.0f, 0.9f, 2.1f);
    // Captures f by reference, which holds because perPoint finishes before f goes out of scope.
    perPoint(state, [&f](const C3Vector& p) {
        FractalSample s;
        f.Fbm(p, s);
        return s.value;
    });
}
BENCHMARK(Noise_FbmCellular7);

void Noise_FillClassic513(benchmark::State& state)
{
    std::unique_ptr<CTextureEngine> engine;
    // Make reports failure by its code and hands the engine over through the pointer, so the code
    // is checked before engine is used.
    if (CTextureEngine::Make(engine) != kErrNone) {
        state.SkipWithError("no memory for the engine");
        return;
    }
    engine->SetCurrentType(1);
    std::vector<uint16_t> grid(513 * 513);
    // The rectangle covers the full grid, so a pass fills 263,169 elevations, the count used for
    // the rate.
    const CiRect whole(0, 0, 513, 513);
    for (auto _ : state) {
        const int32_t r
            = engine->FillElevations(grid.data(), 513, 513, false, &whole, 0, 1, false, false, false, 0);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetItemsProcessed(state.iterations() * 513 * 513);
}
BENCHMARK(Noise_FillClassic513)->Unit(benchmark::kMillisecond);

} // namespace
