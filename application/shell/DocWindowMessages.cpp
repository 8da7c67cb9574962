/*
 * Receives the user interface messages sent to the document window and carries them out.
 * HandleUIMessage sends camera drags to a begin, step and end trio and commands to
 * HandleElementMessage, which tries the sender's group first and then the message name. Group
 * handlers report through a taken flag whether the search stops with their result. The drag trio
 * shares one pending undo action, made at the begin and handed to the undo ring at the end. Open,
 * merge and quit requests wait as bits in m_flags until the save dialog's answer arrives.
 */
#include "application/shell/DocWindow.h"

#include "application/dialogs/ReportRender.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/CameraAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/RecentFiles.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/MenuBar.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kKeyF5 = 116;
// Eye height of the 'eyel' command, and with Control held.
constexpr double kEyeHeight = 0.5;

// The camera undo action of the drag under way: made at the drag's begin, pushed at its end.
std::unique_ptr<CCameraAction> gPendingCameraAction;

CAppl* Appl()
{
    return CAppl::Appl();
}

// Without an application object the key counts as not held, as in the three tests that follow.
bool OptionHeld()
{
    return Appl() != nullptr && Appl()->OptionDown() != 0;
}

bool ControlHeld()
{
    return Appl() != nullptr && Appl()->ControlDown() != 0;
}

bool SpaceHeld()
{
    return Appl() != nullptr && Appl()->SpaceDown() != 0;
}

bool F5Held()
{
    return Appl() != nullptr && Appl()->IsKeyDown(kKeyF5) != 0;
}

// The banking angle as the roll of the camera's own placement about its z axis.
void RollOwnPlacement(C3dCamera& camera, double bank)
{
    // The components are brought up to date before the rotation is written and the matrix is
    // rebuilt from them afterwards; without the last step the matrix would keep the old roll. The
    // angle passed in is the whole bank, not the change since the last step.
    CTransformation& placement = camera.Placement();
    placement.UpdateOwnComps();
    placement.OwnComps().rotation.SetAxisRotation(2, bank);
    placement.UpdateOwnMatrix();
}

} // namespace

// HandleUIMessage starts a camera drag for these names and no others. A new name also needs a
// branch in CameraDragStep_, otherwise its steps mark the view changed without moving the camera.
const char* const CDocWindow::kCameraControls[6] = {"trackball control", "banking button",
    "field of view button", "camera XZ control", "camera YZ control", "camera XY control"};

// The caller gets a look at the action, not ownership. The result is null when no drag is under
// way and while the director camera is dragged, unless an earlier action is still pending.
const CUndoableAction* CDocWindow::PendingCameraAction()
{
    return gPendingCameraAction.get();
}

// The contents are replaced in any case once the dialog is set up. With always false, a report
// that is already on screen is just refreshed and does not enter its modal state a second time.
void CDocWindow::ShowRenderReport_(const char* title, const CRenderStats* stats, bool always)
{
    if (m_pRenderReport == nullptr || m_pRenderReport->EnsureSetUp() != kErrNone)
        return;
    static_cast<void>(m_pRenderReport->SetReport(title, stats));
    if (always || !m_pRenderReport->Visible())
        m_pRenderReport->EnterModality(0);
}

// Deletes the action without pushing it, so the drag leaves no entry in the undo ring.
void CDocWindow::DropPendingCameraAction_()
{
    gPendingCameraAction.reset();
}

int32_t CDocWindow::SnapSelection(int32_t mode)
{
    return m_pBoundsManip != nullptr ? m_pBoundsManip->Snap(mode) : kErrNone;
}

int32_t CDocWindow::HandleUIMessage(const CUIMessage& message)
{
    switch (message.m_kind) {
    case CUIMessage::kStatusText:
        // Another window's text replaced the image info: it is posted again later.
        m_bImageInfoShown = 0;
        return kErrNone;
    case CUIMessage::kCommand:
        return HandleElementMessage(message);
    case CUIMessage::kDragBegin:
    case CUIMessage::kDragStep:
    case CUIMessage::kDragEnd:
        // A drag from a control that is not in the list goes on to the base class, as do message
        // kinds not handled here.
        for (const char* control : kCameraControls)
            if (NameIs(message.m_name, control)) {
                if (message.m_kind == CUIMessage::kDragBegin)
                    return CameraDragBegin_(message);
                if (message.m_kind == CUIMessage::kDragStep)
                    return CameraDragStep_(message);
                return CameraDragEnd_();
            }
        break;
    default:
        break;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Holding F5 gives live notices for as long as the key is down, even when the window's flag for
// them is off.
void CDocWindow::LiveCameraNotice_()
{
    if ((m_flags & kFlagLiveNotices) != 0 || F5Held())
        PostObjInfoChanged(kInfoLive | kInfoCamera, true);
}

// Prepares the undo action, settles the pivot for a trackball turn and carries out an Option reset
// at once. On success the answer is kUITaken and the message's first data word holds this window.
int32_t CDocWindow::CameraDragBegin_(const CUIMessage& message)
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kErrGeneric;
    const bool director = camera == m_document.StandardCamera(C3dDocument::kDirector);
    // Drags of the director camera get no undo action. An action that is already pending is kept
    // instead of being replaced. Running out of memory returns before the dragging and changed
    // flags are touched.
    if (!gPendingCameraAction && !director) {
        std::unique_ptr<CCameraAction> action;
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
        gPendingCameraAction = std::move(action);
    }
    m_document.m_bCameraDragging = 1;
    m_flags |= kFlagChanged;

    if (NameIs(message.m_name, "trackball control")) {
        const uint32_t pivot = camera->Flags();
        // Orbiting needs a point to turn about. The pivot bits are tested in the order own
        // position, scene, selection, and the first one set wins; without kPivotOrbit the link
        // position stays where it was.
        if ((pivot & kPivotOrbit) != 0) {
            if ((pivot & kPivotOwn) != 0) {
                C3dVector at;
                camera->WorldPosition(at);
                camera->SetLinkPosition(at, true);
            } else if ((pivot & kPivotScene) != 0) {
                if (const int32_t code = CentreOnScene(camera, false); code != kErrNone)
                    return code;
            } else if ((pivot & kPivotSelection) != 0) {
                if (const int32_t code = CentreOnSelection(camera, false); code != kErrNone)
                    return code;
            }
        }
        camera->Notify(C3dObject::kNoticePlacement);
    }
    const bool resetBank = NameIs(message.m_name, "banking button") && OptionHeld();
    const bool resetView = NameIs(message.m_name, "field of view button") && OptionHeld();
    // With Option held, pressing the button resets the value and no movement is needed. The undo
    // action made above stays pending, so the reset becomes part of the entry that CameraDragEnd_
    // pushes.
    if (resetBank || resetView) {
        if (resetBank) {
            // The roll in the placement and the stored bank are two copies of one angle and have
            // to be set together; the banking step does the same.
            RollOwnPlacement(*camera, 0);
            camera->SetBank(0);
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackBank));
            camera->Notify(C3dObject::kNoticePlacement);
            camera->SetFlags(C3dObject::kFrameBoxStale, true);
        } else {
            camera->SetFieldOfView(C3dCamera::kDefaultFieldOfView);
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackFieldOfView));
        }
        static_cast<void>(UpdateCameraView());
        if (resetBank && camera == m_document.StandardCamera(C3dDocument::kPerspective))
            if (const int32_t code = AddCameraKey(true); code != kErrNone)
                return code;
        SetChanged(kRedoViewAndScene);
        if (const int32_t code = RedrawView(false); code != kErrNone)
            return code;
        LiveCameraNotice_();
        PostObjInfoChanged(kInfoCamera, true);
        // The reset is complete at this point, so the camera no longer counts as being dragged. A
        // banking or field of view step that follows raises the flag again.
        m_document.m_bCameraDragging = 0;
    }
    // The image view is left before the drag goes on, and the window is repainted before the scene
    // view is redrawn into it.
    if ((m_viewState & kViewImage) != 0) {
        static_cast<void>(ToggleImageView(false));
        static_cast<void>(LayoutImageElement(false));
        Invalidate(nullptr);
        UpdateNow();
        if (const int32_t code = RedrawView(false); code != kErrNone)
            return code;
    }
    // The sender learns which window runs the drag.
    message.m_data[0] = intptr_t(this);
    return kUITaken;
}

// The message's second point holds a movement, not a position: each step adds it to the camera's
// present values. A step therefore must not be applied twice.
int32_t CDocWindow::CameraDragStep_(const CUIMessage& message)
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kErrGeneric;
    const double dx = message.m_point2.x;
    const double dy = message.m_point2.y;
    const char* name = message.m_name;
    if (NameIs(name, "trackball control")) {
        const double rate = (camera->Flags() & kPivotOwn) != 0 ? kOwnPivotTurnPerPixel : kTurnPerPixel;
        camera->AddHeadingAngle(dx * rate);
        camera->AddPitchAngle(dy * rate);
        // The two angles are changed first and the orientation is then worked out once from both.
        camera->UpdateOrientation();
        camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackOrientation));
        camera->Notify(C3dObject::kNoticeTracking);
    } else if (NameIs(name, "camera XZ control") || NameIs(name, "camera XY control")
        || NameIs(name, "camera YZ control")) {
        const auto sx = float(dx * kMovePerPixel);
        const auto sy = float(dy * kMovePerPixel);
        // The matrix holds the camera's three axes in consecutive triples, so the drag moves along
        // the camera's own directions. With axes equal to the world's, sx = 0.5 and sy = 0.25, the
        // XZ control gives (-0.5, 0, 0.25), the XY control (-0.5, 0.25, 0) and the YZ control (0,
        // 0.25, -0.5). The horizontal part is negated in all three cases.
        const C34Matrix& world = camera->Placement().WorldMatrix();
        const C3dVector r0(world.m[0], world.m[1], world.m[2]);
        const C3dVector r1(world.m[3], world.m[4], world.m[5]);
        const C3dVector r2(world.m[6], world.m[7], world.m[8]);
        C3dVector move;
        if (NameIs(name, "camera XZ control"))
            move = C3dVector(-sx * r0.x + sy * r2.x, -sx * r0.y + sy * r2.y, -sx * r0.z + sy * r2.z);
        else if (NameIs(name, "camera XY control"))
            move = C3dVector(-sx * r0.x + sy * r1.x, -sx * r0.y + sy * r1.y, -sx * r0.z + sy * r1.z);
        else
            move = C3dVector(-sx * r2.x + sy * r1.x, -sx * r2.y + sy * r1.y, -sx * r2.z + sy * r1.z);
        // Space overrides the pivot mode for as long as it is held. Otherwise a camera with its
        // own or a free pivot moves by the second form of Move, or along its path if it follows
        // one.
        if ((camera->Flags() & (kPivotOwn | kPivotFree)) == 0 || SpaceHeld()) {
            // The camera alone; its pivot stays.
            camera->Move(move, true);
        } else if ((camera->Flags() & C3dObject::kFollowPath) == 0) {
            camera->Move(move, false);
        } else {
            // Along its path: the link frame is kept while the path position moves on.
            C34Matrix link;
            // The link matrix is read before the path parameter changes and written back after it;
            // in the other order the saved frame would already belong to the new path position.
            // Just the horizontal part of the drag counts here: sx moves the parameter, sy has no
            // effect.
            camera->LinkMatrixWithOffset(link);
            camera->SetPathParameter(float(camera->PathParameter() + sx * kPathPerMove));
            camera->SetLinkMatrix(link);
            camera->MarkChanged(1u << C3dObject::kTrackPathParameter);
        }
        camera->Notify(C3dObject::kNoticeTracking);
    } else if (NameIs(name, "banking button")) {
        // Raised again because an Option reset at the drag's begin has cleared it.
        m_document.m_bCameraDragging = 1;
        // A nonzero first data word leaves the bank as it is; the placement is invalidated either
        // way.
        if (message.m_data[0] == 0) {
            camera->SetBank(camera->Bank() + dx * kTurnPerPixel);
            RollOwnPlacement(*camera, camera->Bank());
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackBank));
            camera->SetFlags(C3dObject::kFrameBoxStale, true);
        }
        camera->Placement().Invalidate();
    } else if (NameIs(name, "field of view button")) {
        camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackFieldOfView));
        m_document.m_bCameraDragging = 1;
        const double fov = camera->FieldOfView();
        // A nonzero first data word asks for the default angle. Otherwise the change is cut off at
        // the limit: 2 below kMaxFieldOfView, a step worth 5 adds 2. The tests on fov also mean
        // that a value already past a limit is left alone when dragged further outward, rather
        // than pulled back to the limit.
        if (message.m_data[0] != 0)
            camera->SetFieldOfView(C3dCamera::kDefaultFieldOfView);
        else if (dx > 0 && fov < kMaxFieldOfView)
            camera->SetFieldOfView(std::min(fov + dx * kTurnPerPixel, kMaxFieldOfView));
        else if (dx < 0 && fov > kMinFieldOfView)
            camera->SetFieldOfView(std::max(fov + dx * kTurnPerPixel, kMinFieldOfView));
        // The preview shows the camera's frustum, so it has to follow a changed field of view
        // while it is on screen.
        if (IsPreviewScreenVisible())
            static_cast<void>(UpdatePreviewScreenFrustum());
    }
    SetChanged(kRedoViewAndScene);
    LiveCameraNotice_();
    return kUITaken;
}

// Closes the undo entry, redraws once at final quality settings and records a camera key. It copes
// with a drag that has no pending action, as with the director camera.
int32_t CDocWindow::CameraDragEnd_()
{
    if (gPendingCameraAction) {
        static_cast<void>(gPendingCameraAction->Save());
        // Push gets the bare pointer while gPendingCameraAction still owns the action. A failed
        // push deletes it here; after a successful one release gives up ownership without
        // deleting, since the ring now holds the action. Releasing earlier would leak it on
        // failure.
        if (const int32_t code = m_document.UndoRing().Push(gPendingCameraAction.get()); code != kErrNone) {
            gPendingCameraAction.reset();
            return code;
        }
        gPendingCameraAction.release();
    }
    m_document.m_bCameraDragging = 0;
    SetChanged(kRedoViewAndScene);
    static_cast<void>(UpdateCameraView());
    PostObjInfoChanged(kInfoCamera, true);
    // Set for this one redraw. It is cleared before the result is looked at, so that a failed
    // redraw does not leave it on for later ones.
    m_draw.m_bFinalRedraw = true;
    const int32_t drawn = RedrawView(false);
    m_draw.m_bFinalRedraw = false;
    if (drawn != kErrNone)
        return drawn;
    // Director camera moves are not keyed, just as they get no undo action.
    if (m_document.ActiveCamera() != m_document.StandardCamera(C3dDocument::kDirector))
        if (const int32_t code = AddCameraKey(true); code != kErrNone)
            return code;
    return kUITaken;
}

CFileSp& CDocWindow::DocumentFile(CFileSp& out)
{
    out = m_document.FileSpec();
    return out;
}

// Stores a request that CarryOutPendingOpen_ performs later. The window owns its own copy of the
// file; a null file is stored as null. The option bit is kept just for a merge: merge false with
// option true stores neither bit.
int32_t CDocWindow::SetPendingOpen(const CFileSp* file, bool merge, bool option)
{
    // The copy is made before the old one is deleted, so running out of memory leaves the earlier
    // request whole, and passing in the stored file itself works too.
    CFileSp* copy = nullptr;
    if (file != nullptr && PoolCreate(copy, *file) != kErrNone)
        return kErrMemory;
    delete m_pPendingFile;
    m_pPendingFile = copy;
    SetStateBits(kFlagOpenPending, true);
    SetStateBits(kFlagMergePending, merge);
    SetStateBits(kFlagMergeOption, merge && option);
    return kErrNone;
}

void CDocWindow::UpdateMenuCommands()
{
    if (m_menuBar == nullptr)
        return;
    // A modality level other than this window's own means that another window is modal; all menu
    // items are then disabled.
    const bool modal = CmdFunction() != nullptr && CmdFunction()->ModalityLevel() != Level();
    m_menuBar->EnableAllItems(!modal);
    // Without a modal window only the commands that can act stay enabled.
    if (!modal)
        static_cast<void>(UpdateMenuStates());
    m_menuBar->Redraw();
}

// Looks at the first selected object alone, without asking whether it is valid; an empty selection
// gives false.
bool CDocWindow::IsFirstSelectedCamera()
{
    const C3dObject* first = m_document.Selection().First();
    return first != nullptr && first->FamilyTag() == C3dBase::kFamCamera;
}

int32_t CDocWindow::BroadcastCommand_(const char* name, const char* group)
{
    if (CmdFunction() == nullptr)
        return kErrNone;
    return CmdFunction()->Broadcast(
        CUIMessage(CUIMessage::kCommand, name, nullptr, group, CUIMessage::kBroadcast));
}

// Performs the open or merge stored by SetPendingOpen and tells the rest of the program about it.
// A failure is reported through TellOpenFailure, whose result is returned. On success answerNotice
// chooses between the broadcast's result and kErrNone.
int32_t CDocWindow::CarryOutPendingOpen_(bool answerNotice)
{
    const bool merge = (m_flags & kFlagMergePending) != 0;
    const bool option = (m_flags & kFlagMergeOption) != 0;
    const int32_t opened = OpenOrMergeDocument(merge, m_pPendingFile, option);
    if (opened == kErrNone) {
        if (!merge)
            m_flags |= kFlagOpenDone;
        // A plain open leaves the document unchanged; a merge, or an open with the option, leaves
        // it changed, so closing it will matter to the save logic.
        SetStateBits(kFlagChanged, merge || option);
    }
    // The request is spent whether it succeeded or not, otherwise a later save answer would run it
    // again. The merge and option bits were read into locals above for this reason.
    m_flags &= ~(kFlagOpenPending | kFlagMergePending | kFlagMergeOption);
    // The palette manager is no message target: it is told of the new document directly.
    if (CTelmoApp* appl = CTelmoApp::TelmoAppl(); appl != nullptr)
        appl->PaletteManager().UpdateDocumentDependants();
    const int32_t told = BroadcastCommand_("update document dependants", "doc window");
    m_bImageInfoShown = 0;
    if (opened != kErrNone)
        return TellOpenFailure(opened);
    return !answerNotice ? opened : told;
}

// Handles the three answers of the save dialog. What follows an answer depends on what was waiting
// for it: a quit is looked at first, then a pending open or merge, and with neither of them "doc
// setup" is broadcast.
int32_t CDocWindow::SaveChangesAnswer_(const CUIMessage& message, bool& taken)
{
    taken = true;
    constexpr uint32_t kOpenBits = kFlagOpenPending | kFlagMergePending | kFlagMergeOption;
    if (NameIs(message.m_name, "save")) {
        const int32_t saved = SaveDocument((m_flags & kFlagUntitled) != 0, false);
        // Returns before kFlagChanged is cleared, so a document that could not be saved still
        // counts as changed.
        if (saved != kErrNone) {
            // A quit that waited for the save is forgotten.
            m_flags &= ~kFlagQuitPending;
            m_bImageInfoShown = 0;
            return saved;
        }
        m_flags &= ~kFlagChanged;
        if (CTelmoApp* appl = CTelmoApp::TelmoAppl(); appl != nullptr)
            if (CRecentFiles* recent = appl->PaletteManager().RecentFiles(); recent != nullptr) {
                CFileSp file;
                recent->Add(DocumentFile(file));
            }
        if ((m_flags & kFlagQuitPending) != 0) {
            static_cast<void>(HidePreviewScreen());
            if (Appl() != nullptr)
                Appl()->Stop();
            m_flags &= ~kFlagQuitPending;
            m_bImageInfoShown = 0;
            return kUITaken;
        }
        if ((m_flags & kOpenBits) == 0)
            return BroadcastCommand_("doc setup", "doc setup");
        return CarryOutPendingOpen_(false);
    }
    if (NameIs(message.m_name, "dont save")) {
        if ((m_flags & kFlagQuitPending) != 0) {
            if (Appl() != nullptr)
                Appl()->Stop();
            // Nothing later matches: the answer ends with 0.
            taken = false;
            return kErrNone;
        }
        if ((m_flags & kOpenBits) == 0)
            return BroadcastCommand_("doc setup", "doc setup");
        return CarryOutPendingOpen_(true);
    }
    if (NameIs(message.m_name, "save cancel")) {
        // Cancelling drops whatever was waiting, quit and open alike, and leaves the document's
        // changed state alone.
        m_flags &= ~(kFlagQuitPending | kOpenBits);
        return kErrNone;
    }
    taken = false;
    return kErrNone;
}

int32_t CDocWindow::RevertAnswer_(const CUIMessage& message, bool& taken)
{
    taken = true;
    if (NameIs(message.m_name, "revert done")) {
        // The document's file is copied into a local first, so the name handed to OpenDocument
        // does not depend on the document that is being replaced.
        CFileSp file;
        const int32_t opened = OpenDocument(DocumentFile(file));
        if (opened == kErrNone)
            m_flags &= ~kFlagChanged;
        if (CTelmoApp* appl = CTelmoApp::TelmoAppl(); appl != nullptr)
            appl->PaletteManager().UpdateDocumentDependants();
        const int32_t told = BroadcastCommand_("update document dependants", "doc window");
        m_bImageInfoShown = 0;
        return opened != kErrNone ? TellOpenFailure(opened) : told;
    }
    if (NameIs(message.m_name, "revert cancel"))
        return kErrNone;
    taken = false;
    return kErrNone;
}

// Finds the pressed element in a table and runs its entry. The table holds plain function
// pointers, so its lambdas capture nothing and get the window as a parameter.
int32_t CDocWindow::DocWindowElement_(const CUIMessage& message, bool& taken)
{
    struct SPress {
        const char* name;
        // The chiclet that must be shown for the press to be the window's; kChiclets for none.
        uint32_t chiclet;
        int32_t (*press)(CDocWindow& window, const CUIMessage& message);
    };
    static constexpr auto kLand = [](CDocWindow& w) {
        if (OptionHeld())
            return w.SnapSelection(kSnapToGround);
        return w.LandSelection() == kErrNone ? kUITaken : kErrMemory;
    };
    static constexpr SPress kPresses[] = {
        {"attr chiclet", kAttrChiclet,
            [](CDocWindow& w, const CUIMessage& m) {
                // The press is passed on as a copy under a new name, which leaves the sender's
                // message as it was. The first selected object decides between the camera dialog
                // and the attributes dialog.
                CUIMessage edit(m);
                edit.m_name = w.IsFirstSelectedCamera() ? "edit camera" : "edit objattrs";
                return w.HoElement() != nullptr ? w.HoElement()->Notification(edit, nullptr) : kErrNone;
            }},
        {"edit chiclet", kEditChiclet,
            [](CDocWindow& w, const CUIMessage&) {
                static_cast<void>(w.EditSelectedObject());
                return kUITaken;
            }},
        {"group chiclet", kGroupChiclet,
            [](CDocWindow& w, const CUIMessage&) {
                const int32_t code = w.GroupSelection(nullptr, nullptr, true, true);
                return code != kErrNone ? code : kUITaken;
            }},
        {"ungroup chiclet", kUngroupChiclet,
            [](CDocWindow& w, const CUIMessage&) {
                const int32_t code = w.UngroupSelection(true);
                return code != kErrNone ? code : kUITaken;
            }},
        {"land up chiclet", kLandUpChiclet, [](CDocWindow& w, const CUIMessage&) { return kLand(w); }},
        {"land down chiclet", kLandDownChiclet, [](CDocWindow& w, const CUIMessage&) { return kLand(w); }},
        {"link chiclet", kLinkChiclet,
            [](CDocWindow& w, const CUIMessage&) { return w.PickLinkOrTrackTarget(kPickLink); }},
        {"target chiclet", kTargetChiclet,
            [](CDocWindow& w, const CUIMessage&) { return w.PickLinkOrTrackTarget(kPickTrack); }},
        {"patch render", kChiclets,
            [](CDocWindow& w, const CUIMessage& m) {
                // Band 0 starts the render over and marks its parameters changed; band 1 asks for
                // it to go on, with a beep if it had already finished. Other bands, or a press
                // outside the image view, do nothing but still count as taken.
                const int32_t band = m.m_point1.x;
                if ((w.m_viewState & kViewImage) != 0 && (band == 0 || band == 1)) {
                    w.m_renderFlags |= kRenderPending;
                    if (band == 0) {
                        w.m_renderFlags |= kRenderStartOver;
                        w.m_document.RaytraceParms()->MarkChanged();
                    } else if (w.m_document.RaytraceParms()->m_nRenderState
                        == C3dRaytraceParm::kStateFinished) {
                        PelixBeep_();
                    }
                }
                return kUITaken;
            }},
        {"render report", kChiclets,
            [](CDocWindow& w, const CUIMessage&) {
                w.Invalidate(nullptr);
                w.UpdateNow();
                w.ShowRenderReport_(w.m_reportDocName, &w.m_document.RaytraceParms()->m_stats, true);
                return kUITaken;
            }},
    };
    // An entry tied to a chiclet counts only while that chiclet is visible. A press on a hidden
    // one is left untaken and HandleElementMessage goes on looking.
    const SPress* row = FindNamed(kPresses, message.m_name);
    // The edit chiclet answers the window's own request to edit, shown or not.
    taken = row != nullptr
        && (row->chiclet == kChiclets || ChicletShown_(row->chiclet)
            || (row->chiclet == kEditChiclet && NameIs(message.m_class, "CDocWindow")));
    return taken ? row->press(*this, message) : kErrNone;
}

bool CDocWindow::ChicletShown_(uint32_t chiclet) const
{
    const CElement* element = Chiclet(chiclet);
    return element != nullptr && element->Visible() != 0;
}

// Handles zooming and the switch between rendering the whole image and a patch of it. A first data
// word of 0 turns the patch off and 1 turns it on.
int32_t CDocWindow::DisplayPaletteMessage_(const CUIMessage& message, bool& taken)
{
    taken = true;
    if (NameIs(message.m_name, "zoom in") || NameIs(message.m_name, "zoom out")) {
        static_cast<void>(Zoom(NameIs(message.m_name, "zoom in"), OptionHeld(), false));
        return kUITaken;
    }
    if (!NameIs(message.m_name, "plop render mode")) {
        taken = false;
        return kErrNone;
    }
    const CImage* image = m_document.RenderImage();
    const CiRect whole = image != nullptr ? image->TotalArea() : CiRect(0, 0, 0, 0);
    int32_t* region = m_document.DocSettings()->Data().renderRegion;
    // The stored region runs top, left, bottom, right; the comparison further down relies on the
    // same order.
    auto setRegion = [region](const CiRect& r) {
        region[0] = r.top;
        region[1] = r.left;
        region[2] = r.bottom;
        region[3] = r.right;
    };
    const bool patchShown = m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0;
    if (message.m_data[0] == 0) {
        if (patchShown) {
            static_cast<void>(m_pPatchFrame->Hide(0));
            setRegion(whole);
        }
    } else if (message.m_data[0] == 1 && m_pPatchFrame != nullptr && !patchShown) {
        const CiRect frame = m_pPatchFrame->Location();
        const C2iVector shown = m_imageShownSize;
        const C2iVector size = whole.Diagonal();
        // Converts from the size the image is shown at to its real size. Shown 400 wide with a
        // real width of 800, a frame from 100 to 300 becomes 200 to 600. The product is formed in
        // 64 bits because two large sizes can exceed 32. A shown size of 0 gives 0, hence an empty
        // area and the whole image.
        auto scale = [](int32_t v, int32_t to, int32_t from) {
            return from != 0 ? int32_t(int64_t(v) * to / from) : 0;
        };
        CiRect area(scale(frame.top, size.y, shown.y), scale(frame.left, size.x, shown.x),
            scale(frame.bottom, size.y, shown.y), scale(frame.right, size.x, shown.x));
        // The scaled area is counted from the image's corner, so it is moved to the image's origin
        // before being clipped; clipping first would cut at the wrong edges.
        area.Offset(whole.TopLeft());
        area = CiRect(std::max(area.top, whole.top), std::max(area.left, whole.left),
            std::min(area.bottom, whole.bottom), std::min(area.right, whole.right));
        // Compared while region still holds the old values, so that showing the same patch again
        // does not mark the render parameters changed.
        if (area.top != region[0] || area.left != region[1] || area.bottom != region[2]
            || area.right != region[3])
            m_document.RaytraceParms()->MarkChanged();
        if (area.left < area.right && area.top < area.bottom) {
            setRegion(area);
            static_cast<void>(m_pPatchFrame->Show(0));
        } else {
            // An empty area renders the whole image; the window stays as it is.
            setRegion(whole);
            return kErrNone;
        }
    }
    Invalidate(nullptr);
    return kErrNone;
}

// Matching the cameras returns early and adds no key here. The other commands run on to the end,
// where a key is recorded unless the director camera is active.
int32_t CDocWindow::CameraOptionsMenu_(uint32_t code)
{
    C3dCamera* current = m_document.ActiveCamera();
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    if (code == FourCharCode("from") || code == FourCharCode("to__")) {
        if (const int32_t result = MatchViewCameras(code == FourCharCode("from"), ControlHeld());
            result != kErrNone)
            return result;
        PostObjInfoChanged(kInfoCamera, true);
        return kUITaken;
    }
    if (code == FourCharCode("eyel")) {
        // The director camera is used if it is active; any other active camera leads to the
        // standard perspective camera instead.
        C3dCamera* camera
            = current == director ? director : m_document.StandardCamera(C3dDocument::kPerspective);
        if (camera != nullptr) {
            C3dVector at;
            camera->WorldPosition(at);
            // Just the height is replaced: a camera at (3, 2, 7) goes to (3, 0.5, 7), or to (3, 0,
            // 7) with Control held.
            at.y = ControlHeld() ? 0 : kEyeHeight;
            camera->SetPosition(at, true);
        }
        SetChanged(kRedoViewAndScene);
        PostObjInfoChanged(kInfoCamera, true);
    } else if (code == FourCharCode("cntr") || code == FourCharCode("cnts")) {
        const int32_t result
            = code == FourCharCode("cntr") ? CentreOnScene(current, true) : CentreOnSelection(current, true);
        if (result != kErrNone)
            return result;
        SetChanged(kRedoViewAndScene);
        PostObjInfoChanged(kInfoCamera, true);
    }
    if (current != director)
        if (const int32_t result = AddCameraKey(true); result != kErrNone)
            return result;
    return kUITaken;
}

// Tries the tests in a fixed order, and the first that claims the message ends the search. A group
// handler can decline by leaving taken false, and the message then goes on to the name table, the
// create palette and the movie command. Unclaimed messages are answered with kErrNone.
int32_t CDocWindow::HandleElementMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    // 1. A modal window opened or closed.
    if (NameIs(message.m_class, "CUIHostCanvas") && NameIs(name, "ModalityChanged")) {
        UpdateMenuCommands();
        return kUITaken;
    }
    struct SGroup {
        const char* name;
        int32_t (*handle)(CDocWindow& window, const CUIMessage& message, bool& taken);
    };
    // 2. to 7. The groups; a message its group does not take goes on to the names below.
    static constexpr SGroup kGroups[] = {
        // The palettes' commands; 0 leaves the name to the tests below.
        {"doc window",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) {
                // HandleWindowCommand has no taken flag, so its result does that work: anything
                // but kErrNone, errors included, ends the search.
                const int32_t result = w.HandleWindowCommand(m);
                taken = result != kErrNone;
                return result;
            }},
        // The window's own elements.
        {"doc image",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) { return w.DocWindowElement_(m, taken); }},
        {"display palette",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) {
                return w.DisplayPaletteMessage_(m, taken);
            }},
        // A network job's report: its title and statistics travel in the message.
        {"netrender manager",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) {
                taken = NameIs(m.m_name, "render report");
                if (!taken)
                    return kErrNone;
                w.Invalidate(nullptr);
                w.UpdateNow();
                // The data words carry addresses, so the title and the statistics must stay alive
                // in the sender until this call has used them. An already visible report is
                // refreshed in place.
                w.ShowRenderReport_(reinterpret_cast<const char*>(m.m_data[0]),
                    reinterpret_cast<const CRenderStats*>(m.m_data[1]), false);
                return kUITaken;
            }},
        // The dialogs' answers.
        {"save changes",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) {
                // While kFlagReplyIgnored is set the dialog's answer is not acted on; it counts as
                // untaken, and pending requests stay as they are.
                taken = false;
                return (w.m_flags & kFlagReplyIgnored) == 0 ? w.SaveChangesAnswer_(m, taken) : kErrNone;
            }},
        {"revert changes",
            [](CDocWindow& w, const CUIMessage& m, bool& taken) { return w.RevertAnswer_(m, taken); }},
    };
    if (const SGroup* group = FindNamed(kGroups, message.m_group)) {
        bool taken = false;
        // The result matters only when taken is set; a declined message drops it and goes on.
        if (const int32_t result = group->handle(*this, message, taken); taken)
            return result;
    }
    struct SPress {
        const char* name;
        int32_t (*press)(CDocWindow& window, const CUIMessage& message);
    };
    // 8. to 12. The display and control palettes' switches and menus.
    static constexpr SPress kPresses[] = {
        {"hide underground shadows",
            [](CDocWindow& w, const CUIMessage&) {
                w.m_draw.m_bHideUndergroundShadows = !w.m_draw.m_bHideUndergroundShadows;
                // Follows the same rule as LiveCameraNotice_, with a different notice.
                if ((w.m_flags & kFlagLiveNotices) != 0 || F5Held())
                    w.PostObjInfoChanged(kInfoMarquee, true);
                w.SetChanged(kRedoScene);
                return kUITaken;
            }},
        {"nano preview options menu", [](CDocWindow&, const CUIMessage&) { return kErrNone; }},
        {"view options menu", [](CDocWindow&, const CUIMessage&) { return kErrNone; }},
        {"camera options menu",
            [](CDocWindow& w, const CUIMessage& m) { return w.CameraOptionsMenu_(uint32_t(m.m_data[0])); }},
        {"trackball options menu",
            [](CDocWindow& w, const CUIMessage& m) { return w.SetCameraMode(uint32_t(m.m_data[0])); }},
        // Its "ropt" item is nobody's.
        {"render options menu",
            [](CDocWindow& w, const CUIMessage& m) {
                return uint32_t(m.m_data[0]) != FourCharCode("ropt") ? w.SetRenderOption(m) : kErrNone;
            }},
    };
    // A name found here ends the search even when its entry answers kErrNone, as the two empty
    // menu entries do.
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    // 13. The create palette's icons.
    // 13. The create palette's icons (the handler records the undo entry and, after a terrain made
    // with Option, posts "edit chiclet").
    if (int32_t result = kErrNone; HandleCreateMessage(message, result))
        return result;
    // 15. The movie command; its answer is 0 in every case, so its failures are told here.
    if (NameIs(name, "render movie")) {
        // The class name "wire" selects the other kind of movie; a message without a class is
        // accepted and counts as not "wire".
        const int32_t result = MakeMovie(message.m_class != nullptr && NameIs(message.m_class, "wire"));
        // A cancelled movie is no failure and is passed over in silence.
        if (result != kErrNone && result != kErrCancelled && CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(result);
    }
    return kErrNone;
}
