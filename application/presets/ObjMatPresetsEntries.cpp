// The single presets of the open collection: reading, writing and removing materials, textures and
// object lists with their thumbnails and descriptions, reordering entries, and the completion of the
// add and delete dialogs.
#include "application/presets/ObjMatPresets.h"

#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/PictureListScope.h"
#include "application/presets/PresetTableMarks.h"
#include "application/presets/Renumbering.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <memory>

namespace {

using presets::AppSpool;

// Moves single presets between the palette's working objects and the open collection, where each
// preset is a record under one identity, with its thumbnail and description stored as separate
// entries under the same identity. Reading goes from a grid position through the preset table to
// the identity and then to the record. AddPreset writes the record, its companions and then the
// table order; DeleteSelectedPresets removes the marked records with their companions. The
// companions' types come from m_kind, so the palette has to be on the right kind before these
// methods run.
constexpr const char* kPictureType = "C3dCImage";

} // namespace

// Shared by the material and texture readers; texture is null for a material and otherwise the
// same object as element. The identity is filled from the table before the record is read, so the
// caller has it even when the read fails. A failed read can leave the element at its defaults
// instead of its former content.
int32_t CObjMatPresets::ReadPreset_(
    C3dBase& element, C3dTexture* texture, uint32_t position, int32_t& identity)
{
    if (!m_collection)
        return kErrNotFound;
    int32_t mark = 0;
    if (!PresetAt(position, identity, mark))
        return kErrParam;
    CSubscriber block(CSuCreation(m_collection, 0));
    if (!block.IsValid())
        return kErrMemory;
    element.SetDefaults();
    if (const int32_t r = element.ReadResource(m_collection, block, identity); r != kErrNone)
        return r;
    if (texture)
        texture->UpdateComponents(true);
    std::string name;
    std::string text;
    // A preset without a description still counts as read. An empty stored name goes into the name
    // field but leaves the element with the name it has from its record.
    if (ReadDescription_(PresetKind(m_kind).descriptionType, identity, name, text)) {
        if (m_nameText)
            static_cast<void>(SetElementLocalText(m_nameText, name.c_str(), 1, -1));
        if (!name.empty())
            element.SetName(name.c_str());
    }
    return kErrNone;
}

int32_t CObjMatPresets::ReadMaterialPreset(C3dMaterial& material, uint32_t position, int32_t& identity)
{
    return ReadPreset_(material, nullptr, position, identity);
}

int32_t CObjMatPresets::ReadTexturePreset(C3dTexture& texture, uint32_t position, int32_t& identity)
{
    return ReadPreset_(texture, &texture, position, identity);
}

int32_t CObjMatPresets::WriteMaterial(C3dMaterial& material, CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    // The material gets its new id before the write, and AddPreset fetches it from the material
    // afterwards. The renumbering object stays alive until WriteResource has returned.
    material.RenewResourceId();
    const CRenumbering renumbering;
    return material.WriteResource(env, block);
}

int32_t CObjMatPresets::WriteTexture(C3dTexture& texture, CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    texture.UpdateComponents(true);
    texture.RenewResourceId();
    const CRenumbering renumbering;
    return texture.WriteResource(env, block);
}

void CObjMatPresets::RemoveCompanions_(int32_t identity, CResourceEnv* env)
{
    const SPresetKind& kind = PresetKind(m_kind);
    env->RemoveResEntry(CResRef(kind.thumbnailType, identity));
    env->RemoveResEntry(CResRef(kind.descriptionType, identity));
}

// Unlike a texture, a material is read first and then asked to remove itself, so a scratch object
// is created for it. The companions go even when the record can't be read, which keeps a broken
// preset from leaving its thumbnail and description behind. The code returned is that of the read
// or the removal.
int32_t CObjMatPresets::RemoveMaterialPreset(int32_t identity, CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    if (!material)
        return kErrMemory;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    int32_t code = material->ReadResource(env, block, identity);
    if (code == kErrNone)
        code = material->RemoveResource(block, identity);
    RemoveCompanions_(identity, env);
    return code;
}

int32_t CObjMatPresets::RemoveTexturePreset(int32_t identity, CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    env->RemoveResEntry(CResRef(PresetKind(kTexturePresets).recordType, identity));
    RemoveCompanions_(identity, env);
    return kErrNone;
}

// Best effort: a missing env or spool, an image that can't be made or a failed write still gives
// kErrNone, so a preset already stored isn't refused for lack of its picture. With withDescription
// false the stored description stays as it is.
int32_t CObjMatPresets::WriteThumbnailAndDescription(
    int32_t identity, CResourceEnv* env, bool withDescription)
{
    CSpoolSys* spool = AppSpool();
    if (!env || !spool)
        return kErrNone;
    const SPresetKind& kind = PresetKind(m_kind);
    {
        CImage thumbnail(
            CImCreation(spool, uint32_t(m_previewRect.Width()), uint32_t(m_previewRect.Height())));
        if (thumbnail.IsValid()) {
            // Zeroed first, so that without a preview image a zeroed picture is stored and not
            // whatever the new image's memory held.
            thumbnail.ZeroIVs();
            if (m_preview && m_preview->m_pImage)
                thumbnail.CopyIVs(m_preview->m_pImage);
            CImParms parms(false);
            parms.SetReference(CResRef(kind.thumbnailType, identity));
            static_cast<void>(CResourceEnv::AddResource(env, &thumbnail, parms, true));
        }
    }
    if (!withDescription)
        return kErrNone;
    CPresetDescription description {CSuCreation(spool, 0)};
    if (m_addDialog)
        static_cast<void>(m_addDialog->GetDescription(description));
    const std::string name = description.Name();
    const std::string text = description.Description();
    env->RemoveResEntry(CResRef(kind.descriptionType, identity));
    if (WriteResourceBlock(env, &description, CResRef(kind.descriptionType, identity)) == kErrNone)
        ShowTexts_(name, text);
    return kErrNone;
}

int32_t CObjMatPresets::WriteNamedDescription(int32_t identity, CResourceEnv* env, const char* name)
{
    CSpoolSys* spool = AppSpool();
    if (!env || !spool)
        return kErrNone;
    const SPresetKind& kind = PresetKind(m_kind);
    CPresetDescription description {CSuCreation(spool, 0)};
    description.SetName(name);
    description.SetDescription("");
    const std::string stored = description.Name();
    env->RemoveResEntry(CResRef(kind.descriptionType, identity));
    if (WriteResourceBlock(env, &description, CResRef(kind.descriptionType, identity)) == kErrNone)
        ShowTexts_(stored, "");
    return kErrNone;
}

// Leaves the fields and m_textEdited untouched when there is no description; ClickGrid handles
// that case itself. Clearing m_textEdited after showing stored texts keeps EndTextEditing from
// writing them back unchanged.
int32_t CObjMatPresets::ShowDescription(int32_t identity)
{
    std::string name;
    std::string text;
    if (!ReadDescription_(PresetKind(m_kind).descriptionType, identity, name, text))
        return kErrNotFound;
    ShowTexts_(name, text);
    m_textEdited = false;
    return kErrNone;
}

// The position is the index the entry has after the move. With entries A B C D, moving D to 1
// gives A D B C, and moving A to 2 gives B C A D. The search runs from the end, so if an identity
// occurred twice the last one would move.
int32_t CObjMatPresets::MoveEntry(int32_t identity, uint32_t position)
{
    if (!m_presetTable)
        return kErrNotFound;
    if (position >= m_presetTable->Count())
        return kErrParam;
    CHolder hold(m_presetTable, true);
    if (!hold.IsHeld())
        return m_presetTable->SmResult() != kErrNone ? m_presetTable->SmResult() : kErrMemory;
    CResEntry* entries = m_presetTable->Entries();
    uint32_t index = m_presetTable->Count();
    while (index > 0 && entries[index - 1].Identity() != identity)
        --index;
    if (index == 0)
        return kErrNotFound;
    --index;
    if (index == position)
        return kErrNone;
    // Copied out first, because after RemoveAt this index no longer holds the entry.
    const CResEntry moved = entries[index];
    m_presetTable->RemoveAt(index);
    m_presetTable->InsertAt(position, &moved);
    return kErrNone;
}

// Brings the collection's pictures into the global image list, skipping numbers the list already
// has. Identities are gathered while the table is held and the images are read after it is
// released, so no reading runs inside the hold.
void CObjMatPresets::ReadCollectionPictures_()
{
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (!list || !m_collection)
        return;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!m_collection->GetResTypeTable(kPictureType, table, linkIds))
        return;
    std::vector<int32_t> identities;
    {
        const CHolder hold(table);
        if (!hold.IsHeld())
            return;
        for (uint32_t i = 0; i < table->Count(); ++i)
            identities.push_back(table->Entries()[i].Identity());
    }
    for (const int32_t identity : identities)
        if (!list->FindNumber(identity))
            static_cast<void>(list->ReadImage(m_collection, CResRef(kPictureType, identity)));
}

int32_t CObjMatPresets::AddPreset()
{
    if (!m_collection)
        return kErrFileNotFound;
    bool readOnly = false;
    // A failed check is treated like a read-only collection: the user is told and nothing is
    // written.
    if (CollectionReadOnly_(readOnly) != kErrNone || readOnly) {
        if (CApplCore::appl_)
            CApplCore::appl_->Tell(kErrPermission);
        return kUITaken;
    }
    if (m_kind == kMaterialPresets) {
        if (!m_material)
            return kErrMemory;
        ReadCollectionPictures_();
        if (const int32_t r = WriteMaterial(*m_material, m_collection); r != kErrNone)
            return r;
        m_chosen = m_material->ResourceId();
    } else if (m_kind == kObjectPresets) {
        if (!m_target) {
            PelixBeep_();
            return kUITaken;
        }
        ReadCollectionPictures_();
        // The target's own flag, cleared while it is previewed, is put back for the write so that
        // the object is stored with it, and is cleared again whether the write succeeds or fails.
        m_target->SetFlags(kTargetFlag, m_targetFlag);
        if (auto* document = dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document()))
            document->UndoRing().Clear();
        int32_t code = C3dBaseSys::NewObjectListId(m_collection, m_chosen);
        if (code == kErrNone)
            code = C3dBaseSys::WriteObjectList(m_collection, m_target, m_chosen);
        m_target->SetFlags(kTargetFlag, false);
        if (code != kErrNone)
            return code;
    } else {
        if (!m_texture)
            return kErrMemory;
        m_textureMenuStale = true;
        if (const int32_t r = WriteTexture(*m_texture, m_collection); r != kErrNone)
            return r;
        m_chosen = m_texture->ResourceId();
    }
    static_cast<void>(WriteThumbnailAndDescription(m_chosen, m_collection, true));
    const int32_t placed = m_chosen;
    m_chosen = 0;
    if (const int32_t r = ReloadPresetTable(); r != kErrNone)
        return r;
    uint32_t first = 0;
    // The new entry takes the position ClearMarks_ hands back in first and is marked there. If
    // that call returns false, the entry stays where the reload put it and gets no mark.
    if (ClearMarks_(first) && MoveEntry(placed, first) == kErrNone)
        SetMark(first, 1);
    const uint32_t count = PresetCount();
    if (count >= CellCount())
        m_firstVisible = ScrolledToEnd(count);
    static_cast<void>(UpdateScroller());
    static_cast<void>(DrawGrid());
    return kUITaken;
}

int32_t CObjMatPresets::DeleteSelectedPresets()
{
    const CPointerBusy busy;
    if (m_loadedRoot) {
        FreeLoadedObject_();
        if (m_preview)
            m_preview->ClearObject();
    }
    bool removed = false;
    // Walking from the last mark down means a removal doesn't shift the positions still to be
    // visited: with marks at 2 and 5, taking out 5 leaves 2 where it was.
    ForEachMarkedFromLast_([this, &removed](uint32_t, int32_t identity) {
        // Before the last preset goes, the table pointer is dropped, so code that tests
        // m_presetTable, such as MoveEntry and ClickGrid, sees that there is nothing to work on.
        if (PresetCount() == 1)
            m_presetTable = nullptr;
        const CPictureListScope pictures(m_imageList);
        if (m_kind == kMaterialPresets) {
            static_cast<void>(RemoveMaterialPreset(identity, m_collection));
        } else if (m_kind == kObjectPresets) {
            static_cast<void>(C3dBaseSys::RemoveObjectList(m_collection, identity));
            RemoveCompanions_(identity, m_collection);
            m_chosen = 0;
        } else {
            static_cast<void>(RemoveTexturePreset(identity, m_collection));
            m_textureMenuStale = true;
        }
        removed = true;
        return true;
    });
    if (removed)
        ShowFromStart_();
    return kErrNone;
}
