/*
 * Turns pointer motion into a translation step in two stages. Track casts the view ray and
 * TrackRay intersects it with the drag plane, leaving the step in m_vStep and adding it to
 * m_vTotal. ApplyToAll then runs the inherited pass, in which ApplyTo may replace that step by one
 * along the object's own axis or move a path follower instead. Track has to come before
 * ApplyToAll, because both stages measure horizontal motion as m_ptCurrent minus m_ptLast.
 */
#include "application/editing/DragTranslation.h"

#include "application/scene/objects/3dObject.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>

namespace {

constexpr uint32_t kPathClass = FourCharCode("path");

C3dVector Scaled(const C3dVector& v, double k)
{
    return {v.x * k, v.y * k, v.z * k};
}

C3dVector LinkAxis(C3dObject& object, int32_t constraint)
{
    C3dVector axis;
    if (constraint == 4)
        object.LinkDirectionX(axis);
    else if (constraint == 5)
        object.LinkDirectionY(axis);
    else
        object.LinkDirectionZ(axis);
    return axis;
}

} // namespace

int32_t CDragTranslation::ApplyToAll(bool skipCameras)
{
    const int32_t result = CTranslation::ApplyToAll(skipCameras);
    // Only after the pass, since ApplyTo still needs the difference between the two points; this
    // happens on a failed pass too.
    m_ptLast = m_ptCurrent;
    return result;
}

void CDragTranslation::Track(const C2iVector& pixel)
{
    C3dVector origin;
    C3dVector direction;
    if (m_pDraw != nullptr)
        m_pDraw->ScreenRay(pixel, origin, direction);
    CAppl* appl = CAppl::Appl();
    TrackRay(pixel, origin, direction, appl != nullptr && appl->CapsLockDown() != 0);
}

void CDragTranslation::TrackRay(
    const C2iVector& pixel, const C3dVector& origin, const C3dVector& direction, bool capsLock)
{
    m_ptCurrent = pixel;
    const int32_t dx = m_ptCurrent.x - m_ptLast.x;
    const C3dVector& n = m_vPlaneNormal;
    const double dn = direction.x * n.x + direction.y * n.y + direction.z * n.z;
    // The plane passes through m_vLastHit, so keeping this value gives a zero step.
    C3dVector hit = m_vLastHit;
    // A ray along the plane meets it nowhere: the pointer stays where it was.
    if (std::fabs(dn) >= kParallel) {
        const C3dVector toPlane {m_vLastHit.x - origin.x, m_vLastHit.y - origin.y, m_vLastHit.z - origin.z};
        // Distance along the ray in units of direction: from (0, 0, 10) along (0, 0, -1) to the
        // plane z = 0, dn is -1 and the numerator -10, so t is 10.
        const double t = (toPlane.x * n.x + toPlane.y * n.y + toPlane.z * n.z) / dn;
        hit = {origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
    }
    const C3dVector free {hit.x - m_vLastHit.x, hit.y - m_vLastHit.y, hit.z - m_vLastHit.z};
    C3dVector s = free;
    bool held = false;
    if (capsLock) {
        // Stays true only if no component reaches half a unit. m_vLastHit is then left alone, so
        // small motions add up over later calls until one component does.
        held = true;
        for (double* c : {&s.x, &s.y, &s.z}) {
            if (std::fabs(*c) < 0.5) {
                *c = 0;
            } else {
                *c = std::trunc(2 * *c) * 0.5;
                held = false;
            }
        }
    }
    m_vRawStep = s;
    m_vFreeStep = s;
    const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    const bool axisConstraint = m_nConstraint >= 4 && m_nConstraint <= 6;
    if (m_nConstraintFrame == 2 && axisConstraint) {
        if (dx == 0 || m_pReferenceObject == nullptr)
            s = {};
        else
            s = Scaled(LinkAxis(*m_pReferenceObject, m_nConstraint), std::fabs(s.x) * (dx < 0 ? -1 : 1));
    } else if (m_nConstraintFrame == 1 && axisConstraint) {
        // Each object's own axis, in ApplyTo.
    } else if (m_nConstraint != 0) {
        // The axis takes the whole length of the step and the horizontal motion only its sign.
        // Without Caps Lock, a step of (3, 4, 0) with the pointer moving right becomes (5, 0, 0)
        // for constraint 1 and (0, -5, 0) for constraint 2.
        const double signed_ = dx > 0 ? length : -length;
        if (dx == 0)
            s = {};
        else if (m_nConstraint == 1 || m_nConstraint == 4)
            s = {signed_, 0, 0};
        else if (m_nConstraint == 2 || m_nConstraint == 5)
            s = {0, -signed_, 0};
        else
            s = {0, 0, signed_};
    }
    if (capsLock && !held)
        s = free;
    m_vTotal = {m_vTotal.x + s.x, m_vTotal.y + s.y, m_vTotal.z + s.z};
    m_vStep = s;
    if (!held)
        m_vLastHit = hit;
}

int32_t CDragTranslation::ApplyTo(C3dObject& object, const SOrigObjInfo& info)
{
    if ((object.Flags() & C3dObject::kFollowPath) != 0) {
        if (object.Parent() != nullptr && object.Parent()->ClassTag() == kPathClass) {
            // Ten pixels to the right give a path step of 1.
            m_fPathStep = float(m_ptCurrent.x - m_ptLast.x) * kPathStepPerPixel;
            CAppl* appl = CAppl::Appl();
            return PathMove_(object, appl != nullptr && appl->SpaceDown() != 0);
        }
        // The flag has no meaning without a path as parent, so it is cleared and the object moves
        // like any other.
        object.SetFlags(C3dObject::kFollowPath, false);
    }
    if (m_nConstraintFrame == 1 && m_nConstraint >= 4 && m_nConstraint <= 6) {
        // Takes out the step added last, by TrackRay or for the previous object of this pass,
        // before this object's own is added. The length comes from m_vFreeStep because m_vStep is
        // overwritten here for each object.
        m_vTotal = {m_vTotal.x - m_vStep.x, m_vTotal.y - m_vStep.y, m_vTotal.z - m_vStep.z};
        const int32_t dx = m_ptCurrent.x - m_ptLast.x;
        m_vStep = dx == 0
            ? C3dVector {}
            : Scaled(LinkAxis(object, m_nConstraint), std::fabs(m_vFreeStep.x) * (dx > 0 ? 1 : -1));
        m_vTotal = {m_vTotal.x + m_vStep.x, m_vTotal.y + m_vStep.y, m_vTotal.z + m_vStep.z};
    }
    return CTranslation::ApplyTo(object, info);
}
