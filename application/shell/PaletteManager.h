// The owner of the program's interface: it opens the interface resource files, makes the document
// window and keeps the program-wide pointers to it and its document, queues the files named on the
// command line, handed over or dropped and opens, renders and stores them one after the other.
#pragma once

#include "application/shell/RecentFiles.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"

#include <cstdint>
#include <memory>
#include <string>

class CDocWindow;
class CPlatformData;
class CResourceEnv;
class CSkySession;
class CTelmo3dDocument;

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
    // The interface files of the data folder, in order: the document window's and the track
    // descriptions; the first error.
    [[nodiscard]] int32_t OpenInterfaceFiles(const char* folder);
    // The preferences block, the interface files and the document window; 0, 9 when an object
    // cannot be made, 13 when one is not valid, or the first error of a step. What was made stays
    // until DestroyPalettes.
    [[nodiscard]] int32_t CreatePalettes(const char* folder);
    // The document window on its interface file, set up, made current and given a new document of
    // the sizes the preferences block keeps; 9, 13 or the error of a step.
    [[nodiscard]] int32_t NewDocumentWindow();
    // Shows the document window; 0.
    int32_t ShowStartPalettes();
    // The time palette, and the display palette, shown and repainted at once (above the real-time
    // preview screen); nothing while there is none.
    static void ShowTimePalette();
    static void ShowDisplayPalette();
    void HideMainPalettes();
    // Deletes the document window, closes the interface files and stores the preferences block
    // when this run loaded it; the store's result. Copes with whatever CreatePalettes did not make.
    [[nodiscard]] int32_t DestroyPalettes();
    const char* DataFolder() const { return m_dataFolder; }
    // The sky settings, dots and moon picture of the sky editors, made by CreatePalettes through
    // CreateSkySession, which loads moon picture 0, and deleted by DestroyPalettes; null outside.
    CSkySession* SkySession() const { return m_pSkySession.get(); }
    void CreateSkySession();
    // After the document changed as a whole (made, opened): the sky session reads the document's
    // sky and fills its dots from the stored skies.
    void UpdateDocumentDependants();
    CResourceEnv* DocWindowEnv() const { return m_pDocWindowEnv; }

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
    // The open and merge commands (file null: the document window asks for one; alt: a merge that
    // leaves the document unchanged). The open's result; with unsaved changes the open waits in the
    // document window for the save-changes answer (0).
    [[nodiscard]] int32_t OpenOrMergeCommand(bool merge, const CFileSp* file, bool alt);
    // Whether the session may end now: true while a modal state is open or without a document
    // window, else after the quit command once no save question is left open.
    [[nodiscard]] bool QueryEndSession();
    // Application-window messages of the queue: dropped files (kWmDropFiles) join it, a display
    // change fits the document window to the desktop. 1 when handled.
    int32_t HandleWindowsMessage(CPlatformData& data);
    // The document window to the desktop's size when it has another; 0.
    int32_t FitDocumentWindowToDesktop();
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
    CUICmFunction m_cmdFunction;
    CDocWindow* m_pDocWindow = nullptr; // owned
    // Interface files, the document window and shut-down.
    CResourceEnv* m_pDocWindowEnv = nullptr; // owned
    bool m_timelineDescriptions = false;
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
// The current document window and its document; null while there is none.
CDocWindow* CurrentDocWindow();
CTelmo3dDocument* CurrentWindowDocument();
