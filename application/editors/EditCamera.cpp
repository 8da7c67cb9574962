/*
 * Edits one camera of a document window through a record of values that Apply writes back. Fill
 * picks the camera, reads it into m_record and keeps a copy in m_snapshot; the text and command
 * handlers then change the record and collect bits in m_changeBits. For the perspective camera
 * Apply also writes parent, links and animation keys, choosing the tracks by those bits and by the
 * difference from the snapshot. Apply lets go of that camera afterwards, so another Fill has to
 * come before the next Apply.
 */
#include "application/editors/EditCamera.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/dialogs/DialogSupport.h"
#include "application/editing/CameraAction.h"
#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The 13 fields of page 1, then the path field of page 2.
constexpr const char* kFieldNames[CEditCamera::kFieldCount + 1]
    = {"origin x", "origin y", "origin z", "offset x", "offset y", "offset z", "rotate x", "rotate y",
        "rotate z", "field of view", "pan v", "pan h", "scale", "link text pos on path"};
// The index found here is used as the mode itself, so the order has to match kModeFlags, m_modes
// and m_memories.
constexpr const char* kModeNames[CEditCamera::kModeCount]
    = {"trackball check", "center check", "tripod check", "free check"};
constexpr const char* kCheckNames[CEditCamera::kCheckCount]
    = {"hidden check", "locked check", "show as box check", "show origin check"};
// These tables count from 0 while m_tab and ShowTab count from 1: "tab 1" is entry 0.
constexpr const char* kTabNames[CEditCamera::kTabCount] = {"tab 1", "tab 2", "tab 3"};
constexpr const char* kContainerNames[CEditCamera::kTabCount]
    = {"tab 1 container", "tab 2 container", "tab 3 container"};
constexpr const char* kPathFieldName = kFieldNames[CEditCamera::kPathField];
constexpr const char* kLockName = "constrain lock";
constexpr const char* kObjectName = "object name";
constexpr const char* kDisabledName = "disabled";
constexpr const char* kModesGrayedName = "flags grayed 1";
constexpr const char* kControlPalette = "control palette";
constexpr const char* kHierarchyText = "hierarchy text";
// The shown tab's button in its pressed look.
constexpr uint32_t kTabShownImage = 1;
// What "show as box" sets in the camera's first flag word: drawn as its box, not its wireframe.
constexpr uint32_t kShowAsBoxFlag = C3dObject::kHideWireframe;
// The pointer's wait before an opening by the pointer decides it is a press-and-hold.
constexpr uint32_t kHoldWaitTicks = 10;
constexpr uint32_t kKeyTransformGrowth = 32;

struct SRange {
    double low;
    double high;
};
constexpr SRange kPlacementRange {-99999, 99999};
constexpr SRange kRotateRange {-999, 999};
constexpr SRange kFieldOfViewRange {1, 180};
constexpr SRange kPanRange {-99999, 99999};
// The lower end keeps a typed scale away from 0, by which WriteCamera divides.
constexpr SRange kScaleRange {1, 1000};

// The tests go up through the field order, so each needs only its upper end: rotate y is 7, past
// kOffsetZ (5) and within kRotateZ (8). The pans are what remains for the last range.
SRange RangeOf(uint32_t field)
{
    if (field <= CEditCamera::kOffsetZ)
        return kPlacementRange;
    if (field <= CEditCamera::kRotateZ)
        return kRotateRange;
    if (field == CEditCamera::kFieldOfView)
        return kFieldOfViewRange;
    return field == CEditCamera::kScale ? kScaleRange : kPanRange;
}

// Smaller moves are no change: the fields show two decimals at most.
constexpr double kLeastChange = 0.00001;
// Position and origin nearer than this in every coordinate leave nothing to orbit.
constexpr double kSamePoint = 1e-10;
constexpr double kPercent = 100;
constexpr double kPercentFactor = 0.01;
constexpr double kHalfTurnDegrees = 180;
// One divided by kHalfTurnDegrees, so that WriteCamera can multiply: 90 x pi x this is half of pi.
constexpr double kDegreeFraction = 0.005555555555555556;
// Lifts a field of view read back through the single-precision pi onto its whole degree.
constexpr double kFieldOfViewLift = 0.0001;

// The pivot bits of a camera's first flag word, one per mode, and the orbit bit of every mode but
// free.
constexpr uint32_t kModeFlags[CEditCamera::kModeCount]
    = {CDocWindow::kPivotScene, CDocWindow::kPivotSelection, CDocWindow::kPivotOwn, CDocWindow::kPivotFree};

// The camera's pitch, heading and bank in the fields' angles (x, y, z) as a rotation matrix.
C34Matrix AnglesMatrix(const double* degrees)
{
    C34Matrix m;
    m.SetFromEulerAngles(C3dVector(degrees[0] * CEditCamera::kFromDegrees,
        degrees[1] * CEditCamera::kFromDegrees, degrees[2] * CEditCamera::kFromDegrees));
    return m;
}

C3dVector Scaled(const C3dVector& v, double factor)
{
    return C3dVector(v.x * factor, v.y * factor, v.z * factor);
}

// The centre of a box that grew, else fallback (an empty box has no centre).
C3dVector CentreOr(const C3dBox& box, const C3dVector& fallback)
{
    // The box is in scene units and is converted here, while fallback has to be in display units
    // already.
    return box.IsEmpty() ? fallback : Scaled(box.Centre(), CEditCamera::kToDisplay);
}

} // namespace

const char* CEditCamera::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

const char* CEditCamera::ModeName(int32_t mode)
{
    // A negative mode is refused before the cast, which would turn -1 into 4294967295.
    return mode >= 0 ? NameAt(kModeNames, uint32_t(mode)) : nullptr;
}

const char* CEditCamera::CheckName(uint32_t check)
{
    return NameAt(kCheckNames, check);
}

const char* CEditCamera::TabName(int32_t tab)
{
    // Tab 1 is entry 0. Zero and below are refused first, since the subtraction and cast would
    // wrap them to huge indices.
    return tab >= 1 ? NameAt(kTabNames, uint32_t(tab - 1)) : nullptr;
}

CEditCamera::CEditCamera(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
    , m_keyTransforms(CDynParms(0, kKeyTransformGrowth))
{
}

CEditCamera::~CEditCamera() = default;

// A failure shows only as a null result, because the result code is dropped; a caller has to test
// the pointer.
CImElement* CEditCamera::Bind(const char* name, CElement::FButton button)
{
    CImElement* element = nullptr;
    return FindAndBindAs(*this, name, button, element) == kErrNone ? element : nullptr;
}

// Stops at the first element that cannot be bound and returns its error; what was bound before it
// stays bound.
int32_t CEditCamera::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kModeCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kModeNames[i], ClickProc, m_modes[i]); r != kErrNone)
            return r;
    for (uint32_t i = 0; i < kTabCount; ++i) {
        if (const int32_t r = FindAndBindAs(*this, kTabNames[i], ClickProc, m_tabs[i]); r != kErrNone)
            return r;
        if (const int32_t r = FindAndBindElement(kContainerNames[i], m_containers[i]); r != kErrNone)
            return r;
    }
    for (uint32_t i = 0; i < kCheckCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kCheckNames[i], CameraCheckProc, m_checks[i]);
            r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kLockName, CameraCheckProc, m_lockElement); r != kErrNone)
        return r;
    // The frame text answers a press with its own message, which opens the frame menu.
    if (const int32_t r = FindAndBindAs(*this, kHierarchyText, ClickProc, m_hierarchyText); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kObjectName, nullptr, m_nameElement); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kDisabledName, m_disabled); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kModesGrayedName, m_modesGrayed); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kFieldNames[kOriginX], m_originX); r != kErrNone)
        return r;
    if (const int32_t r = SetUpLinkElements(); r != kErrNone)
        return r;
    // One more than kFieldCount takes in the path field, the last name of the table.
    if (const int32_t r = SetUpTextFields(kFieldNames, kFieldCount + 1); r != kErrNone)
        return r;
    m_pathField = Fields().Field(kPathField);
    // The path field belongs to page 2, so it stays hidden until ShowTab finds that page chosen
    // and the camera constrained.
    static_cast<void>(m_TextEdits.HideEdit(kPathField));
    return kErrNone;
}

// Fills at once, so values typed but not applied are replaced by what the chosen camera holds now.
int32_t CEditCamera::SetSource(bool sceneCamera)
{
    m_sourceScene = sceneCamera;
    return Fill();
}

int32_t CEditCamera::Open()
{
    EnterWithFocus(m_originX);
    // The page shown last comes back, unless ShowTab refuses it for the present camera.
    return ShowTab(m_tab);
}

int32_t CEditCamera::ShowTab(int32_t tab)
{
    // Pages 2 and 3 are for the perspective camera alone. Another camera, or a number out of
    // range, gets page 1 instead of an error.
    if (tab < 1 || tab > kTabCount || (tab != 1 && !m_sceneCamera))
        tab = 1;
    // A pending path position is worked out only when page 2 is about to be shown, and before its
    // field appears below. It needs a parent and a constraint to mean anything.
    if (tab == 2 && (m_changeBits & kChangedPathPending) != 0 && m_record.constrained && m_record.parent
        && m_record.pathPositionChanged)
        static_cast<void>(PlaceOnPath());
    for (int32_t i = 0; i < kTabCount; ++i) {
        if (m_containers[i])
            static_cast<void>(i + 1 == tab ? m_containers[i]->Show(0) : m_containers[i]->Hide(0));
        if (m_tabs[i])
            static_cast<void>(m_tabs[i]->SetImage(i + 1 == tab ? kTabShownImage : 0, 0, 1, 1, 0));
    }
    // Stops short of the path field, which is shown on another page and also depends on the
    // constraint.
    for (uint32_t i = 0; i < kFieldCount; ++i)
        static_cast<void>(tab == 1 ? m_TextEdits.ShowEdit(i) : m_TextEdits.HideEdit(i));
    const bool pathShown = tab == 2 && m_record.constrained;
    static_cast<void>(pathShown ? m_TextEdits.ShowEdit(kPathField) : m_TextEdits.HideEdit(kPathField));
    m_tab = tab;
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Invalidated(1));
    // The focus follows the page: origin x on page 1, the path position where it is shown, and
    // otherwise no active text field, so that typing cannot go into a hidden one.
    if (tab == 1) {
        WriteFields(kOriginX, kScale);
        FocusTextField(m_originX);
    } else if (pathShown)
        FocusTextField(m_pathField);
    else
        DeactivateTextFields();
    return kUITaken;
}

// An opening is dealt with entirely here. Other messages go to the frame, and after a closing one
// this editor resets itself.
int32_t CEditCamera::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        // Open already: a second level would outlive the one closing.
        if (Visible()) {
            ToFront();
            return kUITaken;
        }
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        // The control palette opens the editor on the view's active camera and leaves the window
        // where it is. An opening from elsewhere takes the perspective camera and moves near the
        // pointer.
        const bool fromControlPalette = NameIs(message.m_group, kControlPalette);
        // A camera that cannot be read still shows what the record holds.
        static_cast<void>(SetSource(!fromControlPalette));
        if (!fromControlPalette)
            MoveNearPointer();
        EnterByMessage(0);
        static_cast<void>(ShowTab(m_tab));
        if (ActiveField())
            FocusTextField(ActiveField());
        if (fromControlPalette)
            return kUITaken;
        CTimer timer;
        timer.DelayTicks(kHoldWaitTicks);
        C2iVector at;
        CAppl* appl = CAppl::Appl();
        // Reached only by openings that did not come from the control palette. A button still down
        // after the wait hands over to the press-and-hold tracking; otherwise the editor simply
        // stays open.
        if (appl && appl->TrackMouseDown(at))
            return TrackPressAndHold();
        return kUITaken;
    }
    // Asked before the frame handles the message, while the reset waits until after it, so the
    // frame still finds the record and the camera in place.
    const bool closing = IsClosingMessage(message);
    const int32_t r = CEditorFrame::HandleUIMessage(message);
    if (closing)
        ResetAfterClose();
    return r;
}

int32_t CEditCamera::Fill()
{
    m_docWindow = m_givenWindow ? m_givenWindow : CurrentDocWindow();
    m_changeBits = 0;
    // Cleared ahead of the early returns: if no camera is found, Apply then answers kErrNotFound
    // instead of writing to the one edited before.
    m_camera = nullptr;
    if (!m_docWindow)
        return kErrNotFound;
    C3dDocument& document = m_docWindow->Document();
    C3dCamera* scene = document.StandardCamera(C3dDocument::kPerspective);
    C3dCamera* view = document.ActiveCamera();
    m_camera = m_sourceScene ? scene : view;
    if (!m_camera)
        return kErrNotFound;
    // Judged by the camera found, not by the source asked for. When the view looks through the
    // perspective camera, the control palette edits that one too, with its links and keys.
    m_sceneCamera = m_camera == scene;
    m_director = !m_sceneCamera && m_camera == document.StandardCamera(C3dDocument::kDirector);
    // ReadLinks runs only for the perspective camera, and the field enabling below tests this flag
    // for the others as well, so an old value must not survive.
    m_record.constrained = 0;
    // A failed read does not stop the filling. The controls still show what was read, and the code
    // is returned at the end.
    const int32_t read = ReadCamera(*m_camera);

    char special[256] = {};
    if (m_docWindow->SpecialObjectNameOf(m_camera, special) == kErrNone) {
        // The special names are short; a longer one is cut to the field.
        const size_t length = std::min(std::strlen(special), sizeof m_name - 1);
        std::memcpy(m_name, special, length);
        m_name[length] = '\0';
    } else {
        // A camera without a name is given one here, during the reading, so the name field has
        // something to show before "ok".
        if (!m_camera->Name() || !*m_camera->Name())
            static_cast<void>(m_docWindow->NameNewObject(m_camera));
        std::snprintf(m_name, sizeof m_name, "%s", m_camera->Name() ? m_camera->Name() : "");
    }
    const uint32_t flags = m_camera->Flags();
    m_record.checks[kHiddenCheck] = m_camera->IsShown() ? 0 : 1;
    m_record.checks[kLockedCheck] = (flags & C3dObject::kLocked) != 0 ? 1 : 0;
    m_record.checks[kShowAsBoxCheck] = (flags & kShowAsBoxFlag) != 0 ? 1 : 0;
    m_record.checks[kShowOriginCheck] = (flags & kShowOriginFlag) != 0 ? 1 : 0;
    // Free is the answer for cameras other than the director and for a director without a pivot
    // bit. With several bits set, the lowest mode wins.
    m_record.mode = kFree;
    if (m_director)
        for (int32_t mode = 0; mode < kModeCount; ++mode)
            if ((flags & kModeFlags[mode]) != 0) {
                m_record.mode = mode;
                break;
            }
    // Worked out here because SetCameraMode, called through RefreshControls, leaves it alone for
    // the perspective camera.
    m_automaticOrigin = m_record.mode == kTrackball || m_record.mode == kCenter;
    // ReadCamera left the link position in the origin fields. It has to give way to the mode's own
    // origin before RefreshControls, because SetCameraMode first stores the shown origin in the
    // memory of the present mode. Otherwise the trackball's scene centre would be overwritten by
    // the link position.
    const C3dVector& origin = m_memories[m_record.mode];
    m_record.values[kOriginX] = origin.x;
    m_record.values[kOriginY] = origin.y;
    m_record.values[kOriginZ] = origin.z;
    m_frameObject = nullptr;
    m_frameChoice = kLinkFrame;
    if (m_sceneCamera)
        ReadLinks(*m_camera);
    // Copied once the links are in the record as well. ApplyToSceneCamera keys a lens track only
    // where a value differs from this copy.
    m_snapshot = m_record;
    RefreshControls(true);
    static_cast<void>(ShowTab(m_tab));
    return read;
}

// The origin fields take the camera's link position and the offset fields its world position, both
// in display units. The origins remembered for the four modes are worked out here too, and the
// perspective camera's key transforms are saved for the write.
int32_t CEditCamera::ReadCamera(C3dCamera& camera)
{
    C3dVector origin;
    C3dVector position;
    camera.LinkPosition(origin);
    camera.WorldPosition(position);
    origin = Scaled(origin, kToDisplay);
    position = Scaled(position, kToDisplay);
    const C3dVector* parts[] = {&origin, &position};
    // Part 0 fills values 0 to 2, the origin, and part 1 fills 3 to 5, the offset.
    for (uint32_t p = 0; p < 2; ++p) {
        m_record.values[p * 3] = parts[p]->x;
        m_record.values[p * 3 + 1] = parts[p]->y;
        m_record.values[p * 3 + 2] = parts[p]->z;
    }
    m_record.values[kRotateX] = camera.Pitch() * kToDegrees;
    m_record.values[kRotateY] = camera.Heading() * kToDegrees;
    // The bank is shown with its sign turned; WriteCamera turns it back.
    m_record.values[kRotateZ] = camera.Bank() * -kToDegrees;
    m_record.values[kFieldOfView]
        = camera.FieldOfView() * kHalfTurnDegrees / double(CMath::pir_) + kFieldOfViewLift;
    const C2iVector image = m_docWindow->ImageSize();
    // The camera holds the pan as a fraction of the image, the field shows whole pixels: 0.25 of a
    // 640 wide image shows as 160. The fraction of a pixel is cut off toward zero.
    m_record.values[kPanH] = std::trunc(camera.PanX() * image.x);
    m_record.values[kPanV] = std::trunc(camera.PanY() * image.y);
    // Scale is the reciprocal of the zoom: a zoom of 2 shows as 50 percent, and WriteCamera gets 2
    // back from 1 / (50 x 0.01).
    m_record.values[kScale] = kPercent / camera.ZoomX();

    // The scene's centre and the selection's, cameras left out; without either the origin stays.
    C3dBox all;
    C3dBox selected;
    // Both boxes have to start out empty, since that is how CentreOr tells that no object was
    // added.
    all.SetEmpty();
    selected.SetEmpty();
    C3dObjectSpoolTable& table = m_docWindow->Document().ObjectTable();
    int32_t result = kErrNone;
    {
        // The table is held only for the walk; the block ends the hold before the key transforms
        // are read. If it cannot be held, both boxes stay empty and the error is returned further
        // down.
        CHolder hold(&table);
        if (!hold.IsHeld()) {
            result = kErrMemory;
        } else {
            for (uint32_t i = 0; i < table.Count(); ++i) {
                C3dObject* object = TableObjectAt(table, i);
                if (!object || object->IsCamera())
                    continue;
                // A selected object counts in both boxes, so the scene's centre includes the
                // selection.
                ExtendBoxByBox(all, object->WorldBounds());
                if (object->IsSelected())
                    ExtendBoxByBox(selected, object->WorldBounds());
            }
        }
    }
    // Filled even after a failed walk, when trackball and center both fall back to the link
    // position, so that changing the mode never shows an origin left from another camera.
    m_memories[kTrackball] = CentreOr(all, origin);
    m_memories[kCenter] = CentreOr(selected, origin);
    m_memories[kTripod] = position;
    m_memories[kFree] = origin;
    // Emptied for whichever camera is read. ApplyToSceneCamera restores what it finds here, so
    // transforms of an earlier reading must not stay.
    m_keyTransforms.RemoveAll();
    if (result != kErrNone || !m_sceneCamera)
        return result;
    if (!m_keyTransforms.IsValid())
        return kErrMemory;
    return camera.KeyTransforms(m_keyTransforms);
}

void CEditCamera::RefreshControls(bool refill)
{
    static_cast<void>(SetElementText(m_nameElement, m_name, 1, -1));
    // Given the record's own mode, this stores the shown origin and loads the same one again; what
    // it adds is the buttons and the lock.
    SetCameraMode(m_record.mode, false);
    for (uint32_t i = 0; i < kCheckCount; ++i)
        ShowToggle(m_checks[i], m_record.checks[i] != 0);
    UpdateLock(true);
    // With the lock on, moving the offset would drag the origin along, and a constrained origin is
    // not free to move. HandleCommand applies the same rule when the lock is switched.
    EnableFields(kOffsetX, kOffsetZ, !(m_sceneCamera && m_record.constrained && m_lock != 0));
    ShowHierarchyName(false);
    if (refill)
        WriteFields(kOriginX, kScale);
    EnableFields(kOriginX, kOriginZ, !m_automaticOrigin && !m_record.constrained);
    // A camera that tracks an object does not take typed angles. For the perspective camera the
    // record decides, because a tracking choice made in the editor has not reached the camera yet.
    EnableFields(kRotateX, kRotateZ,
        m_sceneCamera ? m_record.track == nullptr : !m_camera || !m_camera->TrackObject());
    ShowVeil(m_modesGrayed, !m_director);
    ShowVeil(m_disabled, !m_sceneCamera);
    // The helper is used on the tab buttons themselves: those of pages 2 and 3 disappear for
    // cameras that may not open these pages.
    for (uint32_t i = 1; i < kTabCount; ++i)
        ShowVeil(m_tabs[i], m_sceneCamera);
    if (m_sceneCamera)
        RefreshLinkControls();
    else if (m_tab != 1)
        static_cast<void>(ShowTab(1));
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Invalidated(1));
}

// Stores the shown origin under the old mode and shows the one remembered for the new mode, so an
// origin typed in free returns after a visit to trackball. The mode has to change between the two
// steps. A mode out of range changes nothing.
void CEditCamera::SetCameraMode(int32_t mode, bool redraw)
{
    if (mode < 0 || mode >= kModeCount)
        return;
    for (CImElement* check : m_modes)
        ShowToggle(check, false);
    m_memories[m_record.mode]
        = C3dVector(m_record.values[kOriginX], m_record.values[kOriginY], m_record.values[kOriginZ]);
    // The perspective camera keeps its mode, so for it the store above and the load below use the
    // same memory and the origin stays.
    if (!m_sceneCamera) {
        m_record.mode = mode;
        ShowToggle(m_modes[mode], true);
        m_automaticOrigin = mode == kTrackball || mode == kCenter;
    }
    EnableFields(kOriginX, kOriginZ, !m_automaticOrigin && !m_record.constrained);
    const C3dVector& origin = m_memories[m_record.mode];
    m_record.values[kOriginX] = origin.x;
    m_record.values[kOriginY] = origin.y;
    m_record.values[kOriginZ] = origin.z;
    WriteFields(kOriginX, kOriginZ);
    if (!m_sceneCamera)
        UpdateLock(redraw);
}

// Derives the lock from the mode alone: on for tripod and free, off for trackball and center. A
// lock switched by hand therefore lasts only until the next call, such as a change of mode. Only
// free lets the user switch it.
void CEditCamera::UpdateLock(bool redraw)
{
    const int32_t mode = m_record.mode;
    m_lockEditable = mode == kFree && (m_sceneCamera || m_director);
    m_lock = mode == kTripod || mode == kFree ? 1 : 0;
    if (redraw)
        ShowToggle(m_lockElement, m_lock != 0);
}

int32_t CEditCamera::CommitTextField(const char* name)
{
    // Taken out first, because the name is also in kFieldNames: further down it would be clamped
    // to the pan range and stored as a plain value.
    if (NameIs(name, kPathFieldName)) {
        CommitPathPosition();
        return kErrNone;
    }
    const int32_t index = IndexOfName(kFieldNames, name);
    if (index < 0)
        return kErrGeneric;
    const uint32_t field = uint32_t(index);
    // Values shown in another frame are no world values: typing there changes nothing.
    if (field <= kRotateZ && m_frameChoice != kLinkFrame)
        return kErrNone;
    CTextEdit* edit = Edit(field);
    const SRange range = RangeOf(field);
    const double value = ClampTypedValue(edit, range.low, range.high);
    if (field <= kOffsetZ) {
        MovePlacement(field, value);
    } else if (field <= kRotateZ) {
        TurnCamera(field, value);
    } else if (field == kPanV || field == kPanH) {
        // Pans are whole pixels, cut toward zero: 12.7 becomes 12 and -12.7 becomes -12.
        m_record.values[field] = std::trunc(value);
    } else {
        m_record.values[field] = value;
    }
    return kErrNone;
}

// Changes one coordinate of the origin or of the position. With the lock on, the other point moves
// by the same amount and their distance stays; with it off, only the typed point moves.
void CEditCamera::MovePlacement(uint32_t field, double value)
{
    const bool origin = field <= kOriginZ;
    const uint32_t axis = field % 3;
    // The partner is the same axis of the other point: offset y is field 4, its axis is 1, and its
    // partner is origin y.
    const uint32_t other = origin ? kOffsetX + axis : kOriginX + axis;
    // Taken before the record is overwritten, since it is also the amount the partner moves.
    const double moved = value - m_record.values[field];
    const bool changed = std::fabs(moved) >= kLeastChange;
    m_record.values[field] = value;
    if (m_lock == 0) {
        if (changed)
            m_changeBits |= origin ? kChangedLocation | kChangedOrigin : kChangedOrigin;
        return;
    }
    if (changed)
        m_changeBits |= kChangedLocation;
    // With the origin at 10 and the position at 30, typing 15 for the origin gives a move of 5 and
    // puts the position at 35.
    m_record.values[other] += moved;
    WriteField(other);
}

// Sets one angle. In free mode a new pitch or heading also swings the position around the origin,
// which stays in place; the bank, the other modes and coinciding points change the angle only.
void CEditCamera::TurnCamera(uint32_t field, double value)
{
    double* angles = &m_record.values[kRotateX];
    const uint32_t axis = field - kRotateX;
    // Compared before the new angle is stored, and it decides only the change bits: even a tiny
    // difference still goes into the record.
    const bool changed = std::fabs(value - angles[axis]) >= kLeastChange;
    const C3dVector origin(m_record.values[kOriginX], m_record.values[kOriginY], m_record.values[kOriginZ]);
    const C3dVector position(m_record.values[kOffsetX], m_record.values[kOffsetY], m_record.values[kOffsetZ]);
    const C3dVector offset(position.x - origin.x, position.y - origin.y, position.z - origin.z);
    const bool apart = std::fabs(offset.x) > kSamePoint || std::fabs(offset.y) > kSamePoint
        || std::fabs(offset.z) > kSamePoint;
    if (m_record.mode == kFree && field != kRotateZ && apart) {
        // The position orbits the origin: back through the old angles, forward through the new.
        C3dVector unturned;
        // Uses the old angles, so it has to come before the new one is stored in the record.
        AnglesMatrix(angles).TransposedTransformVector(unturned, offset);
        // A copy with just the edited axis replaced; the other two angles take part in both
        // rotations.
        double turned[3] = {angles[0], angles[1], angles[2]};
        turned[axis] = value;
        C3dVector moved;
        AnglesMatrix(turned).TransformPoint(unturned, moved);
        m_record.values[kOffsetX] = origin.x + moved.x;
        m_record.values[kOffsetY] = origin.y + moved.y;
        m_record.values[kOffsetZ] = origin.z + moved.z;
        angles[axis] = value;
        if (changed)
            m_changeBits |= kChangedAngles;
        WriteFields(kOffsetX, kOffsetZ);
        return;
    }
    angles[axis] = value;
    if (changed)
        m_changeBits |= field == kRotateZ ? kChangedBank : kChangedAngles;
}

// The editor's own names answer kUITaken even when the present camera leaves them without effect.
// Switches change the record and the buttons here; the camera gets them in Apply.
int32_t CEditCamera::HandleCommand(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (const int32_t mode = IndexOfName(kModeNames, name); mode >= 0) {
        // The modes are the director's: the other cameras' row lies under its veil.
        if (m_director)
            SetCameraMode(mode, true);
        return kUITaken;
    }
    if (const int32_t check = IndexOfName(kCheckNames, name); check >= 0) {
        if (m_sceneCamera) {
            uint8_t& value = m_record.checks[check];
            value = value ? 0 : 1;
            ShowToggle(m_checks[check], value != 0);
        }
        return kUITaken;
    }
    if (NameIs(name, kLockName)) {
        if (m_lockEditable) {
            m_lock = m_lock ? 0 : 1;
            ShowToggle(m_lockElement, m_lock != 0);
            EnableFields(kOffsetX, kOffsetZ, !(m_lock != 0 && m_sceneCamera && m_record.constrained));
        }
        return kUITaken;
    }
    if (const int32_t tab = IndexOfName(kTabNames, name); tab >= 0) {
        // A press on the page already shown is ignored, which leaves its fields and focus as they
        // are.
        if (tab + 1 != m_tab)
            static_cast<void>(ShowTab(tab + 1));
        return kUITaken;
    }
    if (NameIs(name, kHierarchyText)) {
        ChooseHierarchyFrame(message.m_point1);
        return kUITaken;
    }
    return HandleLinkCommand(message) ? kUITaken : kErrNone;
}

// Writes the record to the camera and pushes one undo action around it. The director is written
// without an undo step. Scene and view are told afterwards, once the camera is complete.
int32_t CEditCamera::Apply()
{
    C3dCamera* camera = m_camera;
    CDocWindow* window = m_docWindow;
    if (!camera || !window)
        return kErrNotFound;
    // Checked before anything changes: the keys' world transforms go back after the write.
    if (m_sceneCamera && !m_keyTransforms.IsValid())
        return kErrMemory;
    std::unique_ptr<CCameraAction> action;
    if (!m_director) {
        action.reset();
        // Created before the camera is touched and saved after the write, so the action covers the
        // whole change. If it cannot be had, nothing has changed yet.
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
    }
    if (m_sceneCamera) {
        const int32_t r = ApplyToSceneCamera(*camera);
        // Dropped on success and on failure alike, so a second Apply without a Fill answers
        // kErrNotFound.
        m_camera = nullptr;
        if (r != kErrNone) {
            // The camera changed up to the failing step: the action still records how to undo it.
            if (action) {
                static_cast<void>(action->Save());
                window->Document().UndoRing().Push(action.release());
            }
            if (CAppl* appl = CAppl::Appl())
                appl->Tell(r);
            return r;
        }
    } else {
        if (m_director) {
            // The old mode's bits go first: Fill takes the first pivot bit it finds, so a leftover
            // one could bring back the wrong mode.
            camera->SetFlags(CDocWindow::kPivotBits, false);
            camera->SetFlags(kModeFlags[m_record.mode], true);
            if (m_record.mode != kFree)
                camera->SetFlags(CDocWindow::kPivotOrbit, true);
        }
        WriteCamera(*camera);
    }
    int32_t result = kErrNone;
    if (action) {
        static_cast<void>(action->Save());
        // Released because the ring owns the action from here on and deletes it itself if it is
        // not valid.
        result = window->Document().UndoRing().Push(action.release());
    }
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->PostObjInfoChanged(CDocWindow::kInfoCamera, true);
    if (IsPreviewScreenVisible())
        static_cast<void>(UpdatePreviewScreenFrustum());
    return result;
}

// Works in a fixed order: flags and selection, parent, links, placement and lens, the saved key
// transforms, the cycle mode, and keys last, so that they record the finished camera. The first
// failing step returns, with the steps before it left in place for Apply's undo action.
int32_t CEditCamera::ApplyToSceneCamera(C3dCamera& camera)
{
    C3dDocument& document = m_docWindow->Document();
    z3dCAnimManager& clock = document.Clock();
    const bool autoKey = clock.AutoKey();
    const double time = clock.CurrentScaledTime();
    camera.SetPendingChanges(0);
    if (autoKey)
        clock.ExtendDurationToCurrentTime();

    camera.SetFlags(C3dObject::kLocked, m_record.checks[kLockedCheck] != 0);
    camera.SetFlags(kShowAsBoxFlag, m_record.checks[kShowAsBoxCheck] != 0);
    camera.SetFlags(kShowOriginFlag, m_record.checks[kShowOriginCheck] != 0);
    const bool hidden = m_record.checks[kHiddenCheck] != 0;
    camera.SetShown(!hidden);
    // The camera the view looks through takes only the shown state; its hidden marks and its place
    // in the selection are left alone.
    if (document.ActiveCamera() != &camera) {
        if (hidden)
            static_cast<void>(document.Selection().Remove(&camera));
        camera.SetFlags2(kHiddenMark, hidden);
        camera.SetFlags(C3dObject::kHidden, hidden);
    }
    if (const int32_t r = document.Selection().RebuildFromFlags(); r != kErrNone)
        return r;

    // Comes before WriteCamera, which asks the camera for its parent to find the path it may lie
    // on.
    if (const int32_t r = ApplyParent(camera); r != kErrNone)
        return r;
    ApplyLinks(camera);
    WriteCamera(camera);
    const z3dCTimelineBase* location = camera.Timelines().TimelineAt(C3dObject::kTrackLocation);
    // Read before the saved key transforms go back and handed to ApplyCycleMode after them. A
    // camera without a location track counts as not cycling.
    const int32_t cycle = location ? location->CycleMode() : z3dCTimelineBase::kCycleNone;
    if (m_keyTransforms.Count() > 0) {
        const int32_t r = camera.RestoreKeyTransforms(m_keyTransforms);
        // Emptied whether or not the restoring worked: one reading is given back once at most.
        m_keyTransforms.RemoveAll();
        if (r != kErrNone)
            return r;
    }
    ApplyCycleMode(camera, cycle);

    // Without automatic keys the camera keeps the values just written and its tracks get no new
    // key.
    if (!autoKey)
        return kErrNone;
    bool added = false;
    // Collects in added whether a key was made on some track, so that one notice at the end serves
    // them all.
    const auto key = [&](int32_t track) {
        bool changed = false;
        const int32_t r = camera.AddKey(time, changed, track);
        added = added || changed;
        return r;
    };
    z3dCTimelineList& timelines = camera.Timelines();
    // A camera is placed either by its path position or by its location, so keying one track
    // removes the other. Here the location track goes only after the path key succeeded; a failure
    // leaves it in place.
    if ((m_changeBits & kChangedPathPosition) != 0 && PathParent() && m_record.constrained
        && m_record.pathPositionChanged) {
        if (const int32_t r = key(C3dObject::kTrackPathParameter); r != kErrNone)
            return r;
        if (timelines.TimelineAt(C3dObject::kTrackLocation))
            timelines.DeleteTimeline(C3dObject::kTrackLocation);
    } else if ((m_changeBits & kChangedLocation) != 0 && !m_record.constrained) {
        if (timelines.TimelineAt(C3dObject::kTrackPathParameter))
            timelines.DeleteTimeline(C3dObject::kTrackPathParameter);
        if (const int32_t r = key(C3dObject::kTrackLocation); r != kErrNone)
            return r;
    }
    if ((m_changeBits & kChangedOrigin) != 0)
        if (const int32_t r = key(C3dObject::kTrackOrigin); r != kErrNone)
            return r;
    if ((m_changeBits & (kChangedAngles | kChangedBank)) != 0) {
        // KeyChanges goes by the pending marks, so they are cleared and set anew for just the
        // angles or the bank that changed.
        camera.SetPendingChanges(0);
        if ((m_changeBits & kChangedAngles) != 0)
            camera.MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackOrientation));
        if ((m_changeBits & kChangedBank) != 0)
            camera.MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackBank));
        bool changed = false;
        if (const int32_t r = camera.KeyChanges(time, changed, {.updateHandles = true}); r != kErrNone)
            return r;
        added = added || changed;
        // Keyed now, so these two bits are spent; the others stay until the next Fill.
        m_changeBits &= ~(kChangedAngles | kChangedBank);
    }
    // One row per lens field. Scale needs two tracks because WriteCamera sets both zooms from it;
    // a 0 stands for no second track and is skipped below.
    const struct {
        uint32_t field;
        int32_t tracks[2];
    } lens[] = {{kFieldOfView, {C3dCamera::kTrackFieldOfView, 0}},
        {kScale, {C3dCamera::kTrackZoomX, C3dCamera::kTrackZoomY}}, {kPanV, {C3dCamera::kTrackPanY, 0}},
        {kPanH, {C3dCamera::kTrackPanX, 0}}};
    for (const auto& row : lens) {
        if (m_record.values[row.field] == m_snapshot.values[row.field])
            continue;
        for (const int32_t track : row.tracks)
            if (track != 0)
                if (const int32_t r = key(track); r != kErrNone)
                    return r;
    }
    if (added)
        m_docWindow->PostAddedKey();
    return kErrNone;
}

// Writes placement and lens from the record, the reverse of ReadCamera. It marks no tracks and
// makes no keys, so it serves the director and the view cameras as well.
void CEditCamera::WriteCamera(C3dCamera& camera)
{
    const double* v = m_record.values;
    CTransformation& placement = camera.Placement();
    const uint32_t flags = camera.Flags();
    if ((flags & C3dObject::kTurnWithPath) != 0)
        placement.UpdateOffsetComps();
    auto* path = dynamic_cast<C3dPath*>(camera.Parent());
    auto* location
        = dynamic_cast<z3dLocationTimeline*>(camera.Timelines().TimelineAt(C3dObject::kTrackLocation));
    // The orientation comes from the first source that applies: the path the camera follows, its
    // own motion path when that has at least two keys, or the typed angles. On a path the angle
    // bit is cleared too, so that no key is made from angles that were not used.
    if ((flags & C3dObject::kFollowPath) != 0 && path) {
        // A camera on its path faces along it.
        m_changeBits &= ~kChangedAngles;
        C3dQuaternion along;
        // If the path gives no orientation, the camera keeps the rotation it had.
        if (path->OrientationAt(camera.PathParameter(), along, false) == kErrNone) {
            placement.OffsetComps().rotation = along;
            placement.UpdateOffsetMatrix();
        }
    } else if ((flags & C3dObject::kTurnWithPath) != 0 && location && location->KeyCount() > 1) {
        // A camera aligned to its motion path faces along it at the present time.
        location->Segment().SetAtTime(
            m_docWindow->Document().Clock().CurrentScaledTime(), placement.OffsetComps().rotation);
        placement.UpdateOffsetMatrix();
    } else {
        camera.SetOrientationAngles(v[kRotateX] * kFromDegrees, v[kRotateY] * kFromDegrees);
        camera.UpdateOrientation();
    }
    camera.SetLinkPosition(Scaled(C3dVector(v[kOriginX], v[kOriginY], v[kOriginZ]), kFromDisplay), true);
    camera.SetPosition(Scaled(C3dVector(v[kOffsetX], v[kOffsetY], v[kOffsetZ]), kFromDisplay), true);
    camera.SetBank(v[kRotateZ] * -kFromDegrees);
    camera.ApplyBank();
    camera.SetFlags(C3dObject::kFrameBoxStale, true);

    camera.SetFieldOfView(double(CMath::pir_) * v[kFieldOfView] * kDegreeFraction);
    const C2iVector image = m_docWindow->ImageSize();
    // An image without width or height gives a pan of 0 instead of a division by zero. Otherwise
    // 160 pixels of 640 become 0.25 again.
    camera.SetPan(image.x > 0 ? v[kPanH] / image.x : 0.0, image.y > 0 ? v[kPanV] / image.y : 0.0);
    const double zoom = 1 / (v[kScale] * kPercentFactor);
    camera.SetZoom(zoom, zoom);
    placement.Invalidate();
    camera.NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticeTracking);
    // Only the camera the window looks through changes what the view shows; for another one there
    // is nothing to update.
    if (m_docWindow->Document().ActiveCamera() == &camera)
        static_cast<void>(m_docWindow->UpdateCameraView());
}

// A null or unknown field gets -1 and, like the fields outside the offsets, takes the frame's
// step. The display unit step is for the offsets with Command held.
float CEditCamera::ArrowStep(const CElement* field, bool shift, bool option, bool command) const
{
    const int32_t index = field ? IndexOfName(kFieldNames, field->Name()) : -1;
    if (!command || index < int32_t(kOffsetX) || index > int32_t(kOffsetZ))
        return CEditorFrame::ArrowStep(field, shift, option, command);
    return DisplayUnitStep(shift, option);
}

// Shows the record's value and redraws just that field. The record is the source here: text typed
// but not committed is replaced.
void CEditCamera::WriteField(uint32_t field)
{
    if (CTextEdit* edit = Edit(field)) {
        WriteFieldValue(edit, m_record.values[field]);
        edit->Redraw(false);
    }
}

// The last field is included, so kOriginX to kOriginZ writes three.
void CEditCamera::WriteFields(uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last; ++i)
        WriteField(i);
}

void CEditCamera::EnableFields(uint32_t first, uint32_t last, bool on)
{
    for (uint32_t i = first; i <= last; ++i)
        if (CTextEdit* edit = Edit(i)) {
            // A field is deactivated before it is disabled, so that the active text never sits in
            // a field that takes no input.
            if (!on)
                edit->Deactivate();
            edit->Enable(on);
        }
}

void CEditCamera::ShowVeil(CElement* veil, bool shown)
{
    if (veil)
        static_cast<void>(shown ? veil->Show(1) : veil->Hide(1));
}
