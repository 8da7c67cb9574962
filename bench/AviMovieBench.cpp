// The AVI movie plug-in writing Motion JPEG frames of 640 x 480, called as the host calls it.
#include "application/plugins/abi/QVPluginABI.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Loads the plug-in at run time and drives it through its single entry point: open, start, one
// write per iteration, finish, close. The same record goes from start to finish and carries the
// path, the picture and the frame number. Only the writes and the frame count are timed.
void BM_AviMotionJpegFrame(benchmark::State& state)
{
    const std::string library = std::string(T55_PLUGIN_DIR) + "/AviMovie.qvm";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = handle ? reinterpret_cast<QVPluginEntry>(dlsym(handle, QV_MOVIE_ENTRY)) : nullptr;
    if (!entry) {
        state.SkipWithError("AviMovie.qvm was not built");
        return;
    }
    QVHostCallbacks callbacks = {};
    QVPluginInfo info = {};
    entry(QV_SEL_OPEN, &callbacks, &info);
    constexpr int32_t kWidth = 640;
    constexpr int32_t kHeight = 480;
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // Two waves between 28 and 228 and a ramp from 0 to 254 each fit in 8 bits, so no channel
    // spills into its neighbour.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            pixels[size_t(y) * kWidth + size_t(x)] = uint32_t(128 + 100 * std::sin(x / 23.0)) << 16
                | uint32_t(128 + 100 * std::cos(y / 17.0)) << 8
                | uint32_t((x + y) * 255 / (kWidth + kHeight));
    QVMovieRecord record = {};
    // The process id keeps benchmarks running at the same time from writing to one file.
    const std::string path = "/tmp/t55bench" + std::to_string(getpid()) + ".avi";
    std::snprintf(record.image.header.path, sizeof record.image.header.path, "%s", path.c_str());
    record.image.width = kWidth;
    record.image.height = kHeight;
    record.image.bytesPerRow = kWidth * 4;
    record.image.rows = kHeight;
    // The record only points at the pixels, so the vector must stay alive and keep its size until
    // the movie is finished.
    record.image.pixels = pixels.data();
    record.frameRate = 30.0f;
    if (entry(QV_SEL_START, &callbacks, &record) != QV_RESULT_OK) {
        state.SkipWithError("the movie could not be started");
        return;
    }
    for (auto _ : state) {
        if (entry(QV_SEL_WRITE, &callbacks, &record) != QV_RESULT_OK)
            state.SkipWithError("a frame was refused");
        ++record.movieFrame;
    }
    entry(QV_SEL_FINISH, &callbacks, &record);
    entry(QV_SEL_CLOSE, &callbacks, nullptr);
    // The entry point lies inside the library, so unloading has to follow the last call through
    // it.
    dlclose(handle);
    std::remove(path.c_str());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AviMotionJpegFrame)->Unit(benchmark::kMillisecond);

} // namespace
