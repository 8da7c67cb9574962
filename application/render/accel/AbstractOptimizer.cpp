/*
 * Holds the tests that acceleration structures share. For filling a structure, Admits filters
 * objects, Enlarge pads boxes, Record notes what later tests read and LinkMetaballs joins
 * overlapping blobs. During a query, Search can hand its candidates to TestRecord, which tries the
 * stamp, the box and the filter before the object's own intersection and narrows the ray at each
 * hit. Query settles the owed hit once the search is over.
 */
#include "application/render/accel/AbstractOptimizer.h"

#include "application/materials/material/3dMaterial.h"
#include "application/render/3dRay.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/blob/3dBlob.h"

#include <algorithm>

namespace {

// Clips the ray's interval against the two planes of each axis. With an interval of 0 to 10 and
// planes met at 2 and 4 on x and at 5 and 7 on y, entry ends at 5 and exit at 4, so the box is
// missed.
inline bool Reachable(const C3dBox& box, const C3dRay& ray)
{
    const C3dVector& reciprocal = ray.BoxReciprocal();
    double entry = ray.m_eNear;
    double exit = ray.m_eNearest;
    for (int i = 0; i < 3; ++i) {
        const double o = AxisOf(ray.m_origin, i);
        const double r = AxisOf(reciprocal, i);
        const double t1 = r * (AxisOf(box.min, i) - o);
        const double t2 = r * (AxisOf(box.max, i) - o);
        entry = std::max(entry, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    return entry <= exit;
}

inline bool Accepts(const C3dRay& ray, C3dObject& object, bool light)
{
    const uint32_t flags2 = object.Flags2();
    if (!ray.m_bPickRay) {
        // The mask has two bits, and either one alone hides the object.
        if (flags2 & CAbstractOptimizer::kHiddenFromRender)
            return false;
        if (light && (ray.m_bLightRay || (flags2 & CAbstractOptimizer::kSeenByCamera) == 0))
            return false;
        return true;
    }
    if (flags2 & CAbstractOptimizer::kNotPickable)
        return false;
    if (!ray.m_bPickLocked && object.IsLocked(false))
        return false;
    if (!object.IsSelectable() || !object.IsVisible())
        return false;
    if (ray.m_bPickSelectedOnly && !object.IsSelected())
        return false;
    if (ray.m_bPickUnselectedOnly && object.IsSelected())
        return false;
    return true;
}

} // namespace

bool CAbstractOptimizer::Query(C3dRay& ray)
{
    const bool hit = Search(ray);
    ray.SettleHit();
    return hit;
}

bool CAbstractOptimizer::BoxReachable(const C3dBox& box, const C3dRay& ray)
{
    return Reachable(box, ray);
}

void CAbstractOptimizer::ForgetNeighbours(C3dObject& object)
{
    // LinkMetaballs only adds links, so those of an earlier build have to be dropped separately.
    if (object.ClassTag() == C3dBlob::kClassTag)
        static_cast<C3dBlob&>(object).ClearNeighbours();
}

void CAbstractOptimizer::LinkMetaballs(const SOptimizerObject* records, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (records[i].object->ClassTag() != C3dBlob::kClassTag)
            continue;
        auto& blob = static_cast<C3dBlob&>(*records[i].object);
        // Looking only at earlier records meets each pair once, hence the links in both
        // directions.
        for (size_t j = 0; j < i; ++j) {
            if (records[j].object->ClassTag() != C3dBlob::kClassTag)
                continue;
            auto& other = static_cast<C3dBlob&>(*records[j].object);
            if (C3dObject::BoundsOverlap(blob, other)) {
                blob.AddNeighbour(&other);
                other.AddNeighbour(&blob);
            }
        }
        blob.AddNeighbour(&blob);
    }
}

bool CAbstractOptimizer::Admits(C3dObject& object)
{
    if (object.Flags2() & (kLeftOut | kHiddenFromRender))
        return false;
    // A linked child is judged by its own flags alone, even under a hidden group.
    if (object.Flags2() & C3dObject::kLinkedChild)
        return true;
    for (C3dObject* parent = object.Parent(); parent != nullptr && parent->IsGroup();
         parent = parent->Parent())
        if ((parent->Flags2() & kHiddenFromRender) != 0 && (parent->Flags() & kOpenGroup) == 0)
            return false;
    return true;
}

void CAbstractOptimizer::Enlarge(C3dBox& box)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double e = AxisOf(box.max, axis) - AxisOf(box.min, axis);
        // The padding goes on both sides: 2 to 4 becomes 1.98 to 4.02. For an inverted box e and p
        // are negative, which moves its ends further apart, so it stays inverted.
        const double p = (e <= -1e-10 || e >= 1e-10) ? e * 0.01 : 1e-7;
        AxisOf(box.min, axis) -= p;
        AxisOf(box.max, axis) += p;
    }
}

bool RayAcceptsObject(const C3dRay& ray, C3dObject& object)
{
    return Accepts(ray, object, object.FamilyTag() == C3dObject::kFamLight);
}

SOptimizerObject CAbstractOptimizer::Record(C3dObject& object, const C3dBox& box)
{
    SOptimizerObject record {&object, box};
    record.light = object.FamilyTag() == C3dObject::kFamLight ? 1 : 0;
    switch (object.ClassTag()) {
    case kClassSphere:
    case kClassCube:
    case kClassPyramid:
    case kClassCylinder:
    case kClassCone:
    case kClassCircle:
    case kClassSquare:
    case kClassTorus:
    case kClassPlane:
    case kClassSlab:
        record.primitive = object.IsGroup() ? 0 : 1;
        break;
    default:
        break;
    }
    return record;
}

bool CAbstractOptimizer::TestRecord(C3dRay& ray, const SOptimizerObject& record, bool boxTest) const
{
    C3dObject& object = *record.object;
    const uint64_t serial = ray.Serial();
    // C3dObject::RayCache, with the worker's look-up inlined.
    CObjectRayCache* cache = ray.m_pWorker != nullptr
        ? ray.m_pWorker->RayCache(object.RayCacheSlot(), object.RayCacheOwner())
        : nullptr;
    // An object can sit in several leaves of the BSP tree, so one ray may bring it here
    // repeatedly. Without a worker there is no cache, and each visit tests it anew.
    const auto missed = [&] { return cache != nullptr && cache->HoldsMiss(serial); };
    const auto stamp = [&] {
        if (cache != nullptr)
            cache->SetMiss(serial);
    };
    if (missed())
        return false;
    if (boxTest && m_fBoxTest) {
        bool pass = false;
        if (cache != nullptr && cache->HoldsHit(serial)) {
            // This ray already has a hit with the object, so its distance replaces the box: 8
            // passes while m_eNearest is 10 and fails once a nearer hit has made that 6.
            pass = ray.m_eNear <= cache->m_eDistance && cache->m_eDistance <= ray.m_eNearest;
        } else {
            pass = Reachable(record.box, ray);
        }
        if (!pass) {
            // Further hits only bring m_eNearest closer, so a box beyond it stays out of reach and
            // the miss can hold for the whole serial.
            stamp();
            return false;
        }
    }
    if (!Accepts(ray, object, record.light != 0))
        return false;
    if (ray.m_pWorker != nullptr)
        ++ray.m_pWorker->m_nObjectsTested;
    // A render ray's hit on a primitive of a plain material is shaded without surface parameters.
    const uint8_t wantSurface = ray.m_bWantSurface;
    if (record.primitive != 0 && ray.m_bPickRay == 0) {
        const C3dMaterial* material = object.Material();
        if (material != nullptr && (material->Flags() & C3dMaterial::kFlagTextured) == 0)
            ray.m_bWantSurface = 0;
    }
    // A miss is recorded by the object itself, which also keeps a hit found beyond this stretch.
    ray.m_pDeferrable = &object;
    const bool hit = object.Intersect(ray);
    ray.m_pDeferrable = nullptr;
    // Put back on hit and miss alike, or the next record would inherit the request of an
    // untextured primitive.
    ray.m_bWantSurface = wantSurface;
    if (!hit)
        return false;
    // The BSP tree's TestLeaf_ relies on m_eFar being the hit distance when this returns true.
    ray.m_eFar = ray.m_eHitDistance;
    ray.m_eNearest = ray.m_eHitDistance;
    return true;
}
