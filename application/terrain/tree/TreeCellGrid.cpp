/*
 * Sorts tree parts into a uniform grid by the cells their padded boxes cover. Build counts the
 * entries of each cell, has AllocateLists_ make lists of exactly that size, then walks the parts
 * again to fill them. Both passes get their cell blocks from Range_, so the counts and the entries
 * agree. Free undoes a complete or a half-made grid alike.
 */
#include "application/terrain/tree/TreeCellGrid.h"

#include "framework/foundation/MemPool.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

// The cell of coordinate v on an axis of n cells from lo to hi, truncated toward zero and clamped, so
// a box touching hi lands in the last cell.
int32_t CellOf(double v, double lo, double hi, int32_t n)
{
    // With lo = 0, hi = 10 and 20 cells, v = 3.3 gives 6.6 and so cell 6.
    const double t = (v - lo) / (hi - lo) * n;
    // The negated test also catches the NaN of 0 / 0 on an axis without extent, which lands in
    // cell 0.
    if (!(t > 0))
        return 0;
    // Clamping before the conversion keeps huge or infinite values from overflowing int32_t.
    if (t >= n - 1)
        return n - 1;
    return int32_t(std::trunc(t));
}

} // namespace

bool CTreeCellGrid::Build(
    const SOptimizerTinyObject* parts, uint32_t count, const C3dVector& min, const C3dVector& max)
{
    // Must come before m_n changes, since Free uses the old sizes to find the old lists.
    Free();
    const size_t total = size_t(kCells) * kCells * kCells;
    m_cells = new (std::nothrow) SCell[total];
    if (!m_cells)
        return false;
    m_n[0] = m_n[1] = m_n[2] = kCells;
    // Two passes over the parts: count each cell's entries, then fill the lists made to size, so
    // every list holds its parts in increasing index order.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            SRange r;
            Range_(parts[i], min, max, r);
            for (int32_t iz = r.from[2]; iz <= r.to[2]; ++iz)
                for (int32_t iy = r.from[1]; iy <= r.to[1]; ++iy)
                    for (int32_t ix = r.from[0]; ix <= r.to[0]; ++ix) {
                        SCell& cell = m_cells[ix + (iy + iz * m_n[1]) * m_n[0]];
                        if (pass == 1) {
                            // In this pass m_Count is the next free slot; it started at 0 and ends
                            // at the counted number again.
                            cell.items[cell.m_Count++] = int32_t(i);
                        } else if (cell.m_Count == std::numeric_limits<uint32_t>::max()) {
                            // One more entry would wrap the 32-bit count and make the list too
                            // short, so the build is given up.
                            Free();
                            return false;
                        } else {
                            ++cell.m_Count;
                        }
                    }
        }
        if (pass == 0 && !AllocateLists_()) {
            Free();
            return false;
        }
    }
    m_cellSize.Set((max.x - min.x) / m_n[0], (max.y - min.y) / m_n[1], (max.z - min.z) / m_n[2]);
    return true;
}

void CTreeCellGrid::Range_(
    const SOptimizerTinyObject& part, const C3dVector& min, const C3dVector& max, SRange& r) const
{
    const double lo[3] = {min.x, min.y, min.z};
    const double hi[3] = {max.x, max.y, max.z};
    const double a[3] = {part.m_BoxMin.x, part.m_BoxMin.y, part.m_BoxMin.z};
    const double b[3] = {part.m_BoxMax.x, part.m_BoxMax.y, part.m_BoxMax.z};
    // CellOf clamps both ends, so a box reaching outside the grid is listed in the border cells.
    for (int k = 0; k < 3; ++k) {
        r.from[k] = CellOf(a[k], lo[k], hi[k], m_n[k]);
        r.to[k] = CellOf(b[k], lo[k], hi[k], m_n[k]);
    }
}

bool CTreeCellGrid::AllocateLists_()
{
    const size_t total = size_t(m_n[0]) * m_n[1] * m_n[2];
    for (size_t i = 0; i < total; ++i) {
        SCell& cell = m_cells[i];
        // Empty cells keep a null list and take no memory from the pool.
        if (cell.m_Count == 0)
            continue;
        cell.items = reinterpret_cast<int32_t*>(
            CMemPool::Objects()->Allocate(size_t(cell.m_Count) * sizeof(int32_t)));
        // Lists made so far stay in their cells and the rest are null, so Build can clean up with
        // Free.
        if (!cell.items)
            return false;
        cell.m_Count = 0;
    }
    return true;
}

void CTreeCellGrid::Free()
{
    if (m_cells) {
        const size_t total = size_t(m_n[0]) * m_n[1] * m_n[2];
        // The lists come from the object pool and go back to it; deleting the cells alone would
        // not return them.
        for (size_t i = 0; i < total; ++i)
            if (m_cells[i].items)
                CMemPool::Objects()->Dispose(reinterpret_cast<char*>(m_cells[i].items));
        delete[] m_cells;
        m_cells = nullptr;
    }
    // Reset only after the loop above has used the sizes; a second Free then finds nothing to do.
    m_n[0] = m_n[1] = m_n[2] = 0;
    m_cellSize.Clear();
}
