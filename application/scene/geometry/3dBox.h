// An axis-aligned box of doubles: the minimum corner, then the maximum corner. An empty box has its
// minimum at +infinity and its maximum at -infinity, so that growing it by any point gives that point.
// The box routines transform and grow boxes, test rays against them by slabs and test boxes and
// triangles for overlap; they allocate nothing and keep no state. Corners are numbered 0 to 7: bit 0
// picks max x, bit 1 max z and bit 2 max y.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <limits>

struct C34Matrix;
class C3dRay;

struct C3dBox {
    C3dVector min;
    C3dVector max;

    void SetEmpty()
    {
        min.SetAll(std::numeric_limits<double>::infinity());
        max.SetAll(-std::numeric_limits<double>::infinity());
    }
    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    C3dVector Extent() const { return VectorDifference(max, min); }
    C3dVector Centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }

    // Slab test of the ray's origin and direction between its start distance (m_eNear) and its outer
    // limit (m_eFar). A zero direction component crosses its slab with a large fixed reciprocal; the
    // test stops at the first slab that lies wholly behind the origin.
    bool HitByRay(const C3dRay& ray) const;
    // HitByRay that also gives the entry and exit distances on a hit; a miss leaves them unset.
    bool RayInterval(const C3dRay& ray, double& entry, double& exit) const;
    // Boxes that only touch do not overlap.
    bool Overlaps(const C3dBox& other) const;
    // Whether the triangle p, q, r meets the box (boundary contact may go either way). The box must
    // have extent on every axis.
    bool OverlapsTriangle(const C3dVector& p, const C3dVector& q, const C3dVector& r) const;

    bool operator==(const C3dBox&) const = default;
};

// The box of the eight corners of box mapped by matrix; out may be box.
C3dBox& TransformBox(C3dBox& out, const C3dBox& box, const C34Matrix& matrix);
// Corner n of the box; a number above 7 leaves point unset.
void BoxCorner(const C3dBox& box, uint32_t n, C3dVector& point);
void ExtendBoxByBox(C3dBox& box, const C3dBox& other);
void ExtendBoxToPoint(C3dBox& box, const C3dVector& point);

// Clips the ray's line to the box with a tolerance of 1e-7: the entry is negative when the origin
// lies inside. With secondary set the ray's object-space origin and direction are used. A component
// within the tolerance of 0 never reaches the box from outside its slab.
bool ClipRayToBox(const C3dBox& box, const C3dRay& ray, double& entry, double& exit, bool secondary);
bool ClipLineToBox(
    const C3dBox& box, const C3dVector& origin, const C3dVector& direction, double& entry, double& exit);
// The exit of ClipLineToBox, bit for bit, for a line it is sure to clip with a negative entry: the
// origin strictly inside a box of coordinates below 1e6 and every component of the direction beyond
// the tolerance. False, with exit unset, for any other line. Half the divisions of the clip, for a
// light ray leaving a surface.
bool LineExitFromInside(const C3dBox& box, const C3dVector& origin, const C3dVector& direction, double& exit);
