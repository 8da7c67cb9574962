// The owner of the program's interface: it opens the interface resource files, makes the document
// window and keeps the program-wide pointers to it and its document, queues the files named on the
// command line, handed over or dropped and opens, renders and stores them one after the other.
#pragma once

#include "application/shell/RecentFiles.h"
#include "application/ui/MenuBar.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/WebLinks.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>
#include <string>

class CAddPreset;
class CColorPicker;
class CControlPalette;
class CCreatePalette;
class CDTE2;
class CDeletePreset;
class CDisplayPalette;
class CDocSetup;
class CDocWindow;
class CEdit3dTrans;
class CEditCamera;
class CEditFamily;
class CEditGradient;
class CEditHierarchy;
class CEditLight;
class CEditObjAttrs;
class CEditPalette;
class CEditPoly;
class CEditSkyFog;
class CEditTime;
class CEditTori;
class CExportRender;
class CMakeMovie;
class CMaterialComposer;
class CNanoEditor;
class CNetRender;
class CNetRenderManager;
class CNetRenderPurgeJobs;
class CObjMatPresets;
class CPictTextDlg;
class CPictTextures;
class CPrefs;
class CRenderSetup;
class CReplaceMovie;
class CReplaceTexture;
class CReplicate;
class CReportRender;
class CRevertChanges;
class CSaveChanges;
class CSaveNewTexture;
class CSkyFogPalette;
class CSkyFogPresets;
class CTerrainEditor;
class CTextEditPopup;
class CTimePalette;
class CTimeRoom;
class CTreeLab;
class CUIMessage;
class CUIHostCanvas;
class CPlatformData;
class CResourceEnv;
class CSkySession;
class CTelmo3dDocument;
class z3dCAnimManager;

// How CPaletteManager::LayoutPalettes places the main palettes: zoomed over the whole desktop (else
// compact around the document window's picture), with remember the choice kept in the preferences.
struct SPaletteLayout {
    bool zoomed = false;
    bool remember = false;
};

// How CPaletteManager::ShowPalettes shows (show) or hides the main palettes: refreshNano asks the
// control palette for a new nano preview (as one pending does), quiet for none; sizeDocWindow lays
// the document window's picture out again, over the area the palettes leave with restoreArea.
struct SPaletteShowing {
    bool refreshNano = false;
    bool show = false;
    bool sizeDocWindow = false;
    bool restoreArea = false;
    bool quiet = false;
};

// An open or merge command (CPaletteManager::OpenOrMergeCommand): the file (null: the document
// window asks for one), merged with merge, and with alt a merge that leaves the document unchanged.
struct SOpenCommand {
    bool merge = false;
    const CFileSp* file = nullptr;
    bool alt = false;
};

class CPaletteManager : public CBaseObject {
public:
    CPaletteManager();
    CPaletteManager(const CPaletteManager&) = delete;
    CPaletteManager& operator=(const CPaletteManager&) = delete;
    ~CPaletteManager() override;

    CUICmFunction& CmdFunction() { return m_cmdFunction; }
    CDocWindow* DocWindow() const { return m_pDocWindow; }

    // --- Interface files, the document window and shut-down (PaletteManager.cpp) ---

    static constexpr uint32_t kFolderSize = 64;

    // folder + name below the program's folder as a read-only interface resource file; env is set
    // whatever follows. 0, the resolution's error, or 13 when it is no usable resource file.
    [[nodiscard]] static int32_t OpenInterfaceFile(const char* folder, const char* name, CResourceEnv*& env);
    // Every interface file of the data folder in the order of EInterfaceFile, menus 2 to 6 of
    // "menus.dat" on the menu bar and the track descriptions at their place; the first error (the
    // files opened before it stay open).
    [[nodiscard]] int32_t OpenInterfaceFiles(const char* folder);
    // The preferences block, the interface files, the document window and, with the whole
    // interface, every palette, lab and dialog in their order; 0, 9 when an object cannot be made,
    // 13 when one is not valid, or the first error of a step. What was made stays until
    // DestroyPalettes.
    [[nodiscard]] int32_t CreatePalettes(const char* folder);
    // The document window on its interface file, set up, made current and given a new document of
    // the sizes the preferences block keeps; 9, 13 or the error of a step.
    [[nodiscard]] int32_t NewDocumentWindow();
    // The palettes laid out, their stored places restored and shown with the document window (the
    // document window alone without the whole interface, its view filling it); 0.
    int32_t ShowStartPalettes();
    // The time palette, and the display palette, shown and repainted at once (above the real-time
    // preview screen); nothing while there is none.
    static void ShowTimePalette();
    static void ShowDisplayPalette();
    // The six main palettes and the document window hidden.
    void HideMainPalettes();
    // Deletes the document window, closes the interface files and stores the preferences block
    // when this run loaded it; the store's result. Copes with whatever CreatePalettes did not make.
    // The scene's objects go after the undo ring that still reaches them is cleared.
    [[nodiscard]] int32_t DestroyPalettes();
    const char* DataFolder() const { return m_dataFolder; }
    // The sky settings, dots and moon picture of the sky editors, made by CreatePalettes through
    // CreateSkySession, which loads moon picture 0, and deleted by DestroyPalettes; null outside.
    CSkySession* SkySession() const { return m_pSkySession.get(); }
    void CreateSkySession();
    // After the document changed as a whole (made, opened): the sky session reads the document's
    // sky and fills its dots from the stored skies.
    void UpdateDocumentDependants();
    CResourceEnv* DocWindowEnv() const { return m_envs[kDocWindowFile]; }

    // --- The whole interface: palettes, labs and dialogs, their layout (PaletteManagerLayout.cpp) ---

    // The interface files, in the order they are opened.
    enum EInterfaceFile : uint32_t {
        kMenusFile,
        kDocWindowFile,
        kControlPaletteFile,
        kCreatePaletteFile,
        kEditPaletteFile,
        kSkyFogPaletteFile,
        kTimePaletteFile,
        kTimeRoomFile,
        kDisplayPaletteFile,
        kDocSetupFile,
        kRenderSetupFile,
        kTimelineDescriptionsFile,
        kNetRenderFile,
        kNetRenderManagerFile,
        kMaterialComposerFile,
        kTerrainEditorFile,
        kReplicateFile,
        kSaveRevertFile,
        kEditSkyFogFile,
        kTreeLabFile,
        kObjMatPresetsFile,
        kSkyFogPresetsFile,
        kEditCameraFile,
        kEdit3dTransFile,
        kPictTextDlgFile,
        kEditGradientFile,
        kEditLightFile,
        kPictTexturesFile,
        kEditObjAttrsFile,
        kAddPresetFile,
        kDeletePresetFile,
        kSaveReplaceTextureFile,
        kColorPickerFile,
        kEditPolyFile,
        kEditToriFile,
        kEditHierarchyFile,
        kEditTimeFile,
        kReportRenderFile,
        kEditFamilyFile,
        kExportRenderFile,
        kDeepTextureFile,
        kMakeMovieFile,
        kPrefsFile,
        kInterfaceFileCount
    };
    static const char* InterfaceFileName(uint32_t file);
    // The environment of an interface file; null while it is not open (the track descriptions
    // have none of their own).
    CResourceEnv* InterfaceEnv(uint32_t file) const
    {
        return file < kInterfaceFileCount ? m_envs[file] : nullptr;
    }
    // Menus 2 to 6 of "menus.dat"; the fourth holds the web links.
    static constexpr int32_t kFirstMenu = 2;
    static constexpr int32_t kLastMenu = 6;
    static constexpr uint32_t kLinksMenu = 3;
    // Early dialogs are set up at creation only within this many ticks of the start and while no
    // press waits.
    static constexpr uint32_t kSetUpBudget = 600;
    // The compact layout's smallest picture area.
    static constexpr int32_t kMinAreaWidth = 540;
    static constexpr int32_t kMinAreaHeight = 405;

    // Whether CreatePalettes makes the whole interface (every palette, lab and dialog) or only the
    // document window: the whole with a real display, unless set here.
    void SetFullInterface(bool full) { m_fullInterface = full ? 1 : 0; }
    bool FullInterface() const;
    // For tests: asked after each creation with its number (1 for the first object, in creation
    // order); a code other than 0 stops CreatePalettes as though that creation had failed.
    using FCreationProbe = int32_t (*)(uint32_t creation);
    void SetCreationProbe(FCreationProbe probe) { m_creationProbe = probe; }
    // Objects made by the last CreatePalettes.
    uint32_t Creations() const { return m_creations; }
    // After a change of document window: each palette that depends on it follows it.
    void RefreshPaletteLinks();
    // The main palettes around the document window.
    void LayoutPalettes(const SPaletteLayout& layout);
    void ShowPalettes(const SPaletteShowing& showing);
    void RepaintPalettes();
    // With restore (and the block's restore switch 1) the stored positions back, else the present
    // ones into the block.
    void SyncPalettePositions(bool restore);
    // The palette's top-left corner to the point, kept on the desktop; marked as placed.
    static void MovePaletteTo(CUIHostCanvas* palette, const C2iVector& point);
    // The first view of a new document window: on the real-time preview screen unless the display
    // palette is in its default mode; 0, 15 without a document window, or the preview's error.
    [[nodiscard]] int32_t DrawFirstView();
    bool CompactLayout() const { return m_bCompactLayout != 0; }
    bool PalettesHidden() const { return m_bPalettesHidden != 0; }
    CMenuBar& MenuBar() { return m_menuBar; }
    CWebLinks& WebLinks() { return m_webLinks; }
    // The main palettes in the order of the preferences block's positions: control, create, edit,
    // sky and fog, display, time.
    CUIHostCanvas* MainPalette(uint32_t index) const;
    CNanoEditor* NanoEditor() const { return m_pNanoEditor; }
    CSaveChanges* SaveChanges() const { return m_pSaveChanges; }
    CRevertChanges* RevertChanges() const { return m_pRevertChanges; }
    CSaveNewTexture* SaveNewTexture() const { return m_pSaveNewTexture; }
    CReplaceTexture* ReplaceTexture() const { return m_pReplaceTexture; }
    CDocSetup* DocSetup() const { return m_pDocSetup; }
    CRenderSetup* RenderSetup() const { return m_pRenderSetup; }
    CEditObjAttrs* EditObjAttrs() const { return m_pEditObjAttrs; }
    CPrefs* Prefs() const { return m_pPrefs; }
    CMaterialComposer* MaterialComposer() const { return m_pMaterialComposer; }
    CSkyFogPresets* SkyFogPresets() const { return m_pSkyFogPresets; }
    CNetRender* NetRender() const { return m_pNetRender; }
    CNetRenderManager* NetRenderManager() const { return m_pNetRenderManager; }
    CNetRenderPurgeJobs* NetRenderPurgeJobs() const { return m_pNetRenderPurgeJobs; }
    CObjMatPresets* ObjMatPresets() const { return m_pObjMatPresets; }
    CPictTextures* PictTextures() const { return m_pPictTextures; }
    CEditFamily* EditFamily() const { return m_pEditFamily; }
    CEditCamera* EditCamera() const { return m_pEditCamera; }
    CTerrainEditor* TerrainEditor() const { return m_pTerrainEditor; }
    CColorPicker* ColorPicker() const { return m_pColorPicker; }
    CReportRender* ReportRender() const { return m_pReportRender; }
    CEditPoly* EditPoly() const { return m_pEditPoly; }
    CSkyFogPalette* SkyFogPalette() const { return m_pSkyFogPalette; }
    CTimeRoom* TimeRoom() const { return m_pTimeRoom; }
    CEditTime* EditTime() const { return m_pEditTime; }

    // --- Interface-message routing, menu commands and application keys (PaletteManagerCommands.cpp) ---

    // The application's switchboard for broadcast interface messages: 26 taken, 0 not taken, or
    // the error of what it ran.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message);
    // The document window replaced by a new one for a new document of these sizes; the option
    // named by option is switched off and the report switch set to report. 0 or the error.
    [[nodiscard]] int32_t NewDocumentWindow(
        const C2iVector& viewSize, const C2iVector& imageSize, intptr_t option, intptr_t report);
    // A command code: 26 done (or nothing applies), 24 refused, or an error. Link codes 'lk00' to
    // 'lk99' become 'link'.
    [[nodiscard]] int32_t HandleMenuCommand(uint32_t& code);
    // A chosen menu item (message words: menu handle, item); 0 while modal or without a command.
    int32_t HandleMenuItem(CPlatformData& data);
    // The application's keys: 26 used, 0 not, or an error.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData& data);
    // The palettes' and the document window's view state back to their start; 0.
    int32_t ResetView();
    // The about picture from "splashscreen.dat" until a key, a click or another program in front;
    // 0, or 13 when the file or the picture cannot be made.
    [[nodiscard]] int32_t ShowAbout();
    static constexpr const char* kSplashFile = "splashscreen.dat";
    // The build information box.
    static void ShowBuildInfo();
    // For each plug-in kind (import object, export object, image export, movie export) the loaded
    // plug-ins with their versions in a message box titled with the kind; a failing step beeps and
    // shows no box.
    static void ShowPluginList();
    static std::string BuildInfoText(bool doubleByte);
    static constexpr const char* kBuildInfoTitle = "Telmo Build Info";

    // --- File queue, command line, recent files and the default document (PaletteManagerQueue.cpp) ---

    // Names are at most this long when handed over or dropped, as on the command line.
    static constexpr uint32_t kMaxQueuedName = 260;

    // Queues every file the line names, in order: blank-separated names, a name in double quotes
    // (a doubled quote in it stands for one), or the whole rest of the line when it names one
    // existing file (a path with blanks). Blanks are the ASCII white space characters. 0, or 6 at
    // the first name that is no existing file (the files before it stay queued).
    [[nodiscard]] int32_t QueueCommandLineFiles(const char* text);
    // name as a command line gives it: in double quotes, with its quotes doubled, when it holds a
    // blank or a quote; as it is otherwise.
    static std::string CommandLineName(const std::string& name);
    // The text of length bytes a second copy handed over, queued as a command line; 0 or 6.
    [[nodiscard]] int32_t QueueHandedOverFiles(const char* data, uint32_t length);
    // One dropped file of at most kMaxQueuedName characters that exists; 0, 6 or 19 (too long).
    [[nodiscard]] int32_t QueueDroppedFile(const char* name);
    // Each main-loop pass: the queued files opened, rendered and stored, unless the queue is empty,
    // a batch runs already, a modal state is open or there is no document window. 0 or an error.
    [[nodiscard]] int32_t Process();
    // The batch: every queued file opened, rendered and stored in turn (with Control and Shift held
    // at the start, saved as a whole document instead); the queue is emptied. Each file whose
    // open, render or store fails is told with its name and counted, and a failed open or render
    // ends the batch; a file whose render was finished before counts as rendered. 0, or 15 without
    // a document window.
    [[nodiscard]] int32_t ProcessQueuedFiles();
    // At start: the default document, unless files are queued. 0, 15 without a document window, or
    // the open's error.
    [[nodiscard]] int32_t OpenDefaultDocument();
    // The open and merge commands. The open's result; with unsaved changes the open waits in the
    // document window for the save-changes answer (0).
    [[nodiscard]] int32_t OpenOrMergeCommand(const SOpenCommand& command);
    // Whether the session may end now: true while a modal state is open or without a document
    // window, else after the quit command once no save question is left open.
    [[nodiscard]] bool QueryEndSession();
    // Application-window messages of the queue: dropped files (kWmDropFiles) join it, a display
    // change fits the document window to the desktop. 1 when handled.
    int32_t HandleWindowsMessage(CPlatformData& data);
    // The document window to the desktop's size when it has another, the palettes then laid out
    // zoomed round it (not remembered); 0.
    [[nodiscard]] int32_t FitDocumentWindowToDesktop();
    // The recent files live from the palettes' creation (after the preferences block is read) to
    // their destruction.
    [[nodiscard]] int32_t CreateRecentFiles();
    void DeleteRecentFiles();
    CRecentFiles* RecentFiles() const { return m_pRecentFiles.get(); }
    // The recent-files items of the File menu shown again; nothing without the list.
    void RefreshRecentFilesMenu();
    uint32_t QueuedFileCount() const { return m_fileQueue.Count(); }
    const FSSpec& QueuedFile(uint32_t index) const { return m_fileQueue[index]; }
    // Files taken from the queue whose render or store failed, and those rendered and stored,
    // since the start.
    uint32_t FailedFileCount() const { return m_failedFiles; }
    uint32_t StoredFileCount() const { return m_storedFiles; }
    // Whether the run was started with files on its command line: without a display such a run
    // ends when its queue is drained.
    bool IsBatch() const { return m_bBatch; }
    // The program's exit status: 0 when every file named, handed or dropped to it was rendered and
    // stored (or none was), 1 otherwise.
    int32_t ExitStatus() const { return m_failedFiles != 0 ? 1 : 0; }

private:
    // The mesh editor, the render report and the menu bar given to a document window.
    void HandToWindow_(CDocWindow& window);
    // An object of the interface made on its file: 9, 13, the fault a test set, or with setUp (and
    // with early while the start-up budget lasts) the set-up's error.
    enum ESetUp { kNoSetUp, kSetUpEarly, kSetUp };
    template<typename T> int32_t Make_(T*& object, uint32_t file, ESetUp setUp);
    template<typename T> int32_t MakeOn_(T*& object, CResourceEnv* env, ESetUp setUp);
    [[nodiscard]] int32_t Counted_(int32_t result);
    [[nodiscard]] int32_t CreateAll_();
    [[nodiscard]] int32_t CreateMainPalettes_();
    void DestroyAll_();
    [[nodiscard]] int32_t OpenFile_(uint32_t file);
    void CloseFile_(uint32_t file);
    // The camera editor on the scene camera (sceneCamera) or the view camera, shown modally; the
    // set-up's error, else 26.
    [[nodiscard]] int32_t OpenCameraEditor_(bool sceneCamera);
    // The sky lab set up, filled from a copy of the current sky settings and shown modally; the
    // set-up's error, else 26. Open already: nothing.
    [[nodiscard]] int32_t OpenSkyLab_();
    void SetDefaultWebLink_();
    // The links file read into the web links and the links menu filled; 0 or the first error (a
    // file not read leaves the menu as it is).
    [[nodiscard]] int32_t ReadWebLinks_();
    // With a display the open waits for the answer of the save-changes dialog: 24 cancelled (or a
    // failed save), else 0 once the document window carried the open out.
    [[nodiscard]] int32_t AskSaveChanges_(const CFileSp* file, bool merge, bool alt);
    // The desktop's rectangle, empty without an application.
    static CiRect Desktop_();
    // The document window to the desktop's size; whether it had another.
    bool FitDocumentWindow_();
    [[nodiscard]] int32_t Quit_();
    int32_t Save_(bool saveAs);
    int32_t Revert_();

    CUICmFunction m_cmdFunction;
    CDocWindow* m_pDocWindow = nullptr; // owned
    // Interface files, the document window and shut-down.
    CResourceEnv* m_envs[kInterfaceFileCount] = {}; // owned
    // "docwindow.dat" opened once more for a document window made for a new document: a picture
    // of the file is taken by one window at a time, and the old window still holds its own while
    // the new one is set up. Owned; none while the first window is the current one.
    CResourceEnv* m_pWindowEnv = nullptr;
    CMenuBar m_menuBar;
    CWebLinks m_webLinks;
    CTimer m_startTimer;
    int8_t m_fullInterface = -1;
    uint32_t m_creations = 0;
    FCreationProbe m_creationProbe = nullptr;
    // The document window's area while the palettes are hidden, and its own rectangle in the
    // zoomed layout.
    CiRect m_docArea;
    CiRect m_docLocal;
    uint8_t m_bCompactLayout = 0;
    uint8_t m_bPalettesHidden = 0;
    // Every object of the interface but the document window (owned), in creation order.
    CEditFamily* m_pEditFamily = nullptr;
    CSaveChanges* m_pSaveChanges = nullptr;
    CRevertChanges* m_pRevertChanges = nullptr;
    CNanoEditor* m_pNanoEditor = nullptr;
    CDocSetup* m_pDocSetup = nullptr;
    CRenderSetup* m_pRenderSetup = nullptr;
    CReplicate* m_pReplicate = nullptr;
    CEditSkyFog* m_pEditSkyFog = nullptr;
    CTreeLab* m_pTreeLab = nullptr;
    CAddPreset* m_pAddPreset = nullptr;
    CDeletePreset* m_pDeletePreset = nullptr;
    CSaveNewTexture* m_pSaveNewTexture = nullptr;
    CReplaceTexture* m_pReplaceTexture = nullptr;
    CEditObjAttrs* m_pEditObjAttrs = nullptr;
    CEdit3dTrans* m_pEdit3dTrans = nullptr;
    CPictTextDlg* m_pPictTextDlg = nullptr;
    CEditPoly* m_pEditPoly = nullptr;
    CEditTori* m_pEditTori = nullptr;
    CEditHierarchy* m_pEditHierarchy = nullptr;
    CEditTime* m_pEditTime = nullptr;
    CReportRender* m_pReportRender = nullptr;
    CExportRender* m_pExportRender = nullptr;
    CDTE2* m_pDTE2 = nullptr;
    CMakeMovie* m_pMakeMovie = nullptr;
    CReplaceMovie* m_pReplaceMovie = nullptr;
    CEditCamera* m_pEditCamera = nullptr;
    CTimeRoom* m_pTimeRoom = nullptr;
    CColorPicker* m_pColorPicker = nullptr;
    CNetRenderManager* m_pNetRenderManager = nullptr;
    CNetRenderPurgeJobs* m_pNetRenderPurgeJobs = nullptr;
    CControlPalette* m_pControlPalette = nullptr;
    CCreatePalette* m_pCreatePalette = nullptr;
    CEditPalette* m_pEditPalette = nullptr;
    CDisplayPalette* m_pDisplayPalette = nullptr;
    CSkyFogPalette* m_pSkyFogPalette = nullptr;
    CTimePalette* m_pTimePalette = nullptr;
    CObjMatPresets* m_pObjMatPresets = nullptr;
    CPictTextures* m_pPictTextures = nullptr;
    CMaterialComposer* m_pMaterialComposer = nullptr;
    CTextEditPopup* m_pTextEditPopup = nullptr;
    CEditGradient* m_pEditGradient = nullptr;
    CEditLight* m_pEditLight = nullptr;
    CSkyFogPresets* m_pSkyFogPresets = nullptr;
    CPrefs* m_pPrefs = nullptr;
    CNetRender* m_pNetRender = nullptr;
    CTerrainEditor* m_pTerrainEditor = nullptr;
    bool m_timelineDescriptions = false;
    bool m_bTarget = false;
    bool m_bPrefsLoaded = false;
    char m_dataFolder[kFolderSize] = {};
    std::unique_ptr<CSkySession> m_pSkySession;
    // File queue and recent files.
    CDynTable<FSSpec> m_fileQueue {CDynParms(0, 32)};
    uint32_t m_failedFiles = 0;
    uint32_t m_storedFiles = 0;
    bool m_bProcessing = false;
    bool m_bBatch = false;
    std::unique_ptr<CRecentFiles> m_pRecentFiles;
};

// The palette manager made last, until it is deleted; null while there is none.
CPaletteManager* CurrentPaletteManager();
// The current document window, its document and the document's clock; null while there is none.
CDocWindow* CurrentDocWindow();
CTelmo3dDocument* CurrentWindowDocument();
z3dCAnimManager* CurrentWindowClock();
