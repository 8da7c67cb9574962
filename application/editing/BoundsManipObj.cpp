/*
 * Runs the gestures on the selection's bounding box: picking and selecting objects, dragging them,
 * driving the handles, drawing the box and placing the icon column. A press settles the selection
 * first and then records the selected objects with an undo action. Drags feed manipulations that
 * work on that record, and the release turns the action into an undo step if something changed,
 * then drops the manipulations. The members m_origInfo, m_pAction and m_bChanged tie these phases
 * together, so BeginChange must come before a manipulation is applied and EndChange after it.
 * Drawing places the handles before the icons, since the icon column is anchored to the handles'
 * rectangles.
 */
#include "application/editing/BoundsManipObj.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/Align.h"
#include "application/editing/DragTimer.h"
#include "application/editing/DragTranslation.h"
#include "application/editing/ManipulatorHost.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/Rotation.h"
#include "application/editing/Scale.h"
#include "application/editing/ScreenLease.h"
#include "application/editing/SetToUnity.h"
#include "application/editing/SmartTranslation.h"
#include "application/editing/SnapToPosition.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/Menu.h"
#include "application/ui/ProgramCursors.h"
#include "application/views/3dDraw.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

// The manipulator pressed last, compared with this to tell a double click. The destructor clears
// it, so that a later manipulator at the same address is not taken for the old one.
CBoundsManipObj* CBoundsManipObj::s_pLastClicked = nullptr;

namespace {

// Items of "special text".
constexpr uint32_t kFrameNameItem = 5;
// The text for objects without a name. The three commands follow from item 21 in the order of
// kMenuTexts, which ObjectMenu_ also relies on for its command numbers 0 to 2.
constexpr uint32_t kUnnamedItem = 20;
constexpr uint32_t kSelectAllItem = 21;
constexpr const char* kMenuTexts[4] = {"Unnamed", "Select All", "Deselect All", "Invert All"};
constexpr uint32_t kRotateLabelItem = 8;
constexpr uint32_t kRotateValueItem = 9;
constexpr uint32_t kFirstIconLabelItem = 25;
constexpr const char* kFrameNames[3] = {"Object", "World", "Camera"};
constexpr const char* kRotateLabel = "16Rotate %s %c";
constexpr const char* kRotateValue = "10%2.2f";
// Indexed like the host's icon elements. ShowIconLabel cuts a label at its comma into two help
// lines, so a translated text needs the comma as well to fill the second.
constexpr const char* kIconLabels[CBoundsManipObj::kIcons] = {"14Edit,12Material", "14Edit,12Attributes",
    "14Edit,12Object", "14Group,12Objects", "14Ungroup,12Objects", "14Edit,12Family",
    "14Edit,12Land Objects Up", "14Edit,12Land Objects Down", "14Track,12Object", "14Link,12To Parent"};
constexpr double kDegreesPerRadian = 57.29578;
// The icon column's distance from the rightmost handle and the window's edges.
constexpr int32_t kIconGap = 5;
// Both limits are taken off the smaller of view and window: in 800 x 600 the column's anchor goes
// no further than x 780 and y 505.
constexpr int32_t kIconRightLimit = 20;
constexpr int32_t kIconBottomLimit = 95;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// A group whose members may be picked one by one (first flag word); a linked child (second word).
constexpr uint32_t kOpenGroup = 0x10;
constexpr uint32_t kLinkedChild = 0x4;

// Both conditions count: a child of a path without the follow flag is treated as free, and
// IconLayout may offer it a landing icon.
bool HangsOnPath(C3dObject& object)
{
    C3dObject* parent = object.Parent();
    return parent != nullptr && parent->ClassTag() == C3dObject::kClassPath
        && (object.Flags() & C3dObject::kFollowPath) != 0;
}

// True for a member that a Shift-press must not toggle by itself. Just the direct parent is looked
// at, and a linked child of a group stays pickable even when the group is closed.
bool ClosedGroupMember(const C3dObject& object)
{
    const C3dObject* parent = object.Parent();
    return parent != nullptr && parent->IsGroup() && (object.Flags2() & kLinkedChild) == 0
        && (parent->Flags() & kOpenGroup) == 0;
}

// The world-aligned box around box moved by matrix.
C3dBox TransformedBox(const C3dBox& box, const C34Matrix& matrix)
{
    C3dBox out;
    out.SetEmpty();
    // All eight corners are needed, because after a turn any of them can be the outermost one on
    // an axis.
    for (int i = 0; i < 8; ++i) {
        // Here bit 1 is y and bit 2 is z, unlike in HandlePoint: i = 5 gives max x, min y, max z.
        // The order has no effect on the result.
        const C3dVector corner((i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
            (i & 4) != 0 ? box.max.z : box.min.z);
        C3dVector p;
        matrix.TransformPoint(corner, p);
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
    return out;
}

// The point of handle type on box: face centres, then corners (bit 0 x, bit 1 z, bit 2 y).
C3dVector HandlePoint(const C3dBox& box, int32_t type)
{
    // A face handle keeps two coordinates of the centre and replaces the third.
    C3dVector p = box.Centre();
    if (type < CBoundsHandle::kFaces) {
        // Odd types are the high sides: type 3 is odd and below 4, so it gets max.y with the
        // centre's x and z.
        const bool high = (type & 1) != 0;
        double* c = type < 2 ? &p.x : type < 4 ? &p.y : &p.z;
        *c = type < 2  ? (high ? box.max.x : box.min.x)
            : type < 4 ? (high ? box.max.y : box.min.y)
                       : (high ? box.max.z : box.min.z);
        return p;
    }
    // Type 11 gives bits 5, so x is max, z is min and y is max, the corner (max,max,min). The y
    // bit is the highest, as the handle numbering demands.
    const int32_t bits = type - CBoundsHandle::kFaces;
    p.x = (bits & 1) != 0 ? box.max.x : box.min.x;
    p.z = (bits & 2) != 0 ? box.max.z : box.min.z;
    p.y = (bits & 4) != 0 ? box.max.y : box.min.y;
    return p;
}

} // namespace

// Connects the handles to this object and offers them to the manager. A constructor can't return a
// failure, so IsComplete must be asked afterwards. The icon count is capped at kIcons, which keeps
// the indexes within the label table; without icons it is 0.
CBoundsManipObj::CBoundsManipObj(CManipulatorHost* host, CGrabHandleManager* manager,
    CDynTable<C3dObject*>* selection, C3dRaytraceParm* raytrace, CElement* const* icons, uint32_t iconCount)
    : CManipulationObject(selection)
    , m_pHandleManager(manager)
    , m_pRaytraceParms(raytrace)
    , m_pHost(host)
    , m_pIcons(icons)
    , m_nIcons(icons != nullptr ? std::min(iconCount, kIcons) : 0)
{
    for (uint32_t i = 0; i < kHandles; ++i) {
        CBoundsHandle& handle = m_handles[i];
        handle.m_nType = int32_t(i);
        handle.m_pSelection = selection;
        handle.m_pManip = this;
        handle.m_pOrigInfo = &m_origInfo;
        // The table holds pointers into m_handles. A failed insert leaves the count short, which
        // IsComplete detects.
        if (!m_handleTable.InsertAt(m_handleTable.Count(), &handle))
            break;
    }
    if (m_pHandleManager != nullptr)
        static_cast<void>(m_pHandleManager->AddTable(&m_handleTable));
}

// Host, manager, selection and icons are not owned and stay untouched. The handle table is
// withdrawn here, while the handles it points to still exist.
CBoundsManipObj::~CBoundsManipObj()
{
    DeleteManipulations_();
    delete m_pAction;
    delete m_pHover;
    static_cast<void>(m_handleTable.Withdraw());
    if (s_pLastClicked == this)
        s_pLastClicked = nullptr;
}

// Checks what the constructor could not report: a full handle table, a usable record and the
// registration with the manager. Without a manager it is false.
bool CBoundsManipObj::IsComplete() const
{
    return m_handleTable.IsValid() && m_handleTable.Count() == kHandles && m_origInfo.IsValid()
        && m_handleTable.IsRegistered();
}

// The pointers must become null, not just be deleted: Rotate, Translate and Scale take a non-null
// pointer as the running gesture and would go on with its old amounts.
void CBoundsManipObj::DeleteManipulations_()
{
    delete m_pScale;
    m_pScale = nullptr;
    delete m_pSmartTranslation;
    m_pSmartTranslation = nullptr;
    delete m_pRotation;
    m_pRotation = nullptr;
    delete m_pDrag;
    m_pDrag = nullptr;
}

// Keeps the order of m_origInfo, which Scale needs. On false, out holds the part copied so far.
bool CBoundsManipObj::RecordedObjects(CDynTable<C3dObject*>& out) const
{
    out.RemoveAll();
    for (uint32_t i = 0; i < m_origInfo.Count(); ++i) {
        C3dObject* object = m_origInfo[i].m_pObject;
        if (!out.Append(&object))
            return false;
    }
    return true;
}

// Without a camera the result is the z axis, whichever row was asked for.
C3dVector CBoundsManipObj::CameraRow_(int row) const
{
    C3dCamera* camera = m_pHost != nullptr ? m_pHost->ViewCamera() : nullptr;
    return camera != nullptr ? MatrixRow(camera->Placement().WorldMatrix(), row) : C3dVector(0, 0, 1);
}

// The keys as one mask, so that Hover_ can compare two states at once. Shift is not part of it, so
// pressing Shift does not renew the hover.
int32_t CBoundsManipObj::ModifierKeys_() const
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return 0;
    return (appl->OptionDown() != 0 ? kKeyOption : 0) | (appl->ControlDown() != 0 ? kKeyControl : 0)
        | (appl->CommandDown() != 0 ? kKeyCommand : 0);
}

// ---------------------------------------------------------------------------------------------
// The change: recording, ending.

int32_t CBoundsManipObj::BeginChange()
{
    // Emptied before the first return, so a change without a selection starts with an empty
    // record. That case succeeds with no action, and EndChange copes with the null pointer.
    m_origInfo.RemoveAll();
    // An action left by a gesture that ended in an error records nothing of this change.
    delete m_pAction;
    m_pAction = nullptr;
    if (!HasSelection())
        return kErrNone;
    m_pAction = nullptr;
    // Without a usable action the change is refused, since it could not be undone.
    if (PoolCreate(m_pAction) != kErrNone || !m_pAction->IsValid()) {
        delete m_pAction;
        m_pAction = nullptr;
        return kErrMemory;
    }
    // The marks are cleared in a pass of their own. Done within the recording loop, it would wipe
    // marks already set on descendants that come later in the selection, and those would be
    // recorded twice.
    for (uint32_t i = 0; i < m_pSelection->Count(); ++i)
        (*m_pSelection)[i]->SetFlags3(kRecorded, false);
    for (uint32_t i = 0; i < m_pSelection->Count(); ++i) {
        C3dObject* object = (*m_pSelection)[i];
        // An object below a selected ancestor is left to the walk that starts at that ancestor, so
        // parents come before their children in the record.
        if ((object->Flags3() & kRecorded) != 0 || object->HasSelectedAncestor())
            continue;
        if (const int32_t code = RecordObject(*object); code != kErrNone)
            return code;
    }
    return kErrNone;
}

// Records the object if it is selected and then walks down through its children, selected or not.
// With A and its grandchild C selected but the child B between them not, A and C are recorded and
// B is just passed through.
int32_t CBoundsManipObj::RecordObject(C3dObject& object)
{
    // The mark keeps an object from entering the record twice, where two walks reach it.
    if (object.IsSelected() && (object.Flags3() & kRecorded) == 0) {
        object.SetFlags3(kRecorded, true);
        const SOrigObjInfo info = SaveOrigObjInfo(object);
        if (!m_origInfo.Append(&info))
            return kErrMemory;
        // Without an action the placement still goes into the record, but nothing is captured for
        // undo.
        if (m_pAction != nullptr)
            if (const int32_t code = m_pAction->Capture(&object, false); code != kErrNone)
                return code;
    }
    for (uint32_t i = 0; i < object.ChildCount(); ++i)
        if (C3dObject* child = object.ChildAt(i))
            if (const int32_t code = RecordObject(*child); code != kErrNone)
                return code;
    return kErrNone;
}

// Ends a gesture or a change made at once. The manipulations go here too, so that the next gesture
// starts from fresh amounts.
int32_t CBoundsManipObj::EndChange(intptr_t)
{
    if (m_pAction != nullptr) {
        if (m_bChanged != 0) {
            // The changed tracks are saved before the action is handed over. After Push the action
            // belongs to the ring; without a ring it is deleted here.
            static_cast<void>(m_pAction->SaveChangedTracks());
            CUndoManager* ring = m_pHandleManager != nullptr ? m_pHandleManager->UndoRing() : nullptr;
            if (ring != nullptr)
                ring->Push(m_pAction);
            else
                delete m_pAction;
        } else {
            // A press without a change, such as a plain click that selects, leaves no undo step.
            delete m_pAction;
        }
        m_pAction = nullptr;
    }
    DeleteManipulations_();
    int32_t result = kErrNone;
    // Must be read before m_bChanged is reset below. The result of adding the keys becomes the
    // result of the whole change, but the cleanup that follows runs either way.
    if (m_bChanged != 0 && m_pHost != nullptr)
        result = m_pHost->AddKeysToSelection();
    m_bChanged = 0;
    m_bDragging = 0;
    delete m_pHover;
    m_pHover = nullptr;
    // Sent even if nothing changed, with a fresh stamp.
    if (C3dCamera* camera = m_pHost != nullptr ? m_pHost->ViewCamera() : nullptr)
        camera->NotifyChange(C3dObject::NewChangeStamp(), kRedrawNotice);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Presses, drags, releases.

int32_t CBoundsManipObj::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    // A second press counts as a double click just on the same manipulator and within
    // kDoubleClickTicks. After opening the editor the press still goes on like any other.
    if (s_pLastClicked == this && DragTimerDelta() < kDoubleClickTicks) {
        // Forgetting the last click keeps a quick third press from counting as another double
        // click.
        s_pLastClicked = nullptr;
        SetDragTicks(0);
        if (m_pHost != nullptr)
            static_cast<void>(m_pHost->EditSelectedObject());
    } else {
        s_pLastClicked = this;
        ResetDragTicks();
    }
    bool handlePress = false;
    if (HasSelection() && m_pHandleManager != nullptr
        && (m_pHost == nullptr || !m_pHost->IsCommandKeyDown(kNoHandlesCommand))) {
        // The handles have the first claim. kNotTaken passes the press on to the objects; other
        // codes than kErrNone end it before anything is recorded.
        const int32_t code = m_pHandleManager->ButtonDown(view, point);
        if (code == kErrNone)
            handlePress = true;
        else if (code != kNotTaken)
            return code;
    }
    if (!handlePress) {
        C3dDocument* document = m_pHost != nullptr ? m_pHost->HostDocument() : nullptr;
        // From here to the end of the block m_pHost is not null, because a document was found
        // through it. The calls below depend on that.
        if (document == nullptr || m_pRaytraceParms == nullptr)
            return kNotTaken;
        const bool shift = CHeldKeys::Shift();
        // Both Control branches return before m_bDragging is set, so placing the sun or using the
        // menu starts no gesture.
        if (CHeldKeys::Control()) {
            if (CHeldKeys::Option() && m_pHost->SunMode())
                return PlaceSun_(view, point, shift);
            return ObjectMenu_(view, point, shift);
        }
        C3dObject* picked = nullptr;
        C3dVector hit;
        bool drag = true;
        if (shift) {
            if (const int32_t code = TogglePicked_(view, point, picked, hit); code != kErrNone)
                return code;
        } else {
            picked = view.PickObject(*m_pRaytraceParms, point, hit);
            if (picked == nullptr)
                return kNotTaken;
            // A press on a selected object leaves the selection as it is, so that several selected
            // objects can be dragged together by one of them.
            if (picked->IsSelected()) {
                if (CHeldKeys::Option() && picked->ClassTag() == C3dObject::kClassPath) {
                    if (const int32_t code = static_cast<C3dPath*>(picked)->InsertVertexAtPick();
                        code != kErrNone)
                        return code;
                    // After inserting a vertex no translation is created, so later drags of this
                    // gesture find m_pDrag null and move nothing.
                    drag = false;
                }
            } else if (const int32_t code = document->Selection().Add(picked, true); code != kErrNone) {
                return code;
            }
        }
        if (drag) {
            // A translation may be left over from a gesture that ended in an error.
            delete m_pDrag;
            m_pDrag = nullptr;
            if (PoolCreate(m_pDrag) != kErrNone)
                return kErrMemory;
            m_pDrag->m_vLastHit = hit;
            // The dragging plane faces the camera: its normal is row 2 of the camera's world
            // matrix.
            m_pDrag->m_vPlaneNormal = CameraRow_(2);
            m_pDrag->m_pDraw = &view;
            m_pDrag->m_ptLast = point;
            m_pDrag->m_ptCurrent = point;
            m_pDrag->m_nConstraintFrame = m_pHost->EditSpace();
            m_pDrag->m_pReferenceObject = m_pHost->ViewCamera();
            // The table gets its new content from BeginChange further down. The translation is
            // given its address, so the record must stay this same table.
            m_pDrag->SetList(&m_origInfo);
            m_pPicked = picked;
            m_bReanchor = 0;
        }
    }
    // Reached by handle presses as well as object presses. From now on Drag moves things instead
    // of hovering.
    m_bDragging = 1;
    m_bChanged = 0;
    // Recording comes last, because the press may have changed the selection, and the record must
    // hold the objects that will be dragged.
    return BeginChange();
}

// Toggles the listed objects under the pointer. kErrNone lets the caller start a drag; kNotTaken
// means that nothing was toggled. If an Add fails, the toggles made before it remain.
int32_t CBoundsManipObj::TogglePicked_(
    C3dDraw& view, const C2iVector& point, C3dObject*& picked, C3dVector& hit)
{
    C3dDocument& document = *m_pHost->HostDocument();
    CDynTable<C3dObject*> listed(CDynParms(0, 32));
    picked = view.PickObjects(*m_pRaytraceParms, point, hit, listed, false);
    int32_t result = kNotTaken;
    bool added = false;
    bool removed = false;
    for (uint32_t i = 0; i < listed.Count(); ++i) {
        C3dObject* object = listed[i];
        if (ClosedGroupMember(*object))
            continue;
        if (object->IsSelected()) {
            static_cast<void>(document.Selection().Remove(object));
            removed = true;
            result = kErrNone;
        } else {
            if (const int32_t code = document.Selection().Add(object, false); code != kErrNone)
                return code;
            added = true;
        }
    }
    // One added object is enough to drag, even if others under the pointer were deselected in the
    // same press.
    if (added)
        return kErrNone;
    // Shift on one of two selected objects deselects it and the other one can be dragged. If it
    // was the last one, the selection is empty and the result is kDone.
    if (removed && document.Selection().Count() > 0)
        return kErrNone;
    // Nothing to drag: the press ends here (0 only when something was deselected).
    return result == kErrNone ? kDone : result;
}

// While no button gesture runs, a move is a hover. In a gesture the handles are asked first, and
// the free translation moves the objects only if no handle took the drag.
int32_t CBoundsManipObj::Drag(C3dDraw& view, const C2iVector& point)
{
    if (m_bDragging == 0)
        return Hover_(view, point);
    if (m_pHandleManager != nullptr)
        if (const int32_t code = m_pHandleManager->Drag(view, point); code != kNotTaken)
            return code;
    // Null if the press took a handle or inserted a vertex.
    if (m_pDrag == nullptr)
        return kNotTaken;
    // The host may set a constraint here, so it is asked before the point is tracked and the
    // pointer shape chosen. m_pHost is known to exist, since m_pDrag is created just with a host.
    m_pHost->DragConstraint(*m_pDrag);
    m_pDrag->Track(point);
    SetPointerKind(m_pDrag->m_nConstraint != 0 ? kHorizontalArrowsCursor : kFourArrowsCursor, 1);
    if (C3dCurrentDocument::AutoKey())
        if (z3dCAnimManager* clock = C3dCurrentDocument::Clock())
            clock->ExtendDurationToCurrentTime();
    if (const int32_t code = m_pDrag->ApplyToAll(false); code != kErrNone)
        return code;
    // The step above still used the old plane; the camera's new direction counts from the next
    // one.
    if (m_bReanchor != 0) {
        m_pDrag->m_vPlaneNormal = CameraRow_(2);
        m_bReanchor = 0;
    }
    // Set after the successful step, so a gesture whose first step fails leaves no undo step.
    m_bChanged = 1;
    m_pHost->SetDragging(true);
    return kErrNone;
}

// Leaves the hovered handle and deletes the copy held in m_pHover, after OnExit has used it.
// kNotTaken means that there was none.
int32_t CBoundsManipObj::EndHover_(C3dDraw& view, const C2iVector& point)
{
    if (m_pHover == nullptr)
        return kNotTaken;
    const int32_t code = m_pHover->OnExit(view, point);
    delete m_pHover;
    m_pHover = nullptr;
    return code;
}

int32_t CBoundsManipObj::Hover_(C3dDraw& view, const C2iVector& point)
{
    if (!HasSelection())
        return kNotTaken;
    // An icon wins over a handle beneath it, so the handle's hover ends.
    if (ShowIconLabel(view, point))
        return EndHover_(view, point);
    const C2iVector size = view.Size();
    CGrabHandle* handle = nullptr;
    // The manager is asked just for points inside the view; a point outside ends the hover.
    if (point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y && m_pHandleManager != nullptr)
        handle = m_pHandleManager->HandleAt(point);
    if (handle == nullptr)
        return EndHover_(view, point);
    const int32_t keys = ModifierKeys_();
    if (m_pHover != nullptr && m_pHover->m_nId == handle->m_nId) {
        // Same handle and same keys: nothing to renew. With other keys the hover ends now, and the
        // next move enters the handle again, which brings up the pointer shape for the new keys.
        if (keys == m_nHoverKeys)
            return kErrNone;
        return EndHover_(view, point);
    }
    static_cast<void>(EndHover_(view, point));
    const int32_t code = handle->OnEnter(view, point);
    // A copy of its own, owned by this object and released by EndHover_, EndChange or the
    // destructor. The comparison of m_nId above needs the copy to carry the handle's number.
    m_pHover = handle->CopyTo(nullptr);
    if (m_pHover == nullptr)
        return kErrMemory;
    m_nHoverKeys = keys;
    return code;
}

int32_t CBoundsManipObj::ButtonUp(C3dDraw&, const C2iVector&)
{
    // The change is ended just when the handles answer kErrNone; with another code the function
    // returns before EndChange.
    if (m_pHandleManager != nullptr)
        if (const int32_t code = m_pHandleManager->ButtonUp(0, 0); code != kErrNone)
            return code;
    // Set just by a press on an object. Its material's preview is marked stale, and the pointer is
    // dropped so that a later handle gesture does not use it.
    if (m_pPicked != nullptr) {
        if (C3dMaterial* material = m_pPicked->Material())
            material->SetPreviewStale(1);
        m_pPicked = nullptr;
    }
    return EndChange();
}

// ---------------------------------------------------------------------------------------------
// Drawing: the box, the handles, the icons.

int32_t CBoundsManipObj::Draw(C3dDraw& view)
{
    // The icons are moved by PlaceHandles, which is not reached here, so they must be hidden
    // explicitly.
    if (!HasSelection()) {
        if (m_pHost != nullptr)
            m_pHost->HideIcons();
        return kErrNone;
    }
    C3dBox box;
    C34Matrix matrix;
    if (view.m_bSelectionValid) {
        m_bObjectBox = 0;
        box.min = view.m_selectionMin;
        box.max = view.m_selectionMax;
        // Without a host the space is 0, so the camera branch below can use m_pHost unchecked.
        const int32_t space = m_pHost != nullptr ? m_pHost->EditSpace() : 0;
        if (space == 0) {
            // In world space the box itself is moved and enlarged to be parallel to the axes, and
            // matrix stays as constructed. In the other spaces the box keeps its numbers and
            // matrix carries it into place.
            box = TransformedBox(box, view.m_selectionFrame);
        } else if (space == 1) {
            matrix = view.m_selectionFrame;
        } else if (C3dCamera* camera = m_pHost->ViewCamera()) {
            matrix = camera->Placement().WorldMatrix();
        }
        // The box's segments take the view's line colour (depth-cued), not the raster's.
        const uint32_t line = view.m_colorLine;
        if (!view.PushMatrix(matrix))
            return kErrMemory;
        // The top byte is masked off, leaving the 24 colour bits. The old line colour is put back
        // right after the box, so other drawing keeps its own.
        view.m_colorLine = kBoxColour & 0xFFFFFFu;
        view.DrawBounds(box);
        view.m_colorLine = line;
        if (!view.PopMatrix())
            return kErrMemory;
    } else {
        // Without valid bounds in the view, the first selected object's world box has to serve.
        // The handles are placed on it, but its edges are not drawn.
        m_bObjectBox = 1;
        box = (*m_pSelection)[0]->WorldBounds();
    }
    m_box = box;
    return PlaceHandles(view, box, matrix);
}

// The box is given in the frame of matrix. The handles are projected first, because DrawHandles
// and IconLayout both work with the result.
int32_t CBoundsManipObj::PlaceHandles(C3dDraw& view, const C3dBox& box, const C34Matrix& matrix)
{
    for (CBoundsHandle& handle : m_handles) {
        matrix.TransformPoint(HandlePoint(box, handle.m_nType), handle.m_vPoint);
        handle.Project(view);
    }
    // The code is kept and returned at the end, so the icons are placed even if drawing a handle
    // fails.
    const int32_t code = m_pHandleManager != nullptr ? m_pHandleManager->DrawHandles(view) : kErrNone;
    C2iVector anchor;
    int32_t count = 0;
    uint32_t mask = 0;
    IconLayout(view, anchor, count, mask);
    if (m_pHost != nullptr)
        m_pHost->PlaceIcons(anchor, count, mask);
    return code;
}

// Finds where the icon column starts and which icons it shows. It reads the handles' rectangles,
// so they must have been projected for this view.
void CBoundsManipObj::IconLayout(C3dDraw& view, C2iVector& anchor, int32_t& count, uint32_t& mask)
{
    const C2iVector window = m_pHost != nullptr ? m_pHost->HostSize() : view.Size();
    const int32_t xLimit = std::min(view.Size().x, window.x) - kIconRightLimit;
    const int32_t yLimit = std::min(view.Size().y, window.y) - kIconBottomLimit;
    const CBoundsHandle* rightmost = nullptr;
    // Handles that Project made inactive are passed over. With >= the later of two handles with
    // the same right edge wins, and its bottom edge then decides the column's height.
    for (const CBoundsHandle& handle : m_handles)
        if (handle.m_bInactive == 0
            && (rightmost == nullptr || handle.m_rect.right >= rightmost->m_rect.right))
            rightmost = &handle;
    if (rightmost != nullptr) {
        const int32_t right = rightmost->m_rect.right;
        // Adding the gap to a right edge close to the largest int32_t would overflow, so such an
        // edge falls back to the gap itself.
        anchor.x = right > std::numeric_limits<int32_t>::max() - kIconGap ? kIconGap : right + kIconGap;
        anchor.y = std::max(rightmost->m_rect.bottom, kIconGap);
        // The limits are applied last and win over the gap. In 800 x 600, a handle with right 790
        // and bottom 550 gives 795 and 550, cut to 780 and 505.
        anchor.x = std::min(anchor.x, xLimit);
        anchor.y = std::min(anchor.y, yLimit);
    } else {
        // With no active handle the column goes to the upper right: (780, 5) in 800 x 600.
        anchor = C2iVector(xLimit, kIconGap);
    }

    mask = kIconsAlways;
    // The number of icons that go with kIconsAlways. The lambda below raises count with each bit,
    // so a change to that mask needs the same change here.
    count = 4;
    if (!HasSelection())
        return;
    C3dObject* first = (*m_pSelection)[0];
    const uint32_t kind = first->ClassTag();
    const auto add = [&mask, &count](uint32_t bit) {
        mask |= bit;
        ++count;
    };
    // The first selected object alone decides about the material icon.
    if (!first->IsCamera() && kind != C3dObject::kClassPath && kind != C3dObject::kClassTree)
        add(kIconMaterial);
    // Three different questions over the selection: are all objects without a parent, is at least
    // one a group, and is at least one not hanging on a path.
    bool parentless = true;
    bool group = false;
    bool offPath = false;
    for (uint32_t i = 0; i < m_pSelection->Count(); ++i) {
        C3dObject* object = (*m_pSelection)[i];
        parentless = parentless && object->Parent() == nullptr;
        group = group || object->IsGroup();
        offPath = offPath || !HangsOnPath(*object);
    }
    if (m_pSelection->Count() > 1 && parentless)
        add(kIconGroup);
    if (group)
        add(kIconUngroup);
    if (offPath) {
        // Measured on the first object. A bottom within kLandMargin of height 0 counts as landed,
        // and neither icon is shown.
        const double bottom = first->WorldBounds().min.y;
        if (bottom < -kLandMargin)
            add(kIconLandUp);
        else if (bottom > kLandMargin)
            add(kIconLandDown);
    }
    if (m_pHost != nullptr && m_pHost->SelectionEditableTogether())
        add(kIconEdit);
}

// The texts are read once, at the first call, and shared by all manipulators. The returned pointer
// stays valid, but its text does not follow a later change of language.
const char* CBoundsManipObj::IconLabel(uint32_t index)
{
    static char labels[kIcons][kLabelSize] = {};
    static bool loaded = false;
    if (index >= kIcons)
        return "";
    if (!loaded) {
        loaded = true;
        for (uint32_t i = 0; i < kIcons; ++i)
            SpecialText(kFirstIconLabelItem + i, "", kIconLabels[i], labels[i], kLabelSize);
    }
    return labels[index];
}

void CBoundsManipObj::EraseIconFrame_()
{
    if (m_framedIcon.Empty())
        return;
    const CiRect& f = m_framedIcon;
    // Restores one pixel more on each side than the frame that was drawn. CiRect takes top, left,
    // bottom, right.
    CScreenLease(m_pHost).Restore(CiRect(f.top - 1, f.left - 1, f.bottom + 1, f.right + 1));
    // An empty rectangle stands for "no frame", so a second call does nothing.
    m_framedIcon = CiRect();
}

// True while the pointer is over a visible icon, which makes Hover_ leave the handles alone.
bool CBoundsManipObj::ShowIconLabel(C3dDraw&, const C2iVector& point)
{
    if (m_pHost == nullptr)
        return false;
    const CiRect view = m_pHost->ViewRect();
    // The point is relative to the view, but the elements' rectangles are compared in the host's
    // coordinates.
    const C2iVector at(view.left + point.x, view.top + point.y);
    for (uint32_t i = 0; i < m_nIcons; ++i) {
        CElement* icon = m_pIcons[i];
        if (icon == nullptr || icon->Visible() == 0)
            continue;
        const CiRect r = m_pHost->ElementRect(*icon);
        // Right and bottom edges lie outside, so two icons that touch never both claim a point.
        if (!(at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom))
            continue;
        // An icon at top 10, left 20, bottom 42, right 52 gets the frame 12, 22, 39, 47. The frame
        // also identifies the icon in the next line, so moving within one icon redraws nothing.
        const CiRect frame(r.top + 2, r.left + 2, r.bottom - 3, r.right - 5);
        if (frame == m_framedIcon)
            return true;
        EraseIconFrame_();
        CScreenLease(m_pHost).FrameRect(frame, kWhite);
        m_framedIcon = frame;
        const char* label = IconLabel(i);
        char first[kLabelSize] = {};
        const char* comma = std::strchr(label, ',');
        const size_t length = comma != nullptr ? size_t(comma - label) : std::strlen(label);
        // The buffer is filled with zeros and at most kLabelSize - 1 bytes are copied, so the text
        // stays terminated. "14Edit,12Material" gives "14Edit" here and "12Material" for the
        // second line.
        std::memcpy(first, label, std::min(length, kLabelSize - 1));
        static_cast<void>(m_pHost->ShowHelp(first, comma != nullptr ? comma + 1 : ""));
        return true;
    }
    // Leaving an icon clears its label; away from the icons the lines shown there stay.
    const bool labelled = !m_framedIcon.Empty();
    // The line above must come first, because this call empties m_framedIcon.
    EraseIconFrame_();
    if (labelled)
        static_cast<void>(m_pHost->ShowHelp("", ""));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Placement changes of the key commands and the handles.

int32_t CBoundsManipObj::Rotate(C3dDraw& view, int32_t frame, int32_t axis, double angle, double cameraDelta)
{
    // The whole turns are split off, as an axis and angle alone do not show them. Up to half a
    // turn beyond n the count is n, past that it is -(n + 1): 90 degrees gives 0, 270 gives -1,
    // 450 gives 1 and 630 gives -2.
    const double t = std::fabs(angle) / (2 * std::numbers::pi);
    const double n = std::trunc(t);
    const float turns = float(t - n <= 0.5 ? n : -(n + 1));

    char name[kTextSize] = {};
    // Frame 1 is the object, 0 the world and the rest the camera, while the names begin with the
    // object; hence the swap.
    const uint32_t nameIndex = frame == 1 ? 0 : frame == 0 ? 1 : 2;
    SpecialText(kFrameNameItem + nameIndex, "", kFrameNames[nameIndex], name, sizeof name);
    char format[kTextSize] = {};
    SpecialText(kRotateLabelItem, "sc", kRotateLabel, format, sizeof format);
    // The sign of axis is a direction, not part of its number: -2 is Y. The clamp keeps the index
    // inside the three letters for other values.
    const char axisName = "XYZ"[std::clamp(std::abs(axis), 1, 3) - 1];
    // The read-outs are cut to their buffers, whatever a translated text makes of them.
    FormatChecked(m_szLabel, kTextSize, format, static_cast<const char*>(name), axisName);
    SpecialText(kRotateValueItem, "f", kRotateValue, format, sizeof format);
    // A negative axis flips the number shown: an angle of 0.5 about -3 reads -28.65.
    const double degrees = angle * kDegreesPerRadian * (axis < 0 ? -1 : 1);
    FormatChecked(m_szValue, kTextSize, format, degrees);
    // Done after formatting, because it works on the finished text.
    CIntlSupport::ConvertToIntlRadix(m_szValue);

    C3dDocument* document = m_pHost != nullptr ? m_pHost->HostDocument() : nullptr;
    C3dCamera* scene = document != nullptr ? document->StandardCamera(C3dDocument::kPerspective) : nullptr;
    // A selected perspective camera is also turned through its own angles. It adds cameraDelta at
    // each call, so that must be just the newest step, whereas angle is handed to the rotation as
    // a whole value each time.
    if (scene != nullptr && scene->IsSelected() && !scene->IsLocked(false) && scene->IsVisible()) {
        switch (std::abs(axis)) {
        case 1:
            scene->AddPitchAngle(cameraDelta);
            scene->MarkChanged(0x80);
            break;
        case 2:
            scene->AddHeadingAngle(cameraDelta);
            scene->MarkChanged(0x80);
            break;
        default:
            scene->SetBank(scene->Bank() + cameraDelta);
            scene->MarkChanged(0x100);
            break;
        }
        // Needed after the angles were changed one by one above, and before the rotation is
        // applied.
        scene->UpdateOrientation();
    }
    if (m_pHost != nullptr)
        static_cast<void>(m_pHost->ShowHelp(m_szLabel, m_szValue));

    // One rotation serves the whole gesture, until EndChange deletes it. Its values are set anew
    // at each call.
    if (m_pRotation == nullptr) {
        if (PoolCreate(m_pRotation) != kErrNone)
            return kErrMemory;
        m_pRotation->SetList(&m_origInfo);
    }
    CRotation& rotation = *m_pRotation;
    if (frame == 1) {
        // In the object's frame the rotation gets the signed axis and the angle instead of a
        // quaternion. A mode other than 0 selects this, so the other branch must set it back to 0.
        rotation.m_nTurnMode = axis;
        rotation.m_dAngle = angle;
        rotation.m_fPendingTurns = turns;
    } else {
        C3dVector about;
        if (frame == 0) {
            const int32_t a = std::abs(axis);
            about = C3dVector(a == 1 ? 1 : 0, a == 2 ? 1 : 0, a == 3 ? 1 : 0);
        } else {
            C3dCamera* camera = m_pHost != nullptr ? m_pHost->ViewCamera() : nullptr;
            if (camera != nullptr) {
                const int32_t a = std::abs(axis);
                if (a == 1)
                    camera->LinkDirectionX(about);
                else if (a == 2)
                    camera->LinkDirectionY(about);
                else
                    camera->LinkDirectionZ(about);
            } else {
                // Without a camera the turn is about the z axis, whichever axis was asked for.
                about = C3dVector(0, 0, 1);
            }
        }
        // The vector has no sign, so the angle carries it: axis 2 with 0.3 turns by -0.3 about +Y,
        // axis -2 by +0.3.
        rotation.m_qRotation.SetAxisAngle(about, axis > 0 ? -angle : angle);
        rotation.m_nTurnMode = 0;
        rotation.m_fTurns = turns;
    }
    static_cast<void>(view);
    if (const int32_t code = rotation.ApplyToAll(false); code != kErrNone)
        return code;
    m_bChanged = 1;
    return kErrNone;
}

int32_t CBoundsManipObj::Translate(C3dDraw& view, int32_t frame, int32_t axis, float amount, bool keepStep)
{
    // Amounts add up over the gesture: 2 and then 3 give 5 in total with a last increment of 3.
    // Frame and axis are fixed by the first call, and later values are ignored until EndChange.
    if (m_pSmartTranslation != nullptr) {
        m_pSmartTranslation->m_fAmount += amount;
        m_pSmartTranslation->m_fLastIncrement = amount;
    } else {
        m_pSmartTranslation = nullptr;
        if (PoolCreate(m_pSmartTranslation, *m_pSelection, &view, frame, axis, amount) != kErrNone)
            return kErrMemory;
        m_pSmartTranslation->SetList(&m_origInfo);
    }
    // With keepStep the flag keeps its earlier state, whatever Shift does meanwhile.
    if (!keepStep)
        m_pSmartTranslation->m_bSnapToSize = CHeldKeys::Shift() ? 1 : 0;
    if (const int32_t code = m_pSmartTranslation->ApplyToAll(false); code != kErrNone)
        return code;
    m_bChanged = 1;
    return kErrNone;
}

int32_t CBoundsManipObj::Scale(C3dDraw&, int32_t frame, int32_t handleType, const C3dVector& factors)
{
    // Factors multiply over the gesture: twice 1.05 gives 1.1025. As in Translate, frame and
    // handle type count just in the first call.
    if (m_pScale != nullptr) {
        m_pScale->m_dScaleX *= factors.x;
        m_pScale->m_dScaleY *= factors.y;
        m_pScale->m_dScaleZ *= factors.z;
    } else {
        // Held by the smart pointer until Setup has succeeded. After a failure m_pScale is still
        // null, and the next call sets up a new scale.
        std::unique_ptr<CScale> scale;
        CDynTable<C3dObject*> objects(CDynParms(0, 32));
        if (PoolCreateOwned(scale) != kErrNone || !scale->m_infos.IsValid() || !RecordedObjects(objects))
            return kErrMemory;
        scale->SetList(&m_origInfo);
        C34Matrix cameraFrame;
        const C34Matrix* given = nullptr;
        C3dCamera* camera = m_pHost != nullptr ? m_pHost->ViewCamera() : nullptr;
        // The given frame is the inverse of the camera's world matrix. For other frames, or
        // without a camera, Setup gets null.
        if (frame == CScale::kFrameGiven && camera != nullptr) {
            cameraFrame = camera->Placement().WorldMatrix().Inverse();
            given = &cameraFrame;
        }
        // Set up in the order of the recorded objects, which ApplyTo pairs its entries with.
        if (const int32_t code = scale->Setup(objects, handleType, frame, given); code != kErrNone)
            return code;
        scale->m_dScaleX = factors.x;
        scale->m_dScaleY = factors.y;
        scale->m_dScaleZ = factors.z;
        m_pScale = scale.release();
    }
    // Set before applying, so EndChange keeps the action for undo even if the scaling fails
    // partway. The argument true leaves out cameras.
    m_bChanged = 1;
    return m_pScale->ApplyToAll(true);
}

// A complete change without a drag: record, apply, end. The manipulation belongs to the caller and
// is needed just during this call.
int32_t CBoundsManipObj::ChangeAtOnce_(CManipulation& manipulation)
{
    if (const int32_t code = BeginChange(); code != kErrNone)
        return code;
    manipulation.SetList(&m_origInfo);
    if (const int32_t code = manipulation.ApplyToAll(false); code != kErrNone)
        return code;
    // Must be set before EndChange, which would otherwise delete the undo action and add no keys.
    m_bChanged = 1;
    if (const int32_t code = EndChange(); code != kErrNone)
        return code;
    if (m_pHost != nullptr)
        static_cast<void>(m_pHost->PlacementChanged());
    return kDone;
}

int32_t CBoundsManipObj::Align(C3dDraw&, int32_t mode)
{
    CAlign align;
    align.m_nMode = mode;
    const bool toFirst = m_pHost != nullptr && m_pHost->AlignToFirst();
    // Option reverses the host's setting: the flag is 1 when exactly one of the two is true.
    align.m_bToFirst = toFirst != CHeldKeys::Option() ? 1 : 0;
    return ChangeAtOnce_(align);
}

int32_t CBoundsManipObj::Snap(int32_t mode)
{
    CSnapToPosition snap;
    snap.m_nMode = mode;
    return ChangeAtOnce_(snap);
}

int32_t CBoundsManipObj::SetToUnity()
{
    CSetToUnity unity;
    return ChangeAtOnce_(unity);
}

// For manipulations owned elsewhere, such as by a handle. The caller must have given it its list;
// raising the flag here is what makes EndChange keep the undo action.
int32_t CBoundsManipObj::ApplyManipulation(CManipulation& manipulation, bool skipCameras)
{
    m_bChanged = 1;
    return manipulation.ApplyToAll(skipCameras);
}

// ---------------------------------------------------------------------------------------------
// The object menu of a Control-press.

int32_t CBoundsManipObj::PlaceSun_(C3dDraw& view, const C2iVector& point, bool shift)
{
    C3dVector origin, direction;
    view.ScreenRay(point, origin, direction);
    const double length = std::sqrt(DotProduct(direction, direction));
    // A ray without length has no direction and could not be divided by its length, so the press
    // ends without moving the sun.
    if (length == 0)
        return kDone;
    direction = direction.MulScalar(1 / length);
    // A sky that carries the sun with the camera reads its direction in the camera's frame.
    const C3dDocument* document = m_pHost->HostDocument();
    const C3dSky* sky = document != nullptr ? document->Sky() : nullptr;
    if (sky != nullptr && (sky->Flags() & C3dSky::kSunRelativeToCamera) != 0 && view.m_pCamera != nullptr) {
        const C34Matrix& world = view.m_pCamera->Placement().WorldMatrix();
        // The dot products with the camera's axes are the direction's coordinates in the camera's
        // frame.
        direction = C3dVector(DotProduct(direction, MatrixRow(world, 0)),
            DotProduct(direction, MatrixRow(world, 1)), DotProduct(direction, MatrixRow(world, 2)));
    }
    // Shift puts the sun on the opposite side: (0, 0, 1) becomes (0, 0, -1).
    if (shift)
        direction = direction.MulScalar(-1);
    m_pHost->PlaceSun(direction);
    return kDone;
}

// Lists the objects under the pointer with marks on the selected ones, followed by a separator and
// three commands. The selection is touched just after a valid choice; a menu that fails or is left
// without a choice gives kRefused.
int32_t CBoundsManipObj::ObjectMenu_(C3dDraw& view, const C2iVector& point, bool shift)
{
    C3dDocument& document = *m_pHost->HostDocument();
    CDynTable<C3dObject*> listed(CDynParms(0, 32));
    C3dVector hit;
    if (view.PickObjects(*m_pRaytraceParms, point, hit, listed, true) == nullptr || listed.Count() == 0)
        return kRefused;
    if (CApplCore::appl_ == nullptr)
        return kRefused;
    CMenu menu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1)));
    menu.m_menuFlags = CMenu::kMenuScrollingOnly | CMenu::kMenuMultiCheck;
    if (!menu.IsValid() || menu.Build() != kErrNone)
        return kRefused;
    char texts[4][CMenuItem::kTextBytes] = {};
    SpecialText(kUnnamedItem, "", kMenuTexts[0], texts[0], sizeof texts[0]);
    for (uint32_t i = 1; i < 4; ++i)
        SpecialText(kSelectAllItem + i - 1, "", kMenuTexts[i], texts[i], sizeof texts[i]);
    for (uint32_t i = 0; i < listed.Count(); ++i) {
        const char* name = listed[i]->Name();
        // One item per listed object in the same order, because the choice is turned back into an
        // index of listed.
        if (!menu.AppendItem(CMenuItem(
                name != nullptr && name[0] != '\0' ? name : texts[0], 0, CMenuItem::kItemCheckable, 0)))
            return kRefused;
        // Menu items count from 1.
        if (listed[i]->IsSelected())
            menu.CheckItem(int32_t(i + 1), true, CMenu::EMarks::kNativeAndScrolling);
    }
    if (!menu.AppendItem(CMenuItem("", 0, CMenuItem::kItemSeparator, 0)))
        return kRefused;
    for (uint32_t i = 1; i < 4; ++i)
        if (!menu.AppendItem(CMenuItem(texts[i], 0, 0, 0)))
            return kRefused;
    int32_t chosen = 0;
    if (!m_pHost->TrackMenu(menu, point, chosen) || chosen <= 0)
        return kRefused;
    CSelection& selection = document.Selection();
    const uint32_t count = listed.Count();
    // With three objects, items 1 to 3 are objects, 4 the separator and 5 to 7 the commands.
    // Choosing 6 gives index 5 and command 5 - 3 - 1 = 1, Deselect All.
    const uint32_t index = uint32_t(chosen - 1);
    if (index < count) {
        C3dObject* object = listed[index];
        // With Shift a selected object is just removed. Without Shift it is removed and added
        // again with true, so it ends up selected.
        if (object->IsSelected()) {
            static_cast<void>(selection.Remove(object));
            if (!shift)
                if (const int32_t code = selection.Add(object, true); code != kErrNone)
                    return code;
        } else if (const int32_t code = selection.Add(object, !shift); code != kErrNone) {
            return code;
        }
        return kDone;
    }
    // For the separator the unsigned subtraction wraps to the largest value, so it is refused by
    // both tests below.
    const uint32_t command = index - count - 1;
    if (index == count || command > 2)
        return kRefused;
    // The commands work on the objects in this menu, not on the whole document. If an Add fails,
    // the objects handled before it keep their new state.
    for (uint32_t i = 0; i < count; ++i) {
        C3dObject* object = listed[i];
        // Read once before the changes, so that Invert All does not add back an object it has just
        // removed.
        const bool selected = object->IsSelected();
        if (command == 0 && !selected) {
            if (const int32_t code = selection.Add(object, false); code != kErrNone)
                return code;
        } else if ((command == 1 && selected) || (command == 2 && selected)) {
            static_cast<void>(selection.Remove(object));
        } else if (command == 2) {
            if (const int32_t code = selection.Add(object, false); code != kErrNone)
                return code;
        }
    }
    return kDone;
}
