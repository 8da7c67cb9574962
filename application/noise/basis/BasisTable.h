// The two process-wide registries of 31 named basis functions (two- and three-dimensional): entries 0-4
// are the lattice noises, 5-30 turn the cell kernels' nearest distances and identifiers into values in
// -1 ... 1. The first table constructed fills both; they then stay filled, entries at fixed addresses, for
// the life of the process, so a function pointer or entry taken from them never goes stale.
#pragma once

#include "application/noise/basis/BasisFunction.h"

#include <cstdint>

class CBasisTable : public CBasisFunction {
public:
    static constexpr int32_t kCount = 31;

    // Fills both registries if they are not filled yet.
    CBasisTable();
    // Leaves the registries filled: other tables and fractals may still read them.
    ~CBasisTable() override = default;

    // Fills both registries once; a second call changes nothing. Main thread.
    static void Fill();
    static void Fill2D();
    static void Fill3D();

    // The function of an entry; an index outside 0 ... 30 gives entry 0's. The registries must be filled.
    static BasisFn Function2D(int32_t index);
    static BasisFn Function3D(int32_t index);

    static CBasisFunction* basis2D[kCount];
    static CBasisFunction* basis3D[kCount];
    static bool filled;
};
