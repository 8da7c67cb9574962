// The terrain editor's software 3D preview: Draw of a 128 x 128 terrain into 512 x 384 with shadows
// (three passes: two drop shadows and the shadowed terrain), and smooth resampling of a 1024 x 1024
// grey picture into 480 x 480, as the 2D preview receives it.
#include "application/terrain/image8/Im8Creation.h"
#include "application/terrain/image8/Im8Navigator.h"
#include "application/terrain/image8/Im8Parms.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/Terrain3dPreview.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/iRect.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

void Terrain3dPreviewDraw(benchmark::State& state)
{
    constexpr int32_t n = 128;
    std::vector<uint16_t> terrain(size_t(n) * n);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const double d = std::hypot(c - 64.0, r - 50.0);
            terrain[size_t(r * n + c)] = uint16_t(
                std::clamp(40000 * std::exp(-d * d / 800) + 8000 * std::sin(c / 6.0) + 10000, 0.0, 65535.0));
        }
    constexpr int32_t W = 512;
    constexpr int32_t H = 384;
    std::vector<uint32_t> pixels(size_t(W) * H);
    const CiRect viewport(0, 0, H, W);
    CTerrain3dPreview preview;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0x305080u);
        const bool drawn
            = preview.Draw(pixels.data(), W, &viewport, terrain.data(), n, 0, 65535, {.shadows = true});
        benchmark::DoNotOptimize(drawn);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(Terrain3dPreviewDraw)->Unit(benchmark::kMillisecond);

void Image8ResampleSmooth(benchmark::State& state)
{
    BenchFramework framework;
    CImage8 source(CIm8Creation(framework.env, 1024, 1024), CIm8Parms());
    CImage8 dest(CIm8Creation(framework.env, 480, 480), CIm8Parms());
    {
        CIm8Navigator n(&source, {.changed = true});
        for (uint32_t y = 0; y < 1024; ++y)
            for (uint32_t x = 0; x < 1024; ++x)
                n.Row(y)[x] = uint8_t((x * 7) ^ (y * 3));
    }
    for (auto _ : state) {
        const bool done = dest.Resample(&source, 1);
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(Image8ResampleSmooth)->Unit(benchmark::kMillisecond);

} // namespace
