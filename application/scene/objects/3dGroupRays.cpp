/*
 * Finds where a ray crosses a boolean group by combining the crossings of its members.
 * AllCrossings borrows the worker's resolver, sorts each boolean member's crossings into a table
 * by role, resolves the tables and appends the result to the caller's hits. Intersect picks from
 * that list the first crossing past the ray's near end and copies it into the ray, or records a
 * miss for the ray's serial. Both need a boolean group and a ray with a worker, and answer false
 * otherwise.
 */
#include "application/render/3dRay.h"
#include "application/render/BooleanResolver.h"
#include "application/render/HitTable.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dGroup.h"

namespace {

// The role table of a boolean member; a member without a role bit counts as plain.
int32_t RoleOf(const C3dObject& member)
{
    // The bits are tested in the order add, subtract, intersect, so a member carrying both add and
    // subtract counts as plain.
    const uint32_t mode = member.Flags2();
    if (mode & C3dGroup::kModeAdd)
        return CBooleanResolver::kPlain;
    if (mode & C3dGroup::kModeSubtract)
        return CBooleanResolver::kSubtracted;
    if (mode & C3dGroup::kModeIntersect)
        return CBooleanResolver::kIntersected;
    return CBooleanResolver::kPlain;
}

constexpr uint32_t kCutTakesSurface = 0x80;

} // namespace

bool C3dGroup::AllCrossings(C3dRay& ray, CHitTable& hits)
{
    if ((Flags2() & kBooleanGroup) == 0 || ray.m_pWorker == nullptr)
        return false;
    // The resolver is borrowed from the worker, so a path leaving the method after this point has
    // to reach ReleaseResolver.
    CRenderWorker& worker = *ray.m_pWorker;
    CBooleanResolver* resolver = worker.AcquireResolver();
    if (resolver == nullptr)
        return false;
    CHitTable memberHits(CDynParms(0, 8));
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        if (member == nullptr || (member->Flags2() & kBooleanMember) == 0)
            continue;
        const int32_t role = RoleOf(*member);
        // Set before the crossings are known, so that a role counts as present even when the ray
        // misses the member holding it.
        resolver->m_flags[role] = 1;
        memberHits.RemoveAll();
        member->SolidCrossings(ray, memberHits);
        // A member crossed once (a ray that starts inside it) bounds nothing.
        if (memberHits.Count() < 2)
            continue;
        int32_t index = 0;
        for (uint32_t k = 0; k < memberHits.Count(); ++k) {
            CHitRecord record = memberHits[k];
            if (record.m_pResolvedObject == nullptr)
                record.m_pResolvedObject = record.m_pObject;
            CBooleanResolver::STValue value;
            value.distance = record.m_eDistance;
            value.index = index;
            value.crossing = resolver->Keep(record);
            value.setSurface = (member->Flags2() & kCutTakesSurface) != 0 ? 1 : 0;
            value.role = role;
            // The index rises only for a stored crossing, which keeps the numbering without gaps:
            // if the second of four is refused, the others get 0, 1 and 2.
            if (value.crossing != nullptr
                && CBooleanResolver::InsertByDistance(resolver->m_tables[role], value) == 0)
                ++index;
        }
        CBooleanResolver::MergeOverlaps(resolver->m_tables[role]);
    }
    static_cast<void>(resolver->Resolve());
    for (const CBooleanResolver::STValue& value : resolver->m_tables[CBooleanResolver::kPlain]) {
        CHitRecord record = *value.crossing;
        // The ray enters the resolved member's inside at an entering crossing of the result.
        record.m_pEnteredObject = value.Leaves() ? nullptr : record.m_pResolvedObject;
        if (!hits.Append(&record))
            break;
    }
    worker.ReleaseResolver();
    return true;
}

bool C3dGroup::Intersect(C3dRay& ray)
{
    if ((Flags2() & kBooleanGroup) == 0 || ray.m_pWorker == nullptr)
        return false;
    CObjectRayCache* cache = ray.m_pWorker->RayCache(RayCacheSlot(), RayCacheOwner());
    const uint64_t serial = ray.Serial();
    const auto miss = [&] {
        if (ray.m_pStats != nullptr)
            ++ray.m_pStats->m_nRayMisses;
        return false;
    };
    if (cache != nullptr && cache->HoldsMiss(serial))
        return miss();
    CHitTable hits(CDynParms(0, 8));
    AllCrossings(ray, hits);
    const CHitRecord* nearest = nullptr;
    // Relies on the hits being in order of distance; a crossing exactly at the near end is passed
    // over.
    for (uint32_t i = 0; i < hits.Count(); ++i)
        if (hits[i].m_eDistance > ray.m_eNear) {
            nearest = &hits[i];
            break;
        }
    // The comparison is strict so that a distance kept by an earlier stretch is still accepted.
    // With far end 10 and best distance 50, a crossing at 30 lowers the best to 30 and answers a
    // miss; a stretch from 10 to 40 finds 30 again, not greater than 30, and takes it.
    if (nearest == nullptr || nearest->m_eDistance > ray.m_eNearest) {
        if (cache != nullptr)
            cache->SetMiss(serial);
        return miss();
    }
    if (nearest->m_eDistance >= ray.m_eFar) {
        // Beyond this stretch: the later stretch that reaches it takes it.
        ray.m_eNearest = nearest->m_eDistance;
        if (cache != nullptr) {
            cache->SetHit(serial);
            cache->m_eDistance = nearest->m_eDistance;
        }
        return miss();
    }
    const CHitRecord& hit = *nearest;
    ray.m_eHitDistance = hit.m_eDistance;
    ray.m_pHitObject = this;
    ray.m_pHitMember = hit.m_pObject;
    ray.m_pShadingObject = hit.m_pSurfaceObject;
    ray.m_pEnteredMember = hit.m_pEnteredObject;
    ray.m_hitPoint = hit.m_point;
    ray.m_geomNormal = hit.m_geomNormal;
    ray.m_normal = hit.m_normal;
    ray.m_eU = hit.m_eU;
    ray.m_eV = hit.m_eV;
    ray.m_dPdu = hit.m_dPdu;
    ray.m_dPdv = hit.m_dPdv;
    ray.m_objPoint = hit.m_objPoint;
    ray.m_surfPointA = hit.m_surfPointA;
    ray.m_surfPointB = hit.m_surfPointB;
    if (ray.m_pStats != nullptr)
        ++ray.m_pStats->m_nRayHits;
    return true;
}
