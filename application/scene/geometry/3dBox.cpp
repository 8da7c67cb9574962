/*
 * Tests axis-aligned boxes against rays, lines, triangles and other boxes, and grows or transforms
 * them. Ray tests intersect the parameter intervals of the three slabs, while the clip functions
 * look for the entry face and check the point on it. The triangle test maps the box to a unit cube
 * centred on the origin and goes from cheap plane codes to edge tests and finally one
 * point-in-triangle test. Distances are parameters along the direction as given, so they are
 * lengths only when it has unit length.
 */
#include "application/scene/geometry/3dBox.h"

#include "application/math/34Matrix.h"
#include "application/render/3dRay.h"

#include <cmath>
#include <limits>

namespace {

// Stands in for 1 / 0 so that a zero component still gives ordered, finite slab distances.
constexpr double kClipTolerance = 1e-7;
// Box coordinates below which the rounding of a clipped point stays far below kClipTolerance.
constexpr double kExactInside = 1e6;

double Axis(const C3dVector& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Entry and exit of the ray's line through the three slabs; false as soon as a slab lies behind.
bool SlabInterval(const C3dBox& box, const C3dRay& ray, double& entry, double& exit)
{
    const double origin[3] = {ray.m_origin.x, ray.m_origin.y, ray.m_origin.z};
    const C3dVector& reciprocal = ray.BoxReciprocal();
    const double reciprocals[3] = {reciprocal.x, reciprocal.y, reciprocal.z};
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    // Starts as the whole line and is narrowed by each slab. For a slab from 0 to 1, an origin at
    // -1 and a reciprocal of 0.5, t1 is 1 and t2 is 0.5, so the line is inside from 0.5 to 1.
    double boxEntry = -std::numeric_limits<double>::infinity();
    double boxExit = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        const double r = reciprocals[i];
        const double t1 = r * (hi[i] - origin[i]);
        const double t2 = r * (lo[i] - origin[i]);
        const double slabEntry = t1 >= t2 ? t2 : t1;
        const double slabExit = t1 >= t2 ? t1 : t2;
        // Written as a negation so that a NaN exit is rejected as well.
        if (!(slabExit > 0))
            return false;
        if (slabEntry > boxEntry)
            boxEntry = slabEntry;
        if (slabExit < boxExit)
            boxExit = slabExit;
    }
    // Stored before the final test, so a false return may still have changed both outputs. The
    // entry is negative when the origin lies inside the box.
    entry = boxEntry;
    exit = boxExit;
    return boxEntry <= boxExit && boxEntry <= ray.m_eFar && boxExit >= ray.m_eNear;
}

// Outcodes against the six faces of the cube [-0.5, 0.5]^3.
uint32_t FacePlaneCodes(const C3dVector& p)
{
    // The comparisons are strict, so code 0 means inside or on the surface. For example (0.7, 0,
    // -0.6) gives 0x01 | 0x20 = 0x21.
    uint32_t code = 0;
    if (p.x > 0.5)
        code |= 0x01;
    if (p.x < -0.5)
        code |= 0x02;
    if (p.y > 0.5)
        code |= 0x04;
    if (p.y < -0.5)
        code |= 0x08;
    if (p.z > 0.5)
        code |= 0x10;
    if (p.z < -0.5)
        code |= 0x20;
    return code;
}

// Two bits per plane sum s: s above limit, s below -limit; only the planes asked by mask are tested.
uint32_t PlanePair(double s, double limit, uint32_t bit, uint32_t mask)
{
    uint32_t code = 0;
    if ((mask & bit) && s > limit)
        code |= bit;
    if ((mask & (bit << 1)) && s < -limit)
        code |= bit << 1;
    return code;
}

// The twelve planes through the cube's edges.
uint32_t EdgePlaneCodes(const C3dVector& p, uint32_t mask)
{
    // On the cube two coordinates sum to at most 0.5 + 0.5 = 1, hence the limit. The pairs start
    // two bits apart because each uses its bit and the next one. For example (0.8, 0.4, 0) has x +
    // y = 1.2 and sets only 0x001.
    return PlanePair(p.x + p.y, 1, 0x001, mask) | PlanePair(p.x - p.y, 1, 0x004, mask)
        | PlanePair(p.x + p.z, 1, 0x010, mask) | PlanePair(p.x - p.z, 1, 0x040, mask)
        | PlanePair(p.y + p.z, 1, 0x100, mask) | PlanePair(p.y - p.z, 1, 0x400, mask);
}

// The eight planes through the cube's corners.
uint32_t CornerPlaneCodes(const C3dVector& p, uint32_t mask)
{
    // The limit is the sum at a corner, 3 * 0.5 = 1.5.
    return PlanePair(p.x + p.y + p.z, 1.5, 0x01, mask) | PlanePair(p.x + p.y - p.z, 1.5, 0x04, mask)
        | PlanePair(p.x - p.y + p.z, 1.5, 0x10, mask) | PlanePair(p.x - p.y - p.z, 1.5, 0x40, mask);
}

// 1: a vertex lies inside the cube; -1: all vertices lie outside one face, edge or corner plane; 0:
// undecided.
int TrivialVertexTest(const C3dVector (&v)[3])
{
    // A bit survives only if every vertex so far lies outside that plane. One surviving bit proves
    // a miss, because the triangle cannot come back across a plane that all its vertices are
    // beyond. Vertices with x of 0.6, 0.7 and 2 all keep 0x01.
    uint32_t all = 0x3f;
    for (const C3dVector& p : v) {
        const uint32_t code = FacePlaneCodes(p);
        if (code == 0)
            return 1;
        all &= code;
    }
    if (all != 0)
        return -1;
    uint32_t mask = 0xfff;
    for (const C3dVector& p : v) {
        // Passing the mask back in skips planes that an earlier vertex has already ruled out.
        mask &= EdgePlaneCodes(p, mask);
        if (mask == 0)
            break;
    }
    if (mask != 0)
        return -1;
    mask = 0xff;
    for (const C3dVector& p : v) {
        mask &= CornerPlaneCodes(p, mask);
        if (mask == 0)
            break;
    }
    return mask != 0 ? -1 : 0;
}

// Separating-axis test of a segment against the unit cube: first the three face axes, then the
// cross products of the direction with each coordinate axis. Touching the surface counts as a hit.
bool SegmentHitsCube(const C3dVector& a, const C3dVector& b)
{
    const double pa[3] = {a.x, a.y, a.z};
    const double pb[3] = {b.x, b.y, b.z};
    double d[3];
    double s[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = pb[i] - pa[i];
        s[i] = d[i] >= 0 ? 1 : -1;
        // The sign orders the ends along the axis, so one comparison finds a segment starting
        // beyond the far face and the other one ending before the near face.
        if (s[i] * pa[i] > 0.5 || s[i] * pb[i] < -0.5)
            return false;
    }
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : kPairs) {
        const int j = pair[0];
        const int k = pair[1];
        const double cross = d[k] * pa[j] - d[j] * pa[k];
        // The size of reach is 0.5 * (|d[j]| + |d[k]|), but it is negative when the two signs
        // differ, so both sides are squared. From (-1, 0.2, 0) to (0, 1.2, 0) the x-y pair gives
        // cross -1.2 and reach 1, and 1.44 > 1 is a miss.
        const double reach = 0.5 * (d[k] * s[j] + d[j] * s[k]);
        if (cross * cross > reach * reach)
            return false;
    }
    return true;
}

// Winding count of the point in the triangle's projection that drops the normal's largest axis.
bool PolygonContainsPoint(const C3dVector (&v)[3], const C3dVector& normal, const C3dVector& point)
{
    const double n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
    // Dropping the largest axis keeps the projected triangle from collapsing into a line.
    const int drop = n[0] >= n[1] ? (n[0] >= n[2] ? 0 : 2) : (n[1] >= n[2] ? 1 : 2);
    const int u = drop == 0 ? 1 : 0;
    const int w = drop == 2 ? 1 : 2;
    const double qu = Axis(point, u);
    const double qw = Axis(point, w);
    int winding = 0;
    for (int i = 0; i < 3; ++i) {
        const C3dVector& a = v[i];
        const C3dVector& b = v[(i + 1) % 3];
        const double au = Axis(a, u) - qu;
        const double aw = Axis(a, w) - qw;
        const double bu = Axis(b, u) - qu;
        const double bw = Axis(b, w) - qw;
        const double side = au * bw - bu * aw;
        // Counts edges that cross the point's level on its positive u side, upward as +1 and
        // downward as -1. Treating 0 as below in both cases counts a vertex exactly at that level
        // once, not twice. Either vertex order works, since only a non-zero total matters.
        if (aw <= 0 && bw > 0 && side > 0)
            ++winding;
        else if (bw <= 0 && aw > 0 && side < 0)
            --winding;
    }
    return winding != 0;
}

// Expects the normal to be the cross product of the triangle's edges; its length does not matter.
bool PolygonHitsCube(const C3dVector (&v)[3], const C3dVector& normal)
{
    for (int i = 0; i < 3; ++i)
        if (SegmentHitsCube(v[i], v[(i + 1) % 3]))
            return true;
    // A triangle without area has nothing beyond its edges, and the division below would be by
    // zero.
    if (normal.x == 0 && normal.y == 0 && normal.z == 0)
        return false;
    // With no edge touching the cube, the triangle covers either the whole cut of its plane
    // through the cube or none of it, so one point decides. The diagonal closest to the normal
    // meets the plane inside the cube whenever the plane cuts it.
    const C3dVector diagonal(normal.x >= 0 ? 1 : -1, normal.y >= 0 ? 1 : -1, normal.z >= 0 ? 1 : -1);
    // The divisor is |x| + |y| + |z| of the normal and so positive. For normal (0, 0, 4) and a
    // vertex at z = 0.3, t is 1.2 / 4 = 0.3, within the cube's range of -0.5 to 0.5.
    const double t = DotProduct(normal, v[0]) / DotProduct(normal, diagonal);
    if ((t + 0.5) * (t - 0.5) > 0)
        return false;
    return PolygonContainsPoint(v, normal, diagonal.MulScalar(t));
}

} // namespace

bool C3dBox::HitByRay(const C3dRay& ray) const
{
    double entry;
    double exit;
    return SlabInterval(*this, ray, entry, exit);
}

// Works on locals so that the caller's entry and exit stay unchanged on a miss.
bool C3dBox::RayInterval(const C3dRay& ray, double& entry, double& exit) const
{
    double a;
    double b;
    if (!SlabInterval(*this, ray, a, b))
        return false;
    entry = a;
    exit = b;
    return true;
}

// Boxes that merely share a face do not overlap: 0 to 1 against 1 to 2 is false. OverlapsTriangle,
// in contrast, counts touching.
bool C3dBox::Overlaps(const C3dBox& o) const
{
    return !(min.x >= o.max.x || o.min.x >= max.x || min.y >= o.max.y || o.min.y >= max.y || min.z >= o.max.z
        || o.min.z >= max.z);
}

bool C3dBox::OverlapsTriangle(const C3dVector& p, const C3dVector& q, const C3dVector& r) const
{
    const C3dVector centre((min.x + max.x) * 0.5, (min.y + max.y) * 0.5, (min.z + max.z) * 0.5);
    // Needs a positive extent on each axis. A box from 2 to 6 has centre 4 and scale 0.25, so 5
    // maps to 0.25.
    const C3dVector scale(1 / (max.x - min.x), 1 / (max.y - min.y), 1 / (max.z - min.z));
    const auto toCube = [&](const C3dVector& a) {
        return C3dVector((a.x - centre.x) * scale.x, (a.y - centre.y) * scale.y, (a.z - centre.z) * scale.z);
    };
    const C3dVector v[3] = {toCube(p), toCube(q), toCube(r)};
    const int trivial = TrivialVertexTest(v);
    if (trivial != 0)
        return trivial > 0;
    const C3dVector e1 = VectorDifference(v[1], v[0]);
    const C3dVector e2 = VectorDifference(v[2], v[0]);
    const C3dVector normal(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    return PolygonHitsCube(v, normal);
}

C3dBox& TransformBox(C3dBox& out, const C3dBox& box, const C34Matrix& matrix)
{
    // Copied first because out may be the same object as box, and out is overwritten before the
    // last corner is read.
    const C3dBox source = box;
    C3dVector corner;
    BoxCorner(source, 0, corner);
    C3dVector mapped;
    matrix.TransformPoint(corner, mapped);
    // Starting from a real corner means the old contents of out do not count. The result encloses
    // the eight mapped corners, so a rotation can make it larger than the original.
    out.min = mapped;
    out.max = mapped;
    for (uint32_t n = 1; n < 8; ++n) {
        BoxCorner(source, n, corner);
        matrix.TransformPoint(corner, mapped);
        ExtendBoxToPoint(out, mapped);
    }
    return out;
}

// The bits of n pick max over min in the order x, z, y: n = 6 gives min.x, max.z, max.y. Above 7
// the point is left unchanged.
void BoxCorner(const C3dBox& box, uint32_t n, C3dVector& point)
{
    if (n > 7)
        return;
    point.x = (n & 1) ? box.max.x : box.min.x;
    point.z = (n & 2) ? box.max.z : box.min.z;
    point.y = (n & 4) ? box.max.y : box.min.y;
}

void ExtendBoxByBox(C3dBox& box, const C3dBox& other)
{
    // std::fmin and std::fmax return the other operand when one is NaN, so a NaN coordinate does
    // not spread into a valid box.
    box.min.x = std::fmin(box.min.x, other.min.x);
    box.min.y = std::fmin(box.min.y, other.min.y);
    box.min.z = std::fmin(box.min.z, other.min.z);
    box.max.x = std::fmax(box.max.x, other.max.x);
    box.max.y = std::fmax(box.max.y, other.max.y);
    box.max.z = std::fmax(box.max.z, other.max.z);
}

void ExtendBoxToPoint(C3dBox& box, const C3dVector& point)
{
    ExtendBoxByBox(box, C3dBox {point, point});
}

// Picks which of the ray's two origin and direction pairs is clipped. Unlike HitByRay, it ignores
// the ray's near and far limits.
bool ClipRayToBox(const C3dBox& box, const C3dRay& ray, double& entry, double& exit, bool secondary)
{
    return secondary ? ClipLineToBox(box, ray.m_objOrigin, ray.m_objDirection, entry, exit)
                     : ClipLineToBox(box, ray.m_origin, ray.m_direction, entry, exit);
}

// Finds the last near face the line crosses and accepts it if that point lies within the other two
// slabs. The outputs are written only on a hit. For the box from 0 to 1, origin (-1, 0.5, 0.5) and
// direction (2, 0, 0), entry is 0.5 and exit is 1.
bool ClipLineToBox(
    const C3dBox& box, const C3dVector& origin, const C3dVector& direction, double& entry, double& exit)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    double nearT[3];
    double farT[3];
    for (int i = 0; i < 3; ++i) {
        if (o[i] <= lo[i]) {
            // From on or outside a face only a direction leading inward can hit, so this entry is
            // never negative. The negated test also turns away NaN.
            if (!(d[i] >= kClipTolerance))
                return false;
            nearT[i] = (lo[i] - o[i]) / d[i];
            farT[i] = (hi[i] - o[i]) / d[i];
        } else if (o[i] >= hi[i]) {
            if (!(d[i] <= -kClipTolerance))
                return false;
            nearT[i] = (hi[i] - o[i]) / d[i];
            farT[i] = (lo[i] - o[i]) / d[i];
        } else if (d[i] > kClipTolerance) {
            nearT[i] = (lo[i] - o[i]) / d[i];
            farT[i] = (hi[i] - o[i]) / d[i];
        } else if (d[i] < -kClipTolerance) {
            nearT[i] = (hi[i] - o[i]) / d[i];
            farT[i] = (lo[i] - o[i]) / d[i];
        } else {
            // Inside the slab and nearly parallel to it, the axis sets no limit on either end.
            nearT[i] = -kInf;
            farT[i] = kInf;
        }
    }
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (nearT[i] > nearT[axis])
            axis = i;
    const double t = nearT[axis];
    // Every component within the tolerance and the origin inside: the whole line lies in the box.
    if (t != -kInf)
        for (int i = 0; i < 3; ++i) {
            if (i == axis)
                continue;
            // The entry axis is skipped above because the point lies on its face by construction;
            // the tolerance absorbs rounding on the other two.
            const double p = o[i] + t * d[i];
            if (p < lo[i] - kClipTolerance || p > hi[i] + kClipTolerance)
                return false;
        }
    entry = t;
    exit = std::fmin(farT[0], std::fmin(farT[1], farT[2]));
    return true;
}

// Shortcut for lines starting strictly inside, giving the same exit as ClipLineToBox without its
// entry check. False means only that the shortcut does not apply, not that the line misses; an
// axis-parallel direction is refused, for instance. The exit is then left unset.
bool LineExitFromInside(const C3dBox& box, const C3dVector& origin, const C3dVector& direction, double& exit)
{
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    // Every axis is checked before any division: most lines that fail start outside on a later axis.
    for (int i = 0; i < 3; ++i)
        if (!(o[i] > lo[i] && o[i] < hi[i]) || !(std::fabs(d[i]) > kClipTolerance)
            || !(std::fabs(lo[i]) < kExactInside && std::fabs(hi[i]) < kExactInside))
            return false;
    double farT[3];
    for (int i = 0; i < 3; ++i)
        farT[i] = ((d[i] > 0 ? hi[i] : lo[i]) - o[i]) / d[i];
    // Every near crossing lies behind the origin and every far one ahead, so the entry point of
    // ClipLineToBox lies within the box on every axis up to rounding far below the tolerance, and
    // its check cannot fail.
    exit = std::fmin(farT[0], std::fmin(farT[1], farT[2]));
    return true;
}
