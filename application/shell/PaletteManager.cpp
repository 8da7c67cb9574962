/*
 * Creates, links, replaces and destroys the program's document window, palettes and dialogs,
 * together with the interface files they are built from. CreatePalettes starts everything, or only
 * the document window when there is no full interface, and DestroyPalettes takes it down in an
 * order that respects who still points to whom. The NewDocumentWindow overload with sizes swaps
 * the window while the palettes stay. Three file-wide pointers give other code the current window,
 * document and manager, and they must follow each of these changes. Most palette pointers are null
 * without a full interface, so code that serves both modes checks them.
 */
#include "application/shell/PaletteManager.h"
#include "application/plugins/PluginProgress.h"
#include "application/plugins/scenelib/VkAppInTelmo.h"

#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/DocSetup.h"
#include "application/dialogs/EditTime.h"
#include "application/dialogs/ExportRender.h"
#include "application/dialogs/MakeMovie.h"
#include "application/dialogs/Prefs.h"
#include "application/dialogs/RenderSetup.h"
#include "application/dialogs/ReplaceMovie.h"
#include "application/dialogs/ReplaceTexture.h"
#include "application/dialogs/Replicate.h"
#include "application/dialogs/ReportRender.h"
#include "application/dialogs/RevertChanges.h"
#include "application/dialogs/SaveChanges.h"
#include "application/dialogs/SaveNewTexture.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editors/Edit3dTrans.h"
#include "application/editors/EditCamera.h"
#include "application/editors/EditFamily.h"
#include "application/editors/EditGradient.h"
#include "application/editors/EditHierarchy.h"
#include "application/editors/EditLight.h"
#include "application/editors/EditObjAttrs.h"
#include "application/editors/EditPoly.h"
#include "application/editors/EditTori.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materiallab/PictTextDlg.h"
#include "application/materiallab/PictTextures.h"
#include "application/netrender/NetRender.h"
#include "application/netrender/NetRenderManager.h"
#include "application/netrender/NetRenderPurgeJobs.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/CreatePalette.h"
#include "application/palettes/DisplayPalette.h"
#include "application/palettes/EditPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/presets/AddPreset.h"
#include "application/presets/DeletePreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/SkyFogPresets.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/shell/DocWindow.h"
#include "application/shell/NanoEditor.h"
#include "application/shell/PrefsBlock.h"
#include "application/shell/TelmoApp.h"
#include "application/skyeditor/SkySession.h"
#include "application/skylab/EditSkyFog.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/timeroom/TimeRoom.h"
#include "application/treelab/TreeLab.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"

#include <cstdio>

namespace {

constexpr int32_t kInterfaceRecoveryPriority = 0x3FFFFFFF;

// These pointers own nothing. Both forms of NewDocumentWindow set the first two together, and
// DestroyAll_ clears them before the window is deleted, so the document pointer does not outlive
// its window.
CDocWindow* s_docWindow = nullptr;
CTelmo3dDocument* s_document = nullptr;
CPaletteManager* s_paletteManager = nullptr;

} // namespace

CDocWindow* CurrentDocWindow()
{
    return s_docWindow;
}

CTelmo3dDocument* CurrentWindowDocument()
{
    return s_document;
}

z3dCAnimManager* CurrentWindowClock()
{
    return s_document != nullptr ? &s_document->Clock() : nullptr;
}

CPaletteManager* CurrentPaletteManager()
{
    return s_paletteManager;
}

CPaletteManager::CPaletteManager()
{
    s_paletteManager = this;
}

// If DestroyPalettes has already run, this second run finds m_bPrefsLoaded false and stores no
// preferences again. The current-manager pointer is cleared only if it still names this object,
// since a manager constructed later will have replaced it.
CPaletteManager::~CPaletteManager()
{
    static_cast<void>(DestroyPalettes());
    if (s_paletteManager == this)
        s_paletteManager = nullptr;
}

// The two failures differ in what the caller holds. When the environment is created but not valid,
// kErrCreation is returned with env still set, and the caller must delete it. OpenFile_ leaves
// that to CloseFile_ by keeping the pointer in m_envs, and NewDocumentWindow deletes it on its
// error path.
int32_t CPaletteManager::OpenInterfaceFile(const char* folder, const char* name, CResourceEnv*& env)
{
    env = nullptr;
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrStatus;
    CFileSp spec;
    if (const int32_t r = appl->ResolveApplRel_(name, folder, spec); r != kErrNone)
        return r;
    if (PoolCreate(env, spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), kInterfaceRecoveryPriority)
        != kErrNone)
        return kErrMemory;
    return env->IsValid() ? kErrNone : kErrCreation;
}

namespace {

// The position in this table is the file number used for m_envs and by the Make_ calls, so a name
// may move only together with its constant.
constexpr const char* kInterfaceFiles[CPaletteManager::kInterfaceFileCount] = {
    "menus.dat",
    "docwindow.dat",
    "controlpalette.dat",
    "createpalette.dat",
    "editpalette.dat",
    "skyfogpalette.dat",
    "timepalette.dat",
    "timeroom.dat",
    "displaypalette.dat",
    "docsetup.dat",
    "rendersetup.dat",
    "tldescriptions.dat",
    "netrender.dat",
    "netrendermgr.dat",
    "materialcomposer.dat",
    "terraineditor.dat",
    "replicate.dat",
    "saverevert.dat",
    "editskyfog.dat",
    "TreeLab.dat",
    "objmatpresets.dat",
    "skyfogpresets.dat",
    "editcamera.dat",
    "edit3dtrans.dat",
    "picttextdlg.dat",
    "editgradient.dat",
    "editlight.dat",
    "picttextures.dat",
    "editobjattrs.dat",
    "addpreset.dat",
    "deletepreset.dat",
    "savereplacetxt.dat",
    "colorpicker.dat",
    "editpoly.dat",
    "edittori.dat",
    "edithierarchy.dat",
    "edittime.dat",
    "reportrender.dat",
    "editfamily.dat",
    "exportrender.dat",
    "DTEditors.dat",
    "makemovie.dat",
    "prefs.dat",
};

// The default web link when "default links" of the application's file cannot be read.
constexpr const char* kDefaultLinkTitle = "Telmo55 on the web";
constexpr const char* kDefaultLinkAddress = "https://telmo55.example.org/";

// The first argument is the manager's own address, as CreatePalettes gave it to AddTarget. The
// manager must therefore be removed as a target before it goes away.
int32_t HandleApplicationMessage(intptr_t manager, const CCFEntryParms* parms, CCFEntryData*)
{
    return reinterpret_cast<CPaletteManager*>(manager)->HandleUIMessage(
        static_cast<const CUIMessage&>(*parms));
}

// The time scale every time control of a new document starts with.
constexpr float kNewDocumentSecondsPerPixel = 0.0045f;

// A render option of the window switched: the option's code in the first data word.
void SwitchRenderOption(CDocWindow& window, intptr_t option, intptr_t on)
{
    CUIMessage message(CUIMessage::kCommand, "", "", "", 0);
    message.m_data[0] = option;
    message.SetPar0(on);
    static_cast<void>(window.SetRenderOption(message));
}

// The window's undo ring, selection and objects go before the window.
void DeleteDocumentWindow(CDocWindow* window)
{
    // The order matters: undo actions can still reach scene objects, so they go first, then the
    // selection that refers to the objects, then the objects themselves.
    C3dDocument& document = window->Document();
    document.UndoRing().Clear();
    document.SelectedList().RemoveAll();
    if (C3dBaseSys* objects = document.ObjectSystem(); objects != nullptr)
        static_cast<void>(objects->RemoveAll({.destroy = true}));
    // The menu bar belongs to the manager and serves the next window too, so the window is parted
    // from it before it is deleted.
    window->SetMenuBar(nullptr);
    delete window;
}

} // namespace

const char* CPaletteManager::InterfaceFileName(uint32_t file)
{
    return NameAt(kInterfaceFiles, file);
}

int32_t CPaletteManager::OpenFile_(uint32_t file)
{
    // The timeline descriptions are loaded by a function of their own and have no environment, so
    // their slot in m_envs is not used. The flag takes its place and tells CloseFile_ whether
    // there is anything to free.
    if (file == kTimelineDescriptionsFile) {
        if (const int32_t r = LoadTimelineDescriptions(m_dataFolder); r != kErrNone)
            return r;
        m_timelineDescriptions = true;
        return kErrNone;
    }
    return OpenInterfaceFile(m_dataFolder, kInterfaceFiles[file], m_envs[file]);
}

void CPaletteManager::CloseFile_(uint32_t file)
{
    if (file == kTimelineDescriptionsFile) {
        if (m_timelineDescriptions)
            FreeTimelineDescriptions();
        m_timelineDescriptions = false;
        return;
    }
    // Setting the slot to null makes a second close harmless, because deleting null does nothing.
    // Whatever was built on this environment must be gone by now.
    delete m_envs[file];
    m_envs[file] = nullptr;
}

int32_t CPaletteManager::OpenInterfaceFiles(const char* folder)
{
    // The folder is kept as a copy because the overload of NewDocumentWindow that takes sizes
    // opens the window's file again long after this call. A null folder becomes an empty string.
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder ? folder : "");
    // The menus file comes first because the menus are built from its environment. On an error the
    // files opened so far stay open, and DestroyPalettes closes them.
    if (const int32_t r = OpenFile_(kMenusFile); r != kErrNone)
        return r;
    const auto* platform = dynamic_cast<CPlatform*>(CAppl::Appl());
    const intptr_t bar = platform != nullptr ? platform->AppMenuBar() : px::kNoWindow;
    for (int32_t number = kFirstMenu; number <= kLastMenu; ++number)
        if (const int32_t r = m_menuBar.AddMenu(m_envs[kMenusFile], number, bar); r != kErrNone)
            return r;
    for (uint32_t file = kMenusFile + 1; file < kInterfaceFileCount; ++file)
        if (const int32_t r = OpenFile_(file); r != kErrNone)
            return r;
    return kErrNone;
}

bool CPaletteManager::FullInterface() const
{
    // A negative setting means that the display decides. Zero forces the reduced interface and any
    // positive value the full one.
    return m_fullInterface < 0 ? px::RealDisplay() : m_fullInterface != 0;
}

int32_t CPaletteManager::Counted_(int32_t result)
{
    // Failed creations are counted as well. A probe sees the running number and may turn a success
    // into an error of its own, while a real error passes through untouched. With a probe that
    // refuses number 5, the fifth creation is reported as failed although its object exists.
    ++m_creations;
    if (result == kErrNone && m_creationProbe != nullptr)
        return m_creationProbe(m_creations);
    return result;
}

template<typename T> int32_t CPaletteManager::Make_(T*& object, uint32_t file, ESetUp setUp)
{
    return MakeOn_(object, m_envs[file], setUp);
}

// Creates one object on an environment and, depending on setUp, builds its elements too: at once
// for kSetUp, not here for kNoSetUp, and for kSetUpEarly only while there is time. If the object
// is created but not valid, the pointer stays set along with the error, so the owner still has to
// delete it.
template<typename T> int32_t CPaletteManager::MakeOn_(T*& object, CResourceEnv* env, ESetUp setUp)
{
    object = nullptr;
    if (const int32_t r = Counted_(PoolCreate(object, &m_cmdFunction, env) != kErrNone ? kErrMemory
                : object->IsValid()                                                    ? kErrNone
                                                                                       : kErrCreation);
        r != kErrNone)
        return r;
    // The timer is started once in CreatePalettes, so all early set-ups share one budget. When it
    // is used up, the remaining ones are skipped and creation still succeeds. A waiting mouse
    // click has the same effect.
    CAppl* appl = CAppl::Appl();
    // Early set-ups are left to the first use once the budget is spent or the user clicked.
    const bool early = setUp == kSetUpEarly && m_startTimer.DeltaTicks() < kSetUpBudget
        && !(appl != nullptr && appl->ButtonDownsInQueue());
    return setUp == kSetUp || early ? object->EnsureSetUp() : kErrNone;
}

void CPaletteManager::SetDefaultWebLink_()
{
    CAppl* appl = CAppl::Appl();
    CResourceEnv* env = appl != nullptr ? appl->ResEnv() : nullptr;
    if (env != nullptr) {
        const CIxText list(*env, "default links", CIxText::kNoIndex);
        // Gives null for an entry that is out of range, invalid or empty, so that one test covers
        // them all.
        const auto text = [&list](uint32_t index) {
            const char* t = list.IsValid() && index < list.Entries() ? list.Text(index) : nullptr;
            return t != nullptr && t != CIxText::kInvalidText && t[0] != 0 ? t : nullptr;
        };
        // The title and the address are taken as a pair. If either is missing, both built-in
        // constants are used, so a title from the file is not joined to the built-in address.
        if (text(0) != nullptr && text(1) != nullptr) {
            m_webLinks.SetDefault(CWebLinks::MakeLink(text(0), text(1)));
            return;
        }
    }
    m_webLinks.SetDefault(CWebLinks::MakeLink(kDefaultLinkTitle, kDefaultLinkAddress));
}

int32_t CPaletteManager::ReadWebLinks_()
{
    CTelmoApp* appl = CTelmoApp::TelmoAppl();
    // The count is checked because the links menu is later fetched by its index. With kLinksMenu
    // or fewer menus, that index would lie past the end.
    if (appl == nullptr || appl->Members().linksFile[0] == 0 || m_menuBar.Count() <= kLinksMenu)
        return kErrNone;
    CFileSp links;
    // A missing or damaged links file leaves the menu with its own items.
    if (const int32_t r = appl->ResolveApplRel_(appl->Members().linksFile, "", links); r != kErrNone)
        return r;
    const int32_t read = m_webLinks.ReadFile(links);
    // A read error is final only if it yielded no link at all. If some links were read before the
    // error, the menu is filled with them and the read error is still returned.
    if (read != kErrNone && m_webLinks.Count() == 0)
        return read;
    const int32_t filled = m_webLinks.FillMenu(*m_menuBar.Entries()[kLinksMenu]);
    return read != kErrNone ? read : filled;
}

// Brings up the whole interface in a fixed order: preferences, files, sky session, window and
// palettes, links, and message handling last. On an error it returns at once and leaves what
// exists in place, and DestroyPalettes then clears it away.
int32_t CPaletteManager::CreatePalettes(const char* folder)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrStatus;
    m_creations = 0;
    // A first run has no stored block: the defaults stay.
    static_cast<void>(LoadPrefsBlock(*appl, true, false));
    // This is set even when loading reports an error, so the defaults of a first run are stored
    // when the palettes are destroyed.
    m_bPrefsLoaded = true;
    // Jobs made before the settings palette first opens follow the stored tile choice too.
    CNetRender::TakeTileDefault();
    // The queue is emptied before the timer starts, so clicks made earlier do not make MakeOn_
    // skip the early set-ups.
    appl->FlushQueue();
    m_startTimer.RememberTicks();
    if (!FullInterface()) {
        // Without a display the program only renders: the document window is all it needs.
        if (const int32_t r = CreateRecentFiles(); r != kErrNone)
            return r;
        std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder ? folder : "");
        for (const uint32_t file : {kDocWindowFile, kTimelineDescriptionsFile})
            if (const int32_t r = OpenFile_(file); r != kErrNone)
                return r;
        // The session must exist before UpdateDocumentDependants runs, which returns without doing
        // anything when there is no session. The full start below keeps the same order.
        CreateSkySession();
        if (const int32_t r = NewDocumentWindow(); r != kErrNone)
            return r;
        UpdateDocumentDependants();
        appl->FlushQueue();
        return kErrNone;
    }
    SetDefaultWebLink_();
    if (const int32_t r = OpenInterfaceFiles(folder); r != kErrNone)
        return r;
    if (const int32_t r = CreateRecentFiles(); r != kErrNone)
        return r;
    CreateSkySession();
    // Without the progress dialog the plug-in operations run without a display.
    static_cast<void>(CreateIOProgress(&m_cmdFunction, appl->ResEnv()));
    if (const int32_t r = CreateAll_(); r != kErrNone)
        return r;
    RefreshPaletteLinks();
    // A links file that cannot be read leaves the menu with its own items.
    static_cast<void>(ReadWebLinks_());
    // The manager starts to receive messages only now, when the window and palettes exist.
    // m_bTarget records this, so DestroyPalettes removes the target only if it was added.
    if (!m_cmdFunction.AddTarget(intptr_t(this), &HandleApplicationMessage))
        return kErrMemory;
    m_bTarget = true;
    appl->FlushQueue();
    // Building the interface is no edit by the user, so the new window starts as unchanged.
    m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged, false);
    return kErrNone;
}

int32_t CPaletteManager::CreateAll_()
{
    int32_t r = kErrNone;
    // Stores each result in r and reports success, so a chain of && stops at the first failure
    // with its error still in r. Objects after that point are not created.
    const auto ok = [&r](int32_t result) {
        r = result;
        return r == kErrNone;
    };
    const bool made = ok(Make_(m_pEditFamily, kEditFamilyFile, kNoSetUp))
        && ok(Make_(m_pSaveChanges, kSaveRevertFile, kNoSetUp))
        && ok(Make_(m_pRevertChanges, kSaveRevertFile, kNoSetUp)) && ok(NewDocumentWindow());
    if (!made)
        return r;
    // The sky session is brought up to date with the new document here, before the sky and fog
    // palette exists. The function then updates the session directly.
    UpdateDocumentDependants();
    if (!ok(Make_(m_pNanoEditor, kDocWindowFile, kSetUp)))
        return r;
    m_pDocWindow->SetNanoEditor(m_pNanoEditor);
    m_pDocWindow->SetMenuBar(&m_menuBar);
    // The order within the chain counts. The color picker is created before CreateMainPalettes_,
    // which hands it to the display palette. A new dialog that others depend on must likewise come
    // before them.
    const bool dialogs = ok(Make_(m_pDocSetup, kDocSetupFile, kSetUpEarly))
        && ok(Make_(m_pRenderSetup, kRenderSetupFile, kSetUpEarly))
        && ok(Make_(m_pReplicate, kReplicateFile, kNoSetUp))
        && ok(Make_(m_pEditSkyFog, kEditSkyFogFile, kNoSetUp))
        && ok(Make_(m_pTreeLab, kTreeLabFile, kNoSetUp)) && ok(Make_(m_pAddPreset, kAddPresetFile, kNoSetUp))
        && ok(Make_(m_pDeletePreset, kDeletePresetFile, kNoSetUp))
        && ok(Make_(m_pSaveNewTexture, kSaveReplaceTextureFile, kNoSetUp))
        && ok(Make_(m_pReplaceTexture, kSaveReplaceTextureFile, kNoSetUp))
        && ok(Make_(m_pEditObjAttrs, kEditObjAttrsFile, kSetUpEarly))
        && ok(Make_(m_pEdit3dTrans, kEdit3dTransFile, kNoSetUp))
        && ok(Make_(m_pPictTextDlg, kPictTextDlgFile, kNoSetUp))
        && ok(Make_(m_pEditPoly, kEditPolyFile, kNoSetUp)) && ok(Make_(m_pEditTori, kEditToriFile, kNoSetUp))
        && ok(Make_(m_pEditHierarchy, kEditHierarchyFile, kNoSetUp))
        && ok(Make_(m_pEditTime, kEditTimeFile, kNoSetUp))
        && ok(Make_(m_pReportRender, kReportRenderFile, kNoSetUp))
        && ok(Make_(m_pExportRender, kExportRenderFile, kNoSetUp))
        && ok(Make_(m_pDTE2, kDeepTextureFile, kNoSetUp)) && ok(Make_(m_pMakeMovie, kMakeMovieFile, kNoSetUp))
        && ok(Make_(m_pReplaceMovie, kMakeMovieFile, kNoSetUp))
        && ok(Make_(m_pEditCamera, kEditCameraFile, kNoSetUp))
        && ok(Make_(m_pTimeRoom, kTimeRoomFile, kNoSetUp))
        && ok(Make_(m_pColorPicker, kColorPickerFile, kSetUp))
        && ok(Make_(m_pNetRenderManager, kNetRenderManagerFile, kNoSetUp))
        && ok(Make_(m_pNetRenderPurgeJobs, kNetRenderManagerFile, kNoSetUp)) && ok(CreateMainPalettes_());
    if (!dialogs)
        return r;
    const bool rest = ok(Make_(m_pObjMatPresets, kObjMatPresetsFile, kNoSetUp))
        && ok(Make_(m_pPictTextures, kPictTexturesFile, kNoSetUp))
        && ok(Make_(m_pMaterialComposer, kMaterialComposerFile, kSetUpEarly))
        && ok(Make_(m_pTextEditPopup, kMaterialComposerFile, kNoSetUp))
        && ok(Make_(m_pEditGradient, kEditGradientFile, kNoSetUp))
        && ok(Make_(m_pEditLight, kEditLightFile, kNoSetUp))
        && ok(Make_(m_pSkyFogPresets, kSkyFogPresetsFile, kSetUpEarly))
        && ok(Make_(m_pPrefs, kPrefsFile, kNoSetUp)) && ok(Make_(m_pNetRender, kNetRenderFile, kSetUpEarly));
    if (!rest)
        return r;
    // Both preset palettes share one add dialog and one delete dialog, and the picture textures
    // use the same delete dialog. The manager remains their owner.
    m_pObjMatPresets->SetDialogs(m_pAddPreset, m_pDeletePreset);
    m_pSkyFogPresets->SetDialogs(m_pAddPreset, m_pDeletePreset);
    m_pPictTextures->SetDeletePreset(m_pDeletePreset);
    if (!ok(Make_(m_pTerrainEditor, kTerrainEditorFile, kNoSetUp)))
        return r;
    // This waits for the terrain editor, the last of the editors the window is given. Called
    // earlier, it would pass on a null pointer for that kind.
    HandToWindow_(*m_pDocWindow);
    return r;
}

int32_t CPaletteManager::CreateMainPalettes_()
{
    int32_t r = kErrNone;
    const auto ok = [&r](int32_t result) {
        r = result;
        return r == kErrNone;
    };
    const bool made = ok(Make_(m_pControlPalette, kControlPaletteFile, kSetUp))
        && ok(Make_(m_pCreatePalette, kCreatePaletteFile, kSetUp))
        && ok(Make_(m_pEditPalette, kEditPaletteFile, kSetUp))
        && ok(Make_(m_pDisplayPalette, kDisplayPaletteFile, kSetUp));
    if (!made)
        return r;
    static_cast<void>(m_pEditPalette->SetDocWindow(m_pDocWindow));
    if (!ok(Make_(m_pSkyFogPalette, kSkyFogPaletteFile, kSetUp)))
        return r;
    m_pSkyFogPalette->SetDataFolder(m_dataFolder);
    static_cast<void>(m_pSkyFogPalette->Update(false));
    if (!ok(Make_(m_pTimePalette, kTimePaletteFile, kSetUp)))
        return r;
    // The display palette exists before the time palette, so the two can be linked only here, once
    // both are set up.
    m_pDisplayPalette->SetColorPicker(m_pColorPicker);
    static_cast<void>(m_pDisplayPalette->LinkTimePalette(m_pTimePalette));
    return m_pTimePalette->BindDisplayTop(m_pDisplayPalette);
}

void CPaletteManager::HandToWindow_(CDocWindow& window)
{
    // Called for the first window and for each replacement, because a new window knows none of the
    // shared tools. The window only borrows them: the manager deletes them and takes the pointers
    // back in DestroyPalettes.
    window.SetObjectEditor(CDocWindow::kMeshEditor, m_pEditPoly);
    window.SetObjectEditor(CDocWindow::kTerrainEditor, m_pTerrainEditor);
    window.SetObjectEditor(CDocWindow::kTorusEditor, m_pEditTori);
    window.SetObjectEditor(CDocWindow::kTreeLab, m_pTreeLab);
    window.SetRenderReport(m_pReportRender);
    window.SetNanoEditor(m_pNanoEditor);
    window.SetMenuBar(&m_menuBar);
}

int32_t CPaletteManager::NewDocumentWindow()
{
    // The last scene-library import belonged to the document that goes.
    if (VkAppInTelmo* bridge = VkAppInTelmo::Current(); bridge != nullptr)
        bridge->Reset();
    if (const int32_t r = Make_(m_pDocWindow, kDocWindowFile, kSetUp); r != kErrNone)
        return r;
    // The current window and document are published before NewDocument runs, so code reached from
    // there already finds them. If NewDocument fails, the window stays in m_pDocWindow for
    // DestroyAll_ to delete.
    s_docWindow = m_pDocWindow;
    s_document = &m_pDocWindow->Document();
    SetPreviewScreenHost(m_pDocWindow);
    CGrabHandleHost::SetCurrent(m_pDocWindow);
    // The sizes the document set-up last gave, when the palettes restore their state.
    const CPrefsBlock& prefs = PrefsBlock();
    // Stored sizes count only when state is to be restored and the view width is not 0. Otherwise
    // both sizes are passed as (0, 0).
    const bool stored = prefs.restoreState != 0 && prefs.documentSetup[0].x != 0;
    const C2iVector none(0, 0);
    const C2iVector& view = stored ? prefs.documentSetup[0] : none;
    const C2iVector& image = stored ? prefs.documentSetup[1] : none;
    if (const int32_t r = m_pDocWindow->NewDocument(&view, &image, true); r != kErrNone)
        return r;
    // The window's pictures are an addition: a file without them leaves the picture list as it is.
    static_cast<void>(ReadPictureStore(m_envs[kDocWindowFile]));
    return kErrNone;
}

// Replaces the window without a gap: the new one is built completely on an environment of its own
// while the old one remains current, and only then do the pointers change. Until that change an
// error leaves the old window in use. After it an error may still be returned, although the new
// window is already in place, so a nonzero result does not tell which window is current.
int32_t CPaletteManager::NewDocumentWindow(
    const C2iVector& viewSize, const C2iVector& imageSize, intptr_t option, intptr_t report)
{
    if (VkAppInTelmo* bridge = VkAppInTelmo::Current(); bridge != nullptr)
        bridge->Reset();
    CDocWindow* const old = m_pDocWindow;
    CDocWindow* made = nullptr;
    CResourceEnv* env = nullptr;
    int32_t r = OpenInterfaceFile(m_dataFolder, kInterfaceFiles[kDocWindowFile], env);
    if (r == kErrNone)
        r = MakeOn_(made, env, kSetUp);
    // The new document keys automatically when the old one did.
    const bool autoKey = old != nullptr && old->Document().Clock().AutoKey();
    if (r == kErrNone && old != nullptr)
        made->Document().Clock().SetAutoKey(autoKey);
    if (r == kErrNone)
        r = made->NewDocument(&viewSize, &imageSize, false);
    if (r != kErrNone) {
        // The window goes before the environment it was built on. The old window and the current
        // pointers have not been touched yet.
        delete made;
        delete env;
        return r;
    }
    s_docWindow = made;
    s_document = &made->Document();
    SetPreviewScreenHost(made);
    CGrabHandleHost::SetCurrent(made);
    HandToWindow_(*made);
    m_pDocWindow = made;
    if (old != nullptr) {
        // A sky that cannot be carried leaves the new document's own; the error is returned.
        r = CDocWindow::CarrySkyToNewDocument(*old, *made);
        SwitchRenderOption(*made, FourCharCode("rprt"), report);
        SwitchRenderOption(*made, option, 0);
        SwitchRenderOption(*made, FourCharCode("gamc"), intptr_t(old->RenderOption(8)));
        SwitchRenderOption(*made, FourCharCode("dith"), intptr_t(old->RenderOption(9)));
        // With the reduced interface there are no palettes to lay out or show.
        if (FullInterface()) {
            LayoutPalettes(!CompactLayout(), true);
            SyncPalettePositions(true);
            ShowPalettes(true, true, false, false, false);
        }
        DeleteDocumentWindow(old);
    }
    // The old window's own file goes with it.
    delete m_pWindowEnv;
    // The first window uses the shared environment in m_envs, so at the first replacement there is
    // no earlier environment to delete here. From the second replacement on, the one of the window
    // just deleted goes. The shared environment stays open, since the nano editor was built on it.
    m_pWindowEnv = env;
    // The saved automatic keying is applied once more after the reset, so the new clock ends up
    // with the old window's setting.
    made->Document().Clock().Reset();
    if (old != nullptr)
        made->Document().Clock().SetAutoKey(autoKey);
    if (m_pTimePalette != nullptr) {
        m_pTimePalette->SetSecondsPerPixel(kNewDocumentSecondsPerPixel);
        m_pTimePalette->UpdateVisibleSpan();
        static_cast<void>(m_pTimePalette->DrawTickMarks(false));
    }
    // The other time controls start at the same scale; the terrain editor forgets its picture sources.
    if (m_pTerrainEditor != nullptr) {
        static_cast<void>(m_pTerrainEditor->ResetTimeScale());
        m_pTerrainEditor->ResetPictureSources();
    }
    if (m_pMaterialComposer != nullptr)
        m_pMaterialComposer->SetSecondsPerPixel(kNewDocumentSecondsPerPixel);
    if (m_pTimeRoom != nullptr)
        m_pTimeRoom->SetSecondsPerPixel(kNewDocumentSecondsPerPixel);
    // The palettes outlive the window, so their links are renewed only now, when m_pDocWindow
    // already names the new one.
    RefreshPaletteLinks();
    UpdateDocumentDependants();
    if (m_pControlPalette != nullptr) {
        m_pControlPalette->SetViewImage(0, true);
        m_pControlPalette->ApplyRenderSettings(false);
    }
    if (m_pDisplayPalette != nullptr)
        m_pDisplayPalette->ApplyState();
    {
        const C3dDraw& draw = made->Draw();
        // An error from building the geometry is returned only if there is none yet. If carrying
        // the sky has failed already, that earlier error is the one the caller gets.
        if (const int32_t built
            = BuildObjectGeometry(draw.m_nSegments, draw.m_nDragSegments, draw.m_nSelectedSegments);
            built != kErrNone && r == kErrNone)
            r = built;
    }
    // A new window shows nothing soloed.
    if (m_pTimePalette != nullptr)
        static_cast<void>(m_pTimePalette->SetSoloMode(false, false));
    made->PostObjInfoChanged(0xFFFF, true);
    // The flags are cleared after the options, palettes and object information have been dealt
    // with, so changes made by these steps do not mark the new document as changed.
    made->SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagOpenDone, false);
    CUIMessage nano(3, "nano preview", "", "control palette", 0);
    if (m_pControlPalette != nullptr)
        static_cast<void>(m_pControlPalette->HandleUIMessage(nano));
    // Nothing is drawn for a window that is not shown.
    if (made->Visible())
        static_cast<void>(DrawFirstView());
    return r;
}

namespace {

void ShowAndRepaint(CUIHostCanvas* palette)
{
    // Without a full interface the palette does not exist, and the request is ignored.
    if (palette == nullptr)
        return;
    palette->Show(false);
    palette->UpdateNow();
}

} // namespace

void CPaletteManager::ShowTimePalette()
{
    ShowAndRepaint(TimePalettePointer());
}

void CPaletteManager::ShowDisplayPalette()
{
    ShowAndRepaint(DisplayPalettePointer());
}

void CPaletteManager::CreateSkySession()
{
    m_pSkySession = std::make_unique<CSkySession>();
    // Without the moon file the skies keep the picture they loaded themselves, or none.
    static_cast<void>(m_pSkySession->LoadMoonImage(0));
}

void CPaletteManager::UpdateDocumentDependants()
{
    // Does nothing until both the session and the window exist, so it can be called at any stage
    // of the start.
    if (!m_pSkySession || !m_pDocWindow)
        return;
    if (m_pSkyFogPalette != nullptr)
        static_cast<void>(m_pSkyFogPalette->Update(true));
    else
        m_pSkySession->Update(&m_pDocWindow->Document());
    // The stored skies are loaded before the loop reads the dots. In the other order the dot
    // images would show the state before loading.
    m_pSkySession->LoadStoredSkies();
    // The dots show whether their stored skies hold settings.
    for (int32_t i = 0; m_pSkyFogPalette != nullptr && i < int32_t(CViewDotTable::kDots); ++i)
        static_cast<void>(
            m_pSkyFogPalette->SetDotImage(i, m_pSkySession->Dots()[uint32_t(i)].m_Filled != 0 ? 1u : 0u));
}

namespace {

template<typename T> void DeleteObject(T*& object)
{
    // Setting the pointer to null lets the teardown run twice and makes later null checks
    // reliable.
    delete object;
    object = nullptr;
}

} // namespace

// Deletes the objects group by group, and closes each interface file only after the last object
// built on it is gone. Some files serve two objects: the text popup goes well before the material
// composer, and their common file is closed after the composer. Keep this when adding an object
// that shares a file.
void CPaletteManager::DestroyAll_()
{
    DeleteObject(m_pSaveNewTexture);
    DeleteObject(m_pReplaceTexture);
    CloseFile_(kSaveReplaceTextureFile);
    DeleteObject(m_pSaveChanges);
    DeleteObject(m_pRevertChanges);
    CloseFile_(kSaveRevertFile);
    DeleteObject(m_pDeletePreset);
    CloseFile_(kDeletePresetFile);
    DeleteObject(m_pAddPreset);
    CloseFile_(kAddPresetFile);
    DeleteObject(m_pEditObjAttrs);
    CloseFile_(kEditObjAttrsFile);
    DeleteObject(m_pEditSkyFog);
    CloseFile_(kEditSkyFogFile);
    DeleteObject(m_pTreeLab);
    CloseFile_(kTreeLabFile);
    DeleteObject(m_pReplicate);
    CloseFile_(kReplicateFile);
    DeleteObject(m_pPictTextures);
    CloseFile_(kPictTexturesFile);
    DeleteObject(m_pEditGradient);
    CloseFile_(kEditGradientFile);
    DeleteObject(m_pEditLight);
    CloseFile_(kEditLightFile);
    DeleteObject(m_pEditPoly);
    CloseFile_(kEditPolyFile);
    DeleteObject(m_pEditTori);
    CloseFile_(kEditToriFile);
    DeleteObject(m_pEditHierarchy);
    CloseFile_(kEditHierarchyFile);
    DeleteObject(m_pEditTime);
    CloseFile_(kEditTimeFile);
    DeleteObject(m_pReportRender);
    CloseFile_(kReportRenderFile);
    DeleteObject(m_pEditFamily);
    CloseFile_(kEditFamilyFile);
    DeleteObject(m_pExportRender);
    CloseFile_(kExportRenderFile);
    DeleteObject(m_pDTE2);
    CloseFile_(kDeepTextureFile);
    DeleteObject(m_pReplaceMovie);
    DeleteObject(m_pMakeMovie);
    CloseFile_(kMakeMovieFile);
    DeleteObject(m_pEdit3dTrans);
    CloseFile_(kEdit3dTransFile);
    DeleteObject(m_pPictTextDlg);
    CloseFile_(kPictTextDlgFile);
    DeleteObject(m_pEditCamera);
    CloseFile_(kEditCameraFile);
    DeleteObject(m_pSkyFogPresets);
    CloseFile_(kSkyFogPresetsFile);
    DeleteObject(m_pObjMatPresets);
    CloseFile_(kObjMatPresetsFile);
    DeleteObject(m_pTextEditPopup);
    DeleteObject(m_pDocSetup);
    CloseFile_(kDocSetupFile);
    DeleteObject(m_pRenderSetup);
    CloseFile_(kRenderSetupFile);
    DeleteObject(m_pNetRenderPurgeJobs);
    DeleteObject(m_pNetRenderManager);
    CloseFile_(kNetRenderManagerFile);
    DeleteObject(m_pNetRender);
    CloseFile_(kNetRenderFile);
    CloseFile_(kTimelineDescriptionsFile);
    DeleteObject(m_pMaterialComposer);
    CloseFile_(kMaterialComposerFile);
    DeleteObject(m_pTerrainEditor);
    CloseFile_(kTerrainEditorFile);
    DeleteObject(m_pPrefs);
    CloseFile_(kPrefsFile);
    // The palettes and the window are hidden before the first palette is deleted.
    ShowPalettes(true, false, false, false, false);
    if (m_pDocWindow)
        m_pDocWindow->Hide();
    DeleteObject(m_pControlPalette);
    CloseFile_(kControlPaletteFile);
    DeleteObject(m_pCreatePalette);
    CloseFile_(kCreatePaletteFile);
    DeleteObject(m_pEditPalette);
    CloseFile_(kEditPaletteFile);
    DeleteObject(m_pSkyFogPalette);
    CloseFile_(kSkyFogPaletteFile);
    DeleteObject(m_pTimePalette);
    CloseFile_(kTimePaletteFile);
    DeleteObject(m_pTimeRoom);
    CloseFile_(kTimeRoomFile);
    DeleteObject(m_pDisplayPalette);
    CloseFile_(kDisplayPaletteFile);
    // The nano editor was built on the document window's file, so it has to go before that file is
    // closed below.
    DeleteObject(m_pNanoEditor);
    // The palettes read the document as they go; then the undo actions, which still reach the
    // scene's objects, go before the objects.
    if (m_pDocWindow != nullptr) {
        C3dDocument& document = m_pDocWindow->Document();
        document.UndoRing().Clear();
        document.SelectedList().RemoveAll();
        if (C3dBaseSys* objects = document.ObjectSystem(); objects != nullptr)
            static_cast<void>(objects->RemoveAll({.destroy = true}));
    }
    static_cast<void>(DeleteIOProgress());
    // The current pointers are cleared only if they name this manager's window, and before it is
    // deleted, so CurrentDocWindow does not return a window that is gone.
    if (s_docWindow == m_pDocWindow) {
        s_docWindow = nullptr;
        s_document = nullptr;
    }
    // The preview screen is gone already and cannot forget its host by itself.
    if (m_pDocWindow != nullptr)
        SetPreviewScreenHost(nullptr);
    // A replaced window stands on m_pWindowEnv and the first one on the shared file, so both are
    // released only after the window.
    DeleteObject(m_pDocWindow);
    DeleteObject(m_pWindowEnv);
    m_pSkySession.reset();
    CloseFile_(kDocWindowFile);
    // The color picker comes last because the display palette was given a pointer to it and had to
    // be deleted first.
    DeleteObject(m_pColorPicker);
    CloseFile_(kColorPickerFile);
}

// Takes down everything CreatePalettes made, also after a start that failed halfway. The palettes'
// positions are synchronized while the palettes still exist, and the preferences are stored at the
// very end. The result is that of storing the preferences, or kErrNone if nothing was stored.
int32_t CPaletteManager::DestroyPalettes()
{
    // The preview screen's display data reach the scene's objects: it goes before them.
    static_cast<void>(DeletePreviewScreen());
    SyncPalettePositions(false);
    // Messages are stopped before anything is deleted, or one could reach a manager whose palettes
    // are partly gone.
    if (m_bTarget) {
        m_cmdFunction.RemoveTarget(intptr_t(this));
        m_bTarget = false;
    }
    DeleteRecentFiles();
    // The dialogs the window was given go before it.
    if (m_pDocWindow != nullptr) {
        m_pDocWindow->SetMenuBar(nullptr);
        m_pDocWindow->SetObjectEditor(CDocWindow::kMeshEditor, nullptr);
        m_pDocWindow->SetObjectEditor(CDocWindow::kTerrainEditor, nullptr);
        m_pDocWindow->SetObjectEditor(CDocWindow::kTorusEditor, nullptr);
        m_pDocWindow->SetObjectEditor(CDocWindow::kTreeLab, nullptr);
        m_pDocWindow->SetRenderReport(nullptr);
        m_pDocWindow->SetNanoEditor(nullptr);
    }
    // The window has already given up the menu bar, so the menus can go now, and the file they
    // were built from is closed after them.
    m_menuBar.DeleteAll();
    CloseFile_(kMenusFile);
    DestroyAll_();
    // Only a block this run loaded is stored: one never loaded holds the defaults, which must not
    // replace what the user keeps.
    CAppl* appl = CAppl::Appl();
    if (!m_bPrefsLoaded || !appl)
        return kErrNone;
    // Cleared before storing, so another call, such as the one from the destructor, does not store
    // the block a second time.
    m_bPrefsLoaded = false;
    return StorePrefsBlock(*appl, false);
}
