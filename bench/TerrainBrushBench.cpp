// The terrain editor's brush and ridged fill on one core: a 200-cell stroke of a 256-cell brush over a
// 4096 x 4096 grid, and the ridged multifractal filling a 1024 x 1024 grid.
#include "application/terrain/elevation/TerrainBrush.h"
#include "application/terrain/fractal/GradientNoise.h"
#include "application/terrain/fractal/RidgedMultifractal.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/Rand15.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// Paints the same stroke into one grid that is filled once, before the loop, so later iterations
// work on cells that earlier strokes have already changed.
void BrushStroke(benchmark::State& state)
{
    BenchFramework framework;
    constexpr int32_t n = 4096;
    std::vector<uint16_t> grid(size_t(n) * size_t(n), 20000);
    CTerrainBrush brush;
    brush.SetLevel(50000);
    if (!brush.BuildStamp(256)) {
        state.SkipWithError("no stamp");
        return;
    }
    const bool wrap = state.range(0) != 0;
    int64_t cells = 0;
    for (auto _ : state) {
        brush.PaintSegment(grid.data(), n, false, 2100, 2040, 1900, 1990, &wrap);
        benchmark::ClobberMemory();
        // An estimate worked out here, not a count returned by the brush: a square of 2 * 256 + 1
        // = 513 cells a side, times 200 / 33 + 1 = 7 in integer division, gives 1,842,183 cells
        // per stroke. Changing the radius or the segment means changing these numbers too.
        cells += 513 * 513 * (200 / 33 + 1);
    }
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(BrushStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RidgedFill(benchmark::State& state)
{
    BenchFramework framework;
    const auto n = int32_t(state.range(0));
    std::vector<uint16_t> grid(size_t(n) * size_t(n));
    CRand15 tables(1);
    // The result is dropped: one evaluation ahead of the loop keeps any first-call work of the
    // noise out of the timing.
    GradientNoise3({0.5, 0.5, 0.5}, tables);
    for (auto _ : state) {
        FillRidgedElevations(grid.data(), n, {});
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["cells/s"]
        = benchmark::Counter(double(state.iterations()) * double(n) * double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(RidgedFill)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
