/*
 * Edits the tube and major radius of the selected tori in a dialog with a live preview ring.
 * Opening loads the radii of the first selected torus into m_radii; typing and dragging then work
 * on m_radii and the preview, and Apply writes the changed radii to the selected tori under one
 * undo action. A drag sends messages that come back through HandleUIMessage, which updates the
 * radii, the field and the preview. The heartbeat reads Space and Caps Lock into static flags that
 * choose the edited radius and spin the ring. SetupElements has to build the preview before
 * UpdatePreview can draw.
 */
#include "application/editors/EditTori.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogSupport.h"
#include "application/editing/TorusAction.h"
#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "application/views/3dDraw.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>

CEditTori* CEditTori::s_pTorusEditor = nullptr;
bool CEditTori::s_MajorMode = false;
bool CEditTori::s_LastSpace = false;
bool CEditTori::s_Spin = false;

namespace {

constexpr const char* kToriFields[] = {CEditTori::kTextRadius};
constexpr int32_t kToriInfoCode = 4;
// The key code of Space for the key state.
constexpr uint32_t kToriSpaceKey = 32;
// This is -45 degrees: PreviewSight gives about (-0.707, 0, 0.707), so a move along the sight
// changes x and z by equal amounts.
constexpr double kPreviewHeading = -0.7853981633973;
// The preview torus: its size, its turn and the origin of the link frames.
constexpr double kPreviewTubeRadius = 1;
constexpr double kPreviewMajorRadius = 3;
// The 4 equals the major radius 3 plus the tube radius 1, and the 1 in the middle equals the tube
// radius.
constexpr double kPreviewSize[3] = {4, 1, 4};
// The preview's fit: at most this many drawings, the ring kept this many pixels inside the
// picture's edges and filling at least this part of the room between them, its size never scaled
// beyond these.
constexpr int32_t kPreviewFitPasses = 5;
// On a picture 100 pixels wide this leaves the ring 100 - 2 * 4 = 92 pixels.
constexpr int32_t kPreviewMargin = 4;
constexpr double kPreviewFill = 0.7;
constexpr double kPreviewSmallestScale = 1e-4;
constexpr double kPreviewLargestScale = 1e4;
// About -90 and -45 degrees. LoadOrApply sets +90 and -45 at each load, so this turn holds only
// until the first one.
constexpr double kPreviewTurn[3] = {-1.570796326795, -0.785398163, 0};
constexpr double kPreviewLinkY = 1.2;
constexpr double kPreviewCameraBack = 0.8;

int32_t ToriUnits(double radius)
{
    // The cast drops the fraction, so the units can lie slightly under the radius; m_radii keeps
    // the radius itself beside them.
    return int32_t(radius * CEditTori::kUnitsPerRadius);
}

// The preview camera's line of sight: its heading turns its z axis about the vertical.
C3dVector PreviewSight()
{
    return C3dVector(std::sin(kPreviewHeading), 0, std::cos(kPreviewHeading));
}

// Moves the preview camera by dz along its own z axis, its line of sight.
void MoveCameraZ(C3dCamera& camera, double dz)
{
    C3dVector at;
    camera.WorldPosition(at);
    const C3dVector sight = PreviewSight();
    // The height stays, because the sight has no vertical part. A dz of -0.8 adds about 0.566 to x
    // and takes about 0.566 from z.
    at = C3dVector(at.x + sight.x * dz, at.y, at.z + sight.z * dz);
    camera.SetPosition(at, true);
    camera.Placement().Invalidate();
    camera.SetFlags(C3dObject::kFrameBoxStale, true);
}

} // namespace

CEditTori::CEditTori(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
    s_pTorusEditor = this;
}

CEditTori::~CEditTori()
{
    // The heartbeat is registered under this object's address, so it has to go before the object
    // does.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    if (m_torusBackground)
        m_torusBackground->SetUserData(CExObject::kUser2, 0);
    DeletePreview_();
    // A newer editor may have taken the pointer already, and then it must stay.
    if (s_pTorusEditor == this)
        s_pTorusEditor = nullptr;
}

void CEditTori::DeletePreview_()
{
    // The element has to let go of the preview picture before the picture is deleted below.
    if (m_torus && m_PreviewPicture)
        static_cast<void>(m_torus->SetImage(nullptr, 1, 0, 1, 1, 0));
    delete m_PreviewPicture;
    m_PreviewPicture = nullptr;
    delete m_PreviewImage;
    m_PreviewImage = nullptr;
    // The drawing holds plain pointers to the table and the camera, so it goes before both.
    m_PreviewDraw.reset();
    if (m_PreviewTable) {
        CHolder hold(m_PreviewTable.get(), true);
        m_PreviewTable->DeleteAll();
    }
    m_PreviewTable.reset();
    delete m_PreviewCamera;
    m_PreviewCamera = nullptr;
    // The torus is deleted through this pointer, after the table that listed it is gone.
    delete m_PreviewTorus;
    m_PreviewTorus = nullptr;
}

CDocWindow* CEditTori::Window_() const
{
    return m_givenWindow ? m_givenWindow : CurrentDocWindow();
}

int32_t CEditTori::SetupElements(CResourceEnv* resEnv)
{
    // DeletePreview_ needs the old m_torus to take its picture away, so it runs before the element
    // pointers are cleared. A repeated setup then starts without leftovers.
    DeletePreview_();
    m_torusBackground = nullptr;
    m_torus = nullptr;
    m_sliderRadius = nullptr;
    // Makes the next UpdatePreview keep a fresh copy of the ringless picture as its background.
    m_FirstPreview = true;
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    CElement* found = nullptr;
    if (const int32_t r = FindAndBindElement(kSliderRadius, found, {.button = ClickProc}); r != kErrNone)
        return r;
    m_sliderRadius = dynamic_cast<CImElement*>(found);
    if (const int32_t r = SetUpTextFields(kToriFields, 1); r != kErrNone)
        return r;
    m_textRadius = Fields().Field(0);
    if (const int32_t r = FindAndBindElement(kTorusBackground, found); r != kErrNone)
        return r;
    m_torusBackground = dynamic_cast<CImElement*>(found);
    if (const int32_t r = FindAndBindElement(kTorus, found, {.button = TorusPickerProc}); r != kErrNone)
        return r;
    m_torus = dynamic_cast<CImElement*>(found);
    // The casts give null for an element of another kind, which ends here as not found.
    if (!m_sliderRadius || !m_torusBackground || !m_torus)
        return kErrNotFound;
    static_cast<void>(m_torusBackground->SetImUseAlpha(1, 0));
    // Without a preview the dialog still edits the radii.
    static_cast<void>(SetupPreview(m_torus));
    const CiRect place = m_torus->Location();
    // m_PreviewImage keeps the background and m_PreviewPicture is what the element shows. Both
    // take the element's size, so DrawPreviewPass_ can copy and compare them pixel by pixel.
    m_PreviewImage = CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height()));
    m_PreviewPicture = CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height()));
    if (!m_PreviewImage || !m_PreviewPicture)
        return kErrMemory;
    // The element's picture comes from the interface file and is read from it again whenever its
    // memory was given up: the preview draws into a picture of its own, starting as a copy of it.
    if (CImage* own = m_torus->Image()) {
        CHolder from(own, false);
        CHolder to(m_PreviewPicture, true);
        if (!from.IsHeld() || !to.IsHeld())
            return kErrMemory;
        m_PreviewPicture->CopyIVs(own);
    }
    static_cast<void>(m_torus->SetImage(m_PreviewPicture, 1, 0, 1, 1, 0));
    m_torusBackground->SetUserData(CExObject::kUser2, intptr_t(m_PreviewImage));
    CAppl* appl = CAppl::Appl();
    if (appl) {
        // A subscription from an earlier setup is taken out first, so that the same address is not
        // registered twice.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &TorusEditorHeartbeat))
            return kErrCreation;
    }
    return kErrNone;
}

int32_t CEditTori::SetupPreview(CImElement*)
{
    std::unique_ptr<C3dObjectSpoolTable> table;
    if (PoolCreateOwned(table) != kErrNone || !table->IsValid())
        return kErrMemory;
    m_PreviewTable = std::move(table);
    m_PreviewCamera = static_cast<C3dCamera*>(C3dCamera::New());
    if (!m_PreviewCamera)
        return kErrMemory;
    if (!m_PreviewCamera->IsValid()) {
        delete m_PreviewCamera;
        m_PreviewCamera = nullptr;
        return kErrCreation;
    }
    m_PreviewCamera->SetDefaults();
    SetupPreviewCamera();
    // The torus goes straight into the member, so DeletePreview_ also frees it when a later step
    // here fails. The camera has to be placed already, because creating the torus moves it.
    if (const int32_t r = CreatePreviewTorus(m_PreviewTorus); r != kErrNone)
        return r;
    {
        CHolder hold(m_PreviewTable.get(), true);
        if (!hold.IsHeld())
            return kErrMemory;
        if (const int32_t r = m_PreviewTable->AddObject(m_PreviewTorus, false); r != kErrNone)
            return r;
    }
    CDocWindow* window = Window_();
    std::unique_ptr<C3dDraw> draw;
    // Without a window the drawing gets no document and keeps its own colours and detail.
    if (PoolCreateOwned(draw, window ? &window->Document() : nullptr) != kErrNone)
        return kErrMemory;
    m_PreviewDraw = std::move(draw);
    if (window) {
        // The window's look: its colours and its detail.
        const C3dDraw& look = window->Draw();
        m_PreviewDraw->m_colorHighlight = look.m_colorHighlight;
        m_PreviewDraw->m_colorLine = look.m_colorLine;
        m_PreviewDraw->m_nSegments = look.m_nSegments;
        m_PreviewDraw->m_nSelectedSegments = look.m_nSelectedSegments;
    }
    // The scene to draw is the table that holds just the preview torus; the draw object does not
    // own it.
    m_PreviewDraw->m_pObjects = m_PreviewTable.get();
    // A torus alone: no horizon, no ground shadow, no handles, and no fading into the distance,
    // which would take its far side into the background.
    m_PreviewDraw->m_bGroundClip = false;
    m_PreviewDraw->m_bGroundShadows = false;
    m_PreviewDraw->m_bDepthCue = false;
    m_PreviewDraw->m_bNoHandles = true;
    m_PreviewDraw->m_pCamera = m_PreviewCamera;
    return kErrNone;
}

void CEditTori::SetupPreviewCamera()
{
    // The caller must have created m_PreviewCamera. The position set here is absolute, so another
    // call also takes back what MoveCameraZ added.
    C3dCamera& camera = *m_PreviewCamera;
    camera.SetFieldOfView(kPreviewFieldOfView);
    camera.SetViewScale(1);
    camera.SetAspectFactor(1);
    camera.SetPan(0, 0);
    camera.SetZoom(1, 1);
    camera.ClearFlags();
    camera.ClearFlags2();
    camera.Placement().Reset();
    camera.SetOrientationAngles(0, kPreviewHeading);
    camera.UpdateOrientation();
    // The position is given in the camera's turned frame: kPreviewCameraZ back along its line of
    // sight, so that it looks at the torus.
    const C3dVector sight = PreviewSight();
    camera.SetPosition(
        C3dVector(sight.x * kPreviewCameraZ, kPreviewCameraY, sight.z * kPreviewCameraZ), true);
    camera.Placement().Invalidate();
    camera.SetFlags(C3dObject::kFrameBoxStale, true);
}

int32_t CEditTori::CreatePreviewTorus(C3dTorus*& torus)
{
    torus = static_cast<C3dTorus*>(C3dTorus::New());
    if (!torus)
        return kErrMemory;
    if (!torus->IsValid()) {
        delete torus;
        // torus refers to the caller's pointer; setting it to null keeps DeletePreview_ from
        // deleting the object a second time.
        torus = nullptr;
        return kErrCreation;
    }
    torus->SetDefaults();
    torus->SetRadii(kPreviewTubeRadius, kPreviewMajorRadius);
    torus->SetTorusStale(true);
    torus->SetSize(C3dVector(kPreviewSize[0], kPreviewSize[1], kPreviewSize[2]));
    torus->SetRotation(C3dVector(kPreviewTurn[0], kPreviewTurn[1], kPreviewTurn[2]));
    if (m_PreviewCamera) {
        // Camera and torus get the same link origin, 1.2 up. The step back adds to the position
        // from SetupPreviewCamera, so creating a second torus without calling that again would
        // move the camera another 0.8.
        m_PreviewCamera->SetLinkPosition(C3dVector(0, kPreviewLinkY, 0), true);
        MoveCameraZ(*m_PreviewCamera, -kPreviewCameraBack);
    }
    torus->SetLinkPosition(C3dVector(0, kPreviewLinkY, 0), false);
    torus->SetFlags(1, true);
    torus->SetFamily(0);
    return kErrNone;
}

int32_t CEditTori::SetUp()
{
    return EnsureSetUp();
}

bool CEditTori::Take(C3dObject& object, CTelmo3dDocument&)
{
    return object.ClassTag() == kClassTorus;
}

void CEditTori::Open()
{
    // A second opening raises no second level, which one closing could not take back.
    if (Visible()) {
        ToFront();
        return;
    }
    static_cast<void>(OpenEditor());
    EnterWithFocus(m_textRadius);
}

int32_t CEditTori::OpenEditor()
{
    // Together with LoadOrApply clearing s_MajorMode this opens the dialog on the tube radius. If
    // Space is already down, the first heartbeat sees a change and switches to the major radius.
    s_LastSpace = false;
    return LoadOrApply(true);
}

void CEditTori::ShowUnits_(int32_t units)
{
    CTextEdit* edit = Edit(0);
    WriteFieldValue(edit, units);
    if (edit)
        edit->Redraw(true);
}

void CEditTori::SetTubeUnits_(int32_t units)
{
    // The outer radius stays fixed and the major radius gives way: with outer 4, a tube going from
    // 1 to 1.5 takes the major radius from 3 to 2.5.
    m_radii.tubeUnits = units;
    m_radii.tube = units / kUnitsPerRadius;
    m_radii.major = m_radii.outer - m_radii.tube;
    // The field and the drags start from the major radius the tube left.
    m_radii.majorUnits = ToriUnits(m_radii.major);
}

void CEditTori::SetMajorUnits_(int32_t units)
{
    // Here the tube stays and the outer radius follows: with tube 1, a major radius going from 3
    // to 5 gives outer 6, which is then the upper limit for the tube.
    m_radii.majorUnits = units;
    m_radii.major = units / kUnitsPerRadius;
    m_radii.outer = m_radii.major + m_radii.tube;
    m_radii.outerUnits = ToriUnits(m_radii.outer);
}

int32_t CEditTori::LoadOrApply(bool load)
{
    CDocWindow* window = Window_();
    C3dObjectTable* selected = window ? &window->Document().SelectedList() : nullptr;
    if (load) {
        s_MajorMode = false;
        if (m_PreviewTorus)
            m_PreviewTorus->SetRotation(C3dVector(CMath::pi_ * 0.5, CMath::pi_ * -0.25, 0));
        for (uint32_t i = 0; selected && i < selected->Count(); ++i) {
            // The cast also gives null for an empty slot. Only the first torus is read; when none
            // is selected, m_radii keeps its earlier values.
            auto* torus = dynamic_cast<C3dTorus*>((*selected)[i]);
            if (!torus)
                continue;
            m_radii.major = torus->MajorRadius();
            m_radii.tube = torus->MinorRadius();
            m_radii.outer = m_radii.major + m_radii.tube;
            m_radii.majorUnits = ToriUnits(m_radii.major);
            m_radii.tubeUnits = ToriUnits(m_radii.tube);
            m_radii.outerUnits = ToriUnits(m_radii.outer);
            break;
        }
        if (m_PreviewTorus) {
            m_PreviewTorus->SetRadii(m_radii.tube, m_radii.major);
            m_PreviewTorus->SetTorusStale(true);
        }
        // This is the reference for applying: a radius that still equals its loaded value is not
        // written to the tori.
        m_loaded = m_radii;
        ShowUnits_(m_radii.tubeUnits);
        // Before the first drawing this is left to the heartbeat, which draws as long as
        // m_FirstPreview is set.
        if (!m_FirstPreview)
            static_cast<void>(UpdatePreview());
        return kErrNone;
    }
    // Past this point selected is not null, because it comes from the window.
    if (!window)
        return kErrNone;
    // Without room for the undo record the tori are left as they are.
    std::unique_ptr<CTorusAction> action;
    if (const int32_t code = PoolCreateOwned(action); code != kErrNone)
        return code;
    CTelmo3dDocument& document = window->Document();
    z3dCAnimManager& clock = document.Clock();
    const bool keys = clock.AutoKey();
    if (keys)
        clock.ExtendDurationToCurrentTime();
    const double time = clock.CurrentScaledTime();
    bool found = false;
    bool keyed = false;
    for (uint32_t i = 0; i < selected->Count(); ++i) {
        auto* torus = dynamic_cast<C3dTorus*>((*selected)[i]);
        if (!torus)
            continue;
        found = true;
        // The torus is handed to the action before its radii change, while it still has the state
        // that undo must bring back.
        static_cast<void>(action->AddTorus(torus, true));
        bool made = false;
        // Exact comparison works because m_loaded is a plain copy of m_radii. From tube 1 and
        // major 3, a tube of 1.5 changes both radii, as the major becomes 2.5; a major of 5
        // changes only that one, and each torus keeps its own tube.
        if (m_radii.tube != m_loaded.tube) {
            torus->SetRadii(m_radii.tube, torus->MajorRadius());
            torus->SetTorusStale(true);
            if (keys && torus->AddKey(time, made, C3dTorus::kTrackMinorRadius) == kErrNone && made)
                keyed = true;
        }
        if (m_radii.major != m_loaded.major) {
            // The minor radius is read back from the torus, so it is the new tube when the block
            // above has set it and otherwise the torus's own.
            torus->SetRadii(torus->MinorRadius(), m_radii.major);
            torus->SetTorusStale(true);
            if (keys && torus->AddKey(time, made, C3dTorus::kTrackMajorRadius) == kErrNone && made)
                keyed = true;
        }
        torus->Notify(C3dObject::kNoticePlacement);
    }
    if (found) {
        // The unique_ptr gives the action up only after a successful Push. When Push fails, the
        // action is deleted at the end of the call and the new radii stay.
        if (document.UndoRing().Push(action.get()) == kErrNone)
            action.release();
        if (selected->Count() > 0 && (*selected)[selected->Count() - 1])
            (*selected)[selected->Count() - 1]->SetDisplayStale(true);
    }
    if (keyed)
        window->PostAddedKey();
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->PostObjInfoChanged(kToriInfoCode, true);
    static_cast<void>(window->RedrawView(false));
    return kErrNone;
}

int32_t CEditTori::Apply()
{
    return LoadOrApply(false);
}

int32_t CEditTori::CommitTextField(const char* name)
{
    if (!NameIs(name, kTextRadius))
        return kErrGeneric;
    CTextEdit* edit = Edit(0);
    // A typed major radius cannot go below the tube, nor a typed tube above the outer radius. A
    // tube equal to the outer radius brings the major radius down to about zero.
    if (s_MajorMode)
        SetMajorUnits_(int32_t(ClampTypedValue(edit, m_radii.tubeUnits, kMaxMajorUnits)));
    else
        SetTubeUnits_(int32_t(ClampTypedValue(edit, 1, m_radii.outerUnits)));
    static_cast<void>(UpdatePreview());
    return kErrNone;
}

int32_t CEditTori::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        if (const int32_t r = BeginMessageOpening(); r != kErrNone)
            return r;
        static_cast<void>(OpenEditor());
        EnterByMessage(0);
        return kUITaken;
    }
    // These steps come from TorusRadiusDrag. m_data[0] is the new value in units, already clamped
    // there, so it is applied as it arrives.
    if (Visible() && message.m_kind == CUIMessage::kDragStep && NameIs(message.m_group, kTree)
        && NameIs(message.m_name, kTorus)) {
        const auto value = int32_t(message.m_data[0]);
        if (s_MajorMode)
            SetMajorUnits_(value);
        else
            SetTubeUnits_(value);
        ShowUnits_(value);
        static_cast<void>(UpdatePreview());
        return kUITaken;
    }
    return CEditorFrame::HandleUIMessage(message);
}

int32_t CEditTori::HandleCommand(const CUIMessage& message)
{
    // The field's value comes in through CommitTextField, so its command is taken without further
    // work.
    if (NameIs(message.m_name, kTextRadius))
        return kUITaken;
    if (!NameIs(message.m_name, kSliderRadius) || !m_sliderRadius || !m_torus)
        return kErrNone;
    // A press on the strip drags the radius as a press on the preview would.
    static_cast<void>(m_sliderRadius->SetImOpacity(1.0f, 1));
    // The picker expects a point local to the preview, so the press goes from the strip to the
    // desktop and from there into m_torus.
    const C2iVector press
        = m_torus->PelixDesktopToLocal(m_sliderRadius->LocalToPelixDesktop(message.m_point2));
    CElement* hit = nullptr;
    CPlatformData data;
    // Returns only when the tracking has ended, so the strip stays visible for the whole drag. The
    // picker still looks at Control, so a press on the strip can turn the preview too.
    static_cast<void>(TorusPickerProc(m_torus, hit, press, data));
    static_cast<void>(m_sliderRadius->SetImOpacity(0.0f, 1));
    return kUITaken;
}

int32_t CEditTori::TorusEditorHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* editor = reinterpret_cast<CEditTori*>(identity);
    CAppl* appl = CAppl::Appl();
    // The address is compared with the current editor before anything is read through it, so a
    // beat for a replaced editor does nothing.
    if (!editor || editor != s_pTorusEditor || !editor->Visible() || !appl)
        return kErrNone;
    const CCFEntryParms none;
    if (editor->IsInputBlocked(parms ? *parms : none))
        return kErrNone;
    s_Spin = appl->CapsLockDown() != 0;
    const bool space = appl->IsKeyDown(kToriSpaceKey) != 0;
    s_MajorMode = space;
    // The field is rewritten only when Space goes down or up; doing it at every beat would
    // overwrite what the user is typing.
    if (space != s_LastSpace) {
        s_LastSpace = space;
        editor->ShowUnits_(space ? editor->m_radii.majorUnits : editor->m_radii.tubeUnits);
        static_cast<void>(editor->UpdatePreview());
    } else if (s_Spin || editor->m_FirstPreview) {
        // Caps Lock needs a redraw at every beat, since UpdatePreview turns the ring by one step
        // per call.
        static_cast<void>(editor->UpdatePreview());
    }
    return kErrNone;
}

int32_t CEditTori::TorusPickerProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    CEditTori* editor = s_pTorusEditor;
    if (!appl || !editor)
        return kErrNone;
    // Without Control a press changes a radius. With Control it turns the ring, or moves the
    // camera while Option is down too.
    if (appl->ControlDown() == 0)
        return TorusRadiusDrag(self, point);
    const CPointerHider hidden;
    // UpdatePreview adds a spin step while s_Spin is set, so the flag is put aside during the turn
    // by hand and restored after it.
    const bool spin = s_Spin;
    s_Spin = false;
    const C2iVector press = self->LocalToPelixDesktop(point);
    C2iVector at;
    while (appl->TrackMouseDown(at)) {
        const int32_t dx = at.x - press.x;
        const int32_t dy = at.y - press.y;
        if (dx == 0 && dy == 0)
            continue;
        if (appl->OptionDown() != 0) {
            if (editor->m_PreviewCamera)
                MoveCameraZ(*editor->m_PreviewCamera, dy * kZoomPerPixel);
        } else if (C3dTorus* torus = editor->m_PreviewTorus) {
            C34Matrix turn;
            turn.SetFromEulerAngles(C3dVector(-dy * kTurnPerPixel, 0, dx * kTurnPerPixel));
            C34Matrix& own = torus->Placement().OwnMatrix();
            C34Matrix turned;
            // The small turn is combined with the ring's matrix so far, which makes the steps add
            // up. The product goes into a separate matrix because own is still an operand.
            Matrix34Multiply(turn, own, turned);
            own = turned;
            torus->Placement().Invalidate();
        }
        // The hidden pointer returns to the press, so dx and dy are the movement since the last
        // step and the screen's edge does not end a drag. Moving from x 200 to 207 turns by 7 *
        // kTurnPerPixel, and the next step counts from 200 again.
        MovePointerTo(press.x, press.y);
        static_cast<void>(editor->UpdatePreview());
    }
    s_Spin = spin;
    return kErrNone;
}

int32_t CEditTori::TorusRadiusDrag(CElement* self, const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    CEditTori* editor = s_pTorusEditor;
    if (!appl || !editor)
        return kErrNone;
    const bool major = s_MajorMode;
    int32_t value = major ? editor->m_radii.majorUnits : editor->m_radii.tubeUnits;
    // The limits can be taken once for the drag: changing the tube leaves the outer radius alone,
    // and changing the major radius leaves the tube alone.
    const int32_t low = major ? editor->m_radii.tubeUnits : 1;
    const int32_t high = major ? kMaxMajorUnits : editor->m_radii.outerUnits;
    const CPointerHider hidden;
    const C2iVector press = self->LocalToPelixDesktop(point);
    const auto send = [self](int32_t kind, int32_t units) {
        CUIMessage message(kind, self, 0);
        message.m_data[0] = units;
        return self->Notification(message, self);
    };
    C2iVector at;
    while (appl->TrackMouseDown(at)) {
        if (at.x != press.x) {
            // Each pixel sideways is one unit: 20 moved right by 5 gives 25. A major value that a
            // wide tube left under low jumps up at the first movement: 10 with a low of 30, moved
            // by 2, gives 30.
            value = std::clamp(value + (at.x - press.x), low, high);
            MovePointerTo(press.x, press.y);
        }
        send(CUIMessage::kDragStep, value);
    }
    send(CUIMessage::kDragEnd, value);
    return send(CUIMessage::kDragEnd, value);
}

int32_t CEditTori::UpdatePreview()
{
    // A failed SetupPreview leaves m_PreviewDraw null; the radii can still be edited then, and
    // this returns without an error.
    if (!m_PreviewTorus || !m_torus || !m_PreviewDraw || !m_PreviewImage)
        return kErrNone;
    CImage* picture = m_torus->Image();
    if (!picture)
        return kErrMemory;
    {
        CHolder holdPicture(picture, true);
        CHolder holdBackground(m_PreviewImage, true);
        if (!holdPicture.IsHeld() || !holdBackground.IsHeld())
            return kErrMemory;
        picture->SetActiveArea(picture->TotalArea());
        m_PreviewImage->SetActiveArea(m_PreviewImage->TotalArea());
        if (m_FirstPreview) {
            // This has to happen before the first ring is drawn, while the picture still shows the
            // plain background. Each drawing pass restores this copy and measures the ring against
            // it.
            m_PreviewImage->CopyIVs(picture);
            m_FirstPreview = false;
        }
    }
    if (s_Spin) {
        C3dVector angles;
        m_PreviewTorus->LinkRotation(angles);
        angles.z += kSpinStep;
        m_PreviewTorus->SetRotation(angles);
    }
    m_PreviewTorus->SetRadii(m_radii.tube, m_radii.major);
    // The ring is drawn, measured and drawn again at a new size until the whole of it fits the
    // picture with a margin and fills most of it; the size found is where the next drawing starts.
    int32_t result = kErrNone;
    // When no pass fits, the last drawing stays in the picture and the next call goes on from the
    // adjusted m_FitScale.
    for (int32_t pass = 0; pass < kPreviewFitPasses && result == kErrNone; ++pass) {
        m_PreviewTorus->SetSize(C3dVector(
            kPreviewSize[0] * m_FitScale, kPreviewSize[1] * m_FitScale, kPreviewSize[2] * m_FitScale));
        m_PreviewTorus->SetTorusStale(true);
        CiRect drawn;
        result = DrawPreviewPass_(picture, drawn);
        if (result != kErrNone)
            break;
        const CiRect all = picture->TotalArea();
        const double roomX = double(all.Width() - 2 * kPreviewMargin);
        const double roomY = double(all.Height() - 2 * kPreviewMargin);
        // Nothing drawn: too large (all of it off the picture) or too small to leave a mark.
        const double extent = drawn.Empty()
            ? (m_FitScale > 1 ? 4.0 : 0.25)
            : std::max(double(drawn.Width()) / roomX, double(drawn.Height()) / roomY);
        const bool inside = !drawn.Empty() && drawn.left >= kPreviewMargin && drawn.top >= kPreviewMargin
            && drawn.right <= all.Width() - kPreviewMargin && drawn.bottom <= all.Height() - kPreviewMargin;
        // The span from 0.7 to 1 lets a turning ring change its outline somewhat without being
        // resized and drawn again.
        if (inside && extent >= kPreviewFill && extent <= 1.0)
            break;
        // A ring cut by the picture's edges is larger than it measures.
        const double wanted = (kPreviewFill + 1.0) * 0.5;
        m_FitScale = std::clamp(m_FitScale * wanted / (inside ? extent : std::max(extent, 1.25)),
            kPreviewSmallestScale, kPreviewLargestScale);
    }
    static_cast<void>(m_torus->ImChanged(0, 0, 1));
    return result;
}

int32_t CEditTori::DrawPreviewPass_(CImage* picture, CiRect& drawn)
{
    drawn = CiRect();
    CHolder hold(picture, true);
    CHolder holdBackground(m_PreviewImage, true);
    const CiRect all = picture->TotalArea();
    if (!hold.IsHeld() || !holdBackground.IsHeld())
        return kErrMemory;
    // Wipes the ring of the pass before; otherwise its pixels would count in the measured area.
    picture->CopyIVs(m_PreviewImage);
    int32_t result = kErrNone;
    {
        CImNavigator navigator(picture, &all, {.changed = true, .write = true});
        CHolder holdTable(m_PreviewTable.get(), true);
        if (!navigator.IsValid() || !holdTable.IsHeld())
            return kErrMemory;
        m_PreviewDraw->SetTarget(&navigator);
        result = m_PreviewDraw->SetupView();
        if (result == kErrNone)
            result = m_PreviewDraw->DrawScene(false);
        // The navigator ends with this block, so the drawing must not keep its address.
        m_PreviewDraw->m_pNavigator = nullptr;
    }
    // What the ring covers: the pixels that differ from the background.
    CImNavigator now(picture, &all);
    CImNavigator under(m_PreviewImage, &all);
    if (!now.IsValid() || !under.IsValid())
        return result;
    // The bounds start inside out: the first differing pixel sets all four sides, and when none
    // differs bottom stays 0 and drawn stays empty.
    int32_t top = all.Height();
    int32_t left = all.Width();
    int32_t bottom = 0;
    int32_t right = 0;
    for (int32_t y = 0; y < all.Height(); ++y)
        for (int32_t x = 0; x < all.Width(); ++x)
            if ((now.AtAbs(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu)
                != (under.AtAbs(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu)) {
                top = std::min(top, y);
                left = std::min(left, x);
                // bottom and right lie one past the last pixel: rows 10 to 19 give top 10 and
                // bottom 20, a height of 10. Only the low 24 bits were compared, so a difference
                // in the top eight bits alone does not count.
                bottom = std::max(bottom, y + 1);
                right = std::max(right, x + 1);
            }
    if (bottom > top)
        drawn = CiRect(top, left, bottom, right);
    return result;
}
