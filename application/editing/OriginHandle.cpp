/*
 * Lets the user move an object's pivot, and turns each press into at most one undo step.
 * ButtonDown captures the object's state in m_pAction, then either starts a drag or, with Shift,
 * hands over to ResetOrigin_, which does its whole work at once. Drag and ResetOrigin_ set
 * m_bMoved, and ButtonUp reads it to decide whether keys are added and the action is pushed or
 * deleted. The manager, its undo ring and the host may each be null, and the steps that need them
 * are then left out.
 */
#include "application/editing/OriginHandle.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/ui/ElementHelpers.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>

namespace {

// Read in ResetOrigin_ beside kFollowPath: either flag sends the object to its pivot instead of
// the pivot to the object.
constexpr uint32_t kMovesOwnTranslation = 0x20000;

C3dVector Centre(const C3dBox& box)
{
    return {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2};
}

// Until started is set, box is overwritten and not merged, so its initial contents never count.
// After that it grows to the union: x ranges -1..2 and 1..5 give -1..5.
void Extend(C3dBox& box, const C3dBox& other, bool& started)
{
    if (!started) {
        box = other;
        started = true;
        return;
    }
    box.min = {
        std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y), std::min(box.min.z, other.min.z)};
    box.max = {
        std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y), std::max(box.max.z, other.max.z)};
}

// Null for a handle that is in no table as well as for a table without a manager, so callers have
// to test the result.
CGrabHandleManager* ManagerOf(const CFramedHandle& handle)
{
    return handle.m_pTable != nullptr ? handle.m_pTable->m_pManager : nullptr;
}

} // namespace

// The handle owns the action from the press until ButtonUp takes it out of m_pAction, so an action
// already pushed is not deleted here.
COriginHandle::~COriginHandle()
{
    delete m_pAction;
}

CGrabHandle* COriginHandle::CopyTo(CGrabHandle* handle)
{
    if (handle == nullptr) {
        COriginHandle* made = nullptr;
        if (PoolCreate(made) != kErrNone)
            return nullptr;
        handle = made;
    }
    CVertexHandle::CopyTo(handle);
    // A handle of another type gets the vertex-handle part only. The action and m_bMoved are not
    // copied, since two handles holding one action would both delete it.
    if (auto* copy = dynamic_cast<COriginHandle*>(handle)) {
        copy->m_bBehindCamera = m_bBehindCamera;
        copy->m_origin = m_origin;
    }
    return handle;
}

int32_t COriginHandle::Draw(C3dDraw& view)
{
    if (m_pObject == nullptr || !m_pObject->IsSelected() || (m_pObject->Flags() & kShowsOrigin) == 0)
        return 0;
    view.Raster().m_color = kColor;
    return CGrabHandle::Draw(view);
}

int32_t COriginHandle::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    if (m_pObject == nullptr)
        return 1;
    CAppl* appl = CAppl::Appl();
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    const bool command = appl != nullptr && appl->CommandDown() != 0;
    // An action can still be here when an earlier ButtonUp returned on a key error before taking
    // it.
    delete m_pAction;
    m_pAction = nullptr;
    if (PoolCreate(m_pAction) != kErrNone)
        return kErrMemory;
    // Captured before anything moves, because undo needs the state from before the press. On
    // failure the action is dropped, so no later release can push an empty one.
    if (const int32_t code = m_pAction->Capture(m_pObject, m_pObject->IsGroup()); code != kErrNone) {
        delete m_pAction;
        m_pAction = nullptr;
        return code;
    }
    if (!shift) {
        C3dVector pivot;
        // The drag starts from the pivot, m_origin carried through the link matrix. Clearing
        // m_bMoved makes a click without a Drag end with its action deleted.
        m_pObject->Placement().LinkMatrix().TransformPoint(m_origin, pivot);
        PrepareDrag_(view, point, pivot);
        m_bDragging = 1;
        m_bMoved = 0;
        return 0;
    }
    return ResetOrigin_(command);
}

// The rules are tried in order: centre of the other selected objects, group centre, object to
// pivot, pivot to object. The first two and the last set the link position; the third leaves it
// and sets the object's position.
int32_t COriginHandle::ResetOrigin_(bool command)
{
    C3dObject& o = *m_pObject;
    o.SetPendingChanges(0);
    z3dCTimelineBase* location = o.Timelines().TimelineAt(C3dObject::kTrackLocation);
    // A location track counts as animated from its second key on; a single key still lets the
    // pivot go to the object.
    const bool keep = (location != nullptr && location->KeyCount() > 1)
        || (o.Flags() & (kMovesOwnTranslation | C3dObject::kFollowPath)) != 0;
    CGrabHandleManager* manager = ManagerOf(*this);
    C3dObjectTable* selected = manager != nullptr ? manager->SelectedList() : nullptr;
    C3dBox others;
    bool started = false;
    // The centre is that of the joint box, not the mean of the centres: x ranges 0..2 and 8..12
    // join to 0..12 and give 6, where the mean would be 5.5.
    if (command && selected != nullptr && selected->Count() != 1)
        for (uint32_t i = 0; i < selected->Count(); ++i)
            if (C3dObject* other = (*selected)[i]; other != nullptr && other != &o)
                Extend(others, other->WorldBounds(), started);
    // An empty selection of others has no centre: the next rule applies then.
    if (started) {
        o.SetLinkPosition(Centre(others), true);
    } else if (o.IsGroup()) {
        C3dVector centre;
        // The shape box is in the group's own space, so its centre goes through the world matrix
        // before it serves as both pivot and position.
        o.Placement().WorldMatrix().TransformPoint(Centre(o.ShapeBox()), centre);
        o.SetLinkPosition(centre, true);
        o.SetPosition(centre, true);
    } else if (keep) {
        C3dVector pivot;
        o.LinkPosition(pivot);
        o.SetPosition(pivot, true);
    } else {
        C3dVector at;
        o.WorldPosition(at);
        o.SetLinkPosition(at, true);
    }
    o.NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    if (C3dCurrentDocument::AutoKey()) {
        bool changed = false;
        if (const int32_t code
            = o.KeyChanges(C3dCurrentDocument::CurrentTime(), changed, {.updateHandles = true});
            code != kErrNone)
            return code;
    }
    // Tells ButtonUp that this press changed something although no drag took place; without it the
    // captured action would be deleted there.
    m_bMoved = 1;
    return 0;
}

int32_t COriginHandle::Drag(C3dDraw&, const C2iVector& point)
{
    if (m_bDragging == 0)
        return 1;
    m_bMoved = 1;
    ReadConstraint_();
    Track_(point);
    // The step is read only after Track_ has handled this point. Without a host the pivot still
    // moves, but no keys are added.
    m_pObject->MoveLinkPosition(m_drag.m_vStep, true);
    CGrabHandleHost* host = CGrabHandleHost::Current();
    return host != nullptr ? host->AddKeysToSelection() : 0;
}

int32_t COriginHandle::ButtonUp(intptr_t, intptr_t)
{
    m_bDragging = 0;
    if (m_pObject == nullptr)
        return 0;
    C3dObject& o = *m_pObject;
    // Runs a step on a group's direct children that are not selected themselves, and stops at the
    // first error. For an object that is no group it does nothing and returns 0.
    const auto unselectedMembers = [&o](auto&& each) -> int32_t {
        if (!o.IsGroup())
            return 0;
        for (uint32_t i = 0; i < o.ChildCount(); ++i)
            if (C3dObject* member = o.ChildAt(i); member != nullptr && !member->IsSelected())
                if (const int32_t code = each(*member); code != kErrNone)
                    return code;
        return 0;
    };
    o.MarkChanged(kReleasedTracks);
    unselectedMembers([](C3dObject& member) {
        member.MarkChanged(kReleasedTracks);
        return 0;
    });
    if (m_bMoved != 0 && C3dCurrentDocument::AutoKey()) {
        const double time = C3dCurrentDocument::CurrentTime();
        const auto key = [time](C3dObject& object) {
            bool added = false;
            return object.AddKey(time, added, C3dObject::kTrackOrigin);
        };
        if (const int32_t code = key(o); code != kErrNone)
            return code;
        if (const int32_t code = unselectedMembers(key); code != kErrNone)
            return code;
        if (z3dCAnimManager* clock = C3dCurrentDocument::Clock())
            clock->ExtendDurationToCurrentTime();
        if (CGrabHandleHost* host = CGrabHandleHost::Current())
            host->PostAddedKey();
    }
    // Taken out of the member first, so that neither the next press nor the destructor can delete
    // an action the ring has received.
    CMatrixAction* action = m_pAction;
    m_pAction = nullptr;
    if (action == nullptr)
        return 0;
    if (m_bMoved == 0) {
        delete action;
        return 0;
    }
    // Comes after the keys were added, so the tracks are saved with them.
    static_cast<void>(action->SaveChangedTracks());
    CGrabHandleManager* manager = ManagerOf(*this);
    CUndoManager* ring = manager != nullptr ? manager->UndoRing() : nullptr;
    // A handle outside a document's manager has no ring to keep its step.
    if (ring == nullptr) {
        delete action;
        return 0;
    }
    return ring->Push(action);
}

int32_t COriginHandle::OnEnter(C3dDraw&, const C2iVector&)
{
    SetPointerKind(kCursorFree, 1);
    static_cast<void>(DrawFrame(true));
    return 0;
}
