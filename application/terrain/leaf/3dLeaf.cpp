/*
 * Tests rays and points against a leaf by taking them into leaf space and asking the shared mesh
 * there. A ray may come back several times with different near and far limits, so the mesh is
 * searched along the whole line at once. A hit past the far limit can be kept in the worker's ray
 * state under this leaf and the ray's serial, and a later call with the same ray answers from
 * there instead of searching the mesh again.
 */
#include "application/terrain/leaf/3dLeaf.h"

#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/blob/BlobRayState.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

#include <limits>

namespace {

// Used when the leaf has a hit but it lies outside the ray's present limits. Rays without counters
// are allowed.
void CountMiss(C3dRay& ray)
{
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayMisses;
}

} // namespace

C3dLeaf::C3dLeaf(const C34Matrix& matrix, CLeafShapeList* shapeList, int32_t shapeIndex)
    : C3dTinyObject(matrix)
    , m_ShapeList(shapeList)
    , m_ShapeIndex(shapeIndex)
{
    if (!m_ShapeList)
        return;
    // Paired with the Release in the destructor; the reference keeps the shared meshes alive while
    // the leaf points into them.
    m_ShapeList->AddRef();
    if (C3dTriangleMesh* mesh = ShapeMesh())
        TransformBox(m_Box, mesh->FrameBounds(), m_Matrix);
}

C3dLeaf::~C3dLeaf()
{
    if (m_ShapeList)
        m_ShapeList->Release();
}

C3dTriangleMesh* C3dLeaf::ShapeMesh() const
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return m_ShapeList && m_ShapeIndex >= 0 ? m_ShapeList->Mesh(uint32_t(m_ShapeIndex)) : nullptr;
}

bool C3dLeaf::PointToUV(const C3dVector&, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t)
{
    u = 0;
    v = 0;
    du = {};
    dv = {};
    return true;
}

double C3dLeaf::CachedHitDistance(const C3dRay& ray)
{
    // The lookup needs both this leaf and the ray's serial, so a hit left by another ray is not
    // taken for this one; 0 stands for no kept hit.
    const CBlobRayState* state = CBlobRayState::For(ray);
    const CBlobRayState::SLeafHit* hit = state ? state->FindLeafHit(this, ray.Serial()) : nullptr;
    return hit ? hit->distance : 0;
}

bool C3dLeaf::Contains(const C3dVector& point)
{
    C3dTriangleMesh* mesh = ShapeMesh();
    if (!mesh)
        return false;
    C3dVector local;
    m_Inverse.TransformPoint(point, local);
    return mesh->Contains(local);
}

bool C3dLeaf::Intersect(C3dRay& ray)
{
    // Fills the object-space origin and direction that the copied ray starts from below.
    ray.ToObjectSpace(m_Inverse);
    CBlobRayState* state = CBlobRayState::For(ray);
    const uint64_t serial = ray.Serial();
    // Leaf-space hit data to tree space.
    auto report = [&](const CBlobRayState::SLeafHit& hit) {
        ray.m_eHitDistance = hit.distance;
        ray.m_pHitObject = ShapeMesh();
        ray.m_nHitPart = 0;
        ray.m_nHitIndex = 0;
        ray.m_objPoint = hit.point;
        ray.m_surfPointA = hit.normal;
        ray.m_surfPointB = hit.shadingNormal;
        m_Matrix.TransformPoint(hit.point, ray.m_hitPoint);
        // Normals go through the transposed inverse to stay perpendicular under uneven scaling.
        // With x doubled, the tangent (1, 1, 0) becomes (2, 1, 0) and the normal (1, -1, 0)
        // becomes (0.5, -1, 0), whose product is still 0. The output is the first argument here,
        // but the last one in TransformPoint.
        m_Inverse.TransposedTransformVector(ray.m_geomNormal, hit.normal);
        ray.m_geomNormal.Normalize();
        m_Inverse.TransposedTransformVector(ray.m_normal, hit.shadingNormal);
        ray.m_normal.Normalize();
        ray.m_eU = hit.u;
        ray.m_eV = hit.v;
        ray.m_dPdu = hit.du;
        ray.m_dPdv = hit.dv;
        return true;
    };
    if (CachedRay(ray)) {
        const CBlobRayState::SLeafHit* hit = state ? state->FindLeafHit(this, serial) : nullptr;
        if (hit) {
            // Both limits are included, so a hit exactly at the old far limit, deferred by the
            // test further down, is reported once that value is the near limit. Outside them the
            // kept hit stays for a later call.
            if (ray.m_eNear <= hit->distance && hit->distance <= ray.m_eFar)
                return report(*hit);
            CountMiss(ray);
            return false;
        }
    }
    C3dTriangleMesh* mesh = ShapeMesh();
    if (!mesh) {
        SetMissedRay(ray);
        return false;
    }
    // The whole line ahead in leaf space, under the ray's own serial and counters. The stand-in
    // worker has the ray worker's index and identity (the mesh keeps its walk state per index, under
    // the identity) and leaves that worker's serials alone.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    CRenderWorker worker = ray.m_pWorker ? CRenderWorker::StandInFor(*ray.m_pWorker) : CRenderWorker(0);
    C3dRay copy(worker, ray.m_objOrigin, ray.m_objDirection, ray.m_weight, ray.m_pathWeight, 0, kInfinity,
        ray.m_pMedium, ray.m_pMediumMember, ray.m_nSample);
    copy.m_nSerialHigh = ray.m_nSerialHigh;
    copy.m_nSerialLow = ray.m_nSerialLow;
    copy.m_pParm = ray.m_pParm;
    copy.m_pStats = ray.m_pStats;
    copy.m_bCameraRay = ray.m_bCameraRay;
    copy.m_bLightRay = ray.m_bLightRay;
    copy.m_bPickRay = ray.m_bPickRay;
    copy.m_bWantSurface = ray.m_bWantSurface;
    copy.m_nDepth = ray.m_nDepth;
    if (!mesh->Intersect(copy)) {
        SetMissedRay(ray);
        return false;
    }
    CBlobRayState::SLeafHit found;
    found.owner = this;
    found.serial = serial;
    // Compared with the ray's own limits unconverted, which relies on leaf space and tree space
    // sharing one distance scale along the ray.
    found.distance = copy.m_eHitDistance;
    found.point = copy.m_objPoint;
    found.normal = copy.m_surfPointA;
    found.shadingNormal = copy.m_surfPointB;
    found.u = copy.m_eU;
    found.v = copy.m_eV;
    found.du = copy.m_dPdu;
    found.dv = copy.m_dPdv;
    const double d = found.distance;
    if (d >= ray.m_eFar) {
        // Only a hit no farther than the nearest one known is kept. With far 5 and nearest 9, a
        // hit at 7 is kept and lowers nearest to 7; another leaf's hit at 8 is then marked as
        // missed.
        if (d <= ray.m_eNearest && state) {
            SetCachedRay(ray);
            state->LeafHit(this) = found;
            ray.m_eNearest = d;
        } else {
            SetMissedRay(ray);
        }
        CountMiss(ray);
        return false;
    }
    if (d <= ray.m_eNear) {
        SetMissedRay(ray);
        CountMiss(ray);
        return false;
    }
    // A hit within the limits is reported directly and not entered in the ray state.
    return report(found);
}
