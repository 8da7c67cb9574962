// The image run-length codec over a 1920 x 1080 frame: packing and expanding a rendered-looking
// picture (smooth gradients with flat areas, argument 0) and noise (argument 1, the worst case).
#include "framework/imaging/ImageStorage.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// Times PRLEPack_ and PRLEExpand_ on frames that are generated once and then shared. Pack writes
// into a worst-case buffer and reports the packed size, while Expand packs once outside the loop
// and times only the way back. Both rates count unpacked bytes, four per pixel, so they can be
// compared directly.
constexpr uint32_t kWidth = 1920, kHeight = 1080, kPixels = kWidth * kHeight;

// Returns a cached frame, filled on the first request for its kind. The low bit picks the slot but
// any non-zero kind means noise, so callers pass 0 or 1.
const std::vector<uint32_t>& Frame(int64_t kind)
{
    static std::vector<uint32_t> frames[2];
    std::vector<uint32_t>& f = frames[kind & 1];
    if (f.empty()) {
        f.resize(kPixels);
        std::mt19937 gen(7);
        // Sky rows have y below 540, so y / 4 reaches 134 and y / 3 reaches 179, and neither
        // spills out of its colour byte.
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Opaque sky rows of one colour over a ground whose colour steps every 8 pixels.
                const uint32_t smooth = y < kHeight / 2
                    ? 0xFF000000u | (y / 4) << 16 | (y / 3) << 8 | 0xC0
                    : 0xFF000000u | ((x / 8) & 0xFF) << 16 | ((y / 8) & 0xFF) << 8 | 0x20;
                f[size_t(y) * kWidth + x] = kind ? uint32_t(gen()) : smooth;
            }
    }
    return f;
}

void Pack(benchmark::State& state)
{
    const std::vector<uint32_t>& frame = Frame(state.range(0));
    std::vector<uint8_t> out(size_t(PRLEMaxBytes_(kPixels)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = PRLEPack_(frame.data(), kPixels, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Codec/packed bytes per pixel"] = double(bytes) / kPixels;
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixels * 4);
}
BENCHMARK(Pack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Expand(benchmark::State& state)
{
    const std::vector<uint32_t>& frame = Frame(state.range(0));
    std::vector<uint8_t> packed(size_t(PRLEMaxBytes_(kPixels)));
    // The pack runs before the resize, which then trims the buffer to the bytes written, so
    // packed.size() is the exact length given to the expander.
    packed.resize(PRLEPack_(frame.data(), kPixels, packed.data()));
    std::vector<uint32_t> pixels(kPixels);
    for (auto _ : state) {
        if (PRLEExpand_(packed.data(), packed.size(), pixels.data(), kPixels) != 0)
            state.SkipWithError("expand failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixels * 4);
}
BENCHMARK(Expand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
