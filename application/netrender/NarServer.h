// The application's network render server: the job server of the program, which also keeps the job
// the make movie dialog prepares (the next job) and the job the network palettes show (the current
// job), restores unfinished jobs at start-up as render jobs, reads and writes the client list and
// tells the palettes when something changed. What reaches the interface goes through the main thread
// queue; everything else runs on the main thread, except the job events, which come from job threads.
#pragma once

#include "application/netrender/NarDispatcher.h"
#include "application/netrender/NetFragProcServer.h"

#include <cstdint>
#include <functional>
#include <memory>

class CMainThreadQueue;
class CUICmFunction;
class CUIHostCanvas;
class INarMovieOutput;

class CNarServer : public CNetFragProcServer, public INarJobEvents {
public:
    using SaveSource = std::function<int32_t(const CFileSp&)>;
    using OpenFile = std::function<int32_t(const CFileSp&)>;

    // Messages go to commands (null: none) through queue; jobs write their output through output.
    CNarServer(CMainThreadQueue& queue, CUICmFunction* commands, std::shared_ptr<INarMovieOutput> output);
    // Drops the next and the current job, then stops the server.
    ~CNarServer() override;

    // Prepares the next job from the document (once) and makes it the current job, then reads the
    // client list into it.
    void StartNetworkJob(
        const CFileSp& documentFile, const SNarMovieSettings& settings, const SaveSource& saveSource);
    // Drops the prepared job and its files; nothing without one.
    void ReleaseJob();
    // Hands the prepared job to the server and starts it.
    void RunNextJob();
    // "updateui" to the job manager and the network render palette, on the main thread.
    void SendUpdateUI(bool clientsChanged);
    void RestoreJob(const SJobIndexRecord& record) override;
    // The saved clients into the current job; a missing file is no error.
    void ReadClientList();
    // The current job's clients into the client list; false without a current job (the file is left).
    [[nodiscard]] bool WriteClientList();

    CNarDispatcher* NextJob() const { return m_nextJob; }
    CNarDispatcher* CurrentJob() const { return m_currentJob; }
    // The job the palettes show, with a reference of its own; the previous one's is dropped. A job
    // of another kind, or null, leaves no current job.
    void SetCurrentJob(CNetJobDispatcher* job);
    // CancelJob, and no current job any more when it was the current one.
    void CancelListedJob(CNetJobDispatcher* job);
    // The network render palette and the job manager, as they set themselves up; not owned.
    void SetSettingsPalette(CUIHostCanvas* palette) { m_settingsPalette = palette; }
    void SetJobManager(CUIHostCanvas* palette) { m_jobManager = palette; }
    CUIHostCanvas* SettingsPalette() const { return m_settingsPalette; }
    CUIHostCanvas* JobManager() const { return m_jobManager; }
    // How a finished job's output is opened; null opens nothing.
    void SetOpenFile(OpenFile openFile) { m_openFile = std::move(openFile); }
    const OpenFile& OpenFileFunction() const { return m_openFile; }

    // Job events.
    void JobStateChanged(bool clientsChanged) override;
    void JobDone(const CXPUUID& identifier, const CRenderStats& stats, const char* title, bool report,
        const CFileSp& output) override;
    void JobBusy(bool busy) override;

private:
    static void Drop_(CNarDispatcher*& job);

    CNarDispatcher* m_currentJob = nullptr;
    CNarDispatcher* m_nextJob = nullptr;
    CMainThreadQueue& m_queue;
    CUICmFunction* m_commands;
    std::shared_ptr<INarMovieOutput> m_output;
    OpenFile m_openFile;
    CUIHostCanvas* m_settingsPalette = nullptr;
    CUIHostCanvas* m_jobManager = nullptr;
};
