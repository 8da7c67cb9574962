/*
 * Finds the nearest part a ray hits by visiting grid cells front to back and testing just the
 * parts listed in each. The ray's own limit fields carry the state: a visited cell narrows them, a
 * hit pulls the far end in, and a cell without a hit puts them back. The probe remembers misses
 * and deferred hits, so a part listed in several cells need not be tested in full again.
 */
#include "application/terrain/tree/TreeRayWalk.h"

#include "application/render/3dRay.h"
#include "application/render/accel/GridWalker.h"
#include "application/scene/geometry/3dBox.h"
#include "application/terrain/tree/TreeCellGrid.h"

#include <algorithm>

namespace {

double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

bool WalkTreeCells(const CTreeCellGrid& grid, const SOptimizerTinyObject* parts, const C3dVector& min,
    const C3dVector& max, C3dRay& ray, CTreePartProbe& probe, STreeWalkHit& hit)
{
    if (!grid.HasCells())
        return false;
    const C3dBox bounds {min, max};
    double tIn;
    double tOut;
    if (!bounds.RayInterval(ray, tIn, tOut))
        return false;
    // A ray starting inside the box walks from its origin.
    C3dVector start = tIn > 0 ? C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(tIn)) : ray.m_origin;
    // Rounding in the entry point can leave it just outside the box; clamping makes the walk start
    // in a cell of the grid.
    start.Set(Clamp(start.x, min.x, max.x), Clamp(start.y, min.y, max.y), Clamp(start.z, min.z, max.z));

    const C3dVector& size = grid.CellSize();
    CGridWalker walker(min, max, grid.CountX(), grid.CountY(), grid.CountZ());
    walker.Start(start, ray.m_direction);
    int32_t ix;
    int32_t iy;
    int32_t iz;
    while (walker.Next(ix, iy, iz)) {
        C3dBox cellBox;
        cellBox.min.Set(min.x + ix * size.x - kTreeCellMargin, min.y + iy * size.y - kTreeCellMargin,
            min.z + iz * size.z - kTreeCellMargin);
        cellBox.max.Set(min.x + (ix + 1) * size.x + kTreeCellMargin,
            min.y + (iy + 1) * size.y + kTreeCellMargin, min.z + (iz + 1) * size.z + kTreeCellMargin);
        double cIn;
        double cOut;
        if (!cellBox.RayInterval(ray, cIn, cOut))
            continue;
        const double savedNear = ray.m_eNear;
        const double savedFar = ray.m_eFar;
        // Limited to this cell, because a hit of a large part further along the ray could hide a
        // nearer part listed in a later cell.
        ray.m_eNear = std::max(savedNear, cIn);
        ray.m_eFar = std::min(savedFar, cOut);
        bool found = false;
        const CTreeCellGrid::SCell& cell = grid.Cell(ix, iy, iz);
        for (uint32_t k = 0; k < cell.m_Count; ++k) {
            const uint32_t i = uint32_t(cell.items[k]);
            if (probe.MissedRay(i, ray))
                continue;
            if (probe.CachedRay(i, ray)) {
                const double d = probe.CachedHitDistance(i, ray);
                // A remembered hit before this cell or behind the nearest known hit cannot win, so
                // the part is dropped for this ray. Otherwise Intersect runs without the box test.
                if (d < ray.m_eNear || d > ray.m_eNearest) {
                    probe.SetMissedRay(i, ray);
                    continue;
                }
            } else if (!parts[i].Box().HitByRay(ray)) {
                probe.SetMissedRay(i, ray);
                continue;
            }
            if (probe.Intersect(i, ray)) {
                // With the far end at this hit, later parts of the cell count only when nearer, so
                // the last hit stored is the nearest.
                ray.m_eFar = ray.m_eHitDistance;
                ray.m_eNearest = ray.m_eHitDistance;
                hit.distance = ray.m_eHitDistance;
                hit.part = int32_t(i);
                found = true;
            }
        }
        if (!found)
            ray.m_eFar = savedFar;
        ray.m_eNear = savedNear;
        if (found)
            return true;
        // Nothing beyond the far end can count.
        if (ray.m_eFar < cOut)
            return false;
    }
    return false;
}
