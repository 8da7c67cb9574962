// The coarse part of a packet walk over the min/max pyramid of a grid of quads: up to kLanes rays that
// step alike along both axes walk the pyramid's cells together while they stand in one cell. A cell
// none of them can meet is passed in one step by all; one that any of them might meet is looked at
// one level down by all. Each lane takes, per cell, the steps of the one-ray walk in its order, so
// where the lanes part (different cells, different sides crossed, or a quad to test) each lane can
// go on alone from where it stands, as if it had walked alone: the cells passed before are cells its
// own height span missed. Dispatched to the best instruction set the processor runs
// (framework/foundation/SimdTargets.h); every target gives the plain arithmetic's bits.
#pragma once

#include <cstdint>

class CPyramidPacketKernels {
public:
    static constexpr int32_t kLanes = 8;

    // Lowest, then highest elevation of a cell.
    struct SRange {
        uint16_t low;
        uint16_t high;
    };
    // Level k + 1 of the walk (k from 0): cells of 2^(k + 1) quads a side, cell (cx, cz) at cx + cz *
    // cellsPerSide.
    struct SLevel {
        int32_t cellsPerSide = 0;
        const SRange* cells = nullptr;
    };
    struct SGrid {
        const SLevel* levels = nullptr;
        int32_t levelCount = 0; // the top level, of one cell
        int32_t last = 0; // the last quad's column and row
        int32_t stepX = 0; // every lane's step along x and z: -1, 0 or 1
        int32_t stepZ = 0;
        int32_t startLevel = 1; // 1 .. levelCount
    };
    // The lanes, in grid coordinates; lanes from count on are not read.
    struct SLanes {
        int32_t count = 0;
        double ox[kLanes], oy[kLanes], oz[kLanes];
        double dx[kLanes], dy[kLanes], dz[kLanes];
        double invDx[kLanes], invDz[kLanes];
        double far[kLanes]; // the far distance
        double stop[kLanes]; // where the walk may end: a cell left at or beyond it is the last
        int32_t exitColumn[kLanes], exitRow[kLanes];
        // In: where each lane starts (its position along the ray, the ray's height there and the quad
        // under it). Out: where it leaves the packet, to go on alone from level[i] (0 the quads); or
        // level[i] = -1 when it ended without a quad it could meet.
        double t[kLanes], height[kLanes];
        int32_t column[kLanes], row[kLanes];
        int32_t level[kLanes];
        uint32_t steps = 0; // cells the packet looked at
    };

    static void Walk(const SGrid& grid, SLanes& lanes);

    // Where the one-ray walk stands when it crosses a boundary of the other axis at time t, from
    // index on: the first row whose far side it crosses after t (RowAt), or the first column whose
    // far side it does not cross before t (ColumnAt; at a tie the walk steps in z first), searched
    // no further than lastRow or lastColumn; step is the ray's step along that axis, o, d and inv the
    // ray's origin, direction and its inverse along it.
    template<int32_t kStep>
    static int32_t RowAt(double o, double d, double inv, int32_t row, int32_t lastRow, double t)
    {
        constexpr int32_t step = kStep;
        if (step == 0 || row == lastRow)
            return row;
        const auto crossedAfter = [&](int32_t r) { return (step > 0 ? r + 1 - o : r - o) * inv > t; };
        const int32_t lo = row < lastRow ? row : lastRow;
        const int32_t hi = row < lastRow ? lastRow : row;
        // lo is never negative, so between lo and hi truncation is the floor.
        const double guess = o + d * t;
        int32_t r = !(guess > lo) ? lo : (guess >= hi ? hi : int32_t(guess));
        while (r != row && crossedAfter(r - step))
            r -= step;
        while (r != lastRow && !crossedAfter(r))
            r += step;
        return r;
    }
    template<int32_t kStep>
    static int32_t ColumnAt(double o, double d, double inv, int32_t column, int32_t lastColumn, double t)
    {
        constexpr int32_t step = kStep;
        if (step == 0 || column == lastColumn)
            return column;
        const auto notBefore = [&](int32_t c) { return !((step > 0 ? c + 1 - o : c - o) * inv < t); };
        const int32_t lo = column < lastColumn ? column : lastColumn;
        const int32_t hi = column < lastColumn ? lastColumn : column;
        const double guess = o + d * t;
        int32_t c = !(guess > lo) ? lo : (guess >= hi ? hi : int32_t(guess));
        while (c != column && notBefore(c - step))
            c -= step;
        while (c != lastColumn && !notBefore(c))
            c += step;
        return c;
    }
};
