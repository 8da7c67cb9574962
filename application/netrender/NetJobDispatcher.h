// The base of one network job: its render clients (one record per IPv4 address, ordered by the address
// bytes read as a little-endian word), its steps (ordered by id), its state and identifier, and the
// optional log. A subclass supplies the source and the steps' parameters and takes the results through
// the virtual interface. The object counts references and deletes itself at zero.
//
// Locks: the job's semaphore of five units is held shared (one unit) by passes over the clients and
// exclusively (all units) to add, enable, disable or remove a client; the all-handed-out flag has a
// lock of its own; NotifyChanged serialises OnStateChanged over all jobs.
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

class CNetJobDispatcher {
public:
    enum EJobState : int32_t { kJobDone = 0, kJobRunning = 1, kJobStopped = 2, kJobNew = 3 };
    static constexpr size_t kNameBytes = 256;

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
    // Does nothing for a job that runs or is done; handing steps out to the clients is the job
    // server's (its threads come with it).
    virtual void Run();
    virtual void Stop();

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
    // The step of that id, or null; valid until the step table changes.
    const CNetStep* FindStep(uint32_t id) const;
    bool IsLogging() const { return m_log != nullptr; }

protected:
    virtual ~CNetJobDispatcher();

    // The client's key in the table: its address bytes read as a little-endian word.
    static uint32_t ClientKey(uint32_t address);
    // 'CLCL' when the command connection lives, both connections closed, its step back to to-do; a
    // socket failure on the way is the client's and is swallowed. State 3.
    void DisconnectClient(CClient& client);
    // A log line of a client event: the text, the name right-aligned in 15 characters (unpadded when
    // padName is false), the step id and the time of day.
    void LogClient(const char* event, const CClient& client, bool padName = true);

    CPxThread m_thread;
    std::atomic<int32_t> m_references {0};
    int32_t m_state = kJobNew;
    char m_name[kNameBytes] = {};
    uint32_t m_doneSteps = 0;
    std::map<uint32_t, CClient> m_clients;
    std::deque<CClient> m_idle;
    CClient* m_connecting = nullptr;
    std::map<uint32_t, CNetStep> m_steps;
    uint32_t m_nextStepId = 1;
    bool m_allHandedOut = false;
    CPxSemaphore m_handedOutLock {1};
    uint32_t m_splitsSent = 0;
    int32_t m_splitsAwaited = 0;
    uint32_t m_splitsWorthwhile = 0;
    bool m_useHost = false;
    std::atomic<bool> m_running {false};
    CXPUUID m_identifier;
    CPxSemaphore m_semaphore {5};
    FILE* m_log = nullptr;

private:
    void OpenLog_();
    void RefuseWhileRunning_() const;
};
