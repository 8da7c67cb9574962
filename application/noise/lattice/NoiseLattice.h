// The noise library's process-wide random tables: unit gradients, the lattice permutation, the cell
// permutation and three tables of feature points. Built once from seed 1 by InitNoiseLattice (the same
// tables in every run), read-only afterwards, so every noise and kernel reading them is a pure function
// that any thread may call.
#pragma once

#include <cmath>
#include <cstdint>

// One cell's feature points: count (1 to 3) triples (x, y, z) in [0, 1), local to the cell; the floats
// past 3 * count are zero. Two-dimensional kernels read the first 2 * count floats as pairs.
struct FeatureCell {
    uint8_t count = 0;
    float coords[9] = {};
};

// Every table has 2,048 entries; entry 1024 + k repeats entry k, so the sum of two indices in 0 ... 1023
// addresses a table directly.
struct NoiseLatticeTables {
    static constexpr int32_t kSize = 1024;
    static constexpr int32_t kMask = kSize - 1;

    float gradients[2 * kSize][3] = {};
    int32_t perm[2 * kSize] = {};
    int32_t cellPerm[2 * kSize] = {};
    FeatureCell cellsOne[2 * kSize];
    FeatureCell cellsUpToTwo[2 * kSize];
    FeatureCell cellsUpToThree[2 * kSize];
    bool latticeBuilt = false;
};

extern NoiseLatticeTables NoiseLattice;

// Builds the tables on the first call; later calls return at once. Main thread, before any noise.
void InitNoiseLattice();
// The two halves of the build, each from its own generator seeded with 1.
void BuildNoiseLattice();
void BuildFeatureCells();

// A coordinate on the lattice: c + 100 reflected into [0, 2^31 - 1] (a triangle wave of period
// 2 * (2^31 - 1), mirror-symmetric about c = -100), split into its cell (the integer part, modulo
// 1024) and the fraction in [0, 1). Non-finite coordinates give cell 0, fraction 0.
struct FoldedCoordinate {
    int32_t cell;
    double fraction;
};

inline FoldedCoordinate FoldCoordinate(double c)
{
    constexpr double kTop = 2147483647.0;
    constexpr double kPeriod = 2.0 * kTop;
    double v = c + 100.0;
    if (!std::isfinite(v))
        return {0, 0.0};
    if (v < 0.0)
        v = -v;
    if (v > kTop) {
        v = std::fmod(v, kPeriod);
        if (v > kTop)
            v = kPeriod - v;
    }
    const int64_t n = int64_t(v);
    return {int32_t(n & NoiseLatticeTables::kMask), v - double(n)};
}
