// Median, resampling and blur over a 1920 x 1080 spooled image, single-threaded. Where the benchmarks
// are built with the peer image library, each iteration also runs the peer's same operation, and the
// counters give both times and their ratio (ours / peer) from the one run. Times are the thread's
// processor time, which a machine busy with other work disturbs far less than the clock.
#include "bench/BenchFramework.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#ifdef T55_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

std::unique_ptr<CImage> MakeImage(CSpoolEnv* env, uint32_t w, uint32_t h)
{
    return std::make_unique<CImage>(CImCreation(env, w, h), CImParms());
}

// The framework, a spool environment, a filled source and the destinations, made once and ended at
// exit; the peer's matrices hold the same pixels.
struct Frames {
    Frames()
    {
        CSpoolEnv* env = framework.env;
        source = MakeImage(env, kWidth, kHeight);
        target = MakeImage(env, kWidth, kHeight);
        half = MakeImage(env, kWidth / 2, kHeight / 2);
        twice = MakeImage(env, kWidth * 2, kHeight * 2);
        std::mt19937 gen(7);
        pixels.resize(size_t(kWidth) * kHeight);
        for (uint32_t& p : pixels)
            p = uint32_t(gen());
        CImNavigator nav(source.get(), {.changed = true});
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(
                static_cast<void*>(nav.Row(y)), &pixels[size_t(y) * kWidth], kWidth * sizeof(uint32_t));
#ifdef T55_BENCH_OPENCV
        cv::setNumThreads(1);
        peerSource = cv::Mat(int(kHeight), int(kWidth), CV_8UC4, pixels.data()).clone();
#endif
    }
    ~Frames()
    {
        source.reset();
        target.reset();
        half.reset();
        twice.reset();
    }

    BenchFramework framework;
    std::unique_ptr<CImage> source;
    std::unique_ptr<CImage> target;
    std::unique_ptr<CImage> half;
    std::unique_ptr<CImage> twice;
    std::vector<uint32_t> pixels;
#ifdef T55_BENCH_OPENCV
    cv::Mat peerSource;
    cv::Mat peerTarget;
#endif
};

Frames& TheFrames()
{
    static Frames frames;
    return frames;
}

double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times ours (after the untimed prepare) as the iteration, and the peer beside it when built with it.
template<typename Prepare, typename Ours, typename Peer>
void Compare(benchmark::State& state, Prepare prepare, Ours ours, [[maybe_unused]] Peer peer)
{
    Frames& f = TheFrames();
    double oursTotal = 0.0;
    [[maybe_unused]] double peerTotal = 0.0;
    for (auto _ : state) {
        prepare(f);
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ours(f));
        const double took = ThreadSeconds() - start;
        state.SetIterationTime(took);
        oursTotal += took;
#ifdef T55_BENCH_OPENCV
        const double peerStart = ThreadSeconds();
        peer(f);
        benchmark::ClobberMemory();
        peerTotal += ThreadSeconds() - peerStart;
#endif
    }
    const double n = double(state.iterations());
    state.counters["ms"] = oursTotal / n * 1e3;
#ifdef T55_BENCH_OPENCV
    state.counters["peer_ms"] = peerTotal / n * 1e3;
    state.counters["ratio"] = oursTotal / peerTotal;
#endif
}

void Unprepared(Frames&) { }

// The median of the given radius beside the peer's of the same aperture.
void MedianOf(benchmark::State& state, float radius, int aperture)
{
    Compare(
        state, Unprepared, [radius](Frames& f) { return f.target->Median(f.source.get(), radius, nullptr); },
        [aperture](Frames& f) {
#ifdef T55_BENCH_OPENCV
            cv::medianBlur(f.peerSource, f.peerTarget, aperture);
#endif
            (void)f;
            (void)aperture;
        });
}

void BM_Median3x3(benchmark::State& state)
{
    MedianOf(state, 1.0f, 3);
}

void BM_Median5x5(benchmark::State& state)
{
    MedianOf(state, 2.0f, 5);
}

void BM_Median9x9(benchmark::State& state)
{
    MedianOf(state, 4.0f, 9);
}

void BM_BilinearDown2x(benchmark::State& state)
{
    Compare(
        state, Unprepared, [](Frames& f) { return f.half->Resample(f.source.get(), CImage::kBilinear); },
        [](Frames& f) {
#ifdef T55_BENCH_OPENCV
            cv::resize(f.peerSource, f.peerTarget, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_LINEAR);
#endif
            (void)f;
        });
}

void BM_BilinearUp2x(benchmark::State& state)
{
    Compare(
        state, Unprepared, [](Frames& f) { return f.twice->Resample(f.source.get(), CImage::kBilinear); },
        [](Frames& f) {
#ifdef T55_BENCH_OPENCV
            cv::resize(f.peerSource, f.peerTarget, cv::Size(kWidth * 2, kHeight * 2), 0, 0, cv::INTER_LINEAR);
#endif
            (void)f;
        });
}

// The blur works in place: every iteration starts again from the source's pixels.
void CopySource(Frames& f)
{
    f.target->CopyIVs(f.source.get());
}

#ifdef T55_BENCH_OPENCV
// The blur of radius 4 is [1 2 1] passes at spacings 4, 2 and 1: a 15-tap tent of weight 64.
cv::Mat BlurKernel()
{
    std::vector<float> k {1.0f};
    for (const int spacing : {4, 2, 1}) {
        std::vector<float> next(k.size() + size_t(2 * spacing), 0.0f);
        for (size_t i = 0; i < k.size(); ++i)
            for (int t = 0; t < 3; ++t)
                next[i + size_t(t * spacing)] += k[i] * (t == 1 ? 2.0f : 1.0f) / 4.0f;
        k = next;
    }
    return cv::Mat(k, true);
}
#endif

// The blur of radius 4 beside the peer's separable filter of the same kernel.
template<typename Ours> void BlurOf(benchmark::State& state, Ours ours)
{
    Compare(state, CopySource, ours, [](Frames& f) {
#ifdef T55_BENCH_OPENCV
        static const cv::Mat kernel = BlurKernel();
        cv::sepFilter2D(
            f.peerSource, f.peerTarget, -1, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
#endif
        (void)f;
    });
}

void BM_Blur4(benchmark::State& state)
{
    BlurOf(state, [](Frames& f) { return f.target->BlurIVs(4, false); });
}

void BM_Blur4RGB(benchmark::State& state)
{
    BlurOf(state, [](Frames& f) { return f.target->BlurIVsRGB(4, false); });
}

} // namespace

BENCHMARK(BM_Median3x3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median5x5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median9x9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearDown2x)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearUp2x)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur4RGB)->UseManualTime()->Unit(benchmark::kMillisecond);
