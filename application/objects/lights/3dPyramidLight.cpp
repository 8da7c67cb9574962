/*
 * Gives a light the body of a square pyramid with its apex at y = 0.5 and its base at y = -0.5 in
 * light space, where the half-width at height y is (0.5 - y) / 2. Illumination and Contains bring
 * world points into that space and test them against this law. Intersect and AllCrossings share
 * FaceHit and SetBase, so both report the same sides, normals and surface coordinates. An infinite
 * light moves the lower end far down. The two falloff exponents are channels whose stored numbers
 * wait in m_PyrLink during reading, and the wireframe is a single figure the class shares.
 */
#include "application/objects/lights/3dPyramidLight.h"

#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>

namespace {

// Rays closer to parallel with a plane than this are taken to miss it, which avoids dividing by
// almost zero.
constexpr double kPlaneEpsilon = 1e-6;
// Half-width of the infinite body at its lower end, by the law (0.5 - y) / 2.
constexpr double kInfiniteHalfWidth = 500000.25;

CGeometryTables* shared = nullptr;
const C3dBox kShapeBox {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}};

// The faces toward -z, -x, +z and +x (sides 1 to 4); each plane n . p = 0.5 a passes the apex.
struct SFace {
    C3dVector normal;
    // True for the faces looking along z. Their u then runs along x, and the other way round.
    bool alongZ;
};
// The order fixes the side numbers, as FaceHit reports f + 1. On the +x face B x + A y = 0.5 A,
// which gives the half-width (0.5 - y) / 2 when B is twice A.
const SFace kFaces[4] = {
    {{0, C3dPyramidLight::kFaceA, -C3dPyramidLight::kFaceB}, true},
    {{-C3dPyramidLight::kFaceB, C3dPyramidLight::kFaceA, 0}, false},
    {{0, C3dPyramidLight::kFaceA, C3dPyramidLight::kFaceB}, true},
    {{C3dPyramidLight::kFaceB, C3dPyramidLight::kFaceA, 0}, false},
};

C3dVector At(const C3dVector& o, const C3dVector& d, double t)
{
    return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

void SetBase(C3dShapedLight::SBodyHit& hit, double t, double x, double y, double z)
{
    hit.t = t;
    hit.side = 0;
    hit.point = {x, y, z};
    hit.normal = C3dPyramidLight::kBaseNormal;
    // The coordinates run from 0 to 1 on the ordinary base, which is one unit wide. On the far end
    // of an infinite body they go well beyond that.
    hit.u = x + 0.5;
    hit.v = z + 0.5;
    hit.tangentU = {1, 0, 0};
    hit.tangentV = {0, 0, 1};
}

// The meeting with face f within the body down to bottom (half-width limit there), if any.
bool FaceHit(const C3dVector& o, const C3dVector& d, int32_t f, double bottom, double limit,
    C3dShapedLight::SBodyHit& hit)
{
    const C3dVector& n = kFaces[f].normal;
    const double nd = DotProduct(n, d);
    if (std::fabs(nd) <= kPlaneEpsilon)
        return false;
    // Solves n . (o + t d) = 0.5 A. From the origin along +x with B twice A, t is 0.25, the
    // half-width at y = 0.
    const double t = (0.5 * C3dPyramidLight::kFaceA - DotProduct(n, o)) / nd;
    const C3dVector p = At(o, d, t);
    // The plane goes on past the apex and below the body, so both parts are cut off here.
    if (p.y < bottom || p.y > 0.5)
        return false;
    const double own = kFaces[f].alongZ ? p.z : p.x;
    const double other = kFaces[f].alongZ ? p.x : p.z;
    if (own < -limit || own > limit)
        return false;
    // Across the face the room narrows toward the apex: at y = 0 it runs from -0.25 to 0.25.
    if (other < (p.y - 0.5) / 2 || other > (0.5 - p.y) / 2)
        return false;
    hit.t = t;
    hit.side = f + 1;
    hit.point = p;
    hit.normal = n;
    // Divides by the full width at this height, so u goes from edge to edge: at y = 0, -0.25 gives
    // 0 and 0.25 gives 1.
    hit.u = other / (0.5 - p.y) + 0.5;
    hit.v = p.y + 0.5;
    hit.tangentU = kFaces[f].alongZ ? C3dVector {1, 0, 0} : C3dVector {0, 0, 1};
    hit.tangentV = {0, 1, 0};
    return true;
}

} // namespace

C3dPyramidLight::~C3dPyramidLight()
{
    delete m_PyrLink;
    m_PyrLink = nullptr;
}

C3dBase* C3dPyramidLight::New()
{
    return NewSceneElement<C3dPyramidLight>();
}

int32_t C3dPyramidLight::CopyTo(C3dBase& other) const
{
    // The exponents are handed on only to another pyramid light; a different target gets just what
    // the base class copies.
    if (auto* target = dynamic_cast<C3dPyramidLight*>(&other)) {
        target->m_FalloffX = m_FalloffX;
        target->m_FalloffY = m_FalloffY;
    }
    return C3dLight::CopyTo(other);
}

// ---- Illumination

void C3dPyramidLight::Illumination(
    const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // The full width at the point's height. No lower end is tested, so points below the base are
    // lit too while they lie inside the widening beam: at y = -1.5 it reaches 1 to each side.
    const double span = 0.5 - p.y;
    // The test across z is made in single precision, the one across x in double.
    if (p.y > 0.5 || std::fabs(p.x) > span / 2 || std::fabs(float(p.z)) > float(span) / 2) {
        intensity = 0;
        return;
    }
    color = m_Color;
    intensity = m_Intensity;
    const double ex = m_FalloffX;
    const double ey = m_FalloffY;
    // With both exponents at zero the beam is even, and the powers are skipped.
    if (ex != 0 || ey != 0) {
        // The apex itself lies on the axis.
        const double kx = span > 0 ? 2 * std::fabs(p.x) / span : 0;
        const double kz = span > 0 ? 2 * std::fabs(p.z) / span : 0;
        // Falls from 1 on the axis to 0 at the face. At y = 0 and x = 0.125, kx is 0.5 and bx
        // 0.75; an exponent of 2 makes that 0.5625.
        const double bx = 1 - kx * kx;
        const double bz = 1 - kz * kz;
        // Exponents of one need no power function. If just one exponent is zero, its factor is 1
        // and the light falls off along the other axis alone.
        intensity = m_Intensity * (ex == 1 && ey == 1 ? bz * bx : std::pow(bz, ey) * std::pow(bx, ex));
    }
    FinishIllumination_(scene, point, p, color, intensity);
}

// Follows the line from the apex through p to the base plane, one unit below the apex. For p =
// (0.125, 0, 0) the line meets the base at x = 0.25, so u is 0.75.
C3dLight::SGelPoint C3dPyramidLight::GelPoint(const C3dVector& p) const
{
    SGelPoint gel;
    // The centre of the base serves for the apex and for points level with it, whose line never
    // reaches the base.
    gel.normal = {0, -1, 0};
    gel.point = {0, -0.5, 0};
    C3dVector n {p.x, p.y - 0.5, p.z};
    const double squared = n.SquaredLength();
    if (squared > 0 && n.y != 0) {
        const double inverse = 1 / std::sqrt(squared);
        n = {n.x * inverse, n.y * inverse, n.z * inverse};
        gel.point = {-n.x / n.y, -0.5, -n.z / n.y};
    }
    gel.u = gel.point.x + 0.5;
    gel.v = gel.point.z + 0.5;
    return gel;
}

// ---- Body

void C3dPyramidLight::SurfaceAt(
    const C3dVector& p, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const
{
    u = 0;
    v = 0;
    tangentU = {};
    tangentV = {};
    // Minus the half-width, so it is negative below the apex and the width runs from h to -h.
    const double h = (p.y - 0.5) / 2;
    if (h == 0) {
        tangentV = {0, 1, 0};
        return;
    }
    // The exact comparison holds for ordinary base hits, because SetBase is given -0.5 itself as
    // their height.
    if (p.y == -0.5) {
        u = p.x + 0.5;
        v = p.z + 0.5;
        tangentU = {1, 0, 0};
        tangentV = {0, 0, 1};
        return;
    }
    if (h <= p.x && p.x <= -h) {
        // The same law as in FaceHit, since -2h is the full width: at y = 0, x = 0.125 gives 0.75.
        u = p.x / (-2 * h) + 0.5;
        v = p.y + 0.5;
        tangentU = {1, 0, 0};
        tangentV = {0, 1, 0};
    } else if (h <= p.z && p.z <= -h) {
        u = p.z / (-2 * h) + 0.5;
        v = p.y + 0.5;
        tangentU = {0, 0, 1};
        tangentV = {0, 1, 0};
    }
}

// The side is ignored and found again from the position. The result is true for any point, and one
// that SurfaceAt places nowhere gets 0, 0.
bool C3dPyramidLight::PointToUV(const C3dVector& point, int32_t, double& u, double& v)
{
    C3dVector tangentU;
    C3dVector tangentV;
    SurfaceAt(point, u, v, tangentU, tangentV);
    return true;
}

bool C3dPyramidLight::Intersect(C3dRay& ray)
{
    return NearestHit_(ray, [&](const C3dRay& r, SBodyHit& best) {
        const C3dVector& o = r.m_objOrigin;
        const C3dVector& d = r.m_objDirection;
        const bool infinite = InfiniteFor_(r);
        const double bottom = infinite ? kInfiniteBottom : -0.5;
        const double limit = infinite ? kInfiniteHalfWidth : 0.5;
        bool found = false;
        // An infinite body has no base to hit here, so just its four faces are tried.
        if (!infinite && std::fabs(d.y) > kPlaneEpsilon) {
            const double t = (-0.5 - o.y) / d.y;
            const double x = o.x + t * d.x;
            const double z = o.z + t * d.z;
            if (x >= -0.5 && x <= 0.5 && z >= -0.5 && z <= 0.5 && t > r.m_eNear && t < best.t) {
                SetBase(best, t, x, -0.5, z);
                found = true;
            }
        }
        for (int32_t f = 0; f < 4; ++f) {
            SBodyHit hit;
            // FaceHit fills a local hit, so best changes only for a meeting beyond the near limit
            // and closer than the one already held.
            if (FaceHit(o, d, f, bottom, limit, hit) && hit.t > r.m_eNear && hit.t < best.t) {
                best = hit;
                found = true;
            }
        }
        return found;
    });
}

bool C3dPyramidLight::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const bool infinite = InfiniteFor_(ray);
    const double bottom = infinite ? kInfiniteBottom : -0.5;
    const double limit = infinite ? kInfiniteHalfWidth : 0.5;
    // The body is convex, so a line crosses its surface at most twice. The face loop stops at two,
    // which also keeps a ray through an edge from overrunning the array.
    SBodyHit found[2];
    int32_t count = 0;
    if (std::fabs(d.y) > kPlaneEpsilon) {
        // Unlike Intersect, this closes an infinite body at its far bottom, so a ray leaving there
        // still has its second crossing.
        const double t = (bottom - o.y) / d.y;
        const double x = o.x + t * d.x;
        const double z = o.z + t * d.z;
        if (x >= -limit && x <= limit && z >= -limit && z <= limit)
            SetBase(found[count++], t, x, bottom, z);
    }
    for (int32_t f = 0; f < 4 && count < 2; ++f)
        if (FaceHit(o, d, f, bottom, limit, found[count]))
            ++count;
    // The crossings are passed on in the order found, neither sorted by t nor checked against the
    // near limit.
    AddCrossings_(ray, hits, found, count);
    return true;
}

bool C3dPyramidLight::Contains(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // The comparisons are strict, so a point on the surface is not inside. The negated form also
    // turns away a height that is not a number.
    if (!(p.y < 0.5))
        return false;
    // An infinite light drops the lower limit, and the width test below goes on widening with
    // depth.
    if ((Flags2() & kLightInfinite) == 0 && !(p.y > -0.5))
        return false;
    const double h = (0.5 - p.y) / 2;
    return -h < p.x && p.x < h && -h < p.z && p.z < h;
}

const C3dBox& C3dPyramidLight::ShapeBox()
{
    return kShapeBox;
}

void C3dPyramidLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    const C3dVector& lo = kShapeBox.min;
    const C3dVector& hi = kShapeBox.max;
    // The four base corners and the apex are enough, and once rotated they give a tighter box than
    // the eight corners of kShapeBox.
    const C3dVector points[5]
        = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {0, hi.y, 0}};
    BoundPoints_(box, matrix, points, 5);
}

// ---- Figure: the base square joined to the apex, and the beam's direction.

int32_t C3dPyramidLight::CreateSharedWireframe()
{
    return CreateFigure_(shared);
}

int32_t C3dPyramidLight::FreeSharedWireframe()
{
    FreeFigure_(shared);
    return kErrNone;
}

// The detail arguments are ignored because the figure is fixed.
int32_t C3dPyramidLight::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    const C3dVector& lo = kShapeBox.min;
    const C3dVector& hi = kShapeBox.max;
    // Vertices 0 to 3 are the base and 4 is the apex. The last two form the direction line, from
    // the centre to y = -1, half a unit below the base.
    const SVertex vertices[kFigureVertices] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z},
        {lo.x, lo.y, lo.z}, {0, hi.y, 0}, {0, 0, 0}, {0, 2 * lo.y, 0}};
    const SEdge edges[kFigureEdges]
        = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {5, 6}};
    return BuildFigure_(shared, vertices, kFigureVertices, edges, kFigureEdges);
}

CGeometryTables* C3dPyramidLight::SharedWireframe()
{
    return shared;
}

// ---- Own channels

C3dLight::SChannel C3dPyramidLight::Channel_(int32_t channel)
{
    if (channel == kChannelFalloffX)
        return {channel, EValue::kFloat, "PyrL_eFallOffX", &m_FalloffX};
    // Any channel other than kChannelFalloffX is answered with the second exponent, so callers
    // must pass one of the two.
    return {channel, EValue::kFloat, "PyrL_eFallOffY", &m_FalloffY};
}

C3dShapedLight::SOwnChannels C3dPyramidLight::OwnChannels_()
{
    SOwnChannels own;
    own.count = 2;
    own.descriptionList = kClassDescriptionList;
    // This order is the index used by PendingNumber_ and KeepPendingNumbers_: 0 for X, 1 for Y.
    // All three must change together.
    own.at[0] = {Channel_(kChannelFalloffX), &m_FalloffXRes};
    own.at[1] = {Channel_(kChannelFalloffY), &m_FalloffYRes};
    return own;
}

int32_t* C3dPyramidLight::PendingNumber_(int32_t index)
{
    // Null tells the caller that no numbers are waiting.
    if (!m_PyrLink)
        return nullptr;
    return index == 0 ? &m_PyrLink->falloffXRes : &m_PyrLink->falloffYRes;
}

int32_t C3dPyramidLight::KeepPendingNumbers_(const int32_t* numbers)
{
    C3dPyrLightLink* link = nullptr;
    // The old link is deleted only once the new one exists, so a failed allocation keeps the
    // earlier numbers.
    if (const int32_t code = PoolCreate(link); code != kErrNone)
        return code;
    link->falloffXRes = numbers[0];
    link->falloffYRes = numbers[1];
    delete m_PyrLink;
    m_PyrLink = link;
    return kErrNone;
}

void C3dPyramidLight::DropPendingNumbers_()
{
    delete m_PyrLink;
    // Cleared so that PendingNumber_ reports nothing waiting and the destructor does not delete
    // the link again.
    m_PyrLink = nullptr;
}

bool C3dPyramidLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
