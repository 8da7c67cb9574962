// Matrix products, inverses and the quartic of the torus test: the per-point and per-ray work of the
// wireframe views and the ray tracer.
#include "application/math/34Matrix.h"
#include "application/math/PolynomialSolvers.h"
#include "application/math/z3dC44Mtx.h"

#include <benchmark/benchmark.h>

namespace {
// Times one matrix product, inverse or polynomial solve per iteration, on inputs that are built
// before the loop by the two sample builders or written inline. Each loop feeds part of its result
// into the next input, so the calls form a dependent chain and none can be moved out of the loop
// as a constant.
C34Matrix Sample34()
{
    C34Matrix m;
    m.RotateX(0.3);
    m.RotateY(-1.1);
    m.ScaleAxes(1.5, 0.5, 2);
    m.SetTranslation(1, -2, 3);
    return m;
}

z3dC44MtxL Sample44()
{
    z3dC44MtxL m;
    m.SetEulerRotation(0.3, -1.1, 0.7, 0);
    // Elements 3 and 12 lie outside the upper 3 x 3 part in either storage order, so this is no
    // pure rotation and its inverse is not simply its transpose.
    m.m[3] = 0.1;
    m.m[12] = 4;
    return m;
}

void C34MatrixProduct(benchmark::State& state)
{
    C34Matrix a = Sample34();
    const C34Matrix b = Sample34();
    for (auto _ : state) {
        a = C34Matrix::Product(a, b);
        a.m[0] *= 0.5;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(C34MatrixProduct);

void C34MatrixMultiplyHandWritten(benchmark::State& state)
{
    C34Matrix a = Sample34();
    const C34Matrix b = Sample34();
    for (auto _ : state) {
        a.Multiply(b);
        a.m[0] *= 0.5;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(C34MatrixMultiplyHandWritten);

void C34MatrixInverse(benchmark::State& state)
{
    C34Matrix a = Sample34();
    for (auto _ : state) {
        a = a.Inverse();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(C34MatrixInverse);

void z3d44MultiplyL(benchmark::State& state)
{
    const z3dC44MtxL a = Sample44();
    z3dC44MtxL b = Sample44();
    z3dC44MtxL dst;
    for (auto _ : state) {
        dst.Multiply(a, b);
        benchmark::DoNotOptimize(dst);
        b.m[0] = dst.m[0] * 0.5;
    }
}
BENCHMARK(z3d44MultiplyL);

void z3d34MultiplyR(benchmark::State& state)
{
    z3dC34MtxR a;
    // Converting the 4 x 4 sample here keeps that cost out of the timed loop.
    a = Sample44();
    z3dC34MtxR b = a;
    z3dC34MtxR dst;
    for (auto _ : state) {
        dst.Multiply(a, b);
        benchmark::DoNotOptimize(dst);
        b.e[0] = dst.e[0] * 0.5f;
    }
}
BENCHMARK(z3d34MultiplyR);

void z3d44InverseL(benchmark::State& state)
{
    z3dC44MtxL a = Sample44();
    z3dC44MtxL out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Inverse(out));
        benchmark::DoNotOptimize(out);
        // An element of 4 gives 0.25 for the next input; a zero gives 1, which avoids dividing by
        // it.
        a.m[5] = out.m[5] == 0 ? 1 : 1 / out.m[5];
    }
}
BENCHMARK(z3d44InverseL);

// The ray along the X axis through a torus of radii 2 and 0.5 about Z:
// (x² + R² - r²)² - 4R²x² = (x² - 2.25)(x² - 6.25), four real roots ±1.5, ±2.5.
void SolveQuarticTorusRay(benchmark::State& state)
{
    // Lowest power first: 14.0625 = 2.25 * 6.25 and -8.5 = -(2.25 + 6.25).
    double c[5] = {14.0625, 0, -8.5, 0, 1};
    double roots[4];
    int32_t total = 0;
    for (auto _ : state) {
        total += SolveQuartic(c, roots);
        benchmark::DoNotOptimize(roots);
        // With roots no larger than 2.5 this stays near 1e-300, which links the calls without
        // moving the roots.
        c[1] = roots[0] * 1e-300;
    }
    state.counters["roots per call"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SolveQuarticTorusRay);

void SolveQuadraticCylinderRay(benchmark::State& state)
{
    double c[3] = {1, -3, 2};
    double roots[2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveQuadratic(c, roots));
        benchmark::DoNotOptimize(roots);
        // The sum rounds back to exactly 2, so the discriminant stays 9 - 8 = 1 and there are two
        // real roots in every call.
        c[2] = 2 + roots[0] * 1e-300;
    }
}
BENCHMARK(SolveQuadraticCylinderRay);
} // namespace
