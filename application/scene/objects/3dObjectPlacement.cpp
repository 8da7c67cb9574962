// The placement operations of a scene object: reading its frame, moving, turning, sizing, aiming,
// flipping, resetting and snapping it. Each change ends with a fresh stamp and a placement notice.
#include "application/scene/objects/3dObject.h"

#include "framework/foundation/Math.h"

#include <cmath>

namespace {

// Reads and edits an object's pose through two matrices: the link matrix, which hangs under the
// parent by way of the offset matrix, and the own matrix, which sits between the object and its
// link frame. The world position is the own translation carried through the link matrix, so an
// edit moves either the link frame or the own translation. SetRotation and SetSize read the whole
// placement, replace one part and pass it to SetPlacement. Move goes through SetPosition, which
// ends in SetLinkPosition unless the own translation is meant. m_pendingChanges gathers what
// changed, and m_flags marks the frame box stale.
C3dVector Translation(const C34Matrix& m)
{
    return {m.m[9], m.m[10], m.m[11]};
}

// Divides out the scale that the row carries, which leaves a pure direction; the row must not have
// zero length.
C3dVector UnitRow(const C34Matrix& m, int r)
{
    C3dVector v = MatrixRow(m, r);
    v.Scale(CMath::sqrtinv_(v.SquaredLength()));
    return v;
}

// The element of v along axis 0, 1 or 2.
double& Axis(C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
double Axis(const C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

void C3dObject::WorldPosition(C3dVector& out)
{
    out = Translation(m_placement.WorldMatrix());
}

void C3dObject::LinkPosition(C3dVector& out)
{
    out = Translation(m_placement.LinkMatrix());
}

void C3dObject::LinkDirectionX(C3dVector& out)
{
    out = UnitRow(m_placement.LinkMatrix(), 0);
}

void C3dObject::LinkDirectionY(C3dVector& out)
{
    out = UnitRow(m_placement.LinkMatrix(), 1);
}

void C3dObject::LinkDirectionZ(C3dVector& out)
{
    out = UnitRow(m_placement.LinkMatrix(), 2);
}

// The angles are taken from the rotation that DecomposeMatrix splits off, because scale and shear
// in the link matrix would distort them.
void C3dObject::LinkRotation(C3dVector& angles)
{
    CTransformation::SComp comps;
    C34Matrix rotation;
    DecomposeMatrix(m_placement.LinkMatrix(), comps, &rotation);
    rotation.ToEulerAngles(angles);
}

// Multiplies the frame box extent by the link scale: an extent of 4 at scale 0.5 gives 2.
// SetPlacement runs the same relation backwards.
void C3dObject::Size(C3dVector& out)
{
    const C3dVector extent = FrameBounds().Extent();
    const C3dVector& scale = m_placement.LinkComps().scale;
    out.Set(extent.x * scale.x, extent.y * scale.y, extent.z * scale.z);
}

void C3dObject::GetPlacement(
    C3dVector& position, C3dVector& angles, C3dVector& size, C3dVector& shear, C3dVector* worldPosition)
{
    LinkPosition(position);
    LinkRotation(angles);
    Size(size);
    shear = m_placement.LinkComps().shear;
    if (worldPosition != nullptr)
        WorldPosition(*worldPosition);
}

// Rebuilds the link matrix from rotation, shear and position, with the size turned into row
// factors. Without worldPosition the own translation is left alone; with it, the own translation
// is solved so that the world position lands there.
void C3dObject::SetPlacement(const C3dVector& position, const C3dVector& angles, const C3dVector& size,
    const C3dVector& shear, const C3dVector* worldPosition)
{
    CTransformation::SComp comps;
    comps.SetIdentity();
    comps.location.position = position;
    comps.shear = shear;
    C34Matrix rotation;
    rotation.SetFromEulerAngles(angles);
    const C3dVector extent = FrameBounds().Extent();
    C3dVector factors;
    for (int axis = 0; axis < 3; ++axis) {
        const double e = Axis(extent, axis);
        // A size of 50 on an extent of 100 gives a factor of 0.5. An axis with practically no
        // extent keeps factor 1, since the division would blow up.
        double f = (e <= -1e-10 || e >= 1e-10) ? Axis(size, axis) / e : 1;
        // A zero factor would make the link matrix singular, and its inverse is needed further
        // down. The tiny replacement keeps the sign, so a mirrored axis stays mirrored.
        if (std::fabs(f) <= 1e-7)
            f = std::signbit(f) ? -1e-7 : 1e-7;
        Axis(factors, axis) = f;
    }
    C34Matrix link;
    ComposeMatrix(comps, link, &rotation);
    // Only the three axis rows are scaled; the translation in the fourth row must keep the
    // requested position.
    for (int r = 0; r < 3; ++r)
        SetMatrixRow(link, r, MatrixRow(link, r).MulScalar(Axis(factors, r)));
    m_placement.SetLinkMatrix(link);
    if (worldPosition != nullptr) {
        C3dVector own;
        // The difference of two points is a direction, so TransformVector is used and not
        // TransformPoint. The inverse has to belong to the new link matrix, which is why this
        // follows SetLinkMatrix.
        m_placement.InverseLinkMatrix().TransformVector(VectorDifference(*worldPosition, position), own);
        m_placement.SetOwnTranslation(own);
        m_flags |= kFrameBoxStale;
    }
    Notify();
}

void C3dObject::SetRotation(const C3dVector& angles)
{
    C3dVector position, old, size, shear;
    GetPlacement(position, old, size, shear);
    // Marked before the call because SetPlacement ends with Notify.
    m_pendingChanges |= kChangedRotation;
    SetPlacement(position, angles, size, shear);
}

void C3dObject::SetSize(const C3dVector& size)
{
    C3dVector position, angles, old, shear;
    GetPlacement(position, angles, old, shear);
    m_pendingChanges |= kChangedScale;
    SetPlacement(position, angles, size, shear);
}

void C3dObject::ParentToWorld(const C3dVector& point, C3dVector& out, const C34Matrix* matrix)
{
    // The point passes through unchanged for an unlinked object even when a matrix is given.
    if ((matrix == nullptr && m_parent == nullptr) || (m_flags & kLinkUnlinked) != 0) {
        out = point;
        return;
    }
    const C34Matrix& frame = matrix != nullptr ? *matrix : m_parent->Placement().LinkMatrix();
    // Here the rotation and scale of the frame are ignored: a frame at x 10 takes a point at x 1
    // to x 11 however it is turned.
    if ((m_flags & kLinkTranslateOnly) != 0)
        out = C3dVector::Add(point, Translation(frame));
    else
        frame.TransformPoint(point, out);
}

// Without link switches the parent's inverse link matrix gives the answer. With them, the point is
// tried out as this object's link position, the offset that SetLinkPosition derives is returned,
// and the former offset is put back.
void C3dObject::WorldToParent(const C3dVector& point, C3dVector& out)
{
    if (m_parent == nullptr || (m_flags & kLinkUnlinked) != 0) {
        out = point;
        return;
    }
    if ((m_flags & kLinkSwitches) == 0) {
        m_parent->Placement().InverseLinkMatrix().TransformPoint(point, out);
        return;
    }
    const C3dVector saved = m_placement.OffsetTranslation();
    SetLinkPosition(point, false);
    out = m_placement.OffsetTranslation();
    m_placement.SetOffsetTranslation(saved);
}

void C3dObject::LinkMatrixWithOffset(C34Matrix& out, const C34Matrix* offset)
{
    out = m_placement.LinkMatrixFor(offset != nullptr ? *offset : m_placement.OffsetMatrix());
}

// Moves the link origin to a world point by solving for the offset translation. With keep, the own
// translation absorbs the shift and the world position stays: in an unturned, unscaled frame,
// moving the origin from x 2 to x 5 with an own translation of 4 leaves 1, and the world x is
// still 6.
void C3dObject::SetLinkPosition(const C3dVector& point, bool keep)
{
    const C3dVector world = Translation(m_placement.WorldMatrix());
    const C3dVector oldOrigin = Translation(m_placement.LinkMatrix());
    C34Matrix target = m_placement.LinkMatrix();
    target.SetTranslation(point.x, point.y, point.z);
    if (keep) {
        m_flags |= kFrameBoxStale;
        C3dVector own;
        target.Inverse().TransformPoint(world, own);
        m_placement.SetOwnTranslation(own);
        if (IsGroup()) {
            // Members hang on the group's link frame, so they are first shifted the opposite way.
            // If the origin goes from x 2 to x 5, they move by -3 here, while the old frame still
            // applies, and the group's own move then carries them back by +3.
            const C3dVector shift = VectorDifference(oldOrigin, point);
            for (uint32_t i = 0; i < ChildCount(); ++i) {
                C3dObject* member = ChildAt(i);
                if ((member->m_flags2 & kLinkedChild) == 0 && (member->m_flags & kLinkUnlinked) == 0)
                    member->MoveLinkPosition(shift, false);
            }
        }
        m_pendingChanges |= kChangedOrigin;
    }
    if ((m_flags & kFollowPath) == 0)
        m_pendingChanges |= kChangedLocation;

    const uint32_t switches = m_flags & kLinkSwitches;
    C3dVector offset = point;
    if (m_parent != nullptr && (switches & kLinkUnlinked) == 0) {
        CTransformation& above = m_parent->Placement();
        if (switches == 0 || m_parent->ClassTag() == kClassPath
            || ((switches & (kLinkNoScale | kLinkNoRotation)) != 0 && (switches & kLinkTranslateOnly) == 0)) {
            above.InverseLinkMatrix().TransformPoint(point, offset);
        } else if ((switches & kLinkTranslateOnly) != 0) {
            // Only the parent's translation applies, so a subtraction undoes it: a parent at x 10
            // and a point at x 13 give an offset of 3.
            offset = VectorDifference(point, Translation(above.LinkMatrix()));
        } else {
            C34Matrix inverse;
            m_placement.InverseParentFrame(inverse);
            inverse.TransformPoint(point, offset);
        }
    }
    m_placement.SetOffsetTranslation(offset);
    Notify();
}

void C3dObject::MoveLinkPosition(const C3dVector& delta, bool keep)
{
    C3dVector origin;
    LinkPosition(origin);
    SetLinkPosition(C3dVector::Add(origin, delta), keep);
}

// Brings the world position to the point. With own, the link frame stays and only the own
// translation changes; otherwise the link origin moves by the distance still missing, and the
// world position follows by the same amount because the link's rotation and scale do not change.
void C3dObject::SetPosition(const C3dVector& point, bool own)
{
    if (own) {
        C3dVector local;
        m_placement.InverseLinkMatrix().TransformPoint(point, local);
        m_placement.SetOwnTranslation(local);
        m_pendingChanges |= kChangedOrigin;
        Notify();
        return;
    }
    m_flags |= kFrameBoxStale;
    C3dVector world;
    WorldPosition(world);
    MoveLinkPosition(VectorDifference(point, world), false);
    m_pendingChanges |= kChangedLocation;
}

void C3dObject::Move(const C3dVector& delta, bool own)
{
    C3dVector world;
    WorldPosition(world);
    SetPosition(C3dVector::Add(world, delta), own);
}

// Shifts the link's rotation, scale and shear into the own matrix without changing the object in
// the world. With link scale 2 and own scale 3, the own matrix ends at 6 and the link at 1.
void C3dObject::UpdateMatrices(bool children)
{
    const C34Matrix own = m_placement.OwnMatrix();
    C34Matrix offset = m_placement.OffsetMatrix();
    const C3dVector t = Translation(offset);
    offset.SetTranslation(0, 0, 0);
    C34Matrix link = m_placement.LinkMatrix();
    link.SetTranslation(0, 0, 0);
    m_placement.OwnMatrix() = C34Matrix::Product(own, link);
    m_flags |= kFrameBoxStale;
    // The inverse offset times the link leaves the parent's part. Its inverse, used as the new
    // offset, cancels that part, so the translations are zeroed beforehand and the offset's is
    // restored afterwards.
    C34Matrix frame = C34Matrix::Product(offset.Inverse(), link).Inverse();
    frame.SetTranslation(t.x, t.y, t.z);
    m_placement.OffsetMatrix() = frame;
    // The two matrices were written through references, so the placement must be told before
    // anyone is notified.
    m_placement.Invalidate();
    Notify();
    if (children)
        for (uint32_t i = 0; i < ChildCount(); ++i)
            ChildAt(i)->Notify();
}

void C3dObject::SetToUnity()
{
    if (IsLocked(false))
        return;
    const C3dVector t = m_placement.OffsetTranslation();
    C34Matrix offset;
    if (m_parent != nullptr) {
        // With a default matrix in place of the offset, this shows what the parent alone
        // contributes; the inverse then cancels its rotation and scale, while the offset
        // translation t is kept.
        C34Matrix link = m_placement.LinkMatrixFor(C34Matrix {});
        link.SetTranslation(0, 0, 0);
        offset = link.Inverse();
    }
    offset.SetTranslation(t.x, t.y, t.z);
    m_placement.OffsetMatrix() = offset;
    m_placement.Invalidate();
    m_pendingChanges = kChangedRotation | kChangedScale | kChangedShear;
    Notify();
}

// Takes the link matrix apart and puts it together again with unit scale and no shear, so rotation
// and position survive.
void C3dObject::ResetScale()
{
    if (IsLocked(false))
        return;
    CTransformation::SComp comps;
    C34Matrix rotation;
    DecomposeMatrix(m_placement.LinkMatrix(), comps, &rotation);
    comps.scale.Set(1, 1, 1);
    comps.shear.Clear();
    C34Matrix link;
    ComposeMatrix(comps, link, &rotation);
    m_placement.SetLinkMatrix(link);
    m_pendingChanges |= kChangedRotation | kChangedScale | kChangedShear;
    Notify();
}

void C3dObject::ResetRotation()
{
    if (IsLocked(false))
        return;
    SetRotation(C3dVector(0, 0, 0));
}

void C3dObject::ResetPosition()
{
    if (IsLocked(false))
        return;
    // A tree is lifted through its own translation by twice the depth of its shape box: a lowest y
    // of -0.5 gives a height of 1.
    if (ClassTag() == kClassTree)
        SetPosition(C3dVector(0, -2 * ShapeBox().min.y, 0), true);
    else
        SetPosition(C3dVector(0, 1, 0), false);
}

// Negates one column of the three axis rows, which mirrors the object along that axis of the
// surrounding space and not along its own. The link origin is unaffected, and an axis outside 0 to
// 2 leaves the matrix as it is.
void C3dObject::Flip(int32_t axis)
{
    if (axis >= 0 && axis <= 2) {
        C34Matrix link = m_placement.LinkMatrix();
        for (int r = 0; r < 3; ++r)
            link.m[3 * r + axis] = -link.m[3 * r + axis];
        m_placement.SetLinkMatrix(link);
        m_pendingChanges |= kChangedRotation | kChangedScale | kChangedShear;
        m_flags |= kFrameBoxStale;
    }
    Notify();
}

// Replaces the link rotation with a frame whose chosen axis runs along the line to the target;
// position, scale and shear come from the decomposed matrix.
void C3dObject::PointAt(const C3dVector& target, bool world)
{
    CTransformation::SComp comps;
    C34Matrix rotation;
    DecomposeMatrix(m_placement.LinkMatrix(), comps, &rotation);
    const C3dVector origin = Translation(world ? m_placement.WorldMatrix() : m_placement.LinkMatrix());
    C3dVector d = VectorDifference(target, origin);
    const double length = std::sqrt(d.SquaredLength());
    // A target on top of the origin gives no direction, and dividing by the length would fail.
    if (length < 1e-7)
        return;
    const C3dVector n = d.MulScalar(1 / length);
    // Pointing away turns the frame half round about its third axis: n and the axis derived from it
    // are negated.
    const double sign = (m_flags & kAimAway) != 0 ? -1 : 1;
    const auto unit = [](C3dVector v) {
        v.Scale(CMath::sqrtinv_(v.SquaredLength()));
        return v;
    };
    C3dVector r0, r1, r2;
    if ((m_flags & kAimZ) != 0) {
        // The first axis is made level by taking it perpendicular to n in the xz plane. When n is
        // almost vertical that vector vanishes, so another perpendicular is used. For n = (0, 0,
        // 1) the rows come out as the identity. The cross product of two negated axes is
        // unchanged, so the sign leaves r1 alone.
        r0 = unit(1 - std::fabs(n.y) >= 1e-7 ? C3dVector(n.z, 0, -n.x) : C3dVector(-n.y, n.x, 0))
                 .MulScalar(sign);
        r2 = n.MulScalar(sign);
        r1 = unit(CrossProduct(r2, r0));
    } else if ((m_flags & kAimX) != 0) {
        r2 = unit(1 - std::fabs(n.y) >= 1e-7 ? C3dVector(-n.z, 0, n.x) : C3dVector(0, -n.z, n.y))
                 .MulScalar(sign);
        r0 = n.MulScalar(sign);
        r1 = unit(CrossProduct(r2, r0));
    } else if ((m_flags & kAimY) != 0) {
        r0 = unit(1 - std::fabs(n.z) >= 1e-7 ? C3dVector(n.y, -n.x, 0) : C3dVector(n.z, 0, -n.x))
                 .MulScalar(sign);
        r1 = n.MulScalar(sign);
        r2 = unit(CrossProduct(r0, r1));
    } else {
        return;
    }
    SetMatrixRow(rotation, 0, r0);
    SetMatrixRow(rotation, 1, r1);
    SetMatrixRow(rotation, 2, r2);
    C34Matrix link;
    ComposeMatrix(comps, link, &rotation);
    m_placement.SetLinkMatrix(link);
}

// Works out, axis by axis, the shortest move of the world box centre to a multiple of the step; a
// centre exactly halfway goes away from zero.
void C3dObject::SnapToGrid(const C3dVector& steps, C3dVector* offsets)
{
    if (IsLocked(false))
        return;
    const C3dVector centre = WorldBounds().Centre();
    C3dVector correction;
    for (int axis = 0; axis < 3; ++axis) {
        const double step = Axis(steps, axis);
        double& move = Axis(correction, axis);
        // fmod by a zero step gives no number, so such an axis is passed over.
        if (-1e-10 < step && step < 1e-10)
            continue;
        const double r = std::fmod(Axis(centre, axis), step);
        if (-1e-10 < r && r < 1e-10)
            continue;
        const double half = std::fabs(step) / 2;
        // fmod keeps the sign of the centre, hence the two cases. With step 1, a centre at 2.7
        // leaves 0.7 and moves by +0.3 to 3; a centre at -2.7 leaves -0.7 and moves by -0.3 to -3.
        if (r < 0)
            move = r <= -half ? -(r + std::fabs(step)) : -r;
        else
            move = r >= half ? std::fabs(step) - r : -r;
    }
    if (offsets != nullptr)
        *offsets = correction;
    // The object moves by the correction, so that its box centre lands on the grid.
    Move(correction, false);
}
