// The uniform grid of a tree's body for ray tracing: nx x ny x nz cells over the body's box, each
// listing, in increasing order, the indices of the parts whose padded boxes reach into it. Cells
// count their parts in 32 bits. Built once when the body is complete; read-only afterwards, so any
// number of render workers may walk it at once.
#pragma once

#include "application/math/3dVector.h"
#include "application/terrain/tree/OptimizerTinyObject.h"

#include <cstdint>

class CTreeCellGrid {
public:
    static constexpr int32_t kCells = 20;

    struct SCell {
        int32_t* items = nullptr; // part indices, null when empty
        uint32_t m_Count = 0;
    };

    CTreeCellGrid() = default;
    CTreeCellGrid(const CTreeCellGrid&) = delete;
    CTreeCellGrid& operator=(const CTreeCellGrid&) = delete;
    ~CTreeCellGrid() { Free(); }

    // A grid of kCells per axis over [min, max] listing count parts. False when memory runs out;
    // no cell lists remain then and the grid has no cells.
    [[nodiscard]] bool Build(
        const SOptimizerTinyObject* parts, uint32_t count, const C3dVector& min, const C3dVector& max);
    // Frees every cell list and the cells; the grid size becomes 0.
    void Free();

    bool HasCells() const { return m_cells != nullptr; }
    int32_t CountX() const { return m_n[0]; }
    int32_t CountY() const { return m_n[1]; }
    int32_t CountZ() const { return m_n[2]; }
    // Cell (ix, iy, iz) is element ix + (iy + iz * ny) * nx; the grid must have cells.
    const SCell& Cell(int32_t ix, int32_t iy, int32_t iz) const
    {
        return m_cells[ix + (iy + iz * m_n[1]) * m_n[0]];
    }
    // Edge lengths of one cell: (max - min) / cells per axis; zero before a build.
    const C3dVector& CellSize() const { return m_cellSize; }

private:
    struct SRange {
        int32_t from[3];
        int32_t to[3];
    };
    // The inclusive block of cells between the cells of the part's box corners.
    void Range_(
        const SOptimizerTinyObject& part, const C3dVector& min, const C3dVector& max, SRange& r) const;
    // Gives every counted cell a list of its count and sets the counts back to 0.
    bool AllocateLists_();

    int32_t m_n[3] = {};
    SCell* m_cells = nullptr;
    C3dVector m_cellSize;
};
