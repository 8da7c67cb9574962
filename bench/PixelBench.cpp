// Scanline blends over a 1920 x 1080 frame: the multimedia-extension loops on their vector path
// (argument 1) and plain path (argument 0), the per-pixel blend mode and the wide array modes.
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Mmx64.h"
#include "framework/imaging/PixelBlend.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080, kPixels = kWidth * kHeight;

const std::vector<uint32_t>& Frame(uint32_t seed)
{
    static std::vector<uint32_t> frames[2];
    std::vector<uint32_t>& f = frames[seed & 1];
    if (f.empty()) {
        std::mt19937 gen(seed);
        f.resize(kPixels);
        for (uint32_t& p : f)
            p = uint32_t(gen());
    }
    return f;
}

void SelectPath(const benchmark::State& state)
{
    if (state.range(0))
        mmx64::EnableMMX();
    else
        mmx64::DisableMMX();
}

void Finish(benchmark::State& state)
{
    mmx64::EnableMMX();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

// Stretches the frame by a little under one, so every output pixel has both neighbours.
void BM_BiLine(benchmark::State& state)
{
    SelectPath(state);
    const std::vector<uint32_t>& src = Frame(1);
    std::vector<uint32_t> dst(kPixels);
    const uint32_t dx = uint32_t((uint64_t(kWidth - 1) << 16) / kWidth);
    for (auto _ : state) {
        for (uint32_t y = 0; y + 1 < kHeight; ++y)
            mmx64::BiLine(
                &src[y * kWidth], &src[(y + 1) * kWidth], (y * 37) & 0xFF, 0, dx, &dst[y * kWidth], kWidth);
        benchmark::DoNotOptimize(dst.data());
    }
    Finish(state);
}
BENCHMARK(BM_BiLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Rows sampled along a slightly rotated line (20.12 fixed point), kept inside the frame.
template<bool blend> void BM_TransLine(benchmark::State& state)
{
    SelectPath(state);
    const std::vector<uint32_t>& src = Frame(1);
    std::vector<uint32_t> dst(Frame(2));
    const char* base = reinterpret_cast<const char*>(src.data());
    const int32_t du = 4000, dv = 40;
    for (auto _ : state) {
        for (uint32_t y = 0; y < kHeight - 30; ++y) {
            const uint32_t u = 1u << 12, v = y << 12;
            if constexpr (blend)
                mmx64::TransLineBlend(&dst[y * kWidth], base, kWidth * 4, u, v, du, dv, kWidth - 1);
            else
                mmx64::TransLine(&dst[y * kWidth], base, kWidth * 4, u, v, du, dv, kWidth - 1);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    Finish(state);
}
BENCHMARK(BM_TransLine<false>)->Name("BM_TransLine")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransLine<true>)->Name("BM_TransLineBlend")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The frame warped tile by tile through a grid displaced by a fixed pattern.
void BM_LiquidTile(benchmark::State& state)
{
    SelectPath(state);
    const std::vector<uint32_t>& src = Frame(1);
    std::vector<uint32_t> dst(kPixels);
    constexpr uint32_t kGridW = kWidth / 4 + 1, kGridH = kHeight / 4 + 1, kStride = kGridW * 2;
    std::vector<int32_t> grid(size_t(kStride) * kGridH);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = int32_t(i * 97 % 512) - 256;
    for (auto _ : state) {
        for (uint32_t ty = 0; ty < kHeight / 4; ++ty)
            for (uint32_t tx = 0; tx < kWidth / 4; ++tx)
                mmx64::LiquidTileAAI(kWidth, &dst[ty * 4 * kWidth + tx * 4], src.data(), ty, tx, kHeight,
                    &grid[ty * kStride + tx * 2], kStride);
        benchmark::DoNotOptimize(dst.data());
    }
    Finish(state);
}
BENCHMARK(BM_LiquidTile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A frame laid over another by the source alpha, pixel by pixel.
void BM_IVBlend(benchmark::State& state)
{
    const std::vector<uint32_t>& top = Frame(1);
    std::vector<uint32_t> base(Frame(2));
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPixels; ++i)
            base[i] = IVBlend(top[i], base[i]);
        benchmark::DoNotOptimize(base.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_IVBlend)->Unit(benchmark::kMillisecond);

// Wide array modes row by row, selected by mode number (5 Multiply, 14 Overlay).
void BM_GlueFn(benchmark::State& state)
{
    const std::vector<uint32_t>& a = Frame(1);
    const std::vector<uint32_t>& b = Frame(2);
    std::vector<CImVector64> top(kPixels), base(kPixels), out(kPixels);
    for (uint32_t i = 0; i < kPixels; ++i) {
        top[i] = CImVector64(CImVector(a[i]));
        base[i] = CImVector64(CImVector(b[i]));
    }
    const CImVector64::GlueProc mode = CImVector64::GlueFn(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (uint32_t y = 0; y < kHeight; ++y)
            mode(&top[y * kWidth], &base[y * kWidth], &out[y * kWidth], kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_GlueFn)->Arg(5)->Arg(14)->Unit(benchmark::kMillisecond);

} // namespace
