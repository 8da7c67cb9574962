#include "application/objects/lights/3dShapedLight.h"

#include "application/render/HitRecord.h"
#include "application/render/HitTable.h"
#include "application/render/RenderStats.h"
#include "application/scene/geometry/GeometryTables.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"

#include <cmath>

namespace {

C3dVector Unit(const C3dVector& v)
{
    const double squared = v.SquaredLength();
    if (!(squared > 0))
        return v;
    const double inverse = 1 / std::sqrt(squared);
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

} // namespace

bool C3dShapedLight::InfiniteFor_(const C3dRay& ray) const
{
    return (Flags2() & kLightInfinite) != 0 && ray.m_bPickRay == 0;
}

void C3dShapedLight::Count_(const C3dRay& ray, bool hit)
{
    if (!ray.m_pStats)
        return;
    if (hit)
        ++ray.m_pStats->m_nRayHits;
    else
        ++ray.m_pStats->m_nRayMisses;
}

void C3dShapedLight::FillRay_(C3dRay& ray, const SBodyHit& hit)
{
    ray.m_eHitDistance = hit.t;
    ray.m_pHitObject = this;
    ray.m_pHitMember = nullptr;
    ray.m_pShadingObject = nullptr;
    ray.m_objPoint = hit.point;
    ray.m_surfPointA = hit.normal;
    ray.m_surfPointB = hit.normal;
    ToWorld_().TransformPoint(hit.point, ray.m_hitPoint);
    C3dVector normal;
    ToLight_().TransposedTransformVector(normal, hit.normal);
    ray.m_geomNormal = Unit(normal);
    ray.m_normal = ray.m_geomNormal;
    if (ray.m_bWantSurface != 0) {
        ray.m_eU = hit.u;
        ray.m_eV = hit.v;
        ray.m_dPdu = hit.tangentU;
        ray.m_dPdv = hit.tangentV;
    }
}

void C3dShapedLight::AddCrossings_(const C3dRay& ray, CHitTable& hits, const SBodyHit* found, int32_t count)
{
    const bool blocks = (Flags2() & kLightVisible) != 0 && ray.m_bLightRay == 0;
    for (int32_t i = 0; i < count; ++i) {
        const SBodyHit& hit = found[i];
        CHitRecord record;
        record.m_eDistance = hit.t;
        record.m_pObject = this;
        ToWorld_().TransformPoint(hit.point, record.m_point);
        C3dVector normal;
        ToLight_().TransposedTransformVector(normal, hit.normal);
        record.m_geomNormal = Unit(normal);
        record.m_normal = record.m_geomNormal;
        if (ray.m_bWantSurface != 0) {
            record.m_eU = hit.u;
            record.m_eV = hit.v;
            record.m_dPdu = hit.tangentU;
            record.m_dPdv = hit.tangentV;
        }
        record.m_objPoint = hit.point;
        record.m_surfPointA = hit.normal;
        record.m_surfPointB = hit.normal;
        record.m_bVisible = blocks ? 1 : 0;
        record.m_pSurfaceObject = this;
        record.m_pResolvedObject = this;
        // The second crossing goes before the first when nearer.
        const bool before = i == 1 && hits.Count() > 0 && hit.t < found[0].t;
        static_cast<void>(before ? hits.Insert(hits.Count() - 1, &record) : hits.Append(&record));
    }
}

void C3dShapedLight::BoundPoints_(
    C3dBox& box, const C34Matrix& matrix, const C3dVector* points, uint32_t count)
{
    box.SetEmpty();
    for (uint32_t i = 0; i < count; ++i)
        ExtendBoxToPoint(box, PointTimesMatrix(points[i], matrix));
}

// ---- Figures

int32_t C3dShapedLight::CreateFigure_(CGeometryTables*& tables)
{
    delete tables;
    tables = new CGeometryTables(CApplCore::appl_->SpoolEnv());
    return tables && tables->IsValid() ? kErrNone : kErrMemory;
}

void C3dShapedLight::FreeFigure_(CGeometryTables*& tables)
{
    delete tables;
    tables = nullptr;
}

int32_t C3dShapedLight::BuildFigure_(CGeometryTables* tables, const SVertex* vertices, uint32_t vertexCount,
    const SEdge* edges, uint32_t edgeCount)
{
    // Without a figure there is nothing to build.
    if (!tables)
        return kErrNone;
    if (!tables->IsValid())
        return kErrMemory;
    CSpoolDynTable<SVertex>& vertexTable = tables->Vertices();
    CSpoolDynTable<SEdge>& edgeTable = tables->Edges();
    CSpoolDynTable<SFace>& faceTable = tables->Faces();
    if (!vertexTable.Hold())
        return kErrMemory;
    if (!edgeTable.Hold()) {
        static_cast<void>(vertexTable.Release());
        return kErrMemory;
    }
    if (!faceTable.Hold()) {
        static_cast<void>(vertexTable.Release());
        static_cast<void>(edgeTable.Release());
        return kErrMemory;
    }
    vertexTable.DeleteAll();
    edgeTable.DeleteAll();
    faceTable.DeleteAll();
    bool grown = true;
    for (uint32_t i = 0; i < vertexCount && grown; ++i)
        grown = vertexTable.Append(&vertices[i]);
    for (uint32_t i = 0; i < edgeCount && grown; ++i)
        grown = edgeTable.Append(&edges[i]);
    static_cast<void>(vertexTable.Release(true));
    static_cast<void>(edgeTable.Release(true));
    static_cast<void>(faceTable.Release(true));
    return grown ? kErrNone : kErrMemory;
}
