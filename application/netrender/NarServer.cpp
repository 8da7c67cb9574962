/*
 * Moves a render job from preparation to its finish through two counted references, the prepared
 * job and the job on display, which may be the same object. StartNetworkJob fills both, RunNextJob
 * records the prepared job in the index, hands it to the base server and lets go of it, and
 * RestoreJob brings a recorded job back without touching either. Events from job threads are
 * turned into closures on the main thread queue, which carry copies instead of reaching back into
 * this object. The client list file is read into, and written from, the job on display.
 */
#include "application/netrender/NarServer.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"

#include <string>
#include <utility>

namespace {

constexpr const char* kManagerGroup = "netrender manager";
constexpr const char* kSettingsGroup = "netrender settings";
// The stored client state for which ReadClientList disables the address instead of announcing the
// client.
constexpr int32_t kDisabled = 5;

CFileSp ClientListFile()
{
    const std::string path = CNetConfig::StatePath(CNetFragProcServer::kClientListName);
    if (path.empty())
        throw netfragprocjob_runtime_error("error");
    return CFileSp(path.c_str());
}

} // namespace

CNarServer::CNarServer(
    CMainThreadQueue& queue, CUICmFunction* commands, std::shared_ptr<INarMovieOutput> output)
    : m_queue(queue)
    , m_commands(commands)
    , m_output(std::move(output))
{
}

CNarServer::~CNarServer()
{
    // A job's thread reports through this object's members until it ends.
    WaitForJobThreads();
    // When both members name one job, each still holds its own reference, so both releases are
    // due.
    Drop_(m_nextJob);
    Drop_(m_currentJob);
    Stop();
}

// Takes the member by reference and clears it, so dropping it twice releases once.
void CNarServer::Drop_(CNarDispatcher*& job)
{
    if (job != nullptr)
        job->ReleaseRef();
    job = nullptr;
}

// While a prepared job exists the arguments are ignored and that job is shown again.
void CNarServer::StartNetworkJob(
    const CFileSp& documentFile, const SNarMovieSettings& settings, const SaveSource& saveSource)
{
    Start();
    if (m_nextJob == nullptr) {
        auto* job = new CNarDispatcher(this, m_output);
        try {
            job->PrepareSource(documentFile, settings, saveSource);
        } catch (...) {
            // m_nextJob is not set yet, so the half-made job is cleaned up here and the next call
            // starts afresh.
            job->OnJobRemoved();
            job->ReleaseRef();
            throw;
        }
        m_nextJob = job;
    }
    Drop_(m_currentJob);
    // The creation reference belongs to m_nextJob; m_currentJob needs a second one, so that either
    // can be dropped alone.
    m_nextJob->AddRef();
    m_currentJob = m_nextJob;
    ReadClientList();
}

void CNarServer::SetCurrentJob(CNetJobDispatcher* job)
{
    auto* next = dynamic_cast<CNarDispatcher*>(job);
    // Taken before the old reference is dropped, so that setting the same job again cannot destroy
    // it.
    if (next != nullptr)
        next->AddRef();
    Drop_(m_currentJob);
    m_currentJob = next;
}

void CNarServer::CancelListedJob(CNetJobDispatcher* job)
{
    // CancelJob still uses the pointer after this drop, so someone else must hold a reference to
    // the job.
    if (job != nullptr && job == m_currentJob)
        Drop_(m_currentJob);
    CancelJob(job);
}

void CNarServer::ReleaseJob()
{
    if (m_nextJob == nullptr)
        return;
    if (m_currentJob == m_nextJob)
        Drop_(m_currentJob);
    // m_nextJob's reference keeps the job alive during this call, so it is dropped last.
    m_nextJob->OnJobRemoved();
    Drop_(m_nextJob);
}

void CNarServer::RunNextJob()
{
    if (m_nextJob == nullptr)
        throw netfragprocjob_runtime_error("m_pNextJob == NULL and RunNextJob is called");
    if (m_commands != nullptr) {
        CUIMessage show(CUIMessage::kCommand, "show", "", kManagerGroup, 0);
        show.m_data[0] = 1;
        static_cast<void>(m_commands->Broadcast(show));
    }
    CNetJobInfo info;
    m_nextJob->GetInfo(info);
    // Written before the job runs, so that JobDone finds a record to set to 0.
    WriteJobIndexRecord(info.identifier, 1);
    AddJob(m_nextJob);
    RunJob(m_nextJob);
    SendUpdateUI(false);
    Drop_(m_nextJob);
}

void CNarServer::SendUpdateUI(bool clientsChanged)
{
    // The closure captures this pointer, not the server; the command object must outlive the
    // queued messages.
    CUICmFunction* commands = m_commands;
    if (commands == nullptr)
        return;
    m_queue.Enqueue([commands, clientsChanged] {
        CUIMessage manager(CUIMessage::kCommand, "updateui", "", kManagerGroup, 0);
        manager.m_data[0] = 1;
        CUIMessage settings(CUIMessage::kCommand, "updateui", "", kSettingsGroup, 0);
        settings.m_data[0] = 1;
        settings.m_data[1] = clientsChanged ? 1 : 0;
        static_cast<void>(commands->Broadcast(manager));
        static_cast<void>(commands->Broadcast(settings));
    });
}

// The index record is written only once the job has loaded, so that a job whose files are gone is not
// tried again at every start.
void CNarServer::RestoreJob(const SJobIndexRecord& record)
{
    auto* job = new CNarDispatcher(this, m_output);
    try {
        job->LoadJob(record.identifier);
        WriteJobIndexRecord(record.identifier, 1);
        Start();
        AddJob(job);
    } catch (...) {
        // The job's files are left in place here, unlike after a failed preparation.
        job->ReleaseRef();
        throw;
    }
    job->ReleaseRef();
}

void CNarServer::ReadClientList()
{
    if (m_currentJob == nullptr)
        return;
    CFile file(ClientListFile());
    if (file.Open(CFile::kPermRead) != 0)
        return;
    uint8_t bytes[CClient::kRecordBytes];
    for (;;) {
        // Read takes the wanted size and returns the size read, so it is set again each turn. A
        // short record ends the list: two whole records and a few stray bytes give two clients.
        uint32_t count = sizeof bytes;
        if (file.Read(count, reinterpret_cast<char*>(bytes)) != 0 || count != sizeof bytes)
            break;
        CClient client;
        LoadClientRecord(bytes, client);
        m_currentJob->PlayAddClient(client);
        if (client.State() == kDisabled)
            m_currentJob->DisableClient(client.Address(), true);
        else
            m_currentJob->OnClientAdded(client);
    }
    if (file.Close() != 0)
        throw netfragprocjob_runtime_error("error");
}

bool CNarServer::WriteClientList()
{
    if (m_currentJob == nullptr)
        return false;
    CFile file(ClientListFile());
    // Exists returns 0 for a file that is there; the old list is deleted before an empty one is
    // created.
    if ((file.Exists() == 0 && file.Delete() != 0) || file.Create() != 0 || file.Open(CFile::kPermWrite) != 0)
        throw netfragprocjob_runtime_error("error");
    const uint32_t clients = m_currentJob->ClientCount();
    for (uint32_t i = 0; i < clients; ++i) {
        CClient client;
        m_currentJob->GetClient(i, client, false);
        uint8_t bytes[CClient::kRecordBytes];
        StoreClientRecord(client, bytes);
        uint32_t count = sizeof bytes;
        if (file.Write(count, reinterpret_cast<const char*>(bytes)) != 0 || count != sizeof bytes) {
            static_cast<void>(file.Close());
            throw netfragprocjob_runtime_error("error");
        }
    }
    if (file.Close() != 0)
        throw netfragprocjob_runtime_error("error");
    return true;
}

void CNarServer::JobStateChanged(bool clientsChanged)
{
    SendUpdateUI(clientsChanged);
}

// The report carries copies: the job may be gone when the message is delivered.
void CNarServer::JobDone(const CXPUUID& identifier, const CRenderStats& stats, const char* title, bool report,
    const CFileSp& output)
{
    try {
        SetJobIndexValue(identifier, 0);
    } catch (const netfragprocjob_runtime_error&) {
        // A record already gone needs no freeing.
    }
    CUICmFunction* commands = m_commands;
    const OpenFile openFile = m_openFile;
    m_queue.Enqueue([commands, openFile, stats, name = std::string(title), report, output] {
        if (report) {
            PelixBeep_();
            if (commands != nullptr) {
                CUIMessage message(CUIMessage::kCommand, "render report", "", kManagerGroup, 0);
                message.m_data[0] = 1;
                // Both addresses point into the closure's own copies and hold only during the
                // broadcast; a receiver that needs them longer must copy.
                message.m_data[1] = reinterpret_cast<intptr_t>(&stats);
                message.m_data[2] = reinterpret_cast<intptr_t>(name.c_str());
                static_cast<void>(commands->Broadcast(message));
            }
        }
        // The output is opened with or without a report, after the report message has been
        // handled.
        if (openFile)
            openFile(output);
    });
}

void CNarServer::JobBusy(bool busy)
{
    m_queue.Enqueue([busy] { SetPointerKind(busy ? 1 : 0, 0); });
}
