// Grids for the elevation tests: flat, ramped and seeded random grids as plain vectors, a switch that
// makes the elevation functions' scratch grids fail, and a terrain's elevations read back.
#pragma once

#include "application/terrain/elevation/ElevationBlock.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/Rand15.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using Grid = std::vector<uint16_t>;

inline size_t Cells(int32_t n)
{
    return size_t(n) * size_t(n);
}

inline Grid FlatGrid(int32_t n, uint16_t value)
{
    return Grid(Cells(n), value);
}

inline Grid GridOf(int32_t n, const std::function<uint16_t(int32_t row, int32_t column)>& height)
{
    Grid grid(Cells(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            grid[size_t(r) * size_t(n) + size_t(c)] = height(r, c);
    return grid;
}

// Values over the whole range from a seeded stream of its own.
inline Grid RandomGrid(int32_t n, uint32_t seed)
{
    CRand15 rng(seed);
    Grid grid(Cells(n));
    for (uint16_t& v : grid)
        v = uint16_t((rng.Next() << 1) ^ (rng.Next() & 1));
    return grid;
}

inline uint16_t At(const Grid& grid, int32_t n, int32_t row, int32_t column)
{
    return grid[size_t(row) * size_t(n) + size_t(column)];
}

// The stream after count draws from seed.
inline CRand15 Advanced(uint32_t seed, size_t count)
{
    CRand15 rng(seed);
    for (size_t i = 0; i < count; ++i)
        static_cast<void>(rng.Next());
    return rng;
}

// While set, the next count scratch grids of the elevation functions cannot be had.
class CElevationBlockFailures : public CElevationBlock {
public:
    static void FailNext(int32_t count) { s_failTakes = count; }
};

// Fails the next scratch grids for one scope.
struct SFailingBlocks {
    explicit SFailingBlocks(int32_t count) { CElevationBlockFailures::FailNext(count); }
    ~SFailingBlocks() { CElevationBlockFailures::FailNext(0); }
    SFailingBlocks(const SFailingBlocks&) = delete;
    SFailingBlocks& operator=(const SFailingBlocks&) = delete;
};

inline Grid ElevationsOf(const C3dHeightField& terrain)
{
    C3dHeightField::CMemHolder hold(terrain);
    const uint16_t* e = terrain.Elevations();
    if (!hold.IsHeld() || e == nullptr)
        return {};
    return Grid(e, e + Cells(terrain.GridSize()));
}
