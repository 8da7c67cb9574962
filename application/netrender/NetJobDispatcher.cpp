/*
 * Carries out a job by sending its steps to remote clients and gathering their results. The thread
 * in Run walks the step table and feeds idle clients, a polling thread reads what clients send,
 * and a connection thread brings clients in one at a time. A client goes from to-connect to idle
 * to working and, with its result, back to idle; a lost one becomes unreachable, its step returns
 * to the table and a later pass tries it again. m_semaphore guards the client table, m_idleLock
 * the idle queue and m_stepHold the steps; where they nest, they are taken in that order. Once all
 * steps are handed out, working clients are asked to split theirs for the idle ones.
 */
#include "application/netrender/NetJobDispatcher.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetProtocol.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Null while no server is started; GetClient then reports a client it was asked to refresh as
// unreachable.
std::atomic<CNetJobDispatcher::ClientQuery> gQuery {nullptr};

// Notifications a subclass raises are its own business: they never stop the bookkeeping.
template<typename Call> void Quietly(Call call)
{
    try {
        call();
    } catch (...) {
    }
}

// One lock for all jobs in the process, so that OnStateChanged is not entered by two threads at
// once, even for different jobs.
CPxSemaphore& NotifyLock()
{
    static CPxSemaphore lock(1);
    return lock;
}

} // namespace

void CNetJobDispatcher::SetClientQuery(ClientQuery query)
{
    gQuery = query;
}

CNetJobDispatcher::CNetJobDispatcher()
    : m_thread(&PollingThread_)
    , m_connectThread(&ConnectionThread_)
{
    Reset(CXPUUID());
    // The creator's reference; the job deletes itself when the last one is released.
    AddRef();
}

CNetJobDispatcher::~CNetJobDispatcher()
{
    if (m_log != nullptr)
        std::fclose(m_log);
}

void CNetJobDispatcher::Reset(const CXPUUID& identifier)
{
    m_identifier = identifier;
    m_state = kJobNew;
    m_doneSteps = 0;
    m_running = false;
    // Ids begin at 1 because 0 stands for a client without a step, and because DispatchSteps
    // starts its search behind id 0.
    m_nextStepId = 1;
    SetAllHandedOut(false);
    m_splitsSent = 0;
    m_splitsAwaited = 0;
    m_splitsWorthwhile = 0;
    // The log outlives a reset, so one object writes one file.
    if (m_log == nullptr)
        OpenLog_();
}

void CNetJobDispatcher::OpenLog_()
{
    const std::string folder = CNetConfig::StateFolder();
    if (folder.empty())
        return;
    // The log is switched on by the mere existence of this file in the state folder; its content
    // is not read.
    FILE* enabled = std::fopen((folder + "/enable.log").c_str(), "r");
    if (enabled == nullptr)
        return;
    std::fclose(enabled);
    char name[32];
    // The name is the time in seconds as hexadecimal digits: 255 would give ff.log.
    std::snprintf(name, sizeof name, "%x%s", unsigned(std::time(nullptr)), ".log");
    m_log = std::fopen((folder + "/" + name).c_str(), "w");
}

void CNetJobDispatcher::LogClient(const char* event, const CClient& client, bool padName)
{
    if (m_log == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The padded form sets names right-aligned in 15 columns, the length of the longest dotted
    // IPv4 address, so the lines stay in columns.
    std::fprintf(m_log, padName ? "%s%15s : %u - %2d:%2d:%2d\n" : "%s%s : %u - %2d:%2d:%2d\n", event,
        client.Name(), client.StepId(), local.tm_hour, local.tm_min, local.tm_sec);
    // Flushed line by line, so the log is complete up to the last event if the process ends
    // abruptly.
    std::fflush(m_log);
}

void CNetJobDispatcher::AddRef()
{
    ++m_references;
}

int32_t CNetJobDispatcher::ReleaseRef()
{
    // The count is kept in a local variable because the object, and its member with it, may be
    // gone by the return.
    const int32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void CNetJobDispatcher::SetRunning(bool running)
{
    m_running = running;
}

void CNetJobDispatcher::Stop()
{
    // This flag must be set before the running flag falls. Run raises the running flag and tests
    // this one afterwards, so a stop that comes just before is still noticed. It also reaches a
    // connection attempt in progress, which is given its address. Nothing is waited for here.
    m_stopping = true;
    SetRunning(false);
}

// Only the first mark forgets an earlier stop. A second one made before the run has begun leaves
// m_stopping as it is, so a stop that came between the two still counts.
void CNetJobDispatcher::MarkStarting(bool starting)
{
    if (!starting)
        m_starting = false;
    else if (!m_starting.exchange(true))
        m_stopping = false;
}

void CNetJobDispatcher::GetInfo(CNetJobInfo& info)
{
    info.state = m_state;
    info.name = m_name;
    info.stepCount = StepCount();
    info.doneSteps = m_doneSteps;
    info.identifier = m_identifier;
    info.job = this;
}

uint32_t CNetJobDispatcher::ClientKey(uint32_t address)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint32_t CNetJobDispatcher::ClientCount()
{
    CPxSemaphoreSoftHolder hold(m_semaphore);
    return uint32_t(m_clients.size());
}

void CNetJobDispatcher::GetClient(uint32_t index, CClient& out, bool refresh)
{
    CPxSemaphoreSoftHolder hold(m_semaphore);
    // The table may have shrunk since the caller asked for the count, so an index past the end
    // gives a blank client, not an error.
    if (index >= m_clients.size()) {
        out = CClient();
        return;
    }
    auto it = m_clients.begin();
    std::advance(it, index);
    CClient& live = it->second;
    // The caller gets a copy, which it can keep after the hold is gone.
    out = live;
    const int32_t state = live.State();
    if (state <= CClient::kIdle) {
        out.SetAvailability(state);
        return;
    }
    if (refresh) {
        // Copied once, so a query withdrawn between the test and the call cannot turn into a null
        // call. The call itself may wait for the client's answer, with the shared hold kept.
        const ClientQuery query = gQuery;
        const int32_t answer = query != nullptr ? query(live.Address()) : CClient::kUnreachable;
        // Only two answers are taken at face value; everything else, silence included, counts as
        // unreachable. The result is stored in the table too, for later calls without a refresh.
        const int32_t availability
            = answer == CClient::kIdle || answer == CClient::kServingOther ? answer : CClient::kUnreachable;
        live.SetAvailability(availability);
        out.SetAvailability(availability);
        return;
    }
    // A client last known to serve another job keeps being shown as such, although this job cannot
    // reach it.
    if (state == CClient::kUnreachable && live.Availability() != CClient::kServingOther)
        out.SetAvailability(CClient::kUnreachable);
}

void CNetJobDispatcher::SetAllHandedOut(bool all)
{
    CPxSemaphoreHolder hold(m_handedOutLock);
    if (m_allHandedOut != all)
        m_allHandedOut = all;
}

bool CNetJobDispatcher::AllHandedOut()
{
    CPxSemaphoreHolder hold(m_handedOutLock);
    return m_allHandedOut;
}

// Callers let go of the client table first, so that OnStateChanged can read clients and steps
// without waiting on its own thread.
void CNetJobDispatcher::NotifyChanged(bool clientsChanged)
{
    CPxSemaphoreHolder hold(NotifyLock());
    OnStateChanged(clientsChanged);
}

void CNetJobDispatcher::AddClient(uint32_t address, int32_t, const char* name)
{
    CClient made;
    made.SetAddress(address);
    made.SetName(name != nullptr ? name : AddressToText(address).c_str());
    bool inserted = false;
    {
        CPxSemaphoreHolder hold(m_semaphore);
        // An address already in the table keeps its entry with its state and connection, and
        // nobody is notified.
        const auto placed = m_clients.emplace(ClientKey(address), made);
        inserted = placed.second;
        if (inserted) {
            CClient& client = placed.first->second;
            Quietly([&] { OnClientAdded(client); });
            LogClient("Client added             ", client);
        }
    }
    if (inserted)
        NotifyChanged(true);
}

void CNetJobDispatcher::EnableClient(uint32_t address, bool notify)
{
    {
        CPxSemaphoreHolder hold(m_semaphore);
        const auto it = m_clients.find(ClientKey(address));
        if (it != m_clients.end()) {
            Quietly([&] { OnClientAdded(it->second); });
            // Nothing is connected here; the polling thread takes up clients in this state on its
            // next pass.
            it->second.SetState(CClient::kToConnect);
            LogClient("Client enabled           ", it->second);
        }
    }
    if (notify)
        NotifyChanged(false);
}

void CNetJobDispatcher::DisableClient(uint32_t address, bool notify)
{
    {
        // The exclusive hold waits until the polling and run threads are done with the table, so
        // neither is using the client's sockets as they close.
        CPxSemaphoreHolder hold(m_semaphore);
        const auto it = m_clients.find(ClientKey(address));
        if (it != m_clients.end()) {
            Quietly([&] { OnClientRemoved(it->second); });
            DisconnectClient(it->second);
            // Set after the disconnect, which itself leaves a connected client in the to-connect
            // state and would have it connected again.
            it->second.SetState(CClient::kDisabled);
            it->second.SetAvailability(CClient::kDisabled);
            LogClient("Client disabled          ", it->second);
        }
    }
    if (notify)
        NotifyChanged(false);
}

void CNetJobDispatcher::RemoveClient(uint32_t address, bool notify)
{
    {
        CPxSemaphoreHolder hold(m_semaphore);
        const auto it = m_clients.find(ClientKey(address));
        if (it != m_clients.end()) {
            // Logged first, while the client still has its step id; the disconnect clears it.
            LogClient("Client removed           ", it->second);
            Quietly([&] { OnClientRemoved(it->second); });
            DisconnectClient(it->second);
            // m_connecting points into the table. It is cleared before the erase, or the
            // connection thread would go on with an entry that no longer exists.
            if (m_connecting == &it->second)
                m_connecting = nullptr;
            m_clients.erase(it);
        }
    }
    if (notify)
        NotifyChanged(false);
}

void CNetJobDispatcher::AddStep(CNetStep& step)
{
    {
        CPxSemaphoreHolder hold(m_stepHold);
        // The id is written into the caller's step as well, which is how the caller learns it.
        // Numbers rise in the order of adding, and DispatchSteps relies on that to meet new steps
        // later in the same pass.
        step.SetId(m_nextStepId++);
        step.SetState(CNetStep::kToDo);
        step.SetProgress(0);
        m_steps.insert_or_assign(step.Id(), step);
    }
    // Cleared after the step is in, so a pass that counted the table without it cannot set it back.
    SetAllHandedOut(false);
    Quietly([&] { OnStepAdded(step); });
}

uint32_t CNetJobDispatcher::StepCount()
{
    CPxSemaphoreSoftHolder hold(m_stepHold);
    return uint32_t(m_steps.size());
}

bool CNetJobDispatcher::CopyStep(uint32_t id, CNetStep& out)
{
    CPxSemaphoreSoftHolder hold(m_stepHold);
    const auto it = m_steps.find(id);
    if (it == m_steps.end())
        return false;
    out = it->second;
    return true;
}

bool CNetJobDispatcher::OnClientAnnounced(uint32_t address)
{
    CPxSemaphoreHolder hold(m_semaphore);
    const auto it = m_clients.find(ClientKey(address));
    if (it == m_clients.end())
        return false;
    // An unreachable client that announces itself need not wait for the next retry pass. One that
    // is disabled stays so, yet still counts as known.
    if (it->second.State() == CClient::kUnreachable)
        it->second.SetState(CClient::kToConnect);
    return true;
}

// Takes no hold and returns a pointer into the table. The caller must see to it that the step is
// neither changed nor removed while it is used.
const CNetStep* CNetJobDispatcher::FindStep(uint32_t id) const
{
    const auto it = m_steps.find(id);
    return it != m_steps.end() ? &it->second : nullptr;
}

// The Play functions change the tables without taking the holds, so they must not meet the threads
// of a run.
void CNetJobDispatcher::RefuseWhileRunning_() const
{
    if (m_running)
        throw netfragprocjob_runtime_error("Play functions called while running");
}

void CNetJobDispatcher::PlayAddClient(const CClient& stored)
{
    RefuseWhileRunning_();
    // Only address and name are taken over; state, step and connection start afresh.
    CClient made;
    made.SetAddress(stored.Address());
    made.SetName(stored.Name());
    m_clients.emplace(ClientKey(stored.Address()), made);
}

void CNetJobDispatcher::PlayRemoveClient(const CClient& stored)
{
    RefuseWhileRunning_();
    const auto it = m_clients.find(ClientKey(stored.Address()));
    if (it == m_clients.end())
        return;
    if (m_connecting == &it->second)
        m_connecting = nullptr;
    m_clients.erase(it);
}

void CNetJobDispatcher::PlayAddStep(const CNetStep& stored)
{
    RefuseWhileRunning_();
    m_steps.emplace(stored.Id(), stored);
    // Keeps later ids clear of stored ones: with 5 as the next id, a stored step 7 moves it to 8.
    // A stored id that is already present keeps its first entry.
    if (m_nextStepId <= stored.Id())
        m_nextStepId = stored.Id() + 1;
    SetAllHandedOut(false);
}

void CNetJobDispatcher::PlayUpdateStep(const CNetStep& stored)
{
    RefuseWhileRunning_();
    const auto it = m_steps.find(stored.Id());
    if (it == m_steps.end())
        return;
    const int32_t kept = it->second.State();
    it->second = stored;
    // An assignment belongs to a client of the earlier run and means nothing now. The step's data
    // is taken over, but its state stays what it was, so it can be handed out.
    if (stored.State() == CNetStep::kAssigned)
        it->second.SetState(kept);
    else if (stored.State() == CNetStep::kDone)
        ++m_doneSteps;
}

// A run.

namespace {

// The tag of a notification's header being read (its code and the protocol number); the messages
// that follow a header are tagged with its code.
constexpr uint32_t kHeaderTag = 0;

// The silence limit of a run whose steps took these times: the configured floor, or the configured
// multiple of their median when that is longer; at most half the clock's range, so that the
// difference of two readings still tells which came first.
uint32_t SilenceLimit(std::vector<uint32_t> times)
{
    const CNetConfig& config = CNetConfig::Current();
    // Worked in 64 bits, so that neither product can overflow before the limit is cut down below.
    uint64_t limit = uint64_t(config.silenceFloorSeconds) * 1000u;
    if (!times.empty()) {
        // With an even number of times this is the upper of the two middle ones. With a floor of
        // 60 seconds and a multiple of 5, times of 10, 20 and 30 seconds give 20 * 5 = 100
        // seconds, while times around 5 seconds leave the floor in force.
        const auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        limit = std::max<uint64_t>(limit, uint64_t(*middle) * config.silenceStepMultiple);
    }
    return uint32_t(std::min<uint64_t>(limit, 0x7FFFFFFFu));
}

// Milliseconds from then to now on the application's clock; a reading another thread took a moment
// after this one's counts as no time.
int64_t Since(uint32_t then, uint32_t now)
{
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32
    // milliseconds. A reading 5 milliseconds older than the other gives -5 and so 0.
    return std::max<int64_t>(0, int32_t(now - then));
}

// A block's bytes, never null: an empty block a client sent is data to check, not a missing one.
const void* BytesOf(const std::vector<uint8_t>& block)
{
    static const uint8_t kNothing = 0;
    return block.empty() ? &kNothing : block.data();
}

} // namespace

// The bound OnMessage_ sets on a result before its bytes are read, so a client cannot make the job
// take in more than this.
uint32_t CNetJobDispatcher::ResultBytesAtMost(const CNetStep&)
{
    return kResultBytesAtMost;
}

void CNetJobDispatcher::Run()
{
    // A run called without being asked for first forgets any earlier stop; one asked for does not
    // begin when a stop came since.
    if (!m_starting.exchange(false))
        m_stopping = false;
    if (m_running || m_state == kJobDone || m_stopping)
        return;
    try {
        // The step times start empty, so the silence limit is the configured floor until the first
        // result arrives.
        m_state = kJobRunning;
        m_stepTimes.clear();
        m_silenceLimit = SilenceLimit(m_stepTimes);
        SetRunning(true);
        // A stop between the test above and the running flag: the flag goes down again, so the
        // loops below end at once.
        if (m_stopping)
            SetRunning(false);
        NotifyChanged(false);
        // This reference belongs to the polling thread, which drops it at its end; it is taken
        // back here when the thread does not start.
        AddRef();
        if (m_thread.run(this, CPxThread::kBelowNormal) != 0) {
            ReleaseRef();
            throw netfragprocjob_runtime_error("CNetJobDispatcher::Run : no polling thread");
        }
        // Stays here until all steps are done or the running flag falls.
        DispatchSteps();
        SetRunning(false);
        // The clients may be disconnected only after the polling thread is through with their
        // sockets. It waits for the connection thread in turn, so both have ended here.
        while (m_thread.isRunning())
            CPxThread::doEvents();
        {
            // Disconnecting also returns unfinished steps to the to-do state, so a later run can
            // hand them out again.
            CPxSemaphoreSoftHolder hold(m_semaphore);
            for (auto& entry : m_clients)
                DisconnectClient(entry.second);
            CPxSemaphoreHolder idle(m_idleLock);
            // Entries left here would name clients whose connections have just been closed.
            m_idle.clear();
        }
        // The counts decide, not what ended the loop: a stop that arrives after the last result
        // still leaves the job done.
        if (DoneSteps() == StepCount())
            OnJobDone();
        else
            m_state = kJobStopped;
        LogSteps_();
        NotifyChanged(false);
    } catch (...) {
        m_state = kJobStopped;
        SetRunning(false);
        // The threads work on this object, so they are waited for before the error goes to the
        // caller, who may drop the job.
        while (m_thread.isRunning())
            CPxThread::doEvents();
        throw;
    }
}

void CNetJobDispatcher::LogSteps_()
{
    if (m_log == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Steps may still be read by other threads, so the shared hold is enough for writing them out.
    CPxSemaphoreSoftHolder hold(m_stepHold);
    for (const auto& [id, step] : m_steps)
        std::fprintf(m_log, "Step id %u has state %d - %2d:%2d:%2d\n", id, step.State(), local.tm_hour,
            local.tm_min, local.tm_sec);
    std::fflush(m_log);
}

void CNetJobDispatcher::DispatchSteps()
{
    uint32_t done = 0;
    uint32_t assigned = 0;
    bool passed = false;
    // A job error ends the dispatching without reaching Run, which then finds steps missing and
    // marks the job stopped.
    try {
        // Compares the last pass's count with the current table, so steps added by a split keep
        // the loop going. A job without steps ends at once.
        while (m_running && done != StepCount()) {
            // True only after a full pass that met no step to do: of 10 steps, 6 done and 4
            // assigned. A step handed out during the pass is in neither count, so the answer comes
            // one pass later. Before the first pass nothing has been counted, hence the flag.
            SetAllHandedOut(passed && done + assigned == StepCount());
            done = 0;
            assigned = 0;
            passed = true;
            // The table may grow during the pass: each step is looked up after the last one seen.
            for (uint32_t last = 0; m_running;) {
                CPxThread::doEvents();
                uint32_t id = 0;
                int32_t state = CNetStep::kDone;
                {
                    CPxSemaphoreSoftHolder hold(m_stepHold);
                    // The search by id holds no iterator between rounds, so the table may change
                    // while the lock is free.
                    const auto it = m_steps.upper_bound(last);
                    if (it == m_steps.end())
                        break;
                    id = it->first;
                    state = it->second.State();
                }
                last = id;
                if (state == CNetStep::kDone)
                    ++done;
                else if (state == CNetStep::kAssigned)
                    ++assigned;
                else
                    HandOut_(id);
            }
        }
    } catch (const netfragprocjob_runtime_error&) {
    }
}

void CNetJobDispatcher::HandOut_(uint32_t stepId)
{
    // Stays with this step until a client has taken it or the run stops. After a failed send the
    // next idle client is tried at once.
    while (m_running) {
        bool taken = false;
        bool sent = false;
        {
            // One hold covers taking and sending, since the pointer leads into the client table
            // and a removal in between would leave it dangling.
            CPxSemaphoreSoftHolder hold(m_semaphore);
            if (CClient* client = TakeIdleClient()) {
                taken = true;
                sent = SendStep(stepId, *client);
            }
        }
        if (taken)
            NotifyChanged(false);
        if (sent)
            return;
        if (!taken)
            CPxThread::doEvents();
    }
}

// The caller must hold m_semaphore for as long as it uses the returned pointer. Clients leave the
// queue in the order they joined it, and a returned one is no longer queued, so PollIdle_ leaves
// it alone.
CClient* CNetJobDispatcher::TakeIdleClient()
{
    CPxSemaphoreHolder hold(m_idleLock);
    while (!m_idle.empty()) {
        // The queue holds copies, of which only the address counts. The live entry is looked up
        // anew, because the client may have been removed, disabled or dropped since it was queued;
        // such an entry is thrown away.
        const auto it = m_clients.find(ClientKey(m_idle.front().Address()));
        m_idle.pop_front();
        if (it == m_clients.end() || it->second.State() != CClient::kIdle)
            continue;
        CClient& client = it->second;
        if (client.NotificationSocket().IsAlive() && client.CommandSocket().IsAlive())
            return &client;
        // A broken connection is found here, before a step is spent on it.
        DropClient(client);
    }
    return nullptr;
}

void CNetJobDispatcher::AppendIdle(const CClient& client)
{
    CPxSemaphoreHolder hold(m_idleLock);
    // One entry for each address, or the same client could be given a second step while it works
    // on the first.
    for (const CClient& queued : m_idle)
        if (queued.Address() == client.Address())
            return;
    m_idle.push_back(client);
}

bool CNetJobDispatcher::SendStep(uint32_t stepId, CClient& client)
{
    CNetStep step;
    {
        CPxSemaphoreHolder hold(m_stepHold);
        const auto it = m_steps.find(stepId);
        T55_ASSERT(it != m_steps.end() && it->second.State() == CNetStep::kToDo);
        // A broken invariant may be let go on past: the step is then not sent.
        if (it == m_steps.end())
            return false;
        // Step and client are tied together before the first byte goes out. If the send fails,
        // DropClient finds the step through the client and returns it to the table.
        it->second.SetState(CNetStep::kAssigned);
        client.SetStepId(stepId);
        // The copy lets the data be sent without keeping the step table locked for as long as the
        // network takes.
        step = it->second;
    }
    // The step's time starts as it is sent: a client may finish it, and its result be read, before
    // this thread looks at the clock again. Its silence is counted from then too.
    const uint32_t sent = CTimer::MilliSeconds();
    client.SetStepSince(sent);
    try {
        const void* data = nullptr;
        uint32_t size = 0;
        GetStepData(step, data, size);
        // The client expects this order: command, size, then the bytes.
        client.SendCommand(net::kSstd);
        client.CommandSocket().WriteU32(size);
        client.CommandSocket().SendBlock(data, size);
    } catch (const netsocket_runtime_error&) {
        DropClient(client);
        return false;
    }
    LogClient("Client got assigned step ", client);
    client.SetHeard(sent);
    // Set last. The polling thread reads from working clients, so until this line the connection
    // is this thread's alone.
    client.SetState(CClient::kWorking);
    return true;
}

void CNetJobDispatcher::PollingThread_(void* job)
{
    auto* self = static_cast<CNetJobDispatcher*>(job);
    try {
        self->GetDataFromBusyClients();
    } catch (...) {
        // Nothing above this thread could take it: the job stops instead.
        self->SetRunning(false);
    }
    // The connection thread is started from this thread only, so once it has ended no other
    // follows. Run depends on this when it waits for the polling thread alone.
    while (self->m_connectThread.isRunning())
        CPxThread::doEvents();
    // The job may be deleted by this, so nothing may touch it afterwards.
    self->ReleaseRef();
}

void CNetJobDispatcher::GetDataFromBusyClients()
{
    CTimer retry;
    bool first = true;
    try {
        while (m_running) {
            CPxThread::doEvents();
            bool queued = false;
            {
                CPxSemaphoreHolder hold(m_idleLock);
                queued = !m_idle.empty();
            }
            // Splitting is worth asking for only when no step is left to hand out, a client stands
            // idle and the answers of the last round are all in.
            if (AllHandedOut() && queued && m_splitsAwaited <= 0) {
                // A whole round brought no new work, so the idle clients are let go and can serve
                // others. If 3 were asked and 1 answered favourably, a new round is made instead.
                if (m_splitsSent > 0 && m_splitsWorthwhile == 0) {
                    ReleaseIdleClients();
                    // Without this the next pass would judge the same round again instead of
                    // starting a new one.
                    m_splitsSent = 0;
                } else {
                    RequestSplits();
                }
            }
            // The first pass counts as a retry pass, so clients left unreachable by an earlier run
            // are tried at once.
            const bool retryPass = first || retry.DeltaSeconds() > kRetrySeconds;
            if (retryPass)
                retry.RememberSeconds();
            first = false;
            bool changed = false;
            {
                // Adding, disabling and removing clients wait for the end of this pass, so the
                // entries stay in place throughout.
                CPxSemaphoreSoftHolder hold(m_semaphore);
                for (auto& entry : m_clients) {
                    CPxThread::doEvents();
                    PollClient_(entry.second, retryPass, changed);
                }
            }
            // One notification for the whole pass, made after the hold is gone.
            if (changed)
                NotifyChanged(false);
        }
    } catch (const netfragprocjob_runtime_error&) {
        SetRunning(false);
    }
}

void CNetJobDispatcher::PollClient_(CClient& client, bool retryPass, bool& changed)
{
    // Falls through to the next test, so the client can be connected in this same pass.
    if (retryPass && client.State() == CClient::kUnreachable)
        client.SetState(CClient::kToConnect);
    if (client.State() == CClient::kToConnect) {
        // One connection is made at a time; the other clients keep their state and are taken up in
        // later passes.
        if (!m_connectThread.isRunning()) {
            m_connecting = &client;
            // The connection thread's own reference, dropped at its end, or below when it does not
            // start.
            AddRef();
            if (m_connectThread.run(this, CPxThread::kNormal) != 0)
                ReleaseRef();
        }
        return;
    }
    if (client.State() == CClient::kIdle) {
        PollIdle_(client, changed);
        return;
    }
    if (client.State() != CClient::kWorking)
        return;
    try {
        // Checked on every pass, so a lost connection gives its step back without waiting for the
        // silence limit.
        if (!client.NotificationSocket().IsAlive() || !client.CommandSocket().IsAlive()) {
            DropClient(client);
            changed = true;
            return;
        }
        CNetBlockReader& incoming = client.Incoming();
        if (!incoming.Reading()) {
            if (!client.NotificationSocket().HasData()) {
                if (Silent_(client)) {
                    // Its step goes back to the others; the client is tried again at a retry pass.
                    LogClient("Client silent            ", client);
                    DropClient(client);
                    changed = true;
                }
                return;
            }
            // A header is two words, the code and the protocol number, and has no block.
            incoming.Begin(kHeaderTag, 2, 0, 0);
        }
        // A message on its way is bounded by the reader's own pace.
        client.SetHeard(CTimer::MilliSeconds());
        // A result comes on the command connection, everything else on the notification one.
        while (incoming.Continue(
            incoming.Tag() == net::kStdn ? client.CommandSocket() : client.NotificationSocket())) {
            changed = true;
            // True means that the message's content follows the header, and the loop goes on to
            // read it. A progress report takes two rounds: its header, then one word and one
            // block. When the bytes have not all arrived, Continue ends the loop and the next pass
            // resumes.
            if (!OnMessage_(client))
                break;
        }
    } catch (const netsocket_runtime_error&) {
        DropClient(client);
        changed = true;
    } catch (const netfragprocjob_data_error&) {
        // What the client sent was refused: its step goes to another, the job goes on.
        DropClient(client);
        changed = true;
    }
}

void CNetJobDispatcher::PollIdle_(CClient& client, bool& changed)
{
    // Held to the end, because TakeIdleClient needs the same lock: the run thread cannot give this
    // client a step while its connection is used here.
    CPxSemaphoreHolder hold(m_idleLock);
    const bool queued = std::any_of(m_idle.begin(), m_idle.end(),
        [&client](const CClient& entry) { return entry.Address() == client.Address(); });
    // The state is tested again under the lock, since the run thread may have taken the client
    // after PollClient_ looked at it.
    if (client.State() != CClient::kIdle || !queued)
        return;
    try {
        if (!client.NotificationSocket().IsAlive() || !client.CommandSocket().IsAlive())
            throw netsocket_runtime_error("CNetJobDispatcher : an idle client's connection is gone");
        // The header goes at once or not at all: the run thread may be waiting for the queue.
        if (Since(client.CommandSent(), CTimer::MilliSeconds()) >= kIdleCommandMilliSeconds) {
            // A split request serves as a sign of life to a client without a step. A send that
            // cannot go out at once counts as a lost connection.
            if (!client.SendCommandNow(net::kRess))
                throw netsocket_runtime_error("CNetJobDispatcher : an idle client takes no command");
            // Counts the answer now owed, so that OnMessage_ does not later take it for an answer
            // to RequestSplits.
            client.AddIdleRequest();
        }
        CNetBlockReader& incoming = client.Incoming();
        if (!incoming.Reading()) {
            if (!client.NotificationSocket().HasData())
                return;
            incoming.Begin(kHeaderTag, 2, 0, 0);
        }
        // An unfinished header stays in the reader, and a later pass goes on with it.
        if (!incoming.Continue(client.NotificationSocket()))
            return;
        // A client without a step has nothing to say but its answers to split requests.
        const uint32_t code = incoming.Word(0);
        if (incoming.Tag() != kHeaderTag || (code != net::kSsrt && code != net::kSsrr))
            throw netfragprocjob_data_error("CNetJobDispatcher : an idle client spoke out of turn");
        // Neither of the two codes is followed by content, so the result has nothing to say.
        static_cast<void>(OnMessage_(client));
    } catch (const netsocket_runtime_error&) {
        // A dropped client's entry stays in the queue; TakeIdleClient discards it because the
        // client is no longer idle.
        DropClient(client);
        changed = true;
    } catch (const netfragprocjob_data_error&) {
        DropClient(client);
        changed = true;
    }
}

// Two clocks run side by side: one since the client was last heard, one since an unanswered split
// request. Progress reports keep the first one down but not the second, so a client that reports
// and yet does not answer is given up as well.
bool CNetJobDispatcher::Silent_(const CClient& client) const
{
    const uint32_t now = CTimer::MilliSeconds();
    const int64_t limit = m_silenceLimit;
    // The only command a working client is sent before its result is a split request.
    return Since(client.Heard(), now) > limit
        || (client.PendingReply() && Since(client.CommandSent(), now) > limit);
}

void CNetJobDispatcher::OnStepTime_(uint32_t milliSeconds)
{
    m_stepTimes.push_back(milliSeconds);
    // Worked out anew with each result, so the limit follows the pace of this run's steps.
    m_silenceLimit = SilenceLimit(m_stepTimes);
}

bool CNetJobDispatcher::OnMessage_(CClient& client)
{
    CNetBlockReader& incoming = client.Incoming();
    const uint32_t tag = incoming.Tag();
    // The tag tells whether a header or the content announced by an earlier header has just been
    // completed.
    if (tag != kHeaderTag) {
        // The message is taken out first: once its step is done the client may be another thread's.
        const uint32_t word = incoming.Word(0);
        const std::vector<uint8_t> first = incoming.TakeBlock(0);
        const std::vector<uint8_t> second
            = tag == net::kSspl ? incoming.TakeBlock(1) : std::vector<uint8_t>();
        // The reader is free for the next header before the handlers run, one of which may pass
        // the client on to the run thread.
        incoming.Reset();
        if (tag == net::kStdn)
            OnClientStepDone(client, first);
        else if (tag == net::kStpg)
            OnClientProgress(client, word, first);
        else
            OnClientSplit(client, first, second);
        return false;
    }
    const uint32_t code = incoming.Word(0);
    const uint32_t protocol = incoming.Word(1);
    incoming.Reset();
    if (protocol != net::kProtocol) {
        // The client is told the reason before the exception makes the caller drop it.
        client.NotificationSocket().WriteU32(net::kBadc);
        throw netsocket_runtime_error("CNetJobDispatcher::RecvCommand failed");
    }
    switch (code) {
    case net::kStdn: {
        // The step is looked up before the result is asked for, so a client without one is dropped
        // before it sends any data.
        CNetStep step = StepOf_(client, "CNetJobDispatcher : a result without a step");
        const uint32_t atMost = ResultBytesAtMost(step);
        // The result is not sent unasked: the client announces it on the notification connection,
        // and this command fetches it on the other one.
        client.SendCommand(net::kGsrt);
        incoming.Begin(net::kStdn, 0, 1, atMost);
        return true;
    }
    case net::kStpg:
        incoming.Begin(net::kStpg, 1, 1, kNotificationBytesAtMost);
        return true;
    case net::kSspl:
        incoming.Begin(net::kSspl, 0, 2, kNotificationBytesAtMost);
        return true;
    case net::kStcl:
        // The client gives up its step, which goes back to the table; a later retry pass may
        // connect it again.
        DropClient(client);
        break;
    // The answers owed to the requests it was sent while it had no step come first, and count for
    // nothing.
    case net::kSsrr:
        if (!client.TakeIdleAnswer())
            OnSplitRefused(client);
        break;
    case net::kSsrt:
        if (!client.TakeIdleAnswer())
            OnSplitRetry(client);
        break;
    default:
        break;
    }
    return false;
}

// Returns a copy, so the caller works without the hold. A client without a step has id 0, which
// AddStep does not give out. The error is a socket error, so PollClient_ drops the client and the
// job goes on.
CNetStep CNetJobDispatcher::StepOf_(const CClient& client, const char* missing)
{
    CPxSemaphoreSoftHolder hold(m_stepHold);
    const auto it = m_steps.find(client.StepId());
    if (it == m_steps.end())
        throw netsocket_runtime_error(missing);
    return it->second;
}

void CNetJobDispatcher::ConnectionThread_(void* job)
{
    auto* self = static_cast<CNetJobDispatcher*>(job);
    try {
        self->ConnectClientInAThread();
    } catch (...) {
        self->SetRunning(false);
    }
    self->ReleaseRef();
}

void CNetJobDispatcher::ConnectClientInAThread()
{
    CClient* client = nullptr;
    bool connected = false;
    try {
        // The shared hold lasts through the whole connection, so the entry cannot be erased under
        // it. RemoveClient, which needs the exclusive hold, waits that long.
        CPxSemaphoreSoftHolder hold(m_semaphore);
        client = m_connecting;
        // The client was removed between the start of this thread and the hold.
        if (client == nullptr)
            return;
        try {
            // The stop flag goes along so that a stopped job does not have to wait for a host that
            // does not answer.
            if (client->Connect(&m_stopping)) {
                LogClient("Client connected         ", *client);
                SendSource(*client);
                connected = true;
            }
        } catch (const netsocket_runtime_error&) {
            // Makes the client unreachable, so the next retry pass tries it again.
            DropClient(*client);
        }
    } catch (const netfragprocjob_runtime_error&) {
        SetRunning(false);
    }
    if (connected) {
        // The name is part of what the palettes copy: it changes under the exclusive hold, and only
        // while the client is still the one being connected and was not disabled meanwhile.
        CPxSemaphoreHolder hold(m_semaphore);
        if (m_connecting == client && client->State() == CClient::kToConnect) {
            client->SetName(client->CommandSocket().HostName());
            // Idle before it is queued, as TakeIdleClient throws away entries whose client is not
            // idle.
            client->SetState(CClient::kIdle);
            AppendIdle(*client);
        }
        m_connecting = nullptr;
    }
    NotifyChanged(false);
}

void CNetJobDispatcher::SendSource(CClient& client)
{
    // Asks which source the client already holds. It answers with 16 bytes, and when they equal
    // the job's identifier the transfer is spared, for instance after a reconnection.
    client.SendCommand(net::kGodi);
    uint8_t held[sizeof(CXPUUID)];
    client.CommandSocket().ReadBlock(held, sizeof held);
    uint8_t own[sizeof(CXPUUID)];
    std::memcpy(own, &m_identifier, sizeof own);
    if (std::memcmp(held, own, sizeof own) == 0)
        return;
    client.SendCommand(net::kSoda);
    const void* data = nullptr;
    uint32_t size = 0;
    GetSourceData(data, size);
    // The identifier goes ahead of size and data; it is what the client gives back when asked the
    // next time.
    client.CommandSocket().SendBlock(own, sizeof own);
    client.CommandSocket().WriteU32(size);
    client.CommandSocket().SendBlock(data, size);
}

void CNetJobDispatcher::OnClientStepDone(CClient& client, const std::vector<uint8_t>& result)
{
    // The step's time ends with its result's arrival, not with the storing of it.
    const uint32_t took = uint32_t(Since(client.StepSince(), CTimer::MilliSeconds()));
    CNetStep step = StepOf_(client, "CNetJobDispatcher : a result without a step");
    // Done before the step is marked: when the subclass refuses the result by an exception, the
    // step is still assigned, and DropClient returns it for another client.
    HandleStepResultData(step, BytesOf(result), uint32_t(result.size()));
    LogClient("Client did step                 ", client, false);
    OnStepTime_(took);
    {
        CPxSemaphoreHolder hold(m_stepHold);
        CNetStep& held = m_steps.at(client.StepId());
        held.SetState(CNetStep::kDone);
        held.SetProgress(0);
        ++m_doneSteps;
        // The copy is refreshed so that OnStepDone sees the done state, outside the hold.
        step = held;
    }
    Quietly([&] { OnStepDone(step); });
    // The order matters: the step id is cleared and the state is idle before the client is queued.
    // Once it is in the queue, the run thread may already be sending it the next step.
    client.SetStepId(0);
    client.SetState(CClient::kIdle);
    AppendIdle(client);
}

void CNetJobDispatcher::OnClientProgress(CClient& client, uint32_t progress, const std::vector<uint8_t>& data)
{
    CNetStep step;
    {
        CPxSemaphoreHolder hold(m_stepHold);
        const auto it = m_steps.find(client.StepId());
        // A late report without a step is ignored, unlike a result, which costs the client its
        // connection.
        if (it == m_steps.end())
            return;
        it->second.SetProgress(progress);
        step = it->second;
    }
    // Called on a copy after the hold has ended, so the subclass may read or add steps in it.
    HandleStepProgressData(step, BytesOf(data), uint32_t(data.size()));
}

void CNetJobDispatcher::OnClientSplit(
    CClient& client, const std::vector<uint8_t>& kept, const std::vector<uint8_t>& added)
{
    Quietly([&] { OnSplitBegin(); });
    // The group a split makes in the subclass's records ends however the split does.
    struct SEnd {
        CNetJobDispatcher& job;
        ~SEnd()
        {
            Quietly([&] { job.OnSplitEnd(); });
        }
    } end {*this};
    CNetStep step = StepOf_(client, "CNetJobDispatcher : a split without a step");
    // The subclass changes its copy and adds the new step; the copy's parameters go back into the
    // table under the exclusive hold.
    HandleStepSplittedData(
        step, BytesOf(kept), uint32_t(kept.size()), BytesOf(added), uint32_t(added.size()));
    {
        CPxSemaphoreHolder hold(m_stepHold);
        m_steps.at(step.Id()).SetData(step.Data(), step.Size());
    }
    // A split that succeeded counts as a worthwhile answer, since it has put a new step into the
    // table.
    OnSplitRetry(client);
    Quietly([&] { OnStepDone(step); });
}

// The pending flag makes a request count off once, however many answers the client sends. When the
// awaited count reaches 0, GetDataFromBusyClients can judge the round.
void CNetJobDispatcher::OnSplitRefused(CClient& client)
{
    if (!client.PendingReply())
        return;
    --m_splitsAwaited;
    client.SetPendingReply(false);
}

// Counts the answer as worthwhile, so the idle clients are kept for another round. DropClient uses
// it too, because a step that comes back is new work for them.
void CNetJobDispatcher::OnSplitRetry(CClient& client)
{
    if (!client.PendingReply())
        return;
    --m_splitsAwaited;
    ++m_splitsWorthwhile;
    client.SetPendingReply(false);
}

void CNetJobDispatcher::RequestSplits()
{
    // The shared hold is enough, since entries are changed but none is added or erased. Each round
    // counts from zero.
    CPxSemaphoreSoftHolder hold(m_semaphore);
    m_splitsSent = 0;
    m_splitsAwaited = 0;
    m_splitsWorthwhile = 0;
    // Only working clients: one whose step is still being sent is the run thread's.
    for (auto& entry : m_clients) {
        CClient& client = entry.second;
        // Nor one whose message is being read: its step may be over already.
        if (client.State() != CClient::kWorking || client.StepId() == 0 || client.Incoming().Reading())
            continue;
        try {
            client.SendCommand(net::kRess);
            // Marked and counted only after the send went through, so a failed one is not waited
            // for.
            client.SetPendingReply(true);
            ++m_splitsSent;
            ++m_splitsAwaited;
        } catch (const netsocket_runtime_error&) {
            DropClient(client);
        }
    }
}

// TakeIdleClient removes a client from the queue at each round, so the loop ends when the queue is
// empty.
void CNetJobDispatcher::ReleaseIdleClients()
{
    for (;;) {
        uint32_t address = 0;
        {
            CPxSemaphoreSoftHolder hold(m_semaphore);
            const CClient* client = TakeIdleClient();
            if (client == nullptr)
                return;
            // Only the address leaves the block. DisableClient takes the same semaphore
            // exclusively and would wait forever if this thread still held its share.
            address = client->Address();
        }
        DisableClient(address, true);
    }
}

void CNetJobDispatcher::ReturnStep_(CClient& client)
{
    if (client.StepId() == 0)
        return;
    {
        CPxSemaphoreHolder hold(m_stepHold);
        // Only an assigned step goes back; one that is already done must not be computed again.
        if (const auto it = m_steps.find(client.StepId());
            it != m_steps.end() && it->second.State() == CNetStep::kAssigned) {
            it->second.SetState(CNetStep::kToDo);
            it->second.SetProgress(0);
        }
    }
    // With the id cleared, a second call for the same client does nothing.
    client.SetStepId(0);
    // There is a step to hand out again, so no split round may start until a new full pass has
    // found none.
    SetAllHandedOut(false);
}

// For a connection that is lost or given up: nothing is sent to the client. The caller holds
// m_semaphore, at least shared; the entry stays in the table.
void CNetJobDispatcher::DropClient(CClient& client)
{
    // Logged before the step is returned, because that clears the id the log line shows.
    if (client.StepId() != 0)
        LogClient("Client canceled step     ", client);
    ReturnStep_(client);
    OnSplitRetry(client);
    // Half a message from the old connection must not be continued with bytes of the next one.
    client.Incoming().Reset();
    client.NotificationSocket().Close();
    client.CommandSocket().Close();
    // A disabled client stays disabled, or the retry pass would connect it against the user's
    // choice.
    if (client.State() != CClient::kDisabled)
        client.SetState(CClient::kUnreachable);
}

// The orderly end of a connection: the client is told to close before the sockets go. If even that
// fails, it is treated as lost.
void CNetJobDispatcher::DisconnectClient(CClient& client)
{
    // Remembered before the sockets close, so that clients without a connection leave no line in
    // the log.
    const bool connected = client.CommandSocket().IsOpen() || client.NotificationSocket().IsOpen();
    if (client.NotificationSocket().IsAlive() && client.CommandSocket().IsAlive()) {
        try {
            client.SendCommand(net::kClcl);
        } catch (const netsocket_runtime_error&) {
            DropClient(client);
            return;
        }
    }
    if (connected)
        LogClient("Client disconnected      ", client);
    ReturnStep_(client);
    client.Incoming().Reset();
    client.NotificationSocket().Close();
    client.CommandSocket().Close();
    client.SetPendingReply(false);
    // A client that was in use becomes ready to connect again in the next run; disabled and
    // unreachable ones keep their state.
    if (client.State() != CClient::kDisabled && client.State() != CClient::kUnreachable) {
        client.SetState(CClient::kToConnect);
        client.SetAvailability(CClient::kToConnect);
    }
}
