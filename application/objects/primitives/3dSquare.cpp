/*
 * Intersects, parameterises, bounds and draws a flat square that has no inside. Face_ finds where
 * a line meets the square at any distance; NearestHit_ then applies the ray's window, while
 * LineCrossings takes the crossing as it is and can add a closing one. One outline table serves
 * the whole class and has to be created and built before drawing.
 */
#include "application/objects/primitives/3dSquare.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>

namespace {

CGeometryTables* table = nullptr;

const C3dBox kShapeBox {{-1, 0, -1}, {1, 0, 1}};

} // namespace

C3dBase* C3dSquare::New()
{
    return NewSceneElement<C3dSquare>();
}

bool C3dSquare::SurfaceAt(
    const C3dVector& point, int32_t, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    u = (point.x + 1) * 0.5;
    v = (point.z + 1) * 0.5;
    dPdu = C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 0, 1);
    return true;
}

bool C3dSquare::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    point = C3dVector((u - 0.5) * 2, 0, (v - 0.5) * 2);
    return true;
}

void C3dSquare::NormalAt(C3dVector& out, const C3dVector&, int32_t)
{
    WorldNormal(C3dVector(0, 1, 0), out);
}

// Must run again whenever hit.point moves, as LineCrossings does for its closing crossing.
void C3dSquare::Parameters_(const C3dRay& ray, SHit& hit)
{
    if (!ray.m_bWantSurface)
        return;
    hit.u = (hit.point.x + 1) * 0.5;
    hit.v = (hit.point.z + 1) * 0.5;
    hit.dPdu = C3dVector(1, 0, 0);
    hit.dPdv = C3dVector(0, 0, 1);
}

bool C3dSquare::Face_(const C3dRay& ray, SHit& hit)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // The negated test also rejects a NaN direction.
    if (!(std::fabs(d.y) > kParallel))
        return false;
    // t counts lengths of d. With o = (0.5, 2, 0) and d = (0, -4, 0), t = 0.5 and x = 0.5, which
    // gives u = 0.75 and v = 0.5.
    const double t = -o.y / d.y;
    const double x = o.x + t * d.x;
    const double z = o.z + t * d.z;
    // The edges belong to the square, and NaN coordinates fail the test.
    if (!(-1 <= x && x <= 1 && -1 <= z && z <= 1))
        return false;
    hit.t = t;
    hit.part = 0;
    // y is set to exactly 0, which leaves no rounding error off the plane.
    hit.point = C3dVector(x, 0, z);
    hit.normal = C3dVector(0, 1, 0);
    Parameters_(ray, hit);
    return true;
}

bool C3dSquare::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    // The candidate keeps the caller's hit untouched when the crossing lies outside the window.
    SHit candidate;
    if (!Face_(ray, candidate) || !(ray.m_eNear < candidate.t && candidate.t < bound))
        return false;
    hit = candidate;
    return true;
}

bool C3dSquare::LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    SHit hit;
    if (!Face_(ray, hit))
        return true;
    CHitRecord record;
    FillCrossing_(ray, hit, true, record);
    PutCrossing_(hits, hits.Count(), record);
    if (!closeVolume)
        return true;
    // Moves the same hit on along the ray, so part and normal carry over while point and
    // parameters are worked out anew. The two records bound a thin interval that a boolean group
    // can treat as solid.
    hit.t += kThickness;
    hit.point = C3dVector::Add(ray.m_objOrigin, ray.m_objDirection.MulScalar(hit.t));
    Parameters_(ray, hit);
    FillCrossing_(ray, hit, false, record);
    PutCrossing_(hits, hits.Count(), record);
    return true;
}

const C3dBox& C3dSquare::ShapeBox()
{
    return kShapeBox;
}

void C3dSquare::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    // An affine map turns the square into a parallelogram, whose extremes lie at its corners, so
    // four points are enough.
    const C3dVector corners[] = {{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};
    BoundsOfPoints_(box, matrix, corners, 4);
}

int32_t C3dSquare::CreateSharedWireframe()
{
    return CreateWireframe_(table);
}

int32_t C3dSquare::FreeSharedWireframe()
{
    FreeWireframe_(table);
    return kErrNone;
}

int32_t C3dSquare::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    CWireframeBuild build(table);
    build.Vertex(-1, 0, 1);
    build.Vertex(1, 0, 1);
    build.Vertex(1, 0, -1);
    build.Vertex(-1, 0, -1);
    for (uint32_t i = 0; i < 4; ++i)
        build.Edge(i, (i + 1) % 4);
    return build.Result();
}

CGeometryTables* C3dSquare::SharedWireframe()
{
    return table;
}

bool C3dSquare::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
