// The random stream against the standard library's Mersenne twister and the C library's reentrant
// generator, and the cost of the noise functions per point.
#include "framework/foundation/3Vector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

void Random_uint32(benchmark::State& state)
{
    // The seed object lives outside the loop, so each iteration continues the stream instead of
    // repeating its first number.
    CRndSeed s(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRandom::uint32_(s));
    // One number is made per iteration, so items per second means numbers per second and can be
    // compared across the generators.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Random_uint32);

void Std_mt19937(benchmark::State& state)
{
    std::mt19937 g(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(g());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Std_mt19937);

void C_random_r(benchmark::State& state)
{
    // The C library keeps its generator state in this buffer and data points into it, so both must
    // outlive the loop. The size is one of those initstate_r accepts, and data must be zeroed
    // before that call.
    char buffer[64] = {};
    random_data data {};
    initstate_r(12345u, buffer, sizeof buffer, &data);
    for (auto _ : state) {
        int32_t v = 0;
        random_r(&data, &v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(C_random_r);

void Random_real(benchmark::State& state)
{
    CRndSeed s(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRandom::real_(s));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Random_real);

void Std_uniform_float(benchmark::State& state)
{
    std::mt19937 g(12345u);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(u(g));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Std_uniform_float);

void Random_lreal(benchmark::State& state)
{
    CRndSeed s(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRandom::lreal_(s));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Random_lreal);

void Std_uniform_double(benchmark::State& state)
{
    std::mt19937 g(12345u);
    // A double needs 53 random bits and the twister yields 32 per call, so a value commonly takes
    // two draws, where a float with its 24 bits takes one.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(u(g));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Std_uniform_double);

void C_drand48_r(benchmark::State& state)
{
    drand48_data data {};
    srand48_r(12345, &data);
    for (auto _ : state) {
        double v = 0.0;
        drand48_r(&data, &v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(C_drand48_r);

void Random_realg(benchmark::State& state)
{
    // Done before the loop so that the set-up is not timed.
    CMath::Initialize();
    CRndSeed s(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRandom::realg_(s));
    state.SetItemsProcessed(state.iterations());
    // The call takes no seed, so it acts on state kept outside s. Resetting here keeps that state
    // from carrying over into the next Gaussian benchmark.
    CRandom::resetgaussian_();
}
BENCHMARK(Random_realg);

void Random_lrealg(benchmark::State& state)
{
    CMath::Initialize();
    CRndSeed s(12345u);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRandom::lrealg_(s));
    state.SetItemsProcessed(state.iterations());
    CRandom::resetgaussian_();
}
BENCHMARK(Random_lrealg);

void Std_normal_double(benchmark::State& state)
{
    std::mt19937 g(12345u);
    // An implementation may make normal values in pairs and keep the second for the next call.
    // With n outside the loop the kept value is used, not thrown away.
    std::normal_distribution<double> n(0.0, 1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(n(g));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Std_normal_double);

void Random_shuffle1000(benchmark::State& state)
{
    CRndSeed s(12345u);
    // The array starts as 0 to 999 and is not restored between iterations: each shuffle works on
    // the result of the one before, so no refill is timed.
    uint32_t p[1000];
    for (uint32_t i = 0; i < 1000; ++i)
        p[i] = i;
    for (auto _ : state) {
        CRandom::shuffle_(p, 1000, s);
        benchmark::ClobberMemory();
    }
    // An iteration counts as 1,000 items, one per element: 2,000 iterations report 2,000,000
    // items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Random_shuffle1000);

void Std_shuffle1000(benchmark::State& state)
{
    std::mt19937 g(12345u);
    uint32_t p[1000];
    for (uint32_t i = 0; i < 1000; ++i)
        p[i] = i;
    for (auto _ : state) {
        std::shuffle(p, p + 1000, g);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Std_shuffle1000);

// Noise per point, walking a line so that successive points fall in different cells.
template<typename F> void NoiseLine(benchmark::State& state, F f)
{
    // The position never wraps. After 1,000,000 iterations t is about 370,000, so long runs sample
    // the noise far from the origin.
    double t = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(t));
        t += 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}

void Noise_1d(benchmark::State& state)
{
    // The lambda's own type is the template argument, so the call through f can be inlined and
    // adds little to the measured cost.
    NoiseLine(state, [](double t) { return CRandom::noise_(t); });
}
BENCHMARK(Noise_1d);

void Noise_2d(benchmark::State& state)
{
    NoiseLine(state, [](double t) { return CRandom::noise_(t, 0.5 * t); });
}
BENCHMARK(Noise_2d);

void Noise_3d(benchmark::State& state)
{
    // The coordinates advance at different rates, which keeps the walk off the diagonal: at t =
    // 1.48 the point is (1.48, 0.74, 0.37).
    NoiseLine(state, [](double t) { return CRandom::noise_(t, 0.5 * t, 0.25 * t); });
}
BENCHMARK(Noise_3d);

void Noise_turbulence(benchmark::State& state)
{
    // One vector serves all the calls, so constructing it is not timed.
    C3Vector g;
    NoiseLine(state, [&g](double t) { return CRandom::turbulence_(t, 0.5 * t, 0.25 * t, g, 5); });
}
BENCHMARK(Noise_turbulence);

void Noise_voronoi(benchmark::State& state)
{
    NoiseLine(state, [](double t) { return CRandom::voronoi_(t, 0.5 * t, 0.25 * t); });
}
BENCHMARK(Noise_voronoi);

void Noise_honeycomb(benchmark::State& state)
{
    NoiseLine(state, [](double t) { return CRandom::honeycomb_(t, 0.5 * t, 0.25 * t); });
}
BENCHMARK(Noise_honeycomb);

} // namespace
