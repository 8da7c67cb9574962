/*
 * Intersects, parameterises, bounds and draws the unit sphere, using the inverse world matrix of
 * the placement to bring world rays and points into object space. Roots_ solves the line equation
 * for both the nearest-hit search and the list of all crossings, and HitAt_ turns a root into a
 * hit. The wireframe tables belong to the class, not to one sphere, so they have to be created and
 * built before a sphere is drawn.
 */
#include "application/objects/primitives/3dSphere.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.01745329251994;

CGeometryTables* tables[C3dSphere::kTableCount] = {};

const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

// For n = 8 the rings lie 22.5 degrees apart and give 72 vertices and 136 edges. The pole rings
// hold n coincident vertices each, which keeps the index i * n + j valid on all rings.
int32_t BuildRings(CGeometryTables* table, int32_t segments)
{
    // A count below 1 leaves the table empty: there is no sphere of no segments to draw.
    const uint32_t n = segments > 0 ? uint32_t(segments) : 0;
    C3dPrimitive::CWireframeBuild build(table);
    if (n == 0)
        return build.Result();
    const double ringStep = 180.0 / n;
    const double aroundStep = 360.0 / n;
    // n + 1 rings from the top pole down, n vertices each; each vertex joins its ring neighbour and
    // the vertex above it.
    double ring = 0;
    // The integer i ends the loop, so rounding in the summed angle cannot drop the ring at the
    // bottom pole.
    for (uint32_t i = 0; i <= n; ++i, ring += ringStep) {
        const double a = ring * kDegreesToRadians;
        double around = 0;
        for (uint32_t j = 0; j < n; ++j, around += aroundStep) {
            const double b = around * kDegreesToRadians;
            const uint32_t k = i * n + j;
            build.Vertex(std::sin(a) * std::sin(b), std::cos(a), std::sin(a) * std::cos(b));
            // The ring's first vertex closes the ring to its last one, added later in this ring.
            build.Edge(j > 0 ? k - 1 : k + n - 1, k);
            if (i > 0)
                build.Edge(k, k - n);
        }
    }
    return build.Result();
}

} // namespace

C3dBase* C3dSphere::New()
{
    return NewSceneElement<C3dSphere>();
}

bool C3dSphere::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    const double x = point.x;
    const double z = point.z;
    // Rounding can push y slightly past 1, and acos would then return NaN without the clamp.
    const double polar = std::acos(std::clamp(-point.y, -1.0, 1.0));
    v = polar / CMath::pi_;
    // At a pole sin(polar) is zero or nearly so and the division below would be meaningless, so u
    // is fixed at 0.
    if (v == 0 || v == 1) {
        u = 0;
    } else {
        const double c = std::clamp(x / std::sin(polar), -1.0, 1.0);
        const double f = std::acos(c) / CMath::_2pi_;
        // acos covers only half a turn, so the half must be known: side -1 takes it from z, any
        // other side is the caller's choice and also settles the seam. The point (0, 0, 1) gives f
        // = 0.25 and u = 0.25; (0, 0, -1) gives the same f but u = 0.75.
        const bool firstHalf = side == -1 ? z > 0 : side == 0;
        u = firstHalf ? f : 1 - f;
    }
    const double r = std::sqrt(x * x + z * z);
    // At the poles the direction of u is undefined; the seam's direction stands in.
    dPdu = r > 0 ? C3dVector(-z / r, 0, x / r) : C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 1, 0);
    return true;
}

bool C3dSphere::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    const double a = v * CMath::pi_;
    // Undoes the mirroring SurfaceAt applies to side 1, so u = 0.75 on side 1 becomes w = 0.25.
    const double w = side == 0 ? u : 1 - u;
    point.x = std::cos(CMath::_2pi_ * w) * std::sin(a);
    point.y = -std::cos(a);
    // Rounding can make the difference slightly negative near the seam; the max keeps sqrt from
    // returning NaN.
    point.z = std::sqrt(std::max(0.0, 1 - point.x * point.x - point.y * point.y));
    if (side == 1)
        point.z = -point.z;
    return true;
}

void C3dSphere::NormalAt(C3dVector& out, const C3dVector& point, int32_t)
{
    WorldNormal(point, out);
}

// Works along the unit direction and scales back by s, so t counts lengths of d. With o = (0, 0,
// 5) and d = (0, 0, -2), b = 5 and disc = 1, so t1 = 2 and t2 = 3, where z is 1 and -1.
bool C3dSphere::Roots_(const C3dRay& ray, double& t1, double& t2)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const double s = 1 / std::sqrt(d.SquaredLength());
    const C3dVector n = d.MulScalar(s);
    const double b = -(n.x * o.x + n.y * o.y + n.z * o.z);
    const double c = o.SquaredLength();
    const double disc = 1 - (c - b * b);
    // Written as a negation so that NaN, which a zero direction produces, also counts as a miss.
    if (!(disc >= 0))
        return false;
    const double root = std::sqrt(disc);
    t1 = (b - root) * s;
    t2 = (b + root) * s;
    return true;
}

void C3dSphere::HitAt_(const C3dRay& ray, double t, SHit& hit)
{
    hit.t = t;
    hit.part = 0;
    hit.point = C3dVector::Add(ray.m_objOrigin, ray.m_objDirection.MulScalar(t));
    // On the unit sphere about the origin the surface point is its own outward normal.
    hit.normal = hit.point;
    if (ray.m_bWantSurface)
        SurfaceAt(hit.point, -1, hit.u, hit.v, hit.dPdu, hit.dPdv);
}

bool C3dSphere::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    double t1 = 0;
    double t2 = 0;
    if (!Roots_(ray, t1, t2))
        return false;
    // t1 <= t2, so the first root inside the open window is the nearest. When t1 lies before the
    // window, t2, the far side, can still count.
    for (const double t : {t1, t2}) {
        if (ray.m_eNear < t && t < bound) {
            HitAt_(ray, t, hit);
            return true;
        }
    }
    return false;
}

bool C3dSphere::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    double t1 = 0;
    double t2 = 0;
    // A miss is not a failure: it returns true and adds no records.
    if (!Roots_(ray, t1, t2))
        return true;
    for (const double t : {t1, t2}) {
        SHit hit;
        HitAt_(ray, t, hit);
        CHitRecord record;
        FillCrossing_(ray, hit, true, record);
        PutCrossing_(hits, hits.Count(), record);
    }
    return true;
}

double C3dSphere::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    return 1 - std::sqrt(q.SquaredLength());
}

bool C3dSphere::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    return std::sqrt(q.SquaredLength()) < 1;
}

const C3dBox& C3dSphere::ShapeBox()
{
    return kShapeBox;
}

void C3dSphere::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    // 25 latitudes from pole to pole by 7.5 degrees, 24 longitudes by 15 degrees.
    box.SetEmpty();
    // Both steps divide 90 evenly, so the six axis points of the sphere are sampled; a changed
    // step must keep this for the box to stay exact under scale and translation.
    double latitude = 0;
    for (int k = 0; k <= 24; ++k, latitude += 7.5) {
        const double a = latitude * kDegreesToRadians;
        double longitude = 0;
        for (int j = 0; j < 24; ++j, longitude += 15) {
            const double b = longitude * kDegreesToRadians;
            const C3dVector p(std::sin(b) * std::sin(a), std::cos(a), std::cos(b) * std::sin(a));
            C3dVector mapped;
            matrix.TransformPoint(p, mapped);
            ExtendBoxToPoint(box, mapped);
        }
    }
}

int32_t C3dSphere::CreateSharedWireframe()
{
    return CreateWireframes_(tables);
}

int32_t C3dSphere::FreeSharedWireframe()
{
    FreeWireframes_(tables);
    return kErrNone;
}

int32_t C3dSphere::BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3)
{
    return BuildWireframes_(tables, r1, r2, r3, &BuildRings);
}

CGeometryTables* C3dSphere::SharedWireframe(uint32_t table)
{
    return WireframeOf_(tables, table);
}

CGeometryTables* C3dSphere::DrawnWireframe(bool firstSwitch, bool secondSwitch)
{
    return SharedWireframe(DrawnTable_(firstSwitch, secondSwitch));
}

// The segment count is not read, because the resolutions were fixed when the tables were built.
bool C3dSphere::Draw(C3dDraw& view, int32_t, bool firstSwitch, bool secondSwitch)
{
    return DrawWireframe(DrawnWireframe(firstSwitch, secondSwitch), view);
}
