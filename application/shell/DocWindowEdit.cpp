// The document window's Edit menu, the deletion of the selection, the creation of its manipulators
// and the Help menu.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/RotationManipObj.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/ShellOpen.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The material clipboard made the first time something is copied into it; false out of memory.
bool MadeOnFirstUse(C3dMaterial*& clipboard)
{
    // The pointer is taken by reference, so the new material is stored in the caller's own
    // clipboard and later copies reuse it.
    if (clipboard == nullptr)
        clipboard = C3dMaterial::CreateDefault();
    return clipboard != nullptr;
}
// The change notice of a placement.
constexpr int32_t kPlacementNotice = 7;
// Tracks keyed after a placement paste: position, rotation, scale, shear and origin.
constexpr int32_t kFirstPlacementTrack = 2;
constexpr int32_t kLastPlacementTrack = 6;
// Mark numbers a deletion collects at most.
constexpr uint32_t kMaxMarks = 256;
// "objinfochanged" codes of the edits.
constexpr int32_t kInfoUndo = 3;
constexpr int32_t kInfoMaterial = 4;
// Members of a group that are linked children take no pasted material.
constexpr uint32_t kLinkedChild = 0x4;
// The Help menu's documents: items of "help documents" in the application's resource file, with
// built-in names when the list or an item is missing or unusable.
constexpr uint32_t kUsersGuideItem = 0;
constexpr uint32_t kIntegrationGuideItem = 1;
constexpr uint32_t kResourcesPageItem = 2;
// The item constants are the indexes into this list, so its order must follow them: 0 is the
// user's guide, 1 the integration guide and 2 the resources page.
constexpr const char* kHelpDocuments[]
    = {"UsersGuide.pdf", "IntegrationGuide.pdf", "https://telmo55.example.org/resources"};
constexpr size_t kHelpTextSize = 260;

// Finds the member that stands for the whole group when a material is copied. Null children and
// linked ones are skipped, so an empty group or one with linked children alone gives null.
C3dObject* FirstMember(C3dObject& group)
{
    for (uint32_t i = 0; i < group.ChildCount(); ++i)
        if (C3dObject* child = group.ChildAt(i); child != nullptr && (child->Flags2() & kLinkedChild) == 0)
            return child;
    return nullptr;
}

// A guide's name stays inside the help folder; the resources page is a web address.
bool UsableHelpText(uint32_t item, const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    const std::string_view name(text);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix. A web scheme further along in the text does not count.
    if (item == kResourcesPageItem)
        return name.rfind("https://", 0) == 0 || name.rfind("http://", 0) == 0;
    // Any slash or backslash rules a name out, as do the two dot names, because HelpTarget appends
    // the name to the help folder. A plain file name passes, while one with a subfolder falls back
    // to the built-in name.
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// Prefers the text in the resource file and otherwise returns the built-in name. The built-in list
// is indexed without a check, so item must be one of the three constants.
std::string HelpDocument(uint32_t item)
{
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env != nullptr) {
        CIxText texts(*env, "help documents", CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        // The list is read only if it was found and could be held. One with fewer entries than
        // expected still serves the items it has.
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && item < texts.Entries()) {
            // Names leave the program as UTF-8.
            char text[kHelpTextSize] = {};
            // The result can be ignored because the buffer starts out zeroed: if nothing is
            // written, the text stays empty and UsableHelpText refuses it.
            static_cast<void>(CIntlSupport::ReEncodeString(
                text, sizeof text, CIntlSupport::kUtf8, texts.Text(item), texts.Encoding()));
            if (UsableHelpText(item, text))
                return text;
        }
    }
    return kHelpDocuments[item];
}

} // namespace

// Carries out one Edit command chosen by its four-character code; "cut " includes the trailing
// space. Besides error codes the result may be kUITaken or kErrNone, depending on the command. An
// unknown code does nothing and gives kErrNone.
int32_t CDocWindow::EditCommand(uint32_t code)
{
    switch (code) {
    case FourCharCode("cler"):
        if (const int32_t result = DeleteSelection(); result != kErrNone)
            return result;
        if (const int32_t result = RebuildDocumentTables(true); result != kErrNone)
            return result;
        PostObjInfoChanged(kInfoObjects, true);
        SetChanged(kRedoScene);
        m_bImageInfoShown = 0;
        return kUITaken;
    case FourCharCode("copy"):
        // Copying leaves the document as it is, so there is no rebuild, no notice and no change
        // mark here, unlike in the cut below.
        return m_document.CopySelection(false);
    case FourCharCode("cut "): {
        const int32_t result = m_document.CopySelection(true);
        if (result != kErrNone)
            return result;
        // The notice goes out once before the tables are rebuilt and again after. If the rebuild
        // fails, listeners have still heard that objects went, and the document is already marked
        // as changed.
        PostObjInfoChanged(kInfoObjects, true);
        SetChanged(kRedoScene);
        if (const int32_t rebuilt = RebuildDocumentTables(true); rebuilt != kErrNone)
            return rebuilt;
        PostObjInfoChanged(kInfoObjects, true);
        m_bImageInfoShown = 0;
        return kErrNone;
    }
    case FourCharCode("pste"):
        if (const int32_t result = m_document.Paste(); result != kErrNone)
            return result;
        // The change is marked before the rebuild, so a document that took the pasted objects
        // counts as changed even if the rebuild fails.
        SetChanged(kRedoScene);
        if (const int32_t result = RebuildDocumentTables(true); result != kErrNone)
            return result;
        PostObjInfoChanged(kInfoObjects, true);
        m_bImageInfoShown = 0;
        return kErrNone;
    case FourCharCode("cpma"): {
        // Only the first selected object is copied. With nothing selected, a placement copied
        // earlier stays available.
        C3dObject* first = m_document.Selection().First();
        if (first == nullptr)
            return kErrNone;
        m_copiedCentre = first->WorldBounds().Centre();
        first->Size(m_copiedSize);
        first->LinkRotation(m_copiedRotation);
        C3dVector position, angles, size;
        // Of these four values only the shear is kept. Size and rotation come from the separate
        // calls above, and the centre of the world bounds is kept in place of the position.
        first->GetPlacement(position, angles, size, m_copiedShear);
        m_bPlacementCopied = 1;
        return kErrNone;
    }
    case FourCharCode("pama"):
        return m_bPlacementCopied != 0 ? PastePlacement_() : kErrNone;
    case FourCharCode("cpmt"): {
        const int32_t result = CopyMaterial(m_pMaterialClipboard);
        return result == kErrNone ? kUITaken : result;
    }
    case FourCharCode("pamt"):
        return PasteCopiedMaterial_();
    case FourCharCode("desa"):
        m_bImageInfoShown = 0;
        return DeselectAll();
    case FourCharCode("invs"):
        m_bImageInfoShown = 0;
        return InvertSelection();
    case FourCharCode("sela"):
        if ((m_viewState & kViewImage) != 0) {
            if (m_pPatchFrame != nullptr)
                static_cast<void>(m_pPatchFrame->Hide(0));
            SDocSettingsData& settings = m_document.DocSettings()->Data();
            // In the image view, selecting all means the whole render image. The region is stored
            // as top, left, bottom, right, but the size as width, height, so the two are crossed
            // over: 640 by 480 gives 0, 0, 480, 640.
            settings.renderRegion[0] = 0;
            settings.renderRegion[1] = 0;
            settings.renderRegion[2] = settings.renderSize[1];
            settings.renderRegion[3] = settings.renderSize[0];
            Invalidate(nullptr);
            m_document.RaytraceParms()->MarkChanged();
            return kErrNone;
        }
        m_bImageInfoShown = 0;
        return SelectAll();
    case FourCharCode("undo"): {
        m_bImageInfoShown = 0;
        CUndoManager& ring = m_document.UndoRing();
        // The top action may already be undone, and then Undo is not called. AfterUndo_ runs in
        // either case and brings the tables and the selection up to date.
        if (CUndoableAction* action = ring.TopAction(); action != nullptr && !action->IsUndone())
            if (const int32_t result = ring.Undo(); result != kErrNone)
                return result;
        return AfterUndo_();
    }
    case FourCharCode("redo"): {
        m_bImageInfoShown = 0;
        CUndoManager& ring = m_document.UndoRing();
        if (CUndoableAction* action = ring.RedoAction(); action != nullptr && action->IsUndone())
            if (const int32_t result = ring.Redo(); result != kErrNone)
                return result;
        return AfterUndo_();
    }
    default:
        return kErrNone;
    }
}

// Shared end of undo and redo. The selection is rebuilt last, from the flags of the objects,
// because an undone or redone action can change which objects exist and which are selected.
int32_t CDocWindow::AfterUndo_()
{
    SetChanged(kRedoViewAndScene);
    if (const int32_t result = RebuildDocumentTables(true); result != kErrNone)
        return result;
    PostObjInfoChanged(kInfoUndo, true);
    return m_document.Selection().RebuildFromFlags();
}

// Gives every selected object the copied rotation, size, shear and centre, and records all of it
// as one action. The callers must have checked m_bPlacementCopied, since the copied values are not
// tested here.
int32_t CDocWindow::PastePlacement_()
{
    CMatrixAction* action = nullptr;
    if (PoolCreate(action) != kErrNone || !action->IsValid()) {
        delete action;
        return kErrMemory;
    }
    z3dCAnimManager& clock = m_document.Clock();
    const double time = clock.CurrentScaledTime();
    int32_t failure = kErrNone;
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        // The state is captured before anything is changed, as undo needs the old values. If this
        // fails, the object is left untouched and the loop ends.
        if (failure = action->Capture(object, false); failure != kErrNone)
            break;
        C3dVector position, angles, size, shear;
        object->GetPlacement(position, angles, size, shear);
        // The object's own position, angles and size are written back with the copied shear, as
        // the shear is set through this call. Rotation and size are then replaced by the copied
        // ones.
        object->SetPlacement(position, angles, size, m_copiedShear);
        object->SetRotation(m_copiedRotation);
        object->SetSize(m_copiedSize);
        // The matrices must be brought up to date before the bounds are read, or the centre would
        // still be that of the old placement.
        object->UpdateMatrices(true);
        const C3dVector centre = object->WorldBounds().Centre();
        // The move closes the gap between the two centres: an object now centred at x 1, with a
        // copied centre at x 4, moves by 3. Since every object gets the same centre, several
        // selected ones end up on top of each other.
        object->Move(VectorDifference(m_copiedCentre, centre), false);
        object->Notify(kPlacementNotice);
        if (clock.AutoKey()) {
            // The condition on failure stops the keys at the first track that cannot take one.
            // Tracks 2 to 6 are keyed, five for each object.
            for (int32_t track = kFirstPlacementTrack; track <= kLastPlacementTrack && failure == kErrNone;
                 ++track) {
                bool added = false;
                failure = object->AddKey(time, added, track);
            }
            if (failure != kErrNone)
                break;
            clock.ExtendDurationToCurrentTime();
        }
    }
    // What was moved before a failure stays undoable.
    static_cast<void>(action->SaveChangedTracks());
    // The ring takes over the action, so it is not deleted here. A failure in the loop is returned
    // only after this.
    m_document.UndoRing().Push(action);
    if (failure != kErrNone)
        return failure;
    SetChanged(kRedoScene);
    if (const int32_t result = RebuildDocumentTables(true); result != kErrNone)
        return result;
    PostObjInfoChanged(kInfoObjects, true);
    return kErrNone;
}

int32_t CDocWindow::CopyMaterial(C3dMaterial*& clipboard)
{
    C3dObject* object = m_document.Selection().First();
    if (object == nullptr)
        return kErrNone;
    if (!object->IsValid())
        return kUITaken;
    // A group is represented by its first member that is not a linked child. A group without such
    // a member is left alone and the clipboard is not touched.
    if (object->IsGroup()) {
        object = FirstMember(*object);
        if (object == nullptr || !object->IsValid())
            return kUITaken;
    }
    // The clipboard is made only after an object to copy from has been found, so a command without
    // a usable selection does not create one. An object without a material leaves the content as
    // it was.
    if (!MadeOnFirstUse(clipboard))
        return kErrMemory;
    if (C3dMaterial* material = object->Material())
        return clipboard->CopyFrom(*material);
    return kErrNone;
}

int32_t CDocWindow::SetMaterialClipboard(const C3dMaterial& material)
{
    if (!MadeOnFirstUse(m_pMaterialClipboard))
        return kErrMemory;
    return m_pMaterialClipboard->CopyFrom(material);
}

int32_t CDocWindow::LoadPictures()
{
    if (const int32_t r = m_document.CollectPictures(); r != kErrNone)
        return r;
    // Renumbering follows the collecting, so that pictures just found are included. Without a
    // global list there is nothing to number.
    if (CPictTexture::CImageList* list = CPictTexture::CImageList::Global())
        list->RenumberWithIdentities();
    return kErrNone;
}

// Copies the material's values into the object's own material; the two stay separate. Groups are
// handled by recursion with the same action, so nested members share one undo step. A null action
// is allowed and means that nothing is recorded for undo.
int32_t CDocWindow::PasteMaterial(C3dObject* object, C3dMaterial* material, CMaterialAction* action)
{
    if (object == nullptr || !object->IsValid())
        return kUITaken;
    if (material == nullptr) {
        PelixBeep_();
        return kUITaken;
    }
    if (object->IsGroup()) {
        for (uint32_t i = 0; i < object->ChildCount(); ++i) {
            C3dObject* member = object->ChildAt(i);
            if (member == nullptr || (member->Flags2() & kLinkedChild) != 0)
                continue;
            if (const int32_t result = PasteMaterial(member, material, action); result != kErrNone)
                return result;
        }
        return kErrNone;
    }
    // The old material is saved before CopyFrom overwrites it; afterwards there would be nothing
    // left to restore.
    if (action != nullptr && action->SaveMaterial(object, true) == 9)
        return kErrMemory;
    C3dMaterial* own = object->Material();
    // When the object already uses this very material, copying would be onto itself, so it is
    // skipped.
    if (own == nullptr || own == material)
        return kErrNone;
    return own->CopyFrom(*material);
}

int32_t CDocWindow::PasteCopiedMaterial_()
{
    // The clipboard has priority, and the offered material is used only while nothing has been
    // copied yet.
    C3dMaterial* material = m_pMaterialClipboard != nullptr ? m_pMaterialClipboard : m_pOfferedMaterial;
    if (material == nullptr || !material->IsValid()) {
        PostObjInfoChanged(kInfoMaterial, true);
        return kUITaken;
    }
    std::unique_ptr<CMaterialAction> action;
    if (PoolCreateOwned(action) != kErrNone || !action->IsValid())
        return kErrMemory;
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        if (const int32_t result = PasteMaterial(object, material, action.get()); result != kErrNone)
            return result;
        if (C3dMaterial* own = object->Material())
            own->SetPreviewStale(1);
        if (IsPreviewScreenVisible())
            static_cast<void>(RenderPreviewScreen(m_bFastDrawing != 0));
    }
    // An action that saved nothing is not pushed, which avoids an empty undo step; the smart
    // pointer then frees it. Otherwise release hands it to the ring.
    if (action->Count() > 0)
        m_document.UndoRing().Push(action.release());
    PostObjInfoChanged(kInfoMaterial, true);
    return kUITaken;
}

int32_t CDocWindow::DeleteSelection()
{
    CSelection& selection = m_document.Selection();
    if (selection.Count() == 0)
        return kErrNone;
    // Objects made together share a mark number and go together.
    int32_t marks[kMaxMarks] = {};
    uint32_t markCount = 0;
    uint32_t index = 0;
    // Each mark number is noted once: marks 5, 5 and 8 give the list 5, 8. They are collected in
    // full first, because SelectMarked changes the selection that this loop walks through. After
    // 256 different numbers no more are taken.
    while (C3dObject* object = selection.Next(index)) {
        if ((object->Flags3() & C3dObject::kDuplicateMark) == 0 || markCount == kMaxMarks)
            continue;
        const int32_t mark = object->MarkNumber();
        if (std::find(marks, marks + markCount, mark) == marks + markCount)
            marks[markCount++] = mark;
    }
    for (uint32_t i = 0; i < markCount; ++i)
        static_cast<void>(m_document.Selection().SelectMarked(false, marks[i]));

    std::unique_ptr<CDeleteAction> action;
    if (PoolCreateOwned(action, m_document.ObjectSystem()) != kErrNone || action->Holding() == nullptr
        || !action->IsValid())
        return kErrMemory;
    // The objects to delete are listed before the first one is removed, as removal would disturb
    // the walk through the selection. Running out of memory here therefore leaves all objects in
    // the document.
    CDynTable<C3dObject*> doomed(CDynParms(0, 32));
    index = 0;
    while (C3dObject* object = selection.Next(index)) {
        // Locked objects stay. One with a selected ancestor is left out so that it is not removed
        // again separately from that ancestor.
        if (object->IsLocked(false) || object->HasSelectedAncestor())
            continue;
        if (!doomed.Append(&object))
            return kErrMemory;
    }
    for (uint32_t i = 0; i < doomed.Count(); ++i) {
        C3dObject* object = doomed[i];
        object->UnregisterHandles();
        // With the flag cleared, the later RebuildFromFlags no longer finds the object. Its
        // handles are unregistered before it leaves the document.
        object->SetFlags(C3dObject::kSelected, false);
        m_document.RemoveObject(action.get(), object, true, 1);
    }
    if (const int32_t result = RebuildDocumentTables(true); result != kErrNone) {
        // The objects are already out of the document at this point, so the action is pushed even
        // though the rebuild failed; otherwise the deletion could not be undone.
        m_document.UndoRing().Push(action.release());
        return result;
    }
    static_cast<void>(selection.RebuildFromFlags());
    return m_document.UndoRing().Push(action.release());
}

// Can be called again: a manipulator that exists is kept and only a missing one is made. A failed
// one is deleted and its pointer cleared, so the next call tries afresh. The current manipulator
// is set only when both are there.
int32_t CDocWindow::CreateManipulators()
{
    if (m_pBoundsManip == nullptr) {
        if (PoolCreate(m_pBoundsManip, this, &m_document.HandleManager(), &m_document.SelectedList(),
                m_document.RaytraceParms(), m_chiclets, kChiclets)
                != kErrNone
            || !m_pBoundsManip->IsComplete()) {
            delete m_pBoundsManip;
            m_pBoundsManip = nullptr;
            return kErrMemory;
        }
    }
    if (m_pRotationManip == nullptr) {
        if (PoolCreate(m_pRotationManip, &m_document.SelectedList()) != kErrNone
            || !m_pRotationManip->IsComplete()) {
            delete m_pRotationManip;
            m_pRotationManip = nullptr;
            return kErrMemory;
        }
    }
    m_pCurrentManip = m_pBoundsManip;
    return kErrNone;
}

// The resources page is returned as it stands, without a folder. A guide gets the help folder in
// front, and any code other than the integration guide's leads to the user's guide.
std::string CDocWindow::HelpTarget(uint32_t code)
{
    if (code == kHelpResources)
        return HelpDocument(kResourcesPageItem);
    std::string path = "Help";
    CFileSp spec;
    if (CApplCore* appl = CApplCore::appl_;
        appl != nullptr && appl->ResolveApplRelative("Help", spec) == kErrNone)
        path = spec.Name();
    // Backslashes are turned first, so one test for a closing slash is enough. A folder
    // C:\App\Help becomes C:/App/Help/ before the name is added; if the folder cannot be resolved,
    // the relative Help/ is used.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + HelpDocument(code == kHelpIntegration ? kIntegrationGuideItem : kUsersGuideItem);
}

int32_t CDocWindow::OpenHelp(uint32_t code)
{
    // The result of opening is dropped, so the command reports success even when no program could
    // show the document.
    static_cast<void>(ShellOpen(HelpTarget(code).c_str()));
    return kErrNone;
}
