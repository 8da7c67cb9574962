// The document window's construction and teardown, the set-up of a new document (images, sky, view
// cameras, default ground), image sizes, the notices to the palettes, the special objects' names, the
// director's defaults and the cloud textures.
#include "application/shell/DocWindow.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/RotationManipObj.h"
#include "application/files/printing/PrintImage.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/DefaultSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MenuBar.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/DynLibrary.h"
#include "platform/WindowSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The menu command that saves the document.
constexpr uint32_t kSaveCommand = uint32_t('s') << 24 | uint32_t('a') << 16 | uint32_t('v') << 8 | 'e';
// Bytes in each name buffer, the closing zero included, so a name keeps at most 255 characters and
// snprintf cuts the rest.
constexpr uint32_t kNameSize = 256;
constexpr int32_t kPictureStoreNumber = 128;

// The director's defaults.
constexpr double kDirectorFieldOfView = 1.0471973419189453;
// About 45 degrees in radians; ResetDirectorCamera passes it negated as the second orientation
// angle.
constexpr double kQuarterPi = 0.7853981633973;
constexpr uint32_t kDirectorFlags = 0x4 | 0x2000 | 0x20000 | 0x8000000;
constexpr uint32_t kDirectorFlags2 = 0x1 | 0x400000 | 0x4000;
// Shares no bit with kDirectorFlags2 (0x18000 here, 0x404001 there), so the two SetFlags2 calls
// that use the masks cannot undo each other.
constexpr uint32_t kDirectorClear2 = 0x8000 | 0x10000;
constexpr int32_t kViewCameraFamily = 16;
constexpr const char* kDirectorName = "director";

// Ground plane.
constexpr double kGroundSize = 16;
constexpr double kGroundHeight = 0.001;

// Order in which a new document's standard views are reset.
constexpr uint32_t kResetOrder[] = {0, 1, 6, 3, 5, 2, 4, 7};

constexpr const char* kCloudListName = "cloud texture names";
constexpr const char* kHighCloudName = "high cloud texture";
constexpr const char* kLowCloudName = "low cloud texture";

// Shared by the whole program, not kept per document: NewDocument overwrites it, and
// DefaultPictureName returns this very buffer, so a pointer kept from an earlier call shows the
// newer text.
char gDefaultPictureName[kNameSize] = {};

// Null as long as there is no application object; NewSpoolImage then makes no image and returns
// null.
CSpoolSys* ApplicationSpool()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

} // namespace

// The caller owns the image that comes back. One that was created but is not valid is deleted
// here, so callers need to test for null only.
CImage* CDocWindow::NewSpoolImage(const C2iVector& size)
{
    CSpoolSys* spool = ApplicationSpool();
    if (spool == nullptr)
        return nullptr;
    CImage* image = nullptr;
    if (PoolCreate(image, CImCreation(spool, uint32_t(size.x), uint32_t(size.y)), CImParms()) != kErrNone
        || !image->IsValid()) {
        delete image;
        return nullptr;
    }
    return image;
}

namespace {

// A null image has no size and gives false, so SetImageSizes treats "none yet" and "wrong size"
// alike: both need a new image.
bool HasSize(const CImage* image, const C2iVector& size)
{
    return image != nullptr && image->UnitsPerRow() == uint32_t(size.x)
        && image->TotalRows() == uint32_t(size.y);
}

// A new image filled white; null when it cannot be made or filled.
CImage* NewWhiteImage(const C2iVector& size)
{
    CImage* image = CDocWindow::NewSpoolImage(size);
    if (image != nullptr && !image->SetIVs(kWhite)) {
        delete image;
        return nullptr;
    }
    return image;
}

// The view and image sizes, and the whole image as the render area.
void StoreSizes(SDocSettingsData& settings, const C2iVector& view, const C2iVector& image)
{
    settings.viewSize[0] = view.x;
    settings.viewSize[1] = view.y;
    settings.renderSize[0] = image.x;
    settings.renderSize[1] = image.y;
    // The region holds the two starts first, then the vertical end before the horizontal one: an
    // image 640 wide and 480 high gives 0, 0, 480, 640. WholeImage passes its values in the same
    // order.
    settings.renderRegion[0] = 0;
    settings.renderRegion[1] = 0;
    settings.renderRegion[2] = image.y;
    settings.renderRegion[3] = image.x;
}

// Gives back one reference and deletes the material only when none is left, so one still used
// elsewhere survives. The pointer is cleared in either case, and a second call therefore does
// nothing.
void ReleaseMaterial(C3dMaterial*& material)
{
    if (material != nullptr && material->DropReference() <= 0)
        delete material;
    material = nullptr;
}

CiRect WholeImage(const C2iVector& size)
{
    return CiRect(0, 0, size.y, size.x);
}

// Entry index of a text list of env copied into out (size bytes); 6 when the list or the entry is
// missing, 9 when the list cannot be held.
int32_t CopyListEntry(CResourceEnv* env, const char* list, uint32_t index, char* out, size_t size)
{
    if (env == nullptr)
        return kErrNotFound;
    CIxText texts(*env, list, CIxText::kNoIndex);
    if (texts.Result() != kErrNone)
        return kErrNotFound;
    // Entries and Text are used only under this hold, and the text is copied into the caller's
    // buffer before the hold ends.
    CIxTxHolder hold(&texts, true);
    if (hold.Result() != kErrNone)
        return kErrMemory;
    // Indices count from 0: in a list of three entries, index 3 is already refused.
    if (index >= texts.Entries())
        return kErrNotFound;
    std::snprintf(out, size, "%s", texts.Text(index));
    return kErrNone;
}

// The cloud file named relative to the program's folder, which must lie inside its data folder once
// every "..", "." and symbolic link is resolved: 16 for a name that leads out of it.
int32_t ResolveCloudFile(const char* name, CFileSp& spec)
{
    if (CApplCore::appl_ == nullptr)
        return kErrGeneric;
    CFileSp named;
    CFileSp data;
    if (const int32_t code = CApplCore::appl_->ResolveApplRelative(name, named); code != kErrNone)
        return code;
    if (const int32_t code = CApplCore::appl_->ResolveDataRelative(".", data); code != kErrNone)
        return code;
    // The comparison needs both canonical forms. As plain text, a name such as "data/../other"
    // begins with the data folder and would seem to lie in it, though it leads elsewhere.
    std::string path;
    std::string folder;
    // A missing file keeps a code of its own, so that the caller can tell it from other failures,
    // which are translated from errno.
    if (const int e = px::CanonicalPath(named.Name(), path); e != 0)
        return e == ENOENT ? kErrFileNotFound : PelixWinE_(e);
    if (const int e = px::CanonicalPath(data.Name(), folder); e != 0)
        return e == ENOENT ? kErrFileNotFound : PelixWinE_(e);
    if (!px::IsInsideFolder(path, folder))
        return kErrParam;
    // The resolved path is handed on, not the name as it was given, so the caller opens the same
    // path that was compared with the folder.
    return spec.Set(path.c_str());
}

} // namespace

CDocWindow::CDocWindow(CUICmFunction* fn, CResourceEnv* env)
    : CUIHostCanvas(fn, env, kStylePopup)
{
    px::SetWinLayer(DestWindow(), px::Layer::kDocument);
    m_viewRect = CiRect();
    m_savedMatrix = C34Matrix {};
    m_imageShownSize = C2iVector(0, 0);
    m_imageSourceRect = CiRect();
    // Without an environment the patch images stay null, and the readiness test below then fails.
    if (env != nullptr) {
        if (PoolCreate(m_pPatchImages, *env, "patch render", CIxImage::kNoIndex) != kErrNone
            || m_pPatchImages->Result() != kErrNone || !m_pPatchImages->IsValid()) {
            delete m_pPatchImages;
            m_pPatchImages = nullptr;
        }
    }
    m_document.Selection().SetObjectTable(&m_document.ObjectTable());
    m_document.Selection().SetSelectedList(&m_document.SelectedList());
    // Whatever window records an undoable edit, the document is changed by it.
    m_document.UndoRing().SetChangeNotice([this] { MarkDocumentChanged(); });
    // Evaluated from left to right, so the settings are reached only through a document that is
    // ready. The CHolder is a temporary: it tries whether the object table can be held and lets go
    // of it at the end of the expression.
    const bool ready = CUIHostCanvas::IsValid() && m_document.IsReady() && m_document.DocSettings()->IsValid()
        && m_pPatchImages != nullptr && m_objectTable.IsValid() && CHolder(&m_document.ObjectTable()).IsHeld()
        && m_document.SelectedList().IsValid();
    // A window that is not ready leaves here, before m_bValid is set to 1 and before the remaining
    // members get their starting values.
    if (!ready)
        return;
    m_document.SetFileSpec(CFileSp());
    m_bReportAfterRender = 0;
    m_bReportPending = 0;
    m_reportDocName[0] = 0;
    m_bValid = 1;
    m_cameraMode = 0;
    m_bMoviePreview = 0;
    m_moviePreviewFlags = 0xB9;
    m_bObjInfoHold = 0;
    m_document.SetOptimizerCode(C3dDocument::kOptimizerGrid);
    m_pDefaultMaterial = nullptr;
    m_bEnableSaveOnChange = 0;
    m_bSavedMatrix = 0;
    m_sceneExportName[0] = 0;
    m_bSceneExportDone = 0;
}

CDocWindow::~CDocWindow()
{
    // The notice captures this window. It is removed before anything is torn down, as an edit
    // recorded meanwhile would otherwise call MarkDocumentChanged on a window half destroyed.
    m_document.UndoRing().SetChangeNotice(nullptr);
    UnsubscribeHeartbeat_();
    DropPendingCameraAction_();
    delete m_pPendingFile;
    m_pPendingFile = nullptr;
    // The current handle host and the preview's host are shared between windows. Each is cleared
    // only if it names this one, so closing a window does not cut off another that has taken over.
    if (CGrabHandleHost::Current() == this)
        CGrabHandleHost::SetCurrent(nullptr);
    if (CPreviewScreen* preview = ThePreviewScreen(); preview != nullptr && preview->Host() == this)
        SetPreviewScreenHost(nullptr);
    delete m_pPrintImage;
    m_pPrintImage = nullptr;
    delete m_pBoundsManip;
    m_pBoundsManip = nullptr;
    delete m_pRotationManip;
    m_pRotationManip = nullptr;
    // Cleared without a delete: the two manipulators above are the owned ones and are already
    // gone.
    m_pCurrentManip = nullptr;
    delete m_pMaterialClipboard;
    m_pMaterialClipboard = nullptr;
    delete m_pViewImage;
    m_pViewImage = nullptr;
    // Counted, unlike its neighbours: the window gives back only the reference it took in
    // NewDocument.
    ReleaseMaterial(m_pDefaultMaterial);
    delete m_pMaterialFiles;
    m_pMaterialFiles = nullptr;
    delete m_pKeptImage;
    m_pKeptImage = nullptr;
    delete m_pPatchImages;
    m_pPatchImages = nullptr;
}

const char* CDocWindow::DefaultPictureName()
{
    return gDefaultPictureName;
}

// The key commands are read only after the "doc window" tree was set up, and the first error of
// the two goes back to the caller.
int32_t CDocWindow::SetupElements(CResourceEnv* env)
{
    if (env == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*env, "doc window"); code != kErrNone)
        return code;
    return m_keyCommands.Load(*env, "key commands");
}

// Builds the document step by step, and the order matters: the images need the sizes, the cameras
// and the ground need the object system, the render parameters need an active camera. The first
// step that fails returns its code and the steps before it are not undone, so after an error the
// document is only partly built.
int32_t CDocWindow::NewDocument(const C2iVector* viewSize, const C2iVector* imageSize, bool fromPreferences)
{
    // 1. The default size leaves room for the palettes around the window.
    const CiRect desktop = CAppl::Appl() != nullptr ? CAppl::Appl()->PelixDesktop() : CiRect();
    const C2iVector standard(desktop.Width() - kDefaultWidthMargin, desktop.Height() - kDefaultHeightMargin);
    // A size is taken whole or not at all: 0 by 480 has one unusable side and is replaced by the
    // standard size in both.
    const auto sizeOr = [&standard](const C2iVector* size) {
        return size != nullptr && size->x >= 1 && size->y >= 1 ? *size : standard;
    };
    const C2iVector view = sizeOr(viewSize);
    const C2iVector image = sizeOr(imageSize);

    // 2. An empty scene.
    try {
        // An exception from the document ends here and becomes a code, since this method reports
        // its failures by return value.
        m_document.Initialize();
    } catch (const std::exception&) {
        return kErrGeneric;
    }
    m_imageZoom = 0;
    m_bInfoSuppressed = 0;
    m_viewState |= kViewShown;
    m_redrawFlags |= kRedrawAll;

    // 3. The document's name and the default picture name.
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return kErrNotFound;
    {
        CIxText texts(*env, "doc text", CIxText::kNoIndex);
        if (texts.Result() != kErrNone)
            return texts.Result();
        CIxTxHolder hold(&texts, true);
        if (hold.Result() != kErrNone)
            return kErrMemory;
        // Entry 0 is the title and entry 1 the default picture name. A list that is too short
        // gives empty texts and no error.
        m_document.SetTitle(texts.Entries() > 0 ? texts.Text(0) : "");
        std::snprintf(
            gDefaultPictureName, sizeof gDefaultPictureName, "%s", texts.Entries() > 1 ? texts.Text(1) : "");
    }

    // 4. The built-in families.
    CFamilyTable::ResetDefaults();

    // 5. The picture area.
    m_pDocImage = FindChildElement(HoElement(), "doc image");

    // 6. Sizes and render area.
    SDocSettingsData& settings = m_document.DocSettings()->Data();
    StoreSizes(settings, view, image);
    m_imageShownSize = image;

    // 7. The view image and the white document image.
    CImage* viewImage = CDocWindow::NewSpoolImage(view);
    if (viewImage == nullptr)
        return kErrMemory;
    // The old view image goes only once the new one exists, so a failed allocation leaves
    // m_pViewImage pointing at a live image.
    delete m_pViewImage;
    m_pViewImage = viewImage;
    CImage* docImage = NewWhiteImage(image);
    if (docImage == nullptr)
        return kErrMemory;
    // The image passes to the document here; this method keeps no pointer to delete later.
    m_document.SetRenderImage(docImage);
    m_document.PublishCurrent();
    m_imageSourceRect = WholeImage(image);
    m_bImageFitted = 1;
    FitShownImage_();

    // 8. The step-through selector walks the object table.
    C3dBaseSys* system = m_document.ObjectSystem();
    if (system == nullptr)
        return kErrMemory;
    if (const int32_t code = m_document.Selection().Selector().SetObjectTable(&m_document.ObjectTable());
        code != kErrNone) {
        // Of the failures handled in this method, only this one also marks the window itself
        // invalid.
        m_bValid = 0;
        return code;
    }

    // 9.
    if (fromPreferences && PrefsBlockTaken())
        m_document.Clock().SetAutoKey(PrefsBlock().autoKey != 0);

    // 10. The template material of new objects.
    ReleaseMaterial(m_pDefaultMaterial);
    m_pDefaultMaterial = C3dMaterial::CreateDefault();
    if (m_pDefaultMaterial == nullptr)
        return kErrMemory;
    // The window's own reference, which ReleaseMaterial gives back at the next new document or
    // when the window is destroyed.
    m_pDefaultMaterial->AddReference();

    // 11. The sky.
    C3dSky* sky = nullptr;
    if (const int32_t code = MakeDefaultSky(*system, sky); code != kErrNone)
        return code;
    // The document gets the sky before step 14, where SetupSky is called without a sky argument
    // and LoadCloudTextures fills in the clouds.
    m_document.SetSky(sky);

    // 12. The view cameras.
    if (const int32_t code = CreateViewCameras(system); code != kErrNone)
        return code;

    // 13. The material-preset files of new objects.
    delete m_pMaterialFiles;
    m_pMaterialFiles = nullptr;
    if (PoolCreate(m_pMaterialFiles, *env, 101, CIxText::kNoIndex) != kErrNone
        || m_pMaterialFiles->Result() != kErrNone || !m_pMaterialFiles->IsValid()) {
        delete m_pMaterialFiles;
        m_pMaterialFiles = nullptr;
        return kErrMemory;
    }

    // 14. Settings, the sky with its clouds, the ground.
    delete m_pKeptImage;
    m_pKeptImage = nullptr;
    for (int32_t& counter : m_nameCounters)
        counter = 0;
    ResetDocumentSettings();
    static_cast<void>(m_document.SetupSky());
    if (const int32_t code = LoadCloudTextures(sky); code != kErrNone)
        return code;
    if (const int32_t code = AddDefaultGround(true); code != kErrNone)
        return code;

    // 15. The render parameters look through the current view camera.
    if (C3dCamera* camera = m_document.ActiveCamera(); camera != nullptr) {
        // From here on the parameters follow the active camera, which CreateViewCameras made the
        // director.
        C3dRaytraceParm* parms = m_document.RaytraceParms();
        parms->SetCameraMatrix(*camera);
        if (parms->UpdateSceneBounds(true)) {
            // Standard cameras 1 to 6 count as orthogonal views and switch the haze off. For a
            // camera outside that range the flag is cleared, so that no earlier setting lingers.
            bool orthogonal = false;
            for (uint32_t i = 1; i <= 6; ++i)
                orthogonal = orthogonal || camera == m_document.StandardCamera(i);
            sky->m_Flags
                = orthogonal ? sky->m_Flags | C3dSky::kNoHazeForView : sky->m_Flags & ~C3dSky::kNoHazeForView;
            // Runs after the haze flag is settled, so the update already sees the right one.
            static_cast<void>(sky->Update(&m_document.LightTable(), &parms->m_view));
        }
    }

    // 16. The render runs from the heartbeat.
    if (!SubscribeHeartbeat_())
        return kErrMemory;

    // 17. The chiclets and the patch frame of the picture area.
    m_flags &= ~kFlagChanged;
    for (uint32_t i = 0; i < kChiclets; ++i) {
        // Set to null first, because a button missing from the tree is not an error: its entry
        // then stays null, as the test for the family chiclet below expects.
        m_chiclets[i] = nullptr;
        static_cast<void>(FindAndBindChildElement(
            m_pDocImage, kChicletNames[i], m_chiclets[i], {.button = ChicletButtonProc}));
    }
    if (CElement* family = m_chiclets[kFamilyChiclet]; family != nullptr) {
        family->SetRender(FamilyChicletPaintProc);
        OwnFamilyPicture_();
    }
    m_pPatchFrame = nullptr;
    static_cast<void>(FindAndBindChildElement(
        m_pDocImage, "patch render", m_pPatchFrame, {.button = PatchFrameButtonProc}));
    if (m_pPatchFrame != nullptr) {
        m_pPatchFrame->SetRender(PatchFrameRenderProc);
        // The images travel to the element as a bare pointer in its user data. Ownership does not
        // move: the window still deletes them.
        m_pPatchFrame->SetUserData0(intptr_t(m_pPatchImages));
        static_cast<void>(m_pPatchImages->SetIndex(0));
    }

    // 18. The manipulators.
    if (const int32_t code = CreateManipulators(); code != kErrNone)
        return code;

    // 19. The clock's frame text.
    char frameFormat[kNameSize] = {};
    // This list comes from the application's environment, not from the window's. If it is missing,
    // the clock keeps the frame format it has.
    CResourceEnv* application = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (CopyListEntry(application, "anim_", 0, frameFormat, sizeof frameFormat) == kErrNone)
        m_document.Clock().SetFrameFormat(frameFormat);

    // 20.
    m_flags &= ~kFlagChanged;
    m_bMoviePreview = 0;
    m_moviePreviewFlags = 0xB9;
    return kErrNone;
}

// Can be called again for each new document: an entry left from the last call is taken out before
// a new one is added, so the window is not called twice in one heartbeat.
bool CDocWindow::SubscribeHeartbeat_()
{
    // The canvas's own heartbeat entry has the same identity; only the window's entry is replaced.
    CAppl* appl = CAppl::Appl();
    CCmFunction* list = appl != nullptr ? appl->HeartbeatCF() : nullptr;
    if (list == nullptr)
        return false;
    for (uint32_t i = 0; i < list->Count(); ++i) {
        const CCFEntry& entry = (*list)[i];
        // Identity and procedure must both match, since the identity alone would also fit the
        // canvas's entry.
        if (entry.Identity() == intptr_t(this) && entry.Procedure() == &CDocWindow::OnHeartbeat) {
            // The loop is left at once, because the removal moves the later entries and the
            // reference to this one must not be used again.
            list->RemoveAt(i);
            break;
        }
    }
    // UnsubscribeHeartbeat_ looks at this flag before it searches the list, so it has to follow
    // the real outcome of the subscription.
    m_bHeartbeatSubscribed = appl->SubscribeToHCF(intptr_t(this), &CDocWindow::OnHeartbeat) ? 1 : 0;
    return m_bHeartbeatSubscribed != 0;
}

void CDocWindow::UnsubscribeHeartbeat_()
{
    CAppl* appl = CAppl::Appl();
    // Without a subscription the list stays null, the loop does not run and only the flag is
    // cleared, so a repeated call does no harm.
    CCmFunction* list = appl != nullptr && m_bHeartbeatSubscribed != 0 ? appl->HeartbeatCF() : nullptr;
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) {
        const CCFEntry& entry = (*list)[i];
        if (entry.Identity() == intptr_t(this) && entry.Procedure() == &CDocWindow::OnHeartbeat) {
            list->RemoveAt(i);
            break;
        }
    }
    m_bHeartbeatSubscribed = 0;
}

// All cameras are created before the first is reset, and an error in creating one ends the method.
// Results of the resets are dropped, so a camera that cannot be reset does not stop the new
// document.
int32_t CDocWindow::CreateViewCameras(C3dBaseSys* system)
{
    for (uint32_t i = 0; i < kViewCameras; ++i)
        if (const int32_t code = m_document.CreateViewCamera(i, system); code != kErrNone)
            return code;
    m_document.SetActiveCamera(m_document.StandardCamera(C3dDocument::kDirector));
    for (const uint32_t index : kResetOrder)
        static_cast<void>(m_document.ResetCamera(index));
    // With auto-key on, the perspective camera alone gets a first key, at the clock's current
    // scaled time. If it does not exist, the method still succeeds.
    if (m_document.Clock().AutoKey()) {
        bool changed = false;
        if (C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective); scene != nullptr)
            return scene->AddKey(m_document.Clock().CurrentScaledTime(), changed, -1);
    }
    return kErrNone;
}

// With rebuild false the ground is placed and prepared, but the changed flag and the object tables
// are left alone, which suits a caller that does both itself.
int32_t CDocWindow::AddDefaultGround(bool rebuild)
{
    C3dObject* plane = nullptr;
    if (const int32_t code = MakeGroundPlane(plane, m_document.ObjectSystem()); code != kErrNone)
        return code;
    static_cast<void>(NameObjectByIndex(plane, kNamePlane));
    // The size goes into the offset matrix here, so the offset is reset before it is sized.
    CTransformation& placement = plane->Placement();
    placement.OffsetMatrix().SetIdentity();
    placement.UpdateOffsetComps();
    placement.Invalidate();
    // A flat square: 16 along two axes and 0 in height.
    plane->SetSize(C3dVector(kGroundSize, 0, kGroundSize));
    plane->SetFlags(C3dObject::kFrameBoxStale, true);
    plane->SetLinkPosition(C3dVector(0, kGroundHeight, 0), false);
    plane->SetFamily(0);
    plane->SetFamilyColor(CFamilyTable::BuiltIn().Colour(0));
    z3dCAnimManager& clock = m_document.Clock();
    if (clock.AutoKey()) {
        // The clock's duration is extended to the current time, while the ground's own key goes to
        // time 0, so the plane has its placement from the start of the animation.
        clock.ExtendDurationToCurrentTime();
        bool changed = false;
        if (const int32_t code = plane->AddKey(0, changed, -1); code != kErrNone)
            return code;
    }
    if (const int32_t code = m_document.PrepareLoadedScene({}); code != kErrNone)
        return code;
    if (rebuild) {
        m_flags |= kFlagChanged;
        return RebuildDocumentTables(true);
    }
    return kErrNone;
}

// A null size means "keep the stored one", so either size can be changed alone. Even with equal
// sizes the render is marked changed, the whole picture is shown again and the view is updated;
// only the new images and the stored values are skipped.
int32_t CDocWindow::SetImageSizes(const C2iVector* viewSize, const C2iVector* imageSize)
{
    m_imageZoom = 0;
    m_viewState &= ~kViewImageZoomed;
    SDocSettingsData& settings = m_document.DocSettings()->Data();
    const C2iVector view
        = viewSize != nullptr ? *viewSize : C2iVector(settings.viewSize[0], settings.viewSize[1]);
    const C2iVector image
        = imageSize != nullptr ? *imageSize : C2iVector(settings.renderSize[0], settings.renderSize[1]);
    // Tested before an image is made or a size is stored, so the settings keep their old sizes
    // after a refusal.
    if (view.x < 1 || view.y < 1 || image.x < 1 || image.y < 1)
        return kErrParam;
    const bool differs = view.x != settings.viewSize[0] || view.y != settings.viewSize[1]
        || image.x != settings.renderSize[0] || image.y != settings.renderSize[1];
    if (differs) {
        // Both new images are made before an old one is replaced. If the second cannot be made,
        // the first is deleted and the window keeps its old images and sizes.
        CImage* newView = HasSize(m_pViewImage, view) ? nullptr : CDocWindow::NewSpoolImage(view);
        // A null newView can mean that the old image fits or that the new one failed, and asking
        // HasSize again tells the two apart. For a view that is already 640 by 480, the same size
        // again gives null and no error.
        if (!HasSize(m_pViewImage, view) && newView == nullptr)
            return kErrMemory;
        CImage* newDoc = HasSize(m_document.RenderImage(), image) ? nullptr : NewWhiteImage(image);
        if (!HasSize(m_document.RenderImage(), image) && newDoc == nullptr) {
            delete newView;
            return kErrMemory;
        }
        if (newView != nullptr) {
            delete m_pViewImage;
            m_pViewImage = newView;
        }
        if (newDoc != nullptr)
            m_document.SetRenderImage(newDoc);
        StoreSizes(settings, view, image);
        // The recorded progress is reset when either size changes, so a change of the view size
        // alone resets it too.
        for (int32_t& word : settings.renderProgress)
            word = 0;
        m_document.PublishCurrent();
    }
    m_document.RaytraceParms()->MarkChanged();
    // A picture of a new size is shown whole again.
    m_bImageFitted = 1;
    m_imageSourceRect = WholeImage(image);
    FitShownImage_();
    if (const int32_t code = UpdateCameraView(); code != kErrNone)
        return code;
    m_redrawFlags |= 0x14;
    // The palettes are not told while the window fills the screen, nor when there is no command
    // function to send through.
    if ((m_flags & kFlagFullWindow) == 0 && CmdFunction() != nullptr) {
        static_cast<void>(CmdFunction()->Broadcast(
            CUIMessage(CUIMessage::kCommand, "reset palettes", "", "", CUIMessage::kBroadcast)));
        static_cast<void>(CmdFunction()->Broadcast(
            CUIMessage(CUIMessage::kCommand, "update time palette", "", "", CUIMessage::kBroadcast)));
    }
    Invalidate(nullptr);
    return kErrNone;
}

void CDocWindow::EnableSaveCommand()
{
    // A window without a menu bar has no item to enable, and the call then does nothing.
    if (m_menuBar) {
        m_menuBar->EnableItem(kSaveCommand, true);
        m_menuBar->Redraw();
    }
}

void CDocWindow::PostObjInfoChanged(int32_t what, bool releaseHold)
{
    // The scene changed: the movie preview's frames no longer match it.
    if (releaseHold) {
        m_bObjInfoHold = 0;
        m_bMoviePreview = 0;
    }
    // The parameters and the render flags are marked before the broadcast, so a palette that
    // reacts at once already finds the render out of date.
    m_document.RaytraceParms()->MarkChanged();
    m_renderFlags |= kRenderSceneChanged;
    if (CmdFunction() != nullptr) {
        CUIMessage notice(
            CUIMessage::kDragStep, "objinfochanged", "", "control palette", CUIMessage::kBroadcast);
        // The caller's value goes to the palette in the first parameter; this method does not
        // interpret it.
        notice.SetPar0(intptr_t(what));
        static_cast<void>(CmdFunction()->Broadcast(notice));
    }
    MarkDocumentChanged();
}

// Also called by the undo ring's notice that the constructor installs. The flag is set on each
// call, while the save command is enabled once: m_bEnableSaveOnChange is used up by the first
// change and has to be set again to work for another.
void CDocWindow::MarkDocumentChanged()
{
    m_flags |= kFlagChanged;
    if (m_bEnableSaveOnChange != 0) {
        EnableSaveCommand();
        m_bEnableSaveOnChange = 0;
    }
}

// Having no command function means there is nobody to tell, which counts as success. The two
// methods below keep to the same rule.
int32_t CDocWindow::PostAddedKey()
{
    if (CmdFunction() == nullptr)
        return kErrNone;
    return CmdFunction()->Broadcast(
        CUIMessage(CUIMessage::kCommand, "added key", "", "time palette", CUIMessage::kBroadcast));
}

int32_t CDocWindow::PostRefreshTimePalette()
{
    if (CmdFunction() == nullptr)
        return kErrNone;
    return CmdFunction()->Broadcast(
        CUIMessage(CUIMessage::kCommand, "refresh palette", "", "time palette", CUIMessage::kBroadcast));
}

int32_t CDocWindow::PostCancelSelectedViewDot()
{
    if (CmdFunction() == nullptr)
        return kErrNone;
    return CmdFunction()->Broadcast(CUIMessage(
        CUIMessage::kCommand, "cancel selected view dot", "", "control palette", CUIMessage::kBroadcast));
}

int32_t CDocWindow::AddKeysToSelection()
{
    z3dCAnimManager& clock = m_document.Clock();
    if (!clock.AutoKey())
        return kErrNone;
    C3dObjectTable& selected = m_document.SelectedList();
    // Read once before the loop, so the selected objects get their keys at the same time.
    const double time = clock.CurrentScaledTime();
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        // The first object that fails ends the loop. Those before it keep their keys, but the
        // duration is not extended and the time palette is not told.
        bool added = false;
        if (const int32_t code = selected[i]->KeyChanges(time, added, {.updateHandles = true});
            code != kErrNone)
            return code;
    }
    clock.ExtendDurationToCurrentTime();
    PostAddedKey();
    return kErrNone;
}

// Keys the perspective camera, whichever camera is active. With auto-key off, or without that
// camera, nothing happens and the result is still success.
int32_t CDocWindow::AddCameraKey(bool changedOnly)
{
    z3dCAnimManager& clock = m_document.Clock();
    C3dCamera* camera = m_document.StandardCamera(C3dDocument::kPerspective);
    if (!clock.AutoKey() || camera == nullptr)
        return kErrNone;
    const double time = clock.CurrentScaledTime();
    bool added = false;
    if (changedOnly) {
        if (const int32_t code = camera->KeyChanges(time, added, {.updateHandles = true}); code != kErrNone)
            return code;
    } else {
        if (const int32_t code = camera->AddKey(time, added, -1); code != kErrNone)
            return code;
        // The full key has just recorded the camera as it is. Changes still pending would
        // otherwise be keyed again by a later call with changedOnly.
        camera->SetPendingChanges(0);
    }
    clock.ExtendDurationToCurrentTime();
    PostAddedKey();
    return kErrNone;
}

int32_t CDocWindow::RebuildDocumentTables(bool withRenderSetup)
{
    return m_document.RebuildObjectTables(withRenderSetup);
}

int32_t CDocWindow::UpdateCameraView()
{
    return m_document.UpdateViewFromCamera();
}

void CDocWindow::ResetDocumentSettings()
{
    m_document.ResetRenderSettings();
}

int32_t CDocWindow::SetupViewCamera(int32_t index)
{
    // Refused before the conversion to unsigned, where -1 would turn into 4294967295.
    if (index < 0)
        return kErrGeneric;
    return m_document.ResetCamera(uint32_t(index));
}

// out must have room for kNameSize bytes, however short the name is, because the whole buffer is
// copied. It is untouched when the name is not found.
int32_t CDocWindow::SpecialObjectName(uint32_t n, char* out)
{
    char name[kNameSize] = {};
    if (CopyListEntry(ResEnv(), "Special object names", n, name, sizeof name) != kErrNone)
        return kErrNotFound;
    std::memcpy(out, name, sizeof name);
    return kErrNone;
}

int32_t CDocWindow::SpecialObjectNameOf(const C3dObject* object, char* out)
{
    if (object == nullptr)
        return kErrNotFound;
    // The position of a camera is also the index of its name, so the entries of "Special object
    // names" must stand in the order of the standard cameras.
    for (uint32_t i = 0; i < kSpecialObjects; ++i)
        if (object == m_document.StandardCamera(i))
            return SpecialObjectName(i, out);
    return kErrNotFound;
}

// Applies the director's defaults to the active camera, which need not be the director itself.
// Without an active camera nothing changes.
void CDocWindow::ResetDirectorCamera()
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return;
    camera->SetFieldOfView(kDirectorFieldOfView);
    camera->SetViewScale(1.0);
    camera->SetAspectFactor(1.0);
    // Both flag words are emptied first, so that earlier settings do not mix with the defaults
    // that follow.
    camera->ClearFlags();
    camera->ClearFlags2();
    camera->SetFlags(kDirectorFlags, true);
    camera->SetFlags2(kDirectorFlags2, true);
    camera->SetFlags2(kDirectorClear2, false);
    camera->SetFamily(kViewCameraFamily);
    camera->SetFamilyColor(CFamilyTable::BuiltIn().Colour(kViewCameraFamily));
    // Must come before the angles, the bank and the position, as a reset after them would discard
    // what they set.
    camera->Placement().Reset();
    camera->SetOrientationAngles(0, -kQuarterPi);
    camera->SetBank(0);
    camera->UpdateOrientation();
    camera->SetPosition(C3dVector(0, 3, -14.1421), true);
    camera->SetFlags(C3dObject::kFrameBoxStale, true);
    // Another camera than the director keeps its own name, so that no two cameras share one.
    if (camera == m_document.StandardCamera(C3dDocument::kDirector))
        camera->SetName(kDirectorName);
    // Sent once flags, placement and name are final, so that whoever is notified does not see a
    // half-reset camera. The view is computed after that.
    camera->Notify(C3dObject::kNoticePlacement);
    static_cast<void>(UpdateCameraView());
}

// Entries 0 and 1 of the list name the high and the low cloud texture, entry 2 the file that holds
// both. The two are read completely before the sky is touched, so a texture that cannot be read
// leaves its clouds as they were.
int32_t CDocWindow::LoadCloudTextures(C3dSky* sky)
{
    if (sky == nullptr)
        return kErrParam;
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return kErrNotFound;
    char names[3][kNameSize] = {};
    {
        CIxText texts(*env, kCloudListName, CIxText::kNoIndex);
        if (texts.Result() != kErrNone)
            return texts.Result();
        CIxTxHolder hold(&texts, true);
        if (hold.Result() != kErrNone)
            return kErrMemory;
        if (texts.Entries() < 3)
            return kErrNotFound;
        for (uint32_t i = 0; i < 3; ++i)
            std::snprintf(names[i], kNameSize, "%s", texts.Text(i));
    }
    CFileSp spec;
    if (const int32_t code = ResolveCloudFile(names[2], spec); code != kErrNone)
        return code;
    // Open only within this method, so both textures have to be read before it returns.
    CResourceEnv file(spec, CFile::kPermRead);
    if (!file.IsValid())
        return PelixError_(file.ResResult());
    CBaseTexture* read[2] = {};
    int32_t code = kErrNone;
    // Stops at the first failure. The pointers begin as null, so a texture that was not reached
    // needs no special care in the clean-up.
    for (uint32_t i = 0; i < 2 && code == kErrNone; ++i) {
        code = ReadTextureByKind(C3dTexture::kClassTag, names[i], &file, read[i]);
        if (code == kErrNone)
            read[i]->SetName(i == 0 ? kHighCloudName : kLowCloudName);
    }
    if (code == kErrNone) {
        for (int32_t i = 0; i < 2; ++i) {
            // The cast relies on the class tag given to ReadTextureByKind above, which asks for
            // this kind of texture.
            auto* texture = static_cast<C3dTexture*>(read[i]);
            // A texture the sky already holds is filled with the new contents, so pointers to it
            // stay good. An empty place takes the new object itself.
            if (C3dTexture* held = sky->CloudTexture(i); held != nullptr) {
                code = texture->CopyTo(*held);
                if (code != kErrNone)
                    break;
            } else {
                sky->SetTexture(texture, i);
                // The sky has the texture now; without this line the clean-up below would delete
                // it as well.
                read[i] = nullptr;
            }
        }
    }
    // Removes what the sky did not take: sources already copied, and whatever was read before a
    // failure. Deleting null does nothing.
    delete read[0];
    delete read[1];
    return code;
}

int32_t MakeGroundPlane(C3dObject*& plane, C3dBaseSys* system)
{
    // Cleared first and set only at the very end, so a caller finds either a finished plane or
    // null.
    plane = nullptr;
    C3dPlane* made = nullptr;
    if (PoolCreate(made) != kErrNone || !made->IsValid()) {
        // Not registered yet, so a plain delete is enough. From the registration on, failures go
        // through DisposeSceneObject.
        delete made;
        return kErrCreation;
    }
    // Without a system the plane is made all the same and is simply not registered.
    if (system != nullptr)
        if (const int32_t code = system->Register(made); code != kErrNone) {
            DisposeSceneObject(made);
            return code;
        }
    made->SetDefaults();
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr) {
        DisposeSceneObject(made);
        return kErrMemory;
    }
    made->SetMaterial(material);
    plane = made;
    return kErrNone;
}

int32_t ReadPictureStore(CResourceEnv* env)
{
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (env == nullptr || list == nullptr)
        return kErrNotFound;
    // The count before reading is also the index of the first picture added: with 5 pictures in
    // the list, the new ones begin at index 5.
    const uint32_t first = list->Count();
    if (const int32_t code = list->ReadImage(env, CResRef(C3dImResRef::kResType, kPictureStoreNumber));
        code != kErrNone)
        return code;
    list->RenumberWithIdentities();
    // Only the first new picture has its alpha inverted. If the read added none, the count has not
    // grown, the test fails and an older picture is not inverted by mistake.
    if (first < list->Count() && (*list)[first].picture != nullptr)
        static_cast<void>(InvertImageAlpha(*(*list)[first].picture));
    return kErrNone;
}
