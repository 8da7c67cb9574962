/*
 * Edits one tree of the scene in a modal window with a live preview. The scene's own tree is put
 * on the preview stage, so Open(tree) first saves its parameters, tree data, materials, placement
 * and hidden flags. Edits gather in m_Working and are flagged by MarkChanged; the heartbeat
 * applies them through ApplyPendingChange once the mouse button is up, and paints the preview.
 * Accept keeps the result and Cancel puts the saved state back; both finish through EndEditing,
 * which returns the placement and drops the references taken.
 */
#include "application/treelab/TreeLab.h"

#include "application/editing/MaterialAction.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/Selection.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/ui/DesktopCover.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstring>

// The lab built last. The heartbeat compares its argument with this pointer before it touches the
// object, so a call for a lab that is gone does nothing.
CTreeLab* CTreeLab::s_pLab = nullptr;

namespace {

// Escape has the value 27 both as a key code and as a character, so one test covers key-down and
// character messages alike.
constexpr uint32_t kEscapeKey = 27;

} // namespace

CTreeLab::CTreeLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    for (int32_t i = 1; i < kMemorySets; ++i)
        m_StoreNextClick[i] = 1;
    if (m_Preview.IsValid()) {
        m_Preview.m_preview.m_fAntialias = 0;
        m_Preview.m_preview.m_fShowScanLine = 1;
        m_Preview.m_preview.m_nBlockSize = 8;
        m_Preview.m_preview.m_nStartStep = 1;
        m_Preview.m_parm.m_nSampleCount = 1;
        m_Preview.m_parm.m_nMaxDepth = 3;
    }
    s_pLab = this;
}

CTreeLab::~CTreeLab()
{
    // Unsubscribed first, so that no heartbeat reaches a lab that is half taken down.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // DropReference returns the count that remains; whoever brings it to zero deletes the object.
    // The materials below follow the same rule.
    for (CPictTexture** picture : {&m_pTrunkPicture, &m_pLeafPicture})
        if (*picture != nullptr && (*picture)->DropReference() <= 0)
            delete *picture;
    // The element was given the preview's image in SetupElements; it must let go before m_Preview
    // is destroyed with the lab.
    if (m_pPreviewImage != nullptr)
        static_cast<void>(m_pPreviewImage->SetImage(nullptr, 0, 0, 0, 0, 0));
    m_Preview.ClearObject();
    ReleaseMaterialCopies_();
    if (m_pDefaultMaterial != nullptr && m_pDefaultMaterial->DropReference() <= 0)
        delete m_pDefaultMaterial;
    // A lab built later may have taken the pointer over; only the current one clears it.
    if (s_pLab == this)
        s_pLab = nullptr;
}

CTreeLab* CTreeLab::Lab()
{
    return s_pLab;
}

// Runs the material composer modally on one part of the tree. Without a composer the press still
// counts as handled, and nothing opens.
int32_t CTreeLab::EditMaterial(int32_t part)
{
    CMaterialComposer* lab = CMaterialComposer::Instance();
    if (lab == nullptr)
        return kUITaken;
    lab->SetTreePart(part);
    return lab->OpenModal();
}

// ---- Set-up ----

int32_t CTreeLab::SetupElements(CResourceEnv* resEnv)
{
    // 1.
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    // Must come before the preview's rectangle is measured and its image created below, as both
    // take their size from the stretched layout.
    FitToDesktop_();
    // 2.
    std::memset(m_DefaultPresetText, 0, sizeof m_DefaultPresetText);
    // At most size - 1 characters are copied into the zeroed buffer, so the text stays terminated
    // even when the resource string is longer.
    if (const CIxText texts(*resEnv, "default preset string", 0); texts.IsValid() && texts.Text(0) != nullptr)
        std::strncpy(m_DefaultPresetText, texts.Text(0), kDefaultPresetSize - 1);
    // 3.
    m_TrunkSource = kSourceMaterial;
    m_LeafSource = kSourceMaterial;
    // 4.
    if (const int32_t r = AttachControls_(resEnv); r != kErrNone)
        return r;
    // 5.
    CElement* ok = nullptr;
    CElement* cancel = nullptr;
    if (const int32_t r = FindAndBindElement("ok", ok,
            {.button = &ImageButtonProc, .heartbeat = &ButtonHoverProc, .key = &ImageButtonReturnKeyProc});
        r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement("cancel", cancel,
            {.button = &ImageButtonProc, .heartbeat = &ButtonHoverProc, .key = &ImageButtonCancelKeyProc});
        r != kErrNone)
        return r;
    for (CElement* button : {ok, cancel})
        static_cast<void>(button->SetWanted(CElement::kWantsKey, 1));
    CElement* preview = nullptr;
    if (const int32_t r = FindAndBindElement("tree preview", preview, {.button = &ClickProc}); r != kErrNone)
        return r;
    m_pPreviewImage = CImElement::Cast(preview);
    if (m_pPreviewImage == nullptr)
        return kErrNotFound;
    // These two are optional: their results are dropped, and later code has to cope with a missing
    // options element. The preview element above is required.
    static_cast<void>(FindAndBindElement("tree preview options", m_pPreviewOptions, {.button = &ClickProc}));
    static_cast<void>(FindAndBindElement("tree preview presets", m_pPreviewPresets, {.button = &ClickProc}));
    const CiRect at = m_pPreviewImage->LocalToPelixDesktop(m_pPreviewImage->LocalLocation());
    const C2iVector origin = HoElement()->LocalToPelixDesktop(C2iVector(0, 0));
    // Turns desktop coordinates into coordinates of the root element by taking off the root's
    // origin: a left edge at 500 with the root at 100 becomes 400. CiRect takes top, left, bottom,
    // right.
    m_PreviewRect = CiRect(at.top - origin.y, at.left - origin.x, at.bottom - origin.y, at.right - origin.x);
    // 6.
    if (m_Preview.m_pImage == nullptr) {
        if (const int32_t r = m_Preview.Setup(C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()),
                {.ownScene = true, .groundVisible = true});
            r != kErrNone)
            return r;
        m_Preview.m_nShape = CPreviewObject::kCurrentObject;
    }
    static_cast<void>(SetElementImage(m_pPreviewImage, m_Preview.m_pImage, 0));
    static_cast<void>(m_pPreviewImage->SetImUseAlpha(0, 0));
    // 7.
    if (m_pDefaultMaterial == nullptr) {
        m_pDefaultMaterial = C3dMaterial::CreateDefault();
        if (m_pDefaultMaterial == nullptr)
            return kErrMemory;
        // The lab's own reference, dropped in the destructor; a repeated set-up finds the material
        // present and takes no second one.
        m_pDefaultMaterial->AddReference();
    }
    // 8.
    m_StoreNextClick[0] = 0;
    for (int32_t i = 1; i < kMemorySets; ++i)
        m_StoreNextClick[i] = 1;
    // 9.
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrCreation;
    // Removing first keeps a repeated set-up from leaving the lab subscribed twice.
    appl->RemoveFromHCF(intptr_t(this));
    if (!appl->SubscribeToHCF(intptr_t(this), &TreeLabHeartbeat))
        return kErrCreation;
    // 10.
    m_ControlsGroup.Refresh();
    m_Preview.m_fRayTraced = 0;
    return kErrNone;
}

// ---- The document window's object editor ----

int32_t CTreeLab::SetUp()
{
    return EnsureSetUp();
}

// Offers an object to the lab. False means it was not taken: it is no tree, the lab is not usable,
// or the lab is already showing and busy with another tree.
bool CTreeLab::Take(C3dObject& object, CTelmo3dDocument& document)
{
    auto* tree = dynamic_cast<C3dTree*>(&object);
    if (tree == nullptr || !IsUsable() || Visible())
        return false;
    // Set before Open(tree), which asks Document_ for the camera whose lens the preview borrows.
    m_pDocument = &document;
    Open(tree);
    return true;
}

void CTreeLab::Open()
{
    static_cast<void>(CoverDesktop(*this));
    EnterModality(0);
}

void CTreeLab::FitToDesktop_()
{
    CElement* root = HoElement();
    // Read before the root is resized below, since the growth is the difference between the two
    // sizes. With a design of 800 x 600 and a window of 1280 x 1024, grow is (480, 424): the
    // preview gains both, its options move right by 480, and the two buttons move by both. A
    // smaller window gives zero growth and the root keeps its designed size.
    const CiRect designed = root->Location();
    static_cast<void>(CoverDesktop(*this));
    const CiRect window = Destination();
    // The controls keep their place at the top left; the preview takes what the desktop gives beyond
    // the designed size, its options corner and the buttons following its right and bottom edges.
    const C2iVector grow(
        std::max(0, window.Width() - designed.Width()), std::max(0, window.Height() - designed.Height()));
    static_cast<void>(root->SetLocation(CiRect(0, 0, std::max(window.Height(), designed.Height()),
                                            std::max(window.Width(), designed.Width())),
        0));
    if (CElement* preview = FindChildElement(root, "tree preview")) {
        const CiRect at = preview->Location();
        static_cast<void>(
            preview->SetLocation(CiRect(at.top, at.left, at.bottom + grow.y, at.right + grow.x), 0));
    }
    for (const auto& [name, shift] :
        {std::pair {"tree preview options", C2iVector(grow.x, 0)}, {"cancel", grow}, {"ok", grow}})
        if (CElement* element = FindChildElement(root, name))
            static_cast<void>(element->SetLocation(element->Location().TopLeft() + shift, 0));
}

CTelmo3dDocument* CTreeLab::Document_() const
{
    // The document handed over by Take wins over the current window's, and holds until EndEditing
    // clears it.
    if (m_pDocument != nullptr)
        return m_pDocument;
    CDocWindow* window = CurrentDocWindow();
    return window != nullptr ? &window->Document() : nullptr;
}

CDocWindow* CTreeLab::DocWindow_() const
{
    return CurrentDocWindow();
}

// ---- The editing run ----

C3dMaterial* CTreeLab::PartMaterial_(bool trunk) const
{
    if (m_pTree == nullptr)
        return nullptr;
    return trunk ? m_pTree->Material() : m_pTree->LeafMaterial();
}

// Starts an editing run. Everything is saved before the tree is altered, because Cancel and
// EndEditing rebuild its state from these copies alone. Each reference taken here is given back at
// the end of the run.
void CTreeLab::Open(C3dTree* tree)
{
    // 1.
    m_pTree = tree;
    m_ChangePending = m_ChangedSinceOpen = m_CellGridPending = m_RegenerateGeometry = 0;
    m_SharedTrees.clear();
    m_Generations = 0;
    // 2.
    if (const C3dTreeParms* parms = tree->TreeParms())
        m_Original = *parms;
    m_pOriginalLeafShapes = m_Original.LeafShapeList();
    // The parameters are copied by value, but the leaf shapes and the tree data are shared
    // objects. The extra references keep the originals alive while the tree is given others.
    if (m_pOriginalLeafShapes != nullptr)
        m_pOriginalLeafShapes->AddRef();
    m_pOriginalTreeData = tree->TreeData();
    if (m_pOriginalTreeData != nullptr)
        m_pOriginalTreeData->AddRef();
    // m_Working is the set being edited; m_UndoCopy is the last set applied with success, to which
    // a failed or cancelled growth returns.
    m_Working = m_Original;
    m_UndoCopy = m_Original;
    // 3.
    ReleaseMaterialCopies_();
    for (const bool trunk : {true, false}) {
        C3dMaterial* copy = C3dMaterial::CreateDefault();
        // A part whose copy cannot be made is left without one; Cancel checks for that and then
        // leaves the part's material as it is.
        if (copy == nullptr)
            continue;
        copy->AddReference();
        if (const C3dMaterial* material = PartMaterial_(trunk))
            static_cast<void>(copy->CopyFrom(*material));
        (trunk ? m_pTrunkMaterialCopy : m_pLeafMaterialCopy) = copy;
    }
    // 4.
    BuildDefaultSet();
    LoadControls(m_Working);
    // 5.
    m_SavedHidden1 = (tree->Flags() & kHiddenBit1) != 0 ? 1 : 0;
    m_SavedHidden2 = (tree->Flags2() & kHiddenBit2) != 0 ? 1 : 0;
    tree->SetFlags(kHiddenBit1, false);
    tree->SetFlags2(kHiddenBit2, false);
    // 6.
    m_SavedPlacement.CopyPlacementFrom(tree->Placement());
    tree->SetFlags(C3dObject::kWorldBoxStale, true);
    tree->Placement().Reset();
    tree->SetLinkPosition(m_PreviewLinkPosition, false);
    const C3dVector extent = tree->ShapeBox().Extent();
    tree->SetSize(C3dVector(extent.x * 0.75, extent.y * 0.75, extent.z * 0.75));
    tree->SetRotation(C3dVector(0, 0, 0));
    // 7.
    // The document's camera lends its lens; its placement in the scene is no use on the stage.
    if (CTelmo3dDocument* document = Document_())
        if (const C3dCamera* camera = document->ActiveCamera();
            camera != nullptr && m_Preview.m_pCamera != nullptr)
            if (m_Preview.TakeCamera(*camera) == kErrNone)
                m_Preview.m_pCamera->Placement().Reset();
    m_Preview.SetObject(tree, false);
    // The tree's standard view: framed from its bounds, whatever lens the document's camera has.
    m_Preview.SetupObjectCamera(true);
    static_cast<void>(m_Preview.DrawWireframe(nullptr, m_PreviewRect));
    m_Preview.m_fInteractiveDraw = 1;
    static_cast<void>(m_Preview.UpdateView(C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height())));
    static_cast<void>(m_Preview.BuildScene(false));
    // 8.
    DrawPreview_();
}

// Shows the current state. The wireframe is drawn at once, while a ray-traced picture is only
// restarted here and then filled in pass by pass from Beat.
void CTreeLab::DrawPreview_()
{
    if (m_Preview.m_fRayTraced != 0)
        RestartPreview_();
    else
        static_cast<void>(m_Preview.DrawWireframe(nullptr, m_PreviewRect));
    InvalidatePreview_();
}

void CTreeLab::RestartPreview_()
{
    if (m_Preview.m_preview.ResetShadowCache())
        m_Preview.m_preview.Restart(1);
}

void CTreeLab::InvalidatePreview_()
{
    if (m_pPreviewImage != nullptr)
        static_cast<void>(m_pPreviewImage->Invalidated(0));
}

// Records an edit for the next beat. With regenerate set, the tree is grown anew in
// ApplyPendingChange; without it only the look has changed and the traced preview restarts at
// once.
void CTreeLab::MarkChanged(uint8_t regenerate, uint8_t extra)
{
    if (regenerate == 0)
        RestartPreview_();
    m_ChangePending = 1;
    m_RegenerateGeometry = regenerate;
    // A material edit leaves m_Working equal to m_UndoCopy, so ApplyPendingChange would drop it
    // without setting this flag. Setting it here is what makes Cancel put the materials back.
    if (regenerate == 0 && extra == 0)
        m_ChangedSinceOpen = 1;
    DimMemoryDots();
    m_DotsGroup.Refresh();
}

// Call before m_Working is altered. While a change is pending the copy stays as it is, so a long
// drag can still fall back to the state before its first step and not to some value in between.
void CTreeLab::SaveUndoCopy()
{
    if (m_ChangePending == 0)
        m_UndoCopy = m_Working;
}

void CTreeLab::DimMemoryDots()
{
    for (CUIMemoryDot& dot : m_Dots)
        if (dot.State() == CUIMemoryDot::kLit)
            dot.Dim();
}

// The comparison with s_pLab must precede any use of the object, since the argument is a bare
// address. Hidden labs and blocked input skip the beat altogether.
int32_t CTreeLab::TreeLabHeartbeat(intptr_t lab, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* self = reinterpret_cast<CTreeLab*>(lab);
    if (self == nullptr || self != s_pLab || self->Visible() == 0)
        return kErrNone;
    // 1.
    const CCFEntryParms none;
    if (self->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    self->Beat();
    return kErrNone;
}

void CTreeLab::Beat()
{
    // 2.
    const uint32_t now = CTimer::Ticks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 5 it
    // gives 21.
    if (now - m_LastBeat < kBeatTicks)
        return;
    m_LastBeat = now;
    // 3.
    CAppl* appl = CAppl::Appl();
    const bool buttonDown = appl != nullptr && appl->EitherButtonStillDown() != 0;
    // Growing a tree is slow, so it waits for the button to be released: dragging a value through
    // many steps costs one growth at the end.
    if (!buttonDown && m_ChangePending != 0)
        ApplyPendingChange();
    if (m_Preview.m_fRayTraced == 0) {
        // Redrawing pauses only while the button is held with a change waiting, as the tree does
        // not yet show that change.
        if (!buttonDown || m_ChangePending == 0) {
            static_cast<void>(m_Preview.DrawWireframe(nullptr, m_PreviewRect));
            InvalidatePreview_();
        }
    } else {
        // 4.
        if (m_CellGridPending != 0 && m_pTree != nullptr) {
            static_cast<void>(m_pTree->BuildCellGrid());
            m_CellGridPending = 0;
        }
        static_cast<void>(m_Preview.PaintPass(
            m_pPreviewImage, C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()), 2));
    }
    // 5.
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Heartbeat(root->PointerLoc()));
}

// Brings the tree in line with m_Working, or m_Working back in line with the tree when growing
// fails. Either way no change is left pending, unless there is no tree.
void CTreeLab::ApplyPendingChange()
{
    // 1.
    if (m_Working.IsEqual(m_UndoCopy) != 0) {
        m_ChangePending = 0;
        return;
    }
    if (m_pTree == nullptr)
        return;
    // 2.
    m_GenerationFailed = 0;
    const CPointerBusy busy;
    // The extra reference keeps the present data alive while Generate puts new data in its place,
    // so that a failure can hand it back.
    C3dTreeData* fallback = m_pTree->TreeData();
    if (fallback != nullptr)
        fallback->AddRef();
    // 3.
    m_Generating = 1;
    if (m_RegenerateGeometry != 0) {
        ++m_Generations;
        // The user may break off the growth only, so the permission is withdrawn as soon as
        // Generate returns.
        m_pTree->SetCancelAllowed(true);
        const int32_t r = m_pTree->Generate(&m_Working);
        m_pTree->SetCancelAllowed(false);
        if (r == kErrCancelled) {
            m_GenerationFailed = 1;
            // The key presses that stopped the growth must not reach the window, where they would
            // press "cancel" too.
            DropQueuedEscapes_();
        } else if (r == kErrMemory) {
            m_GenerationFailed = 1;
            CApplCore::appl_->Tell(kErrMemory);
        }
    }
    m_Generating = 0;
    m_RegenerateGeometry = 0;
    // 4.
    if (m_GenerationFailed == 0) {
        // Tracing needs the cell grid now, and running out of memory for it counts as a failed
        // growth. In wireframe mode the cost is put off until Beat, PreviewModeChosen or Accept
        // needs the grid.
        if (m_Preview.m_fRayTraced != 0) {
            if (m_pTree->BuildCellGrid() != kErrNone) {
                m_GenerationFailed = 1;
                CApplCore::appl_->Tell(kErrMemory);
            } else {
                RestartPreview_();
                InvalidatePreview_();
            }
        } else {
            m_CellGridPending = 1;
        }
        if (m_GenerationFailed == 0) {
            m_ChangePending = 0;
            m_ChangedSinceOpen = 1;
        }
    }
    // 5.
    if (m_GenerationFailed != 0) {
        DimMemoryDots();
        m_Working = m_UndoCopy;
        LoadControls(m_Working);
        m_ControlsGroup.Refresh();
        m_pTree->SetTreeData(fallback);
        m_ChangePending = 0;
    }
    // 6.
    ShareWithSelection_();
    // 7.
    if (fallback != nullptr)
        fallback->Release();
}

// Gives the other selected trees the edited tree's data, remembering what each had before.
void CTreeLab::ShareWithSelection_()
{
    CTelmo3dDocument* document = Document_();
    if (document == nullptr || m_pTree == nullptr)
        return;
    uint32_t index = 0;
    if (document->Selection().Next(index) == nullptr)
        return;
    while (C3dObject* object = document->Selection().Next(index)) {
        auto* tree = object->ClassTag() == C3dTree::kClassTag ? dynamic_cast<C3dTree*>(object) : nullptr;
        if (tree == nullptr)
            break;
        if (tree == m_pTree)
            continue;
        bool known = false;
        for (const SSharedTree& shared : m_SharedTrees)
            known = known || shared.tree == tree;
        // The earlier data is noted on the first sharing only. On later rounds the tree already
        // holds the lab's data, and noting that would lose what Cancel has to restore. The
        // reference is dropped in EndEditing.
        if (!known) {
            C3dTreeData* before = tree->TreeData();
            if (before != nullptr)
                before->AddRef();
            m_SharedTrees.push_back({tree, before});
        }
        tree->SetTreeData(m_pTree->TreeData());
    }
}

// Hands each tree its earlier data but keeps the list and its references; EndEditing must follow
// to release them.
void CTreeLab::RestoreSelection_()
{
    for (const SSharedTree& shared : m_SharedTrees)
        shared.tree->SetTreeData(shared.data);
}

void CTreeLab::DropQueuedEscapes_()
{
    // The tree reads Escape from the key state: the presses that stopped it are still queued and
    // would cancel the lab as well. Every other key message keeps its place.
    std::vector<px::Msg> kept;
    px::Msg msg;
    // Messages are taken out first and posted again after the loop. Posting inside it would feed
    // the same messages back to PeekMsg and the loop would not end.
    while (px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmChar, true))
        if (msg.wParam != kEscapeKey)
            kept.push_back(msg);
    for (const px::Msg& key : kept)
        px::PostMsg(key.window, key.message, key.wParam, key.lParam);
}

int32_t CTreeLab::Accept()
{
    // A change still waiting is applied first: the stored parameters must be the ones the tree
    // was grown from.
    if (m_ChangePending != 0)
        ApplyPendingChange();
    if (m_pTree == nullptr)
        return kUITaken;
    // 1.
    bool failed = false;
    if (m_CellGridPending != 0) {
        m_CellGridPending = 0;
        // A grid put off in wireframe mode is built now, because the tree goes back to the scene.
        // If that fails, the tree gets its original data, parameters and leaf shapes, and the
        // working set is not stored.
        if (const int32_t r = m_pTree->BuildCellGrid(); r != kErrNone) {
            failed = true;
            m_pTree->SetTreeData(m_pOriginalTreeData);
            if (C3dTreeParms* parms = m_pTree->TreeParms()) {
                *parms = m_Original;
                parms->SetLeafShapeList(m_pOriginalLeafShapes);
            }
            CApplCore::appl_->Tell(r);
        }
    }
    // 2.
    if (!failed)
        if (C3dTreeParms* parms = m_pTree->TreeParms())
            *parms = m_Working;
    // 3.
    if (m_pOriginalLeafShapes != nullptr)
        m_pOriginalLeafShapes->Release();
    // EndEditing sets m_pTree to null, while the hidden flags are still to be restored.
    C3dTree* tree = m_pTree;
    EndEditing();
    tree->SetFlags(kHiddenBit1, m_SavedHidden1 != 0);
    tree->SetFlags2(kHiddenBit2, m_SavedHidden2 != 0);
    static_cast<void>(LeaveModality());
    Hide();
    if (CDocWindow* window = DocWindow_()) {
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        window->PostObjInfoChanged(4, true);
    }
    return kUITaken;
}

// Leaves the lab with the tree as it was opened. A change still waiting is dropped, not applied,
// as it has not reached the tree.
int32_t CTreeLab::Cancel()
{
    if (m_pTree == nullptr)
        return kUITaken;
    // 1.
    if (m_ChangedSinceOpen != 0) {
        if (C3dTreeParms* parms = m_pTree->TreeParms(); parms != nullptr && m_pOriginalLeafShapes != nullptr)
            parms->SetLeafShapeList(m_pOriginalLeafShapes);
        m_pTree->SetTreeData(m_pOriginalTreeData);
        // Must run before EndEditing, which empties the list of shared trees.
        RestoreSelection_();
        for (const bool trunk : {true, false}) {
            C3dMaterial* copy = trunk ? m_pTrunkMaterialCopy : m_pLeafMaterialCopy;
            if (C3dMaterial* material = PartMaterial_(trunk); copy != nullptr && material != nullptr)
                static_cast<void>(material->CopyFrom(*copy));
        }
    }
    // 2.
    C3dTree* tree = m_pTree;
    tree->SetFlags(kHiddenBit1, m_SavedHidden1 != 0);
    tree->SetFlags2(kHiddenBit2, m_SavedHidden2 != 0);
    if (m_pOriginalLeafShapes != nullptr)
        m_pOriginalLeafShapes->Release();
    EndEditing();
    static_cast<void>(LeaveModality());
    Hide();
    if (CDocWindow* window = DocWindow_())
        window->SetChanged(CDocWindow::kRedoViewAndScene);
    return kUITaken;
}

// Common end of Accept and Cancel. The reference on the original leaf shapes has to be released by
// the caller beforehand, since only the pointer is cleared here.
void CTreeLab::EndEditing()
{
    if (m_pOriginalTreeData != nullptr)
        m_pOriginalTreeData->Release();
    m_pOriginalTreeData = nullptr;
    m_pOriginalLeafShapes = nullptr;
    // The three parameter sets outlive the run as members, so they let go of the leaf shapes here.
    m_Working.SetLeafShapeList(nullptr);
    m_UndoCopy.SetLeafShapeList(nullptr);
    m_Original.SetLeafShapeList(nullptr);
    for (const SSharedTree& shared : m_SharedTrees)
        if (shared.data != nullptr)
            shared.data->Release();
    m_SharedTrees.clear();
    m_Preview.ClearObject();
    if (m_pTree != nullptr) {
        // The saved placement moves the tree from the stage back into the scene; the world box
        // computed on the stage no longer holds and is marked stale.
        m_pTree->Placement().CopyPlacementFrom(m_SavedPlacement);
        m_pTree->SetFlags(C3dObject::kWorldBoxStale, true);
    }
    ReleaseMaterialCopies_();
    m_pTree = nullptr;
    m_pDocument = nullptr;
}

// Pointers are set to null after the drop, so Open, EndEditing and the destructor can each call
// this in any order.
void CTreeLab::ReleaseMaterialCopies_()
{
    for (C3dMaterial** copy : {&m_pTrunkMaterialCopy, &m_pLeafMaterialCopy}) {
        if (*copy != nullptr && (*copy)->DropReference() <= 0)
            delete *copy;
        *copy = nullptr;
    }
}

// ---- Messages ----

int32_t CTreeLab::HandleButtonDown(CPlatformData* data)
{
    // A value still being typed is committed before the click acts, so that pressing "ok" takes it
    // in.
    CommitTextEditPopup();
    return CUIHostCanvas::HandleButtonDown(data);
}

// Messages pass through in order: the lab's own elements, the picture palette, the controls, the
// composer's update, and last the base class. Hidden labs take none.
int32_t CTreeLab::HandleUIMessage(const CUIMessage& message)
{
    if (Visible() == 0)
        return kErrNone;
    const char* name = message.m_name;
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, kTree)) {
        struct SPress {
            const char* name;
            int32_t (*press)(CTreeLab& lab, const CUIMessage& message);
        };
        // The lab's own elements; any other name goes on to the controls below.
        static constexpr SPress kPresses[] = {
            {"tree preview",
                [](CTreeLab& l, const CUIMessage& m) {
                    static_cast<void>(l.m_Preview.DrawWireframe(nullptr, l.m_PreviewRect));
                    // Off for the length of the drag and on again afterwards, as Open leaves it;
                    // DrawPreview_ then shows the new view in the current mode.
                    l.m_Preview.m_fInteractiveDraw = 0;
                    // Measured from where the button went down, which a busy lab may handle late.
                    const C2iVector pressed = l.m_pPreviewImage->LocalToPelixDesktop(m.m_point2);
                    static_cast<void>(l.m_Preview.DragCamera(pressed, nullptr, l.m_PreviewRect));
                    l.m_Preview.m_fInteractiveDraw = 1;
                    l.DrawPreview_();
                    return kUITaken;
                }},
            {"tree preview options",
                [](CTreeLab& l, const CUIMessage& m) { return l.RunPreviewOptions_(m); }},
            {"trunck image button", [](CTreeLab& l, const CUIMessage&) { return l.ChoosePicture_(true); }},
            {"leaf image button", [](CTreeLab& l, const CUIMessage&) { return l.ChoosePicture_(false); }},
            {"trunck material button", [](CTreeLab& l, const CUIMessage&) { return l.OpenComposer_(true); }},
            {"leaf material button", [](CTreeLab& l, const CUIMessage&) { return l.OpenComposer_(false); }},
            {"tree preview presets", [](CTreeLab&, const CUIMessage&) { return kErrNone; }},
            {"ok", [](CTreeLab& l, const CUIMessage&) { return l.Accept(); }},
            {"cancel", [](CTreeLab& l, const CUIMessage&) { return l.Cancel(); }},
        };
        if (const SPress* row = FindNamed(kPresses, name))
            return row->press(*this, message);
    }
    if (NameIs(message.m_group, "picttextures") && NameIs(name, kTree))
        return TakePicture_();
    if (const int32_t r = m_ControlsGroup.OnMessage(message); r == kUITaken)
        return r;
    if (NameIs(message.m_group, "CMaterialComposer") && NameIs(name, "update palettes")
        && m_pTree != nullptr) {
        // The placement saved by OpenComposer_ is put back before the swatches and the preview are
        // refreshed. The message then still goes on to the base class.
        m_pTree->Placement().CopyPlacementFrom(m_ComposerPlacement);
        m_pTree->SetLinkPosition(m_PreviewLinkPosition, false);
        ShowSwatches_();
        MaterialChanged_();
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CTreeLab::RunPreviewOptions_(const CUIMessage& message)
{
    CImElement* options = CImElement::Cast(m_pPreviewOptions);
    if (options != nullptr)
        static_cast<void>(options->SetImOpacity(1.0f, 1));
    // The menu may switch the drawing mode, so the old mode is noted before it runs;
    // PreviewModeChosen needs it to tell a change to tracing from tracing that was already on.
    const uint8_t before = m_Preview.m_fRayTraced;
    static_cast<void>(m_Preview.RunPreviewMenu(ResEnv(), kPreviewMenu, DestWindow(), message.m_point1));
    if (options != nullptr)
        static_cast<void>(options->SetImOpacity(0, 1));
    PreviewModeChosen(before);
    return kUITaken;
}

// Entering traced mode pays for a grid put off in wireframe mode, before the restart that relies
// on it.
void CTreeLab::PreviewModeChosen(uint8_t before)
{
    if (m_Preview.m_fRayTraced != 0) {
        if (before == 0 && m_CellGridPending != 0 && m_pTree != nullptr) {
            static_cast<void>(m_pTree->BuildCellGrid());
            m_CellGridPending = 0;
        }
        RestartPreview_();
    } else {
        static_cast<void>(m_Preview.DrawWireframe(nullptr, m_PreviewRect));
    }
    InvalidatePreview_();
}

int32_t CTreeLab::OpenComposer_(bool trunk)
{
    if (m_pTree == nullptr)
        return kUITaken;
    int32_t& source = trunk ? m_TrunkSource : m_LeafSource;
    // Opening the composer selects the material as the part's source, and the radio button has to
    // follow to keep showing the same choice.
    if (source != kSourceMaterial) {
        source = kSourceMaterial;
        Radio(trunk ? CTreeLabMapping::kTrunkMaterial : CTreeLabMapping::kLeafMaterial)
            .AddStyle(CUIControl::kStyleSelected);
        (trunk ? m_TrunkGroup : m_LeafGroup).Refresh();
    }
    m_ComposerPlacement.CopyPlacementFrom(m_pTree->Placement());
    const int32_t r = EditMaterial(trunk ? CMaterialAction::kPartOwn : CMaterialAction::kPartTreeLeaf);
    if (r != kErrNone && r != kUITaken)
        return r;
    // Reached after kErrNone and kUITaken alike; other results leave the edit unmarked.
    MarkChanged(0, 0);
    return kUITaken;
}

int32_t CTreeLab::ButtonHoverProc(CElement* self, const C2iVector& point)
{
    // One pointer serves all buttons that share this procedure, so at most one counts as hovered.
    static CElement* s_hovered = nullptr;
    CImElement* button = CImElement::Cast(self);
    if (button == nullptr)
        return kErrNone;
    const bool inside = self->LocalLocation().InOpenR(point);
    if (inside) {
        // The image changes only on entering, not on each beat the pointer rests there; image 2 is
        // the hovered look and 0 the normal one.
        if (s_hovered != self) {
            if (s_hovered != nullptr)
                static_cast<void>(s_hovered->Invalidated(0));
            s_hovered = self;
            static_cast<void>(SetElementImageIndex(button, 2, 1));
        }
        return kUITaken;
    }
    if (s_hovered == self) {
        static_cast<void>(SetElementImageIndex(button, 0, 1));
        s_hovered = nullptr;
    }
    return kErrNone;
}
