#include "application/dialogs/MakeMovie.h"
#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWhitePage = 0x00FFFFFF;
constexpr size_t kFilterBytes = 1024;

void Report(int32_t code)
{
    if (code != kErrNone && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(code);
}

// The make-movie dialog proposes the document's name again the next time it is set up.
void ForgetMovieName()
{
    if (CMakeMovie* dialog = CMakeMovie::Current())
        dialog->m_movieRecord.image.header.text1[0] = '\0';
}

// The entries of a filter text list ("put file filter", "get file filter"), each converted from the
// Macintosh character set and ended by a zero byte, the whole by one more; empty when the list
// cannot be read.
void BuildFilter(const char* listName, char* out, size_t size)
{
    std::memset(out, 0, size);
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return;
    CIxText texts(*env, listName, CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone)
        return;
    size_t used = 0;
    for (uint32_t i = 0; i < texts.Entries(); ++i) {
        const size_t n = std::strlen(texts.Text(i)) + 1;
        if (used + n + 1 > size)
            break;
        CIntlSupport::CharMacToWin(out + used, texts.Text(i));
        used += n;
    }
}

// A scene is opened from a name whose extension begins with "qv" in either case, or from a name
// without an extension.
bool IsSceneFileName(const CFileSp& spec)
{
    const std::string path = spec.Name();
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return true;
    const std::string extension = path.substr(dot + 1);
    return extension.size() >= 2 && std::tolower(static_cast<unsigned char>(extension[0])) == 'q'
        && std::tolower(static_cast<unsigned char>(extension[1])) == 'v';
}

// Opens a scene document as a resource environment; its error when it is not usable (never 0).
int32_t OpenSceneEnv(const CFileSp& spec, CFile::EPermission perm, std::unique_ptr<CResourceEnv>& env)
{
    env.reset();
    if (const int32_t code = PoolCreateOwned(env, spec, perm, CResourceEnv::kDfFormat,
            CDocWindow::kDocCreator, CDocWindow::kDocType, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, perm == CFile::kPermRead);
        code != kErrNone)
        return code;
    if (env->IsValid())
        return kErrNone;
    const int32_t code = env->ResResult();
    env.reset();
    return code != kErrNone ? PelixError_(code) : kErrCreation;
}

// Copies the whole file from into the (new, empty) file to.
int32_t CopyFileContents(const CFileSp& from, const CFileSp& to)
{
    CMemBlock* contents = nullptr;
    uint32_t size = 0;
    int32_t code = from.Contents(contents, &size);
    std::unique_ptr<CMemBlock> owned(contents);
    if (code != kErrNone)
        return code;
    CFile file(to);
    if ((code = file.Open(CFile::kPermReadWrite)) != kErrNone)
        return code;
    uint32_t written = size;
    code = file.Write(written, static_cast<const char*>(owned->Get()));
    if (code == kErrNone && written != size)
        code = kErrDiskFull;
    if (code == kErrNone)
        code = file.Flush();
    const int32_t closed = file.Close();
    return code != kErrNone ? code : closed;
}

// Writes a scene document safely: a complete temporary file is made in the target's folder (a copy
// of the target when seed is set, else a new resource file), write fills it through its resource
// environment, its tables reach the disk and it is checked by opening it again; only then does it
// change places with the target. A locked (read-only) target is refused with kErrPermission. On any
// failure the target is as it was and the temporary file is gone; a target that did not exist is not
// left behind either.
template<typename Write> int32_t WriteSceneFileSafely(const CFileSp& target, bool seed, Write write)
{
    const bool existed = CFile(target).Exists() == kErrNone;
    if (seed && !existed)
        return kErrFileNotFound;
    if (existed) {
        // A locked file is never replaced: the exchange would go round its lock.
        bool locked = false;
        if (const int32_t code = CFile(target).IsLocked(locked); code != kErrNone)
            return code;
        if (locked)
            return kErrPermission;
    }
    if (!existed) {
        // The target's name is taken now, so that nothing else can take it while the file is made.
        CFile made(target);
        if (const int32_t code = made.Create(CDocWindow::kDocCreator, CDocWindow::kDocType); code != kErrNone)
            return code;
    }
    CFileSp temporary;
    int32_t code = CFileSp::MakeTemporarySpecSimilarTo(target, temporary);
    if (code == kErrNone) {
        if (seed) {
            code = CopyFileContents(target, temporary);
        } else {
            // The resource file is made afresh under the reserved name, exclusively.
            code = CFile(temporary).Delete();
            temporary.ClearTemporaryReservation();
        }
        if (code == kErrNone) {
            std::unique_ptr<CResourceEnv> env;
            code = OpenSceneEnv(temporary, CFile::kPermReadWrite, env);
            if (code == kErrNone)
                code = write(env.get());
            if (code == kErrNone && !env->WriteAll())
                code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : kErrDamagedMedia);
            if (code == kErrNone && env->Storage() != nullptr)
                code = env->Storage()->Flush();
            env.reset();
        }
        if (code == kErrNone) {
            // The closed file must read back as a scene document before it replaces anything.
            std::unique_ptr<CResourceEnv> check;
            code = OpenSceneEnv(temporary, CFile::kPermRead, check);
        }
        if (code == kErrNone)
            code = CFile::Exchange(temporary, target);
        // After the exchange the temporary name holds the former contents.
        static_cast<void>(CFile(temporary).Delete());
    }
    if (code != kErrNone && !existed)
        static_cast<void>(CFile(target).Delete());
    return code;
}

// What the window adds to the document settings it saves: its render-report switch and the writer's
// version.
void FillWindowSettings(SDocSettingsData& data, uint8_t reportSwitch)
{
    data.windowByte = reportSwitch != 0 ? 1 : 0;
    data.interfaceValues = CDocWindow::kWriterVersion;
}

// The file name of spec without folder and extension.
std::string TitleOf(const CFileSp& spec)
{
    char name[CFileSp::kMaxPath + 1] = {};
    return spec.FileName(name, true) == kErrNone ? name : "";
}

// Values a scene keeps only as keys (a terrain's colour table, a keyed place) exist once it is
// evaluated: an opened or merged scene is brought to its stored current time, and the render set-up
// follows the objects that moved.
int32_t EvaluateAtStoredTime(CTelmo3dDocument& document)
{
    bool changed = false;
    if (const int32_t code = document.EvaluateAt(changed); code != kErrNone)
        return code;
    return document.RebuildObjectTables(true);
}

} // namespace

// Opening ---------------------------------------------------------------------------------------

int32_t CDocWindow::OpenOrMergeDocument(const SOpenOrMerge& open)
{
    const bool merge = open.merge;
    const CFileSp* spec = open.spec;
    const bool optionKey = open.optionKey;
    m_openFailure = COpenFailure();
    CFileSp chosen;
    if (spec == nullptr) {
        const CPersisFile::ESlot slot = merge ? CPersisFile::kSlotMergeScene : CPersisFile::kSlotOpenScene;
        const CFileSp start = CPersisFile::RememberedFolder(slot);
        char filter[kFilterBytes];
        BuildFilter("get file filter", filter, sizeof filter);
        SFileDialogRequest request;
        request.save = false;
        request.filter = filter;
        request.startFolder = &start;
        if (const int32_t code = RunFileDialog(request, chosen); code != kErrNone)
            return code;
        // A folder that cannot be kept is told; the chosen file is still read.
        CPersisFile::RememberFolderOrTell(slot, chosen, "the file is read all the same.");
        spec = &chosen;
    }
    if (!IsSceneFileName(*spec)) {
        m_openFailure = COpenFailure(spec->Name(), kErrGeneric, COpenFailure::kNotAScene, true);
        return kErrGeneric;
    }
    if (const int32_t code = CFile(*spec).Exists(); code != kErrNone) {
        m_openFailure = COpenFailure(spec->Name(), code, COpenFailure::kNoDamage, true);
        return code;
    }
    PrepareForRead_();
    if (!merge) {
        const int32_t result = OpenDocument(*spec);
        if (result == kErrNone)
            m_flags &= ~kFlagOpenDone;
        return result;
    }
    const uint32_t count = m_document.ObjectSystem() != nullptr ? m_document.ObjectSystem()->Count() : 0;
    // A merge with the option comes in alone selected; the selection is given back when nothing
    // comes in.
    std::vector<C3dObject*> selected;
    if (optionKey) {
        uint32_t index = 0;
        while (C3dObject* object = m_document.Selection().Next(index))
            selected.push_back(object);
        static_cast<void>(DeselectAll());
    }
    int32_t result = m_document.OpenScene(
        *spec, {.type = kDocType, .creator = kDocCreator, .takeSky = optionKey, .merge = true});
    if (result == C3dDocument::kOlderForm)
        result = kErrNone;
    const bool merged = result == kErrNone
        || (m_document.ObjectSystem() != nullptr && m_document.ObjectSystem()->Count() != count);
    if (!merged) {
        // Nothing of the file reached the scene: the window is as it was.
        m_openFailure = COpenFailure(spec->Name(), result, m_document.OpenDamagedAt(), true);
        for (C3dObject* object : selected)
            static_cast<void>(m_document.Selection().Add(object, false));
        if (!selected.empty())
            static_cast<void>(SelectionChanged_(0));
        return result;
    }
    // A merged scene is saved under a new name, whatever the merge gave.
    m_flags |= kFlagChanged | kFlagUntitled;
    if (result == kErrNone)
        result = EvaluateAtStoredTime(m_document);
    if (result == kErrNone)
        PostObjInfoChanged(0xFFFF, true);
    else
        m_openFailure = COpenFailure(spec->Name(), result, m_document.OpenDamagedAt(), true);
    return result;
}

int32_t CDocWindow::OpenDocument(const CFileSp& spec)
{
    m_openFailure = COpenFailure();
    if (const int32_t code = CFile(spec).Exists(); code != kErrNone) {
        m_openFailure = COpenFailure(spec.Name(), code, COpenFailure::kNoDamage, true);
        return code;
    }
    // The preview lets go of the old scene's objects; its first frame of the new one shows progress.
    const bool previewShown = IsPreviewScreenVisible();
    static_cast<void>(HidePreviewScreen());
    if (CPreviewScreen* preview = ThePreviewScreen())
        preview->SetBuilt(false);
    static_cast<void>(EndMoviePreview());
    const C3dBaseSys* before = m_document.ObjectSystem();
    int32_t result = m_document.OpenScene(spec, {.type = kDocType, .creator = kDocCreator});
    const bool older = result == C3dDocument::kOlderForm;
    if (older)
        result = kErrNone;
    if (result != kErrNone && m_document.ObjectSystem() == before) {
        // The file could not be read: the document never saw it, and the window keeps its scene,
        // its picture, its name, its change mark and its undo ring.
        m_openFailure = COpenFailure(spec.Name(), result, m_document.OpenDamagedAt(), true);
        if (previewShown)
            static_cast<void>(ShowPreviewScreen());
        return result;
    }
    if (result == kErrNone)
        result = EvaluateAtStoredTime(m_document);
    bool imageTried = false;
    bool imageRead = false;
    if (result == kErrNone) {
        // The window now holds the file's scene as it is stored; only an older form must be saved
        // under a new name.
        m_flags &= ~(kFlagChanged | kFlagUntitled);
        if (older)
            m_flags |= kFlagUntitled;
        // The picture of the scene that was open goes: the render image takes the size the read
        // settings give, white, whether or not a kept image is read over it.
        CImage* image = m_document.RenderImage();
        SDocSettingsData& data = m_document.DocSettings()->Data();
        if (data.renderSize[0] <= 0 || data.renderSize[1] <= 0) {
            // An older file without an image size keeps the window's, or takes the first one.
            const bool sized = image != nullptr && image->UnitsPerRow() > 0 && image->TotalRows() > 0;
            data.renderSize[0] = sized ? int32_t(image->UnitsPerRow()) : C3dDocument::kInitialImageWidth;
            data.renderSize[1] = sized ? int32_t(image->TotalRows()) : C3dDocument::kInitialImageHeight;
            data.renderRegion[0] = 0;
            data.renderRegion[1] = 0;
            data.renderRegion[2] = data.renderSize[1];
            data.renderRegion[3] = data.renderSize[0];
        }
        if (image == nullptr || !image->Resize(uint32_t(data.renderSize[0]), uint32_t(data.renderSize[1]), 0)
            || !image->ResetActiveArea() || !image->SetIVs(kWhitePage))
            result = kErrMemory;
    }
    if (result == kErrNone) {
        CFileSp kept = spec;
        imageTried = true;
        imageRead = LoadKeptImage(kept) == kErrNone;
        static_cast<void>(SceneExportName(spec));
        SetEnableSaveOnChange(true);
        ForgetMovieName();
    }
    C3dRaytraceParm* parms = m_document.RaytraceParms();
    const SDocSettingsData& data = m_document.DocSettings()->Data();
    parms->TakeResumeState(data.renderProgress);
    if (imageTried && !imageRead)
        parms->MarkChanged();
    else
        m_renderFlags &= ~kRenderSceneChanged;
    // Resume words no render of this image can have stored start the next render afresh.
    CImage* image = m_document.RenderImage();
    if (image != nullptr) {
        const CiRect region(
            data.renderRegion[0], data.renderRegion[1], data.renderRegion[2], data.renderRegion[3]);
        const CiRect clipped
            = region.Empty() ? image->TotalArea() : CiRect::Intersection(region, image->TotalArea());
        RestartDamagedRenderState(*parms, clipped);
    }
    if (result != kErrNone) {
        // The file's scene replaced the old one and then failed: the window is left with an empty
        // scene; it still names the former file, so the next save asks for a name rather than
        // writing the empty scene over it.
        m_openFailure = COpenFailure(spec.Name(), result, m_document.OpenDamagedAt(), false);
        m_document.EmptyScene();
        if (AddDefaultGround(false) != kErrNone)
            static_cast<void>(m_document.PrepareLoadedScene({}));
        parms->MarkChanged();
        m_flags |= kFlagChanged | kFlagUntitled;
    }
    return result;
}

int32_t CDocWindow::TellOpenFailure(int32_t result) const
{
    if (result == kErrNone || !m_openFailure.Failed())
        return result;
    if (CApplCore::appl_ != nullptr)
        CApplCore::appl_->NotifyError(m_openFailure.Text(COpenFailure::kInWindow).c_str());
    return kErrCancelled;
}

int32_t CDocWindow::CarrySkyToNewDocument(CDocWindow& oldWindow, CDocWindow& newWindow)
{
    CTelmo3dDocument& from = oldWindow.m_document;
    CTelmo3dDocument& to = newWindow.m_document;
    for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i) {
        C3dCamera* source = from.StandardCamera(i);
        C3dCamera* target = to.StandardCamera(i);
        if (source != nullptr && target != nullptr)
            static_cast<void>(source->CopyTo(*target));
    }
    C3dBaseSys* fromSystem = from.ObjectSystem();
    C3dBaseSys* toSystem = to.ObjectSystem();
    if (fromSystem != nullptr && toSystem != nullptr && from.ObjectCount() > 0 && PrefsBlock().copySky != 0) {
        C3dBase* sky = nullptr;
        if (fromSystem->FindByName(C3dDocument::kSkyName, C3dBase::kFamSky, kClassBase, sky) == kErrNone
            && sky != nullptr) {
            C3dBase* namesake = nullptr;
            if (toSystem->FindByName(C3dDocument::kSkyName, C3dBase::kFamSky, kClassBase, namesake)
                    == kErrNone
                && namesake != nullptr) {
                if (namesake == to.Sky())
                    to.SetSky(nullptr);
                static_cast<void>(toSystem->Remove(namesake, {.destroy = true}));
            }
            if (fromSystem->MoveObject(sky, toSystem) == kErrNone) {
                if (sky == from.Sky())
                    from.SetSky(nullptr);
                if (sky->IsValid())
                    to.SetSky(static_cast<C3dSky*>(sky));
            }
        }
        C3dBase* sun = nullptr;
        if (fromSystem->FindByName(C3dDocument::kSunName, C3dBase::kFamLight, kClassSunLight, sun) == kErrNone
            && sun != nullptr) {
            C3dBase* namesake = nullptr;
            bool replaced = false;
            if (toSystem->FindByName(C3dDocument::kSunName, C3dBase::kFamLight, kClassSunLight, namesake)
                    == kErrNone
                && namesake != nullptr) {
                if (namesake == to.Sun())
                    to.SetSun(nullptr);
                replaced = toSystem->Remove(namesake, {.destroy = true}) == kErrNone;
            }
            if (fromSystem->MoveObject(sun, toSystem) == kErrNone) {
                if (sun == from.Sun())
                    from.SetSun(nullptr);
                if (sun->IsValid())
                    to.SetSun(static_cast<C3dLight*>(sun));
            }
            // The old window's tables must not keep the sun that left, nor the new one the sun that went.
            static_cast<void>(from.RebuildObjectTables(false));
            if (replaced)
                static_cast<void>(to.RebuildObjectTables(true));
        }
    }
    C3dMaterial* kept = oldWindow.m_pDefaultMaterial;
    if (kept != nullptr && kept->IsValid()) {
        if (newWindow.m_pDefaultMaterial == nullptr) {
            C3dMaterial* made = C3dMaterial::CreateDefault();
            if (made == nullptr)
                return kErrMemory;
            made->AddReference();
            newWindow.m_pDefaultMaterial = made;
        }
        static_cast<void>(kept->CopyTo(*newWindow.m_pDefaultMaterial));
    }
    if (from.Clipboard() != nullptr && to.Clipboard() != nullptr)
        return from.Clipboard()->MoveAllTo(to.Clipboard(), false);
    return kErrNone;
}

// Saving ----------------------------------------------------------------------------------------

void CDocWindow::ProposedSaveName(const char* name, char* out, size_t size)
{
    if (size == 0)
        return;
    std::string text = name != nullptr ? name : "";
    size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
        --digits;
    if (digits < text.size()) {
        // The value of the digits plus one, counted in text so that no length overflows.
        std::string number = text.substr(digits);
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
        size_t i = number.size();
        while (i > 0 && number[i - 1] == '9')
            number[--i] = '0';
        if (i == 0)
            number.insert(number.begin(), '1');
        else
            ++number[i - 1];
        text = text.substr(0, digits) + number;
    }
    text += kSceneExtension;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

int32_t CDocWindow::ReplaceFileExtension(CFileSp& spec, const char* extension)
{
    if (spec.IsEmpty())
        return kErrParam;
    std::string path = spec.Name();
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    path += extension;
    if (path.size() > CFileSp::kMaxPath)
        return kErrTooMany;
    CFileSp changed;
    if (const int32_t code = changed.Set(path.c_str()); code != kErrNone)
        return code;
    spec = changed;
    return kErrNone;
}

int32_t CDocWindow::SaveDocument(const SSaving& saving)
{
    const bool saveAs = saving.saveAs;
    const bool copyOnly = saving.copyOnly;
    CFileSp target = m_document.FileSpec();
    char filter[kFilterBytes];
    BuildFilter("put file filter", filter, sizeof filter);
    if (target.IsEmpty() || saveAs) {
        char proposed[CFileSp::kMaxPath + 1] = {};
        ProposedSaveName(m_document.Title(), proposed, sizeof proposed);
        const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotSaveSceneAs);
        SFileDialogRequest request;
        request.save = true;
        request.filter = filter;
        request.initialName = proposed;
        request.startFolder = &start;
        CFileSp chosen;
        if (const int32_t code = RunFileDialog(request, chosen); code != kErrNone)
            return code;
        static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotSaveSceneAs, chosen));
        target = chosen;
    }
    if (const int32_t code = ReplaceFileExtension(target, kSceneExtension); code != kErrNone)
        return code;

    int32_t result = kErrNone;
    {
        const CPointerBusy busy;
        result = WriteSceneFileSafely(target, false, [this](CResourceEnv* env) {
            FillWindowSettings(m_document.DocSettings()->Data(), m_bReportAfterRender);
            return m_document.WriteScene(env);
        });
    }
    {
        const CPointerBusy busy;
        const CProgress progress(1, kSavingProgress);
    }
    if (result != kErrNone || copyOnly)
        return result;

    // The scene is in place: from here on the save has succeeded.
    m_document.UndoRing().Clear();
    m_document.SetFileSpec(target);
    m_document.SetTitle(TitleOf(target).c_str());
    m_flags &= ~kFlagChanged;
    SetEnableSaveOnChange(true);
    ForgetMovieName();
    // The companions are reported on their own: the document itself is saved.
    Report(SaveKeptScene());
    if (PrefsBlock().imageWithScene != 0)
        Report(SaveKeptImage());
    return kErrNone;
}

int32_t CDocWindow::SaveDocSettings(CResourceEnv* env)
{
    CDocSettings* settings = m_document.DocSettings();
    const auto write = [this, settings](CResourceEnv* target) {
        FillWindowSettings(settings->Data(), m_bReportAfterRender);
        settings->TakeFromClock(m_document.Clock());
        uint32_t optimiser = m_document.OptimizerCode();
        settings->TakeFromRenderSetup({m_document.RaytraceParms(), &m_document.EnvParms(), &optimiser});
        return settings->WriteTo(target);
    };
    if (env != nullptr)
        return write(env);
    const CFileSp file = m_document.FileSpec();
    if (file.IsEmpty())
        return kErrFileNotFound;
    return WriteSceneFileSafely(file, true, write);
}

int32_t CDocWindow::SaveFamilySettings(CResourceEnv* env)
{
    if (env == nullptr)
        return kErrParam;
    CFamSettings* families = m_document.FamilySettings();
    CFamilyTable::Current().CopyTo(*families);
    return families->WriteTo(env);
}
