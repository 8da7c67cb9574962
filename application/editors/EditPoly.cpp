/*
 * Lets the user smooth, unsmooth and mark as solid the triangle meshes found in the current
 * selection, while a status line follows the work. Opening gathers the meshes and snapshots their
 * state through LoadOrApply(true); the smoothing commands then rebuild the meshes at once, whereas
 * the solid switch stays in the editor until it is applied. Apply records the before and after
 * states as one undo action, and Cancel plays the snapshot back. The mesh list, the snapshot and
 * the exact angles are matched by index, so they are filled together. Progress hooks and a
 * heartbeat find the live editor through s_pMeshEditor.
 */
#include "application/editors/EditPoly.h"

#include "application/dialogs/DialogSupport.h"
#include "application/plugins/PluginResults.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/mesh/MeshProgressHooks.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstdio>

CEditPoly* CEditPoly::s_pMeshEditor = nullptr;

namespace {

// The built-in texts of the status line, for a list that is missing or whose conversions do not
// fit the numbers passed.
constexpr const char* kPolyBuiltInTexts[CEditPoly::kStatusTextCount]
    = {"%ld meshes, ", "%ld triangles", "Mesh %ld, ", "step %ld of 2: %ld", "Smoothing done", "Preparing...",
        "Smoothing angle %ld", ", smoothed at %ld degrees", ", not smoothed"};
// One letter for each long number that the text at the same index takes, so this table and the one
// above must keep the same order. "step %ld of 2: %ld" takes two numbers and has "ll"; a text
// without numbers has an empty string.
constexpr const char* kPolyTextKinds[CEditPoly::kStatusTextCount]
    = {"l", "l", "l", "ll", "", "", "l", "l", ""};
constexpr uint32_t kEscapeKey = 27;
// The progress step is a hundredth of the total, rounded.
constexpr double kPolyProgressFraction = 0.01;
constexpr int32_t kPolyInfoCode = 4;
// The slider's value is in user datum 0.
constexpr CExObject::EUserData kPolySliderValue = CExObject::kUser0;

// Folds ASCII lower case to upper case so that one comparison covers both: 'd' is 100, and 100 -
// 97 + 65 gives 68, 'D'. Codes from 128 up become '\0' and so match no letter.
char PolyLetter(uint32_t key)
{
    return key >= 'a' && key <= 'z' ? char(key - 'a' + 'A') : key < 128 ? char(key) : '\0';
}

CMeshAction::MeshData MeshDataOf(C3dTriangleMesh& mesh)
{
    CMeshAction::MeshData data;
    // The cast drops the fraction, so 44.6 is stored as 44. This is why LoadOrApply also keeps the
    // exact angle in m_OldAngles for Cancel.
    data.m_lAngle = int32_t(mesh.SmoothingAngle());
    data.m_nOption = (mesh.Flags2() & C3dTriangleMesh::kClosed) != 0 ? 1 : 0;
    data.m_bPresent = 1;
    data.m_bSmooth = mesh.Smooth();
    return data;
}

// A mesh's build steps show in the open editor's status line.
CEditPoly* ProgressEditor()
{
    CEditPoly* editor = CEditPoly::s_pMeshEditor;
    return editor != nullptr && editor->Visible() ? editor : nullptr;
}

// The result tells the caller whether an open editor took the progress; with no editor, or a
// closed one, it is false and nothing is drawn. StepMeshProgress answers in the same way.
bool BeginMeshProgress(int32_t total, int32_t phase)
{
    CEditPoly* editor = ProgressEditor();
    if (editor != nullptr)
        editor->BeginProgress(total, phase);
    return editor != nullptr;
}

bool StepMeshProgress()
{
    CEditPoly* editor = ProgressEditor();
    if (editor != nullptr)
        editor->StepProgress();
    return editor != nullptr;
}

} // namespace

const char* CEditPoly::StatusTextKinds(uint32_t text)
{
    // An index past the table yields the empty string, which stands for a text without numbers.
    return text < kStatusTextCount ? kPolyTextKinds[text] : "";
}

CEditPoly::CEditPoly(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
    // The hooks are plain functions without an object argument, so they reach the editor through
    // this pointer. If a second editor is constructed, it takes over the progress display from the
    // first.
    s_pMeshEditor = this;
    SMeshProgressHooks hooks;
    hooks.begin = &BeginMeshProgress;
    hooks.step = &StepMeshProgress;
    InstallMeshProgressHooks(hooks);
}

CEditPoly::~CEditPoly()
{
    // The heartbeat subscription is keyed by this object's address, so it has to end before the
    // address becomes invalid.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // A later editor may have put itself here, and its registration must survive this destructor.
    // The hooks stay installed, but with a null pointer they just return false.
    if (s_pMeshEditor == this)
        s_pMeshEditor = nullptr;
}

// Binds the controls to their procedures and subscribes to the heartbeat. The element pointers are
// cleared first, so a setup that fails halfway leaves null for those not yet found instead of
// pointers from an earlier setup.
int32_t CEditPoly::SetupElements(CResourceEnv* resEnv)
{
    m_SolidCheck = nullptr;
    m_StatusText = nullptr;
    m_AngleSlider = nullptr;
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, false); r != kErrNone)
        return r;
    CElement* found = nullptr;
    for (const char* name : {kSmooth, kUnsmooth})
        if (const int32_t r = FindAndBindElement(name, found, {.button = ClickProc}); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindElement(kStatusText, found); r != kErrNone)
        return r;
    m_StatusText = dynamic_cast<CTxElement*>(found);
    if (const int32_t r = FindAndBindElement(kSlider, m_AngleSlider, {.button = AngleSliderProc});
        r != kErrNone)
        return r;
    m_AngleSlider->SetRender(AngleSliderFill);
    // The slider keeps its own copy of the angle in its user data, which the fill and drag
    // procedures read. It must be seeded here and refreshed whenever m_Angle is loaded anew.
    static_cast<void>(m_AngleSlider->SetUserData(kPolySliderValue, m_Angle));
    if (const int32_t r = FindAndBindElement(kCheckSolid, found, {.button = ClickProc}); r != kErrNone)
        return r;
    m_SolidCheck = dynamic_cast<CImElement*>(found);
    // An element that exists under the right name but has another type comes out of the
    // dynamic_cast as null, and is reported here as not found.
    if (!m_StatusText || !m_SolidCheck)
        return kErrNotFound;
    CAppl* appl = CAppl::Appl();
    if (appl) {
        // Removing first keeps a repeated setup from subscribing the same editor twice.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &MeshEditorHeartbeat))
            return kErrCreation;
    }
    return kErrNone;
}

int32_t CEditPoly::SetUp()
{
    return EnsureSetUp();
}

bool CEditPoly::Take(C3dObject&, CTelmo3dDocument& document)
{
    // Open already: it keeps what it edits.
    return Visible() || SetSelection(document.Selection()) == kErrNone;
}

void CEditPoly::Open()
{
    // A second opening raises no second level, which one closing could not take back.
    if (Visible())
        ToFront();
    else
        EnterModality(0);
}

CDocWindow* CEditPoly::Window_() const
{
    return m_givenWindow ? m_givenWindow : CurrentDocWindow();
}

// Rebuilds the mesh list from the selection and loads its state. Meshes are taken directly or out
// of groups, and other objects are passed over. A selection without meshes gives kErrNotFound,
// which callers treat as a refusal to open.
int32_t CEditPoly::SetSelection(CSelection& selection)
{
    m_Meshes.RemoveAll();
    uint32_t index = 0;
    int32_t result = kErrNone;
    for (C3dObject* object = selection.Next(index); object && result == kErrNone;
         object = selection.Next(index)) {
        if (object->ClassTag() == C3dTriangleMesh::kClassTag) {
            uint32_t at = 0;
            // Find looks for an entry for which the comparison gives 0, so the test is identity of
            // the object, not equality of content. A mesh already in the list is not appended
            // again.
            const auto differs = [](C3dObject* entry, C3dObject* key) { return entry == key ? 0 : 1; };
            if (!m_Meshes.Find(object, at, differs) && !m_Meshes.Append(&object))
                result = kErrMemory;
        } else if (const auto* group = dynamic_cast<const C3dGroup*>(object)) {
            result = group->CollectMembers(C3dBase::kFamObject, C3dTriangleMesh::kClassTag, m_Meshes, true);
        }
    }
    if (result != kErrNone)
        return result;
    if (const int32_t r = LoadOrApply(true); r != kErrNone)
        return r;
    return m_MeshCount > 0 ? kErrNone : kErrNotFound;
}

// Three states share one image element: opacity 0 hides it when no mesh is solid, image 0 stands
// for all solid and image 1 for mixed.
void CEditPoly::ShowSolidCheck_()
{
    if (!m_SolidCheck)
        return;
    if (m_SolidState == kNoneSolid) {
        static_cast<void>(m_SolidCheck->SetImOpacity(0.0f, 1));
        return;
    }
    static_cast<void>(SetElementImageIndex(m_SolidCheck, m_SolidState == kAllSolid ? 0 : 1, 1));
    static_cast<void>(m_SolidCheck->SetImOpacity(1.0f, 1));
}

// With load true, takes a fresh snapshot and resets the controls. With load false, commits the
// solid state, pushes the undo action and tells the window. Loading must come first, because it
// creates the pending action and the old states that the commit uses.
int32_t CEditPoly::LoadOrApply(bool load)
{
    if (load) {
        m_PendingAction.reset();
        if (const int32_t r = PoolCreateOwned(m_PendingAction); r != kErrNone)
            return r;
        m_Changed = false;
        m_SolidState = kNoneSolid;
        m_MeshCount = 0;
        m_TriangleCount = 0;
        m_OldMeshData.RemoveAll();
        m_OldAngles.clear();
        bool sameAngles = true;
        double reference = 0;
        for (uint32_t i = 0; i < m_Meshes.Count(); ++i) {
            auto* mesh = dynamic_cast<C3dTriangleMesh*>(m_Meshes[i]);
            if (!mesh)
                continue;
            const uint8_t solid = (mesh->Flags2() & C3dTriangleMesh::kClosed) != 0 ? kAllSolid : kNoneSolid;
            if (m_MeshCount == 0) {
                m_SolidState = solid;
                reference = mesh->SmoothingAngle();
                m_ShownSmooth = mesh->Smooth() != 0;
                // The 0.5 rounds to the nearest degree, since the cast alone would cut: 44.6
                // becomes 45. Clamping first keeps the sum from rounding past kMaxAngle.
                m_ShownAngle = int32_t(std::clamp(reference, 0.0, double(kMaxAngle)) + 0.5);
            } else {
                // Once mixed, the state stays mixed. For solid, open, open: the second mesh
                // differs and sets kMixedSolid; the third is compared with kNoneSolid, matches,
                // and leaves the state alone.
                if (solid != (m_SolidState == kAllSolid ? kAllSolid : kNoneSolid))
                    m_SolidState = kMixedSolid;
                if (mesh->SmoothingAngle() != reference)
                    sameAngles = false;
            }
            ++m_MeshCount;
            m_TriangleCount += mesh->TriangleCount();
            const CMeshAction::MeshData data = MeshDataOf(*mesh);
            if (!m_OldMeshData.Append(&data))
                return kErrMemory;
            m_OldAngles.push_back(mesh->SmoothingAngle());
        }
        // When the meshes have different angles, the slider keeps the value it had, while the
        // status line shows the angle of the first mesh.
        if (sameAngles && m_MeshCount > 0)
            m_Angle = int32_t(std::clamp(reference, 0.0, double(kMaxAngle)) + 0.5);
        if (m_AngleSlider) {
            m_AngleSlider->SetUserData(kPolySliderValue, m_Angle);
            static_cast<void>(m_AngleSlider->Invalidated(1));
        }
        ShowSolidCheck_();
        // The progress format depends on the number of meshes, so it is built only after the count
        // is complete.
        SetStatusFormat(m_MeshCount);
        ShowStatus(kStatusSummary);
        return kErrNone;
    }
    // Every mesh is recorded whenever anything changed, so that the undo gives each its state back;
    // mixed solid switches stay as they are.
    for (uint32_t i = 0; i < m_Meshes.Count() && i < m_OldMeshData.Count(); ++i) {
        auto* mesh = dynamic_cast<C3dTriangleMesh*>(m_Meshes[i]);
        if (!mesh)
            continue;
        // The flag is written before MeshDataOf reads the mesh below, so the recorded after state
        // already contains the new solid setting.
        if (m_SolidState != kMixedSolid)
            mesh->SetFlags2(C3dTriangleMesh::kClosed, m_SolidState == kAllSolid);
        if (m_Changed && m_PendingAction && m_PendingAction->IsValid()) {
            CMeshAction::MeshData after = MeshDataOf(*mesh);
            after.m_lAngle = m_Angle;
            after.m_bSmooth = m_SmoothMode ? 1 : 0;
            if (const int32_t r = m_PendingAction->AddMesh(mesh, after, m_OldMeshData[i], true);
                r == kErrMemory)
                return r;
        }
    }
    CDocWindow* window = Window_();
    if (m_Changed && m_PendingAction && m_PendingAction->IsValid() && m_PendingAction->Count() > 0
        && window) {
        if (const int32_t r = window->Document().UndoRing().Push(m_PendingAction.get()); r != kErrNone)
            return r;
        // Ownership is given up only after Push has succeeded. Releasing earlier would leak the
        // action when Push fails.
        m_PendingAction.release();
        if (m_Meshes.Count() > 0 && m_Meshes[m_Meshes.Count() - 1])
            m_Meshes[m_Meshes.Count() - 1]->SetDisplayStale(true);
    }
    // Empty already if the action was pushed; otherwise this drops an action that recorded
    // nothing. A second Apply without a new load finds no action and so pushes no second undo
    // step.
    m_PendingAction.reset();
    if (IsPreviewScreenVisible())
        static_cast<void>(RenderPreviewScreen(false));
    if (window)
        window->PostObjInfoChanged(kPolyInfoCode, true);
    return kErrNone;
}

int32_t CEditPoly::Apply()
{
    return LoadOrApply(false);
}

// Rebuilds the meshes in place with the given angle. The result of ApplyMesh is ignored, so a mesh
// that fails does not keep the following ones from being processed.
int32_t CEditPoly::SmoothMeshes(int32_t angle, bool smooth)
{
    m_ProgressMesh = 0;
    ShowStatus(kStatusPreparing);
    CMeshAction::MeshData state;
    state.m_lAngle = angle;
    state.m_bPresent = 1;
    state.m_bSmooth = smooth ? 1 : 0;
    for (uint32_t i = 0; i < m_Meshes.Count(); ++i) {
        C3dObject* mesh = m_Meshes[i];
        if (!mesh || mesh->ClassTag() != C3dTriangleMesh::kClassTag)
            continue;
        mesh->SetDisplayStale(true);
        // Counted before the rebuild, so that progress shown during it carries the number of the
        // mesh being worked on, starting at 1.
        ++m_ProgressMesh;
        static_cast<void>(CMeshAction::ApplyMesh(*mesh, state));
    }
    // Smoothing at angle 0 is shown as not smoothed.
    m_ShownSmooth = smooth && angle > 0;
    m_ShownAngle = angle;
    ShowStatus(kStatusDone);
    RedrawViews_();
    return kErrNone;
}

void CEditPoly::RedrawViews_() const
{
    if (CDocWindow* window = Window_()) {
        window->SetRedrawFlags(window->RedrawFlags() | CDocWindow::kRedrawAll);
        static_cast<void>(window->RedrawView(false));
    }
    if (IsPreviewScreenVisible())
        static_cast<void>(RenderPreviewScreen(false));
}

// Puts the meshes back to the snapshot taken at loading, then closes. Without a change the meshes
// are left untouched and only the dialog and views are handled.
void CEditPoly::Cancel()
{
    if (m_Changed) {
        for (uint32_t i = 0; i < m_Meshes.Count() && i < m_OldMeshData.Count(); ++i) {
            C3dObject* mesh = m_Meshes[i];
            if (!mesh || mesh->ClassTag() != C3dTriangleMesh::kClassTag)
                continue;
            mesh->SetDisplayStale(true);
            static_cast<void>(CMeshAction::ApplyMesh(*mesh, m_OldMeshData[i]));
            // ApplyMesh has only the whole degrees from the snapshot, so the exact angle is set
            // afterwards; in the reverse order a mesh at 44.6 could be left at 44.
            if (i < m_OldAngles.size())
                static_cast<C3dTriangleMesh*>(mesh)->SetSmoothingAngle(m_OldAngles[i]);
        }
        m_Changed = false;
    }
    m_PendingAction.reset();
    CloseDialog();
    RedrawViews_();
}

// Resets the counters for one build phase. For a total of 1000 the step is int(10.5), which is 10.
// For a total of 40 it is int(0.9), which is 0, and then every step refreshes the status.
void CEditPoly::BeginProgress(int32_t total, int32_t phase)
{
    m_ProgressPhase = phase;
    m_ProgressPercent = 0;
    m_ProgressCount = 0;
    m_ProgressTotal = total;
    m_ProgressStep = int32_t(total * kPolyProgressFraction + 0.5);
    m_ProgressNext = m_ProgressStep;
}

void CEditPoly::StepProgress()
{
    // The count before this call is compared, so with a step of 10 the first refresh comes on the
    // eleventh call, when the count goes from 10 to 11.
    const int32_t before = m_ProgressCount++;
    if (before < m_ProgressNext)
        return;
    m_ProgressNext += m_ProgressStep;
    if (CElement* root = HoElement()) {
        // Sent as a command to the root element instead of drawing here; HandleCommand turns the
        // counters into a percentage.
        const CUIMessage update(CUIMessage::kCommand, kUpdateStatus, nullptr, kTree, 0);
        static_cast<void>(root->Notification(update, root));
    }
}

// Prepares the format used during a build: "Mesh %ld, step %ld of 2: %ld" for several meshes, and
// the same without the mesh part for one. A list text is used only if its conversions fit, because
// it later serves as a printf format.
void CEditPoly::SetStatusFormat(int32_t meshCount)
{
    char mesh[kProgressFormatSize] = {};
    char phase[kProgressFormatSize] = {};
    const CIxText* list = m_StatusText ? m_StatusText->TxText() : nullptr;
    const auto text = [list](uint32_t item, char* out) {
        const char* own = list ? list->Text(item) : nullptr;
        std::snprintf(out, kProgressFormatSize, "%s",
            own && FormatTakes(own, kPolyTextKinds[item]) ? own : kPolyBuiltInTexts[item]);
    };
    text(kTextPhase, phase);
    if (meshCount > 1) {
        text(kTextMeshNumber, mesh);
        std::snprintf(m_ProgressFormat, sizeof m_ProgressFormat, "%.35s%.36s", mesh, phase);
    } else {
        std::snprintf(m_ProgressFormat, sizeof m_ProgressFormat, "%s", phase);
    }
    // A format cut short may end inside a conversion: the built-in one stands in.
    const char* kinds = meshCount > 1 ? "lll" : "ll";
    if (!FormatTakes(m_ProgressFormat, kinds)) {
        if (meshCount > 1)
            std::snprintf(m_ProgressFormat, sizeof m_ProgressFormat, "%s%s",
                kPolyBuiltInTexts[kTextMeshNumber], kPolyBuiltInTexts[kTextPhase]);
        else
            std::snprintf(m_ProgressFormat, sizeof m_ProgressFormat, "%s", kPolyBuiltInTexts[kTextPhase]);
    }
}

// Composes the status line from two halves and hands it to the text element. Without that element
// or its text list nothing is shown. The meaning of a, b and c depends on the kind: for progress
// they are mesh number, phase and percentage; for the slider, a is the angle.
void CEditPoly::ShowStatus(uint32_t kind, int32_t a, int32_t b, int32_t c)
{
    const CIxText* list = m_StatusText ? m_StatusText->TxText() : nullptr;
    if (!m_StatusText || !list)
        return;
    const auto text = [list](uint32_t item) {
        const char* own = list->Text(item);
        return own && FormatTakes(own, kPolyTextKinds[item]) ? own : kPolyBuiltInTexts[item];
    };
    char first[128] = {};
    char second[128] = {};
    if (kind == kStatusSummary) {
        // A single mesh leaves the first half empty. Three meshes give "3 meshes, 1200 triangles,
        // smoothed at 30 degrees", one gives "1200 triangles, not smoothed".
        if (m_MeshCount > 1)
            FormatChecked(first, sizeof first, text(kTextMeshes), long(m_MeshCount));
        char triangles[64] = {};
        char smoothing[64] = {};
        FormatChecked(triangles, sizeof triangles, text(kTextTriangles), long(m_TriangleCount));
        if (m_ShownSmooth)
            FormatChecked(smoothing, sizeof smoothing, text(kTextSmoothedAt), long(m_ShownAngle));
        else
            std::snprintf(smoothing, sizeof smoothing, "%s", text(kTextNotSmoothed));
        std::snprintf(second, sizeof second, "%s%s", triangles, smoothing);
    } else if (kind == kStatusPreparing) {
        std::snprintf(first, sizeof first, "%s", text(kTextPreparing));
    } else if (kind == kStatusProgress) {
        // This test must agree with the one in SetStatusFormat, since it decides whether the
        // format expects three numbers or two.
        if (m_MeshCount > 1)
            FormatChecked(first, sizeof first, m_ProgressFormat, long(a), long(b), long(c));
        else
            FormatChecked(first, sizeof first, m_ProgressFormat, long(b), long(c));
        // The percent sign is added here, outside the format, giving for example "Mesh 2, step 1
        // of 2: 40%".
        std::snprintf(second, sizeof second, "%%");
    } else if (kind == kStatusDone) {
        std::snprintf(first, sizeof first, "%s", text(kTextDone));
    } else if (kind == kStatusSlider) {
        FormatChecked(first, sizeof first, text(kTextAngle), long(a));
    }
    std::snprintf(m_status, sizeof m_status, "%s%s", first, second);
    static_cast<void>(SetElementLocalText(m_StatusText, m_status, 0, 0));
    static_cast<void>(m_StatusText->TxChanged(0, 0, 1));
}

int32_t CEditPoly::HandleKeyDown(CPlatformData* data)
{
    CUICmFunction* cf = CmdFunction();
    // Keys are left alone unless this editor is on the top modality level, so a dialog opened
    // above it gets them first.
    if (!data || !Visible() || !cf || Level() != cf->ModalityLevel())
        return kErrNone;
    if (data->IsKeyMsg() && uint32_t(data->Message0()) == kEscapeKey) {
        Cancel();
        return kUITaken;
    }
    // Any other key goes to the base class. D is taken even without the command key, but exports
    // only with command held and shift up.
    if (PolyLetter(uint32_t(data->Message0())) != 'D')
        return CEditorFrame::HandleKeyDown(data);
    if (data->IsKeyMsg() && data->CommandWasDown() && !data->ShiftWasDown()) {
        // Posted rather than carried out here; the export itself runs in HandleCommand under the
        // same command name.
        CUIMessage posted(CUIMessage::kCommand, kMeshExport, "CUIHostCanvas", kTree, 0);
        posted.m_data[0] = 1;
        static_cast<void>(cf->Post(posted));
    }
    return kUITaken;
}

int32_t CEditPoly::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        if (const int32_t r = BeginMessageOpening(); r != kErrNone)
            return r;
        // Collected afresh: meshes of an earlier opening may be gone.
        CDocWindow* window = Window_();
        if (!window || SetSelection(window->Document().Selection()) != kErrNone) {
            // With no window or no mesh in the selection the editor beeps and stays closed, yet
            // the message counts as handled.
            PelixBeep_();
            return kUITaken;
        }
        EnterByMessage(0);
        return kUITaken;
    }
    if (Visible() && message.m_kind == CUIMessage::kDragStep && NameIs(message.m_group, kTree)
        && NameIs(message.m_name, kSlider)) {
        // Arrives from AngleSliderProc while the user drags. Only the chosen angle and the status
        // text change; the meshes keep their shape until the smooth or unsmooth command.
        m_Angle = int32_t(message.m_data[0]);
        ShowStatus(kStatusSlider, m_Angle);
        return kUITaken;
    }
    return CEditorFrame::HandleUIMessage(message);
}

int32_t CEditPoly::HandleCommand(const CUIMessage& message)
{
    if (NameIs(message.m_name, kUpdateStatus)) {
        // Integer division rounds down: 11 of 1000 steps give 1. A total of zero, as for an empty
        // build, gives 0 instead of dividing by it.
        m_ProgressPercent = m_ProgressTotal > 0 ? m_ProgressCount * 100 / m_ProgressTotal : 0;
        ShowStatus(kStatusProgress, m_ProgressMesh, m_ProgressPhase, m_ProgressPercent);
        return kUITaken;
    }
    if (NameIs(message.m_name, kSmooth) || NameIs(message.m_name, kUnsmooth)) {
        m_Changed = true;
        m_SmoothMode = NameIs(message.m_name, kSmooth);
        static_cast<void>(SmoothMeshes(m_Angle, m_SmoothMode));
        return kErrNone;
    }
    if (NameIs(message.m_name, kMeshExport)) {
        const int32_t r = PluginResultToError(ExportMeshes());
        return r != kErrNone ? r : kUITaken;
    }
    if (NameIs(message.m_name, kCheckSolid)) {
        m_Changed = true;
        // From mixed or none the switch goes to all solid, and from all solid to none, so a click
        // never leads back to mixed. The meshes receive the state when LoadOrApply(false) runs.
        m_SolidState = m_SolidState == kAllSolid ? kNoneSolid : kAllSolid;
        ShowSolidCheck_();
        return kUITaken;
    }
    return kErrNone;
}

// Puts the summary back in place of passing texts such as the slider angle or the completion
// notice, as long as the editor is visible and input is not blocked.
int32_t CEditPoly::MeshEditorHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* editor = reinterpret_cast<CEditPoly*>(identity);
    // The identity is the address given at subscription. It is compared with s_pMeshEditor before
    // anything is read through it, so an address that no longer belongs to the current editor is
    // ignored.
    if (!editor || editor != s_pMeshEditor || !editor->Visible())
        return kErrNone;
    const CCFEntryParms none;
    if (editor->IsInputBlocked(parms ? *parms : none))
        return kErrNone;
    editor->ShowStatus(kStatusSummary);
    return kErrNone;
}

// Follows the mouse until the button is released, sending each new angle to the editor. Movement
// is relative to the press, so the value does not jump to the pointer.
int32_t CEditPoly::AngleSliderProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    const CiRect place = self->LocalLocation();
    // At least 1, because the height is a divisor below.
    const int32_t height = std::max(1, place.Height());
    auto value = int32_t(self->UserData(kPolySliderValue));
    int32_t y0 = point.y;
    CAppl* appl = CAppl::Appl();
    const auto send = [self](int32_t angle) {
        CUIMessage message(CUIMessage::kDragStep, self, 0);
        message.m_data[0] = angle;
        return self->Notification(message, self);
    };
    C2iVector at;
    while (appl && appl->TrackMouseDown(at)) {
        const C2iVector local = self->PelixDesktopToLocal(at);
        const auto d = int32_t((local.y - y0) * kMaxAngle / height);
        // Movement too small for one degree leaves y0 where it was, so slow dragging adds up until
        // it counts.
        if (d == 0)
            continue;
        // Local y grows downwards, so moving up makes d negative and raises the angle. Dragging up
        // by half the height adds half of kMaxAngle.
        value = std::clamp(value - d, 0, kMaxAngle);
        y0 = local.y;
        self->SetUserData(kPolySliderValue, value);
        static_cast<void>(self->Invalidated(1));
        send(value);
    }
    self->SetUserData(kPolySliderValue, value);
    // Sent once more after the release, so a click without movement also reports the current
    // value.
    return send(value);
}

// Draws the slider as a bar rising from the bottom edge. Other layers are left unpainted and
// reported as kErrNone.
int32_t CEditPoly::AngleSliderFill(CElement* self, uint32_t layer, CImage* image)
{
    const auto* slider = dynamic_cast<const CCoElement*>(self);
    if (!image || !slider || layer != slider->FillLayer())
        return kErrNone;
    const CiRect area = self->LocalLocation();
    const auto value = int32_t(self->UserData(kPolySliderValue));
    // Dividing as double keeps the fraction, which integer division would cut to 0 below the
    // maximum. Half of kMaxAngle in an area 120 high fills the lowest 60 rows.
    const int32_t filled = int32_t(double(value) / kMaxAngle * area.Height());
    const auto fill
        = [image](const CiRect& part, uint32_t pixel) { return FillGridPart(image, part, pixel); };
    // The background covers the whole area first and the bar goes over it; the && skips the bar
    // when the background fails.
    const bool painted = fill(area, slider->FillColor().Get())
        && fill(CiRect(area.bottom - filled, area.left, area.bottom, area.right), kSliderFill);
    return painted ? kErrNone : kErrMemory;
}
