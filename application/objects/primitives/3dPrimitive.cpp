/*
 * Answers ray queries for shapes that supply only their own geometry. The ray is moved into object
 * space, the shape's NearestHit_ looks for a candidate, and the result is written into the ray, or
 * kept in the ray's cache when it lies past the current step. Points and normals stay in object
 * space until ReportHit_ or FillCrossing_ maps them out through m_placement. Other helpers add
 * line crossings to a hit table, map points into bounds, and create, refill and free wireframe
 * tables, which must be created before a build has any effect.
 */
#include "application/objects/primitives/3dPrimitive.h"

#include "application/materials/material/3dMaterial.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ResultCodes.h"

bool C3dPrimitive::StopsLightRays()
{
    return Material() != nullptr && Material()->StopsLightRays();
}

bool C3dPrimitive::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector dPdu;
    C3dVector dPdv;
    return SurfaceAt(point, side, u, v, dPdu, dPdv);
}

void C3dPrimitive::Normal(const CHitRecord& hit, C3dVector& normal)
{
    // In a record made by FillCrossing_, m_surfPointA holds the object-space normal rather than a
    // point, which is why it can go straight to WorldNormal.
    WorldNormal(hit.m_surfPointA, normal);
}

void C3dPrimitive::WorldNormal(const C3dVector& objectNormal, C3dVector& out)
{
    // The transposed inverse keeps a normal perpendicular to its surface under uneven scaling.
    // With x scaled by 2, the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0)
    // becomes (0.5, 1, 0): their product is still 0, while scaling the normal like a point would
    // give 3.
    m_placement.InverseWorldMatrix().TransposedTransformVector(out, objectNormal);
    out.Normalize();
}

bool C3dPrimitive::CachedIntersect_(C3dRay& ray)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    CObjectRayCache* cache = RayCache(ray);
    const uint64_t serial = ray.Serial();
    if (cache && cache->HoldsHit(serial)) {
        // A deferred hit that the walk has reached, the step's far end included.
        const double t = cache->m_eDistance;
        // Open at the near end, so that of two steps sharing an end only one reports the hit: t =
        // 8 belongs to the step from 5 to 8, not to the one from 8 to 12.
        if (ray.m_eNear < t && t <= ray.m_eFar) {
            SHit hit;
            hit.t = t;
            hit.part = cache->m_nPart;
            hit.point = cache->m_point;
            hit.normal = cache->m_normal;
            hit.u = cache->m_eU;
            hit.v = cache->m_eV;
            hit.dPdu = cache->m_dPdu;
            hit.dPdv = cache->m_dPdv;
            ReportHit_(ray, hit);
            return true;
        }
        CountMiss_(ray);
        return false;
    }
    SHit hit;
    // The bound is the best distance so far, not the step's end, so that a hit beyond the step can
    // be found now and kept.
    if (!NearestHit_(ray, ray.m_eNearest, hit)) {
        if (cache)
            cache->SetMiss(serial);
        CountMiss_(ray);
        return false;
    }
    if (hit.t <= ray.m_eFar) {
        ReportHit_(ray, hit);
        return true;
    }
    // Beyond this step: kept for the cell that reaches it. Without a cache the next call solves again.
    if (cache) {
        cache->SetHit(serial);
        cache->m_eDistance = hit.t;
        cache->m_nPart = hit.part;
        cache->m_point = hit.point;
        cache->m_normal = hit.normal;
        cache->m_eU = hit.u;
        cache->m_eV = hit.v;
        cache->m_dPdu = hit.dPdu;
        cache->m_dPdv = hit.dPdv;
    }
    // Lowering the best distance spares later objects useless work. With a step end of 5 and a hit
    // at 8, another object's candidate at 9 is now refused by its own search, while one at 6 is
    // still accepted. The call itself answers false, because nothing was met within this step.
    ray.m_eNearest = hit.t;
    CountMiss_(ray);
    return false;
}

void C3dPrimitive::ReportHit_(C3dRay& ray, const SHit& hit)
{
    ray.m_eHitDistance = hit.t;
    ray.m_pHitObject = this;
    ray.m_nHitPart = hit.part;
    ray.m_nHitIndex = 0;
    ray.m_objPoint = hit.point;
    ray.m_surfPointA = hit.normal;
    ray.m_surfPointB = hit.normal;
    // The world transform is put off while this object is the deferrable one. The object point and
    // normal are copied to the owed fields, from which SettleOwedHit finishes the work; until then
    // m_hitPoint, m_geomNormal and m_normal are not those of this hit.
    if (ray.m_pDeferrable == this) {
        ray.m_pOwedBy = this;
        ray.m_owedPoint = hit.point;
        ray.m_owedNormal = hit.normal;
    } else {
        WorldHit_(ray, hit.point, hit.normal);
    }
    if (ray.m_bWantSurface) {
        ray.m_eU = hit.u;
        ray.m_eV = hit.v;
        ray.m_dPdu = hit.dPdu;
        ray.m_dPdv = hit.dPdv;
    }
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayHits;
}

void C3dPrimitive::SettleOwedHit(C3dRay& ray)
{
    WorldHit_(ray, ray.m_owedPoint, ray.m_owedNormal);
}

void C3dPrimitive::WorldHit_(C3dRay& ray, const C3dVector& point, const C3dVector& normal)
{
    m_placement.WorldMatrix().TransformPoint(point, ray.m_hitPoint);
    WorldNormal(normal, ray.m_geomNormal);
    ray.m_normal = ray.m_geomNormal;
}

void C3dPrimitive::CountMiss_(C3dRay& ray)
{
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayMisses;
}

void C3dPrimitive::FillCrossing_(const C3dRay& ray, const SHit& hit, bool visible, CHitRecord& record)
{
    // Starts from a fresh record because callers reuse one for several crossings; otherwise fields
    // skipped below, such as u and v when the ray does not want them, would carry over from the
    // previous crossing.
    record = CHitRecord();
    record.m_eDistance = hit.t;
    record.m_pObject = this;
    m_placement.WorldMatrix().TransformPoint(hit.point, record.m_point);
    WorldNormal(hit.normal, record.m_geomNormal);
    record.m_normal = record.m_geomNormal;
    if (ray.m_bWantSurface) {
        record.m_eU = hit.u;
        record.m_eV = hit.v;
        record.m_dPdu = hit.dPdu;
        record.m_dPdv = hit.dPdv;
    }
    record.m_objPoint = hit.point;
    record.m_surfPointA = hit.normal;
    record.m_surfPointB = hit.normal;
    record.m_bVisible = visible ? 1 : 0;
    record.m_pSurfaceObject = this;
    record.m_pEnteredObject = this;
}

void C3dPrimitive::PutCrossing_(CHitTable& hits, uint32_t index, const CHitRecord& record)
{
    // A crossing the table has no room for is dropped; the others stand.
    hits.Insert(index, &record);
}

void C3dPrimitive::PutNearestAndFarthest_(const C3dRay& ray, CHitTable& hits, const SHit* found, uint32_t n)
{
    if (n == 0)
        return;
    // Strict comparisons keep the first of equal distances. For distances 2, 5, 2, as when the
    // line enters through an edge shared by two faces, indices 0 and 1 are chosen and the
    // duplicate is left out. A single crossing is both nearest and farthest and is added twice, so
    // the number of records offered stays even.
    uint32_t nearest = 0;
    uint32_t farthest = 0;
    for (uint32_t i = 1; i < n; ++i) {
        if (found[i].t < found[nearest].t)
            nearest = i;
        if (found[i].t > found[farthest].t)
            farthest = i;
    }
    CHitRecord record;
    for (const uint32_t i : {nearest, farthest}) {
        FillCrossing_(ray, found[i], true, record);
        PutCrossing_(hits, hits.Count(), record);
    }
}

void C3dPrimitive::FlatFaceHit_(const C3dRay& ray, double t, double y, SHit& hit)
{
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    hit.t = t;
    hit.part = 0;
    // The height is the given y, not o.y + t * d.y, so the point lies on the face without rounding
    // error.
    hit.point = C3dVector(o.x + t * d.x, y, o.z + t * d.z);
    hit.normal = C3dVector(0, 1, 0);
    if (ray.m_bWantSurface) {
        hit.u = hit.point.x / 10;
        hit.v = hit.point.z / 10;
        hit.dPdu = C3dVector(1, 0, 0);
        hit.dPdv = C3dVector(0, 0, 1);
    }
}

void C3dPrimitive::BoundsOfPoints_(C3dBox& box, const C34Matrix& matrix, const C3dVector* points, uint32_t n)
{
    box.SetEmpty();
    for (uint32_t i = 0; i < n; ++i) {
        C3dVector mapped;
        matrix.TransformPoint(points[i], mapped);
        ExtendBoxToPoint(box, mapped);
    }
}

int32_t C3dPrimitive::CreateWireframe_(CGeometryTables*& table)
{
    return CGeometryTables::Create(table);
}

void C3dPrimitive::FreeWireframe_(CGeometryTables*& table)
{
    delete table;
    table = nullptr;
}

int32_t C3dPrimitive::CreateWireframes_(CWireframeSet& tables)
{
    // Tables made before a failure stay in the set; FreeWireframes_ can then be called on it,
    // since deleting a null entry does nothing.
    for (CGeometryTables*& table : tables)
        if (const int32_t code = CreateWireframe_(table); code != kErrNone)
            return code;
    return kErrNone;
}

void C3dPrimitive::FreeWireframes_(CWireframeSet& tables)
{
    for (CGeometryTables*& table : tables)
        FreeWireframe_(table);
}

int32_t C3dPrimitive::BuildWireframes_(
    CWireframeSet& tables, int32_t r1, int32_t r2, int32_t r3, int32_t (*build)(CGeometryTables*, int32_t))
{
    const int32_t segments[] = {r1, r2, r3};
    for (uint32_t i = 0; i < 3; ++i)
        if (const int32_t code = build(tables[i], segments[i]); code != kErrNone)
            return code;
    return kErrNone;
}

CGeometryTables* C3dPrimitive::WireframeOf_(const CWireframeSet& tables, uint32_t table)
{
    return table >= 1 && table <= 3 ? tables[table - 1] : nullptr;
}

C3dPrimitive::CWireframeBuild::CWireframeBuild(CGeometryTables* table)
    : m_table(table)
{
    if (!m_table)
        return;
    // Each flag records one hold that succeeded, and the destructor releases just those. If the
    // edge hold fails, the vertex hold is still given back, and the old contents stay because
    // emptying comes only after both holds.
    m_verticesHeld = m_table->Vertices().Hold();
    m_edgesHeld = m_verticesHeld && m_table->Edges().Hold();
    if (!m_edgesHeld) {
        m_result = kErrMemory;
        return;
    }
    m_table->Vertices().DeleteAll();
    m_table->Edges().DeleteAll();
}

C3dPrimitive::CWireframeBuild::~CWireframeBuild()
{
    if (m_edgesHeld)
        m_table->Edges().Release(true);
    if (m_verticesHeld)
        m_table->Vertices().Release(true);
}

void C3dPrimitive::CWireframeBuild::Vertex(double x, double y, double z)
{
    // The first failure stops all later appends. Edges name vertices by their position, so
    // carrying on after a lost vertex would shift the numbers that later edges rely on.
    if (!m_table || m_result != kErrNone)
        return;
    const SVertex vertex {x, y, z};
    if (!m_table->Vertices().Append(&vertex))
        m_result = kErrMemory;
}

void C3dPrimitive::CWireframeBuild::Edge(uint32_t first, uint32_t second)
{
    if (!m_table || m_result != kErrNone)
        return;
    const SEdge edge {first, second};
    if (!m_table->Edges().Append(&edge))
        m_result = kErrMemory;
}

uint32_t C3dPrimitive::CWireframeBuild::VertexCount() const
{
    return m_verticesHeld ? m_table->Vertices().Count() : 0;
}
