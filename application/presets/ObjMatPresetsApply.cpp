// What the preset palette does to the document: an object preset read into a private system and
// moved into the scene ahead of the camera as one undo step, the work material applied to the
// selection under one undo action, and the starts of the "add" and "delete" commands.
#include "application/presets/ObjMatPresets.h"

#include "application/editing/MaterialAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/DeletePreset.h"
#include "application/presets/PresetNames.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/views/preview/PreviewObject.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"

#include <cstring>

namespace {

constexpr const char* kErrorsList = "errors";
constexpr const char* kGroupRefusal = "Groups/hierarchies with cameras cannot be saved into a preset!";
constexpr const char* kCameraRefusal = "Cameras cannot be saved into a preset!";
// Change bits the placed preset is told of.
constexpr int32_t kPlacedChange = 7;
// Cleared on each material that ApplyMaterialToObject reaches, before the material is compared
// with the work material.
constexpr uint32_t kMaterialUnchanged = 0x04000000;

// Null counts as no camera, so callers may pass a pointer they have not checked.
bool IsCamera(const C3dObject* object)
{
    return object && object->FamilyTag() == C3dBase::kFamCamera;
}

// The text at index of the list, or empty.
std::string ListEntry(CResourceEnv* env, const char* list, uint32_t index, bool& found)
{
    // Stays false on every early return, which tells the caller to use its built-in text. An entry
    // that exists but is empty still counts as found.
    found = false;
    if (!env)
        return {};
    CIxText texts(*env, list, CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || index >= texts.Entries())
        return {};
    const char* text = texts.Text(index);
    found = text != nullptr;
    // The text is copied into the returned string because texts is destroyed when the function
    // returns.
    return text ? text : "";
}

} // namespace

// Fills a fresh private system with the chosen preset and leaves its first parentless object in
// m_loadedRoot, which ApplyObjectPreset needs. Having no collection or nothing chosen counts as
// success with nothing loaded.
int32_t CObjMatPresets::LoadObjectPreset()
{
    FreeLoadedObject_();
    if (!m_collection || m_chosen == 0)
        return kErrNone;
    CSpoolSys* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return kErrMemory;
    // The creation must exist first, since the system below is built from it.
    if (PoolCreate(m_loadedCreation, spool, CDynParms(0, C3dBaseSysCreation::kDocumentGrowth)) != kErrNone)
        return kErrMemory;
    CTelmo3dBaseSys* system = nullptr;
    const int32_t made = PoolCreate(system, *m_loadedCreation);
    // Stored in the member before the check, so that FreeLoadedObject_ can also deal with a system
    // that was made but is not valid.
    m_loadedSys = system;
    if (made != kErrNone || !system->IsValid()) {
        FreeLoadedObject_();
        return kErrMemory;
    }
    if (!m_ready)
        return kErrNone;
    {
        // ObjectListTransfer is shared state: it is 1 for this read only, and is put back before
        // the result is looked at, so a failed read does not leave it set.
        const uint8_t saved = ObjectListTransfer;
        ObjectListTransfer = 1;
        const int32_t read = m_loadedSys->ReadObjectList(m_collection, m_chosen, false);
        ObjectListTransfer = saved;
        if (read != kErrNone)
            return read;
    }
    C3dObject* root = nullptr;
    // Elements that cannot be fetched or are not of the object family are skipped without ending
    // the load.
    for (uint32_t i = 0; i < m_loadedSys->Count(); ++i) {
        C3dBase* element = nullptr;
        if (m_loadedSys->ObjectAt(i, element) != kErrNone)
            continue;
        auto* object = dynamic_cast<C3dObject*>(element);
        if (!object || !object->IsOfFamily(C3dBase::kFamObject))
            continue;
        if ((!object->Name() || !*object->Name()) && m_docWindow)
            static_cast<void>(m_docWindow->NameNewObject(object));
        // Only the tops of hierarchies are flagged as selected. ApplyObjectPreset later rebuilds
        // the document's selection from these flags, so a parent stands for its children there.
        if (object->Parent())
            object->Deselect();
        else
            object->Select();
        // The first parentless object wins. If element 0 has a parent and elements 1 and 2 have
        // none, 1 becomes the root, while 2 is still selected and moved with the rest.
        if (!root && !object->Parent())
            root = object;
        if (const int32_t r = object->DeleteAnimationInTree(true); r != kErrNone)
            return r;
    }
    // The name shown for the preset (its description's) names the root.
    if (root && m_nameText && m_nameText->Visible() && m_nameText->TxString() && *m_nameText->TxString())
        root->SetName(m_nameText->TxString());
    // Set last, when every object has been named, flagged and stripped of its animation; an error
    // return above never gets here.
    m_loadedRoot = root;
    return kErrNone;
}

// Places the root while it is still in the private system, then moves everything into the document
// and rebuilds what depends on the object list. LoadObjectPreset has to run first; without a
// loaded root this does nothing and reports success.
int32_t CObjMatPresets::ApplyObjectPreset()
{
    if (!m_loadedRoot || !m_loadedSys)
        return kErrNone;
    if (!m_docWindow)
        return kErrStatus;
    C3dObject* root = m_loadedRoot;
    const C3dBox& box = root->WorldBounds();
    // Fallback for when no point ahead of the camera can be had: above the origin by half the
    // height of the root. Bounds from y = -1 to y = 3 give the point (0, 2, 0).
    C3dVector point(0, (box.max.y - box.min.y) / 2, 0);
    C3dVector ahead;
    if (m_docWindow->PointInFrontOfCamera(ahead) == kErrNone)
        point = ahead;
    root->SetLinkPosition(point, true);
    root->NotifyChange(C3dObject::NewChangeStamp(), kPlacedChange);
    CTelmo3dDocument& document = m_docWindow->Document();
    // The earlier selection has to go, because the undo step at the end is made from the selection
    // and is meant for the placed objects.
    document.Selection().Clear();
    if (const int32_t r = m_loadedSys->MoveAllTo(document.ObjectSystem(), false); r != kErrNone)
        return r;
    // The result is held back until the tables, messages and selection have been brought up to
    // date, since the objects are already in the document by now.
    const int32_t result = document.ObjectSystem()->RefreshObjects();
    static_cast<void>(m_docWindow->RebuildDocumentTables(true));
    m_docWindow->PostObjInfoChanged(2, true);
    m_docWindow->SetChanged(CDocWindow::kRedoViewAndScene);
    // Picks up the Select and Deselect flags that LoadObjectPreset set. It must come before
    // PushCreationOfSelection, which works on this selection.
    static_cast<void>(document.Selection().RebuildFromFlags());
    FreeLoadedObject_();
    if (result != kErrNone)
        return result;
    // Placed like an object from the create palette: one undo step takes it out again.
    return m_docWindow->PushCreationOfSelection(true);
}

// Searches depth first and stops at the first camera. The object itself counts too, so StartAdd
// tests for a plain camera before calling this.
bool CObjMatPresets::ContainsCamera(C3dObject* object)
{
    if (!object)
        return false;
    if (IsCamera(object))
        return true;
    for (uint32_t i = 0; i < object->ChildCount(); ++i)
        if (ContainsCamera(object->ChildAt(i)))
            return true;
    return false;
}

// Groups pass the material down to their members and take none themselves. Null, invalid objects
// and cameras return success, so a mixed selection carries on past them.
int32_t CObjMatPresets::ApplyMaterialToObject(C3dObject* object)
{
    if (!object || !object->IsValid() || IsCamera(object) || !m_material)
        return kErrNone;
    if (object->IsGroup()) {
        for (uint32_t i = 0; i < object->ChildCount(); ++i) {
            // Members flagged as linked children are left out, along with everything below them.
            C3dObject* member = object->ChildAt(i);
            if (!member || (member->Flags2() & C3dObject::kLinkedChild) != 0)
                continue;
            if (const int32_t r = ApplyMaterialToObject(member); r != kErrNone)
                return r;
        }
        return kErrNone;
    }
    // The object is recorded before its material changes, or undo would have nothing earlier to
    // return to. Only running out of memory stops the apply here; other results are ignored.
    if (m_pendingUndo && m_pendingUndo->IsValid()) {
        if (m_pendingUndo->SaveMaterial(object, true) == kErrMemory)
            return kErrMemory;
    }
    C3dMaterial* material = object->Material();
    if (!material)
        return kErrNone;
    material->SetPreviewStale(1);
    material->SetFlags(kMaterialUnchanged, false);
    // The object may hold the work material itself, in which case there is nothing to copy.
    if (material == m_material)
        return kErrNone;
    // With automatic keys on, the copy is made at the current time, and the key message goes out
    // only when a key was really added.
    if (m_docWindow && m_docWindow->Document().Clock().AutoKey()) {
        bool keyed = false;
        const int32_t r
            = material->CopyFromAtTime(*m_material, m_docWindow->Document().Clock().CurrentTime(), keyed);
        if (r == kErrNone && keyed)
            m_docWindow->PostAddedKey();
        return r;
    }
    return material->CopyFrom(*m_material);
}

// Works in a fixed order: undo record, work material without animation, selected objects, push of
// the record, picture list, and last the window's default material.
int32_t CObjMatPresets::ApplyMaterialPreset()
{
    if (!m_material)
        return kErrMemory;
    delete m_pendingUndo;
    m_pendingUndo = nullptr;
    // Without room for the undo record nothing is applied.
    if (const int32_t r = PoolCreate(m_pendingUndo); r != kErrNone)
        return r;
    // Stripped from the work material before any copying, so that no object takes over its
    // animation.
    if (const int32_t r = m_material->DeleteAnimation(true); r != kErrNone)
        return r;
    if (m_docWindow) {
        C3dObjectSpoolTable& table = m_docWindow->Document().ObjectTable();
        uint32_t index = 0;
        C3dBase* element = nullptr;
        // NextSelected moves index along by itself, and any result other than kErrNone ends the
        // loop. An element that is not an object becomes null in the cast, which
        // ApplyMaterialToObject accepts.
        while (table.NextSelected(element, index) == kErrNone) {
            if (const int32_t r = ApplyMaterialToObject(dynamic_cast<C3dObject*>(element)); r != kErrNone)
                return r;
        }
        // An action that recorded no object stays until the next apply replaces it.
        if (m_pendingUndo->IsValid() && m_pendingUndo->Count() > 0) {
            CMaterialAction* action = m_pendingUndo;
            // Cleared before the push, because the next apply deletes whatever m_pendingUndo
            // points to and must not delete an action handed to the undo ring.
            m_pendingUndo = nullptr;
            if (const int32_t r = m_docWindow->Document().UndoRing().Push(action); r != kErrNone)
                return r;
        }
    }
    // The pictures the material uses join the picture list in use, once per name.
    if (CPictTexture::CImageList* list = CPictTexture::CImageList::Global()) {
        for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel)
            for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot) {
                // Empty slots and textures of other types give null here and are passed over.
                auto* texture = dynamic_cast<CPictTexture*>(m_material->ChannelTexture(channel, slot));
                C3dCImage* picture = texture ? texture->Picture() : nullptr;
                if (!picture)
                    continue;
                bool listed = false;
                for (uint32_t i = 0; i < list->Count() && !listed; ++i) {
                    const C3dCImage* entry = (*list)[i].picture;
                    // Either the same picture or an equal name counts as listed. A picture without
                    // a name can match only by its pointer.
                    listed = entry == picture
                        || (entry && entry->PictureName() && picture->PictureName()
                            && std::strcmp(entry->PictureName(), picture->PictureName()) == 0);
                }
                if (!listed)
                    if (const int32_t r = list->Add(picture); r != kErrNone)
                        return r;
            }
    }
    if (!m_docWindow)
        return kErrNone;
    // A failed copy is returned only after the messages below, because the objects have already
    // changed and the views must learn of it.
    int32_t result = kErrNone;
    if (C3dMaterial* current = m_docWindow->DefaultMaterial())
        result = current->CopyFrom(*m_material);
    m_docWindow->PostObjInfoChanged(0xFFFF, true);
    if (IsPreviewScreenVisible())
        m_docWindow->SetChanged(CDocWindow::kRedoScene);
    return result;
}

std::string CObjMatPresets::ProposedName()
{
    static constexpr const char* kFormats[]
        = {"Material Preset %ld", "Object Preset %ld", "Texture Preset %ld"};
    // Entry numbers in the "names" list. Both tables are indexed by the preset kind, so their
    // order has to follow the kind values.
    static constexpr uint32_t kFormatItems[] = {7, 6, 8};
    // A kind out of range is treated as materials, as the last branch below does too.
    const int32_t kind = m_kind >= 0 && m_kind < kPresetKindCount ? m_kind : kMaterialPresets;
    const uint32_t count = PresetCount();
    std::string name;
    bool found = false;
    const std::string format = ListEntry(ResEnv(), "names", kFormatItems[kind], found);
    // A text that is missing or refused by FillCountFormat gives way to the built-in format. The
    // clear drops anything the failed attempt may have written. With 12 presets the built-in
    // material format gives "Material Preset 12".
    if (!found || !presets::FillCountFormat(format.c_str(), count, name)) {
        name.clear();
        static_cast<void>(presets::FillCountFormat(kFormats[kind], count, name));
    }
    const char* own = nullptr;
    if (m_kind == kObjectPresets)
        own = m_target ? m_target->Name() : nullptr;
    else if (m_kind == kTexturePresets)
        own = m_texture ? m_texture->Name() : nullptr;
    else
        own = m_material ? m_material->Name() : nullptr;
    // The name of the item being saved, when it has one, takes precedence over the counted name.
    if (own && *own)
        name = own;
    return name;
}

// Refusals also return kUITaken, since the command has been dealt with even though no dialog
// opens.
int32_t CObjMatPresets::StartAdd()
{
    if (m_kind == kObjectPresets) {
        if (!m_target) {
            PelixBeep_();
            return kUITaken;
        }
        const char* refusal = nullptr;
        // Declared outside the branches because refusal may point into it until NotifyError has
        // been called.
        std::string text;
        bool found = false;
        // Tested before ContainsCamera, which is also true for a lone camera and would bring up
        // the text about groups.
        if (IsCamera(m_target)) {
            text = ListEntry(ResEnv(), kErrorsList, 1, found);
            refusal = found ? text.c_str() : kCameraRefusal;
        } else if (ContainsCamera(m_target)) {
            text = ListEntry(ResEnv(), kErrorsList, 0, found);
            refusal = found ? text.c_str() : kGroupRefusal;
        }
        if (refusal) {
            if (CApplCore::appl_)
                CApplCore::appl_->NotifyError(refusal);
            return kUITaken;
        }
    }
    if (!m_addDialog)
        return kErrStatus;
    if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
        return r;
    m_addDialog->m_allowDrag = m_kind != kTexturePresets ? 1 : 0;
    // Only for object presets whose target is a path; m_allowRaytrace becomes 0 for these and 1 in
    // every other case.
    const bool path = m_kind == kObjectPresets && m_target && m_target->IsOfFamily(C3dBase::kFamObject)
        && m_target->ClassTag() == C3dObject::kClassPath;
    m_addDialog->m_allowRaytrace = path ? 0 : 1;
    if (m_preview)
        m_addDialog->SetPreview(m_preview);
    const std::string name = ProposedName();
    m_addDialog->SetName(name.c_str());
    m_addDialog->Open(this);
    return kUITaken;
}

int32_t CObjMatPresets::StartDelete()
{
    if (!m_presetTable) {
        PelixBeep_();
        return kUITaken;
    }
    bool marked = false;
    // Runs from the last preset to the first and stops at the first mark. Using i - 1 keeps the
    // unsigned counter from wrapping: three presets are asked for as 2, 1, 0, and an empty table
    // for none.
    for (uint32_t i = PresetCount(); i > 0 && !marked; --i) {
        int32_t identity = 0;
        int32_t mark = 0;
        marked = PresetAt(i - 1, identity, mark) && mark != 0;
    }
    if (!marked) {
        PelixBeep_();
        return kUITaken;
    }
    if (!m_deleteDialog)
        return kErrStatus;
    if (const int32_t r = m_deleteDialog->EnsureSetUp(); r != kErrNone)
        return r;
    m_deleteDialog->EnterModality(0);
    return kUITaken;
}
