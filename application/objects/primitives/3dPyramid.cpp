/*
 * Implements a pyramid as five planes, each cut to its face's outline. Face_ is the single test
 * behind both ray paths: NearestHit_ takes the nearest face within a window, and LineCrossings
 * takes the entry and exit of the whole line. Faces are numbered 0 to 4 but surface parameters use
 * only parts 0 to 2, with PartOfFace translating between them. Containment and depth work on a
 * point brought into object space, and one wireframe table serves the whole class.
 */
#include "application/objects/primitives/3dPyramid.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

CGeometryTables* table = nullptr;

const C3dBox kShapeBox {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}};

constexpr uint32_t kFaceCount = 5;
constexpr double kA = C3dPyramid::kA;
constexpr double kB = C3dPyramid::kB;

// Indexed by face number, so the order must match the sign and axis choices in Face_. The base
// normal points up, into the solid.
const C3dVector kFaceNormals[kFaceCount] = {{0, 1, 0}, {0, kA, -kB}, {-kB, kA, 0}, {0, kA, kB}, {kB, kA, 0}};

// The parameter part of a face.
int32_t PartOfFace(uint32_t face)
{
    return face == 0 ? 0 : face % 2 == 1 ? 1 : 2;
}

void PartParameters(const C3dVector& p, int32_t part, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    if (part == 0) {
        u = p.x + 0.5;
        v = p.z + 0.5;
        dPdu = C3dVector(1, 0, 0);
        dPdv = C3dVector(0, 0, 1);
        return;
    }
    // Across the face at every height; at the apex, where the section has no width, its middle.
    const double width = 0.5 - p.y;
    const double across = part == 1 ? p.x : p.z;
    u = width > 0 ? across / width + 0.5 : 0.5;
    v = p.y + 0.5;
    dPdu = part == 1 ? C3dVector(1, 0, 0) : C3dVector(0, 0, 1);
    dPdv = C3dVector(0, 1, 0);
}

} // namespace

C3dBase* C3dPyramid::New()
{
    return NewSceneElement<C3dPyramid>();
}

bool C3dPyramid::SurfaceAt(
    const C3dVector& point, int32_t part, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    u = v = 0;
    dPdu = dPdv = C3dVector();
    // Minus half the section's width at this height: -0.5 at the base, -0.25 at y = 0, and 0 at
    // the apex.
    const double e = (point.y - 0.5) / 2;
    if (part == -1) {
        if (e == 0) {
            dPdv = C3dVector(0, 1, 0);
            return true;
        }
        // Every point of a side lies within the cross-section in both x and z, so the side is the
        // one whose coordinate reaches the section's edge: the z sides when |z| >= |x|.
        const bool inSection = e <= point.x && point.x <= -e && e <= point.z && point.z <= -e;
        // An exact comparison works for base hits because Face_ writes -0.5 itself instead of
        // computing it. A point on the bottom edge of a side also counts as base here.
        if (point.y == -0.5)
            part = 0;
        else if (inSection)
            part = std::fabs(point.z) >= std::fabs(point.x) ? 1 : 2;
    }
    if (part >= 0 && part <= 2)
        PartParameters(point, part, u, v, dPdu, dPdv);
    return true;
}

bool C3dPyramid::UVToPoint(double u, double v, C3dVector& point, int32_t& part)
{
    switch (part) {
    case 0:
        point.x = u - 0.5;
        point.z = v - 0.5;
        break;
    case 1:
        // Undoes PartParameters along the face: u = 0.7, v = 0.5 gives x = 0.2 * 0.5 = 0.1 and y =
        // 0. At v = 1 the factor is 0, so every u lands on the apex.
        point = C3dVector((u - 0.5) * (1 - v), v - 0.5, 0);
        break;
    case 2:
        point = C3dVector(0, v - 0.5, (u - 0.5) * (1 - v));
        break;
    default:
        break;
    }
    return true;
}

void C3dPyramid::NormalAt(C3dVector& out, const C3dVector&, int32_t side)
{
    // The side is a face number, not a parameter part. Copied by value because out may be the
    // input here and is also where WorldNormal writes.
    const C3dVector n = side >= 0 && side < int32_t(kFaceCount) ? kFaceNormals[side] : out;
    WorldNormal(n, out);
}

bool C3dPyramid::Face_(const C3dRay& ray, uint32_t face, SHit& hit)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    double t = 0;
    C3dVector p;
    if (face == 0) {
        if (std::fabs(d.y) <= kParallel)
            return false;
        t = (-0.5 - o.y) / d.y;
        p = C3dVector(o.x + t * d.x, -0.5, o.z + t * d.z);
        // Written as a negated acceptance, so a NaN coordinate fails the test and the face is not
        // met.
        if (!(-0.5 <= p.x && p.x <= 0.5 && -0.5 <= p.z && p.z <= 0.5))
            return false;
    } else {
        // Sides a y + k b c = a / 2, c the face's coordinate, w the other horizontal one.
        const double k = face <= 2 ? -1 : 1;
        const bool zSide = face % 2 == 1;
        const double oc = zSide ? o.z : o.x;
        const double dc = zSide ? d.z : d.x;
        const double denominator = kA * d.y + k * kB * dc;
        if (std::fabs(denominator) <= kParallel)
            return false;
        // Solves the plane equation for t. From (0, 0, -5) along +z, face 1 has k = -1 and gives t
        // = 4.75, so z = -0.25, the edge of the section at y = 0. Negative t is kept: NearestOf_
        // filters by distance, while line crossings need those behind the origin.
        t = (kA * (0.5 - o.y) - k * kB * oc) / denominator;
        p = C3dVector::Add(o, d.MulScalar(t));
        const double c = zSide ? p.z : p.x;
        const double w = zSide ? p.x : p.z;
        if (!(-0.5 <= p.y && p.y <= 0.5 && -0.5 <= c && c <= 0.5 && (p.y - 0.5) / 2 <= w
                && w <= (0.5 - p.y) / 2))
            return false;
    }
    hit.t = t;
    hit.part = int32_t(face);
    hit.point = p;
    hit.normal = kFaceNormals[face];
    if (ray.m_bWantSurface)
        PartParameters(p, PartOfFace(face), hit.u, hit.v, hit.dPdu, hit.dPdv);
    return true;
}

bool C3dPyramid::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    return NearestFace_(ray, bound, hit, kFaceCount, &Face_);
}

bool C3dPyramid::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    PutFaceCrossings_<kFaceCount>(ray, hits, &Face_);
    return true;
}

double C3dPyramid::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // The larger of |x| and |z| picks the nearest side plane. The factors are 1 / r and kA / r for
    // an inscribed radius r of about 0.309, so the sphere's centre at y = -0.191 gives about 1
    // from both terms. A point outside comes out negative, as nothing is clamped.
    const double m = std::max(std::fabs(q.x), std::fabs(q.z));
    const double sides = (0.5 - (q.y + 2 * m)) * 1.447213644;
    const double base = (q.y + 0.5) * 3.236068086;
    return std::min(sides, base);
}

bool C3dPyramid::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    const double h = (0.5 - q.y) / 2;
    // All comparisons are strict, so a point on the surface is not contained. At y = 0 the
    // half-width h is 0.25.
    return -0.5 < q.y && q.y < 0.5 && -h < q.x && q.x < h && -h < q.z && q.z < h;
}

const C3dBox& C3dPyramid::ShapeBox()
{
    return kShapeBox;
}

void C3dPyramid::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    const C3dVector points[]
        = {{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0, 0.5, 0}};
    BoundsOfPoints_(box, matrix, points, 5);
}

int32_t C3dPyramid::CreateSharedWireframe()
{
    return CreateWireframe_(table);
}

int32_t C3dPyramid::FreeSharedWireframe()
{
    FreeWireframe_(table);
    return kErrNone;
}

int32_t C3dPyramid::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    // Vertices 0 to 3 run around the base and 4 is the apex; the modulo closes the ring with the
    // edge from 3 to 0.
    CWireframeBuild build(table);
    build.Vertex(-0.5, -0.5, 0.5);
    build.Vertex(0.5, -0.5, 0.5);
    build.Vertex(0.5, -0.5, -0.5);
    build.Vertex(-0.5, -0.5, -0.5);
    build.Vertex(0, 0.5, 0);
    for (uint32_t i = 0; i < 4; ++i)
        build.Edge(i, (i + 1) % 4);
    for (uint32_t i = 0; i < 4; ++i)
        build.Edge(i, 4);
    return build.Result();
}

CGeometryTables* C3dPyramid::SharedWireframe()
{
    return table;
}

bool C3dPyramid::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
