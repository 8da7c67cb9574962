/*
 * Evaluates a light whose beam is a square column, built on a cube from -0.5 to 0.5 on each axis
 * and shining towards negative y. Points and rays are handled in the light's own space, where
 * FaceHit supplies both the nearest hit and the list of crossings from one face at a time. When
 * the light is infinite for a ray, the four side faces run down to kInfiniteBottom. The cube
 * lights share one wireframe table, and each light owns the link that holds its pending numbers.
 */
#include "application/objects/lights/3dCubeLight.h"

#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>

namespace {

// A direction component no larger than this makes the ray parallel to the face, so FaceHit reports
// a miss instead of dividing by it.
constexpr double kPlaneEpsilon = 1e-6;

// One figure serves all cube lights and is null until created; freeing it affects them all.
CGeometryTables* shared = nullptr;
const C3dBox kShapeBox {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}};

bool Within(double x, double lo, double hi)
{
    // The limits are inclusive, so a point on an edge belongs to both adjoining faces.
    return x >= lo && x <= hi;
}

// The meeting with one face: axis 0, 1 or 2 (x, y, z) at level, within the body down to bottom.
bool FaceHit(const C3dVector& o, const C3dVector& d, int axis, double level, double bottom,
    C3dShapedLight::SBodyHit& hit)
{
    const double da = axis == 0 ? d.x : (axis == 1 ? d.y : d.z);
    if (std::fabs(da) <= kPlaneEpsilon)
        return false;
    const double oa = axis == 0 ? o.x : (axis == 1 ? o.y : o.z);
    const double t = (level - oa) / da;
    C3dVector p {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
    // These fields are written before the bounds are checked, so a caller must ignore hit when the
    // answer is false.
    hit.t = t;
    hit.side = axis;
    hit.v = 0;
    if (axis == 0) {
        if (!Within(p.y, bottom, 0.5) || !Within(p.z, -0.5, 0.5))
            return false;
        // Puts the point exactly on the face. The sum o + t * d may miss the level by a rounding
        // error, and SurfaceAt recognises faces by exact comparison.
        p.x = level;
        hit.normal = C3dCubeLight::kNormalX;
        hit.u = p.z + 0.5;
        // On an infinite body v turns negative below y = -0.5, as at y = -2, where it is -1.5.
        hit.v = p.y + 0.5;
        hit.tangentU = {0, 0, 1};
        hit.tangentV = {0, 1, 0};
    } else if (axis == 1) {
        if (!Within(p.x, -0.5, 0.5) || !Within(p.z, -0.5, 0.5))
            return false;
        p.y = level;
        hit.normal = C3dCubeLight::kNormalY;
        hit.u = p.x + 0.5;
        hit.v = p.z + 0.5;
        hit.tangentU = {1, 0, 0};
        hit.tangentV = {0, 0, 1};
    } else {
        if (!Within(p.x, -0.5, 0.5) || !Within(p.y, bottom, 0.5))
            return false;
        p.z = level;
        hit.normal = C3dCubeLight::kNormalZ;
        hit.u = p.x + 0.5;
        hit.v = p.y + 0.5;
        hit.tangentU = {1, 0, 0};
        hit.tangentV = {0, 1, 0};
    }
    hit.point = p;
    return true;
}

} // namespace

C3dCubeLight::~C3dCubeLight()
{
    // The link may be null, which delete accepts.
    delete m_CubeLink;
    m_CubeLink = nullptr;
}

C3dBase* C3dCubeLight::New()
{
    return NewSceneElement<C3dCubeLight>();
}

int32_t C3dCubeLight::CopyTo(C3dBase& other) const
{
    // Both exponents are copied when the target is a cube light; the base class copy runs for any
    // target.
    if (auto* target = dynamic_cast<C3dCubeLight*>(&other)) {
        target->m_FalloffX = m_FalloffX;
        target->m_FalloffY = m_FalloffY;
    }
    return C3dLight::CopyTo(other);
}

// ---- Illumination

void C3dCubeLight::Illumination(
    const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // Both side tests are made in single precision.
    const float x = std::fabs(float(p.x));
    const float z = std::fabs(float(p.z));
    // A side coordinate such as 0.50000001 rounds to 0.5f and still counts as inside, while the
    // height is compared in double precision. There is no lower limit at this point, so the column
    // continues below the cube. On a miss color is left untouched.
    if (p.y > 0.5 || x > 0.5f || z > 0.5f) {
        intensity = 0;
        return;
    }
    color = m_Color;
    intensity = m_Intensity;
    const double ex = m_FalloffX;
    const double ey = m_FalloffY;
    if (ex != 0 || ey != 0) {
        // Each factor is a parabola across the beam: 1 on the axis, 0.75 at a distance of 0.25 and
        // 0 at the side face.
        const double bx = 1 - 4.0 * p.x * p.x;
        const double bz = 1 - 4.0 * p.z * p.z;
        // The X exponent shapes the light along x and the Y exponent along z, since y is the
        // beam's direction. An exponent of 0 makes its factor 1, so one direction can fade while
        // the other stays even. When both are 1 the pow calls are skipped.
        intensity = m_Intensity * (ex == 1 && ey == 1 ? bz * bx : std::pow(bz, ey) * std::pow(bx, ex));
    }
    FinishIllumination_(scene, point, p, color, intensity);
}

C3dLight::SGelPoint C3dCubeLight::GelPoint(const C3dVector& p) const
{
    SGelPoint gel;
    // The beam is parallel, so a point projects straight down onto the bottom face with x and z
    // unchanged. For x = 0.25 and z = 0 that gives u = 0.75 and v = 0.5.
    gel.point = {p.x, -0.5, p.z};
    gel.normal = {0, -1, 0};
    gel.u = p.x + 0.5;
    gel.v = p.z + 0.5;
    return gel;
}

// ---- Body

void C3dCubeLight::SurfaceAt(
    const C3dVector& p, int32_t side, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const
{
    const bool anySide = side == -1;
    // Sides are numbered 4 and 5 for x, 2 and 3 for y, and side -1 accepts whichever face the
    // point lies on. With -1 the order of the tests settles edges and corners: x wins over y, and
    // y over z.
    if ((p.x == 0.5 && (anySide || side == 4)) || (p.x == -0.5 && (anySide || side == 5))) {
        u = p.z + 0.5;
        v = p.y + 0.5;
        tangentU = {0, 0, 1};
        tangentV = {0, 1, 0};
    } else if ((p.y == 0.5 && (anySide || side == 2)) || (p.y == -0.5 && (anySide || side == 3))) {
        u = p.x + 0.5;
        v = p.z + 0.5;
        tangentU = {1, 0, 0};
        tangentV = {0, 0, 1};
    } else {
        // Takes the two z faces and also any point that matched no face above, so u and v are set
        // in all cases.
        u = p.x + 0.5;
        v = p.y + 0.5;
        tangentU = {1, 0, 0};
        tangentV = {0, 1, 0};
    }
}

bool C3dCubeLight::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector tangentU;
    C3dVector tangentV;
    SurfaceAt(point, side, u, v, tangentU, tangentV);
    return true;
}

bool C3dCubeLight::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    // Moves the coordinates from 0..1 to -0.5..0.5. With u = 0.75 and v = 0.25, side 4 gives (0.5,
    // -0.25, 0.25), which SurfaceAt turns back into the same pair.
    const double a = u - 0.5;
    const double b = v - 0.5;
    switch (side) {
    case 0:
        point = {a, b, 0.5};
        break;
    case 1:
        point = {a, b, -0.5};
        break;
    case 2:
        point = {a, 0.5, b};
        break;
    case 3:
        point = {a, -0.5, b};
        break;
    case 4:
        point = {0.5, b, a};
        break;
    case 5:
        point = {-0.5, b, a};
        break;
    default:
        // An unknown side answers the cube's centre, still with a return value of true.
        point = {0, 0, 0};
        break;
    }
    return true;
}

bool C3dCubeLight::Intersect(C3dRay& ray)
{
    return NearestHit_(ray, [&](const C3dRay& r, SBodyHit& best) {
        const C3dVector& o = r.m_objOrigin;
        const C3dVector& d = r.m_objDirection;
        const bool infinite = InfiniteFor_(r);
        const double bottom = infinite ? kInfiniteBottom : -0.5;
        struct SFace {
            int axis;
            double level;
        };
        static constexpr SFace kFaces[] = {{0, 0.5}, {0, -0.5}, {1, 0.5}, {1, -0.5}, {2, 0.5}, {2, -0.5}};
        bool found = false;
        for (const SFace& face : kFaces) {
            // An infinite body has no bottom face here; its side faces reach down to bottom
            // instead.
            if (infinite && face.axis == 1 && face.level < 0)
                continue;
            SBodyHit hit;
            // Each face is tried in a scratch hit, so a miss cannot spoil best. The comparison
            // with best.t is strict: when two faces meet the ray at the same t, the one earlier in
            // kFaces is kept.
            if (FaceHit(o, d, face.axis, face.level, bottom, hit) && hit.t > r.m_eNear && hit.t < best.t) {
                best = hit;
                found = true;
            }
        }
        return found;
    });
}

bool C3dCubeLight::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    // This has to come first, because the origin, the direction and InfiniteFor_ are all read from
    // the converted ray.
    ray.ToObjectSpace(ToLight_());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const double bottom = InfiniteFor_(ray) ? kInfiniteBottom : -0.5;
    // Each row is an axis and a level. In contrast to Intersect, the lower face is kept for an
    // infinite body and moved down to bottom, so a ray leaving downward still has a second
    // crossing.
    const double levels[6][2] = {{0, 0.5}, {0, -0.5}, {1, 0.5}, {1, bottom}, {2, 0.5}, {2, -0.5}};
    SBodyHit found[2];
    int32_t count = 0;
    for (int i = 0; i < 6 && count < 2; ++i)
        if (FaceHit(o, d, int(levels[i][0]), levels[i][1], bottom, found[count]))
            ++count;
    // A ray that only touches an edge or a corner adds nothing.
    if (count == 2)
        AddCrossings_(ray, hits, found, count);
    return true;
}

bool C3dCubeLight::Contains(const C3dVector& point)
{
    C3dVector p;
    ToLight_().TransformPoint(point, p);
    // All comparisons are strict, so points on the faces are outside, and NaN fails as well.
    if (!(-0.5 < p.x && p.x < 0.5 && -0.5 < p.z && p.z < 0.5 && p.y < 0.5))
        return false;
    // An infinite light has no lower limit, so the flag alone decides once the other faces have
    // been passed.
    return (Flags2() & kLightInfinite) != 0 || p.y > -0.5;
}

const C3dBox& C3dCubeLight::ShapeBox()
{
    return kShapeBox;
}

void C3dCubeLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector points[8];
    for (uint32_t n = 0; n < 8; ++n)
        BoxCorner(kShapeBox, n, points[n]);
    BoundPoints_(box, matrix, points, 8);
}

// ---- Figure: the cube's twelve edges, and the beam's direction.

int32_t C3dCubeLight::CreateSharedWireframe()
{
    return CreateFigure_(shared);
}

int32_t C3dCubeLight::FreeSharedWireframe()
{
    FreeFigure_(shared);
    return kErrNone;
}

int32_t C3dCubeLight::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    const C3dVector& lo = kShapeBox.min;
    const C3dVector& hi = kShapeBox.max;
    // Vertices 0 to 3 go round the face at low z, and 4 to 7 repeat them in the same order at high
    // z, so k and k + 4 are joined along z. The last two mark the beam, from the centre to (0, -1,
    // 0).
    const SVertex vertices[kFigureVertices]
        = {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, hi.z},
            {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 0}, {0, 2 * lo.y, 0}};
    // The indices depend on the vertex order above. Twelve edges form the cube and the thirteenth
    // is the beam line.
    const SEdge edges[kFigureEdges] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {3, 7}, {2, 6}, {4, 5},
        {5, 6}, {6, 7}, {7, 4}, {8, 9}};
    return BuildFigure_(shared, vertices, kFigureVertices, edges, kFigureEdges);
}

CGeometryTables* C3dCubeLight::SharedWireframe()
{
    return shared;
}

// ---- Own channels

C3dLight::SChannel C3dCubeLight::Channel_(int32_t channel)
{
    // Any number other than kChannelFalloffX is answered with the Y falloff.
    if (channel == kChannelFalloffX)
        return {channel, EValue::kFloat, "CubeL_eFalloffX", &m_FalloffX};
    return {channel, EValue::kFloat, "CubeL_eFalloffY", &m_FalloffY};
}

C3dShapedLight::SOwnChannels C3dCubeLight::OwnChannels_()
{
    SOwnChannels own;
    own.count = 2;
    own.descriptionList = kClassDescriptionList;
    // The order X, then Y is shared with PendingNumber_ and KeepPendingNumbers_, so all three must
    // change together.
    own.at[0] = {Channel_(kChannelFalloffX), &m_FalloffXRes};
    own.at[1] = {Channel_(kChannelFalloffY), &m_FalloffYRes};
    return own;
}

int32_t* C3dCubeLight::PendingNumber_(int32_t index)
{
    // Null tells the caller that nothing is pending. Otherwise index 0 is X and any other index is
    // Y.
    if (!m_CubeLink)
        return nullptr;
    return index == 0 ? &m_CubeLink->falloffXRes : &m_CubeLink->falloffYRes;
}

int32_t C3dCubeLight::KeepPendingNumbers_(const int32_t* numbers)
{
    C3dCubeLightLink* link = nullptr;
    // Creating the new link first means that a failure leaves the old pending numbers untouched.
    if (const int32_t code = PoolCreate(link); code != kErrNone)
        return code;
    link->falloffXRes = numbers[0];
    link->falloffYRes = numbers[1];
    delete m_CubeLink;
    m_CubeLink = link;
    return kErrNone;
}

void C3dCubeLight::DropPendingNumbers_()
{
    delete m_CubeLink;
    // Without this the destructor would delete the same link again.
    m_CubeLink = nullptr;
}

bool C3dCubeLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
