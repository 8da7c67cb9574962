/*
 * Turns three scale factors into a new link matrix for each object of a pass. Setup measures every
 * object's box once and stores the handle point, the point opposite it and the factor limits its
 * size allows. ApplyTo then reads the modifier keys, picks the anchor, clamps the factors where
 * the class calls for it and hands over to Compute, which scales the link matrix and shifts it so
 * that the anchor keeps its place. Setup has to succeed first, and m_nCurrent must index the infos
 * in Setup's order.
 */
#include "application/editing/Scale.h"

#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/Transformation.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kClassDisc = FourCharCode("circ");
constexpr uint32_t kClassSquare = FourCharCode("sqre");
constexpr uint32_t kMovesOwnTranslation = 0x20000;

// A face handle locks the two other axes: 0x300 for -x and +x is 0x100 | 0x200, one bit each of
// kLockY and kLockZ, which is enough because ApplyTo tests for either bit. The centre's 0x12 is
// kUniform | kAboutOrigin.
uint32_t HandleFlags(int32_t type)
{
    switch (type) {
    case 0:
    case 1:
        return 0x300;
    case 2:
    case 3:
        return 0x280;
    case 4:
    case 5:
        return 0x180;
    case CScale::kHandleCentre:
        return 0x12;
    default:
        return CScale::kUniform;
    }
}

// The handle's point B and the fixed point A of a box by handle type: 0-5 the face centres (-x, +x,
// -y, +y, -z, +z), 6-13 the corners (bit 0 x, bit 1 z, bit 2 y), 14 the centre.
void HandlePoints(const C3dBox& box, int32_t type, C3dVector& b, C3dVector& a)
{
    const C3dVector c = box.Centre();
    const C3dVector& lo = box.min;
    const C3dVector& hi = box.max;
    // Both points start at the centre and differ on one axis only: type 3 (+y) puts b at hi.y and
    // a at lo.y.
    if (type >= 0 && type <= 5) {
        b = a = c;
        double* bc = type < 2 ? &b.x : type < 4 ? &b.y : &b.z;
        double* ac = type < 2 ? &a.x : type < 4 ? &a.y : &a.z;
        const double low = type < 2 ? lo.x : type < 4 ? lo.y : lo.z;
        const double high = type < 2 ? hi.x : type < 4 ? hi.y : hi.z;
        const bool upper = (type & 1) != 0;
        *bc = upper ? high : low;
        *ac = upper ? low : high;
        return;
    }
    if (type >= 6 && type <= 13) {
        // The fixed corner is the diagonal opposite: type 11 gives k = 5, so b is (hi.x, hi.y,
        // lo.z) and a is (lo.x, lo.y, hi.z).
        const int32_t k = type - 6;
        const bool maxX = (k & 1) != 0;
        const bool maxZ = (k & 2) != 0;
        const bool maxY = (k & 4) != 0;
        b = {maxX ? hi.x : lo.x, maxY ? hi.y : lo.y, maxZ ? hi.z : lo.z};
        a = {maxX ? lo.x : hi.x, maxY ? lo.y : hi.y, maxZ ? lo.z : hi.z};
        return;
    }
    b = a = c;
}

double Smallest(const C3dVector& v)
{
    return std::min({v.x, v.y, v.z});
}

double Largest(const C3dVector& v)
{
    return std::max({v.x, v.y, v.z});
}

// A scale component kept at least kMinComponent from 0 (its sign kept, 0 counting as positive) and
// within kMaxSize either way.
double LimitComponent(double s)
{
    if (std::fabs(s) < CScale::kMinComponent)
        s = s < 0 ? -CScale::kMinComponent : CScale::kMinComponent;
    return std::clamp(s, -CScale::kMaxSize, CScale::kMaxSize);
}

} // namespace

int32_t CScale::Setup(
    const CDynTable<C3dObject*>& objects, int32_t handleType, int32_t frame, const C34Matrix* matrix)
{
    // The infos are appended without clearing the table, so a second call on the same object would
    // leave the first call's entries at the indices ApplyTo reads.
    m_nFrame = frame;
    m_nFlags = HandleFlags(handleType);
    m_bKeyed = 1;
    if (m_nFrame == kFrameGiven && matrix == nullptr)
        m_nFrame = kFrameWorld;
    if (m_nFrame == kFrameGiven) {
        m_mFrame = *matrix;
        // Only the axes of the given frame count, so its translation is dropped.
        m_mFrame.m[9] = m_mFrame.m[10] = m_mFrame.m[11] = 0;
    }
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        C3dObject* object = objects[i];
        if (object == nullptr)
            continue;
        const C3dBox world = object->WorldBounds();
        const C3dBox frameBox = object->FrameBounds();
        // The limits are factors, the size limit over the present extent, widened to include 1 so
        // that an object already out of range is not forced to change: extent 2 allows 0.000005 to
        // 5000, extent 20000 has an upper limit of 1.
        const C3dVector e = world.Extent();
        SScaleInfo info;
        // A zero extent divides to infinity: no lower limit (1) and no upper one on that axis.
        info.m_minFactor
            = {std::min(kMinSize / e.x, 1.0), std::min(kMinSize / e.y, 1.0), std::min(kMinSize / e.z, 1.0)};
        info.m_maxFactor
            = {std::max(kMaxSize / e.x, 1.0), std::max(kMaxSize / e.y, 1.0), std::max(kMaxSize / e.z, 1.0)};
        // Uniform scaling is bounded by the thinnest side downwards and the longest side upwards:
        // a 2 x 4 x 10 box allows 0.000005 to 1000. An extent too near zero to divide by takes the
        // size limit itself as the factor.
        const double g = Smallest(e);
        info.m_dMinOverall = g * g >= 1e-10 ? std::min(kMinSize / g, 1.0) : kMinSize;
        const double k = Largest(e);
        info.m_dMaxOverall = std::fabs(k) >= 1e-10 ? std::max(kMaxSize / k, 1.0) : kMaxSize;

        C3dBox box = world;
        C34Matrix back;
        bool mapBack = true;
        // The anchor is stored in the link frame whatever frame the box was measured in. The
        // object's own box is already there; the other two are mapped back through the inverse of
        // the matrix that led to their frame.
        if (m_nFrame == kFrameObject) {
            box = frameBox;
            mapBack = false;
        } else if (m_nFrame == kFrameGiven) {
            const C34Matrix t = C34Matrix::Product(object->Placement().LinkMatrix(), m_mFrame);
            TransformBox(box, frameBox, t);
            back = t.Inverse();
        } else {
            back = object->Placement().InverseLinkMatrix();
        }
        C3dVector b;
        C3dVector a;
        HandlePoints(box, handleType, b, a);
        if (mapBack) {
            back.TransformPoint(b, info.m_pointB);
            back.TransformPoint(a, info.m_pointA);
        } else {
            info.m_pointB = b;
            info.m_pointA = a;
        }
        if (!m_infos.Append(&info))
            return kErrMemory;
    }
    SetFlags(kHasInfos, m_infos.Count() > 0);
    return kErrNone;
}

void CScale::UpdateModifierFlags()
{
    // Read again for each object, so a key pressed during a drag counts from the next call. The
    // key bits are separate from the handle's own kUniform and kAboutOrigin, which releasing a key
    // therefore leaves set.
    CAppl* appl = CAppl::Appl();
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool space = appl != nullptr && appl->SpaceDown() != 0;
    SetFlags(kAboutOriginKeys, alt && !control);
    SetFlags(kAnchorAtHandle, (control && !alt) || (space && alt && control));
    SetFlags(kUniformKeys, alt && control);
}

int32_t CScale::ApplyTo(C3dObject& object, const SOrigObjInfo& info)
{
    if ((m_nFlags & kHasInfos) == 0)
        return kErrMemory;
    if (object.IsCamera())
        return kErrNone;
    if (m_nCurrent < 0 || uint32_t(m_nCurrent) >= m_infos.Count())
        return kErrParam;
    const SScaleInfo& limits = m_infos[uint32_t(m_nCurrent)];
    UpdateModifierFlags();
    const bool useB = (m_nFlags & kAnchorAtHandle) != 0;
    const bool uniform = (m_nFlags & (kUniform | kUniformKeys)) != 0;
    // Objects with either of these flags scale about their own translation, whatever the handle
    // and keys say.
    const bool aboutOrigin = (m_nFlags & (kAboutOrigin | kAboutOriginKeys)) != 0
        || (object.Flags() & (C3dObject::kFollowPath | kMovesOwnTranslation)) != 0;
    const bool lockX = (m_nFlags & kLockX) != 0;
    const bool lockY = (m_nFlags & kLockY) != 0;
    const bool lockZ = (m_nFlags & kLockZ) != 0;
    // Uniform scaling ignores the locks, so Alt and Control on a face handle can scale all three
    // axes.
    if (!uniform) {
        if (lockX)
            m_dScaleX = 1;
        if (lockY)
            m_dScaleY = 1;
        if (lockZ)
            m_dScaleZ = 1;
    }
    m_vAnchor = aboutOrigin ? info.m_ownTranslation : useB ? limits.m_pointB : limits.m_pointA;

    // These two classes skip the size limits; the component limit in Compute still holds for them.
    if (object.ClassTag() != kClassDisc && object.ClassTag() != kClassSquare) {
        if (uniform) {
            const double lo = std::min({m_dScaleX, m_dScaleY, m_dScaleZ});
            const double hi = std::max({m_dScaleX, m_dScaleY, m_dScaleZ});
            if (lo < limits.m_dMinOverall)
                m_dScaleX = m_dScaleY = m_dScaleZ = limits.m_dMinOverall;
            if (hi > limits.m_dMaxOverall)
                m_dScaleX = m_dScaleY = m_dScaleZ = limits.m_dMaxOverall;
        } else {
            // The clamped value is written back to the member, so it also applies to the objects
            // after this one. That is why the factors have to be set anew before each pass. A
            // negative factor ends at the positive lower limit.
            if (!lockX)
                m_dScaleX = std::min(std::max(m_dScaleX, limits.m_minFactor.x), limits.m_maxFactor.x);
            if (!lockY)
                m_dScaleY = std::min(std::max(m_dScaleY, limits.m_minFactor.y), limits.m_maxFactor.y);
            if (!lockZ)
                m_dScaleZ = std::min(std::max(m_dScaleZ, limits.m_minFactor.z), limits.m_maxFactor.z);
        }
    }
    if (const int32_t code = Compute(object, info); code != kErrNone)
        return code;

    int32_t result = kErrNone;
    if (C3dCurrentDocument::AutoKey()) {
        object.MarkChanged(C3dObject::kChangedScale);
        // Scaling along axes that are not the object's own can also turn and shear it.
        if (m_nFrame != kFrameObject)
            object.MarkChanged(C3dObject::kChangedRotation | C3dObject::kChangedShear);
        // Scaling about the origin leaves the location alone, so its key is skipped, but only if
        // the previous call was about the origin too. After a change from another anchor the
        // location is keyed once more, to replace the shifted one.
        if (!(aboutOrigin && m_bKeyed != 0)) {
            object.MarkChanged(C3dObject::kChangedLocation);
            bool changed = false;
            result = object.AddKey(C3dCurrentDocument::CurrentTime(), changed, C3dObject::kTrackLocation);
        }
    }
    m_bKeyed = aboutOrigin ? 1 : 0;
    return result;
}

int32_t CScale::Compute(C3dObject& object, const SOrigObjInfo& info)
{
    if (object.IsCamera())
        return kErrNone;
    C34Matrix link;
    object.LinkMatrixWithOffset(link, &info.m_offsetMatrix);
    C3dVector before;
    link.TransformPoint(m_vAnchor, before);

    C34Matrix d;
    d.m[0] = m_dScaleX;
    d.m[4] = m_dScaleY;
    d.m[8] = m_dScaleZ;
    if (m_nFrame == kFrameGiven)
        d = C34Matrix::Product(C34Matrix::Product(m_mFrame, d), m_mFrame.Inverse());
    // Product applies its left matrix first: the object frame scales before the link, along the
    // object's own axes, the other frames after it.
    C34Matrix r = m_nFrame == kFrameObject ? C34Matrix::Product(d, link) : C34Matrix::Product(link, d);

    // The anchor stays where it was.
    C3dVector after;
    r.TransformPoint(m_vAnchor, after);
    // If scaling took the anchor from x 10 to x 20, m[9] drops by 10 and the anchor is back at 10.
    r.m[9] += before.x - after.x;
    r.m[10] += before.y - after.y;
    r.m[11] += before.z - after.z;

    CTransformation::SComp comps;
    DecomposeMatrix(r, comps);
    // A zero component would leave a link matrix without an inverse, which Setup needs for its
    // next gesture.
    comps.scale
        = {LimitComponent(comps.scale.x), LimitComponent(comps.scale.y), LimitComponent(comps.scale.z)};
    ComposeMatrix(comps, r);
    object.SetLinkMatrix(r);
    return kErrNone;
}
