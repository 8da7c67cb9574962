// The uniform grid: the bounded objects' box cut into cells (about three per object along the
// longest axis, at most 64 per axis), each listing the records whose boxes meet it; unbounded
// objects are tested for every ray. A ray walks the cells it crosses from near to far and stops at
// the first cell that holds its nearest hit.
#pragma once

#include "application/render/accel/AbstractOptimizer.h"

#include <cstdint>
#include <vector>

class CGridOptimizer : public CAbstractOptimizer {
public:
    static constexpr uint32_t kNeedsBuild = 0x1;
    static constexpr int32_t kMaxCells = 64;

    // The cells per axis used while the structure has never held a bounded object.
    CGridOptimizer(int32_t nx, int32_t ny, int32_t nz);
    ~CGridOptimizer() override = default;

    bool Insert(C3dObject& object) override;
    bool Clear() override;
    // Sizes the cells from the number of bounded records and the box, and fills them.
    bool Build() override;
    bool Reserve(uint32_t count) override;
    bool Search(C3dRay& ray) override;

    struct SCells {
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
    };
    // The records of cell (i, j, k) as indices into m_bounded.
    const std::vector<uint32_t>& Cell(int32_t i, int32_t j, int32_t k) const
    {
        return m_pCells[size_t(i) + (size_t(j) + size_t(k) * size_t(m_dims.y)) * size_t(m_dims.x)];
    }

    C3dBox m_box {};
    SCells m_cells; // requested, then computed by Build
    SCells m_dims; // of the cell array; 0 without one
    C3dVector m_cellSize;
    uint32_t m_nFlags = kNeedsBuild;
    std::vector<SOptimizerObject> m_unbounded;
    std::vector<SOptimizerObject> m_bounded;

private:
    void FreeCells_();

    // Each cell counts its records in 32 bits.
    std::vector<std::vector<uint32_t>> m_pCells;
    bool m_bBoxFromInsert = false; // the next bounded insertion replaces the box
};
