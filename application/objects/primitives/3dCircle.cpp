/*
 * Intersects, parametrises and draws a flat unit disc. Crossing_ does the geometry for both ray
 * queries: NearestHit_ limits its result to a range of t, while LineCrossings takes the crossing
 * anywhere on the line. SurfaceAt and UVToPoint are inverse mappings that share the side
 * convention. The wireframe tables belong to the class, not to an object, and have to be created
 * and built before drawing can use them.
 */
#include "application/objects/primitives/3dCircle.h"

#include "application/objects/primitives/WireSegments.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

CGeometryTables* tables[C3dCircle::kTableCount] = {};

const C3dBox kShapeBox {{-1, 0, -1}, {1, 0, 1}};

// Rays flatter than this never meet the disc.
constexpr double kSlope = 0.00001;

} // namespace

C3dBase* C3dCircle::New()
{
    return NewSceneElement<C3dCircle>();
}

// Expects the ray already in object space and sets no limit on t, which may be negative. For
// origin (0.6, 2, 0) and direction (0, -1, 0), t is 2 and the point (0.6, 0, 0) lies inside the
// rim.
bool C3dCircle::Crossing_(const C3dRay& ray, SHit& hit)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // Written as a negation so that a NaN slope is rejected as well; the test also protects the
    // division below.
    if (!(std::fabs(d.y) > kSlope))
        return false;
    const double t = -o.y / d.y;
    const double x = o.x + t * d.x;
    const double z = o.z + t * d.z;
    if (x * x + z * z > 1)
        return false;
    hit.t = t;
    hit.part = 0;
    hit.point = C3dVector(x, 0, z);
    hit.normal = C3dVector(0, 1, 0);
    if (ray.m_bWantSurface)
        SurfaceAt(hit.point, -1, hit.u, hit.v, hit.dPdu, hit.dPdv);
    return true;
}

bool C3dCircle::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    // Both limits are exclusive. The hit is filled before they are tested, so its contents mean
    // nothing when the answer is false.
    return Crossing_(ray, hit) && ray.m_eNear < hit.t && hit.t < bound;
}

bool C3dCircle::LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume)
{
    // Crossing_ reads the object-space origin and direction, so this has to come first.
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    SHit hit;
    if (!Crossing_(ray, hit))
        return true;
    CHitRecord record;
    FillCrossing_(ray, hit, true, record);
    PutCrossing_(hits, hits.Count(), record);
    if (closeVolume) {
        // A flat disc has no far side, so a copy slightly further along the line serves as the
        // exit. Its point is recomputed from the new t; the normal stays that of the first
        // crossing.
        SHit closing = hit;
        closing.t = hit.t + kClosingGap;
        closing.point = C3dVector::Add(ray.m_objOrigin, ray.m_objDirection.MulScalar(closing.t));
        if (ray.m_bWantSurface)
            SurfaceAt(closing.point, -1, closing.u, closing.v, closing.dPdu, closing.dPdv);
        FillCrossing_(ray, closing, false, record);
        PutCrossing_(hits, hits.Count(), record);
    }
    return true;
}

bool C3dCircle::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    const double x = point.x;
    const double z = point.z;
    const double rho = std::sqrt(x * x + z * z);
    // A point rounded just past the rim must not give acos a value beyond 1.
    u = rho > 0 ? std::acos(std::clamp(z / rho, -1.0, 1.0)) / CMath::_2pi_ : 0;
    v = 1 - rho;
    // acos covers only half a turn, so the half with negative x is mirrored: (0.6, 0, 0) gives u =
    // 0.25 and (-0.6, 0, 0) gives 0.75, both with v = 0.4.
    if (side == 1 || (side == -1 && x < 0))
        u = 1 - u;
    if (rho > 0) {
        dPdu = C3dVector(z / rho, 0, -x / rho);
        dPdv = C3dVector(x / rho, 0, z / rho);
    } else {
        // At the centre no direction leads around, and both tangents come out as zero.
        dPdu = C3dVector(z, 0, -x);
        dPdv = C3dVector(x, 0, z);
    }
    return true;
}

// Undoes SurfaceAt: side 1 with u = 0.75 and v = 0.4 gives (-0.6, 0, 0). The side is only read,
// and any value but 1 means the half with positive x.
bool C3dCircle::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    const bool mirrored = side == 1;
    const double s = 1 - v;
    point.z = s * std::cos(CMath::_2pi_ * (mirrored ? 1 - u : u));
    // Rounding can push the difference just below zero at the ends of the half circle, where sqrt
    // would return NaN.
    point.x = std::sqrt(std::max(0.0, s * s - point.z * point.z));
    if (mirrored)
        point.x = -point.x;
    point.y = 0;
    return true;
}

void C3dCircle::NormalAt(C3dVector& out, const C3dVector&, int32_t)
{
    WorldNormal(C3dVector(0, -1, 0), out);
}

const C3dBox& C3dCircle::ShapeBox()
{
    return kShapeBox;
}

void C3dCircle::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[24];
    double angle = 0;
    for (int i = 0; i < 24; ++i, angle += 15) {
        const double b = angle * kWireDegreesToRadians;
        points[i] = C3dVector(std::sin(b), 0, std::cos(b));
    }
    BoundsOfPoints_(box, matrix, points, 24);
}

int32_t C3dCircle::BuildWireframeTable(CGeometryTables* table, int32_t segments)
{
    const uint32_t n = ClampWireSegments(segments);
    const double step = 360.0 / n;
    CWireframeBuild build(table);
    double angle = 0;
    for (uint32_t i = 0; i < n; ++i, angle += step) {
        const double b = angle * kWireDegreesToRadians;
        build.Vertex(std::sin(b), 0, std::cos(b));
    }
    // The last vertex joins back to the first; three segments give the edges 0-1, 1-2 and 2-0.
    for (uint32_t i = 0; i < n; ++i)
        build.Edge(i, i + 1 < n ? i + 1 : 0);
    return build.Result();
}

int32_t C3dCircle::CreateSharedWireframe()
{
    return CreateWireframes_(tables);
}

int32_t C3dCircle::FreeSharedWireframe()
{
    FreeWireframes_(tables);
    return kErrNone;
}

int32_t C3dCircle::BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3)
{
    return BuildWireframes_(tables, r1, r2, r3, &BuildWireframeTable);
}

CGeometryTables* C3dCircle::SharedWireframe(uint32_t table)
{
    return WireframeOf_(tables, table);
}

CGeometryTables* C3dCircle::DrawnWireframe(bool firstSwitch, bool secondSwitch)
{
    return SharedWireframe(DrawnTable_(firstSwitch, secondSwitch));
}

bool C3dCircle::Draw(C3dDraw& view, int32_t, bool firstSwitch, bool secondSwitch)
{
    // The segment count is ignored here, as the resolution was fixed when the tables were built.
    return DrawWireframe(DrawnWireframe(firstSwitch, secondSwitch), view);
}
