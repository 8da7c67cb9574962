// The sky preset collection: its place, opening it, and writing, reading, removing, adding,
// deleting and merging presets (a sky and its sun light under one number, with a thumbnail and a
// description).
#include "application/presets/SkyFogPresets.h"

#include "application/files/FileDialog.h"
#include "application/files/OldTelmoFile.h"
#include "application/files/PersisFile.h"
#include "application/files/PresetDescription.h"
#include "application/files/Win2File.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/AddPreset.h"
#include "application/presets/PresetKind.h"
#include "application/presets/PresetTableMarks.h"
#include "application/presets/Renumbering.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/UICmFunction.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace {

using presets::AppSpool;
using presets::EnvCode;
using presets::TableIdentities;

// Relative folder and file name of the collection: no absolute path, no climbing out.
bool SafeRelative(const std::string& path)
{
    // The test refuses ".." anywhere in the text, so a plain name such as "a..b.qsk" is refused
    // along with "../b.qsk". An empty text fails first, which keeps front() from being called on
    // an empty string.
    return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos;
}

// Both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b)
{
    // Device and inode are compared instead of the texts, so a link or another spelling of the
    // path still counts as the same file. When either file does not exist the answer is false, as
    // for an export to a new name.
    struct stat sa { };
    struct stat sb { };
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

int32_t CSkyFogPresets::PrepareCollectionPath_(std::string& path)
{
    // Folder and file are joined without a separator, so a non-empty folder has to bring its own
    // trailing slash: "Sky/" and "a.qsk" give "Sky/a.qsk". A slash inside the file name is
    // refused, which leaves the folder part to decide the directory.
    const std::string folder(m_collectionFolder);
    const std::string file(m_collectionFileName);
    if (!SafeRelative(folder + file) || file.empty() || file.find('/') != std::string::npos)
        return kErrParam;
    std::string user;
    std::string installed;
    // The two roots are not equal in weight. Without a user path there is no collection to open
    // and the code is returned, while a failing data folder just leaves "installed" empty and so
    // skips the starter copy.
    for (auto [root, out, isUser] :
        {std::tuple {&m_userRoot, &user, true}, std::tuple {&m_installedRoot, &installed, false}}) {
        CFileSp spec;
        // This code stands when no root was set and no application object exists to resolve one.
        int32_t code = kErrStatus;
        if (!root->empty())
            code = spec.SetRelativeTo((folder + file).c_str(), root->c_str());
        else if (CApplCore::appl_)
            code = isUser ? CApplCore::appl_->ResolvePersRelative((folder + file).c_str(), spec)
                          : CApplCore::appl_->ResolveDataRelative((folder + file).c_str(), spec);
        if (code != kErrNone) {
            if (isUser)
                return code;
            continue;
        }
        *out = spec.Name();
    }
    // The error_code overloads keep the file system calls from throwing. A failed copy is not
    // reported; the path is still handed out, and OpenCollection then opens it for reading and
    // writing.
    std::error_code error;
    if (!std::filesystem::exists(user, error)) {
        const std::filesystem::path parent = std::filesystem::path(user).parent_path();
        px::MakeFolders(parent.c_str(), 0700);
        // The first opening starts from the installed collection when there is one.
        if (!installed.empty() && std::filesystem::is_regular_file(installed, error))
            std::filesystem::copy_file(installed, user, error);
    }
    path = user;
    return kErrNone;
}

// The earlier collection is closed before anything can fail, so after an error the palette has no
// collection rather than the old one. Marks, chosen cell and edit state start afresh with each
// successful opening.
int32_t CSkyFogPresets::OpenCollection()
{
    static_cast<void>(CloseCollection());
    std::string path;
    if (const int32_t r = PrepareCollectionPath_(path); r != kErrNone)
        return r;
    const CFileSp spec(path.c_str());
    if (spec.Result() != kErrNone)
        return spec.Result();
    std::unique_ptr<CResourceEnv> env;
    if (PoolCreateOwned(env, spec, CFile::kPermReadWrite, CResourceEnv::kDfFormat, kPresetCreator, kFileType)
            != kErrNone
        || !env->IsValid())
        return EnvCode(*env);
    // From here the palette owns the environment, and CloseCollection is what deletes it. That is
    // why a failing table below goes through CloseCollection and not through the unique_ptr.
    m_collection = env.release();
    m_collectionPath = path;
    if (const int32_t r = ReloadPresetTable(); r != kErrNone) {
        static_cast<void>(CloseCollection());
        return r;
    }
    // Only the first opening scrolls to the top; a later one keeps the place where the grid was
    // left.
    if (!m_collectionOpenedOnce)
        m_firstVisible = 0;
    ClearMarks_();
    m_chosen = 0;
    m_textEdited = false;
    if (Visible() && m_grid)
        static_cast<void>(m_grid->Invalidated(0));
    m_collectionOpenedOnce = true;
    static_cast<void>(UpdateScroller());
    return kErrNone;
}

// The table pointer is only borrowed, so it is cleared and not deleted, ahead of the collection it
// was obtained from. A repeated call finds null and changes nothing, which lets OpenCollection
// call it unconditionally. The collection's path stays set.
int32_t CSkyFogPresets::CloseCollection()
{
    m_presetTable = nullptr;
    delete m_collection;
    m_collection = nullptr;
    return kErrNone;
}

// Has to follow whatever adds presets to the collection, before the grid or the marks use the
// table. A collection that has no sky yet is not an error: the result is kErrNone with a null
// table, so users of m_presetTable must test it even after success.
int32_t CSkyFogPresets::ReloadPresetTable()
{
    m_presetTable = nullptr;
    if (!m_collection)
        return kErrNone;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!m_collection->GetResTypeTable(kSkyType, table, linkIds))
        return m_collection->ResResult() == kErrNotFound ? kErrNone : m_collection->ResResult();
    // The hold ends with this method, while m_presetTable keeps the bare pointer. MergeSkies
    // therefore takes a hold of its own before it changes entries.
    const CHolder hold(table);
    if (!hold.IsHeld())
        return table->SmResult() != kErrNone ? table->SmResult() : kErrMemory;
    m_presetTable = table;
    return kErrNone;
}

// A missing sun counts as success, so callers can clear a number without knowing whether it is in
// use.
int32_t CSkyFogPresets::RemoveSun_(CResourceEnv* env, int32_t number)
{
    CResEntry entry;
    if (!env->GetResEntry(CResRef(kSunType, number), entry))
        return kErrNone;
    std::unique_ptr<C3dBase> made(C3dSunLight::New());
    auto* sun = dynamic_cast<C3dSunLight*>(made.get());
    if (!sun)
        return kErrMemory;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    // The sun is read so that it can remove its own resource. One that cannot be read still has to
    // free its number, so its bare entry is removed instead.
    if (sun->ReadResource(env, block, number) == kErrNone)
        return sun->RemoveResource(block, number);
    return env->RemoveResEntry(CResRef(kSunType, number)) ? kErrNone : env->ResResult();
}

// The sky decides the number and the sun follows, because LoadPreset finds the light by the sky's
// number. Both the passed sky and the preview sun keep the new number afterwards; callers read it
// from sky.ResourceId() to store the thumbnail and description under it.
int32_t CSkyFogPresets::WriteSkyPreset(C3dSky& sky, CResourceEnv* env)
{
    C3dSunLight* sun = PreviewSun();
    if (!env || !sun)
        return kErrParam;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    sky.RenewResourceId();
    // Each preset stores cloud textures of its own: one shared with another preset would go with it.
    for (int32_t slot = 0; slot < 2; ++slot)
        if (C3dTexture* texture = sky.CloudTexture(slot))
            texture->RenewResourceId();
    {
        // The renumbering covers the sky's write alone. It ends with this block, before the sun is
        // given its number explicitly.
        const CRenumbering renumbering;
        if (const int32_t r = sky.WriteResource(env, block); r != kErrNone)
            return r;
    }
    const int32_t number = sky.ResourceId();
    // A stale sun of the number would pair the new sky with the wrong light.
    int32_t code = RemoveSun_(env, number);
    if (code == kErrNone) {
        sun->SetResourceId(number);
        code = sun->WriteResource(env, block);
    }
    // A sky whose sun could not be stored is taken out again, since LoadPreset would fail on it.
    // The sun's error is what the caller gets, whatever the removal answers.
    if (code != kErrNone)
        static_cast<void>(sky.RemoveResource(block, number));
    return code;
}

// Sky and preview sun are overwritten in place, so a failure at the sun leaves the new sky already
// loaded. Callers that need the former sun must save it first, as ExportToFile does.
int32_t CSkyFogPresets::LoadPreset(C3dSky& sky, uint32_t position, int32_t& number)
{
    if (!m_collection)
        return kErrNotFound;
    // With a collection but no table nothing is read: the preview is merely placed and number
    // stays as the caller set it. A result of kErrNone therefore does not by itself prove that a
    // preset was loaded.
    if (!m_presetTable || !m_preview)
        return m_preview ? m_preview->PlaceForSkyPreview() : kErrStatus;
    C3dSunLight* sun = PreviewSun();
    if (!sun)
        return kErrStatus;
    CSubscriber block(CSuCreation(m_collection, 0));
    if (!block.IsValid())
        return kErrMemory;
    int32_t mark = 0;
    if (!PresetAt(position, number, mark))
        return kErrParam;
    if (const int32_t r = sky.ReadResource(m_collection, block, number); r != kErrNone)
        return r;
    const int32_t read = sun->ReadResource(m_collection, block, number);
    // The name is set again even after a failed read, so the preview sun carries kSunName whatever
    // the stored preset brought along.
    sun->SetName(CPreviewObject::kSunName);
    if (read != kErrNone)
        return read;
    return m_preview->PlaceForSkyPreview();
}

int32_t CSkyFogPresets::RemoveSkyPreset(int32_t number, CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return kErrMemory;
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    std::unique_ptr<C3dBase> made(C3dSunLight::New());
    if (!sky || !dynamic_cast<C3dSunLight*>(made.get()))
        return kErrMemory;
    // Reading comes before removing because the sky object removes its own resource. If the read
    // fails, nothing has been taken from the environment yet.
    if (const int32_t r = sky->ReadResource(env, block, number); r != kErrNone)
        return r;
    if (const int32_t r = sky->RemoveResource(block, number); r != kErrNone)
        return r;
    static_cast<void>(RemoveSun_(env, number));
    // A preset may lack a thumbnail or description, so the results of these removals are ignored.
    env->RemoveResEntry(CResRef(kThumbnailType, number));
    env->RemoveResEntry(CResRef(kDescriptionType, number));
    return kErrNone;
}

int32_t CSkyFogPresets::WriteThumbnailAndDescription(int32_t number, CResourceEnv* env)
{
    CSpoolSys* spool = AppSpool();
    if (!env || !spool)
        return kErrNone;
    {
        CImage thumbnail(
            CImCreation(spool, uint32_t(m_previewRect.Width()), uint32_t(m_previewRect.Height())));
        if (thumbnail.IsValid()) {
            // Cleared first, so that without a preview picture the thumbnail holds zeros and not
            // leftover memory.
            thumbnail.ZeroIVs();
            if (m_preview && m_preview->m_pImage)
                thumbnail.CopyIVs(m_preview->m_pImage);
            CImParms parms(false);
            parms.SetReference(CResRef(kThumbnailType, number));
            static_cast<void>(CResourceEnv::AddResource(env, &thumbnail, parms, true));
        }
    }
    // A description already stored under the number wins: it is neither overwritten nor shown. The
    // thumbnail above has been handled by then, so the early return skips only the texts.
    CResEntry taken;
    if (env->GetResEntry(CResRef(kDescriptionType, number), taken))
        return kErrNone;
    // The texts come from the add dialog even when no dialog was used. ImportOldFile relies on
    // this and sets the dialog's name before it stores its presets.
    CPresetDescription description {CSuCreation(spool, 0)};
    if (m_addDialog)
        static_cast<void>(m_addDialog->GetDescription(description));
    // Name and text are copied out before the write, and they are shown only when the description
    // was really stored.
    const std::string name = description.Name();
    const std::string text = description.Description();
    if (WriteResourceBlock(env, &description, CResRef(kDescriptionType, number)) == kErrNone)
        ShowTexts_(name, text);
    return kErrNone;
}

// Copies between two files, so nothing is shared: picture and texts are read from the source,
// rebuilt in the application's spool and written to the target. Each half may fail by itself and
// the answer is still kErrNone, as a preset is usable without them.
int32_t CSkyFogPresets::CopyPresetExtras(CSpoolSys* source, CResourceEnv* target, int32_t from, int32_t to)
{
    CSpoolSys* spool = AppSpool();
    auto* env = dynamic_cast<CResourceEnv*>(source);
    if (!env || !target || !spool)
        return kErrNone;
    {
        CImParms parms(true);
        parms.SetReference(CResRef(kThumbnailType, from));
        CImage* thumbnail = nullptr;
        const CImCreation creation(spool, uint32_t(m_previewRect.Width()), uint32_t(m_previewRect.Height()));
        if (LoadImageFromResource(thumbnail, CImCreation(env, creation.Width(), creation.Height()), parms)
                == kErrNone
            && thumbnail) {
            CImage copy(creation);
            if (copy.IsValid() && copy.CopyIVs(thumbnail)) {
                CImParms out(false);
                out.SetReference(CResRef(kThumbnailType, to));
                static_cast<void>(CResourceEnv::AddResource(target, &copy, out, true));
            }
        }
        // Reached on every path through the block; deleting null is harmless when nothing was
        // loaded.
        delete thumbnail;
    }
    CPresetDescription read {CSuCreation(env, 0)};
    if (ReadResourceBlock(env, &read, CResRef(kDescriptionType, from)) != kErrNone)
        return kErrNone;
    CPresetDescription copy {CSuCreation(spool, 0)};
    copy.SetName(read.Name().c_str());
    copy.SetDescription(read.Description().c_str());
    // The old entry goes first, so the target number ends up with the copied description. This
    // happens only after the source's description was read, so a source without one leaves the
    // target's alone.
    target->RemoveResEntry(CResRef(kDescriptionType, to));
    static_cast<void>(WriteResourceBlock(target, &copy, CResRef(kDescriptionType, to)));
    return kErrNone;
}

int32_t CSkyFogPresets::AddPreset()
{
    if (!m_collection)
        return kErrFileNotFound;
    if (!m_sky)
        return kErrStatus;
    if (const int32_t r = WriteSkyPreset(*m_sky, m_collection); r != kErrNone)
        return r;
    const int32_t number = m_sky->ResourceId();
    static_cast<void>(WriteThumbnailAndDescription(number, m_collection));
    if (const int32_t r = ReloadPresetTable(); r != kErrNone)
        return r;
    // The marks live in the table's entries, so this has to come after the reload. The new preset
    // becomes the only marked one: if it got number 7, the entry with number 7 receives 1 and the
    // others 0.
    for (uint32_t i = 0; i < PresetCount(); ++i) {
        int32_t at = 0;
        int32_t mark = 0;
        if (PresetAt(i, at, mark))
            SetMark(i, at == number ? 1 : 0);
    }
    // The grid moves to the end once the presets fill it. With 12 cells, an 11th preset leaves the
    // scroll position alone and a 12th changes it.
    if (PresetCount() >= CellCount())
        m_firstVisible = ScrolledToEnd(PresetCount());
    static_cast<void>(UpdateScroller());
    static_cast<void>(DrawGrid());
    return kErrNone;
}

int32_t CSkyFogPresets::DeleteSelectedPresets()
{
    bool removed = false;
    ForEachMarkedFromLast_([this, &removed](uint32_t, int32_t number) {
        // Before the last remaining preset goes, the table pointer is dropped, so nothing can
        // reach the table through it afterwards.
        if (PresetCount() == 1)
            m_presetTable = nullptr;
        static_cast<void>(RemoveSkyPreset(number, m_collection));
        // Set for each marked preset, even when its removal failed, so the grid is shown afresh
        // whenever something was marked.
        removed = true;
        return true;
    });
    if (removed)
        ShowFromStart_();
    return kErrNone;
}

// The preview sun carries each light across, because WriteSkyPreset stores that very sun;
// afterwards it holds the last one read. An error stops the merge midway and the presets already
// written stay in the collection.
int32_t CSkyFogPresets::MergeSkies(CResourceEnv* source)
{
    if (!m_collection)
        return kErrNotFound;
    if (!source || source == m_collection)
        return kErrParam;
    C3dSunLight* sun = PreviewSun();
    if (!sun)
        return kErrStatus;
    CSubscriber block(CSuCreation(source, 0));
    if (!block.IsValid())
        return kErrMemory;
    uint32_t at = 0;
    const bool marked = ClearMarksKeepLast_(at);
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    if (!sky)
        return kErrMemory;
    std::vector<int32_t> numbers;
    int32_t code = kErrNone;
    if (!TableIdentities(source, kSkyType, numbers, code))
        return code;
    const uint32_t count = uint32_t(numbers.size());
    for (uint32_t counter = count; counter > 0; --counter) {
        // Both directions give the same final order. For a source A, B, C without a mark, C, B, A
        // are appended in turn. With a mark, A, B, C are each inserted at the same position, every
        // one pushing the former back, which again gives C, B, A.
        const int32_t from = numbers[marked ? count - counter : counter - 1];
        if (const int32_t r = sky->ReadResource(source, block, from); r != kErrNone)
            return r;
        const int32_t read = sun->ReadResource(source, block, from);
        sun->SetName(CPreviewObject::kSunName);
        if (read != kErrNone)
            return read;
        if (const int32_t r = WriteSkyPreset(*sky, m_collection); r != kErrNone)
            return r;
        const int32_t to = sky->ResourceId();
        static_cast<void>(CopyPresetExtras(source, m_collection, from, to));
        if (const int32_t r = ReloadPresetTable(); r != kErrNone)
            return r;
        if (marked && m_presetTable) {
            CHolder hold(m_presetTable, true);
            if (!hold.IsHeld())
                return kErrMemory;
            // The preset just written is the last entry, and it is copied before RemoveAt because
            // the removal drops it from the array. With 5 old presets and the mark at 2, last is 5
            // and the entry moves from 5 to 2. The minimum keeps the position within the shortened
            // table.
            const uint32_t last = m_presetTable->Count() - 1;
            CResEntry moved = m_presetTable->Entries()[last];
            moved.SetUser0(1);
            m_presetTable->RemoveAt(last);
            m_presetTable->InsertAt(std::min(at, last), &moved);
        }
    }
    return kErrNone;
}

// ---- Import and export of a chosen file ----

bool CSkyFogPresets::IsSkyFile(const std::string& path)
{
    // Folders are not cut off first, but that does no harm: "/a.sky/b" yields the tail ".sky/b"
    // and is no match, while "/a/b.SKY" is one.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string tail = path.substr(dot);
    // The cast to uint8_t is needed because tolower is undefined for the negative values a char
    // above 127 can have.
    std::transform(
        tail.begin(), tail.end(), tail.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    return tail == ".sky";
}

std::string CSkyFogPresets::ExportPath(const std::string& chosen)
{
    // A dot counts only behind the last slash, otherwise a folder name would be cut: "/my.d/Sky"
    // becomes "/my.d/Sky.qsk" and "/d/Sky.v2.old" becomes "/d/Sky.v2.qsk". A path that already
    // ends in ".qsk" comes back unchanged, so applying this twice is harmless.
    const size_t slash = chosen.rfind('/');
    const size_t dot = chosen.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return chosen.substr(0, dot) + kExtension;
    return chosen + kExtension;
}

// The presets go straight into the open collection, and the table is not reloaded here; ImportFile
// does that.
int32_t CSkyFogPresets::ReadSkyFile(CResourceEnv* source)
{
    if (!m_collection || !source)
        return kErrNotFound;
    CWin2File reader(source, 0, nullptr, 0);
    return reader.ReadSkyPreset(*m_collection);
}

int32_t CSkyFogPresets::ImportFile(const std::string& path)
{
    if (!m_collection)
        return kErrNotFound;
    if (SameFile(path, m_collectionPath))
        return kErrParam;
    const CFileSp spec(path.c_str());
    if (spec.Result() != kErrNone)
        return spec.Result();
    CResourceEnv source(spec, CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator, kFileType);
    // The code matters to ImportPresets, which turns to the old format when it is
    // kErrCompositeExpected.
    if (!source.IsValid())
        return EnvCode(source);
    const int32_t read = IsSkyFile(path) ? ReadSkyFile(&source) : MergeSkies(&source);
    // Once the file is open the answer is kUITaken whatever the reading gave; the table and grid
    // are renewed only after a successful read.
    if (read == kErrNone && ReloadPresetTable() == kErrNone) {
        HideTexts_();
        static_cast<void>(UpdateScroller());
        static_cast<void>(DrawGrid());
    }
    return kUITaken;
}

int32_t CSkyFogPresets::ExportToFile(const std::string& chosen)
{
    std::vector<uint32_t> marked;
    for (uint32_t i = 0; i < PresetCount(); ++i) {
        int32_t number = 0;
        int32_t mark = 0;
        if (PresetAt(i, number, mark) && mark != 0)
            marked.push_back(i);
    }
    if (marked.empty() || !m_collection) {
        PelixBeep_();
        return kUITaken;
    }
    const std::string target = ExportPath(chosen);
    if (SameFile(target, m_collectionPath))
        return kErrParam;
    C3dSunLight* previewSun = PreviewSun();
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    std::unique_ptr<C3dBase> made(C3dSunLight::New());
    auto* saved = dynamic_cast<C3dSunLight*>(made.get());
    if (!sky || !saved || !previewSun)
        return kErrMemory;
    // LoadPreset reads every exported light into the preview sun, so its present state is kept
    // here and put back after the loop.
    if (const int32_t r = saved->CopySun(*previewSun); r != kErrNone)
        return r;
    // The temporary file lies beside the target, so the rename stays within one folder. A leftover
    // from an earlier export is removed first, as its presets would otherwise be opened along with
    // the new ones.
    const std::string temporary = target + ".part";
    std::error_code error;
    std::filesystem::remove(temporary, error);
    bool complete = false;
    {
        CResourceEnv env(CFileSp(temporary.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat,
            kPresetCreator, kFileType);
        if (env.IsValid()) {
            complete = true;
            // Writing backwards cancels the reversal in MergeSkies. Marked presets A, B, C are
            // stored as C, B, A, and importing that file brings them back as A, B, C.
            for (auto at = marked.rbegin(); at != marked.rend(); ++at) {
                int32_t number = 0;
                if (LoadPreset(*sky, *at, number) != kErrNone)
                    continue;
                // A preset that cannot be written is skipped.
                if (WriteSkyPreset(*sky, &env) != kErrNone)
                    continue;
                static_cast<void>(CopyPresetExtras(m_collection, &env, number, sky->ResourceId()));
            }
        }
    }
    static_cast<void>(previewSun->CopySun(*saved));
    if (m_preview)
        static_cast<void>(m_preview->PlaceForSkyPreview());
    // The environment's block has ended by now, so the file is closed before it is renamed. If the
    // rename fails, the temporary file is deleted and an existing target stays as it was.
    if (complete)
        std::filesystem::rename(temporary, target, error);
    if (!complete || error)
        std::filesystem::remove(temporary, error);
    return kUITaken;
}

// ---- The import and export commands ----

std::string CSkyFogPresets::FilterText(const char* list) const
{
    // The list is a run of texts, each closed by a zero byte, with one more zero at the end: "a"
    // and "b" become a, 0, b, 0, 0. The zeros are part of the string, so it must be passed on by
    // data() and not be rebuilt from a C string.
    std::string filter;
    if (ResEnv()) {
        CIxText texts(*ResEnv(), list, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0) {
            for (uint32_t i = 0; i < texts.Entries(); ++i) {
                const char* text = texts.Text(i);
                std::string converted(text ? text : "");
                if (!converted.empty())
                    CIntlSupport::CharMacToWin(converted.data(), converted.c_str());
                filter += converted;
                filter.push_back('\0');
            }
            filter.push_back('\0');
            return filter;
        }
    }
    return FilterPair("Telmo files(*.sky)", "*.sky") + FilterPair("All files(*.*)", "*.*")
        + std::string(1, '\0');
}

int32_t CSkyFogPresets::ImportPresets()
{
    if (!m_collection)
        return kErrNotFound;
    const std::string filter = FilterText(kImportFilterList);
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotSkyPresetImport);
    SFileDialogRequest request;
    // The request only points at filter and start, so both must outlive the dialog call.
    request.filter = filter.data();
    request.startFolder = &start;
    CFileSp chosen;
    if (const int32_t code = AskFile_(request, chosen); code != kErrNone)
        return code;
    // Remembered before the import, so the folder is kept even when the chosen file turns out to
    // be unreadable.
    RememberFolder_(CPersisFile::kSlotSkyPresetImport, chosen);
    const std::string path = chosen.Name();
    const int32_t code = ImportFile(path);
    return code == kErrCompositeExpected ? ImportOldFile(path) : code;
}

// The work sky and the preview sun serve as buffers for the presets read, so the palette's current
// sky is replaced by what the file holds.
int32_t CSkyFogPresets::ImportOldFile(const std::string& path)
{
    if (!m_collection || !m_sky || !PreviewSun())
        return kErrNotFound;
    const CFileSp spec(path.c_str());
    COldTelmoFile reader(spec);
    if (!reader.IsOpen())
        return reader.OpenResult() != kErrNone ? reader.OpenResult() : kErrFileNotFound;
    // The thumbnails of these presets are white.
    if (m_preview && m_preview->m_pImage) {
        // WriteThumbnailAndDescription copies the preview's picture, so painting that picture
        // white before the loop is what makes the thumbnails white.
        m_preview->m_pImage->SetIVs(0x00FFFFFFu);
        m_preview->m_preview.Restart(m_preview->m_preview.m_fPending);
    }
    if (m_addDialog)
        m_addDialog->SetName(NamesText_(0, kDefaultImportName).c_str());
    {
        const CPointerBusy busy;
        // Any code other than kErrNone ends the loop, be it the end of the file or a reading
        // error; presets stored so far remain. A preset that cannot be written is passed over and
        // reading goes on.
        while (reader.ReadSkyPreset(m_sky, PreviewSun()) == kErrNone) {
            PreviewSun()->SetName(CPreviewObject::kSunName);
            if (WriteSkyPreset(*m_sky, m_collection) == kErrNone)
                static_cast<void>(WriteThumbnailAndDescription(m_sky->ResourceId(), m_collection));
        }
    }
    if (ReloadPresetTable() == kErrNone) {
        HideTexts_();
        static_cast<void>(UpdateScroller());
        static_cast<void>(DrawGrid());
    }
    return kUITaken;
}

int32_t CSkyFogPresets::ExportPresets()
{
    // Checked before the dialog opens, so nobody chooses a file name for an empty export.
    if (!AnyMarked()) {
        PelixBeep_();
        return kUITaken;
    }
    const std::string filter = FilterText(kExportFilterList);
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotSkyPresetExport);
    char name[256];
    CIntlSupport::ConvertToSys(
        name, sizeof name, NamesText_(1, kDefaultExportName).c_str(), CIntlSupport::kSystem8Bit);
    SFileDialogRequest request;
    request.save = true;
    request.filter = filter.data();
    request.startFolder = &start;
    request.initialName = name;
    CFileSp chosen;
    std::string target;
    // The final path is worked out by ExportPath during the dialog. ExportToFile applies it once
    // more, which changes nothing for a name already ending in ".qsk".
    if (const int32_t code = AskExportTarget_(request, chosen, target, &CSkyFogPresets::ExportPath);
        code != kErrNone)
        return code;
    RememberFolder_(CPersisFile::kSlotSkyPresetExport, chosen);
    return ExportToFile(target);
}
