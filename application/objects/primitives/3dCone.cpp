/*
 * Intersects, parametrises and draws a cone with its apex at (0, 1, 0) and a base of radius 1 at y
 * = -1. Candidates_ produces the crossings of a line with base and mantle, and both ray queries
 * pass it a callback that decides what to keep. Surface parameters treat the two parts
 * differently: the mantle has a real mapping, while the whole base shares one parameter pair. The
 * wireframe tables are shared by the class and must be created and built before drawing.
 */
#include "application/objects/primitives/3dCone.h"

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

CGeometryTables* tables[C3dCone::kTableCount] = {};

const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

// Rays flatter than this never meet the base.
constexpr double kBaseSlope = 0.00001;
// Distances to the base and to the mantle over the radius of the cross-section's inscribed circle.
constexpr double kBaseDepth = 1.618033991;
// The cross-section is a triangle of base 2 and height 2 with sides of √5, so its inscribed circle
// has radius 2 / (1 + √5), about 0.618. The base factor is 1 / 0.618; the mantle factor also
// includes the 1 / √5 that turns 1 - y - 2 rho into a distance.
constexpr double kMantleDepth = 0.723606798;

void BaseSurface(double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // Every base point gets the same parameters, so a position on the base cannot be recovered
    // from them.
    u = v = 0;
    dPdu = C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 0, -1);
}

// Mantle parameters for the radius s = 1 - v at the point; at the apex (s within apex of 0) u = 0 and
// v = 1.
void MantleSurface(
    const C3dVector& p, bool mirrored, double apex, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    const double height = (p.y + 1) / 2;
    const double s = 1 - height;
    // Keeps the division by s away from zero. Ray hits pass a tolerance of 0 and so treat only the
    // exact apex this way, while SurfaceAt passes 1e-7.
    if (std::fabs(s) <= apex) {
        u = 0;
        v = 1;
    } else {
        // A point rounded just past the mantle must not give acos a value beyond 1.
        const double f = std::acos(std::clamp(p.x / s, -1.0, 1.0)) / CMath::_2pi_;
        // acos covers half a turn; the half with negative z is mirrored. At y = 0 the radius is
        // 0.5, so (0, 0, 0.5) gives u = 0.25 and (0, 0, -0.5) gives 0.75, both with v = 0.5.
        u = mirrored ? 1 - f : f;
        v = height;
    }
    dPdu = C3dVector(0, -p.z, p.x);
    dPdv = C3dVector(0, 1, 0);
}

// The unnormalised mantle normal; straight up at the apex, where the mantle has none.
C3dVector MantleNormal(const C3dVector& p)
{
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    // The radius shrinks by 1 over a height of 2, so the normal rises 0.5 for each unit outward.
    C3dVector n = rho > 0 ? C3dVector(p.x / rho, 0.5, p.z / rho) : C3dVector(0, 1, 0);
    n.Normalize();
    return n;
}

} // namespace

C3dBase* C3dCone::New()
{
    return NewSceneElement<C3dCone>();
}

// Hands each crossing to accept until it returns false. The order is base first, then the mantle
// roots, not by distance, and t may be negative, so range and order are the callback's concern.
// The ray must already be in object space.
template<typename Accept> void C3dCone::Candidates_(const C3dRay& ray, Accept&& accept)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const auto fill = [&](double t, int32_t part, SHit& hit) {
        hit.t = t;
        hit.part = part;
        hit.point = C3dVector::Add(o, d.MulScalar(t));
        if (part == kPartMantle) {
            hit.normal = MantleNormal(hit.point);
            if (ray.m_bWantSurface)
                MantleSurface(hit.point, hit.point.z < 0, 0, hit.u, hit.v, hit.dPdu, hit.dPdv);
        } else {
            hit.normal = C3dVector(0, -1, 0);
            if (ray.m_bWantSurface)
                BaseSurface(hit.u, hit.v, hit.dPdu, hit.dPdv);
        }
    };
    if (std::fabs(d.y) > kBaseSlope) {
        const double t = (-1 - o.y) / d.y;
        const double x = o.x + t * d.x;
        const double z = o.z + t * d.z;
        if (x * x + z * z <= 1) {
            SHit hit;
            fill(t, kPartBase, hit);
            if (!accept(hit))
                return;
        }
    }
    // x² + z² = ((1 - y) / 2)² along the line.
    const double c[3]
        = {d.x * d.x + d.z * d.z - d.y * d.y / 4, 2 * (o.x * d.x + o.z * d.z) - (o.y * d.y - d.y) / 2,
            o.x * o.x + o.z * o.z - (o.y * o.y - 2 * o.y + 1) / 4};
    double roots[2];
    // The coefficients run from t² down to the constant. A line from (0, 0, -2) along +z gives 1,
    // -4 and 3.75 with roots 1.5 and 2.5, which are z = -0.5 and 0.5 at half height.
    if (SolveQuadratic(c, roots) == 0)
        return;
    for (const double t : roots) {
        // The height test keeps the real nappe and drops its mirror above the apex.
        const double y = o.y + t * d.y;
        if (y < -1 || y > 1)
            continue;
        SHit hit;
        fill(t, kPartMantle, hit);
        if (!accept(hit))
            return;
    }
}

bool C3dCone::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    return NearestOf_(ray, bound, hit, [&](auto&& accept) { Candidates_(ray, accept); });
}

bool C3dCone::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    // A line through the rim can yield a base and a mantle candidate for the same point, so three
    // may arrive although a convex body is crossed only twice.
    PutFirstTwoCrossings_(ray, hits, [&](auto&& accept) { Candidates_(ray, accept); });
    return true;
}

bool C3dCone::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // Cleared first because a point above or below the cone leaves early, still with true, and
    // must not return old values.
    u = v = 0;
    dPdu.Clear();
    dPdv.Clear();
    // Without a given side, only a point exactly at y = -1 and strictly inside the rim counts as
    // base; the rim itself belongs to the mantle.
    const bool base
        = side == 0 || (side == -1 && point.y == -1.0 && point.x * point.x + point.z * point.z < 1);
    if (base) {
        BaseSurface(u, v, dPdu, dPdv);
        return true;
    }
    if (point.y > 1 || point.y < -1)
        return true;
    MantleSurface(point, (side == -1 && point.z < 0) || side == 2, 1e-7, u, v, dPdu, dPdv);
    return true;
}

bool C3dCone::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    // The pair (0, 0) is what the base reports for all its points, so it maps to the base centre
    // whatever the side.
    if (side == 0 || (u == 0 && v == 0)) {
        point = C3dVector(0, -1, 0);
        return true;
    }
    if (u == 0 && v == 1) {
        point = C3dVector(0, 1, 0);
        return true;
    }
    const bool mirrored = side == 2;
    // The radius at height v, as in MantleSurface: side 2 with u = 0.75 and v = 0.5 gives (0, 0,
    // -0.5).
    const double s = 1 - v;
    point.y = 2 * v - 1;
    point.x = s * std::cos(CMath::_2pi_ * (mirrored ? 1 - u : u));
    point.z = std::sqrt(std::max(0.0, s * s - point.x * point.x));
    if (mirrored)
        point.z = -point.z;
    return true;
}

void C3dCone::NormalAt(C3dVector& out, const C3dVector& point, int32_t)
{
    WorldNormal(MantleNormal(point), out);
}

double C3dCone::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    const double rho = std::sqrt(q.x * q.x + q.z * q.z);
    // The nearer surface decides. The value is 1 at the centre of the inscribed circle (y about
    // -0.382 on the axis), 0 on the surface and negative outside; the object-space origin gives
    // 0.724.
    return std::min((q.y + 1) * kBaseDepth, (1 - q.y - 2 * rho) * kMantleDepth);
}

bool C3dCone::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // All comparisons are strict, so points on the surface count as outside.
    return q.y > -1 && q.y < 1 && std::sqrt(q.x * q.x + q.z * q.z) < (1 - q.y) / 2;
}

const C3dBox& C3dCone::ShapeBox()
{
    return kShapeBox;
}

void C3dCone::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[25];
    double angle = 0;
    for (int i = 0; i < 24; ++i, angle += 15) {
        const double b = angle * kWireDegreesToRadians;
        points[i] = C3dVector(std::sin(b), -1, std::cos(b));
    }
    // Rim and apex span the whole cone, so the mantle between them needs no samples.
    points[24] = C3dVector(0, 1, 0);
    BoundsOfPoints_(box, matrix, points, 25);
}

int32_t C3dCone::BuildWireframeTable(CGeometryTables* table, int32_t segments)
{
    const uint32_t n = ClampWireSegments(segments);
    const double step = 360.0 / n;
    CWireframeBuild build(table);
    double angle = 0;
    for (uint32_t i = 0; i < n; ++i, angle += step) {
        const double b = angle * kWireDegreesToRadians;
        build.Vertex(std::sin(b), -1, std::cos(b));
    }
    // The apex must follow the ring, because the edges below address it as index n. Three segments
    // give 4 vertices and 6 edges.
    build.Vertex(0, 1, 0);
    for (uint32_t i = 0; i < n; ++i) {
        build.Edge(i, i + 1 < n ? i + 1 : 0);
        build.Edge(i, n);
    }
    return build.Result();
}

int32_t C3dCone::CreateSharedWireframe()
{
    return CreateWireframes_(tables);
}

int32_t C3dCone::FreeSharedWireframe()
{
    FreeWireframes_(tables);
    return kErrNone;
}

int32_t C3dCone::BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3)
{
    return BuildWireframes_(tables, r1, r2, r3, &BuildWireframeTable);
}

CGeometryTables* C3dCone::SharedWireframe(uint32_t table)
{
    return WireframeOf_(tables, table);
}

CGeometryTables* C3dCone::DrawnWireframe(bool firstSwitch, bool secondSwitch)
{
    return SharedWireframe(DrawnTable_(firstSwitch, secondSwitch));
}

bool C3dCone::Draw(C3dDraw& view, int32_t, bool firstSwitch, bool secondSwitch)
{
    return DrawWireframe(DrawnWireframe(firstSwitch, secondSwitch), view);
}
