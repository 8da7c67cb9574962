// The base of one network job: its render clients (one record per IPv4 address, ordered by the address
// bytes read as a little-endian word), its steps (ordered by id), its state and identifier, and the
// optional log. A subclass supplies the source and the steps' parameters and takes the results through
// the virtual interface. The object counts references and deletes itself at zero.
//
// A run works on three threads: the run thread (Run, handing out the steps), the polling thread
// (notifications, connections, splits, retries) and the connection thread (one client at a time).
//
// Locks, taken in this order and never twice by one thread:
// - the job's semaphore of five units: held shared (one unit) by every pass over the clients, by the
//   connection attempt and by handing a step out; exclusively (all units) to add, enable, disable or
//   remove a client or to rename one. A client's record is used by one thread at a time, chosen by
//   its state: the connection thread has the client being connected (3), the run thread the idle
//   clients it took from the queue (2), the polling thread the working ones (0); the record's state,
//   availability, step and pending flag are atomic for the threads that only look.
// - the idle queue's own lock. A queued entry whose client is gone, no longer idle or no longer
//   connected is dropped rather than blocking the queue (a dead one is dropped as a client too).
//   The polling thread serves a client standing in the queue (keeping its session open, reading
//   its answers) only under this lock, so the run thread never takes one it is serving.
// - the step hold of five units: step records and the done-step count change only under its
//   exclusive hold and are read under a shared one. A step is bound to its client (the client's
//   step, the step assigned) under the exclusive hold before it is sent, and both are undone when the
//   send fails. No subclass operation runs under it.
// - the all-handed-out flag's lock. NotifyChanged serialises OnStateChanged over all jobs and is
//   called under no hold of the job.
#pragma once

#include "application/netrender/Client.h"
#include "application/netrender/NetJobInfo.h"
#include "application/netrender/NetStep.h"
#include "framework/foundation/PxSemaphore.h"
#include "framework/foundation/PxThread.h"
#include "framework/foundation/XPUUID.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

class CNetJobDispatcher {
public:
    enum EJobState : int32_t { kJobDone = 0, kJobRunning = 1, kJobStopped = 2, kJobNew = 3 };
    static constexpr size_t kNameBytes = 256;
    // Seconds between the retry passes that connect unreachable clients again.
    static constexpr uint32_t kRetrySeconds = 300;
    // A connected client waiting for a step is sent a split request (answered "no step") when no
    // command went to it for this long, so that its session, which a render client ends after 20
    // seconds without a command while it has no step, stays open however long the wait.
    static constexpr uint32_t kIdleCommandMilliSeconds = 5000;
    // The largest result a client may announce unless the subclass knows better, and the largest
    // progress or split block.
    static constexpr uint32_t kResultBytesAtMost = 256u << 20;
    static constexpr uint32_t kNotificationBytesAtMost = 64u << 10;

    // The availability a client not connected answers when asked; null (the default) for no answer.
    using ClientQuery = int32_t (*)(uint32_t address);
    static void SetClientQuery(ClientQuery query);

    // One reference, state 3, an all-zero identifier.
    CNetJobDispatcher();
    CNetJobDispatcher(const CNetJobDispatcher&) = delete;
    CNetJobDispatcher& operator=(const CNetJobDispatcher&) = delete;

    // Virtual interface.
    virtual void SetRunning(bool running);
    virtual void AddStep(CNetStep& step);
    virtual void GetSourceData(const void*& data, uint32_t& size) = 0;
    virtual void GetStepData(const CNetStep& step, const void*& data, uint32_t& size) = 0;
    virtual void HandleStepResultData(CNetStep& step, const void* data, uint32_t size) = 0;
    virtual void HandleStepProgressData(CNetStep& step, const void* data, uint32_t size) = 0;
    virtual void HandleStepSplittedData(
        CNetStep& step, const void* stepData, uint32_t stepSize, const void* addData, uint32_t addSize)
        = 0;
    virtual void OnJobDone() = 0;
    virtual void OnJobRemoved() = 0;
    virtual void OnStateChanged(bool clientsChanged) = 0;
    virtual void ReservedHook(int32_t, int32_t, int32_t, int32_t, int32_t) = 0;
    virtual void AddClient(uint32_t address, int32_t availability, const char* name);
    virtual void EnableClient(uint32_t address, bool notify);
    virtual void DisableClient(uint32_t address, bool notify);
    virtual void RemoveClient(uint32_t address, bool notify);
    virtual void OnJobAdded() = 0;
    virtual void OnClientAdded(const CClient& client) = 0;
    virtual void OnClientRemoved(const CClient& client) = 0;
    virtual void OnStepAdded(const CNetStep& step) = 0;
    virtual void OnStepDone(const CNetStep& step) = 0;
    virtual void OnSplitBegin() = 0;
    virtual void OnSplitEnd() = 0;
    // The most bytes a result of the step can have; a client announcing more is dropped before
    // anything is read. Base: kResultBytesAtMost.
    virtual uint32_t ResultBytesAtMost(const CNetStep& step);
    // Runs the job on the calling thread until every step is done or the job is stopped; nothing for
    // a job that runs or is done.
    virtual void Run();
    // Ends the run soon: the threads' loops end, and so does every wait of the clients' connections
    // (connecting, sending, receiving), whatever the clock says. A stop asked after a run was asked
    // for (MarkStarting) and before it began keeps that run from beginning.
    virtual void Stop();
    // With starting, marks the job as asked to run, before whatever runs it has reached Run: a stop
    // asked from then on counts for that run, and one asked before it does not. Without starting,
    // forgets the mark (the run will not come).
    void MarkStarting(bool starting);

    // New identifier, state 3, no steps done, not running, next step id 1, counters 0; opens the log
    // when "enable.log" exists and none is open.
    void Reset(const CXPUUID& identifier);
    void AddRef();
    // The references left; the job is deleted at 0.
    int32_t ReleaseRef();
    bool IsRunning() const { return m_running; }
    void GetInfo(CNetJobInfo& info);
    uint32_t ClientCount();
    // A copy of the index-th client in address order with its availability settled; a default record
    // past the end. With refresh a client not connected is asked through the client query.
    void GetClient(uint32_t index, CClient& out, bool refresh);
    // How long, in milliseconds of the application's clock, a client working on a step may send
    // nothing, or leave a split request unanswered, before it loses the step: the configured floor,
    // or the configured multiple of the median time of the steps this run took when that is longer.
    uint32_t SilenceLimitMilliSeconds() const { return m_silenceLimit; }
    void SetAllHandedOut(bool all);
    bool AllHandedOut();
    void NotifyChanged(bool clientsChanged);

    // Replays that rebuild a restored job; netfragprocjob_runtime_error while the job runs.
    void PlayAddClient(const CClient& stored);
    void PlayRemoveClient(const CClient& stored);
    void PlayAddStep(const CNetStep& stored);
    void PlayUpdateStep(const CNetStep& stored);

    int32_t JobState() const { return m_state; }
    uint32_t DoneSteps() const { return m_doneSteps; }
    uint32_t NextStepId() const { return m_nextStepId; }
    const CXPUUID& Identifier() const { return m_identifier; }
    uint32_t StepCount();
    // The step of that id, or null; valid until the step table changes (use it while the job does
    // not run).
    const CNetStep* FindStep(uint32_t id) const;
    // A copy of the step of that id under the step hold, safe while the job runs; false when there
    // is none.
    bool CopyStep(uint32_t id, CNetStep& out);
    // A client that announced itself: one already in the table and unreachable is connected at the
    // next pass. False when the address is not in the table (such clients are never added here).
    bool OnClientAnnounced(uint32_t address);
    bool IsLogging() const { return m_log != nullptr; }

protected:
    virtual ~CNetJobDispatcher();

    // The client's key in the table: its address bytes read as a little-endian word.
    static uint32_t ClientKey(uint32_t address);
    // The three loops of a run.
    void DispatchSteps();
    void GetDataFromBusyClients();
    void ConnectClientInAThread();
    // Exchanges with one client; the caller holds the job's semaphore (shared or exclusive).
    // RequestSplits and ReleaseIdleClients take their own holds.
    void SendSource(CClient& client);
    // False when the step is no longer to do or the send failed (the client is dropped then).
    bool SendStep(uint32_t stepId, CClient& client);
    // The messages of a client once read whole.
    void OnClientStepDone(CClient& client, const std::vector<uint8_t>& result);
    void OnClientProgress(CClient& client, uint32_t progress, const std::vector<uint8_t>& data);
    void OnClientSplit(CClient& client, const std::vector<uint8_t>& kept, const std::vector<uint8_t>& added);
    void OnSplitRefused(CClient& client);
    void OnSplitRetry(CClient& client);
    void RequestSplits();
    void ReleaseIdleClients();
    // The first idle, connected client of the queue, taken out of it, or null; entries of clients
    // that are gone, not idle or no longer connected are dropped on the way (a dead one is dropped as
    // a client too).
    CClient* TakeIdleClient();
    void AppendIdle(const CClient& client);
    // Its step back to to-do, both connections closed; state 4 unless disabled.
    void DropClient(CClient& client);
    // 'CLCL' when both connections live, both closed, its step back to to-do; state 3 unless it is
    // disabled or unreachable. A socket failure on the way drops the client.
    void DisconnectClient(CClient& client);
    // A log line of a client event: the text, the name right-aligned in 15 characters (unpadded when
    // padName is false), the step id and the time of day.
    void LogClient(const char* event, const CClient& client, bool padName = true);

    // The polling thread and the connection thread it starts.
    CPxThread m_thread;
    CPxThread m_connectThread;
    std::atomic<int32_t> m_references {0};
    std::atomic<int32_t> m_state {kJobNew};
    char m_name[kNameBytes] = {};
    std::atomic<uint32_t> m_doneSteps {0};
    std::map<uint32_t, CClient> m_clients;
    std::deque<CClient> m_idle;
    CPxSemaphore m_idleLock {1};
    CClient* m_connecting = nullptr;
    std::map<uint32_t, CNetStep> m_steps;
    CPxSemaphore m_stepHold {5};
    uint32_t m_nextStepId = 1;
    bool m_allHandedOut = false;
    CPxSemaphore m_handedOutLock {1};
    std::atomic<uint32_t> m_splitsSent {0};
    std::atomic<int32_t> m_splitsAwaited {0};
    std::atomic<uint32_t> m_splitsWorthwhile {0};
    bool m_useHost = false;
    std::atomic<bool> m_running {false};
    // Set by Stop, cleared when a run is asked for; the clients' sockets give up their waits on it.
    std::atomic<bool> m_stopping {false};
    // A run has been asked for and has not begun.
    std::atomic<bool> m_starting {false};
    CXPUUID m_identifier;
    CPxSemaphore m_semaphore {5};
    FILE* m_log = nullptr;
    // The times the steps of this run took, from hand-out to result (the polling thread's), and the
    // silence limit they give.
    std::vector<uint32_t> m_stepTimes;
    std::atomic<uint32_t> m_silenceLimit {0};

private:
    static void PollingThread_(void* job);
    static void ConnectionThread_(void* job);
    void OpenLog_();
    void RefuseWhileRunning_() const;
    void LogSteps_();
    void HandOut_(uint32_t stepId);
    // A copy of the client's step, read under the shared hold; missing is thrown when it has none.
    CNetStep StepOf_(const CClient& client, const char* missing);
    // A working client's messages are read as far as their bytes have come, never waiting, so that
    // every pass serves every client; one that sends too slowly is dropped.
    void PollClient_(CClient& client, bool retryPass, bool& changed);
    // A queued client waiting for a step: it is sent a split request when it has had no command for
    // a while, and its answers are read; anything else it says, or a connection gone, drops it. The
    // queue's lock is held throughout, so the run thread cannot take it meanwhile.
    void PollIdle_(CClient& client, bool& changed);
    // A working client that is reading nothing and has sent nothing, or left a split request
    // unanswered, for longer than the silence limit.
    bool Silent_(const CClient& client) const;
    // A step took that long from hand-out to result: the silence limit follows the median.
    void OnStepTime_(uint32_t milliSeconds);
    // A message read whole from the client is handled; true when it began the next one to read.
    [[nodiscard]] bool OnMessage_(CClient& client);
    // The client's step back to to-do with no progress; the client has none any more.
    void ReturnStep_(CClient& client);
};
