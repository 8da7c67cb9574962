#include "application/shell/TelmoApp.h"
#include "application/plugins/scenelib/VkAppInTelmo.h"

#include "application/files/imio/ImIO.h"
#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NarServer.h"
#include "application/scene/product/Telmo3dObjectUI.h"
#include "application/scene/storage/SceneSystem.h"
#include "application/shell/PagingFiles.h"
#include "application/shell/PersEnv.h"
#include "application/shell/RecentFiles.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/ProgramCursors.h"
#include "application/ui/Splashscreen.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/canvas/Console.h"
#include "platform/DynLibrary.h"
#include "platform/HandOver.h"
#include "platform/PosixFiles.h"
#include "platform/ScreenSaver.h"
#include "platform/StopSignal.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kOptionalLibrary = "DurivUva.dll";
// The desktop console's banner: the framework's version and the platform's name.
constexpr const char* kFrameworkVersion = "pelix 4.0r2";
constexpr const char* kPlatformName = "Linux";
// Hand-overs taken in one heartbeat, so that a flood of them cannot hold the loop.
constexpr int kHandOversPerPass = 4;

// Joins a and b into out, cut to its size.
void Join(char* out, size_t size, const char* a, const char* b)
{
    std::snprintf(out, size, "%s%s", a, b);
}

// Temporary copies that a run ended in the middle of a save left behind, where saves write them:
// beside the files named to the run and the recent files, and in the per-user store. Only files of
// the temporary files' naming last changed before this run began go.
void RemoveTemporaryFilesLeft(CApplCore& appl, const CPaletteManager& palettes)
{
    constexpr int kStoreDepth = 4;
    const timespec began = px::ProcessStartTime();
    std::vector<std::string> folders;
    const auto add = [&folders](const char* path) {
        if (path[0] == '/')
            folders.push_back(px::FolderOf(path));
    };
    for (uint32_t i = 0; i < palettes.QueuedFileCount(); ++i)
        add(palettes.QueuedFile(i).name);
    if (const CRecentFiles* recent = palettes.RecentFiles())
        for (uint32_t i = 0; i < recent->Count(); ++i)
            add(recent->Entry(i).name);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders)
        px::RemoveTemporaryFilesLeft(folder, began);
    CFileSp inStore;
    if (appl.ResolvePersRelative("x", inStore) != kErrNone)
        return;
    const std::string store = px::FolderOf(inStore.Name());
    px::RemoveTemporaryFilesLeft(store, began);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(store, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it.depth() >= kStoreDepth)
            it.disable_recursion_pending();
        else if (it->is_directory(error) && !it->is_symlink(error))
            px::RemoveTemporaryFilesLeft(it->path().string(), began);
    }
}

} // namespace

CTelmoApp::CTelmoApp(const CPlatformParms& parms)
    : CPelixApp(parms)
{
    // Without the framework's own tables nothing more is made: the start-up ends there.
    if (!CApplCore::IsValid())
        return;
    SetAutoMenuBar(true);
    // Jobs unfinished at the end of the last session come back stopped; their failures are ignored.
    m_narServer = new CNarServer(CMainThreadQueue::Program(), &m_members.paletteManager.CmdFunction(),
        std::make_shared<CNarPluginMovieOutput>(m_members.pluginPath));
    try {
        m_narServer->CompactJobIndex();
    } catch (const std::exception&) {
    }
    try {
        m_narServer->RestoreJobsFromBackup();
    } catch (const std::exception&) {
    }
    m_savedScreenSaver = px::ScreenSaverActive() ? 1 : 0;
    px::SetScreenSaverActive(false);
    // Scene objects made from now on get the program's companion, with its grab handles.
    C3dObjectUI::SetDefaultCreator(&CTelmo3dObjectUI::Create);
    InstallRenderHooks();
    // The preview screen comes and goes with the scene classes.
    InstallPreviewScreenHooks();
    const CiRect desktop = PelixDesktop();
    px::SetWinPos(AppWindow(), desktop.left, desktop.top, desktop.Width(), desktop.Height(), false);
    // The program carries no string resources of its own: the data folder is the default one.
    std::snprintf(m_members.dataFolder, sizeof m_members.dataFolder, "%s", kDefaultDataFolder);
    // The desktop console: one 128-byte line kept (two in the ring), 15 pixels high across the desktop.
    // Without room for it the console stays null, and the check ends the run.
    static_cast<void>(PoolCreate(m_console, 128, 1, CiRect(0, 0, 15, desktop.Width()), 0,
        CCanvas::kStylePopup, nullptr, nullptr, 0x3FFFFFFF));
    CheckDesktopConsole_();
    m_console->SetSS("%s (%s)", kFrameworkVersion, kPlatformName, 0);
    m_sceneLibrary = new VkAppInTelmo();
}

void CTelmoApp::CheckDesktopConsole_() const
{
    if (!m_console || !m_console->IsValid())
        Fatality_(__FILE__, __LINE__, "Creation of the desktop console failed.");
}

CTelmoApp::~CTelmoApp()
{
    px::SetScreenSaverActive(m_savedScreenSaver != 0);
    delete m_narServer;
    m_narServer = nullptr;
    C3dObjectUI::SetDefaultCreator(nullptr);
    if (m_console) {
        m_console->Erase(nullptr);
        delete m_console;
        m_console = nullptr;
    }
    delete m_sceneLibrary;
    m_sceneLibrary = nullptr;
    delete m_handOver;
    m_handOver = nullptr;
    delete m_pagingFiles;
    m_pagingFiles = nullptr;
}

CTelmoApp* CTelmoApp::TelmoAppl()
{
    return dynamic_cast<CTelmoApp*>(CAppl::Appl());
}

int32_t CTelmoApp::OpenCommandLineFiles(const char* commandLine)
{
    static_cast<void>(PaletteManager().QueueCommandLineFiles(commandLine));
    return kErrNone;
}

void CTelmoApp::AdoptHandOver(CHandOverServer* server)
{
    if (server == m_handOver)
        return;
    delete m_handOver;
    m_handOver = server;
}

int32_t CTelmoApp::ResolveDataRelative(const char* path, CFileSp& spec)
{
    return ResolveApplRel_(path, m_members.dataFolder, spec);
}

int32_t CTelmoApp::ResolvePersEnv_(CFileSp& spec)
{
    return ResolvePersEnv(*this, m_members.prefsFile, spec);
}

int32_t CTelmoApp::PersAccess(CResourceEnv*& env)
{
    env = nullptr;
    CFileSp spec;
    if ((err_ = ResolvePersEnv_(spec)) != kErrNone)
        return err_;
    return err_ = OpenPersEnv(spec, env);
}

int32_t CTelmoApp::FailStartupStep(EStartupStep)
{
    return kErrNone;
}

bool CTelmoApp::StopOn_(int32_t code)
{
    if (code == kErrNone)
        return false;
    m_startupFailed = true;
    Stop();
    return true;
}

bool CTelmoApp::Failed_(EStartupStep step)
{
    return StopOn_(FailStartupStep(step));
}

void CTelmoApp::CreateEnvironments(const CFileSp*, const CFileSp*, const CFileSp*)
{
    // The temporary folder is the one a fresh temporary name lies in; that name is not kept.
    // The console's made failure: the constructor could not ask a test's override.
    if (FailStartupStep(EStartupStep::kDesktopConsole) != kErrNone) {
        delete m_console;
        m_console = nullptr;
        CheckDesktopConsole_();
    }
    CFileSp probe;
    std::string folder = px::TempFolder();
    if (CFileSp::MakeTemporarySpec(probe) == kErrNone) {
        folder = px::FolderOf(probe.Name());
        static_cast<void>(CFile(probe).Delete());
    }
    if (!m_pagingFiles)
        m_pagingFiles = new CPagingFiles;
    if (!m_pagingFiles) {
        StopOn_(kErrMemory);
        return;
    }
    // With every triple in use the spool makes a paging file of a fresh temporary name instead.
    if (m_pagingFiles->Claim(folder.c_str()) != kErrNone) {
        CPelixApp::CreateEnvironments(nullptr, nullptr, nullptr);
    } else {
        m_pagingFiles->HandOverLast();
        CPelixApp::CreateEnvironments(
            &m_pagingFiles->Spec(0), &m_pagingFiles->Spec(1), &m_pagingFiles->Spec(2));
    }
    if (!IsRunning())
        m_startupFailed = true;
    else
        Failed_(EStartupStep::kPagingFiles);
}

void CTelmoApp::DestroyEnvironments()
{
    CPelixApp::DestroyEnvironments();
    delete m_pagingFiles;
    m_pagingFiles = nullptr;
}

void CTelmoApp::SetupResEnv(const CFileSp* spec)
{
    if (spec) {
        CPelixApp::SetupResEnv(spec);
    } else {
        // An error of the resolution shows as the framework's own message for a missing file.
        CFileSp system;
        static_cast<void>(ResolveDataRelative("system.dat", system));
        CPelixApp::SetupResEnv(&system);
    }
    if (!IsRunning())
        m_startupFailed = true;
    else
        Failed_(EStartupStep::kResourceFile);
}

void CTelmoApp::SetupCodeFragments(const char*) { }

void CTelmoApp::RunBegin()
{
    const bool wasBusy = PointerBusy();
    if (!wasBusy)
        SetPointerBusy();
    PointerHeart(false);
    // The optional library is taken only from the program's own folder; without it nothing is missed.
    std::string folder;
    if (px::ExecutableFolder(folder)) {
        const std::string path = folder + "/" + kOptionalLibrary;
        if (px::OpenLibrary(path.c_str(), m_optionalLibrary) != 0)
            m_optionalLibrary = nullptr;
    }
    CResourceEnv* splashEnv = nullptr;
    CSplashscreen* splash = nullptr;
    if (const int32_t r = ShowSplash_(splashEnv, splash); r != kErrNone)
        StopOn_(r);
    else if (const int32_t started = StartUp(splash); started != kErrNone)
        StopOn_(started);
    else
        m_startedUp = true;
    delete splash;
    delete splashEnv;
    if (!wasBusy)
        SetPointerReady();
    PointerHeart(false);
}

int32_t CTelmoApp::ShowSplash_(CResourceEnv*& env, CSplashscreen*& splash)
{
    env = nullptr;
    splash = nullptr;
    // Without a display (command-line renders) there is no splash screen to show; a made failure
    // of its steps still stops the run.
    const bool shown = px::RealDisplay();
    int32_t r = shown
        ? CPaletteManager::OpenInterfaceFile(m_members.dataFolder, CPaletteManager::kSplashFile, env)
        : kErrNone;
    if (r == kErrNone)
        r = FailStartupStep(EStartupStep::kSplashFile);
    if (r != kErrNone)
        return r;
    if (shown) {
        r = PoolCreate(splash) != kErrNone ? kErrMemory : splash->IsValid() ? kErrNone : kErrCreation;
    }
    if (r == kErrNone)
        r = FailStartupStep(EStartupStep::kSplashCanvas);
    if (r != kErrNone)
        return r;
    if (shown)
        r = splash->SetUp(env);
    if (r == kErrNone)
        r = FailStartupStep(EStartupStep::kSplashSetUp);
    if (r != kErrNone)
        return r;
    if (shown) {
        splash->Show(true);
        splash->UpdateNow();
        static_cast<void>(splash->Fade());
    }
    return FailStartupStep(EStartupStep::kSplashShown);
}

void CTelmoApp::WaitForSplash(const CTimer& start)
{
    CAppl* appl = CAppl::Appl();
    while (start.DeltaSeconds() < kSplashSeconds && !(appl != nullptr && appl->ButtonDownsInQueue()))
        CAppl::PauseForInput(kSplashPollMs);
}

int32_t CTelmoApp::StartUp(CSplashscreen* splash)
{
    // The whole-second count the splash wait is measured from.
    CTimer start;
    start.RememberSeconds();
    CIntlSupport::Initialize();
    m_intlStarted = true;
    if (const int32_t r = FailStartupStep(EStartupStep::kIntlSupport); r != kErrNone)
        return r;
    if (const int32_t r = ReadStartupSettings(); r != kErrNone)
        return r;
    if (const int32_t r = FailStartupStep(EStartupStep::kStartupTexts); r != kErrNone)
        return r;
    // The image library keeps its built-in texts when its file is missing: no reason to stop.
    CFileSp imageTypes;
    if (ResolveDataRelative("imageio.dat", imageTypes) == kErrNone)
        static_cast<void>(imIO::Initialize(imageTypes.Name()));
    if (const int32_t r = StartSceneSystem(); r != kErrNone)
        return r;
    m_sceneSystemStarted = true;
    if (const int32_t r = FailStartupStep(EStartupStep::kSceneSystem); r != kErrNone)
        return r;
    // The program's cursors are found from here on; registering them again is harmless.
    CWindowsEnv::AddResReference(ProgramCursorModule());
    if (const int32_t r = CreatePaletteShadows(); r != kErrNone)
        return r;
    if (const int32_t r = FailStartupStep(EStartupStep::kPaletteShadows); r != kErrNone)
        return r;
    if (const int32_t r = PaletteManager().CreatePalettes(m_members.dataFolder); r != kErrNone)
        return r;
    // The recent files are known from here on.
    RemoveTemporaryFilesLeft(*this, PaletteManager());
    if (const int32_t r = FailStartupStep(EStartupStep::kPalettes); r != kErrNone)
        return r;
    // Handed-over files and requests to end arrive between the passes of the loop.
    if (!m_handOverSubscribed && !SubscribeToHCF(intptr_t(this), &CTelmoApp::HandOverHeartbeat_))
        return kErrMemory;
    m_handOverSubscribed = true;
    if (const int32_t r = FailStartupStep(EStartupStep::kHandOver); r != kErrNone)
        return r;
    // The menu bar starts hidden.
    SetMenuBarHidden_(false);
    HideMenuBar();
    if (const int32_t r = FailStartupStep(EStartupStep::kMenuBar); r != kErrNone)
        return r;
    // The splash stays at least five whole seconds unless the user clicks.
    if (PaletteManager().FullInterface())
        WaitForSplash(start);
    if (splash)
        splash->Hide();
    if (const int32_t r = FailStartupStep(EStartupStep::kSplashHidden); r != kErrNone)
        return r;
    if (const int32_t r = PaletteManager().ShowStartPalettes(); r != kErrNone)
        return r;
    // Shift held skips the default document; it failing does not stop the start.
    if (!ShiftDown())
        static_cast<void>(PaletteManager().OpenDefaultDocument());
    return kErrNone;
}

int32_t CTelmoApp::ReadStartupSettings()
{
    CTelmoAppMembers& m = m_members;
    char language[CTelmoAppMembers::kLanguageSize] = {};
    if (const int32_t r = StartupText("language", language, sizeof language, 0); r != kErrNone)
        return r;
    if (std::strcmp(language, "Kanji") == 0 || std::strcmp(language, "kanji") == 0) {
        CIntlSupport::SetLanguage(CIntlSupport::kKanji);
        imIO::SetLanguage(1);
    }
    const struct {
        const char* list;
        char* field;
        size_t size;
        uint32_t item;
    } texts[] = {
        {"prefs file", m.prefsFile, sizeof m.prefsFile, 0},
        {"help file", m.helpFile, sizeof m.helpFile, 0},
        {"default file", m.defaultFile, sizeof m.defaultFile, 0},
        {"links file", m.linksFile, sizeof m.linksFile, 1},
        {"plugin path", m.pluginPath, sizeof m.pluginPath, 0},
    };
    for (const auto& text : texts)
        if (const int32_t r = StartupText(text.list, text.field, text.size, text.item); r != kErrNone)
            return r;
    Join(m.pluginFolder, sizeof m.pluginFolder, m.pluginPath, m.dataFolder);
    return kErrNone;
}

int32_t CTelmoApp::StartupText(const char* name, char* buffer, size_t size, uint32_t item)
{
    if (!buffer || size == 0)
        return kErrNone;
    buffer[0] = 0;
    CResourceEnv* env = ResEnv();
    if (!env)
        return kErrNone;
    CIxText list(*env, name, CIxText::kNoIndex);
    CIxTxHolder hold(&list, true);
    // A missing list or item leaves the field empty rather than taking the placeholder as a name.
    if (list.Result() != kErrNone || hold.Result() != kErrNone || item >= list.Entries())
        return kErrNone;
    // The startup texts name files, which leave the program as UTF-8.
    static_cast<void>(
        CIntlSupport::ReEncodeString(buffer, size, CIntlSupport::kUtf8, list.Text(item), list.Encoding()));
    return kErrNone;
}

void CTelmoApp::RunEnd()
{
    ShowMenuBar();
    imIO::Terminate();
    if (m_handOverSubscribed) {
        RemoveFromHCF(intptr_t(this));
        m_handOverSubscribed = false;
    }
    CPaletteManager& palettes = PaletteManager();
    palettes.HideMainPalettes();
    if (const int32_t r = palettes.DestroyPalettes(); r != kErrNone)
        Tell(r);
    DeletePaletteShadows();
    CWindowsEnv::RemoveResReference(ProgramCursorModule());
    if (m_sceneSystemStarted) {
        StopSceneSystem();
        m_sceneSystemStarted = false;
    }
    if (m_intlStarted) {
        CIntlSupport::Terminate();
        m_intlStarted = false;
    }
    if (m_optionalLibrary) {
        px::CloseLibrary(m_optionalLibrary);
        m_optionalLibrary = nullptr;
    }
}

int32_t CTelmoApp::HandOverHeartbeat_(intptr_t identity, const CCFEntryParms*, CCFEntryData*)
{
    reinterpret_cast<CTelmoApp*>(identity)->PollHandOver();
    return kErrNone;
}

void CTelmoApp::PollHandOver()
{
    if (px::StopRequested()) {
        Stop();
        return;
    }
    if (!m_handOver)
        return;
    for (int i = 0; i < kHandOversPerPass; ++i) {
        std::string text;
        const int r = m_handOver->Receive(text);
        if (r == EAGAIN)
            return;
        // A damaged hand-over or one from another user is dropped; an empty command line only
        // brings the program forward.
        if (r != 0)
            continue;
        px::RaiseWin(AppMenuBar(), false);
        if (!text.empty())
            static_cast<void>(PaletteManager().QueueCommandLineFiles(text.c_str()));
    }
}
