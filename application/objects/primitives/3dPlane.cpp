/*
 * Meets rays with the plane y = 0 of object space and builds the finite grid that stands for it on
 * screen. Intersect does its own work instead of using a cached nearest hit: it settles most of
 * the question from the y terms alone, then transforms the ray and reports. LineCrossings can add
 * a deep floor so that the plane acts as a solid, and Contains treats everything below as inside
 * for boolean members. Shape box, bounds and grid cover only x and z within 10, although the plane
 * itself has no edge.
 */
#include "application/objects/primitives/3dPlane.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>

namespace {

CGeometryTables* table = nullptr;

const C3dBox kShapeBox {{-10, 0, -10}, {10, 0, 10}};

// Picking clips to the shape box with this margin.
constexpr double kPickTolerance = 1e-10;

} // namespace

C3dBase* C3dPlane::New()
{
    return NewSceneElement<C3dPlane>();
}

bool C3dPlane::SurfaceAt(
    const C3dVector& point, int32_t, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    // Maps the grid's -10 to 10 onto 0 to 1, so x = 5 gives u = 0.75; UVToPoint is the inverse.
    u = 0.05 * point.x + 0.5;
    v = 0.05 * point.z + 0.5;
    dPdu = C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 0, 1);
    return true;
}

bool C3dPlane::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    point = C3dVector(20 * (u - 0.5), 0, 20 * (v - 0.5));
    return true;
}

void C3dPlane::NormalAt(C3dVector& out, const C3dVector&, int32_t)
{
    out = C3dVector(0, 1, 0);
}

bool C3dPlane::Intersect(C3dRay& ray)
{
    // The height and the climb in the plane's frame (the y terms of the object-space transform)
    // decide a miss; only a hit needs the whole transform.
    const C34Matrix& toObject = m_placement.InverseWorldMatrix();
    const double* m = toObject.m;
    const C3dVector& o = ray.m_origin;
    const C3dVector& d = ray.m_direction;
    // The y column of the matrix; m[10] is its translation, which applies to the origin but not to
    // the direction.
    const double oy = o.x * m[1] + o.y * m[4] + o.z * m[7] + m[10];
    const double dy = d.x * m[1] + d.y * m[4] + d.z * m[7];
    if (std::fabs(dy) < kParallel) {
        CountMiss_(ray);
        return false;
    }
    // An affine transform keeps the ray parameter, so this t also holds on the world ray. A height
    // of 5 and a climb of -0.5 give t = 10.
    const double t = -oy / dy;
    // Both limits are exclusive, and the negated form also turns a NaN into a miss.
    if (!(ray.m_eNear < t && t < ray.m_eFar)) {
        CountMiss_(ray);
        return false;
    }
    ray.ToObjectSpace(toObject);
    SHit hit;
    FlatFaceHit_(ray, t, 0, hit);
    // Only picking is clipped to the grid, and this must come before ReportHit_ so that a clipped
    // ray counts as a miss.
    if (ray.m_bPickRay && !ray.m_bUnboundedPlanes) {
        const double reach = 10 + kPickTolerance;
        const C3dVector& p = hit.point;
        if (!(-reach <= p.x && p.x <= reach && -reach <= p.z && p.z <= reach)) {
            CountMiss_(ray);
            return false;
        }
    }
    ReportHit_(ray, hit);
    return true;
}

bool C3dPlane::LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // A parallel line adds no crossing but still returns true; the test also protects both
    // divisions by d.y.
    if (std::fabs(d.y) < kParallel)
        return true;
    SHit surface;
    FlatFaceHit_(ray, -o.y / d.y, 0, surface);
    CHitRecord record;
    FillCrossing_(ray, surface, true, record);
    // Taken before the insertion, so that the floor can be placed relative to the surface record
    // without disturbing earlier entries.
    const uint32_t at = hits.Count();
    PutCrossing_(hits, at, record);
    if (!closeVolume)
        return true;
    SHit floor;
    FlatFaceHit_(ray, (-kFloorDepth - o.y) / d.y, -kFloorDepth, floor);
    FillCrossing_(ray, floor, false, record);
    // Keeps the pair in order of distance. From height 5 going down with d.y = -1 the surface is
    // at 5 and the floor at 1000005, so the floor follows; going up from -5 it is at -999995 and
    // comes first.
    PutCrossing_(hits, floor.t < surface.t ? at : at + 1, record);
    return true;
}

bool C3dPlane::Contains(const C3dVector& point)
{
    if ((Flags2() & kBooleanMember) == 0)
        return false;
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // There is no lower limit here, unlike the floor in LineCrossings, and a point on the plane is
    // outside.
    return q.y < 0;
}

const C3dBox& C3dPlane::ShapeBox()
{
    return kShapeBox;
}

void C3dPlane::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    const C3dVector corners[] = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    BoundsOfPoints_(box, matrix, corners, 4);
}

int32_t C3dPlane::CreateSharedWireframe()
{
    return CreateWireframe_(table);
}

int32_t C3dPlane::FreeSharedWireframe()
{
    FreeWireframe_(table);
    return kErrNone;
}

int32_t C3dPlane::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    CWireframeBuild build(table);
    // Lines across z at x = -10 .. 10, then across x at z = -10 .. 10, by 2.5.
    for (int axis = 0; axis < 2; ++axis) {
        // Nine lines for each axis, each with two vertices of its own, make 36 vertices and 18
        // edges; i = 3 lies at -2.5.
        for (uint32_t i = 0; i <= 8; ++i) {
            const double at = -10 + 2.5 * i;
            const uint32_t first = build.VertexCount();
            if (axis == 0) {
                build.Vertex(at, 0, -10);
                build.Vertex(at, 0, 10);
            } else {
                build.Vertex(-10, 0, at);
                build.Vertex(10, 0, at);
            }
            build.Edge(first, first + 1);
        }
    }
    return build.Result();
}

CGeometryTables* C3dPlane::SharedWireframe()
{
    return table;
}

bool C3dPlane::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
