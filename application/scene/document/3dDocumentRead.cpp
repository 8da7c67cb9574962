/*
 * Reads a scene file into an object system of its own and, once the read has succeeded, either
 * replaces the document's scene with it or merges it in. OpenScene picks a reader by the kind of
 * file found: the current composite form, the older composite form or a flat file. The clock,
 * settings and render values that a read may change are saved beforehand and put back when reading
 * or merging fails, and the file's pictures are collected in a separate global list for the same
 * reason. PrepareLoadedScene then supplies what the document needs around the objects: render
 * image, cameras, sky, sun, tables and selection. It must run after the new objects are in place,
 * since it finds them by name in the document's system.
 */
#include "application/scene/document/3dDocument.h"

#include "application/files/FileBytes.h"
#include "application/files/OldTelmoFile.h"
#include "application/files/Win2DocSettings.h"
#include "application/files/Win2File.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/DefaultSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

CSpoolSys* ApplicationSpool()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// Item index of the application's text list name, or fallback when the list or item is missing.
struct SInterfaceText {
    SInterfaceText(const char* list, uint32_t index, const char* fallback)
    {
        // The fallback goes in first and is overwritten only when the list loads, the index exists
        // and the item is not empty. Copying at most 255 characters into a zeroed array leaves the
        // text terminated, and strncpy's zero padding wipes the rest of a longer fallback.
        std::strncpy(text, fallback, sizeof text - 1);
        CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
        if (!env)
            return;
        CIxText texts(*env, list, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && index < texts.Entries()
            && texts.Text(index)[0] != '\0')
            std::strncpy(text, texts.Text(index), sizeof text - 1);
    }
    char text[256] = {};
};

// Removes and deletes every element of a system, then the system.
void DeleteSystem(C3dBaseSys*& system)
{
    // Clearing the caller's pointer makes a second call harmless. OpenScene relies on this, as its
    // failure path may reach a system that was never handed over.
    if (system == nullptr)
        return;
    static_cast<void>(system->RemoveAll({.destroy = true}));
    delete system;
    system = nullptr;
}

// The pictures of a list released (each owner dropped, each use lowered), the list deleted.
void DeletePictureList(CPictTexture::CImageList*& list)
{
    if (list == nullptr)
        return;
    list->DropAll();
    delete list;
    list = nullptr;
}

// The element of the given tags and name in system, or null.
C3dBase* Find(C3dBaseSys* system, const char* name, uint32_t family, uint32_t classTag)
{
    C3dBase* element = nullptr;
    if (system == nullptr || system->FindByName(name, family, classTag, element) != 0)
        return nullptr;
    return element;
}

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

// Holds the document values that a read may overwrite before its success is known. A member that a
// reader starts to change needs a field here and a line in both SaveReadState_ and
// RestoreReadState_, or a failed open will leave the file's value in the document.
struct C3dDocument::SReadState {
    z3dCAnimManager clock;
    SDocSettingsData settings;
    SFamSettingsData families;
    uint32_t modeWord = 0;
    uint32_t optimizerCode = 0;
    int32_t quality = 0;
    int32_t accelLevel = 0;
    int32_t goodSamples = 0;
    int32_t bestSamples = 0;
    int32_t maxDepth = 0;
    int32_t shadowSamples = 0;
    double focalDistance = 0;
    double aperture = 0;
    int32_t renderState = 0;
    int32_t resume[C3dRaytraceParm::kResumeWords] = {};
};

void C3dDocument::SaveReadState_(SReadState& state) const
{
    state.clock = m_clock;
    state.settings = m_docSettings.Data();
    state.families = m_famSettings.Data();
    state.modeWord = m_envParm.m_nFlags;
    state.optimizerCode = m_optimizerCode;
    state.quality = m_raytrace.m_nQuality;
    state.accelLevel = m_raytrace.m_nAccelLevel;
    state.goodSamples = m_raytrace.m_nGoodSamples;
    state.bestSamples = m_raytrace.m_nBestSamples;
    state.maxDepth = m_raytrace.m_nMaxDepth;
    state.shadowSamples = m_raytrace.m_nShadowSamples;
    state.focalDistance = m_raytrace.m_eFocalDistance;
    state.aperture = m_raytrace.m_eAperture;
    state.renderState = m_raytrace.m_nRenderState;
    std::copy(std::begin(m_raytrace.m_resume), std::end(m_raytrace.m_resume), std::begin(state.resume));
}

// Mirrors SaveReadState_ field by field. It covers values only: scene objects need no restoring
// because they are read into a separate system.
void C3dDocument::RestoreReadState_(const SReadState& state)
{
    m_clock = state.clock;
    m_docSettings.Data() = state.settings;
    m_famSettings.Data() = state.families;
    m_envParm.m_nFlags = state.modeWord;
    m_optimizerCode = state.optimizerCode;
    m_raytrace.m_nQuality = state.quality;
    m_raytrace.m_nAccelLevel = state.accelLevel;
    m_raytrace.m_nGoodSamples = state.goodSamples;
    m_raytrace.m_nBestSamples = state.bestSamples;
    m_raytrace.m_nMaxDepth = state.maxDepth;
    m_raytrace.m_nShadowSamples = state.shadowSamples;
    m_raytrace.m_eFocalDistance = state.focalDistance;
    m_raytrace.m_eAperture = state.aperture;
    m_raytrace.m_nRenderState = state.renderState;
    std::copy(std::begin(state.resume), std::end(state.resume), std::begin(m_raytrace.m_resume));
}

// Opens or merges a file and returns kErrNone, an error, or kOlderForm, which means success with a
// file in an older format. Until the read has succeeded, the document's own objects are not
// touched.
int32_t C3dDocument::OpenScene(const CFileSp& spec, const SSceneOpening& opening)
{
    const bool merge = opening.merge;
    // takeSky counts only for a merge; a plain open always uses kModeOpen.
    const int32_t mode = !merge ? kModeOpen : opening.takeSky ? kModeMergeTakeSky : kModeMergeKeepSky;
    m_openDamagedAt = CCmFile::kNoDamage;
    C3dBaseSys* read = CreateObjectSystem(C3dBaseSysCreation(ApplicationSpool()));
    if (read == nullptr)
        return kErrMemory;
    // What the read changes before it is known to succeed, put back on failure.
    const auto before = std::make_unique<SReadState>();
    SaveReadState_(*before);
    std::unique_ptr<CResourceEnv> env;
    if (PoolCreateOwned(env, spec, CFile::kPermRead, CResourceEnv::kDfFormat, opening.creator, opening.type,
            nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, true)
        != kErrNone) {
        DeleteSystem(read);
        return kErrMemory;
    }

    // The file's pictures are collected in a list of their own until the read is over.
    CPictTexture::CImageList* pictures = nullptr;
    int32_t result = CPictTexture::CImageList::CreateFor(pictures);
    CPictTexture::CImageList* previous = nullptr;
    // From here the file's pictures list is the global one. The exchanged list is kept so that it
    // can be put back on failure, or deleted or merged on success.
    if (result == kErrNone)
        previous = CPictTexture::CImageList::ExchangeGlobal(pictures);

    bool oldFormat = false;
    if (result == kErrNone) {
        const CPointerBusy busy;
        if (env->IsValid()) {
            m_raytrace.MarkChanged();
            uint8_t qvc = 0;
            // A failed test leaves qvc at 0, and the file is then read in the current form.
            static_cast<void>(IsQvcFile(spec, qvc));
            if (m_pTreeData != nullptr)
                m_pTreeData->SetLoaded(false);
            result = qvc != 0 ? ReadWin2Scene(env.get(), merge, read, mode)
                              : ReadScene(env.get(), merge, read, mode);
            oldFormat = qvc != 0;
        } else if (env->ResResult() == kErrCompositeExpected) {
            // Not a composite file, so the resource environment is let go before the flat reader
            // opens the same file. With env gone, m_openDamagedAt stays at kNoDamage for flat
            // files.
            env.reset();
            result = ReadFlatFile_(spec, read, merge);
            oldFormat = true;
        } else {
            result = PelixError_(env->ResResult());
        }
    }
    // Where the file was found damaged, for the message that tells of it.
    if (env)
        m_openDamagedAt = env->DamagedAt();
    if (result == kErrNone) {
        // The undo actions still reach the scene's objects, which the read replaces or joins: they
        // go before the scene changes, and only once the file is known to be sound.
        m_undo.Clear();
        if (merge) {
            // A successful merge has moved the elements out, so read is deleted as an empty shell.
            // After a failure it still owns its elements, and the error path below destroys them
            // with it.
            result = MergeInto_(read, mode);
            if (result == kErrNone)
                DeleteSystem(read);
        } else {
            Replace_(read, spec);
            // The document owns the system now; the pointer is cleared so that nothing below can
            // delete it.
            read = nullptr;
        }
    }

    if (result != kErrNone) {
        DeleteSystem(read);
        if (previous != nullptr || pictures != nullptr) {
            // The previous list becomes global again before the file's list is deleted, so the
            // global list never refers to a deleted one.
            CPictTexture::CImageList::ExchangeGlobal(previous);
            DeletePictureList(pictures);
        }
        RestoreReadState_(*before);
        return result;
    }
    pictures->RenumberWithIdentities();
    if (!merge) {
        // After a plain open no object of the old scene is left to use the old pictures. After a
        // merge both sets are needed, so the old entries move into the file's list, which stays
        // global, and only the emptied list is deleted.
        DeletePictureList(previous);
    } else if (previous != nullptr) {
        static_cast<void>(pictures->TakeEntries(*previous));
        DeletePictureList(previous);
    }
    // The new objects are already in the document at this point, so an error from here on is
    // returned without putting the earlier state back.
    result = PrepareLoadedScene({.oldFormat = oldFormat, .merge = merge});
    if (result == kErrNone && oldFormat && m_clock.AutoKey()) {
        bool changed = false;
        if (AutoKeyScene(changed) == kErrNone && changed) {
            KeyAdded();
            m_clock.ExtendDurationToCurrentTime();
        }
    }
    m_raytrace.TakeResumeState(m_docSettings.Data().renderProgress);
    env.reset();
    // kOlderForm is reported only in place of success; an error from the preparation goes out
    // unchanged.
    return result == kErrNone && oldFormat ? kOlderForm : result;
}

// Takes ownership of read. The scene is cleared while its system still exists, because the
// clearing works on that system's elements; only then is it deleted and exchanged. When the file
// name cannot be had, the title becomes empty.
void C3dDocument::Replace_(C3dBaseSys* read, const CFileSp& spec)
{
    ClearScene();
    delete m_pSystem;
    m_pSystem = read;
    m_fileSpec = spec;
    char name[CFileSp::kMaxPath + 1] = {};
    SetTitle(spec.FileName(name, true) == kErrNone ? name : "");
}

// Moves the elements of read into the document's system. Beforehand it settles which sky and sun
// stay and drops the file's cameras. If the move fails, elements already moved are sent back and
// the document's own sky and sun are still there.
int32_t C3dDocument::MergeInto_(C3dBaseSys* read, int32_t mode)
{
    // The sky and sun that do not stay: the document's own go only once the merge has succeeded.
    C3dBase* oldSky = nullptr;
    C3dBase* oldSun = nullptr;
    if (mode == kModeMergeTakeSky) {
        // Looked up before the move, while the names can only mean the document's own elements.
        // Afterwards the file's sky and sun would be found under the same names.
        oldSky = FindElement(kSkyName, C3dBase::kFamSky, kClassBase);
        oldSun = FindElement(kSunName, C3dBase::kFamLight, kClassSunLight);
    } else {
        for (C3dBase* element : {Find(read, kSkyName, C3dBase::kFamSky, kClassBase),
                 Find(read, kSunName, C3dBase::kFamLight, kClassSunLight)})
            if (element != nullptr)
                static_cast<void>(read->Remove(element, {.destroy = true}));
    }
    // The document keeps its own cameras; a perspective camera inside a hierarchy cannot be told
    // apart from its objects, so it comes along with a warning.
    bool warned = false;
    uint32_t position = 0;
    // After a removal the position stays put, since the following elements move up into the gap.
    // It steps on only past a camera that remains, which would otherwise be found again without
    // end.
    while (position < read->Count()) {
        C3dBase* element = nullptr;
        if (read->FindNextOfFamily(position, C3dBase::kFamCamera, element, false) != kErrNone)
            break;
        auto* camera = static_cast<C3dObject*>(element);
        if (std::strcmp(camera->Name(), kStandardCameraNames[kPerspective]) == 0
            && (camera->Parent() != nullptr || camera->ChildCount() > 0)) {
            // One warning is enough, however many such cameras the file holds.
            if (!warned)
                WarnCameraInHierarchy();
            warned = true;
            ++position;
        } else if (read->Remove(camera, {.destroy = true}) != kErrNone) {
            ++position;
        }
    }
    // Flags the top-level objects of the file, so that the merged objects are selected when
    // PrepareLoadedScene rebuilds the selection from flags.
    if (mode == kModeMergeKeepSky) {
        CHolder hold(read);
        if (!hold.IsHeld())
            return kErrMemory;
        for (uint32_t i = 0; i < read->Count(); ++i) {
            // The system also holds elements that are not C3dObject, such as a sky; the cast gives
            // null for those and they are passed over.
            auto* object = dynamic_cast<C3dObject*>(read->Entries()[i].object);
            const uint32_t family = read->Entries()[i].object->FamilyTag();
            if (object != nullptr && object->Parent() == nullptr && object->IsSelectable()
                && (family == C3dBase::kFamObject || family == C3dBase::kFamCamera
                    || family == C3dBase::kFamLight))
                object->SetFlags(C3dObject::kSelected, true);
        }
    }
    // The mark for going back. With 40 elements before the move and 7 moved when it fails,
    // elements return from the end until 40 are left. This relies on moved elements being added
    // behind the existing ones.
    const uint32_t count = m_pSystem->Count();
    if (const int32_t code = read->MoveAllTo(m_pSystem, true); code != kErrNone) {
        // The document goes back to what it held: the elements moved so far return.
        while (m_pSystem->Count() > count) {
            C3dBase* element = nullptr;
            // Leaving the loop on a failure is needed because the count would no longer fall and
            // the loop would not end.
            if (m_pSystem->ObjectAt(m_pSystem->Count() - 1, element) != kErrNone
                || m_pSystem->MoveObject(element, read) != kErrNone)
                break;
        }
        return code;
    }
    for (C3dBase* element : {oldSky, oldSun})
        if (element != nullptr) {
            // The members are cleared before the element is destroyed so that they do not point at
            // freed memory. PrepareLoadedScene sets them again from the elements that came with
            // the file.
            if (element == m_pSky)
                m_pSky = nullptr;
            if (element == m_pSun)
                m_pSun = nullptr;
            static_cast<void>(m_pSystem->Remove(element, {.destroy = true}));
        }
    return kErrNone;
}

// The text is held in the Macintosh character set and is converted to the system's before it is
// shown. Without an application object there is nobody to tell, and the call does nothing more.
void C3dDocument::WarnCameraInHierarchy()
{
    const SInterfaceText warning("special text", kCameraInHierarchyText, kCameraInHierarchyWarning);
    char shown[sizeof warning.text];
    CIntlSupport::ConvertToSys(shown, sizeof shown, warning.text, CIntlSupport::kMacintosh);
    if (CApplCore::appl_ != nullptr)
        CApplCore::appl_->NotifyError(shown);
}

// Loads the objects first and then, unless skipSettings is set, the document and family settings.
// OpenScene passes its merge flag as skipSettings, so a merged file brings objects but leaves the
// document's settings alone.
int32_t C3dDocument::ReadScene(CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode)
{
    if (target == nullptr)
        return kErrParam;
    if (const int32_t code = target->Load(env, mode); code != kErrNone)
        return code;
    if (skipSettings)
        return kErrNone;
    // A record that is missing keeps the document's values; one that is there and cannot be read
    // is damage, which fails the read rather than leaving parts of the scene at their defaults.
    const int32_t settings = m_docSettings.ReadFrom(env);
    if (settings != kErrNone && settings != kErrNotFound)
        return settings;
    if (settings == kErrNone) {
        // Control and Shift held while the scene is read keep the document's automatic keying.
        CAppl* appl = CAppl::Appl();
        const bool keepAutoKey = appl != nullptr && appl->ControlDown() != 0 && appl->ShiftDown() != 0;
        m_docSettings.ApplyToClock(m_clock, keepAutoKey);
    }
    // Runs even when the file has no settings record; the values the document already holds are
    // then applied.
    m_docSettings.ApplyToRenderSetup({&m_raytrace, &m_envParm, &m_optimizerCode});
    // Has to follow the line above, which is where sample counts out of range may come in from the
    // file.
    m_raytrace.ClampSampleCounts();
    const int32_t families = m_famSettings.ReadFrom(env);
    if (families == kErrNotFound)
        return kNoFamilySettings;
    return families;
}

std::unique_ptr<CWin2File> C3dDocument::NewWin2Reader(
    CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* target, int32_t mode)
{
    return std::make_unique<CWin2File>(env, mergeFlag, target, mode);
}

int32_t C3dDocument::NewFlatReader(std::unique_ptr<COldTelmoFile>& made, const CFileSp& spec)
{
    return PoolCreateOwned(made, spec);
}

// Reads an older composite file through a CWin2File reader. The document settings are tried only
// after the objects have been read, and failing to get them does not fail the open.
int32_t C3dDocument::ReadWin2Scene(CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode)
{
    const std::unique_ptr<CWin2File> made = NewWin2Reader(env, skipSettings ? 1 : 0, target, mode);
    if (!made)
        return kErrMemory;
    CWin2File& reader = *made;
    if (const int32_t code = reader.ReadScene(); code != kErrNone)
        return code;
    if (!skipSettings) {
        CWin2DocSettings settings;
        SDocSettingsData& data = m_docSettings.Data();
        static_cast<void>(settings.Read(reader, data.viewSize, data.renderSize, data.renderRegion));
    }
    // Automatic keying is carried over the reset of the clock because OpenScene asks for it after
    // reading an older file, to decide whether the scene gets keys.
    const bool autoKey = m_clock.AutoKey();
    m_clock.Reset();
    m_clock.SetAutoKey(autoKey);
    return kErrNone;
}

// Imports a flat file's objects into read and, unless merging, takes the view and render sizes
// from its document record.
int32_t C3dDocument::ReadFlatFile_(const CFileSp& spec, C3dBaseSys* read, bool merge)
{
    std::unique_ptr<COldTelmoFile> made;
    if (const int32_t code = NewFlatReader(made, spec); code != kErrNone)
        return code;
    COldTelmoFile& file = *made;
    // The reader can exist without its file being open. When it gives no reason, kErrNotFound
    // stands in, so that the caller does not take the failure for success.
    if (!file.IsOpen())
        return file.OpenResult() != kErrNone ? file.OpenResult() : kErrNotFound;
    if (const int32_t code = file.Import(read, true); code != kErrNone)
        return code;
    if (merge)
        return kErrNone;
    // The document record is used only when this header word is not zero; otherwise the sizes stay
    // as they are.
    if (file.HeaderWord(2) != 0) {
        SDocSettingsData& data = m_docSettings.Data();
        const uint8_t* record = file.DocumentRecord();
        // Two rectangles of 16-bit top, left, bottom, right: the view, then the render image.
        for (int32_t r = 0; r < 2; ++r) {
            const uint8_t* rect
                = record + (r == 0 ? COldTelmoFile::kViewRectOffset : COldTelmoFile::kImageRectOffset);
            // The cast to int16_t keeps negative coordinates: 0xFFF6 is -10, not 65526. A
            // rectangle of top 40, left -10, bottom 520 and right 630 gives a width of 640 and a
            // height of 480.
            const int32_t top = int16_t(imbytes::BE16(rect)), left = int16_t(imbytes::BE16(rect + 2));
            const int32_t bottom = int16_t(imbytes::BE16(rect + 4)), right = int16_t(imbytes::BE16(rect + 6));
            int32_t* size = r == 0 ? data.viewSize : data.renderSize;
            size[0] = right - left;
            size[1] = bottom - top;
        }
        // The region is ordered top, left, bottom, right, while the size is width, height, hence
        // the crossed indices: 640 by 480 gives 0, 0, 480, 640.
        data.renderRegion[0] = 0;
        data.renderRegion[1] = 0;
        data.renderRegion[2] = data.renderSize[1];
        data.renderRegion[3] = data.renderSize[0];
        // The sizes are tested before the conversion to unsigned, where a negative one would
        // become huge. If the resize fails, PrepareLoadedScene notices the differing size and
        // makes a new image.
        if (m_pRenderImage != nullptr && data.renderSize[0] > 0 && data.renderSize[1] > 0
            && m_pRenderImage->Resize(uint32_t(data.renderSize[0]), uint32_t(data.renderSize[1]), 0)) {
            m_pRenderImage->ResetActiveArea();
            m_pRenderImage->SetIVs(kWhite);
        }
    }
    return kErrNone;
}

// Completes the document around freshly read or merged objects. The order matters: cameras, sky
// and sun are found or created first, then the object tables are built over the full system, and
// only then come the steps that use them. It returns at the first error, with the earlier steps
// left done.
int32_t C3dDocument::PrepareLoadedScene(const SLoadedScene& scene)
{
    const CPointerBusy busy;
    const SInterfaceText message("progress reset load", 0, kPrepareProgressFallback);
    // The steps match the Advance calls below: after the tables, after the group numbering of an
    // older file, and at the end.
    CProgress progress(scene.oldFormat ? 3 : 2, message.text);
    if (m_pSystem == nullptr)
        return kErrMemory;

    const SDocSettingsData& data = m_docSettings.Data();
    // A negative size from a file becomes 0 here instead of wrapping round to a huge unsigned
    // number.
    const uint32_t width = uint32_t(std::max(data.renderSize[0], 0));
    const uint32_t height = uint32_t(std::max(data.renderSize[1], 0));
    if (m_pRenderImage == nullptr || m_pRenderImage->UnitsPerRow() != width
        || m_pRenderImage->TotalRows() != height) {
        CImage* image = nullptr;
        if (const int32_t code
            = PoolCreate(image, CImCreation(ApplicationSpool(), width, height), CImParms());
            code != kErrNone)
            return code;
        // Creation can succeed while the image itself is unusable, so validity is checked apart
        // from the code. Once the image is passed to SetRenderImage, it is no longer deleted here.
        if (!image->IsValid()) {
            delete image;
            return kErrCreation;
        }
        image->ResetActiveArea();
        image->SetIVs(kWhite);
        SetRenderImage(image);
    }

    C3dCamera* marked = nullptr;
    for (uint32_t i = 0; i < kStandardCameras; ++i) {
        auto* camera
            = static_cast<C3dCamera*>(FindElement(kStandardCameraNames[i], C3dBase::kFamCamera, kClassBase));
        if (camera == nullptr) {
            if (const int32_t code = CreateCamera(camera, kStandardCameraNames[i], m_pSystem);
                code != kErrNone)
                return i == kPerspective ? kErrNotFound : code;
            // Stored before ResetCamera is called, which is given only the index and not the
            // camera.
            m_standardCameras[i] = camera;
            if (const int32_t code = ResetCamera(i); code != kErrNone)
                return code;
        } else {
            m_standardCameras[i] = camera;
            // The mark tells which camera was active when the file was written. It is cleared once
            // read, and should several cameras carry it, the last one wins.
            if ((camera->Flags() & kActiveCameraMark) != 0) {
                marked = camera;
                camera->SetFlags(kActiveCameraMark, false);
            }
        }
    }
    for (uint32_t i = 0; i < kDotCameras; ++i) {
        auto* camera
            = static_cast<C3dCamera*>(FindElement(kDotCameraNames[i], C3dBase::kFamCamera, kClassBase));
        if (camera == nullptr) {
            if (const int32_t code = CreateCamera(camera, kDotCameraNames[i], m_pSystem); code != kErrNone)
                return code;
        } else {
            camera->SetFlags2(kDotCameraBit, (camera->Flags2() & kDotCameraBit) != 0);
        }
        m_dotCameras[i] = camera;
    }
    m_pSky = static_cast<C3dSky*>(FindElement(kSkyName, C3dBase::kFamSky, kClassBase));
    if (m_pSky == nullptr) {
        C3dSky* sky = nullptr;
        if (const int32_t code = MakeDefaultSky(*m_pSystem, sky); code != kErrNone)
            return code;
        m_pSky = sky;
        // Done only for a sky made here; one that came with the scene keeps its own setup.
        static_cast<void>(SetupSky());
    }
    m_pSun = static_cast<C3dLight*>(FindElement(kSunName, C3dBase::kFamLight, kClassSunLight));
    if (m_pSun == nullptr)
        if (const int32_t code = CreateSun(); code != kErrNone)
            return code;

    // Without a marked camera the director camera becomes active. The loop above has made sure
    // that it exists.
    SetActiveCamera(marked != nullptr ? marked : m_standardCameras[kDirector]);
    static_cast<void>(UpdateViewFromCamera());
    if (m_pActiveCamera != nullptr)
        m_raytrace.SetCameraMatrix(*m_pActiveCamera);
    if (const int32_t code = RebuildObjectTables(false); code != kErrNone)
        return code;
    static_cast<void>(progress.Advance(nullptr, 1));
    if (!scene.merge)
        m_raytrace.ClampSampleCounts();
    if (scene.oldFormat) {
        // Works on m_objectTable, so it has to come after RebuildObjectTables.
        if (!NumberLinkedGroups(m_objectTable))
            return kErrMemory;
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    if (!m_raytrace.RebuildAccelerator())
        return kErrMemory;
    // Takes in the flags stored on the loaded objects as well as those MergeInto_ set on merged
    // ones.
    if (const int32_t code = m_selection.RebuildFromFlags(); code != kErrNone)
        return code;
    static_cast<void>(progress.Advance(nullptr, 1));
    return kErrNone;
}

int32_t C3dDocument::SelectionAdd(C3dObject* object, bool clearFirst)
{
    return m_selection.Add(object, clearFirst);
}

void C3dDocument::SelectionRemove(C3dObject* object)
{
    static_cast<void>(m_selection.Remove(object));
}

// Brings the selection back in step after kSelected flags were set directly on objects, as
// ReplicateSelection does with its copies.
void C3dDocument::RebuildSelectionFromFlags()
{
    static_cast<void>(m_selection.RebuildFromFlags());
}
