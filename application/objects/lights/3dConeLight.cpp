/*
 * Evaluates a light whose beam is a cone with its apex at (0, 1, 0) and a base disc of radius 1 at
 * y = -1. The work is done in the light's own space, reached through ToLight_, where the lateral
 * surface obeys radius = (1 - y) / 2; illumination, hits, texture coordinates and the inside test
 * all rest on that law. When the light is infinite for a ray, the same surface runs on down to
 * kInfiniteBottom. The wireframe is one table shared by the cone lights, while pending numbers
 * live in a link object that each light owns.
 */
#include "application/objects/lights/3dConeLight.h"

#include "application/math/PolynomialSolvers.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Radius of the cap that closes the infinite body, by the law (1 - y) / 2.
constexpr double kInfiniteCapRadius = 500000.5;
// A ray whose vertical direction component is no larger than this counts as parallel to the base
// plane, which avoids dividing by almost zero.
constexpr double kPlaneEpsilon = 1e-5;

// The figure belongs to no single light: freeing it takes it away from all cone lights at once. It
// is null until created.
CGeometryTables* shared = nullptr;
const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

double Clamp1(double x)
{
    // Rounding can push a ratio such as x / r slightly past 1, where acos would answer NaN.
    return x < -1 ? -1 : (x > 1 ? 1 : x);
}

// The base disc (also the cap of the infinite body) at height y.
void SetBase(C3dShapedLight::SBodyHit& hit, double t, double x, double y, double z)
{
    hit.t = t;
    hit.side = 0;
    hit.point = {x, y, z};
    // The disc has no texture mapping of its own: u and v stay 0 over its whole area, and the
    // tangents are constant.
    hit.normal = {0, -1, 0};
    hit.u = 0;
    hit.v = 0;
    hit.tangentU = {1, 0, 0};
    hit.tangentV = {0, 0, -1};
}

// The lateral surface at a point of it.
void SetLateral(C3dShapedLight::SBodyHit& hit, double t, const C3dVector& p)
{
    hit.t = t;
    hit.side = 1;
    hit.point = p;
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    // The apex has no normal of its own: it answers the axis.
    C3dVector n {0, 1, 0};
    if (rho > 0) {
        // This is the gradient of rho - (1 - y) / 2, hence the constant 0.5 for y. It points
        // outward and slightly up, and still has to be scaled to length 1.
        n = {p.x / rho, 0.5, p.z / rho};
        const double inverse = 1 / std::sqrt(n.SquaredLength());
        n = {n.x * inverse, n.y * inverse, n.z * inverse};
    }
    hit.normal = n;
    // v runs from 0 at the base to 1 at the apex, so 1 - v is the cone's radius at this height.
    // Below y = -1, on an infinite body, v turns negative and the radius keeps growing.
    hit.v = (p.y + 1) / 2;
    const double r = 1 - hit.v;
    hit.u = 0;
    if (r != 0) {
        // acos covers half a turn, so the sign of z selects the other half. For the point (0, 0,
        // -0.5), v and r are 0.5, acos(0) gives u = 0.25, and the negative z makes it 0.75.
        hit.u = std::acos(Clamp1(p.x / r)) / kTwoPi;
        if (p.z < 0)
            hit.u = 1 - hit.u;
    } else {
        hit.v = 1;
    }
    hit.tangentU = {0, -p.z, p.x};
    hit.tangentV = {0, 1, 0};
}

// Roots of the ray's line with the cone's lateral surface, ascending; their count.
int32_t LateralRoots(const C3dVector& o, const C3dVector& d, double roots[2])
{
    // Puts o + t * d into x * x + z * z = (1 - y)^2 / 4, with the coefficient of t squared first.
    // The squared law also describes the mirrored cone above the apex, so callers must reject
    // roots with y > 1.
    const double c[3]
        = {d.x * d.x + d.z * d.z - d.y * d.y / 4, 2 * (o.x * d.x + o.z * d.z) - (d.y * o.y - d.y) / 2,
            o.x * o.x + o.z * o.z - (o.y * o.y - 2 * o.y + 1) / 4};
    return SolveQuadratic(c, roots);
}

C3dVector At(const C3dVector& o, const C3dVector& d, double t)
{
    return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

} // namespace

C3dConeLight::~C3dConeLight()
{
    // The link is owned by this light alone and may be null, which delete accepts.
    delete m_ConeLink;
    m_ConeLink = nullptr;
}

C3dBase* C3dConeLight::New()
{
    return NewSceneElement<C3dConeLight>();
}

int32_t C3dConeLight::CopyTo(C3dBase& other) const
{
    // The falloff is copied when the target is a cone light too; the base class copy runs for any
    // target.
    if (auto* target = dynamic_cast<C3dConeLight*>(&other))
        target->m_EdgeFalloff = m_EdgeFalloff;
    return C3dLight::CopyTo(other);
}

// ---- Illumination

void C3dConeLight::Illumination(
    const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // Rejects the mirrored cone above the apex. On this and the next early return color is left
    // untouched, so callers must look at intensity first.
    if (p.y > 1) {
        intensity = 0;
        return;
    }
    // The angle from the downward axis, seen from the apex; the apex itself lies on the axis.
    const C3dVector q {p.x, p.y - 1, p.z};
    const double length = std::sqrt(q.SquaredLength());
    // On the axis at (0, -1, 0) this gives 2 / 2 = 1; on the base rim at (1, -1, 0) it gives 2 /
    // sqrt(5), about 0.894. The test for zero length avoids a division by zero at the apex.
    const double cosine = length > 0 ? -q.y / length : 1;
    if (cosine < kCosHalfAngle) {
        intensity = 0;
        return;
    }
    color = m_Color;
    intensity = m_Intensity;
    const double e = m_EdgeFalloff;
    // An exponent of 0 leaves the beam uniform. Otherwise the intensity follows how far the cosine
    // lies above the edge value, a difference that cannot be negative after the return above;
    // exponent 1 skips the pow call.
    if (e != 0) {
        const double b = (cosine - kCosHalfAngle) * kBeamScale;
        intensity = m_Intensity * (e == 1 ? b : std::pow(b, e));
    }
    FinishIllumination_(scene, point, p, color, intensity);
}

C3dLight::SGelPoint C3dConeLight::GelPoint(const C3dVector& p) const
{
    SGelPoint gel;
    // The centre of the base is the answer for the apex itself and for points level with it, whose
    // line from the apex never meets the base plane.
    gel.normal = {0, -1, 0};
    gel.point = {0, -1, 0};
    C3dVector n {p.x, p.y - 1, p.z};
    const double squared = n.SquaredLength();
    if (squared > 0 && n.y != 0) {
        const double inverse = 1 / std::sqrt(squared);
        n = {n.x * inverse, n.y * inverse, n.z * inverse};
        // Follows the line from the apex to the plane y = -1, which lies 2 below it. For p =
        // (0.25, 0, 0) the direction is proportional to (0.25, -1, 0), so the line lands at x =
        // 0.5, giving u = 0 and v = 0.5.
        gel.point = {-2 * n.x / n.y, -1, -2 * n.z / n.y};
    }
    const double r = std::sqrt(gel.point.x * gel.point.x + gel.point.z * gel.point.z);
    // On the axis the angle around it is undefined: u is 0 there.
    if (r > 0) {
        gel.u = std::acos(Clamp1(gel.point.x / r)) / kTwoPi;
        if (gel.point.z < 0)
            gel.u = 1 - gel.u;
    }
    gel.v = r;
    return gel;
}

// ---- Body

void C3dConeLight::SurfaceAt(
    const C3dVector& p, int32_t side, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const
{
    u = 0;
    v = 0;
    tangentU = {};
    tangentV = {};
    // Side -1 leaves the choice to the point. The strict comparison gives the rim, where the
    // radius is exactly 1, to the lateral surface.
    if (side == 0 || (side == -1 && p.y == -1 && p.x * p.x + p.z * p.z < 1)) {
        tangentU = {1, 0, 0};
        tangentV = {0, 0, -1};
        return;
    }
    // Heights beyond the finite body keep the zero coordinates and zero tangents set above.
    if (p.y < -1 || p.y > 1)
        return;
    const double r = 1 - (p.y + 1) / 2;
    // This close to the apex x / r is meaningless, so u stays 0 and v becomes exactly 1.
    if (std::fabs(r) >= 1e-7) {
        u = std::acos(Clamp1(p.x / r)) / kTwoPi;
        v = (p.y + 1) / 2;
        // Side 2 is the half with negative z. A caller that names a side is taken at its word; z
        // is consulted for side -1 alone.
        if (side == 2 || (side == -1 && p.z < 0))
            u = 1 - u;
    } else {
        v = 1;
    }
    tangentU = {0, -p.z, p.x};
    tangentV = {0, 1, 0};
}

bool C3dConeLight::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector tangentU;
    C3dVector tangentV;
    SurfaceAt(point, side, u, v, tangentU, tangentV);
    return true;
}

bool C3dConeLight::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    // The whole disc maps to u = v = 0, so its centre stands for all of it.
    if (side == 0 || (u == 0 && v == 0)) {
        point = {0, -1, 0};
        return true;
    }
    if (u == 0 && v == 1) {
        point = {0, 1, 0};
        return true;
    }
    // Undoes the mirroring that SurfaceAt applies to side 2. With u = 0.75, v = 0.5 and side 2,
    // turn is 0.25 and r is 0.5, which gives the point (0, 0, -0.5).
    const double turn = side == 2 ? 1 - u : u;
    const double r = 1 - v;
    point.y = 2 * v - 1;
    point.x = r * std::cos(kTwoPi * turn);
    // fmax keeps a tiny negative difference from rounding out of the square root.
    point.z = std::sqrt(std::fmax(0.0, r * r - point.x * point.x));
    if (side == 2)
        point.z = -point.z;
    return true;
}

bool C3dConeLight::Intersect(C3dRay& ray)
{
    return NearestHit_(ray, [&](const C3dRay& r, SBodyHit& best) {
        const C3dVector& o = r.m_objOrigin;
        const C3dVector& d = r.m_objDirection;
        const bool infinite = InfiniteFor_(r);
        const double bottom = infinite ? kInfiniteBottom : -1;
        bool found = false;
        // The infinite body is open below here, so the base disc is tested for the finite one
        // only.
        if (!infinite && std::fabs(d.y) > kPlaneEpsilon) {
            const double t = (-1 - o.y) / d.y;
            const double x = o.x + t * d.x;
            const double z = o.z + t * d.z;
            if (x * x + z * z <= 1 && t > r.m_eNear && t < best.t) {
                SetBase(best, t, x, -1, z);
                found = true;
            }
        }
        double roots[2] = {};
        const int32_t n = LateralRoots(o, d, roots);
        for (int32_t i = 0; i < n; ++i) {
            const double t = roots[i];
            const C3dVector p = At(o, d, t);
            // best.t shrinks with each accepted hit, so the base and both roots compete and the
            // nearest one beyond m_eNear remains. The limit y <= 1 drops roots on the mirrored
            // cone.
            if (p.y >= bottom && p.y <= 1 && t > r.m_eNear && t < best.t) {
                SetLateral(best, t, p);
                found = true;
            }
        }
        return found;
    });
}

bool C3dConeLight::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    // The ray must be in object space before its origin and direction are read or InfiniteFor_ is
    // asked.
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const bool infinite = InfiniteFor_(ray);
    const double bottom = infinite ? kInfiniteBottom : -1;
    const double capRadius = infinite ? kInfiniteCapRadius : 1;
    SBodyHit found[2];
    int32_t count = 0;
    // Unlike Intersect, this closes the infinite body with a cap at its bottom, so that a ray
    // leaving downward has an exit. Neither m_eNear nor a nearest distance filters the crossings
    // here.
    if (std::fabs(d.y) > kPlaneEpsilon) {
        const double t = (bottom - o.y) / d.y;
        const double x = o.x + t * d.x;
        const double z = o.z + t * d.z;
        if (std::sqrt(x * x + z * z) <= capRadius)
            SetBase(found[count++], t, x, bottom, z);
    }
    double roots[2] = {};
    const int32_t n = LateralRoots(o, d, roots);
    // A line crosses this convex body at most twice, and found has room for two. The base is
    // stored first, so the entries are not necessarily in order of t.
    for (int32_t i = 0; i < n && count < 2; ++i) {
        const C3dVector p = At(o, d, roots[i]);
        if (p.y >= bottom && p.y <= 1)
            SetLateral(found[count++], roots[i], p);
    }
    AddCrossings_(ray, hits, found, count);
    return true;
}

bool C3dConeLight::Contains(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // The negated comparisons also turn away NaN. All limits are strict, so a point on the surface
    // is outside.
    if (!(p.y < 1))
        return false;
    if ((Flags2() & kLightInfinite) == 0 && !(p.y > -1))
        return false;
    // The radius law holds at any depth: for an infinite light at y = -3 the limit is 2.
    return std::sqrt(p.x * p.x + p.z * p.z) < (1 - p.y) / 2;
}

const C3dBox& C3dConeLight::ShapeBox()
{
    return kShapeBox;
}

void C3dConeLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[25];
    // Steps of 15 degrees go once round the base rim; the apex takes the last of the 25 places.
    for (int k = 0; k < 24; ++k) {
        const double a = 15.0 * k * kPi / 180;
        points[k] = {std::sin(a), -1, std::cos(a)};
    }
    points[24] = {0, 1, 0};
    BoundPoints_(box, matrix, points, 25);
}

// ---- Figure: six base points joined to the apex, and the beam's direction.

int32_t C3dConeLight::CreateSharedWireframe()
{
    return CreateFigure_(shared);
}

int32_t C3dConeLight::FreeSharedWireframe()
{
    FreeFigure_(shared);
    return kErrNone;
}

int32_t C3dConeLight::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    SVertex vertices[kFigureVertices];
    SEdge edges[kFigureEdges];
    uint32_t e = 0;
    for (uint32_t k = 0; k < 6; ++k) {
        // Vertex k sits at 60 * k degrees on the rim. Each contributes an edge to its neighbour,
        // wrapping from 5 to 0, and one to the apex at index 6: twelve edges, plus the beam line
        // from 7 to 8.
        const double a = 60.0 * k * kPi / 180;
        vertices[k] = {std::sin(a), -1, std::cos(a)};
        edges[e++] = {k, k < 5 ? k + 1 : 0};
        edges[e++] = {k, 6};
    }
    vertices[6] = {0, 1, 0};
    vertices[7] = {0, 0, 0};
    vertices[8] = {0, -2, 0};
    edges[e++] = {7, 8};
    return BuildFigure_(shared, vertices, kFigureVertices, edges, e);
}

CGeometryTables* C3dConeLight::SharedWireframe()
{
    return shared;
}

// ---- Own channels

C3dLight::SChannel C3dConeLight::Channel_()
{
    return {kChannelEdgeFalloff, EValue::kDouble, "ConL_eFallOff", &m_EdgeFalloff};
}

C3dShapedLight::SOwnChannels C3dConeLight::OwnChannels_()
{
    SOwnChannels own;
    own.count = 1;
    own.descriptionList = kClassDescriptionList;
    // Entry 0 must correspond to numbers[0] in KeepPendingNumbers_.
    own.at[0] = {Channel_(), &m_EdgeFalloffRes};
    return own;
}

int32_t* C3dConeLight::PendingNumber_(int32_t)
{
    // The index is ignored because there is a single channel. Null means that no numbers are
    // pending.
    return m_ConeLink ? &m_ConeLink->edgeFalloffRes : nullptr;
}

int32_t C3dConeLight::KeepPendingNumbers_(const int32_t* numbers)
{
    C3dConeLightLink* link = nullptr;
    // The new link is created before the old one is deleted, so a failure returns its code and
    // leaves the earlier pending number in place.
    if (const int32_t code = PoolCreate(link); code != kErrNone)
        return code;
    link->edgeFalloffRes = numbers[0];
    delete m_ConeLink;
    m_ConeLink = link;
    return kErrNone;
}

void C3dConeLight::DropPendingNumbers_()
{
    delete m_ConeLink;
    // Clearing the pointer makes PendingNumber_ answer null and keeps the destructor from deleting
    // the link twice.
    m_ConeLink = nullptr;
}

bool C3dConeLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
