/*
 * Works out a light whose body and beam are a cylinder of radius 1 about the y axis, in the
 * light's own coordinates. Illumination brings a world point there through ToLight_ and tests it
 * against the column. The ray methods fill SBodyHit records for the caps and the side and pass
 * them on through NearestHit_ or AddCrossings_. One animated parameter, its key number and its
 * pending link reach the base class through the channel hooks. The figure is a single table shared
 * by the instances, which Draw passes on as it stands.
 */
#include "application/objects/lights/3dCylinderLight.h"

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
// Rays whose y direction is no larger than this skip the cap tests, which divide by that
// component.
constexpr double kPlaneEpsilon = 1e-5;

CGeometryTables* shared = nullptr;
const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

// Keeps acos in its domain: rounding can push a coordinate of a point on the unit circle slightly
// past 1, and acos would then give NaN.
double Clamp1(double x)
{
    return x < -1 ? -1 : (x > 1 ? 1 : x);
}

// A cap (top at y = 1, bottom at the lower end) with its normal.
void SetCap(C3dShapedLight::SBodyHit& hit, double t, double x, double y, double z, bool top)
{
    hit.t = t;
    hit.side = top ? 0 : 1;
    hit.point = {x, y, z};
    hit.normal = {0, top ? 1.0 : -1.0, 0};
    hit.u = 0;
    hit.v = 0;
    hit.tangentU = {1, 0, 0};
    hit.tangentV = {0, 0, -1};
}

// Expects p on the unit circle in x and z, since u takes p.x as the cosine directly. acos covers
// only half a turn, so the half with z < 0 is mirrored: (0, 0, -1) gives 0.25, then u = 0.75, and
// v = 0.5. Below y = -1, on an infinite body, v becomes negative.
void SetLateral(C3dShapedLight::SBodyHit& hit, double t, const C3dVector& p)
{
    hit.t = t;
    hit.side = p.z < 0 ? 3 : 2;
    hit.point = p;
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    // The fixed normal only avoids a division by zero for a point on the axis.
    hit.normal = rho > 0 ? C3dVector {p.x / rho, 0, p.z / rho} : C3dVector {1, 0, 0};
    hit.u = std::acos(Clamp1(p.x)) / kTwoPi;
    if (p.z < 0)
        hit.u = 1 - hit.u;
    hit.v = (p.y + 1) / 2;
    hit.tangentU = {0, -p.z, p.x};
    hit.tangentV = {0, 1, 0};
}

// Puts the ray into x² + z² = 1 and passes the coefficients with that of t² first. An origin of
// (0, 0, 3) with direction (0, 0, -1) gives 1, -6, 8 and so the roots 2 and 4. Height is not
// looked at here; the callers check y for each root.
int32_t LateralRoots(const C3dVector& o, const C3dVector& d, double roots[2])
{
    const double c[3] = {d.x * d.x + d.z * d.z, 2 * (o.x * d.x + o.z * d.z), o.x * o.x + o.z * o.z - 1};
    return SolveQuadratic(c, roots);
}

C3dVector At(const C3dVector& o, const C3dVector& d, double t)
{
    return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

} // namespace

C3dCylinderLight::~C3dCylinderLight()
{
    delete m_CylLink;
    m_CylLink = nullptr;
}

C3dBase* C3dCylinderLight::New()
{
    return NewSceneElement<C3dCylinderLight>();
}

// A target of another light class still receives the common parameters; only the edge exponent
// needs a cylinder. That exponent is already written if the base copy then fails.
int32_t C3dCylinderLight::CopyTo(C3dBase& other) const
{
    if (auto* target = dynamic_cast<C3dCylinderLight*>(&other))
        target->m_EdgeFalloff = m_EdgeFalloff;
    return C3dLight::CopyTo(other);
}

// ---- Illumination

void C3dCylinderLight::Illumination(
    const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    const float r = std::sqrt(float(p.x * p.x + p.z * p.z));
    // There is no lower limit on y: the beam goes on below the body whether or not the infinite
    // switch is set. The colour is left untouched on this path.
    if (p.y > 1 || r > 1) {
        intensity = 0;
        return;
    }
    color = m_Color;
    intensity = m_Intensity;
    const double e = m_EdgeFalloff;
    if (e != 0) {
        // r is at most 1 here, so b never goes negative under pow. With intensity 5 and r = 0.5, b
        // is 0.75: an exponent of 1 gives 3.75 and an exponent of 2 gives 2.8125. An exponent of 0
        // skips this and keeps the column even up to its edge.
        const double b = 1 - double(r) * r;
        intensity = m_Intensity * (e == 1 ? b : std::pow(b, e));
    }
    FinishIllumination_(scene, point, p, color, intensity);
}

// The beam is parallel, so the point moves straight along y to the plane y = -1 and keeps its x
// and z. The gel is read in polar form, u as the turn about the axis and v as the radius: x = 0, z
// = -0.5 gives u = 0.75 and v = 0.5.
C3dLight::SGelPoint C3dCylinderLight::GelPoint(const C3dVector& p) const
{
    SGelPoint gel;
    gel.point = {p.x, -1, p.z};
    gel.normal = {0, -1, 0};
    const double r = std::sqrt(p.x * p.x + p.z * p.z);
    // On the axis the angle around it is undefined: u is 0 there.
    if (r > 0) {
        gel.u = std::acos(Clamp1(p.x / r)) / kTwoPi;
        if (p.z < 0)
            gel.u = 1 - gel.u;
    }
    gel.v = r;
    return gel;
}

// ---- Body

void C3dCylinderLight::SurfaceAt(
    const C3dVector& p, int32_t side, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const
{
    u = 0;
    v = 0;
    // With side -1 a cap is recognised only by y being exactly 1 or -1; other heights count as
    // lateral. Caps have no mapping of their own, so u and v stay 0 over the whole disc.
    if (side == 0 || side == 1 || (side == -1 && (p.y == 1 || p.y == -1))) {
        tangentU = {1, 0, 0};
        tangentV = {0, 0, -1};
        return;
    }
    u = std::acos(Clamp1(p.x)) / kTwoPi;
    v = (p.y + 1) / 2;
    if (side == 3 || (side == -1 && p.z < 0))
        u = 1 - u;
    tangentU = {0, -p.z, p.x};
    tangentV = {0, 1, 0};
}

bool C3dCylinderLight::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector tangentU;
    C3dVector tangentV;
    SurfaceAt(point, side, u, v, tangentU, tangentV);
    return true;
}

bool C3dCylinderLight::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    if (side == 0 || side == 1) {
        point = {0, side == 0 ? 1.0 : -1.0, 0};
        return true;
    }
    const double turn = side == 3 ? 1 - u : u;
    point.x = std::cos(kTwoPi * turn);
    point.y = 2 * v - 1;
    // The root gives z without its sign, which the side supplies next. fmax keeps a rounding error
    // from making the radicand negative.
    point.z = std::sqrt(std::fmax(0.0, 1 - point.x * point.x));
    if (side == 3)
        point.z = -point.z;
    return true;
}

// Each candidate must lie beyond m_eNear and before best.t, so best ends as the nearest one
// whatever the order of the tests. An infinite body has no bottom cap here, and its side is
// accepted down to kInfiniteBottom.
bool C3dCylinderLight::Intersect(C3dRay& ray)
{
    return NearestHit_(ray, [&](const C3dRay& r, SBodyHit& best) {
        const C3dVector& o = r.m_objOrigin;
        const C3dVector& d = r.m_objDirection;
        const bool infinite = InfiniteFor_(r);
        const double bottom = infinite ? kInfiniteBottom : -1;
        bool found = false;
        if (std::fabs(d.y) > kPlaneEpsilon) {
            for (const bool top : {true, false}) {
                if (!top && infinite)
                    continue;
                const double y = top ? 1 : -1;
                const double t = (y - o.y) / d.y;
                const double x = o.x + t * d.x;
                const double z = o.z + t * d.z;
                if (x * x + z * z <= 1 && t > r.m_eNear && t < best.t) {
                    SetCap(best, t, x, y, z, top);
                    found = true;
                }
            }
        }
        double roots[2] = {};
        const int32_t n = LateralRoots(o, d, roots);
        for (int32_t i = 0; i < n; ++i) {
            const double t = roots[i];
            const C3dVector p = At(o, d, t);
            if (p.y >= bottom && p.y <= 1 && t > r.m_eNear && t < best.t) {
                SetLateral(best, t, p);
                found = true;
            }
        }
        return found;
    });
}

// Collects crossings without a near limit or sorting before AddCrossings_. Unlike Intersect it
// keeps a bottom cap for the infinite body, at kInfiniteBottom, so a ray running down inside the
// column still gets its second crossing.
bool C3dCylinderLight::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const double bottom = InfiniteFor_(ray) ? kInfiniteBottom : -1;
    SBodyHit found[2];
    int32_t count = 0;
    if (std::fabs(d.y) > kPlaneEpsilon) {
        for (const bool top : {true, false}) {
            const double y = top ? 1 : bottom;
            const double t = (y - o.y) / d.y;
            const double x = o.x + t * d.x;
            const double z = o.z + t * d.z;
            if (x * x + z * z <= 1 && count < 2)
                SetCap(found[count++], t, x, y, z, top);
        }
    }
    double roots[2] = {};
    const int32_t n = LateralRoots(o, d, roots);
    // A line meets a convex body at two points at most, and found has room for just two. The count
    // check matters when a ray through a rim satisfies both the cap and the side test.
    for (int32_t i = 0; i < n && count < 2; ++i) {
        const C3dVector p = At(o, d, roots[i]);
        if (p.y >= bottom && p.y <= 1)
            SetLateral(found[count++], roots[i], p);
    }
    AddCrossings_(ray, hits, found, count);
    return true;
}

// The comparisons are strict, so points on the surface are outside. Written as negated tests, the
// height checks also turn away a NaN.
bool C3dCylinderLight::Contains(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    if (!(p.y < 1))
        return false;
    if ((Flags2() & kLightInfinite) == 0 && !(p.y > -1))
        return false;
    return std::sqrt(p.x * p.x + p.z * p.z) < 1;
}

// This is the finite body even with the infinite switch; IsUnbounded reports that the light runs
// on.
const C3dBox& C3dCylinderLight::ShapeBox()
{
    return kShapeBox;
}

// Samples both rims every 15 degrees, 24 directions with a top and a bottom point each, which
// fills the 48 entries. Like ShapeBox it ignores the infinite switch.
void C3dCylinderLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[48];
    for (int k = 0; k < 24; ++k) {
        const double a = 15.0 * k * kPi / 180;
        points[2 * k] = {std::sin(a), 1, std::cos(a)};
        points[2 * k + 1] = {std::sin(a), -1, std::cos(a)};
    }
    BoundPoints_(box, matrix, points, 48);
}

// ---- Figure: two rings of six points joined, and the beam's direction.

int32_t C3dCylinderLight::CreateSharedWireframe()
{
    return CreateFigure_(shared);
}

int32_t C3dCylinderLight::FreeSharedWireframe()
{
    FreeFigure_(shared);
    return kErrNone;
}

// The resolutions are ignored, as the figure is fixed. Vertices 0 to 5 form the top ring and 6 to
// 11 the bottom one, so k + 6 lies straight below k.
int32_t C3dCylinderLight::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    SVertex vertices[kFigureVertices];
    SEdge edges[kFigureEdges];
    uint32_t e = 0;
    for (uint32_t k = 0; k < 6; ++k) {
        const double a = 60.0 * k * kPi / 180;
        vertices[k] = {std::sin(a), 1, std::cos(a)};
        vertices[k + 6] = {std::sin(a), -1, std::cos(a)};
    }
    for (uint32_t k = 0; k < 6; ++k) {
        // The last point closes its ring: k = 5 gives the edges 5-0 and 11-6. Three edges for each
        // of six points and the beam line make the 19 of kFigureEdges.
        edges[e++] = {k, k < 5 ? k + 1 : 0};
        edges[e++] = {k, k + 6};
        edges[e++] = {k + 6, k < 5 ? k + 7 : 6};
    }
    vertices[12] = {0, 0, 0};
    vertices[13] = {0, -2, 0};
    edges[e++] = {12, 13};
    return BuildFigure_(shared, vertices, kFigureVertices, edges, e);
}

CGeometryTables* C3dCylinderLight::SharedWireframe()
{
    return shared;
}

// ---- Own channels

C3dLight::SChannel C3dCylinderLight::Channel_()
{
    return {kChannelEdgeFalloff, EValue::kDouble, "CylL_eFalloff", &m_EdgeFalloff};
}

C3dShapedLight::SOwnChannels C3dCylinderLight::OwnChannels_()
{
    SOwnChannels own;
    own.count = 1;
    own.descriptionList = kClassDescriptionList;
    own.at[0] = {Channel_(), &m_EdgeFalloffRes};
    return own;
}

// There is only one own channel, so the index is not used. Null means that no number is pending.
int32_t* C3dCylinderLight::PendingNumber_(int32_t)
{
    return m_CylLink ? &m_CylLink->edgeFalloffRes : nullptr;
}

// The new link is filled before the old one is deleted, so a failed allocation leaves the pending
// number as it was.
int32_t C3dCylinderLight::KeepPendingNumbers_(const int32_t* numbers)
{
    C3dCylLightLink* link = nullptr;
    if (const int32_t code = PoolCreate(link); code != kErrNone)
        return code;
    link->edgeFalloffRes = numbers[0];
    delete m_CylLink;
    m_CylLink = link;
    return kErrNone;
}

void C3dCylinderLight::DropPendingNumbers_()
{
    delete m_CylLink;
    m_CylLink = nullptr;
}

bool C3dCylinderLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
