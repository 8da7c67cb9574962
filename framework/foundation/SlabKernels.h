// The vector kernel of the ray-box test: one line against many axis-aligned boxes at once, dispatched
// to the best instruction set the processor runs (framework/foundation/SimdTargets.h). Each lane takes
// the steps of the plain slab test in its order, with std::min and std::max as they treat a NaN (the
// product of a zero span and an infinite reciprocal), so every target gives the plain test's bits.
#pragma once

#include <cstddef>

class CSlabKernels {
public:
    // The box arrays are read in whole vectors: their length is count rounded up to this.
    static constexpr size_t kPadding = 8;

    // Boxes in columns: lows[axis][i] and highs[axis][i] bound box i on each axis.
    struct SBoxes {
        const double* lows[3];
        const double* highs[3];
        size_t count;
    };

    // For each box i, where the line origin + t * direction (reciprocal = 1 / direction, per axis)
    // runs inside it, clipped to [near, far]: entry[i] = max(near, each axis' smaller crossing) and
    // exit[i] = min(far, each axis' larger one), the axes taken x, y, z; the line meets the box
    // within the limits when entry[i] <= exit[i]. entry and exit hold count rounded up to kPadding.
    static void Intervals(const SBoxes& boxes, const double origin[3], const double reciprocal[3],
        double near, double far, double* entry, double* exit);
};
