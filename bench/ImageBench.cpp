// Image blends over a 1920 x 1080 spooled image: the grouped paths (argument 1) and the plain per-pixel
// loops (argument 0), each call holding both images once.
#include "bench/BenchFramework.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Mmx64.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// Times whole-image blends and a copy on two noise images that the benchmarks share. Each BM_
// function passes one image call to Run, which picks the code path from the benchmark argument,
// loops over the call and restores the vector path. The target is never refilled between calls, so
// a blend works on the result of the one before it.
constexpr uint32_t kWidth = 1920, kHeight = 1080, kPixels = kWidth * kHeight;

// The framework, a spool environment and two filled images, made once and ended at exit.
struct Frames {
    Frames()
    {
        CSpoolEnv* env = framework.env;
        target = std::make_unique<CImage>(CImCreation(env, kWidth, kHeight), CImParms());
        source = std::make_unique<CImage>(CImCreation(env, kWidth, kHeight), CImParms());
        // The fixed seed gives the same pixels in each run; both images draw from the one
        // generator, so their contents differ.
        std::mt19937 gen(7);
        for (CImage* image : {target.get(), source.get()}) {
            CImNavigator nav(image, {.changed = true});
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x)
                    nav.Row(y)[x] = uint32_t(gen());
        }
    }
    ~Frames()
    {
        // The images go before the framework whose spool environment they were created with.
        target.reset();
        source.reset();
    }

    // Declared ahead of the images: members are built in this order and destroyed in reverse, so
    // the framework outlives them.
    BenchFramework framework;
    std::unique_ptr<CImage> target;
    std::unique_ptr<CImage> source;
};

Frames& TheFrames()
{
    static Frames frames;
    return frames;
}

template<typename Op> void Run(benchmark::State& state, Op op)
{
    // The first call builds the images, here ahead of the loop, so filling them is not timed.
    Frames& f = TheFrames();
    if (state.range(0))
        mmx64::EnableMMX();
    else
        mmx64::DisableMMX();
    for (auto _ : state)
        benchmark::DoNotOptimize(op(f.target.get(), f.source.get()));
    // The path switch outlives this function, so a run with argument 0 must not leave it off for
    // whatever follows.
    mmx64::EnableMMX();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

void BM_AlphaOver(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage* s) { return t->BlendIVs(s); });
}

void BM_CrossFade(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage* s) { return t->BlendIVs(100, s); });
}

void BM_ColourFade(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage*) { return t->BlendIVs(100, CImVector(0x80402010u)); });
}

void BM_ScaledAlphaOver(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage* s) { return t->BlendScaledAlphaIVs(150, s); });
}

void BM_ScaledOver(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage* s) { return t->BlendScaledIVs(150, s); });
}

void BM_TwoImageCrossFade(benchmark::State& state)
{
    // The target is both an input and the destination here.
    Run(state, [](CImage* t, CImage* s) { return t->BlendIVs(100, s, t); });
}

void BM_Copy(benchmark::State& state)
{
    Run(state, [](CImage* t, CImage* s) { return t->CopyIVs(s); });
}

} // namespace

BENCHMARK(BM_AlphaOver)->Arg(1)->Arg(0);
BENCHMARK(BM_CrossFade)->Arg(1)->Arg(0);
BENCHMARK(BM_ColourFade)->Arg(1)->Arg(0);
BENCHMARK(BM_ScaledAlphaOver)->Arg(1)->Arg(0);
BENCHMARK(BM_ScaledOver)->Arg(1)->Arg(0);
BENCHMARK(BM_TwoImageCrossFade)->Arg(1)->Arg(0);
BENCHMARK(BM_Copy)->Arg(0);
