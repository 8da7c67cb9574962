/*
 * Meets rays with a cylinder of radius 1 between y = -1 and y = 1, and supplies its surface
 * parameters, normals, bounds and wireframes. Candidates_ produces the ray hits, caps first and
 * then the mantle, and passes each to a callback that may stop it; NearestHit_ and LineCrossings
 * differ only in the callback's helper. It reads the ray's object-space fields, which must be set
 * before. The mantle is split at z = 0 into two halves with mirrored u, and side 3 is the half
 * with negative z. Three wireframe tables are shared by all cylinders, and two drawing switches
 * choose among them.
 */
#include "application/objects/primitives/3dCylinder.h"

#include "application/math/PolynomialSolvers.h"
#include "application/objects/primitives/WireSegments.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// Class-wide tables, null until CreateSharedWireframe runs.
CGeometryTables* tables[C3dCylinder::kTableCount] = {};

const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

// Rays flatter than this never meet a cap.
constexpr double kCapSlope = 0.00001;

void MantleSurface(const C3dVector& p, bool mirrored, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // A point rounded just past the rim must not give acos a value beyond 1.
    const double f = std::acos(std::clamp(p.x, -1.0, 1.0)) / CMath::_2pi_;
    // acos covers only half a turn, so f stays within 0 to 0.5 and the mirrored half fills 0.5 to
    // 1. The point (0, 0, -1) has f = 0.25 and, mirrored, u = 0.75.
    u = mirrored ? 1 - f : f;
    v = (p.y + 1) * 0.5;
    dPdu = C3dVector(0, -p.z, p.x);
    dPdv = C3dVector(0, 1, 0);
}

void CapSurface(double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // A cap has no varying parameters: each of its points gets 0, 0, and UVToPoint answers with
    // the cap's centre.
    u = v = 0;
    dPdu = C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 0, -1);
}

C3dVector MantleNormal(const C3dVector& p)
{
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    // A point on the axis has no radial direction; the fixed +x avoids a division by zero.
    return rho > 0 ? C3dVector(p.x / rho, 0, p.z / rho) : C3dVector(1, 0, 0);
}

} // namespace

C3dBase* C3dCylinder::New()
{
    return NewSceneElement<C3dCylinder>();
}

template<typename Accept> void C3dCylinder::Candidates_(const C3dRay& ray, Accept&& accept)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // Completes a hit from its distance and part. The surface values are filled only when the ray
    // asks for them, so they must not be read otherwise.
    const auto fill = [&](double t, int32_t part, SHit& hit) {
        hit.t = t;
        hit.part = part;
        hit.point = C3dVector::Add(o, d.MulScalar(t));
        if (part == kPartMantle) {
            hit.normal = MantleNormal(hit.point);
            if (ray.m_bWantSurface)
                MantleSurface(hit.point, hit.point.z < 0, hit.u, hit.v, hit.dPdu, hit.dPdv);
        } else {
            hit.normal = C3dVector(0, part == kPartTop ? 1 : -1, 0);
            if (ray.m_bWantSurface)
                CapSurface(hit.u, hit.v, hit.dPdu, hit.dPdv);
        }
    };
    if (std::fabs(d.y) > kCapSlope) {
        // Indexed by part below, so kPartTop must be 0 and kPartBottom 1, in this order.
        const double caps[2] = {(1 - o.y) / d.y, (-o.y - 1) / d.y};
        for (int32_t part : {kPartTop, kPartBottom}) {
            const double t = caps[part];
            const double x = o.x + t * d.x;
            const double z = o.z + t * d.z;
            // The rim itself counts as cap. The mantle test also includes y = -1 and y = 1, so a
            // line through the rim can yield a candidate from each.
            if (x * x + z * z > 1)
                continue;
            SHit hit;
            fill(t, part, hit);
            if (!accept(hit))
                return;
        }
    }
    // Coefficients of x * x + z * z = 1 along the ray, highest power first. From (0, 0, 5) along
    // (0, 0, -1) they are 1, -10 and 24, with roots 4 and 6.
    const double c[3] = {d.x * d.x + d.z * d.z, 2 * (o.x * d.x + o.z * d.z), o.x * o.x + o.z * o.z - 1};
    double roots[2];
    if (SolveQuadratic(c, roots) == 0)
        return;
    // Both slots are read whenever the solver reports a root, so it has to fill both.
    for (const double t : roots) {
        const double y = o.y + t * d.y;
        if (y < -1 || y > 1)
            continue;
        SHit hit;
        fill(t, kPartMantle, hit);
        if (!accept(hit))
            return;
    }
}

bool C3dCylinder::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    // Candidates arrive by part, not by distance, so the first one is not necessarily the nearest.
    return NearestOf_(ray, bound, hit, [&](auto&& accept) { Candidates_(ray, accept); });
}

bool C3dCylinder::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    PutFirstTwoCrossings_(ray, hits, [&](auto&& accept) { Candidates_(ray, accept); });
    return true;
}

bool C3dCylinder::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // Side -1 leaves the choice to the point. Only an exact y of 1 or -1 then selects a cap; any
    // other height is treated as mantle.
    const bool cap
        = side == kPartTop || side == kPartBottom || (side == -1 && (point.y == 1.0 || point.y == -1.0));
    if (cap)
        CapSurface(u, v, dPdu, dPdv);
    else
        MantleSurface(point, (side == -1 && point.z < 0) || side == 3, u, v, dPdu, dPdv);
    return true;
}

bool C3dCylinder::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    if (side == kPartTop || side == kPartBottom) {
        point = C3dVector(0, side == kPartTop ? 1 : -1, 0);
        return true;
    }
    const bool lower = side == 3;
    // Undoes MantleSurface: on side 3, u = 0.75 becomes 0.25, so x is 0 and z is -1 once the sign
    // is flipped.
    point.x = std::cos(CMath::_2pi_ * (lower ? 1 - u : u));
    point.y = 2 * v - 1;
    // The clamp keeps rounding in x from giving sqrt a negative value.
    point.z = std::sqrt(std::max(0.0, 1 - point.x * point.x));
    if (lower)
        point.z = -point.z;
    return true;
}

void C3dCylinder::NormalAt(C3dVector& out, const C3dVector& point, int32_t side)
{
    if (side == kPartTop || side == kPartBottom)
        WorldNormal(C3dVector(0, side == kPartTop ? 1 : -1, 0), out);
    else
        WorldNormal(MantleNormal(point), out);
}

double C3dCylinder::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // The smaller of the distances to the caps and to the mantle: q = (0.6, 0.5, 0) gives 0.4.
    // Outside points give negative values.
    return 1 - std::max(std::fabs(q.y), std::sqrt(q.x * q.x + q.z * q.z));
}

bool C3dCylinder::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    return q.y > -1 && q.y < 1 && std::sqrt(q.x * q.x + q.z * q.z) < 1;
}

const C3dBox& C3dCylinder::ShapeBox()
{
    return kShapeBox;
}

void C3dCylinder::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[48];
    double angle = 0;
    // 24 directions, 15 degrees apart, with a point on each rim fill the 48 entries exactly.
    for (int i = 0; i < 24; ++i, angle += 15) {
        const double b = angle * kWireDegreesToRadians;
        points[2 * i] = C3dVector(std::sin(b), 1, std::cos(b));
        points[2 * i + 1] = C3dVector(std::sin(b), -1, std::cos(b));
    }
    BoundsOfPoints_(box, matrix, points, 48);
}

int32_t C3dCylinder::BuildWireframeTable(CGeometryTables* table, int32_t segments)
{
    const uint32_t n = ClampWireSegments(segments);
    const double step = 360.0 / n;
    CWireframeBuild build(table);
    double angle = 0;
    for (uint32_t i = 0; i < n; ++i, angle += step) {
        const double b = angle * kWireDegreesToRadians;
        build.Vertex(std::sin(b), 1, std::cos(b));
    }
    // Restarting at 0 repeats the same angles, so vertex i + n lies directly below vertex i.
    angle = 0;
    for (uint32_t i = 0; i < n; ++i, angle += step) {
        const double b = angle * kWireDegreesToRadians;
        build.Vertex(std::sin(b), -1, std::cos(b));
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The last segment closes the ring. With n = 4 and i = 3 the edges are 3-0, 3-7 and 7-4.
        const uint32_t next = i + 1 < n ? i + 1 : 0;
        build.Edge(i, next);
        build.Edge(i, i + n);
        build.Edge(i + n, next + n);
    }
    return build.Result();
}

int32_t C3dCylinder::CreateSharedWireframe()
{
    return CreateWireframes_(tables);
}

int32_t C3dCylinder::FreeSharedWireframe()
{
    FreeWireframes_(tables);
    return kErrNone;
}

int32_t C3dCylinder::BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3)
{
    return BuildWireframes_(tables, r1, r2, r3, &BuildWireframeTable);
}

CGeometryTables* C3dCylinder::SharedWireframe(uint32_t table)
{
    return WireframeOf_(tables, table);
}

CGeometryTables* C3dCylinder::DrawnWireframe(bool firstSwitch, bool secondSwitch)
{
    // The segment count given to Draw plays no part; the resolution was fixed when the tables were
    // built.
    return SharedWireframe(DrawnTable_(firstSwitch, secondSwitch));
}

bool C3dCylinder::Draw(C3dDraw& view, int32_t, bool firstSwitch, bool secondSwitch)
{
    return DrawWireframe(DrawnWireframe(firstSwitch, secondSwitch), view);
}
