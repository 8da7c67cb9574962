// The network render server: the list of network jobs, each run on a thread of its own; the discovery
// of render clients on the local network; a listener for clients that announce themselves; and the job
// index, through which jobs that were unfinished at the end of a session come back at the next start.
// Its files ("NetJobIndex", "NetJobIndex.bak", "ClientList.txt") live in the network state folder
// (CNetConfig::StateFolder), a private folder of the per-user store.
//
// Locks: the server's semaphore of five units is held shared to read the job list and exclusively to
// change it; CancelJob lets go of it while the job stops. The list of announced clients has a lock of
// its own. Discovery and queries share one process-wide socket and are made from one thread at a time.
#pragma once

#include "application/netrender/Client.h"
#include "application/netrender/NetJobDispatcher.h"
#include "application/netrender/NetJobInfo.h"
#include "application/netrender/NetSocket.h"
#include "framework/foundation/PxSemaphore.h"
#include "framework/foundation/PxThread.h"
#include "framework/foundation/XPUUID.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

class CFile;

class CNetFragProcServer {
public:
    static constexpr const char* kJobIndexName = "NetJobIndex";
    static constexpr const char* kJobIndexBackupName = "NetJobIndex.bak";
    // Consecutive 820-byte client records (StoreClientRecord); a short last record is not used.
    static constexpr const char* kClientListName = "ClientList.txt";
    static constexpr uint32_t kIndexRecordBytes = 24;
    // Seconds of silence that end a discovery, and the longest wait for a query's answer.
    static constexpr uint32_t kDiscoveryMilliSeconds = 5000;

    // One record of the job index: its length (24), the job's identifier as its 16 bytes stand in
    // memory, and its value (1 while the job exists unfinished, 0 for a free record), little-endian.
    struct SJobIndexRecord {
        uint32_t length = kIndexRecordBytes;
        CXPUUID identifier;
        uint32_t value = 0;
    };

    CNetFragProcServer();
    CNetFragProcServer(const CNetFragProcServer&) = delete;
    CNetFragProcServer& operator=(const CNetFragProcServer&) = delete;
    // Drops the list's references after the job threads have ended (WaitForJobThreads); a listener
    // still running is ended, since it works on this object.
    virtual ~CNetFragProcServer();

    // Binds the discovery and announcement sockets and starts the listener, once;
    // netsocket_runtime_error "Initialize failed" when a socket cannot be bound.
    void Start();
    // Ends the listener, stops every job and closes the discovery socket.
    void Stop();
    bool IsStarted() const { return m_started; }

    // Takes a reference and appends the job; a new job (state 3) is told OnJobAdded, and removed
    // again when that fails.
    void AddJob(CNetJobDispatcher* job);
    // Stops the job, waits for a thread of RunJob running it to end, removes it from the list, frees
    // its index record, tells it OnJobRemoved and drops the list's reference. An index failure goes
    // to the caller afterwards.
    void CancelJob(CNetJobDispatcher* job);
    // The job's Run on a thread of its own; returns at once.
    void RunJob(CNetJobDispatcher* job);
    static void RunJobInAThread(void* opaqueJob);
    // Stops every job a thread of RunJob runs, listed or cancelled, and returns once none runs any
    // more: a job's thread reports to this object until it ends. The job's waits end on its stop,
    // so this takes no longer than the job's threads need to notice. A derived server calls it
    // first in its destructor.
    void WaitForJobThreads();
    uint32_t JobCount();
    CNetJobInfo GetJobInfo(uint32_t index);

    // Asks every client on the network ('WHOS'), or the one of that host name ('RUTH'), and adds
    // those that answer to the job; returns after five seconds without an answer.
    void AutoDetectClients(CNetJobDispatcher* job, const char* hostName = nullptr);
    // A fresh record whose state is the client's availability, or 3 when it said nothing within five
    // seconds.
    static CClient QueryClient(uint32_t address);

    // Recreates the job of one index record at start-up; nothing here.
    virtual void RestoreJob(const SJobIndexRecord& record);

    // The job index. Every failure is netfragprocjob_runtime_error "error".
    // Updates the identifier's record in place, else reuses a free one, else appends.
    void WriteJobIndexRecord(const CXPUUID& identifier, uint32_t value);
    void SetJobIndexValue(const CXPUUID& identifier, uint32_t value);
    // Start-up: moves the live records into the backup and deletes the index; a damaged index is
    // left as it is.
    void CompactJobIndex();
    bool HasJobIndexBackup();
    // Start-up: RestoreJob for every record of the backup (one failing job does not stop the others),
    // then the backup is deleted.
    void RestoreJobsFromBackup();
    // Byte positions of the identifier's record and of the first free record, or -1.
    static int32_t FindJobIndexRecord(CFile& file, const CXPUUID& identifier);
    static int32_t FindFreeJobIndexRecord(CFile& file);
    static uint32_t JobIndexRecordCount(CFile& file);

    // Clients that announced themselves and are in no job's table: the network palette offers them to
    // the user; they are never added to a job here.
    std::vector<CClient> AnnouncedClients();

private:
    static void ListenerThread_(void* server);
    static void JobThread_(void* run);
    void Unlist_(CNetJobDispatcher* job);
    // Returns once no thread of RunJob runs the job, stopping it meanwhile.
    void WaitForJobThread_(CNetJobDispatcher* job);
    void ListenForNewClients();
    void OnAnnouncement_(uint32_t address, int32_t availability, const char* name);
    static int32_t QueryAvailability_(uint32_t address);

    CPxThread m_listener;
    CNetSocket m_announcements;
    std::atomic<bool> m_started {false};
    CPxSemaphore m_semaphore {5};
    std::list<CNetJobDispatcher*> m_lstJob;
    // The jobs that threads of RunJob run, each with a reference of the list; a job run twice at once is
    // in it twice.
    std::mutex m_runningLock;
    std::vector<CNetJobDispatcher*> m_runningJobs;
    CPxSemaphore m_announcedLock {1};
    std::vector<CClient> m_announced;
};
