// Rays against a tree: taken into tree space and walked through the body's cell grid, the parts of
// each cell tested with their own slots. A hit found beyond the ray's far limit is kept in the
// tracing worker's cache for the cell of the accelerator that reaches it.
#include "application/render/3dRay.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/3dBox.h"
#include "application/terrain/blob/3dTinyBlob.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/TreeRayWalk.h"

#include <algorithm>

namespace {

// The walk's view of the body's parts: their own marks and tests.
class CTinyObjectProbe : public CTreePartProbe {
public:
    explicit CTinyObjectProbe(const C3dTreeData& data)
        : m_data(data)
    {
    }
    bool MissedRay(uint32_t part, const C3dRay& ray) const override { return Object_(part)->MissedRay(ray); }
    void SetMissedRay(uint32_t part, const C3dRay& ray) override { Object_(part)->SetMissedRay(ray); }
    bool CachedRay(uint32_t part, const C3dRay& ray) const override { return Object_(part)->CachedRay(ray); }
    double CachedHitDistance(uint32_t part, const C3dRay& ray) const override
    {
        return Object_(part)->CachedHitDistance(ray);
    }
    bool Intersect(uint32_t part, C3dRay& ray) override { return Object_(part)->Intersect(ray); }

private:
    C3dTinyObject* Object_(uint32_t part) const { return m_data.Parts()[part].m_Object; }

    const C3dTreeData& m_data;
};

void CountMiss(C3dRay& ray)
{
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayMisses;
}

// The ray fields the walk works on, put back when it is done.
struct SSavedRay {
    explicit SSavedRay(C3dRay& ray)
        : ray(ray)
        , origin(ray.m_origin)
        , direction(ray.m_direction)
        , near(ray.m_eNear)
        , far(ray.m_eFar)
        , nearest(ray.m_eNearest)
    {
    }
    ~SSavedRay()
    {
        ray.m_origin = origin;
        ray.m_direction = direction;
        ray.m_eNear = near;
        ray.m_eFar = far;
        ray.m_eNearest = nearest;
    }
    C3dRay& ray;
    C3dVector origin;
    C3dVector direction;
    double near;
    double far;
    double nearest;
};

// The hit fields of a ray, which the parts fill while they are tested; a tree that does not report
// the hit puts back what the ray held.
struct SHitFields {
    explicit SHitFields(const C3dRay& ray)
        : distance(ray.m_eHitDistance)
        , object(ray.m_pHitObject)
        , part(ray.m_nHitPart)
        , index(ray.m_nHitIndex)
        , point(ray.m_hitPoint)
        , geom(ray.m_geomNormal)
        , normal(ray.m_normal)
        , objPoint(ray.m_objPoint)
        , u(ray.m_eU)
        , v(ray.m_eV)
        , dPdu(ray.m_dPdu)
        , dPdv(ray.m_dPdv)
        , surfA(ray.m_surfPointA)
        , surfB(ray.m_surfPointB)
    {
    }
    void Restore(C3dRay& ray) const
    {
        ray.m_eHitDistance = distance;
        ray.m_pHitObject = object;
        ray.m_nHitPart = part;
        ray.m_nHitIndex = index;
        ray.m_hitPoint = point;
        ray.m_geomNormal = geom;
        ray.m_normal = normal;
        ray.m_objPoint = objPoint;
        ray.m_eU = u;
        ray.m_eV = v;
        ray.m_dPdu = dPdu;
        ray.m_dPdv = dPdv;
        ray.m_surfPointA = surfA;
        ray.m_surfPointB = surfB;
    }
    double distance;
    C3dObject* object;
    int32_t part;
    int32_t index;
    C3dVector point;
    C3dVector geom;
    C3dVector normal;
    C3dVector objPoint;
    double u;
    double v;
    C3dVector dPdu;
    C3dVector dPdv;
    C3dVector surfA;
    C3dVector surfB;
};

} // namespace

bool C3dTree::Intersect(C3dRay& ray)
{
    CTransformation& placement = Placement();
    ray.ToObjectSpace(placement.InverseWorldMatrix());
    const uint64_t serial = ray.Serial();
    CObjectRayCache* cache = RayCache(ray);
    if (cache && cache->HoldsHit(serial)) {
        // The hit kept for this ray: reported once the search reaches it, without a walk.
        const double d = cache->m_eDistance;
        if (ray.m_eNear <= d && d <= ray.m_eFar) {
            ray.m_eHitDistance = d;
            ray.m_pHitObject = cache->m_pHitObject;
            ray.m_nHitPart = 0;
            ray.m_nHitIndex = 0;
            ray.m_hitPoint = cache->m_point;
            ray.m_geomNormal = cache->m_normal;
            ray.m_normal = cache->m_shadingNormal;
            ray.m_objPoint = cache->m_objPoint;
            ray.m_eU = cache->m_eU;
            ray.m_eV = cache->m_eV;
            ray.m_dPdu = cache->m_dPdu;
            ray.m_dPdv = cache->m_dPdv;
            if (ray.m_pStats)
                ++ray.m_pStats->m_nRayHits;
            return true;
        }
        CountMiss(ray);
        return false;
    }
    if (cache && cache->HoldsMiss(serial)) {
        CountMiss(ray);
        return false;
    }
    const double near = ray.m_eNear;
    const double far = ray.m_eFar;
    const double deferred = ray.m_eNearest;
    const SHitFields before(ray);
    STreeWalkHit hit;
    bool found = false;
    if (m_Data && m_Data->Grid().HasCells()) {
        // The search runs over the tree's world box, from the ray's near limit on, so that a hit
        // beyond the far limit can be kept for later.
        double entry = near;
        double exit = far;
        if (CachedBounds().RayInterval(ray, entry, exit)) {
            entry = std::max(entry, near);
        } else {
            entry = near;
            exit = far;
        }
        SSavedRay saved(ray);
        ray.m_direction = ray.m_objDirection;
        ray.m_origin = C3dVector::Add(ray.m_objOrigin, ray.m_objDirection.MulScalar(0.00001));
        ray.m_eNear = entry;
        ray.m_eFar = exit;
        CTinyObjectProbe probe(*m_Data);
        found = WalkTreeCells(m_Data->Grid(), m_Data->Parts().Entries(), m_Data->m_BoundsMin,
            m_Data->m_BoundsMax, ray, probe, hit);
        // The leaves' own caches may have grown the worker's table under the walk.
        cache = RayCache(ray);
    }
    if (found && hit.distance > near && hit.distance < far) {
        ReportHit_(ray, hit.part);
        return true;
    }
    if (found && hit.distance >= far && hit.distance <= deferred) {
        ReportHit_(ray, hit.part);
        if (cache) {
            cache->SetHit(serial);
            cache->m_eDistance = hit.distance;
            cache->m_pHitObject = ray.m_pHitObject;
            cache->m_point = ray.m_hitPoint;
            cache->m_normal = ray.m_geomNormal;
            cache->m_shadingNormal = ray.m_normal;
            cache->m_objPoint = ray.m_objPoint;
            cache->m_eU = ray.m_eU;
            cache->m_eV = ray.m_eV;
            cache->m_dPdu = ray.m_dPdu;
            cache->m_dPdv = ray.m_dPdv;
        }
        before.Restore(ray);
        ray.m_eNearest = hit.distance;
        CountMiss(ray);
        return false;
    }
    before.Restore(ray);
    if (cache)
        cache->SetMiss(serial);
    CountMiss(ray);
    return false;
}

void C3dTree::ReportHit_(C3dRay& ray, int32_t part)
{
    // The part filled the hit in tree space; the world point and normals follow from it.
    CTransformation& placement = Placement();
    const C3dVector point = ray.m_hitPoint;
    placement.WorldMatrix().TransformPoint(point, ray.m_hitPoint);
    const C34Matrix& inverse = placement.InverseWorldMatrix();
    const C3dVector geom = ray.m_geomNormal;
    const C3dVector shading = ray.m_normal;
    inverse.TransposedTransformVector(ray.m_geomNormal, geom);
    ray.m_geomNormal.Normalize();
    inverse.TransposedTransformVector(ray.m_normal, shading);
    ray.m_normal.Normalize();
    if (part >= m_Data->m_BranchCount && m_LeafMesh)
        ray.m_pHitObject = m_LeafMesh;
}

bool C3dTree::AllCrossings(C3dRay& ray, CHitTable&)
{
    ray.ToObjectSpace(Placement().InverseWorldMatrix());
    return true;
}

bool C3dTree::Contains(const C3dVector& point)
{
    if (!m_Data)
        return false;
    C3dVector local;
    Placement().InverseWorldMatrix().TransformPoint(point, local);
    for (uint32_t i = 0; i < uint32_t(m_Data->m_BranchCount) && i < m_Data->Parts().Count(); ++i)
        if (m_Data->Parts()[i].m_Object->Contains(local))
            return true;
    return false;
}

const C3dBox& C3dTree::ShapeBox()
{
    m_shapeBox = m_Data ? m_Data->Bounds() : C3dBox {};
    return m_shapeBox;
}

void C3dTree::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    TransformBox(box, ShapeBox(), matrix);
}
