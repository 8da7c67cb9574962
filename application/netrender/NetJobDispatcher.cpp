#include "application/netrender/NetJobDispatcher.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetProtocol.h"

#include <ctime>
#include <string>

namespace {

std::atomic<CNetJobDispatcher::ClientQuery> gQuery {nullptr};

// Notifications a subclass raises are its own business: they never stop the bookkeeping.
template<typename Call> void Quietly(Call call)
{
    try {
        call();
    } catch (...) {
    }
}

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
{
    Reset(CXPUUID());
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
    m_nextStepId = 1;
    SetAllHandedOut(false);
    m_splitsSent = 0;
    m_splitsAwaited = 0;
    m_splitsWorthwhile = 0;
    if (m_log == nullptr)
        OpenLog_();
}

void CNetJobDispatcher::OpenLog_()
{
    const std::string folder = CNetConfig::Current().logFolder;
    FILE* enabled = std::fopen((folder + "/enable.log").c_str(), "r");
    if (enabled == nullptr)
        return;
    std::fclose(enabled);
    char name[32];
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
    std::fprintf(m_log, padName ? "%s%15s : %u - %2d:%2d:%2d\n" : "%s%s : %u - %2d:%2d:%2d\n", event,
        client.Name(), client.StepId(), local.tm_hour, local.tm_min, local.tm_sec);
    std::fflush(m_log);
}

void CNetJobDispatcher::AddRef()
{
    ++m_references;
}

int32_t CNetJobDispatcher::ReleaseRef()
{
    const int32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void CNetJobDispatcher::SetRunning(bool running)
{
    m_running = running;
}

void CNetJobDispatcher::Run() { }

void CNetJobDispatcher::Stop()
{
    SetRunning(false);
}

void CNetJobDispatcher::GetInfo(CNetJobInfo& info)
{
    info.state = m_state;
    info.name = m_name;
    info.stepCount = uint32_t(m_steps.size());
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
    if (index >= m_clients.size()) {
        out = CClient();
        return;
    }
    auto it = m_clients.begin();
    std::advance(it, index);
    CClient& live = it->second;
    out = live;
    const int32_t state = live.State();
    if (state <= CClient::kIdle) {
        out.SetAvailability(state);
        return;
    }
    if (refresh) {
        const ClientQuery query = gQuery;
        const int32_t answer = query != nullptr ? query(live.Address()) : CClient::kUnreachable;
        const int32_t availability
            = answer == CClient::kIdle || answer == CClient::kServingOther ? answer : CClient::kUnreachable;
        live.SetAvailability(availability);
        out.SetAvailability(availability);
        return;
    }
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
        CPxSemaphoreHolder hold(m_semaphore);
        const auto it = m_clients.find(ClientKey(address));
        if (it != m_clients.end()) {
            Quietly([&] { OnClientRemoved(it->second); });
            DisconnectClient(it->second);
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
            LogClient("Client removed           ", it->second);
            Quietly([&] { OnClientRemoved(it->second); });
            DisconnectClient(it->second);
            if (m_connecting == &it->second)
                m_connecting = nullptr;
            m_clients.erase(it);
        }
    }
    if (notify)
        NotifyChanged(false);
}

void CNetJobDispatcher::DisconnectClient(CClient& client)
{
    const bool connected = client.CommandSocket().IsOpen() || client.NotificationSocket().IsOpen();
    try {
        if (client.CommandSocket().IsAlive())
            client.SendCommand(net::kClcl);
    } catch (const netsocket_runtime_error&) {
    }
    if (const auto step = m_steps.find(client.StepId()); client.StepId() != 0 && step != m_steps.end()) {
        if (step->second.State() == CNetStep::kAssigned) {
            step->second.SetState(CNetStep::kToDo);
            step->second.SetProgress(0);
            SetAllHandedOut(false);
        }
    }
    client.NotificationSocket().Close();
    client.CommandSocket().Close();
    if (connected)
        LogClient("Client disconnected      ", client);
    client.SetStepId(0);
    client.SetPendingReply(false);
    client.SetState(CClient::kToConnect);
    client.SetAvailability(CClient::kToConnect);
}

void CNetJobDispatcher::AddStep(CNetStep& step)
{
    SetAllHandedOut(false);
    step.SetId(m_nextStepId++);
    step.SetState(CNetStep::kToDo);
    step.SetProgress(0);
    m_steps.insert_or_assign(step.Id(), step);
    Quietly([&] { OnStepAdded(step); });
}

const CNetStep* CNetJobDispatcher::FindStep(uint32_t id) const
{
    const auto it = m_steps.find(id);
    return it != m_steps.end() ? &it->second : nullptr;
}

void CNetJobDispatcher::RefuseWhileRunning_() const
{
    if (m_running)
        throw netfragprocjob_runtime_error("Play functions called while running");
}

void CNetJobDispatcher::PlayAddClient(const CClient& stored)
{
    RefuseWhileRunning_();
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
    if (stored.State() == CNetStep::kAssigned)
        it->second.SetState(kept);
    else if (stored.State() == CNetStep::kDone)
        ++m_doneSteps;
}
