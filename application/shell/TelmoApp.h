// The program's application object: the framework's application with the program's start-up and
// teardown hooks (paging files, "system.dat", the start-up texts, the interface), its share of every
// main-loop pass and window message, the render hooks' host and the save dialog. One exists between
// the framework's start and end; it owns the palette manager, which owns the interface.
#pragma once

#include "application/shell/PaletteManager.h"
#include "framework/foundation/BaseObject.h"
#include "framework/windowing/application/PelixApp.h"
#include "framework/windowing/application/PlatformParms.h"

#include <cstddef>
#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CConsole;
class CFileSp;
class CHandOverServer;
class CNarServer;
class CPagingFiles;
class CPlatformData;
class CResourceEnv;
class CSplashscreen;
class VkAppInTelmo;

// The application's own data: the start-up texts, the data folder and the palette manager.
class CTelmoAppMembers : public CBaseObject {
public:
    static constexpr size_t kPrefsFileSize = 128;
    static constexpr size_t kTextSize = 64;
    static constexpr size_t kLanguageSize = 32;

    CTelmoAppMembers() = default;
    CTelmoAppMembers(const CTelmoAppMembers&) = delete;
    CTelmoAppMembers& operator=(const CTelmoAppMembers&) = delete;
    ~CTelmoAppMembers() override = default;

    char prefsFile[kPrefsFileSize] = {};
    char pluginPath[kTextSize] = {};
    char helpFile[kTextSize] = {};
    char defaultFile[kTextSize] = {};
    char linksFile[kTextSize] = {};
    // Relative to the program's folder, ending in "/"; every interface and data file is named by
    // putting it in front.
    char dataFolder[kTextSize] = {};
    // The plug-in path followed by the data folder name.
    char pluginFolder[kTextSize] = {};
    CPaletteManager paletteManager;
};

class CTelmoApp : public CPelixApp {
public:
    // The name the application runs under: the window title and the per-user folder's name.
    static constexpr const char* kName = "Telmo 5.5";
    static constexpr const char* kDefaultDataFolder = "data/";

    // The steps of the start-up, in order; a test may make one of them fail (FailStartupStep).
    enum class EStartupStep : int32_t {
        kNone = 0,
        kPagingFiles,
        kResourceFile,
        // The splash screen: its file opened, the canvas made, set up, shown with its fade.
        kSplashFile,
        kSplashCanvas,
        kSplashSetUp,
        kSplashShown,
        kIntlSupport,
        kStartupTexts,
        kSceneSystem,
        kPaletteShadows,
        kPalettes,
        kHandOver,
        kMenuBar,
        kSplashHidden,
        // The desktop console, made by the constructor; a made failure is taken before the first step.
        kDesktopConsole,
    };

    explicit CTelmoApp(const CPlatformParms& parms);
    CTelmoApp(const CTelmoApp&) = delete;
    CTelmoApp& operator=(const CTelmoApp&) = delete;
    ~CTelmoApp() override;

    // The splash screen's least time, in whole seconds of the clock, and the wait between looks at
    // the queue.
    static constexpr uint32_t kSplashSeconds = 5;
    static constexpr uint32_t kSplashPollMs = 50;
    // Returns once the whole-second count has moved by kSplashSeconds since start, or at once when a
    // mouse press waits in the queue.
    static void WaitForSplash(const CTimer& start);

    // The current application as this program's; null while there is none or it is another one.
    static CTelmoApp* TelmoAppl();

    // Queues the files the command line names (in the palette manager's file queue); 0.
    [[nodiscard]] int32_t OpenCommandLineFiles(const char* commandLine);

    CPaletteManager& PaletteManager() { return m_members.paletteManager; }
    const CTelmoAppMembers& Members() const { return m_members; }

    // The data folder beside the program, where everything the program only reads lies. What it
    // writes (the persistency file, "[envloc].dat") goes to the per-user store of ResolvePersRelative.
    [[nodiscard]] int32_t ResolveDataRelative(const char* path, CFileSp& spec) override;
    // The persistency environment: the prefs file in the per-user store, opened read-write.
    [[nodiscard]] int32_t PersAccess(CResourceEnv*& env) override;
    // The paging files the run claimed; null before CreateEnvironments and after the teardown.
    const CPagingFiles* PagingFiles() const { return m_pagingFiles; }
    // The start-up ran to its end.
    bool StartedUp() const { return m_startedUp; }
    // The strip of diagnostics text across the top of the desktop.
    CConsole* DesktopConsole() const { return m_console; }
    VkAppInTelmo* SceneLibrary() const { return m_sceneLibrary; }
    // The network render server, made with the application.
    CNarServer* NarServer() const { return m_narServer; }
    bool StartupFailed() const { return m_startupFailed; }

    // The listening end of the single-copy hand-over, when this copy listens (set by main before
    // the run); the application owns it and polls it from the heartbeat.
    void AdoptHandOver(CHandOverServer* server);
    // The heartbeat's share of the start-up: a request to end stops the run; the command lines
    // handed over since the last pass are queued (each name checked by the queue).
    void PollHandOver();

    // --- Main loop, window messages and render hooks (TelmoAppLoop.cpp) ---

    bool Heartbeat(const SHeartbeat& steps) override;
    void Process() override;
    void PointerHeart(bool onlyOnNewTick) override;
    [[nodiscard]] int32_t DispatchKeyDown(CPlatformData& data) override;
    [[nodiscard]] int32_t DispatchWindowsMessage(CPlatformData& data) override;
    [[nodiscard]] int32_t HandleClose(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleQuit(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleMouseActivate(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleCommand(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleMenuSelect(CPlatformData* data) override;
    bool MenuBarDispatcher(CPlatformData& data) override;
    bool HideMenuBar() override;
    bool ShowMenuBar() override;
    void NotifyError(const char* text) override;
    // The save dialog: 0 with the chosen file, 24 when cancelled, or the dialog's error.
    [[nodiscard]] virtual int32_t SaveFileDialog(CFileSp& file, uint8_t& exists, CFileSp& folder,
        const char* filter, const char* defaultExtension, const char* defaultName, uint32_t firstType);
    // System commands of the menu-bar window nobody else took; whether Alt is held.
    virtual bool SystemCommandDefault(CPlatformData& data);
    // One heartbeat without the subscribers and one Process, never re-entered; run by the render hooks.
    void HeartbeatDuringRender();
    // The waiting paint messages, or every waiting message with all; 0.
    [[nodiscard]] int32_t PumpMessages(bool all);
    // The pulse the heartbeat subscribers were last run with.
    uint32_t HBCurrentPulse() const override { return m_pulse; }

protected:
    // Start-up and teardown hooks.
    void CreateEnvironments(const CFileSp* spool, const CFileSp* spObjects, const CFileSp* discard) override;
    void DestroyEnvironments() override;
    void SetupResEnv(const CFileSp* spec) override;
    void SetupCodeFragments(const char* listName) override;
    void RunBegin() override;
    void RunEnd() override;
    // The prefs file in the per-user store; 16 while its name is still empty.
    [[nodiscard]] int32_t ResolvePersEnv_(CFileSp& spec) override;

    // The interface and what it needs, while the splash screen (null without a display) shows; the
    // first error.
    [[nodiscard]] virtual int32_t StartUp(CSplashscreen* splash);
    // The start-up texts of "system.dat" into their fields; the first error.
    [[nodiscard]] virtual int32_t ReadStartupSettings();
    // Item of the text list name of "system.dat" in the system encoding, cut to size bytes; 0.
    int32_t StartupText(const char* name, char* buffer, size_t size, uint32_t item);

    // A code that makes step fail as though it had failed itself; 0 lets it run. Tests override it.
    virtual int32_t FailStartupStep(EStartupStep step);

private:
    // The splash resource file opened read-only and the splash screen made, set up, shown and faded
    // in; nothing without a display. The first error, what was made handed back all the same.
    [[nodiscard]] int32_t ShowSplash_(CResourceEnv*& env, CSplashscreen*& splash);
    // Ends the program when the desktop console is missing or not valid.
    void CheckDesktopConsole_() const;
    // Whether step was made to fail; the run is stopped then.
    bool Failed_(EStartupStep step);
    // The first error of the start-up, noted and the run stopped; true for an error.
    bool StopOn_(int32_t code);
    static int32_t HandOverHeartbeat_(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // The document window brings the menu items' enabled states up to date.
    void UpdateDocMenuStates_();
    // A key-down or character to the modal dialog, the palette manager's keys or the receivers.
    [[nodiscard]] int32_t DispatchKey_(CPlatformData& data);

    CTelmoAppMembers m_members;
    // Last highlighted menu, handed to menu command handling.
    intptr_t m_lastMenu = 0;
    // The screen saver's setting at start; 1 until it is read.
    int32_t m_savedScreenSaver = 1;
    CPagingFiles* m_pagingFiles = nullptr; // owned
    CConsole* m_console = nullptr; // owned
    CHandOverServer* m_handOver = nullptr; // owned
    // The scene-library bridge, made with the application; null when it could not be made.
    VkAppInTelmo* m_sceneLibrary = nullptr; // owned
    CNarServer* m_narServer = nullptr; // owned
    bool m_handOverSubscribed = false;
    // "DurivUva.dll" while it is loaded.
    void* m_optionalLibrary = nullptr;
    bool m_intlStarted = false;
    bool m_sceneSystemStarted = false;
    bool m_startedUp = false;
    bool m_startupFailed = false;
    // Main loop: the heartbeat pulse, and the pointer's wait at a screen edge before the menu bar is
    // shown or hidden (its start in milliseconds).
    uint32_t m_pulse = 0;
    bool m_menuBarPending = false;
    // The window layer's activity count at the end of the last pass: a pass that leaves it so did
    // nothing, and the loop then waits for events.
    uint64_t m_idleActivity = 0;
    uint32_t m_menuBarPendingSince = 0;
};

// Stores the render hooks in the ray tracer's hook slots; the constructor runs it once.
void InstallRenderHooks();
