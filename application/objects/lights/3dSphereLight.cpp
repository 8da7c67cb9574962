/*
 * Implements a light whose body is the unit sphere around the origin of its own space. World
 * points and rays are carried into that space first, and SphereRoots then gives both distances for
 * Intersect and AllCrossings. Surface coordinates run from v = 0 at y = -1 to v = 1 at y = 1, with
 * u going once round the y axis. Intersect follows the shared nearest-hit protocol with its own
 * code, keeping just the distance in the ray cache and rebuilding the rest of the hit from it. The
 * wireframe is one figure for the whole class, which must be created before it is built.
 */
#include "application/objects/lights/3dSphereLight.h"

#include "application/render/HitTable.h"
#include "application/render/ObjectRayCache.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// The factor log2(e) turns a natural exponent into one for std::exp2: exp2(x * kLog2e) equals e to
// the x.
constexpr double kLog2e = 1.4426950408889634;

// Owned here: CreateSharedWireframe fills it, FreeSharedWireframe deletes it and sets it back to
// null.
CGeometryTables* shared = nullptr;
const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

// Rounding can push a cosine slightly past 1 or -1, where std::acos would return NaN.
double Clamp1(double x)
{
    return x < -1 ? -1 : (x > 1 ? 1 : x);
}

C3dVector At(const C3dVector& o, const C3dVector& d, double t)
{
    return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

// The two distances of the ray's line through the unit sphere; false when it passes by.
bool SphereRoots(const C3dVector& o, const C3dVector& d, double& t1, double& t2)
{
    // The direction need not have unit length in light space, so the solution uses a normalised
    // copy and scales the roots back to the ray's own distances. From (0, 0, -3) along (0, 0, 2):
    // inverse = 0.5, b = 3, c = 1, so t1 = 1 and t2 = 2.
    const double inverse = 1 / std::sqrt(d.SquaredLength());
    const C3dVector dn {d.x * inverse, d.y * inverse, d.z * inverse};
    const double b = -(dn.x * o.x + dn.y * o.y + dn.z * o.z);
    // c is the square of half the chord inside the sphere. It is 0 for a grazing line, which
    // yields two equal roots.
    const double c = 1 - (o.SquaredLength() - b * b);
    if (c < 0)
        return false;
    const double s = std::sqrt(c);
    t1 = (b - s) * inverse;
    t2 = (b + s) * inverse;
    return true;
}

} // namespace

C3dBase* C3dSphereLight::New()
{
    return NewSceneElement<C3dSphereLight>();
}

void C3dSphereLight::Illumination(
    const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    color = m_Color;
    intensity = m_Intensity;
    // The body adds no falloff of its own here; colour and intensity go in at the light's plain
    // values, together with the point in both spaces.
    FinishIllumination_(scene, point, p, color, intensity);
}

C3dLight::SGelPoint C3dSphereLight::GelPoint(const C3dVector& p) const
{
    SGelPoint gel;
    const double squared = p.SquaredLength();
    // The light's centre itself meets the gel at its lower pole.
    C3dVector s {0, -1, 0};
    if (squared > 0) {
        const double inverse = 1 / std::sqrt(squared);
        s = {p.x * inverse, p.y * inverse, p.z * inverse};
    }
    gel.point = s;
    gel.normal = s;
    const double w = std::acos(Clamp1(-s.y));
    gel.v = w / kPi;
    // At the poles sin(w) is 0 and u has no meaning, so the division is skipped and u keeps its
    // default.
    if (gel.v != 0 && gel.v != 1) {
        const double a = std::acos(Clamp1(s.x / std::sin(w))) / kTwoPi;
        // The arc cosine covers only half a turn, so the sign of z picks the half: (0, 0, 1) gives
        // u = 0.25 and (0, 0, -1) gives u = 0.75.
        gel.u = s.z > 0 ? a : 1 - a;
    }
    return gel;
}

void C3dSphereLight::SurfaceAt(
    const C3dVector& p, int32_t side, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const
{
    u = 0;
    // Uses p.y directly as a cosine, so p must already lie on the unit sphere; GelPoint, by
    // contrast, projects its point first.
    v = std::acos(Clamp1(-p.y)) / kPi;
    tangentU = {};
    if (v != 0 && v != 1) {
        const double a = std::acos(Clamp1(p.x / std::sin(kPi * v))) / kTwoPi;
        // Side 0 takes the half turn as it is, -1 decides by the sign of z, and other values take
        // the mirrored half.
        if (side == 0)
            u = a;
        else if (side == -1)
            u = p.z > 0 ? a : 1 - a;
        else
            u = 1 - a;
    }
    const double r = std::sqrt(p.x * p.x + p.z * p.z);
    // Points along growing u, such as (0, 0, 1) at (1, 0, 0). At a pole there is no such direction
    // and the zero vector stays.
    if (r > 0)
        tangentU = {-p.z / r, 0, p.x / r};
    tangentV = {0, 1, 0};
}

bool C3dSphereLight::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector tangentU;
    C3dVector tangentV;
    SurfaceAt(point, side, u, v, tangentU, tangentV);
    return true;
}

bool C3dSphereLight::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    // The cosine is the same for u and 1 - u, so x does not depend on the side; the side alone
    // settles the sign of z. For u = 0.75, v = 0.5 and side 1 the point is (0, 0, -1).
    const double turn = side == 0 ? u : 1 - u;
    point.y = -std::cos(kPi * v);
    point.x = std::cos(kTwoPi * turn) * std::sin(kPi * v);
    // Rounding can take the remainder just below 0 near the rim, where the square root would give
    // NaN.
    point.z = std::sqrt(std::fmax(0.0, 1 - point.x * point.x - point.y * point.y));
    if (side == 1)
        point.z = -point.z;
    return true;
}

bool C3dSphereLight::Intersect(C3dRay& ray)
{
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const auto report = [&](double t) {
        SBodyHit hit;
        hit.t = t;
        hit.point = At(o, d, t);
        hit.normal = hit.point;
        SurfaceAt(hit.point, -1, hit.u, hit.v, hit.tangentU, hit.tangentV);
        FillRay_(ray, hit);
        Count_(ray, true);
        return true;
    };
    CObjectRayCache* cache = RayCache(ray);
    const uint64_t serial = ray.Serial();
    const auto missed = [&]() {
        if (cache)
            cache->SetMiss(serial);
        Count_(ray, false);
        return false;
    };
    // A hit beyond the stretch searched is kept for later unless it lies past the deferred distance;
    // the sphere keeps the distance alone.
    const auto defer = [&](double t) {
        // The comparison is strict, so a distance this light has itself stored in m_eNearest is
        // not rejected when a ray without a cache is solved again.
        if (t > ray.m_eNearest)
            return missed();
        if (cache) {
            cache->SetHit(serial);
            cache->m_eDistance = t;
        }
        ray.m_eNearest = t;
        Count_(ray, false);
        return false;
    };
    if (cache && cache->HoldsHit(serial)) {
        const double t = cache->m_eDistance;
        // Both ends count, because a root exactly at m_eFar is deferred below and may be the near
        // end of the next stretch. With t = 1 and a first stretch from 0 to 1, the stretch from 1
        // to 2 reports it.
        if (ray.m_eNear <= t && t <= ray.m_eFar)
            return report(t);
        Count_(ray, false);
        return false;
    }
    double t1 = 0;
    double t2 = 0;
    if (!SphereRoots(o, d, t1, t2))
        return missed();
    // The entry point is tried first. Only when it lies at or behind the near limit, as for a ray
    // starting inside the sphere, does the exit point t2 count.
    if (t1 >= ray.m_eFar)
        return defer(t1);
    if (t1 > ray.m_eNear)
        return report(t1);
    if (t2 <= ray.m_eNear)
        return missed();
    if (t2 < ray.m_eFar)
        return report(t2);
    return defer(t2);
}

bool C3dSphereLight::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    double roots[2] = {};
    if (!SphereRoots(o, d, roots[0], roots[1]))
        return true;
    // Both roots are filed whatever the ray's limits, including negative ones behind the origin; a
    // line that misses adds nothing and still returns true.
    SBodyHit found[2];
    for (int i = 0; i < 2; ++i) {
        found[i].t = roots[i];
        found[i].point = At(o, d, roots[i]);
        found[i].normal = found[i].point;
        SurfaceAt(found[i].point, -1, found[i].u, found[i].v, found[i].tangentU, found[i].tangentV);
    }
    AddCrossings_(ray, hits, found, 2);
    return true;
}

double C3dSphereLight::InsideDepth(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // 1 at the centre, 0 on the surface and negative outside, measured in light space.
    return 1 - std::sqrt(p.SquaredLength());
}

double C3dSphereLight::GlowFactor(C3dRay& ray)
{
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const double inverse = 1 / std::sqrt(d.SquaredLength());
    const double b = -(d.x * o.x + d.y * o.y + d.z * o.z) * inverse;
    const double g = 1 - (o.SquaredLength() - b * b);
    if (g < 0)
        return 1.0;
    // For a line that meets the sphere the factor depends on half the chord, sqrt(g): through the
    // centre it is 1, at the rim e to the -6, about 0.0025.
    return std::exp2((6 * std::sqrt(g) - 6) * kLog2e);
}

bool C3dSphereLight::Contains(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // Points exactly on the surface count as outside.
    return p.SquaredLength() < 1;
}

const C3dBox& C3dSphereLight::ShapeBox()
{
    return kShapeBox;
}

void C3dSphereLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    // 25 rows from pole to pole with 24 points each, in steps of 15 degrees, fill the array
    // exactly. The rows at the poles repeat a single point, which does not affect the box.
    C3dVector points[25 * 24];
    uint32_t n = 0;
    for (int k = 0; k <= 24; ++k) {
        const double theta = k * kPi / 24;
        for (int j = 0; j < 24; ++j) {
            const double phi = j * kTwoPi / 24;
            points[n++] = {std::sin(phi) * std::sin(theta), std::cos(theta), std::sin(theta) * std::cos(phi)};
        }
    }
    BoundPoints_(box, matrix, points, n);
}

// ---- Figure: seven rings of six points from pole to pole.

int32_t C3dSphereLight::CreateSharedWireframe()
{
    return CreateFigure_(shared);
}

int32_t C3dSphereLight::FreeSharedWireframe()
{
    FreeFigure_(shared);
    return kErrNone;
}

int32_t C3dSphereLight::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    SVertex vertices[kFigureVertices];
    SEdge edges[kFigureEdges];
    uint32_t e = 0;
    // Rings are 30 degrees apart and their points 60 degrees apart, giving 42 vertices. The first
    // and last ring collapse onto the poles.
    for (uint32_t i = 0; i < 7; ++i) {
        const double t = 30.0 * i * kPi / 180;
        for (uint32_t j = 0; j < 6; ++j) {
            const double f = 60.0 * j * kPi / 180;
            const uint32_t v = 6 * i + j;
            vertices[v] = {std::sin(t) * std::sin(f), std::cos(t), std::sin(t) * std::cos(f)};
            // The first point of a ring closes the loop with the last one, v + 5; the others join
            // their predecessor. Together with the links to the previous ring this makes 42 + 36 =
            // 78 edges, which the array must be able to hold.
            edges[e++] = j == 0 ? SEdge {v + 5, v} : SEdge {v - 1, v};
            if (i > 0)
                edges[e++] = {v, v - 6};
        }
    }
    return BuildFigure_(shared, vertices, kFigureVertices, edges, e);
}

CGeometryTables* C3dSphereLight::SharedWireframe()
{
    return shared;
}

bool C3dSphereLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
