// CMath's table and bit-trick routines against the C library's equivalents, over 1024 inputs per pass.
#include "framework/foundation/Math.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Pairs each CMath routine with a library version run over inputs from the same generator. Three
// seeded functions make the inputs ahead of the timed loops, so both sides of a pair see identical
// values, except that the incremental root walks its own sequence. Results pass through
// DoNotOptimize, which keeps the compiler from dropping the calls, and Count turns passes into
// items per second.
constexpr size_t kCount = 1024;

// Angles span about 16 turns either way, so range reduction is part of the work. The Exp2
// benchmarks reuse them as exponents, where 2^-100 to 2^100 stays well inside the range of double.
std::vector<double> Angles()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> angle(-100.0, 100.0);
    std::vector<double> v(kCount);
    for (double& a : v)
        a = angle(rng);
    return v;
}

// Drawing the exponent rather than the value spreads inputs evenly over the magnitudes from 2^-20
// to 2^20; a uniform draw would leave hardly any below 1. Products of two inputs stay within 2^-40
// to 2^40, so the ratio benchmarks neither overflow nor underflow.
std::vector<double> Positives()
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> exponent(-20.0, 20.0);
    std::vector<double> v(kCount);
    for (double& x : v)
        x = std::exp2(exponent(rng));
    return v;
}

std::vector<uint32_t> Integers()
{
    std::mt19937 rng(3);
    std::vector<uint32_t> v(kCount);
    for (uint32_t& n : v)
        n = rng();
    return v;
}

// perPass must match the number of calls in one pass of the loop, or the reported rate is off.
void Count(benchmark::State& state, size_t perPass = kCount)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(perPass));
}

void SinCosTableDouble(benchmark::State& state)
{
    // Runs ahead of the loop, so the setup is not part of the measured time.
    CMath::Initialize();
    const std::vector<double> in = Angles();
    for (auto _ : state) {
        for (double a : in) {
            double s;
            double c;
            CMath::sincos_(a, s, c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    }
    Count(state);
}
BENCHMARK(SinCosTableDouble);

void SinCosLibraryDouble(benchmark::State& state)
{
    const std::vector<double> in = Angles();
    for (auto _ : state) {
        for (double a : in) {
            benchmark::DoNotOptimize(std::sin(a));
            benchmark::DoNotOptimize(std::cos(a));
        }
    }
    Count(state);
}
BENCHMARK(SinCosLibraryDouble);

void SinCosTableFloat(benchmark::State& state)
{
    CMath::Initialize();
    const std::vector<double> angles = Angles();
    // Narrowed once here, so the loop times the float overload without a conversion from double.
    const std::vector<float> in(angles.begin(), angles.end());
    for (auto _ : state) {
        for (float a : in) {
            float s;
            float c;
            CMath::sincos_(a, s, c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    }
    Count(state);
}
BENCHMARK(SinCosTableFloat);

void SinCosLibraryFloat(benchmark::State& state)
{
    const std::vector<double> angles = Angles();
    const std::vector<float> in(angles.begin(), angles.end());
    for (auto _ : state) {
        for (float a : in) {
            // With a float argument, std::sin and std::cos resolve to their float overloads.
            benchmark::DoNotOptimize(std::sin(a));
            benchmark::DoNotOptimize(std::cos(a));
        }
    }
    Count(state);
}
BENCHMARK(SinCosLibraryFloat);

void SqrtCMath(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(CMath::sqrt_(x));
    }
    Count(state);
}
BENCHMARK(SqrtCMath);

void SqrtLibrary(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(std::sqrt(x));
    }
    Count(state);
}
BENCHMARK(SqrtLibrary);

// √(a/b) as a·(1/√(a·b)), from the bit estimate, against the library's division and root.
void SqrtRatioCMath(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        // Each input is paired with its neighbour, so 1024 values give 1023 calls; the bound keeps
        // in[i + 1] inside the vector.
        for (size_t i = 0; i + 1 < kCount; ++i)
            benchmark::DoNotOptimize(CMath::sqrt_(in[i], in[i + 1]));
    }
    Count(state, kCount - 1);
}
BENCHMARK(SqrtRatioCMath);

void SqrtRatioLibrary(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        // Uses the same rearrangement as the CMath side, valid for positive inputs: with a = 8 and
        // b = 2, 8 / √16 = 2 = √(8 / 2).
        for (size_t i = 0; i + 1 < kCount; ++i)
            benchmark::DoNotOptimize(in[i] / std::sqrt(in[i] * in[i + 1]));
    }
    Count(state, kCount - 1);
}
BENCHMARK(SqrtRatioLibrary);

void IsqrtDirect(benchmark::State& state)
{
    const std::vector<uint32_t> in = Integers();
    for (auto _ : state) {
        // The second argument is 0 here and 1 in the incremental benchmark; random inputs put
        // successive roots far apart.
        for (uint32_t n : in)
            benchmark::DoNotOptimize(CMath::isqrt_(n, 0));
    }
    Count(state);
}
BENCHMARK(IsqrtDirect);

// Neighbouring values, the case the cache serves: one root step at most between calls.
void IsqrtIncremental(benchmark::State& state)
{
    // Called before the first root so that the run does not depend on calls made by an earlier
    // benchmark.
    CMath::isqrtreset_();
    uint32_t n = 1000000;
    for (auto _ : state) {
        // n carries on across passes. It starts at 1000², and the root first changes at 1001² =
        // 1,002,001, so the first pass of 1024 values stays on root 1000.
        for (size_t i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(CMath::isqrt_(n++, 1));
    }
    Count(state);
}
BENCHMARK(IsqrtIncremental);

void IsqrtLibrary(benchmark::State& state)
{
    const std::vector<uint32_t> in = Integers();
    for (auto _ : state) {
        // A double holds each 32-bit integer exactly, so truncating its root gives the integer
        // root; a float would already round large inputs.
        for (uint32_t n : in)
            benchmark::DoNotOptimize(uint32_t(std::sqrt(double(n))));
    }
    Count(state);
}
BENCHMARK(IsqrtLibrary);

void Log2CMath(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(CMath::log2_(x));
    }
    Count(state);
}
BENCHMARK(Log2CMath);

void Log2Library(benchmark::State& state)
{
    const std::vector<double> in = Positives();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(std::log2(x));
    }
    Count(state);
}
BENCHMARK(Log2Library);

void Exp2CMath(benchmark::State& state)
{
    const std::vector<double> in = Angles();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(CMath::exp2_(x));
    }
    Count(state);
}
BENCHMARK(Exp2CMath);

void Exp2Library(benchmark::State& state)
{
    const std::vector<double> in = Angles();
    for (auto _ : state) {
        for (double x : in)
            benchmark::DoNotOptimize(std::exp2(x));
    }
    Count(state);
}
BENCHMARK(Exp2Library);

} // namespace
