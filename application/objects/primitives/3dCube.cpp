/*
 * Meets rays with the unit cube in object space, answers surface, depth and bounds queries, and
 * builds the lattice drawn for it. Face_ is the one ray test: NearestHit_ and LineCrossings hand
 * it to shared helpers, and it reads the ray's object-space origin and direction, so these must be
 * set first. Two numberings are in use, the sides of the surface queries (+z first) and the face
 * index of Face_ (+x first), and they must not be mixed. InsideDepth and Contains take world
 * points and bring them into object space themselves.
 */
#include "application/objects/primitives/3dCube.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// One table for the whole class, not one per cube; null until CreateSharedWireframe runs.
CGeometryTables* table = nullptr;

const C3dBox kShapeBox {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}};

constexpr uint32_t kFaceCount = 6;

// Returns a reference so that Face_ can overwrite a single coordinate; any axis above 1 means z.
double& Coordinate(C3dVector& v, uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double Coordinate(const C3dVector& v, uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The parameters of a point on a face of axis.
void FaceParameters(const C3dVector& p, uint32_t axis, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // These rows undo UVToPoint: (0.5, 0.25, -0.5) on the x axis gives u = 0 and v = 0.75, and
    // side 4 with those values gives the point back. Opposite faces share a row, so u is not
    // mirrored between them.
    switch (axis) {
    case 0:
        u = p.z + 0.5;
        v = p.y + 0.5;
        dPdu = C3dVector(0, 0, 1);
        dPdv = C3dVector(0, 1, 0);
        break;
    case 1:
        u = p.x + 0.5;
        v = p.z + 0.5;
        dPdu = C3dVector(1, 0, 0);
        dPdv = C3dVector(0, 0, 1);
        break;
    default:
        u = p.x + 0.5;
        v = p.y + 0.5;
        dPdu = C3dVector(1, 0, 0);
        dPdv = C3dVector(0, 1, 0);
        break;
    }
}

// The lattice edges: the -z face, the middle ring, the +z face, the lower and the upper verticals.
constexpr SEdge kEdges[] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {3, 6}, {4, 7}, {5, 8},
    {6, 7}, {7, 8}, {9, 10}, {10, 11}, {11, 14}, {14, 17}, {17, 16}, {16, 15}, {15, 12}, {12, 9}, {18, 19},
    {19, 20}, {18, 21}, {19, 22}, {20, 23}, {21, 22}, {22, 23}, {21, 24}, {22, 25}, {23, 26}, {24, 25},
    {25, 26}, {0, 9}, {1, 10}, {2, 11}, {3, 12}, {5, 14}, {6, 15}, {7, 16}, {8, 17}, {9, 18}, {10, 19},
    {11, 20}, {12, 21}, {14, 23}, {15, 24}, {16, 25}, {17, 26}};
static_assert(std::size(kEdges) == 48);

} // namespace

C3dBase* C3dCube::New()
{
    return NewSceneElement<C3dCube>();
}

bool C3dCube::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    uint32_t axis = 2;
    // The comparisons are exact, so a coordinate only near 0.5 falls through to the z row. With
    // side -1 a point on an edge takes the first axis that fits, x before y before z.
    if ((point.x == 0.5 && (side == -1 || side == 4)) || (point.x == -0.5 && (side == -1 || side == 5)))
        axis = 0;
    else if ((point.y == 0.5 && (side == -1 || side == 2)) || (point.y == -0.5 && (side == -1 || side == 3)))
        axis = 1;
    FaceParameters(point, axis, u, v, dPdu, dPdv);
    return true;
}

bool C3dCube::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    const double a = u - 0.5;
    const double b = v - 0.5;
    switch (side) {
    case 0:
        point = C3dVector(a, b, 0.5);
        break;
    case 1:
        point = C3dVector(a, b, -0.5);
        break;
    case 2:
        point = C3dVector(a, 0.5, b);
        break;
    case 3:
        point = C3dVector(a, -0.5, b);
        break;
    case 4:
        point = C3dVector(0.5, b, a);
        break;
    case 5:
        point = C3dVector(-0.5, b, a);
        break;
    default:
        point = C3dVector();
        break;
    }
    return true;
}

void C3dCube::NormalAt(C3dVector& out, const C3dVector&, int32_t side)
{
    static const C3dVector kOutward[kFaceCount]
        = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    // The vector is copied first because out is both the fallback input and the destination. A
    // caller passing another side must therefore have filled out beforehand.
    const C3dVector n = side >= 0 && side < int32_t(kFaceCount) ? kOutward[side] : out;
    WorldNormal(n, out);
}

bool C3dCube::Face_(const C3dRay& ray, uint32_t face, SHit& hit)
{
    const uint32_t axis = face / 2;
    // Even faces lie at +0.5 and odd ones at -0.5: face 3 is axis 1 at -0.5, the -y face.
    const double at = face % 2 == 0 ? 0.5 : -0.5;
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const double da = Coordinate(d, axis);
    if (std::fabs(da) <= kParallel)
        return false;
    // From (0, 0, 5) along (0, 0, -1), face 4 gives t = (0.5 - 5) / -1 = 4.5. A negative t is not
    // rejected here.
    const double t = (at - Coordinate(o, axis)) / da;
    C3dVector p = C3dVector::Add(o, d.MulScalar(t));
    for (uint32_t other = 0; other < 3; ++other) {
        if (other == axis)
            continue;
        const double c = Coordinate(p, other);
        // The limits are inclusive, so a line through an edge can meet both faces there. The
        // negated form also rejects NaN.
        if (!(-0.5 <= c && c <= 0.5))
            return false;
    }
    // Puts the point exactly on the face, removing the rounding of o + t * d.
    Coordinate(p, axis) = at;
    hit.t = t;
    hit.part = int32_t(axis);
    hit.point = p;
    hit.normal = C3dVector();
    Coordinate(hit.normal, axis) = 1;
    if (ray.m_bWantSurface)
        FaceParameters(p, axis, hit.u, hit.v, hit.dPdu, hit.dPdv);
    return true;
}

bool C3dCube::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    return NearestFace_(ray, bound, hit, kFaceCount, &Face_);
}

bool C3dCube::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    PutFaceCrossings_<kFaceCount>(ray, hits, &Face_);
    return true;
}

double C3dCube::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // 1 at the centre, 0 on the surface and negative outside: q = (0.25, 0, 0.1) gives 0.5.
    return 1 - 2 * std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
}

bool C3dCube::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // Strict on every side, so a point on the surface does not count as inside.
    return -0.5 < q.x && q.x < 0.5 && -0.5 < q.y && q.y < 0.5 && -0.5 < q.z && q.z < 0.5;
}

const C3dBox& C3dCube::ShapeBox()
{
    return kShapeBox;
}

void C3dCube::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector corners[8];
    for (uint32_t n = 0; n < 8; ++n)
        BoxCorner(kShapeBox, n, corners[n]);
    BoundsOfPoints_(box, matrix, corners, 8);
}

int32_t C3dCube::CreateSharedWireframe()
{
    return CreateWireframe_(table);
}

int32_t C3dCube::FreeSharedWireframe()
{
    FreeWireframe_(table);
    return kErrNone;
}

int32_t C3dCube::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    CWireframeBuild build(table);
    // Vertex 9k + 3j + i of the lattice.
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t i = 0; i < 3; ++i)
                build.Vertex(-0.5 + 0.5 * i, 0.5 - 0.5 * j, -0.5 + 0.5 * k);
    // The edge table depends on the vertex order above. Vertex 13, the cube's centre, is added
    // only to keep the numbering regular: the full lattice has 54 edges, and leaving out the 6
    // that meet at the centre gives 48.
    for (const SEdge& edge : kEdges)
        build.Edge(edge.first, edge.second);
    return build.Result();
}

CGeometryTables* C3dCube::SharedWireframe()
{
    return table;
}

bool C3dCube::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
