/*
 * Implements a layer between the object-space planes y = -1 and y = 1 that rays can meet at any x
 * and z, except pick rays, which are held to a square of 10 units each way. Intersect solves the
 * two planes directly and uses no ray cache, so a hit beyond the step is a plain miss.
 * LineCrossings records both planes for the whole line. The finite kShapeBox supplies only the
 * bounds, and the shared wireframe is drawn to the same extent.
 */
#include "application/objects/primitives/3dSlab.h"

#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

CGeometryTables* table = nullptr;

const C3dBox kShapeBox {{-10, -1, -10}, {10, 1, 10}};

bool WithinPickReach(const C3dVector& p)
{
    return -10 <= p.x && p.x <= 10 && -10 <= p.z && p.z <= 10;
}

} // namespace

C3dBase* C3dSlab::New()
{
    return NewSceneElement<C3dSlab>();
}

bool C3dSlab::SurfaceAt(
    const C3dVector& point, int32_t, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    u = point.x / 10;
    v = point.z / 10;
    dPdu = C3dVector(1, 0, 0);
    dPdv = C3dVector(0, 0, 1);
    return true;
}

bool C3dSlab::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    // Inverts SurfaceAt in x and z only: u = 0.5 gives x = 5. The height is 0, midway between the
    // faces, since the parameters do not tell which face they came from.
    point = C3dVector(10 * u, 0, 10 * v);
    return true;
}

void C3dSlab::NormalAt(C3dVector& out, const C3dVector&, int32_t)
{
    // The same upward normal serves both faces, as in FlatFaceHit_, so for the lower face it
    // points into the layer.
    WorldNormal(C3dVector(0, 1, 0), out);
}

bool C3dSlab::Intersect(C3dRay& ray)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    if (std::fabs(d.y) < kParallel) {
        CountMiss_(ray);
        return false;
    }
    SHit best;
    bool found = false;
    double bound = ray.m_eFar;
    // The bound falls to each accepted t, so the order of the planes does not matter. From y = 5
    // going down, the top is met at 4 and the bottom at 6 is refused; from y = -5 going up, the
    // top at 6 is replaced by the bottom at 4.
    for (const double y : {1.0, -1.0}) {
        const double t = (y - o.y) / d.y;
        if (!(ray.m_eNear < t && t < bound))
            continue;
        SHit hit;
        FlatFaceHit_(ray, t, y, hit);
        // Skipped before the bound is lowered, so a pick ray that passes the top plane at x = 12
        // can still hit the bottom plane at x = 9.
        if (ray.m_bPickRay && !WithinPickReach(hit.point))
            continue;
        best = hit;
        bound = t;
        found = true;
    }
    if (!found) {
        CountMiss_(ray);
        return false;
    }
    ReportHit_(ray, best);
    return true;
}

bool C3dSlab::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    CHitRecord record;
    if (std::fabs(d.y) < kParallel) {
        // A line exactly on a face, at y = 1 or -1, counts as running inside here, although
        // Contains excludes those heights.
        if (o.y < -1 || o.y > 1)
            return true;
        // The line runs inside: crossings far out on both sides keep the inside count right.
        record = CHitRecord();
        record.m_pObject = this;
        record.m_bVisible = 0;
        for (const double t : {-kFarCrossing, kFarCrossing}) {
            record.m_eDistance = t;
            PutCrossing_(hits, hits.Count(), record);
        }
        return true;
    }
    SHit top;
    FlatFaceHit_(ray, (1 - o.y) / d.y, 1, top);
    FillCrossing_(ray, top, true, record);
    const uint32_t at = hits.Count();
    PutCrossing_(hits, at, record);
    SHit bottom;
    FlatFaceHit_(ray, (-1 - o.y) / d.y, -1, bottom);
    FillCrossing_(ray, bottom, true, record);
    // Keeps the pair ascending: a bottom crossing nearer than the top takes the top's index and
    // goes before it. With o.y = -5 and d.y = 1 the distances are 6 for the top and 4 for the
    // bottom, so the bottom is inserted at the old count.
    PutCrossing_(hits, bottom.t < top.t ? at : at + 1, record);
    return true;
}

double C3dSlab::InsideDepth(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // The middle plane gives 1, y = 0.75 gives 0.25, and a face or a point outside gives 0.
    return std::clamp(1 - std::fabs(q.y), 0.0, 1.0);
}

bool C3dSlab::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    return -1 < q.y && q.y < 1;
}

const C3dBox& C3dSlab::ShapeBox()
{
    return kShapeBox;
}

void C3dSlab::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dVector corners[8];
    for (uint32_t n = 0; n < 8; ++n)
        BoxCorner(kShapeBox, n, corners[n]);
    BoundsOfPoints_(box, matrix, corners, 8);
}

int32_t C3dSlab::CreateSharedWireframe()
{
    return CreateWireframe_(table);
}

int32_t C3dSlab::FreeSharedWireframe()
{
    FreeWireframe_(table);
    return kErrNone;
}

int32_t C3dSlab::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    CWireframeBuild build(table);
    // Each face a ring of 32 points around its square by 2.5, the top face first.
    for (const double y : {1.0, -1.0}) {
        // The ring starts at (-10, -10) and each run stops one point short of the next corner,
        // which opens the following run. Corners therefore fall on 0, 8, 16 and 24, and the bottom
        // ring repeats the numbering from 32.
        for (uint32_t i = 0; i < 8; ++i)
            build.Vertex(-10, y, -10 + 2.5 * i);
        for (uint32_t i = 0; i < 8; ++i)
            build.Vertex(-10 + 2.5 * i, y, 10);
        for (uint32_t i = 0; i < 8; ++i)
            build.Vertex(10, y, 10 - 2.5 * i);
        for (uint32_t i = 0; i < 8; ++i)
            build.Vertex(10 - 2.5 * i, y, -10);
    }
    // Each face hatched by two families of 45-degree lines inside its outline.
    for (const uint32_t base : {0u, 32u}) {
        // Joins points equally far from corner 0 along its two sides: 1 with 31, up to the full
        // diagonal 8 with 24, then on to 15 with 17.
        for (uint32_t i = 1; i <= 15; ++i)
            build.Edge(base + i, base + 32 - i);
        for (uint32_t n = 23; n >= 9; --n) {
            // Wraps 48 - n back into the 32-point ring: n = 23 pairs with 25, n = 16 with 0 and n
            // = 9 with 7. The subtraction 16 - n is used only for n up to 16, so the unsigned
            // value cannot go below zero.
            const uint32_t end = 48 - n > 31 ? 16 - n : 48 - n;
            build.Edge(base + n, base + end);
        }
        for (const uint32_t corner : {0u, 8u, 16u, 24u})
            build.Edge(base + corner, base + (corner + 8) % 32);
    }
    // Four upright edges tie each top corner to the bottom one, 32 vertices later.
    for (const uint32_t corner : {0u, 8u, 16u, 24u})
        build.Edge(corner, corner + 32);
    return build.Result();
}

CGeometryTables* C3dSlab::SharedWireframe()
{
    return table;
}

bool C3dSlab::Draw(C3dDraw& view, int32_t, bool, bool)
{
    return DrawWireframe(SharedWireframe(), view);
}
