// The nearest-hit walk through a tree body's cell grid. The ray arrives in tree space with its
// working interval in m_eNear and m_eFar and its deferred-hit distance in m_eNearest; cells come
// front to back, each narrows the interval to itself, and the first cell with a hit ends the walk.
// The per-ray marks of the parts are reached through a probe, so that each render worker keeps its
// own and the shared body is only read.
#pragma once

#include "application/math/3dVector.h"
#include "application/terrain/tree/OptimizerTinyObject.h"

#include <cstdint>

class C3dRay;
class CTreeCellGrid;

// What the walk reads and marks of the parts, by part index, for the ray being traced.
class CTreePartProbe {
public:
    virtual ~CTreePartProbe() = default;
    // The ray was found to miss the part or not to matter for it.
    virtual bool MissedRay(uint32_t part, const C3dRay& ray) const = 0;
    virtual void SetMissedRay(uint32_t part, const C3dRay& ray) = 0;
    // The part keeps a hit of the ray beyond its far limit, at this distance.
    virtual bool CachedRay(uint32_t part, const C3dRay& ray) const = 0;
    virtual double CachedHitDistance(uint32_t part, const C3dRay& ray) const = 0;
    // The part's own test between the ray's limits; a hit fills the ray's hit fields.
    virtual bool Intersect(uint32_t part, C3dRay& ray) = 0;
};

struct STreeWalkHit {
    double distance = 0;
    int32_t part = -1;
};

// Cell boxes are grown by this on every side, so parts on a cell face are met from both cells.
inline constexpr double kTreeCellMargin = 0.002;

// Walks ray through grid over [min, max]; true with the nearest hit found, whose distance the ray's
// far end and deferred-hit distance then carry. The ray's near limit is restored on return; its far
// limit only where no hit was found.
bool WalkTreeCells(const CTreeCellGrid& grid, const SOptimizerTinyObject* parts, const C3dVector& min,
    const C3dVector& max, C3dRay& ray, CTreePartProbe& probe, STreeWalkHit& hit);
