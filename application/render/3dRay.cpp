/*
 * Sets up rays and handles their lens move, the medium past a hit and owed hits. Root and child
 * rays share one private constructor, which tells them apart by a null parent; light rays have a
 * constructor of their own. The parent pointers let NextMedium walk back up the chain of rays, so
 * a parent must outlive its children. Where that chain gives no answer, the worker's stack of
 * objects is asked.
 */
#include "application/render/3dRay.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dObject.h"

#include <cmath>

C3dRay::C3dRay(C3dRay* parent, CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction,
    const C3dColor& weight, const C3dColor& pathWeight, double near, double far, C3dObject* medium,
    C3dObject* mediumMember, int32_t sample)
    : m_origin(origin)
    , m_direction(direction)
    , m_pWorker(&worker)
    , m_eNear(near)
    , m_eFar(far)
    , m_eNearest(far)
    , m_segmentStart(origin)
    , m_pParent(parent)
    , m_weight(weight)
    , m_pathWeight(pathWeight)
    , m_pMedium(medium)
    , m_pMediumMember(mediumMember)
    , m_nSample(sample)
{
    // Drawn before the branch below, because a root uses its own serial as the serial of its tree.
    worker.NextSerial(m_nSerialHigh, m_nSerialLow);
    if (!parent) {
        m_bCameraRay = 1;
        m_eKind = CRenderCounters::EKind::kCamera;
        m_nTreeSerial = Serial();
        return;
    }
    // A child copies what holds for the whole tree; the budget is a shared pointer, so spending by
    // one ray counts for all. The any-hit, parallel-light, point-light, from-eye and shadow-node
    // fields keep their defaults, and the kind stays a continuation until the maker changes it.
    m_nTreeSerial = parent->m_nTreeSerial;
    m_pParm = parent->m_pParm;
    m_pStats = parent->m_pStats;
    m_bCameraRay = parent->m_bCameraRay;
    m_bLightRay = parent->m_bLightRay;
    m_bPickRay = parent->m_bPickRay;
    m_bPickSelectedOnly = parent->m_bPickSelectedOnly;
    m_bPickUnselectedOnly = parent->m_bPickUnselectedOnly;
    m_bPickLocked = parent->m_bPickLocked;
    m_bUnboundedPlanes = parent->m_bUnboundedPlanes;
    m_nBounces = parent->m_nBounces;
    m_nInternalReflections = parent->m_nInternalReflections;
    m_pRayBudget = parent->m_pRayBudget;
    m_nDepth = parent->m_nDepth + 1;
}

C3dRay::C3dRay(CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction,
    const C3dColor& weight, const C3dColor& pathWeight, double near, double far, C3dObject* medium,
    C3dObject* mediumMember, int32_t sample)
    : C3dRay(nullptr, worker, origin, direction, weight, pathWeight, near, far, medium, mediumMember, sample)
{
}

C3dRay::C3dRay(CRenderWorker& worker, const C3dVector& origin, const C3dVector& direction,
    const C3dColor& weight, const C3dColor& pathWeight, double near, double far, int32_t sample)
    : C3dRay(nullptr, worker, origin, direction, weight, pathWeight, near, far, nullptr, nullptr, sample)
{
}

C3dRay::C3dRay(C3dRay& parent, const C3dVector& origin, const C3dVector& direction, const C3dColor& weight,
    const C3dColor& pathWeight, double near, double far, C3dObject* medium, C3dObject* mediumMember,
    int32_t sample)
    : C3dRay(&parent, *parent.m_pWorker, origin, direction, weight, pathWeight, near, far, medium,
        mediumMember, sample)
{
}

// This constructor does not delegate to the private one, so a field added there for children has
// to be considered here too. The camera and picking marks stay 0 whatever the parent has, while
// the picking filters are passed on. Near, far and medium come from light, and the distance to go
// starts at far.
C3dRay::C3dRay(C3dRay& parent, const C3dVector& origin, const C3dVector& direction, const SLightRay& light)
    : m_origin(origin)
    , m_direction(direction)
    , m_nTreeSerial(parent.m_nTreeSerial)
    , m_pWorker(parent.m_pWorker)
    , m_pParm(parent.m_pParm)
    , m_eNear(light.near)
    , m_eFar(light.far)
    , m_eNearest(light.far)
    , m_eLightDistance(light.far)
    , m_segmentStart(origin)
    , m_pStats(parent.m_pStats)
    , m_exitPoint(C3dVector::SUnset {})
    , m_bLightRay(1)
    , m_bPickSelectedOnly(parent.m_bPickSelectedOnly)
    , m_bPickUnselectedOnly(parent.m_bPickUnselectedOnly)
    , m_bPickLocked(parent.m_bPickLocked)
    , m_bUnboundedPlanes(parent.m_bUnboundedPlanes)
    , m_bAnyHit(light.anyHit)
    , m_eKind(CRenderCounters::EKind::kLight)
    , m_pParent(&parent)
    , m_weight {1, 1, 1}
    , m_pathWeight {1, 1, 1}
    , m_nBounces(parent.m_nBounces)
    , m_nInternalReflections(parent.m_nInternalReflections)
    , m_pRayBudget(parent.m_pRayBudget)
    , m_objOrigin(C3dVector::SUnset {})
    , m_objDirection(C3dVector::SUnset {})
    , m_pMedium(light.medium)
    , m_pMediumMember(light.mediumMember)
    , m_nSample(parent.m_nSample)
    , m_hitPoint(C3dVector::SUnset {})
    , m_geomNormal(C3dVector::SUnset {})
    , m_normal(C3dVector::SUnset {})
    , m_dPdu(C3dVector::SUnset {})
    , m_dPdv(C3dVector::SUnset {})
    , m_objPoint(C3dVector::SUnset {})
    , m_surfPointA(C3dVector::SUnset {})
    , m_surfPointB(C3dVector::SUnset {})
    , m_boxReciprocal(C3dVector::SUnset {})
    , m_owedPoint(C3dVector::SUnset {})
    , m_owedNormal(C3dVector::SUnset {})
{
    m_pWorker->NextSerial(m_nSerialHigh, m_nSerialLow);
    if (m_bAnyHit == 0)
        ClearHitRecord_();
}

// The vectors reset here are the hit vectors that the light ray constructor leaves unset. One
// added to that constructor's unset members must be reset here as well, or shading after a
// nearest-hit query could read garbage.
void C3dRay::ClearHitRecord_()
{
    m_hitPoint = {};
    m_geomNormal = {};
    m_normal = {};
    m_eU = 0;
    m_eV = 0;
    m_dPdu = {};
    m_dPdv = {};
    m_objPoint = {};
    m_nHitPart = 0;
    m_nHitIndex = 0;
    m_surfPointA = {};
    m_surfPointB = {};
}

void C3dRay::MakeBoxReciprocal_() const
{
    // Avoids a division by zero, also for -0, which compares equal to 0 and so gets the positive
    // constant. Direction (0.5, 0, -1) gives (2, kZeroReciprocal, -1).
    const auto reciprocal = [](double d) { return d == 0 ? kZeroReciprocal : 1 / d; };
    m_boxReciprocal = {reciprocal(m_direction.x), reciprocal(m_direction.y), reciprocal(m_direction.z)};
    // Remembering the direction is what lets BoxReciprocal notice a later change, such as the one
    // MoveAcrossLens makes.
    m_boxReciprocalFor = m_direction;
}

void C3dRay::SettleOwed_()
{
    // Only the object that still holds the final hit may settle, since its owed point would
    // otherwise overwrite the record of the nearer hit. Called with m_pOwedBy set; clearing it
    // makes a second SettleHit do nothing.
    if (m_pOwedBy == m_pHitObject)
        m_pOwedBy->SettleOwedHit(*this);
    m_pOwedBy = nullptr;
}

bool C3dRay::FocusPoint(
    const C3dViewgrid& view, int32_t sample, double focalDistance, double aperture, C3dVector& focus) const
{
    if (sample < 0 || focalDistance == 0 || aperture == 0)
        return false;
    // A panoramic view keeps this value, so its points of focus lie at one distance along each
    // ray, on a sphere rather than a plane.
    double c = focalDistance;
    if (!view.IsPanoramic()) {
        // Distance along the ray to the plane of focus, focalDistance ahead of the image plane's centre.
        const C3dVector f = view.Row(2);
        const double along = DotProduct(m_direction, f);
        if (std::fabs(along) < 1e-10)
            return false;
        const C3dVector onPlane = C3dVector::Add(view.Row(3), f.MulScalar(focalDistance));
        // With the origin at the image plane's centre, a focal distance of 10 and a ray whose
        // cosine to the view axis is 0.5, this gives 10 / 0.5 = 20. The test above keeps the
        // divisor away from zero.
        c = DotProduct(VectorDifference(onPlane, m_origin), f) / along;
    }
    focus = C3dVector::Add(m_origin, m_direction.MulScalar(c));
    return true;
}

void C3dRay::MoveAcrossLens(const C3dViewgrid& view, const C2Vector& lens, const C3dVector& focus)
{
    // The origin moves first and the direction is then taken from the new origin, so the ray still
    // passes through focus. That point must therefore be found before this call.
    m_origin = C3dVector::Add(m_origin,
        C3dVector::Add(view.Row(0).MulScalar(double(lens.x)), view.Row(1).MulScalar(double(lens.y))));
    C3dVector d = VectorDifference(focus, m_origin);
    const double length = std::sqrt(d.SquaredLength());
    // An origin that lands on the focus has no direction to it, so the old one stays.
    if (length > 0)
        m_direction = d.MulScalar(1 / length);
}

void C3dRay::ApplyLens()
{
    if (m_pParm == nullptr || m_pParm->m_pViewgrid == nullptr)
        return;
    const C3dRaytraceParm& parm = *m_pParm;
    ApplyLens(*parm.m_pViewgrid, m_nSample, parm.m_eFocalDistance, parm.m_eAperture,
        [&](int32_t sample, double aperture) {
            return parm.DiscSample(m_pWorker->m_random, sample, aperture);
        });
}

// Looks for no surface hit: the set-up finds the starting medium, and without a set-up the ray
// keeps the one it has.
void C3dRay::FindHits()
{
    if (m_pParm != nullptr)
        m_pParm->SetCameraRayMedium(*this);
}

bool C3dRay::NextMedium(C3dObject*& medium, C3dObject*& member) const
{
    // Cleared first, so that each return that finds nothing means open space.
    medium = nullptr;
    member = nullptr;
    if (m_pHitObject == nullptr)
        return false;
    if (!m_pHitObject->IsRayInside(*this)) {
        medium = m_pHitObject;
        member = m_pHitMember != nullptr && m_pEnteredMember != nullptr ? m_pEnteredMember : m_pHitMember;
        return true;
    }
    // Leaving: the medium of the ray that entered the object being left, unless the ray is no longer
    // inside that one either; then the search goes on for the ray that entered it.
    const C3dObject* leaving = m_pHitObject;
    // The ray sought hit the object from another medium. Say a root in open space hits water, its
    // child hits glass, and the grandchild leaves the glass: the grandchild is skipped, as its
    // medium is the glass, and the child answers water. If the point is no longer in the water,
    // the search goes on for the ray that entered the water, and the root answers open space.
    for (const C3dRay* ray = this; ray != nullptr; ray = ray->m_pParent) {
        if (ray->m_pHitObject != leaving || ray->m_pMedium == leaving)
            continue;
        if (ray->m_pMedium == nullptr || ray->m_pMedium->IsRayInside(*this)) {
            medium = ray->m_pMedium;
            member = ray->m_pMediumMember;
            return false;
        }
        leaving = ray->m_pMedium;
    }
    // The stack holds the object being left too when the ray tree started inside it.
    int32_t it = 0;
    // Reached when no ray of the chain settles it. With glass on top of water and the glass being
    // left, the glass entry is passed over and water is the answer.
    if (m_pWorker != nullptr)
        for (const C3dObjectStack::SEntry* entry = m_pWorker->m_workStack.Top(it); entry != nullptr;
             entry = m_pWorker->m_workStack.Next(it))
            if (entry->object != m_pHitObject) {
                medium = entry->object;
                member = entry->member;
                break;
            }
    return false;
}

void C3dRay::UpdateMediumStack() const
{
    if (m_pHitObject == nullptr || m_pWorker == nullptr)
        return;
    // The branches run opposite to the crossing: a hit that NextMedium takes as entering removes
    // the entry, and one it takes as leaving pushes it.
    if (m_pHitObject->IsRayInside(*this))
        static_cast<void>(m_pWorker->m_workStack.Push(m_pHitObject, m_pHitMember));
    else
        m_pWorker->m_workStack.Remove(m_pHitObject, m_pHitMember);
}

// A point on a face counts as outside: with halfSize 0.5, x = 0.5 fails. A halfSize of 0 holds no
// point.
bool IsInsideCube(const C3dVector& point, double halfSize)
{
    return point.x > -halfSize && point.x < halfSize && point.y > -halfSize && point.y < halfSize
        && point.z > -halfSize && point.z < halfSize;
}

// Compares axis by axis, not by distance: with tolerance 1, points 0.9 apart on all three axes are
// near although about 1.56 apart. A tolerance of 0 fails even for equal points.
bool IsNearPoint(const C3dVector& a, const C3dVector& b, double tolerance)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance
        && std::fabs(a.z - b.z) < tolerance;
}
