// Importing presets into the open collection (other collections, single presets of the second scene
// format, the oldest flat scene files) and exporting the marked presets into a new collection.
#include "application/presets/ObjMatPresets.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/PresetDescription.h"
#include "application/files/ReplacingWrite.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/AddPreset.h"
#include "application/presets/PictureListScope.h"
#include "application/presets/PresetTableMarks.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "application/shell/TelmoOldTelmoFile.h"
#include "application/shell/TelmoWin2File.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/UICmFunction.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using presets::AppSpool;
using presets::EnvCode;
using presets::TableIdentities;

// The first index is the direction, 0 for import and 1 for export, and the second is the preset
// kind, in the same order as the rows of kSlots. FilterText_ picks one name from here and loads
// the text list of that name.
constexpr const char* kFilterLists[2][kPresetKindCount] = {
    {"mat file filter", "obj file filter", "txt file filter"},
    {"mat export file filter", "obj export file filter", "txt export file filter"},
};
// The preferences file's slots of each kind: import, export.
constexpr size_t kSlots[kPresetKindCount][2] = {
    {CPersisFile::kSlotMaterialPresetImport, CPersisFile::kSlotMaterialPresetExport},
    {CPersisFile::kSlotObjectPresetImport, CPersisFile::kSlotObjectPresetExport},
    {CPersisFile::kSlotTexturePresetImport, CPersisFile::kSlotTexturePresetExport},
};
// Item numbers handed to NamesText_ for the proposed export name, indexed by preset kind. The flat
// file imports use items 0 and 1 of the same texts for their default names, so the numbers here
// start at 2.
constexpr uint32_t kExportNameItems[kPresetKindCount] = {3, 2, 4};
constexpr const char* kExportName = "presets";
constexpr const char* kImportedMaterialName = "Untitled Preset";
constexpr const char* kImportedObjectName = "Untitled Object";
// White with alpha 0: the thumbnails of presets from old flat files.
constexpr uint32_t kWhiteThumbnail = 0x00FFFFFFu;
constexpr const char* kRootListType = "C3dRootObjList";

// Expects the extension in lower case and with its dot, because only the path's tail is lowered.
// "/a/Wood.SHD" matches ".shd", while "/a.shd/wood" does not, since its last dot lies before the
// last slash and so belongs to a folder.
bool HasExtension(const std::string& path, const char* extension)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string tail = path.substr(dot);
    // The cast to uint8_t matters for bytes above 127, such as those of accented file names:
    // std::tolower has undefined behaviour for negative values other than EOF.
    std::transform(
        tail.begin(), tail.end(), tail.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    return tail == extension;
}

// The first scene object without a parent of the system.
C3dObject* FirstRoot(C3dBaseSys& system)
{
    for (uint32_t i = 0; i < system.Count(); ++i) {
        C3dBase* element = nullptr;
        if (system.ObjectAt(i, element) != kErrNone)
            continue;
        auto* object = dynamic_cast<C3dObject*>(element);
        if (object && object->IsOfFamily(C3dBase::kFamObject) && !object->Parent())
            return object;
    }
    // Null means that the system holds no root object. Both object import and object export test
    // for this and then write no object list for that entry.
    return nullptr;
}

// The list may be null. The material and object loops call this after a preset is done, so that
// pictures loaded for one preset are not carried through the whole run.
void DropPictures(CPictTexture::CImageList* list)
{
    if (list)
        list->DropAll();
}

// Called once the file dialog has been answered and before the long work starts, so that pending
// window messages are handled first. Without a CTelmoApp as the running application it does
// nothing, since the cast of a null or other pointer gives null.
void PumpPaint()
{
    if (auto* app = dynamic_cast<CTelmoApp*>(CApplCore::appl_))
        static_cast<void>(app->PumpMessages(false));
}

} // namespace

// ---- Helpers ----

int32_t CObjMatPresets::FilterText_(bool exporting, std::string& filter) const
{
    // Builds the filter as one string of items that each end in a null character, with one more
    // null after the last. Two entries "A" and "B" become A, 0, B, 0, 0. The embedded nulls mean
    // that the length must come from the std::string or from the double null, not from strlen.
    filter.clear();
    // A kind outside the table falls back to materials, so the index into kFilterLists stays in
    // range.
    const int32_t kind = m_kind >= 0 && m_kind < kPresetKindCount ? m_kind : kMaterialPresets;
    if (!ResEnv())
        return kErrMemory;
    CIxText texts(*ResEnv(), kFilterLists[exporting ? 1 : 0][kind], CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    // An empty list counts as a failure too, and every failure here is reported as kErrMemory,
    // whatever its cause.
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || texts.Entries() == 0)
        return kErrMemory;
    for (uint32_t i = 0; i < texts.Entries(); ++i) {
        const char* item = texts.Text(i);
        filter += item ? item : "";
        filter.push_back('\0');
    }
    filter.push_back('\0');
    return kErrNone;
}

// Compares device and inode instead of path text, so another spelling, a symbolic link or a hard
// link to the open file is still recognised. A path that cannot be examined, such as an export
// target that does not exist yet, gives false.
bool CObjMatPresets::IsOpenCollection(const std::string& path) const
{
    CCmFile* file = m_collection ? m_collection->Storage() : nullptr;
    if (!file || path.empty())
        return false;
    const std::string open = CFileSp(file->FileSpec()).Name();
    struct stat a { };
    struct stat b { };
    return ::stat(path.c_str(), &a) == 0 && ::stat(open.c_str(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

// Swaps the last extension of the chosen path for that of the current kind, or appends it if there
// is none. "/d/set.old" loses ".old" first. "/d.x/set" only gains the extension, because its dot
// is in the folder name, and "/d/.set" also keeps its whole name, because a dot right after the
// slash starts a hidden file's name.
std::string CObjMatPresets::ExportPath(const std::string& chosen) const
{
    const char* extension = PresetKind(m_kind).extension;
    const size_t slash = chosen.rfind('/');
    const size_t dot = chosen.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        return chosen.substr(0, dot) + extension;
    return chosen + extension;
}

// Expects a freshly reloaded preset table; callers run ReloadPresetTable first and come here only
// if it succeeded. The drawing results are dropped because the import itself is already finished
// by then.
void CObjMatPresets::RefreshAfterImport_()
{
    HideTexts_();
    static_cast<void>(UpdateScroller());
    static_cast<void>(PlaceScrollThumb());
    static_cast<void>(DrawGrid());
}

// Treats the last table entry as the preset just written and moves it to the given position. The
// table is reloaded first, since the write went to the collection and the entry has to show up in
// m_presetTable before it can be moved.
int32_t CObjMatPresets::MoveLastTo_(uint32_t position)
{
    if (const int32_t r = ReloadPresetTable(); r != kErrNone)
        return r;
    if (!m_presetTable || m_presetTable->Count() == 0)
        return kErrNone;
    // The table has to be held while its entries are read and rearranged. If holding fails, the
    // table's own error is returned, or kErrMemory if it reports none.
    CHolder hold(m_presetTable, true);
    if (!hold.IsHeld())
        return m_presetTable->SmResult() != kErrNone ? m_presetTable->SmResult() : kErrMemory;
    const uint32_t last = m_presetTable->Count() - 1;
    // The entry is copied by value before RemoveAt takes it out of the table, so a reference into
    // Entries() is not used afterwards.
    CResEntry moved = m_presetTable->Entries()[last];
    moved.SetUser0(1);
    m_presetTable->RemoveAt(last);
    // After the removal the table has "last" entries, so the highest valid insert position is
    // "last" itself. With 5 entries and position 1, entry 4 goes to 1; with position 9 it is
    // limited to 4 and returns to the end.
    m_presetTable->InsertAt(std::min(position, last), &moved);
    return kErrNone;
}

// Copies the thumbnail and the description stored under "from" in the source to "to" in the
// target. This is best effort: a missing part is skipped and the result is kErrNone on every path,
// so a preset is not lost for want of its extras.
int32_t CObjMatPresets::CopyPresetExtras(CResourceEnv* source, CResourceEnv* target, int32_t from, int32_t to)
{
    CSpoolSys* spool = AppSpool();
    if (!source || !target || !spool)
        return kErrNone;
    // The resource types come from the palette's current kind, not from a parameter, so m_kind has
    // to match the presets being copied.
    const SPresetKind& kind = PresetKind(m_kind);
    {
        CImParms parms(true);
        parms.SetReference(CResRef(kind.thumbnailType, from));
        CImage* thumbnail = nullptr;
        const uint32_t width = uint32_t(m_previewRect.Width());
        const uint32_t height = uint32_t(m_previewRect.Height());
        // Both images are created with the preview rectangle's width and height, so the pixel copy
        // below works between equal sizes.
        if (LoadImageFromResource(thumbnail, CImCreation(source, width, height), parms) == kErrNone
            && thumbnail) {
            CImage copy(CImCreation(spool, width, height));
            if (copy.IsValid() && copy.CopyIVs(thumbnail)) {
                CImParms out(false);
                out.SetReference(CResRef(kind.thumbnailType, to));
                static_cast<void>(CResourceEnv::AddResource(target, &copy, out, true));
            }
        }
        // The loaded image belongs to this method. The pointer starts as null, so the delete is
        // also correct if loading failed.
        delete thumbnail;
    }
    CPresetDescription read {CSuCreation(source, 0)};
    if (ReadResourceBlock(source, &read, CResRef(kind.descriptionType, from)) != kErrNone)
        return kErrNone;
    // A new description takes over just the name and the text; the object read from the source is
    // not written itself.
    CPresetDescription copy {CSuCreation(spool, 0)};
    copy.SetName(read.Name().c_str());
    copy.SetDescription(read.Description().c_str());
    // A description already stored under the target identity is removed first, so the copied one
    // takes its place.
    target->RemoveResEntry(CResRef(kind.descriptionType, to));
    static_cast<void>(WriteResourceBlock(target, &copy, CResRef(kind.descriptionType, to)));
    return kErrNone;
}

// ---- Import ----

int32_t CObjMatPresets::ImportPresets()
{
    // Returns kUITaken when the import is done or was refused as read-only, the dialog's own
    // answer if that is not kErrNone, and otherwise an error code.
    if (!m_collection)
        return kErrNotFound;
    bool readOnly = false;
    // If the read-only state cannot be determined, the collection is treated as read-only and the
    // user is told about the missing permission.
    if (CollectionReadOnly_(readOnly) != kErrNone || readOnly) {
        if (CApplCore::appl_)
            CApplCore::appl_->Tell(kErrPermission);
        return kUITaken;
    }
    std::string filter;
    if (FilterText_(false, filter) != kErrNone)
        return kErrMemory;
    const int32_t kind = m_kind;
    const size_t slot = kSlots[kind][0];
    const CFileSp start = CPersisFile::RememberedFolder(slot);
    SFileDialogRequest request;
    request.filter = filter.c_str();
    request.startFolder = &start;
    CFileSp chosen;
    if (const int32_t answer = AskFile_(request, chosen); answer != kErrNone)
        return answer;
    // The folder is remembered before the choice is checked, so the next dialog starts there even
    // if this file is rejected or its import fails.
    RememberFolder_(slot, chosen);
    // Importing the open collection into itself would unlink it under the palette.
    if (IsOpenCollection(chosen.Name()))
        return kErrParam;
    PumpPaint();
    int32_t code = kErrNone;
    {
        const CPointerBusy busy;
        const CPictureListScope pictures(m_imageList);
        if (kind == kMaterialPresets)
            code = ImportMaterialFile(chosen);
        else if (kind == kObjectPresets)
            code = ImportObjectFile(chosen);
        else
            code = ImportTextureCollection(chosen);
        // Set whatever the result, because a merge that stops at a failing preset has already
        // stored the ones before it.
        if (kind == kTexturePresets)
            m_textureMenuStale = true;
    }
    return code == kErrNone ? kUITaken : code;
}

int32_t CObjMatPresets::ReadShaderFile(CResourceEnv* source)
{
    if (!m_collection || !source)
        return kErrNotFound;
    CTelmoWin2File reader(m_docWindow, source, 0, nullptr, 0);
    return reader.ReadMaterialPreset(*m_collection);
}

// Tries the file as a composite preset file first. Just the kErrCompositeExpected result leads on
// to the flat reader; other open errors are returned as they are. Within the composite format, the
// ".shd" extension selects the shader reader and any other name the merge.
int32_t CObjMatPresets::ImportMaterialFile(const CFileSp& file)
{
    const CPointerBusy busy;
    if (!m_collection)
        return kErrNotFound;
    CResourceEnv source(file, CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator, "Tmat");
    if (source.IsValid()) {
        const int32_t read
            = HasExtension(file.Name(), ".shd") ? ReadShaderFile(&source) : MergeMaterials(&source);
        if (read == kErrNone && ReloadPresetTable() == kErrNone)
            RefreshAfterImport_();
        return kErrNone;
    }
    if (source.ResResult() != kErrCompositeExpected)
        return EnvCode(source);
    CTelmoOldTelmoFile old(file, m_docWindow);
    if (!old.IsOpen())
        return old.OpenResult() != kErrNone ? old.OpenResult() : kErrFileNotFound;
    COldTelmoFile::CObjectFileData data;
    if (!data.IsUsable())
        return kErrMemory;
    // Prepared once, before the loop: the presets taken from this file share the same blank
    // thumbnail and the same default name.
    if (m_preview && m_preview->m_pImage) {
        m_preview->m_pImage->SetIVs(kWhiteThumbnail);
        m_preview->m_fRayTraced = 0;
    }
    const std::string name = NamesText_(0, kImportedMaterialName);
    if (m_addDialog)
        m_addDialog->SetName(name.c_str());
    // The loop ends at the first result other than kErrNone, which includes running out of
    // presets. A record without a material, or one that cannot be stored, is skipped and reading
    // goes on, whereas MergeMaterials stops at its first error.
    while (old.ReadMaterialPreset(data) == kErrNone) {
        std::unique_ptr<C3dMaterial> material(data.TakeMaterial());
        if (!material)
            continue;
        if (WriteMaterial(*material, m_collection) != kErrNone)
            continue;
        // Has to follow WriteMaterial, because the thumbnail and the description are filed under
        // the identity that the material has in the collection.
        static_cast<void>(WriteThumbnailAndDescription(material->ResourceId(), m_collection, true));
        DropPictures(m_imageList);
    }
    if (ReloadPresetTable() == kErrNone)
        RefreshAfterImport_();
    return kErrNone;
}

// Textures have no flat file fallback here, so a file that does not open as a composite one ends
// the import with its error code.
int32_t CObjMatPresets::ImportTextureCollection(const CFileSp& file)
{
    const CPointerBusy busy;
    if (!m_collection)
        return kErrNotFound;
    CResourceEnv source(file, CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator, "Tqvt");
    if (!source.IsValid())
        return EnvCode(source);
    if (MergeTextures(&source) == kErrNone && ReloadPresetTable() == kErrNone)
        RefreshAfterImport_();
    return kErrNone;
}

// Runs "copy" for each preset of the given type. The callback has to store its preset in
// m_collection so that it becomes the last table entry, because MoveLastTo_ picks up that one. The
// first error stops the walk, and presets copied before it stay in the collection.
int32_t CObjMatPresets::MergeWalk_(CResourceEnv* source, const char* type, const FCopyPreset& copy)
{
    if (!m_collection)
        return kErrNotFound;
    if (!source)
        return kErrParam;
    CSubscriber block(CSuCreation(source, 0));
    if (!block.IsValid())
        return kErrMemory;
    uint32_t at = 0;
    const bool marked = ClearMarksKeepLast_(at);
    std::vector<int32_t> identities;
    int32_t code = kErrNone;
    // The code starts as kErrNone, so a table without identities that sets no error ends the
    // import quietly with nothing added.
    if (!TableIdentities(source, type, identities, code))
        return code;
    const auto count = uint32_t(identities.size());
    for (uint32_t n = 0; n < count; ++n) {
        // Both directions give the same order. Take A, B, C with "marked" set and position 2: A
        // goes to 2, B to 2 ahead of A, C to 2 ahead of B, giving C, B, A. Without marks the
        // source is walked backwards and the presets are appended as C, B, A. Export walks from
        // the last preset, which reverses the order once more.
        if (const int32_t r = copy(block, identities[marked ? n : count - 1 - n]); r != kErrNone)
            return r;
        if (marked)
            if (const int32_t r = MoveLastTo_(at); r != kErrNone)
                return r;
    }
    return kErrNone;
}

// Each preset is read into a new material. "from" is its identity in the source; after
// WriteMaterial, ResourceId() gives the identity in the open collection, and the extras are copied
// from the one to the other.
int32_t CObjMatPresets::MergeMaterials(CResourceEnv* source)
{
    return MergeWalk_(
        source, PresetKind(kMaterialPresets).recordType, [this, source](CSubscriber& block, int32_t from) {
            std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
            if (!material)
                return kErrMemory;
            if (const int32_t r = material->ReadResource(source, block, from); r != kErrNone)
                return r;
            if (const int32_t r = WriteMaterial(*material, m_collection); r != kErrNone)
                return r;
            static_cast<void>(CopyPresetExtras(source, m_collection, from, material->ResourceId()));
            DropPictures(m_imageList);
            return kErrNone;
        });
}

int32_t CObjMatPresets::MergeTextures(CResourceEnv* source)
{
    // A collection without descriptions names each preset after its texture.
    std::vector<int32_t> described;
    int32_t code = kErrNone;
    // The source is tested here because this lookup runs before MergeWalk_ makes its own check.
    // With a null source the lookup is skipped and MergeWalk_ then returns kErrParam. The code
    // from the lookup is not used, since lacking descriptions is no error.
    const bool descriptions
        = source && TableIdentities(source, PresetKind(kTexturePresets).descriptionType, described, code);
    return MergeWalk_(source, PresetKind(kTexturePresets).recordType,
        [this, source, descriptions](CSubscriber& block, int32_t from) {
            std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
            if (!texture)
                return kErrMemory;
            // Defaults have to be set before the read; the other way round they would overwrite
            // what was loaded.
            texture->SetDefaults();
            if (const int32_t r = texture->ReadResource(source, block, from); r != kErrNone)
                return r;
            texture->UpdateComponents(true);
            if (const int32_t r = WriteTexture(*texture, m_collection); r != kErrNone)
                return r;
            const int32_t to = texture->ResourceId();
            if (descriptions)
                static_cast<void>(CopyPresetExtras(source, m_collection, from, to));
            else
                static_cast<void>(
                    WriteNamedDescription(to, m_collection, texture->Name() ? texture->Name() : ""));
            return kErrNone;
        });
}

// Handles three formats: composite ".obj" files through the reader, other composite files by
// merging their root lists, and flat scene files by turning each suitable root into a preset. The
// scenes are loaded into a local system, so their objects do not join the open document's scene.
int32_t CObjMatPresets::ImportObjectFile(const CFileSp& file)
{
    const CPointerBusy busy;
    if (!m_collection)
        return kErrNotFound;
    CSpoolSys* spool = AppSpool();
    if (!spool)
        return kErrMemory;
    CResourceEnv source(file, CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator, "Tobp");
    CTelmo3dBaseSys system {C3dBaseSysCreation(spool, CDynParms(0, C3dBaseSysCreation::kDocumentGrowth))};
    if (!system.IsValid())
        return kErrMemory;
    // Returns the reload's result, so an import whose table cannot be reloaded reports that error
    // instead of drawing from an old table.
    const auto refresh = [this]() {
        const int32_t r = ReloadPresetTable();
        if (r == kErrNone)
            RefreshAfterImport_();
        return r;
    };
    if (source.IsValid() && HasExtension(file.Name(), ".obj")) {
        CTelmoWin2File reader(m_docWindow, &source, 0, &system, 0);
        if (const int32_t r = reader.ReadObjectPreset(*m_collection); r != kErrNone)
            return r;
        return refresh();
    }
    if (source.IsValid()) {
        const int32_t code = MergeWalk_(
            &source, kRootListType, [this, &source, &system](CSubscriber&, int32_t from) {
                if (const int32_t r = system.ReadObjectList(&source, from, false); r != kErrNone)
                    return r;
                if (C3dObject* root = FirstRoot(system)) {
                    // m_chosen serves as working storage for the new identity: it is filled here,
                    // then used for the object list and for the extras. It is set back to 0 after
                    // the walk.
                    if (const int32_t r = C3dBaseSys::NewObjectListId(m_collection, m_chosen); r != kErrNone)
                        return r;
                    if (const int32_t r = C3dBaseSys::WriteObjectList(m_collection, root, m_chosen);
                        r != kErrNone)
                        return r;
                    static_cast<void>(CopyPresetExtras(&source, m_collection, from, m_chosen));
                }
                // The system has to be emptied before the next list is read, otherwise FirstRoot
                // would find this preset's root again.
                static_cast<void>(system.RemoveAll({.destroy = true}));
                DropPictures(m_imageList);
                return kErrNone;
            });
        if (code != kErrNone)
            return code;
        m_chosen = 0;
        return refresh();
    }
    if (source.ResResult() != kErrCompositeExpected)
        return EnvCode(source);
    // An oldest flat scene file: one preset per top-level object or light other than the sun.
    if (m_preview && m_preview->m_pImage) {
        m_preview->m_pImage->SetIVs(kWhiteThumbnail);
        m_preview->m_fRayTraced = 0;
    }
    const std::string name = NamesText_(1, kImportedObjectName);
    if (m_addDialog)
        m_addDialog->SetName(name.c_str());
    CTelmoOldTelmoFile old(file, m_docWindow);
    if (!old.IsOpen())
        return old.OpenResult() != kErrNone ? old.OpenResult() : kErrFileNotFound;
    if (const int32_t r = old.Import(&system, false); r != kErrNone)
        return r;
    // These pointers are borrowed from the local system and stay usable only until RemoveAll
    // below.
    std::vector<C3dObject*> roots;
    // Two passes put objects ahead of lights, whatever their order in the scene. A scene with a
    // lamp, a cube and the sun gives the cube, then the lamp. Children are left out as roots of
    // their own; they belong to the object above them.
    for (const bool lights : {false, true})
        for (uint32_t i = 0; i < system.Count(); ++i) {
            C3dBase* element = nullptr;
            if (system.ObjectAt(i, element) != kErrNone)
                continue;
            auto* object = dynamic_cast<C3dObject*>(element);
            if (!object || object->Parent())
                continue;
            const bool light = object->FamilyTag() == C3dBase::kFamLight;
            if (lights ? (light && object->ClassTag() != C3dSunLight::kClassTag)
                       : object->FamilyTag() == C3dBase::kFamObject)
                roots.push_back(object);
        }
    // This drops the undo steps of the open document, and within this method it happens for flat
    // files only.
    if (m_docWindow)
        m_docWindow->Document().UndoRing().Clear();
    for (C3dObject* object : roots) {
        const C3dBox& box = object->WorldBounds();
        // Half the height of the bounds: an object reaching from y = 2 to y = 6 gets the link
        // position (0, 2, 0). An empty box counts as height 0, so its limits are not used in the
        // calculation.
        const double half = box.IsEmpty() ? 0.0 : (box.max.y - box.min.y) / 2;
        object->SetLinkPosition(C3dVector(0, half, 0), true);
        object->NotifyChange(C3dObject::NewChangeStamp(), 6);
        if (const int32_t r = C3dBaseSys::NewObjectListId(m_collection, m_chosen); r != kErrNone)
            return r;
        if (const int32_t r = C3dBaseSys::WriteObjectList(m_collection, object, m_chosen); r != kErrNone)
            return r;
        static_cast<void>(WriteThumbnailAndDescription(m_chosen, m_collection, true));
    }
    // Order matters here: the objects are destroyed only after the last one has been written,
    // since the loop above still works with pointers into the system.
    m_chosen = 0;
    static_cast<void>(system.RemoveAll({.destroy = true}));
    return refresh();
}

// ---- Export ----

int32_t CObjMatPresets::ExportPresets()
{
    // Export works on marked presets, so without a table or a mark it beeps and counts the command
    // as handled.
    if (!m_presetTable || !AnyMarked()) {
        PelixBeep_();
        return kUITaken;
    }
    std::string filter;
    if (FilterText_(true, filter) != kErrNone)
        return kErrMemory;
    const int32_t kind = m_kind;
    const size_t slot = kSlots[kind][1];
    // The default name carries the kind's extension, so that the dialog asks about the final file.
    const std::string name = ExportPath(NamesText_(kExportNameItems[kind], kExportName));
    const CFileSp start = CPersisFile::RememberedFolder(slot);
    SFileDialogRequest request;
    request.save = true;
    request.filter = filter.c_str();
    request.initialName = name.c_str();
    request.startFolder = &start;
    CFileSp chosen;
    std::string target;
    // "chosen" is the user's answer and supplies the folder to remember, while "target" is the
    // final path with the extension applied. The later checks and the writing use the target.
    if (const int32_t answer = AskExportTarget_(
            request, chosen, target, [this](const std::string& path) { return ExportPath(path); });
        answer != kErrNone)
        return answer;
    RememberFolder_(slot, chosen);
    if (IsOpenCollection(target))
        return kErrParam;
    PumpPaint();
    const CFileSp targetSpec(target.c_str());
    if (targetSpec.Result() != kErrNone)
        return targetSpec.Result();
    const CPointerBusy busy;
    const CPictureListScope pictures(m_imageList);
    bool created = true;
    const int32_t code = ReplaceThroughTemporary(targetSpec, [this, kind, &created](CFileSp& temporary) {
        // The resource environment creates its own file at this path, so the placeholder is
        // deleted first. The environment is local to the callback and therefore destroyed before
        // ReplaceThroughTemporary gets control back.
        if (const int32_t r = CFile(temporary).Delete(); r != kErrNone)
            return r;
        temporary.ClearTemporaryReservation();
        CResourceEnv env(temporary, CFile::kPermReadWrite, CResourceEnv::kDfFormat, kPresetCreator,
            PresetKind(kind).fileType);
        if (!env.IsValid()) {
            // Tells a file that could not be created from a failure while writing presets; the two
            // are answered differently below.
            created = false;
            return EnvCode(env);
        }
        if (kind == kMaterialPresets)
            return ExportMaterials(&env);
        if (kind == kObjectPresets)
            return ExportObjects(&env);
        return ExportTextures(&env);
    });
    // Materials and textures that cannot be written leave the target as it was.
    if (code != kErrNone && !created && kind != kObjectPresets)
        return kUITaken;
    return code == kErrNone ? kUITaken : code;
}

int32_t CObjMatPresets::ExportMaterials(CResourceEnv* target)
{
    if (!target || !target->IsValid())
        return kErrNone;
    std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    if (!material)
        return kErrMemory;
    // One material object is reused for the whole walk, each read replacing the previous contents.
    // Returning true continues the walk, so a preset that cannot be read or written is left out
    // and the rest are still exported.
    ForEachMarkedFromLast_([&](uint32_t position, int32_t identity) {
        if (ReadMaterialPreset(*material, position, identity) == kErrNone
            && WriteMaterial(*material, target) == kErrNone)
            static_cast<void>(CopyPresetExtras(m_collection, target, identity, material->ResourceId()));
        DropPictures(m_imageList);
        return true;
    });
    return kErrNone;
}

// Works like ExportMaterials: an unusable target ends it without an error, and a failing texture
// is skipped.
int32_t CObjMatPresets::ExportTextures(CResourceEnv* target)
{
    if (!target || !target->IsValid())
        return kErrNone;
    std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
    if (!texture)
        return kErrMemory;
    ForEachMarkedFromLast_([&](uint32_t position, int32_t identity) {
        if (ReadTexturePreset(*texture, position, identity) == kErrNone
            && WriteTexture(*texture, target) == kErrNone)
            static_cast<void>(CopyPresetExtras(m_collection, target, identity, texture->ResourceId()));
        return true;
    });
    return kErrNone;
}

// Stricter than the other two exports: an unusable target is reported, and the first failing
// object ends the walk by returning false, with its error kept in "code" for the caller.
int32_t CObjMatPresets::ExportObjects(CResourceEnv* target)
{
    CSpoolSys* spool = AppSpool();
    if (!spool)
        return kErrMemory;
    CTelmo3dBaseSys system {C3dBaseSysCreation(spool, CDynParms(0, C3dBaseSysCreation::kDocumentGrowth))};
    if (!system.IsValid())
        return kErrMemory;
    if (!target || !target->IsValid())
        return target ? EnvCode(*target) : kErrParam;
    int32_t code = kErrNone;
    ForEachMarkedFromLast_([&](uint32_t, int32_t identity) {
        code = system.ReadObjectList(m_collection, identity, false);
        if (code != kErrNone)
            return false;
        if (C3dObject* root = FirstRoot(system)) {
            // The object list keeps its identity from the open collection. The target is newly
            // created and receives presets from this one collection, so no new identity is
            // requested, whereas an import has to get one to fit in among existing presets.
            code = C3dBaseSys::WriteObjectList(target, root, identity);
            if (code != kErrNone)
                return false;
            static_cast<void>(CopyPresetExtras(m_collection, target, identity, identity));
        }
        static_cast<void>(system.RemoveAll({.destroy = true}));
        DropPictures(m_imageList);
        return true;
    });
    return code;
}
