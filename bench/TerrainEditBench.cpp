// The terrain editor's heaviest elevation buttons on one core: "elev erode" (1,500 channels) and the
// smoothing kernel on a 1024 x 1024 grid, and the eroded-terrain generator on a 512 x 512 terrain.
#include "application/terrain/elevation/ElevationErosion.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "application/terrain/fractal/GeneratedTerrains.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/Rand15.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Rolling hills over a slope, so that channels run.
std::vector<uint16_t> Hills(int32_t n)
{
    std::vector<uint16_t> grid(size_t(n) * size_t(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // 6.283 is close to two pi, so x and y each run through about one full turn across the
            // grid, whatever n is.
            const double x = double(c) / n * 6.283;
            const double y = double(r) / n * 6.283;
            // The sines keep the sum between 9000 and 51000 before the slope adds r * 4. For n =
            // 1024 the slope ends at 4092, so the peak stays below 55,092 and fits 16 bits; a grid
            // of more than 3,634 rows could exceed 65,535, where the conversion is no longer
            // defined.
            grid[size_t(r) * size_t(n) + size_t(c)] = uint16_t(
                30000 + 12000 * std::sin(x * 4) * std::cos(y * 3) + 9000 * std::sin(y * 5 + x) + r * 4);
        }
    return grid;
}

void ErodeButton(benchmark::State& state)
{
    const auto n = int32_t(state.range(0));
    const std::vector<uint16_t> hills = Hills(n);
    std::vector<uint16_t> grid;
    // Seeded once and carried through the loop, so iterations draw different random numbers while
    // the sequence as a whole repeats from run to run.
    CRand15 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        // Erosion works in place, so each iteration starts again from the untouched hills; the
        // copy is kept out of the timing.
        grid = hills;
        state.ResumeTiming();
        ErodeElevations(grid.data(), n, nullptr, 1500, 24, 0, 65535, rng);
        benchmark::DoNotOptimize(grid.data());
    }
    // The 1500 repeats the channel count passed to ErodeElevations, and the two must change
    // together.
    state.counters["channels/s"]
        = benchmark::Counter(1500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ErodeButton)->Name("TerrainEdit/elev erode")->Arg(1024)->Unit(benchmark::kMillisecond);

void SmoothingKernel(benchmark::State& state)
{
    const int32_t n = 1024;
    const std::vector<uint16_t> source = Hills(n);
    std::vector<uint16_t> destination(source.size());
    for (auto _ : state) {
        // Source and destination are separate grids, so every iteration filters the same input and
        // needs no reset.
        benchmark::DoNotOptimize(FilterElevations(source.data(), destination.data(), n, 1));
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"]
        = benchmark::Counter(double(n) * n * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SmoothingKernel)->Name("TerrainEdit/FilterElevations 1")->Unit(benchmark::kMillisecond);

void ErodedTerrain(benchmark::State& state)
{
    BenchFramework framework;
    framework.appl->SetSpoolEnv(framework.env);
    const int32_t n = 512;
    const std::vector<uint16_t> hills = Hills(n);
    {
        // The inner block destroys the terrain before the spool environment is taken away again
        // below; the early return has no terrain to destroy and clears the environment itself.
        C3dHeightField* made = nullptr;
        if (C3dHeightField::CreateWithSize(made, n) != 0 || made == nullptr) {
            state.SkipWithError("no terrain");
            framework.appl->SetSpoolEnv(nullptr);
            return;
        }
        std::unique_ptr<C3dHeightField> terrain(made);
        CRand15 rng(2);
        for (auto _ : state) {
            state.PauseTiming();
            int32_t size = terrain->GridSize();
            // Brings the grid back to n x n before the copy, which writes n * n = 262,144
            // elevations through the raw pointer.
            if (terrain->ResampleTo(size, n) != 0)
                state.SkipWithError("resample failed");
            // Taken after the resample and held while the elevations are written and the generator
            // runs. It is released at the end of each iteration, before the next resample, and
            // that release falls inside the timed part.
            C3dHeightField::CMemHolder hold(*terrain, true);
            std::copy(hills.begin(), hills.end(), terrain->Elevations());
            state.ResumeTiming();
            if (GenerateErodedElevations(*terrain, 0, 65535, rng) != 0)
                state.SkipWithError("generator failed");
        }
    }
    framework.appl->SetSpoolEnv(nullptr);
}
BENCHMARK(ErodedTerrain)->Name("TerrainEdit/GenerateErodedElevations 512")->Unit(benchmark::kMillisecond);

} // namespace
