// Evaluating one linear float timeline at increasing times, with few and with many keys: the cached
// search index should keep the cost per call flat, and evaluation should take nothing from the pool.
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using FloatKey = z3dCKeyframeT<float>;
using FloatTimeline = z3dCTimelineT<FloatKey, float>;

struct Framework {
    Framework()
    {
        static_cast<void>(PelixSysInitialize_(0, 0, 0));
        const CApplParms parms = CApplParms::Default("Telmo55 bench");
        CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize());
        appl = new CApplCore;
        appl->Create(parms);
    }
    ~Framework()
    {
        delete appl;
        CMemPool::Terminate();
        static_cast<void>(PelixSysTerminate_(0));
    }
    CApplCore* appl = nullptr;
};

Framework& Setup()
{
    static Framework framework;
    return framework;
}

// Keys one second apart; times advance by 0.37 s and wrap to the start after the last key.
void EvaluateIncreasing(benchmark::State& state)
{
    Setup();
    const auto keys = uint32_t(state.range(0));
    float target = 0;
    auto timeline = std::make_unique<FloatTimeline>();
    timeline->SetTarget(&target);
    timeline->SetEvaluator(&z3dCLerpEvalT<FloatKey, float>::Shared());
    for (uint32_t i = 0; i < keys; ++i)
        timeline->MakeKeyAt(double(i))->value = float(i % 7);
    const double end = double(keys - 1);
    double time = 0;
    int32_t changed = 0;
    const size_t before = CMemPool::Objects()->Used();
    for (auto _ : state) {
        benchmark::DoNotOptimize(timeline->Evaluate(time, changed));
        benchmark::DoNotOptimize(target);
        time += 0.37;
        if (time > end)
            time = 0;
    }
    const size_t after = CMemPool::Objects()->Used();
    state.counters["Evaluate/pool bytes per call"]
        = benchmark::Counter(double(after - before) / double(state.iterations()));
}
} // namespace

BENCHMARK(EvaluateIncreasing)->Arg(10)->Arg(1000)->Arg(100000);
