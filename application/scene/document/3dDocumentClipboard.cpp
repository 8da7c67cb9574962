// The document's operations that make copies of scene objects: copy and cut to the clipboard,
// paste, duplicate in place and replicate in space or along a path.
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

// The parts a replicated copy has changed, in space (location, rotation, scale) and on a path
// (path parameter, rotation, scale).
constexpr uint32_t kChangedInSpace
    = C3dObject::kChangedLocation | C3dObject::kChangedRotation | C3dObject::kChangedScale;
// The path parameter has a track number rather than a ready mask, so its bit is made by shifting 1
// by that number.
constexpr uint32_t kChangedOnPath
    = (1u << C3dObject::kTrackPathParameter) | C3dObject::kChangedRotation | C3dObject::kChangedScale;
// Scale factors of a copy stay this far from zero and within the bound.
constexpr double kMinScale = 0.000001;
constexpr double kMaxScale = 10000;
// Path parameter step per unit of the replicate offset's x, and the parameter distance over which
// a path's direction is measured.
constexpr double kPathStep = 1024 * 0.01;
constexpr float kDirectionStep = 0.001f;
// Projections shorter than this give no usable angle.
constexpr double kTinyLength = 1e-12;

double KeptScale(double factor)
{
    if (factor > -kMinScale && factor < 0)
        factor = -kMinScale;
    else if (factor >= 0 && factor < kMinScale)
        factor = kMinScale;
    return std::clamp(factor, -kMaxScale, kMaxScale);
}

void KeepScale(C3dVector& scale)
{
    scale.x = KeptScale(scale.x);
    scale.y = KeptScale(scale.y);
    scale.z = KeptScale(scale.z);
}

// The unit vector along v; false (out untouched) when v has no length.
bool UnitOf(const C3dVector& v, C3dVector& out)
{
    const double length = std::sqrt(v.SquaredLength());
    // Written as a negated comparison so that a length that is not a number is refused along with
    // a short one.
    if (!(length > kTinyLength))
        return false;
    out.Set(v.x / length, v.y / length, v.z / length);
    return true;
}

// acos of a / length, clamped into acos's range, negated when sign is negative.
double SignedAngle(double a, double length, double sign)
{
    // Rounding can push the ratio slightly past 1, for which acos returns NaN; the clamp keeps
    // such a value at the end of the range.
    const double angle = std::acos(std::clamp(a / length, -1.0, 1.0));
    return sign < 0 ? -angle : angle;
}

// The angles of a unit direction about Z, X and Y from its projections on the XY, YZ and XZ planes;
// false when a projection has no length (a direction straight along an axis).
bool DirectionAngles(const C3dVector& v, C3dDocument::SPathTurn& out)
{
    const double xy = std::hypot(v.x, v.y);
    const double yz = std::hypot(v.y, v.z);
    const double xz = std::hypot(v.x, v.z);
    // The direction is stored before the projections are tested, so even a refused direction stays
    // in the record, with zero angles. TurnAlongPath depends on this when it tests the stored
    // direction again for a later copy.
    out.direction = v;
    if (!(xy > kTinyLength) || !(yz > kTinyLength) || !(xz > kTinyLength)) {
        out.angleZ = out.angleX = out.angleY = 0;
        return false;
    }
    // Each angle runs from the first axis of its plane towards the second: X to Y about Z, Y to Z
    // about X, Z to X about Y. For (0.6, 0.8, 0) that gives angleZ = acos(0.6), about 0.927,
    // angleX = 0 and angleY = pi/2.
    out.angleZ = SignedAngle(v.x, xy, v.y);
    out.angleX = SignedAngle(v.y, yz, v.z);
    out.angleY = SignedAngle(v.z, xz, v.x);
    return true;
}

// The point of the path at parameter (clamped in place on an open path), in the scene. The vertex
// table is held by the caller.
C3dVector PathPoint(C3dPath& path, float& parameter)
{
    CPathCurve& curve = path.Curve();
    int32_t index = 0;
    float fraction = 0;
    curve.SegmentAt(parameter, index, fraction);
    // SegmentPoint takes only a fraction, so the segment it refers to has to be selected on the
    // curve first. This changes the curve's current segment.
    curve.SelectSegment(index);
    C3dVector point;
    curve.SegmentPoint(fraction, point);
    return PointTimesMatrix(point, path.Placement().LinkMatrix());
}

// The turn from direction b to direction n: rotations about two axes, found from the first plane
// whose projection of b can carry n's component along the remaining axis. False (turn the
// identity) when a projection has no length.
bool TurnBetween(
    const C3dDocument::SPathTurn& base, const C3dDocument::SPathTurn& next, bool usable, C34Matrix& turn)
{
    // The identity is set before anything can return, so the caller may multiply by turn whatever
    // the result is.
    turn.SetIdentity();
    if (!usable)
        return false;
    const C3dVector& b = base.direction;
    const C3dVector& n = next.direction;
    const double a = std::hypot(b.x, b.y);
    const double c = std::hypot(b.y, b.z);
    const double d = std::hypot(b.x, b.z);
    // A turn about Z keeps the length a of b's XY projection, so it can give b the x of n only
    // when |n.x| <= a. The turn about X that follows leaves x alone and brings y and z into line.
    // The other two branches do the same with the axes exchanged. For unit vectors one branch is
    // bound to apply: if all three conditions failed, the squares of n's components would add up
    // to more than 2.
    if (std::fabs(n.x) <= a) {
        const double theta = SignedAngle(n.x, a, n.y);
        // Turns about Z and X are given as old angle minus new, turns about Y as new minus old.
        // All three branches keep to this, so a change of sign in one has to be checked against
        // the others.
        turn.RotateZ(base.angleZ - theta);
        turn.RotateX(std::atan2(b.z, a * std::sin(theta)) - next.angleX);
    } else if (std::fabs(n.y) <= c) {
        // Taken when b lies close to the Z axis. With b near (0.1, 0.1, 0.99), a is about 0.14,
        // too short for an n.x of 0.5, while c is about 0.995.
        const double theta = SignedAngle(n.y, c, n.z);
        turn.RotateX(base.angleX - theta);
        turn.RotateY(next.angleY - std::atan2(b.x, c * std::sin(theta)));
    } else if (std::fabs(n.z) <= d) {
        const double theta = SignedAngle(n.z, d, n.x);
        turn.RotateY(theta - base.angleY);
        turn.RotateZ(std::atan2(b.y, d * std::sin(theta)) - next.angleZ);
    }
    return true;
}

// Post-multiplies the block of matrix by turn, keeping its translation.
void TurnBlock(C34Matrix& matrix, const C34Matrix& turn)
{
    // Multiplying with the translation in place would swing the object around the origin. With the
    // translation set aside, it turns about its own position.
    const double tx = matrix.m[9];
    const double ty = matrix.m[10];
    const double tz = matrix.m[11];
    matrix.SetTranslation(0, 0, 0);
    matrix.MultiplyBy(turn);
    matrix.SetTranslation(tx, ty, tz);
}

// Turns link (the copy's link matrix) as the path's direction turns from the base (the source's
// direction for the first copy, else the last turned copy's) to its direction at t. 9 when the
// vertex table cannot be held; the matrix is then unchanged. A direction straight along an axis
// leaves the matrix unturned.
int32_t TurnAlongPath(C3dPath& path, float sourceParameter, bool first, float t, double ox, C34Matrix& link)
{
    CPathVertexTableRef::Table* table = path.Curve().Vertices().table;
    // The hold lasts over all curve sampling below and is given back by the Release at the end, so
    // a return added in between must release the table as well.
    if (table == nullptr || !table->Hold())
        return kErrMemory;
    const float twist = table->Count() > 0 ? table->Entries()[0].twist : 0.0f;
    path.Curve().SetTwistFromFirstSegment(twist);
    // The step takes the sign of ox, so both directions below point the way the copies advance.
    // With ox = 0.5 the direction at t = 6 is measured from 5.999 to 6; with ox = -0.5 it is
    // measured from 6.001 to 6.
    const float h = ox > 0 ? kDirectionStep : -kDirectionStep;
    // One record shared by successive calls: the first copy fills it from the source's direction,
    // and each later copy reads what the copy before it left. The copies of one source must
    // therefore be made in order, without another source in between.
    C3dDocument::SPathTurn& record = C3dDocument::PathTurn();
    bool usable = true;
    if (first) {
        float u = sourceParameter;
        const C3dVector from = PathPoint(path, u);
        float ahead = float(double(u) + double(h));
        const C3dVector to = PathPoint(path, ahead);
        C3dVector b;
        if (UnitOf(C3dVector(to.x - from.x, to.y - from.y, to.z - from.z), b))
            usable = DirectionAngles(b, record);
        else
            usable = false;
    } else {
        // Only the verdict is wanted here. The angles go into a throwaway record, and the stored
        // one stays as the previous copy left it.
        C3dDocument::SPathTurn check;
        usable = DirectionAngles(record.direction, check);
    }
    float at = t;
    const C3dVector to = PathPoint(path, at);
    // Taken from at rather than t, because PathPoint may have clamped at to the end of an open
    // path.
    float behind = float(double(at) - double(h));
    const C3dVector from = PathPoint(path, behind);
    C3dVector n;
    C3dDocument::SPathTurn next;
    // When the two points coincide there is no direction to turn to, so both the matrix and the
    // shared record stay as they are.
    const bool moving = UnitOf(C3dVector(to.x - from.x, to.y - from.y, to.z - from.z), n);
    if (moving) {
        // DirectionAngles has to stand first in this expression: were usable tested first and
        // false, next would stay unfilled and then be copied into the record.
        usable = DirectionAngles(n, next) && usable;
        C34Matrix turn;
        TurnBetween(record, next, usable, turn);
        TurnBlock(link, turn);
        record = next;
    }
    table->Release(false);
    return 0;
}

// The class tag is what makes the cast valid. An object without a parent, or below a parent of
// another class, gives null.
C3dPath* PathParent(const C3dObject& object)
{
    C3dObject* parent = object.Parent();
    return parent != nullptr && parent->ClassTag() == C3dObject::kClassPath ? static_cast<C3dPath*>(parent)
                                                                            : nullptr;
}

// The last parameter of a path: its vertex count when closed, one less when open.
double LastParameter(const C3dPath& path)
{
    // Four vertices give 3 on an open path and 4 on a closed one, which has an extra segment back
    // to its start. Working in double makes an empty open path give -1, so no parameter from 0
    // upwards lies in its range.
    const double count = double(path.VertexCount());
    return path.Curve().IsClosed() ? count : count - 1;
}

} // namespace

// A single static record for the whole program, not one per document. TurnAlongPath starts it
// afresh when it is called for a first copy.
C3dDocument::SPathTurn& C3dDocument::PathTurn()
{
    static SPathTurn record;
    return record;
}

// Fills the clipboard with duplicates of the topmost selected objects and, for a cut, then removes
// the originals under one undo action. The removal starts only after the copying has succeeded, so
// a failed copy leaves the scene's objects in place.
int32_t C3dDocument::CopySelection(bool cut)
{
    if (m_pClipboard == nullptr)
        return kErrMemory;
    // This runs before the selection is looked at, so copying with nothing selected leaves the
    // clipboard empty.
    if (const int32_t code = m_pClipboard->RemoveAll({.destroy = true}); code != 0)
        return code;
    {
        CHolder clipboard(m_pClipboard);
        if (!clipboard.IsHeld())
            return kErrMemory;
        uint32_t index = 0;
        while (C3dObject* object = m_selection.Next(index)) {
            // A selected child already comes along inside its ancestor's duplicated hierarchy;
            // copying it by itself would put it on the clipboard twice.
            if (object->HasSelectedAncestor())
                continue;
            C3dObject* copy = object->Duplicate(
                m_pClipboard, {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
            if (copy == nullptr)
                return kErrMemory;
            copy->SetName(object->Name());
            // Paste takes only entries without a parent, so a copy still linked to one would never
            // be pasted.
            if (copy->Parent() != nullptr)
                if (const int32_t code = copy->LinkTo(nullptr, {.keepKeys = true}); code != 0)
                    return code;
        }
    }
    if (!cut)
        return 0;
    CDeleteAction* action = nullptr;
    if (PoolCreate(action, m_pSystem) != kErrNone || action->Holding() == nullptr || !action->IsValid()) {
        delete action;
        return kErrMemory;
    }
    uint32_t index = 0;
    // Two passes: this one strips the flag from objects that must not be removed on their own, and
    // the next removes those still flagged. The ancestor test reads flags up the hierarchy, so it
    // has to be finished for the whole selection before any object leaves the scene.
    while (C3dObject* object = m_selection.Next(index))
        if (object->IsCamera() || object->HasSelectedAncestor())
            object->SetFlags(C3dObject::kSelected, false);
    index = 0;
    while (C3dObject* object = m_selection.Next(index))
        if (object->IsSelected()) {
            object->SetFlags(C3dObject::kSelected, false);
            RemoveObject(action, object, true, 0);
        }
    ObjectsRemoved();
    // This list still points at the objects just removed, and BuildReplicateList would read them
    // from it.
    m_selectedList.RemoveAll();
    static_cast<void>(m_selection.RebuildFromFlags());
    return m_undo.Push(action);
}

// Duplicates each parentless object and light on the clipboard into the scene, as one undoable
// action, and makes the copies the new selection. The clipboard keeps its contents, so pasting can
// be repeated. An empty clipboard returns 0 before the selection is touched.
int32_t C3dDocument::Paste()
{
    if (m_pClipboard == nullptr)
        return kErrMemory;
    if (m_pClipboard->Count() == 0)
        return 0;
    CCreateAction* action = nullptr;
    if (PoolCreate(action, m_pSystem) != kErrNone || !action->IsValid()) {
        delete action;
        return kErrMemory;
    }
    m_selection.Clear();
    C3dObjectTable copies(CDynParms(m_pClipboard->Count(), kWorkListGrowth));
    if (!copies.IsValid()) {
        delete action;
        return kErrMemory;
    }
    {
        CHolder clipboard(m_pClipboard);
        if (!clipboard.IsHeld()) {
            delete action;
            return kErrMemory;
        }
        for (uint32_t i = 0; i < m_pClipboard->Count(); ++i) {
            C3dBase* entry = m_pClipboard->Entries()[i].object;
            const uint32_t family = entry->FamilyTag();
            // The family test has to precede the cast below, since the clipboard's entries are
            // only known as C3dBase.
            if (family != C3dBase::kFamObject && family != C3dBase::kFamLight)
                continue;
            auto* object = static_cast<C3dObject*>(entry);
            if (object->Parent() != nullptr)
                continue;
            C3dObject* copy = object->Duplicate(
                m_pSystem, {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
            if (copy == nullptr || !action->AddObject(copy, true)) {
                delete action;
                return kErrMemory;
            }
            copy->NotifyChange(C3dObject::NewChangeStamp(), kNoticePasted);
            copy->SetFlags3(C3dObject::kDuplicateMark, false);
            if (!copies.Append(&copy)) {
                delete action;
                return kErrMemory;
            }
        }
    }
    // Pushed before the tables are rebuilt, so the copies can still be undone when one of the
    // later steps returns an error. From here on the action is no longer deleted in this method.
    if (const int32_t code = m_undo.Push(action); code != 0)
        return code;
    if (const int32_t code = RebuildObjectTables(true); code != 0)
        return code;
    if (const int32_t code = CollectPictures(); code != 0)
        return code;
    for (uint32_t i = 0; i < copies.Count(); ++i) {
        // The flag is cleared so that Add meets each copy as unselected, whatever state the
        // duplicate arrived in.
        copies[i]->SetFlags(C3dObject::kSelected, false);
        static_cast<void>(m_selection.Add(copies[i], false));
    }
    return m_selection.RebuildFromFlags();
}

// Makes a copy of each topmost selected object in the same place and selects the copies. With
// fold, the copy's own transformation is worked into its link matrix; without it, the own
// transformation is reset to identity and the copy stands where its link matrix puts it.
int32_t C3dDocument::DuplicateSelection(bool fold)
{
    C3dObjectTable copies(CDynParms(0, kWorkListGrowth));
    if (!copies.IsValid())
        return kErrMemory;
    uint32_t index = 0;
    while (C3dObject* object = m_selection.Next(index)) {
        if (object->IsCamera() || object->HasSelectedAncestor())
            continue;
        C3dObject* copy = object->Duplicate(
            m_pSystem, {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
        if (copy == nullptr)
            return kErrMemory;
        // A copy does not take the path parameter: a follower's copy would jump to the path's start.
        copy->SetPathParameter(object->PathParameter());
        CTransformation& placement = copy->Placement();
        if (fold) {
            const CTransformation::SComp& own = placement.OwnComps();
            const bool onPath = (copy->Flags() & C3dObject::kFollowPath) != 0;
            CTransformation::SComp comps;
            // The two transformations are joined part by part: scales multiply, rotations multiply
            // and positions add. A link scale of 2 with an own scale of 3 gives 6, and x positions
            // of 5 and 1 give 6.
            DecomposeMatrix(placement.LinkMatrix(), comps);
            comps.scale.Set(
                comps.scale.x * own.scale.x, comps.scale.y * own.scale.y, comps.scale.z * own.scale.z);
            comps.rotation.MultiplyBy(own.rotation);
            KeepScale(comps.scale);
            // For a path follower the own x position is a shift along the path, not in space; it
            // is added to the path parameter below instead.
            if (!onPath) {
                C3dVector& position = comps.location.position;
                position.Set(position.x + own.location.position.x, position.y + own.location.position.y,
                    position.z + own.location.position.z);
            }
            C34Matrix link;
            ComposeMatrix(comps, link);
            copy->SetLinkMatrix(link);
            if (C3dPath* path = PathParent(*copy); onPath && path != nullptr) {
                placement.UpdateOffsetComps();
                // A follower at parameter 2.5 with an own x of 0.5 is placed at 3.0 on the path.
                float u = float(double(copy->PathParameter()) + own.location.position.x);
                CTransformation::SComp& offset = placement.OffsetComps();
                if (const int32_t code = path->PositionAt(u, offset.location, nullptr); code != 0)
                    return code;
                // Without this flag the object keeps the offset rotation it has and takes only the
                // position from the path.
                if ((copy->Flags() & C3dObject::kTurnWithPath) != 0)
                    if (const int32_t code = path->OrientationAt(u, offset.rotation, true); code != 0)
                        return code;
                placement.UpdateOffsetMatrix();
            }
        } else {
            placement.OwnComps().SetIdentity();
            placement.UpdateOwnMatrix();
        }
        copy->NotifyChange(C3dObject::NewChangeStamp(), kNoticeDuplicated);
        if (!copies.Append(&copy))
            return kErrMemory;
    }
    // The loop above walks the selection, so it can be cleared only now; an error during the
    // copying returns with the selection as it was.
    m_selection.Clear();
    static_cast<void>(m_selection.Selector().Reset());
    const double time = m_clock.CurrentScaledTime();
    bool keyed = false;
    for (uint32_t i = 0; i < copies.Count(); ++i) {
        C3dObject* copy = copies[i];
        copy->SetFlags(C3dObject::kSelected, false);
        static_cast<void>(m_selection.Add(copy, false));
        if (!m_clock.AutoKey())
            continue;
        if (fold) {
            if (const int32_t code = copy->AddKeysInRange(time, keyed, 0, C3dObject::kTrackOrigin); code != 0)
                return code;
        } else {
            // Tracks that came with keys from the source are left alone. Only tracks without any
            // key, up to and including shear, receive one at the current time.
            for (int32_t track = 0; track < C3dObject::kTrackShear + 1; ++track)
                if (copy->TimelineKeyCount(track) == 0)
                    if (const int32_t code = copy->AddKey(time, keyed, track); code != 0)
                        return code;
        }
    }
    if (keyed)
        m_clock.ExtendDurationToCurrentTime();
    return 0;
}

// Fills m_workList from m_selectedList, with each object listed once and selected descendants left
// to their topmost selected ancestor. With topLevelOnly false, an ancestor is followed directly by
// its selected descendants.
int32_t C3dDocument::BuildReplicateList(bool topLevelOnly)
{
    m_workList.RemoveAll();
    if (m_selectedList.Count() == 0)
        return 0;
    // Marks left from an earlier build would make objects look listed already, so they are cleared
    // for the whole selection before the first test.
    for (uint32_t i = 0; i < m_selectedList.Count(); ++i)
        m_selectedList[i]->SetFlags3(kWorkListed, false);
    for (uint32_t i = 0; i < m_selectedList.Count(); ++i) {
        C3dObject* object = m_selectedList[i];
        if ((object->Flags3() & kWorkListed) != 0 || object->HasSelectedAncestor())
            continue;
        if (!m_workList.Append(&object))
            return kErrMemory;
        object->SetFlags3(kWorkListed, true);
        if (!topLevelOnly)
            if (const int32_t code = AppendSelectedDescendants(object); code != 0)
                return code;
    }
    return 0;
}

// Lists selected children depth first, each before its own children. The mark set on a child keeps
// it from being listed a second time, and an unselected child ends the walk down its branch.
int32_t C3dDocument::AppendSelectedDescendants(C3dObject* object)
{
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* child = object->ChildAt(i);
        if ((child->Flags3() & kWorkListed) != 0)
            continue;
        child->SetFlags3(kWorkListed, true);
        if (!child->IsSelected())
            continue;
        if (!m_workList.Append(&child))
            return kErrMemory;
        if (const int32_t code = AppendSelectedDescendants(child); code != 0)
            return code;
    }
    return 0;
}

// Makes count copies of each topmost selected object, each copy from the one before it, so the
// step adds up: an x offset of 10 without rotation gives copies at 10, 20 and 30 from the source.
// Objects on a path advance by path parameter instead. All copies go into one undo action, and
// last receives the final copy, or null on an error or when nothing was made.
int32_t C3dDocument::ReplicateSelection(uint32_t count, const CTransformation::SComp& step, bool scaleOffsets,
    C3dObject** last, bool turnAlongPath)
{
    if (last != nullptr)
        *last = nullptr;
    CAppl* appl = CAppl::Appl();
    const bool linkToPrevious = appl != nullptr && appl->ControlDown() != 0 && appl->OptionDown() != 0;
    CCreateAction* action = nullptr;
    if (PoolCreate(action, m_pSystem) != kErrNone || !action->IsValid()) {
        delete action;
        return kErrMemory;
    }
    // Built before the selection is cleared, because the ancestor test reads the selected flags.
    if (const int32_t code = BuildReplicateList(true); code != 0) {
        delete action;
        return code;
    }
    m_selection.Clear();
    CProgress progress(m_workList.Count() * count);
    const double time = m_clock.CurrentScaledTime();
    C3dObject* made = nullptr;
    int32_t result = 0;
    for (uint32_t s = 0; s < m_workList.Count() && result == 0; ++s) {
        C3dObject* source = m_workList[s];
        C3dPath* path = nullptr;
        if ((source->Flags() & C3dObject::kFollowPath) != 0) {
            path = PathParent(*source);
            if (path == nullptr) {
                // Following a path it does not hang from: the object is replicated in space and loses
                // its path parameter track.
                source->SetFlags(C3dObject::kFollowPath, false);
                z3dCTimelineList& timelines = source->Timelines();
                if (timelines.Length() > 1 && timelines.TimelineAt(C3dObject::kTrackPathParameter) != nullptr)
                    result = timelines.DeleteTimeline(C3dObject::kTrackPathParameter);
                if (result != 0)
                    break;
            }
        }
        // Local copies, because scaleOffsets changes them from copy to copy while each source has
        // to start from the full step again.
        double ox = step.location.position.x;
        double oy = step.location.position.y;
        double oz = step.location.position.z;
        const C3dQuaternion& rotation = step.rotation;
        const C3dVector& size = step.scale;
        // Read from the source once: with linking on, each previous copy has a parent, so asking
        // it instead would give a different answer from the second copy on.
        const bool keepPlacement = source->Parent() == nullptr;
        C3dObject* previous = source;
        for (uint32_t i = 0; i < count && result == 0; ++i) {
            C3dObject* copy = previous->Duplicate(
                m_pSystem, {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
            if (copy == nullptr) {
                result = kErrMemory;
                break;
            }
            C34Matrix turn;
            turn.SetFromQuaternion(rotation);
            C34Matrix link = copy->Placement().LinkMatrix();
            TurnBlock(link, turn);
            copy->SetLinkMatrix(link);
            CTransformation::SComp comps;
            DecomposeMatrix(link, comps);
            comps.scale.Set(comps.scale.x * size.x, comps.scale.y * size.y, comps.scale.z * size.z);
            KeepScale(comps.scale);
            if (path == nullptr) {
                // The mask stays pending for KeyChanges further down, or is zeroed there when
                // automatic keying is off.
                copy->SetPendingChanges(kChangedInSpace);
                C3dVector axis[3];
                // The offset runs along the copy's own axes after its rotation, so a step with
                // both rotation and offset lays the copies along a curve. Unit rows keep the
                // object's size out of the distance: with an x row of (0, 2, 0), an ox of 10 moves
                // the copy by (0, 10, 0). A row without length adds nothing.
                for (int r = 0; r < 3; ++r)
                    if (!UnitOf(MatrixRow(link, r), axis[r]))
                        axis[r].Clear();
                C3dVector offset(axis[0].x * ox + axis[1].x * oy + axis[2].x * oz,
                    axis[0].y * ox + axis[1].y * oy + axis[2].y * oz,
                    axis[0].z * ox + axis[1].z * oy + axis[2].z * oz);
                if (scaleOffsets) {
                    offset.Set(offset.x * comps.scale.x, offset.y * comps.scale.y, offset.z * comps.scale.z);
                    ox *= size.x;
                    oy *= size.y;
                    oz *= size.z;
                }
                C3dVector& position = comps.location.position;
                position.Set(position.x + offset.x, position.y + offset.y, position.z + offset.z);
                ComposeMatrix(comps, link);
                copy->SetLinkMatrix(link);
                if (linkToPrevious) {
                    const bool follow = (previous->Flags() & C3dObject::kFollowPath) != 0;
                    // This builds a chain: the first copy hangs from the source, the second from
                    // the first copy, and so on.
                    result = copy->LinkTo(previous, {.keepKeys = keepPlacement, .followPath = follow});
                }
            } else {
                copy->SetPendingChanges(kChangedOnPath);
                // On a path only the x offset counts. An ox of 0.1 moves each copy on by 1.024, so
                // from a source at 0 the copies stand at 1.024, 2.048 and 3.072.
                float t = float(double(previous->PathParameter()) + ox * kPathStep);
                // A copy past either end is placed but not turned. On an open path of four
                // vertices the last parameter is 3, so the copy at 3.072 keeps its direction.
                if (turnAlongPath && t >= 0 && double(t) <= LastParameter(*path))
                    result = TurnAlongPath(*path, source->PathParameter(), i == 0, t, ox, link);
                if (result == 0) {
                    copy->SetPathParameter(t);
                    copy->SetLinkMatrix(link);
                    CTransformation& placement = copy->Placement();
                    placement.UpdateOffsetComps();
                    CTransformation::SComp& offset = placement.OffsetComps();
                    result = path->PositionAt(t, offset.location, nullptr);
                    if (result == 0 && (copy->Flags() & C3dObject::kTurnWithPath) != 0)
                        result = path->OrientationAt(t, offset.rotation, true);
                    placement.UpdateOffsetMatrix();
                }
            }
            copy->NotifyChange(C3dObject::NewChangeStamp(), kNoticeReplicated);
            // Listed before result is examined, so that a copy whose placement failed is in the
            // undo action too.
            if (!action->AddObject(copy, true)) {
                result = kErrMemory;
                break;
            }
            if (result != 0)
                break;
            if (m_clock.AutoKey()) {
                bool changed = false;
                result = copy->KeyChanges(time, changed, {});
            } else {
                copy->SetPendingChanges(0);
            }
            copy->SetFlags(C3dObject::kSelected, true);
            static_cast<void>(progress.Advance(nullptr, 1));
            previous = copy;
            made = copy;
        }
    }
    // The copies made so far stay in the scene: the action that lists them is always recorded.
    if (const int32_t code = m_undo.Push(action); code != 0)
        return code;
    if (result != 0)
        return result;
    if (last != nullptr)
        *last = made;
    return 0;
}
