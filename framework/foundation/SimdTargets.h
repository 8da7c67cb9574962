// The vector instruction sets the framework's kernels are built for. Each kernel is compiled once per
// target and every call goes to the best target the processor runs; integer kernels give the same
// bytes on every target, so tests and benchmarks may pin one target and compare.
#pragma once

#include <cstdint>
#include <vector>

class CSimdTargets {
public:
    // The targets built in that this processor runs, best first; never empty.
    static std::vector<int64_t> Available();
    // A short name of one target ("AVX2", "EMU128").
    static const char* Name(int64_t target);
    // Later calls run on target alone (one of Available()); 0 returns to the best. Main thread only,
    // between calls of the kernels.
    static void Select(int64_t target);
};
