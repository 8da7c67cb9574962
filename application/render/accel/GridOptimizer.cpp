/*
 * Finds what a ray hits by cutting the box around the bounded objects into equal cells and testing
 * only the records listed in the cells the ray crosses. Insert collects records and grows the box,
 * Build fixes the cell counts and lists each record by index in every cell its box touches, and
 * Search walks those cells with CGridWalker. The kNeedsBuild flag keeps the order: Insert and
 * Reserve work only while it is set, a successful Build drops it and Clear sets it again.
 */
#include "application/render/accel/GridOptimizer.h"

#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/GridWalker.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/blob/3dBlob.h"

#include <algorithm>
#include <cmath>
#include <new>

CGridOptimizer::CGridOptimizer(int32_t nx, int32_t ny, int32_t nz)
    : m_cells {nx, ny, nz}
{
}

void CGridOptimizer::FreeCells_()
{
    m_pCells.clear();
    m_pCells.shrink_to_fit();
    m_dims = SCells();
}

bool CGridOptimizer::Clear()
{
    FreeCells_();
    m_nFlags |= kNeedsBuild;
    m_unbounded.clear();
    m_unbounded.shrink_to_fit();
    m_bounded.clear();
    m_bounded.shrink_to_fit();
    m_bBoxFromInsert = true;
    return true;
}

// Drops the bounded records inserted so far, so it belongs ahead of the first Insert; the
// unbounded ones stay.
bool CGridOptimizer::Reserve(uint32_t count)
{
    if ((m_nFlags & kNeedsBuild) == 0)
        return false;
    m_bounded.clear();
    m_bBoxFromInsert = true;
    try {
        m_bounded.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CGridOptimizer::Insert(C3dObject& object)
{
    // A refused object answers true, so false means only that the grid is already built or that
    // memory ran out.
    if (!Admits(object))
        return true;
    if ((m_nFlags & kNeedsBuild) == 0)
        return false;
    SOptimizerObject record = Record(object, object.CachedBounds());
    Enlarge(record.box);
    try {
        if (object.IsUnbounded()) {
            m_unbounded.push_back(record);
            return true;
        }
        // Metaballs stand at the front, where their neighbour links are made.
        if (object.ClassTag() == C3dBlob::kClassTag) {
            ForgetNeighbours(object);
            // This shifts the records behind it, which does no harm yet because indices into
            // m_bounded are handed out only in Build.
            m_bounded.insert(m_bounded.begin(), record);
        } else {
            m_bounded.push_back(record);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (m_bBoxFromInsert) {
        m_box = record.box;
        m_bBoxFromInsert = false;
    } else {
        ExtendBoxByBox(m_box, record.box);
    }
    return true;
}

bool CGridOptimizer::Build()
{
    if (!IsValid())
        return false;
    FreeCells_();
    const C3dVector extent = m_box.Extent();
    const double m = std::max({extent.x, extent.y, extent.z});
    // With no extent on any axis the counts already in m_cells stand.
    if (m != 0) {
        // The longest axis gets three cells per cube root of the record count, and the other axes
        // cells of about the same size. For 27 records and extents 10, 5 and 1, k is about 0.9,
        // which gives 9, 4 and, raised to the minimum, 1 cell.
        const double k = std::pow(double(m_bounded.size()), double(1.0f / 3.0f)) * 3 * (1 / m);
        const auto cells = [&](double e) { return int32_t(std::clamp(k * e, 1.0, double(kMaxCells))); };
        m_cells = {cells(extent.x), cells(extent.y), cells(extent.z)};
    }
    if (m_cells.x < 1 || m_cells.y < 1 || m_cells.z < 1)
        return false;
    try {
        m_pCells.resize(size_t(m_cells.x) * size_t(m_cells.y) * size_t(m_cells.z));
    } catch (const std::bad_alloc&) {
        FreeCells_();
        return false;
    }
    m_dims = m_cells;
    m_cellSize = {extent.x / m_dims.x, extent.y / m_dims.y, extent.z / m_dims.z};
    const int32_t dims[3] = {m_dims.x, m_dims.y, m_dims.z};
    // The cell of a coordinate along one axis. A value on the upper face would land one past the
    // end and is pulled back: in a box from 0 to 10 with 9 cells, 10 gives 9 and then 8. An axis
    // without extent puts everything in cell 0.
    const auto cellOf = [&](double value, int axis) {
        const double e = AxisOf(extent, axis);
        const double at = e != 0 ? (value - AxisOf(m_box.min, axis)) / e * dims[axis] : 0;
        return int32_t(std::clamp(std::trunc(at), 0.0, double(dims[axis] - 1)));
    };
    try {
        for (uint32_t i = 0; i < m_bounded.size(); ++i) {
            const C3dBox& box = m_bounded[i].box;
            const int32_t lo[3] = {cellOf(box.min.x, 0), cellOf(box.min.y, 1), cellOf(box.min.z, 2)};
            const int32_t hi[3] = {cellOf(box.max.x, 0), cellOf(box.max.y, 1), cellOf(box.max.z, 2)};
            for (int32_t z = lo[2]; z <= hi[2]; ++z)
                for (int32_t y = lo[1]; y <= hi[1]; ++y)
                    for (int32_t x = lo[0]; x <= hi[0]; ++x)
                        m_pCells[size_t(x) + (size_t(y) + size_t(z) * size_t(m_dims.y)) * size_t(m_dims.x)]
                            .push_back(i);
        }
    } catch (const std::bad_alloc&) {
        // A half-filled grid would miss objects, so it is dropped; Search then answers from the
        // unbounded objects alone.
        FreeCells_();
        return false;
    }
    m_nFlags &= ~kNeedsBuild;
    LinkMetaballs(m_bounded.data(), m_bounded.size());
    return true;
}

bool CGridOptimizer::Search(C3dRay& ray)
{
    bool unboundedHit = false;
    for (const SOptimizerObject& record : m_unbounded)
        if (TestRecord(ray, record, false)) {
            unboundedHit = true;
            if (ray.m_bAnyHit != 0)
                return true;
        }
    double t0 = 0;
    double t1 = 0;
    if (m_pCells.empty() || !m_box.RayInterval(ray, t0, t1))
        return unboundedHit;
    // The walk begins where the ray enters the box, or at the origin if the ray is already inside.
    // The clamp removes rounding that would leave the point just outside.
    C3dVector start = ray.m_origin;
    if (t0 > 0)
        start = C3dVector::Add(start, ray.m_direction.MulScalar(t0));
    start = {std::clamp(start.x, m_box.min.x, m_box.max.x), std::clamp(start.y, m_box.min.y, m_box.max.y),
        std::clamp(start.z, m_box.min.z, m_box.max.z)};
    CGridWalker walker(m_box.min, m_box.max, m_dims.x, m_dims.y, m_dims.z);
    walker.Start(start, ray.m_direction);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    while (walker.Next(x, y, z)) {
        if (ray.m_pWorker != nullptr)
            ++ray.m_pWorker->m_nCellsVisited;
        // Widened by 0.001 on each side so that a hit on a face shared by two cells is not lost to
        // rounding.
        C3dBox cell;
        cell.min = {m_box.min.x + x * m_cellSize.x - 0.001, m_box.min.y + y * m_cellSize.y - 0.001,
            m_box.min.z + z * m_cellSize.z - 0.001};
        cell.max = {m_box.min.x + (x + 1) * m_cellSize.x + 0.001,
            m_box.min.y + (y + 1) * m_cellSize.y + 0.001, m_box.min.z + (z + 1) * m_cellSize.z + 0.001};
        double entry = 0;
        double exit = 0;
        if (!cell.RayInterval(ray, entry, exit))
            continue;
        const double near = ray.m_eNear;
        const double far = ray.m_eFar;
        // The ray is cut to this cell's stretch. An object listed in several cells could otherwise
        // answer with a hit farther on while a nearer object waits in a cell between.
        ray.m_eFar = std::min(far, exit);
        ray.m_eNear = std::max(near, entry);
        bool hit = false;
        for (uint32_t index : Cell(x, y, z))
            if (TestRecord(ray, m_bounded[index], true)) {
                hit = true;
                if (ray.m_bAnyHit != 0)
                    break;
            }
        ray.m_eNear = near;
        // After a miss the next cells need the full range again; after a hit the shortened one
        // stays on the ray.
        if (!hit)
            ray.m_eFar = far;
        if (hit)
            return true;
        // The unbounded hit lies in this cell and no record here was hit, so later cells can only
        // hold something farther.
        if (unboundedHit && entry < ray.m_eNearest && ray.m_eNearest < exit)
            return true;
        // The ray ends inside this cell without having hit anything.
        if (!unboundedHit && ray.m_eFar < exit)
            return false;
    }
    return unboundedHit;
}
