/*
 * Keeps a list of network jobs, gives each its own thread on demand, listens for clients that
 * announce themselves and records unfinished jobs in a file of fixed-size records. Start comes
 * before AddJob, which refuses a job while the server is not started. A job holds one reference
 * for the job list and, while it runs, one for the running list and one for its thread, so a
 * cancelled job lives until its thread is through with it. Shutdown goes the other way round: job
 * threads and the listener end first, then the shared discovery socket is closed. CompactJobIndex
 * and RestoreJobsFromBackup form a pair at start-up: the first moves live records into the backup,
 * the second reads them back and deletes it.
 */
#include "application/netrender/NetFragProcServer.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetProtocol.h"
#include "application/netrender/NetSocket.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Made at the first call and shared by all server objects, because the static QueryClient has to
// reach it without one. Start binds it, Stop and the destructor close it.
CNetSocket& DiscoverySocket()
{
    static CNetSocket socket;
    return socket;
}

// All index failures leave through this one exception type. CancelJob relies on that: it catches
// this type, finishes the removal and reports the failure afterwards.
[[noreturn]] void IndexFailure()
{
    throw netfragprocjob_runtime_error("error");
}

// A file of the state folder; "error" when there is none.
CFileSp StateFile(const char* name)
{
    const std::string path = CNetConfig::StatePath(name);
    CFileSp spec;
    if (path.empty() || spec.Set(path.c_str()) != 0)
        IndexFailure();
    return spec;
}

// The file calls report success as 0; any other code ends the index operation here.
void Check(int32_t code)
{
    if (code != 0)
        IndexFailure();
}

// Closes the file when an error leaves the scope with it open.
class CClosing {
public:
    explicit CClosing(CFile& file)
        : m_file(file)
    {
    }
    ~CClosing()
    {
        // On the normal path the methods close the file themselves through Check, so that a
        // failing close is noticed, and this finds the file shut. While an exception is under way
        // the result has to be dropped, since a second throw would end the process.
        if (m_file.IsOpen())
            static_cast<void>(m_file.Close());
    }
    CClosing(const CClosing&) = delete;
    CClosing& operator=(const CClosing&) = delete;

private:
    CFile& m_file;
};

using SRecord = CNetFragProcServer::SJobIndexRecord;

// Layout of the 24 bytes: length at 0 to 3, identifier at 4 to 19, value at 20 to 23. A length of
// 24 is stored as the bytes 18 00 00 00 in hexadecimal. ReadRecord has to mirror any change made
// here.
void EncodeRecord(const SRecord& record, uint8_t (&out)[CNetFragProcServer::kIndexRecordBytes])
{
    net::PutLittleEndian32(out, record.length);
    std::memcpy(out + 4, &record.identifier, sizeof record.identifier);
    net::PutLittleEndian32(out + 20, record.value);
}

// Reads at the current position and leaves the file behind the record, so repeated calls walk
// through the index. The count goes in as 24 and must come back as 24; a shorter read is a
// failure, not the end of the list.
SRecord ReadRecord(CFile& file)
{
    uint8_t bytes[CNetFragProcServer::kIndexRecordBytes];
    uint32_t count = sizeof bytes;
    if (file.Read(count, reinterpret_cast<char*>(bytes), true) != 0 || count != sizeof bytes)
        IndexFailure();
    SRecord record;
    record.length = net::GetLittleEndian32(bytes);
    std::memcpy(&record.identifier, bytes + 4, sizeof record.identifier);
    record.value = net::GetLittleEndian32(bytes + 20);
    return record;
}

// A negative position means append, which is what FindRecord's -1 turns into when no record fits.
// Any other position is a byte offset from the start and overwrites the record there.
void WriteRecordAt(CFile& file, int32_t position, const SRecord& record)
{
    uint8_t bytes[CNetFragProcServer::kIndexRecordBytes];
    EncodeRecord(record, bytes);
    uint32_t count = sizeof bytes;
    Check(file.SetFilePos(
        position < 0 ? CFile::kPosFromEnd : CFile::kPosFromStart, position < 0 ? 0 : position));
    if (file.Write(count, reinterpret_cast<const char*>(bytes)) != 0 || count != sizeof bytes)
        IndexFailure();
}

// The byte position of the first record that matches, or -1.
template<typename Match> int32_t FindRecord(CFile& file, Match match)
{
    // Counting first refuses a file that does not consist of whole records. The seek is needed
    // because the caller may have left the file anywhere. A match in the third record gives 2 * 24
    // = 48.
    const uint32_t records = CNetFragProcServer::JobIndexRecordCount(file);
    Check(file.SetFilePos(CFile::kPosFromStart, 0));
    for (uint32_t i = 0; i < records; ++i)
        if (match(ReadRecord(file)))
            return int32_t(i * CNetFragProcServer::kIndexRecordBytes);
    return -1;
}

} // namespace

CNetFragProcServer::CNetFragProcServer()
    : m_listener(&ListenerThread_)
{
    // Counted once per server object and paired with the NetCleanup at the end of the destructor,
    // after the last use of the sockets there.
    NetStartup();
}

CNetFragProcServer::~CNetFragProcServer()
{
    // Job threads go first, because each one still calls Unlist_ on this object when its run is
    // over.
    WaitForJobThreads();
    if (m_started) {
        // The listener's loops test this flag; without clearing it the wait below would not end.
        m_started = false;
        while (m_listener.isRunning())
            CPxThread::doEvents();
        // The query works on the discovery socket, so it is withdrawn before that socket closes.
        CNetJobDispatcher::SetClientQuery(nullptr);
        DiscoverySocket().Close();
    }
    // Drops the list's own references; a job someone else still holds lives on.
    for (CNetJobDispatcher* job : m_lstJob)
        job->ReleaseRef();
    m_lstJob.clear();
    NetCleanup();
}

void CNetFragProcServer::Start()
{
    if (m_started)
        return;
    // Raised before the listener starts, whose loop tests it first and would otherwise end at
    // once.
    m_started = true;
    try {
        DiscoverySocket().Bind(CNetConfig::Current().commandPort, true);
        m_announcements.Bind(CNetConfig::Current().announcementPort, true);
        if (m_listener.run(this, CPxThread::kBelowNormal) != 0)
            throw netsocket_runtime_error("Initialize failed");
    } catch (...) {
        // Whatever failed, both sockets are closed and the flag goes down, so a later Start begins
        // from the beginning.
        m_started = false;
        DiscoverySocket().Close();
        m_announcements.Close();
        throw;
    }
    // Set last, when the socket the query uses is known to be bound.
    CNetJobDispatcher::SetClientQuery(&QueryAvailability_);
}

void CNetFragProcServer::Stop()
{
    m_started = false;
    try {
        // The listener is awaited before the jobs are stopped, so no announcement reaches a job
        // after this point.
        while (m_listener.isRunning())
            CPxThread::doEvents();
        {
            // The shared hold is enough, as the list itself does not change. The jobs are only
            // told to stop here; their threads may run on for a moment after Stop returns.
            CPxSemaphoreSoftHolder hold(m_semaphore);
            for (CNetJobDispatcher* job : m_lstJob)
                job->Stop();
        }
        CNetJobDispatcher::SetClientQuery(nullptr);
        DiscoverySocket().Close();
    } catch (...) {
        // With the flag raised again, the destructor still goes through its own shutdown of the
        // listener and the socket.
        m_started = true;
        throw;
    }
}

void CNetFragProcServer::ListenerThread_(void* server)
{
    static_cast<CNetFragProcServer*>(server)->ListenForNewClients();
}

void CNetFragProcServer::ListenForNewClients()
{
    while (m_started) {
        net::SDatagram datagram;
        // An address of 0 means that nothing came in. Datagrams with another protocol number or
        // code are dropped without an answer.
        const uint32_t from = m_announcements.ReceiveDatagram(datagram);
        if (from != 0 && datagram.protocol == net::kProtocol && datagram.code == net::kIjst)
            OnAnnouncement_(from, int32_t(datagram.value), datagram.text);
        // One announcement a second at most.
        CTimer pause;
        // The second is waited out in short turns that test the flag, so Stop does not have to sit
        // through all of it.
        pause.RememberMilliSeconds();
        while (m_started && pause.DeltaMilliSeconds() < 1000)
            CPxThread::doEvents();
    }
    // The listener closes its own socket after its last receive, so no other thread closes it
    // during one. This is why Stop closes the discovery socket alone.
    m_announcements.Close();
}

void CNetFragProcServer::OnAnnouncement_(uint32_t address, int32_t availability, const char* name)
{
    bool known = false;
    {
        CPxSemaphoreSoftHolder hold(m_semaphore);
        // The call stands before the || on purpose: each job must hear the announcement, since it
        // may set an unreachable client to be connected again. With the operands swapped, the jobs
        // after the first match would be skipped.
        for (CNetJobDispatcher* job : m_lstJob)
            known = job->OnClientAnnounced(address) || known;
    }
    if (known)
        return;
    CPxSemaphoreHolder hold(m_announcedLock);
    CClient* entry = nullptr;
    // One entry for each address: a client that announces itself again has its name and
    // availability refreshed instead of being listed twice.
    for (CClient& announced : m_announced)
        if (announced.Address() == address)
            entry = &announced;
    if (entry == nullptr) {
        m_announced.emplace_back();
        // The pointer into the vector holds because nothing is added between here and the end of
        // the method, and the lock is kept until then.
        entry = &m_announced.back();
        entry->SetAddress(address);
    }
    entry->SetName(name[0] != '\0' ? name : AddressToText(address).c_str());
    entry->SetAvailability(availability);
}

std::vector<CClient> CNetFragProcServer::AnnouncedClients()
{
    // The copy is made before the lock is released, so the caller may keep and walk it while
    // announcements go on coming in.
    CPxSemaphoreHolder hold(m_announcedLock);
    return m_announced;
}

void CNetFragProcServer::AddJob(CNetJobDispatcher* job)
{
    if (job == nullptr)
        throw std::invalid_argument("CNetFragProcServer::AddJob : pJob == NULL");
    if (!m_started)
        throw netfragprocjob_runtime_error("AddJob called while server is not running");
    {
        CPxSemaphoreHolder hold(m_semaphore);
        // The list's reference is taken before the job becomes visible in the list, so another
        // thread cannot cancel the job away first.
        job->AddRef();
        m_lstJob.push_back(job);
    }
    // A job that has been started, stopped or finished before is just listed; OnJobAdded is for
    // new ones.
    CNetJobInfo info;
    job->GetInfo(info);
    if (info.state != CNetJobDispatcher::kJobNew)
        return;
    try {
        job->OnJobAdded();
    } catch (...) {
        // CancelJob drops the list's reference; this extra one keeps the job alive until it has
        // returned.
        job->AddRef();
        try {
            // An error of the clean-up is swallowed so that the caller gets the one from
            // OnJobAdded, which the throw below passes on.
            CancelJob(job);
        } catch (...) {
        }
        job->ReleaseRef();
        throw;
    }
}

void CNetFragProcServer::CancelJob(CNetJobDispatcher* job)
{
    if (job == nullptr)
        throw std::invalid_argument("CNetFragProcServer::CancelJob : pJob == NULL");
    {
        // Looks only whether the job is listed; a job that is not is left alone without an error.
        // The hold ends before the stop and the wait, so others can go on using the list
        // meanwhile.
        CPxSemaphoreHolder hold(m_semaphore);
        bool found = false;
        for (CNetJobDispatcher* listed : m_lstJob)
            found = found || listed == job;
        if (!found)
            return;
    }
    job->Stop();
    // A thread of RunJob may still be making the job's steps or writing its files, which
    // OnJobRemoved frees: they go only once that thread has ended.
    WaitForJobThread_(job);
    {
        // The list is searched again because the lock was free during the wait. Whoever erases the
        // entry does the rest, so the list's reference is dropped exactly once.
        CPxSemaphoreHolder hold(m_semaphore);
        bool found = false;
        for (auto it = m_lstJob.begin(); it != m_lstJob.end(); ++it)
            if (*it == job) {
                m_lstJob.erase(it);
                found = true;
                break;
            }
        // Another cancel took it meanwhile.
        if (!found)
            return;
    }
    bool indexFailed = false;
    try {
        // Value 0 marks the record as free for reuse. A job without a record counts as a failure
        // as well, and like any index failure it must not keep the job from being told and
        // released.
        SetJobIndexValue(job->Identifier(), 0);
    } catch (const netfragprocjob_runtime_error&) {
        indexFailed = true;
    }
    try {
        job->OnJobRemoved();
    } catch (...) {
        // The reference goes on this path too. An error of OnJobRemoved takes precedence over a
        // remembered index failure.
        job->ReleaseRef();
        throw;
    }
    job->ReleaseRef();
    if (indexFailed)
        IndexFailure();
}

void CNetFragProcServer::RunJob(CNetJobDispatcher* job)
{
    if (job == nullptr)
        throw std::invalid_argument("CNetFragProcServer::RunJob : pJob == NULL");
    // The thread's reference is taken here, so the job cannot go before the thread has started; the
    // list of running jobs keeps one of its own.
    job->AddRef();
    job->AddRef();
    {
        const std::lock_guard<std::mutex> hold(m_runningLock);
        m_runningJobs.push_back(job);
    }
    // From here a stop counts for this run, however soon the thread reaches it.
    job->MarkStarting(true);
    // The new thread owns this pair and deletes it. When the thread does not start, it is deleted
    // below instead.
    auto* run = new std::pair<CNetFragProcServer*, CNetJobDispatcher*>(this, job);
    CPxThread thread(&JobThread_);
    if (thread.run(run, CPxThread::kBelowNormal) != 0) {
        job->MarkStarting(false);
        delete run;
        // Gives back both references taken above: Unlist_ drops the running list's, the next line
        // the thread's.
        Unlist_(job);
        job->ReleaseRef();
        throw netfragprocjob_runtime_error("CNetFragProcServer::RunJob : no thread");
    }
}

void CNetFragProcServer::JobThread_(void* opaqueRun)
{
    const auto* run = static_cast<std::pair<CNetFragProcServer*, CNetJobDispatcher*>*>(opaqueRun);
    CNetFragProcServer* const server = run->first;
    CNetJobDispatcher* const job = run->second;
    // Both pointers have been copied out, so the pair can go before the long run begins.
    delete run;
    // This drops the thread's reference. The job pointer stays valid for Unlist_ because the
    // running list still holds its own.
    RunJobInAThread(job);
    // The last touch of the server: once the job is off the list, the server may go.
    server->Unlist_(job);
}

void CNetFragProcServer::Unlist_(CNetJobDispatcher* job)
{
    // The list's reference goes under the lock, so a job is stopped only while it exists. A mutex,
    // which may go as soon as another thread has taken it after this unlock.
    const std::lock_guard<std::mutex> hold(m_runningLock);
    // A job run twice at once has two equal entries, each with a reference, so it does not matter
    // which one is found.
    const auto it = std::find(m_runningJobs.begin(), m_runningJobs.end(), job);
    T55_ASSERT(it != m_runningJobs.end());
    // A broken invariant may be let go on past: a job not listed keeps its reference.
    if (it == m_runningJobs.end())
        return;
    m_runningJobs.erase(it);
    job->ReleaseRef();
}

void CNetFragProcServer::WaitForJobThread_(CNetJobDispatcher* job)
{
    // The lock is taken anew on every pass, because the job's thread needs it in Unlist_ to take
    // itself off the list.
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(m_runningLock);
            if (std::find(m_runningJobs.begin(), m_runningJobs.end(), job) == m_runningJobs.end())
                return;
            // Stopped at every pass: the run may have begun after the caller's stop.
            job->Stop();
        }
        CPxThread::doEvents();
    }
}

void CNetFragProcServer::WaitForJobThreads()
{
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(m_runningLock);
            if (m_runningJobs.empty())
                return;
            // Stopped at every pass: a job may have been handed to a thread since the last one.
            for (CNetJobDispatcher* job : m_runningJobs)
                job->Stop();
        }
        CPxThread::doEvents();
    }
}

// Takes over one reference from the caller and drops it at the end, also when the run threw. The
// caller must have added it before handing the job in.
void CNetFragProcServer::RunJobInAThread(void* opaqueJob)
{
    if (opaqueJob == nullptr)
        throw std::invalid_argument("CNetFragProcServer::RunJobInAThread : pOpaqueJob == NULL");
    auto* job = static_cast<CNetJobDispatcher*>(opaqueJob);
    try {
        job->Run();
    } catch (...) {
        // The run has set the job stopped; the error ends with the thread.
    }
    job->ReleaseRef();
}

uint32_t CNetFragProcServer::JobCount()
{
    CPxSemaphoreSoftHolder hold(m_semaphore);
    return uint32_t(m_lstJob.size());
}

CNetJobInfo CNetFragProcServer::GetJobInfo(uint32_t index)
{
    CPxSemaphoreSoftHolder hold(m_semaphore);
    // An index is good only for the moment: a job may be cancelled between JobCount and this call,
    // and the index then throws.
    if (index >= m_lstJob.size())
        throw std::invalid_argument("CNetFragProcServer::GetJobInfo : unJob < m_lstJob.Size()");
    auto it = m_lstJob.begin();
    std::advance(it, index);
    CNetJobInfo info;
    (*it)->GetInfo(info);
    return info;
}

void CNetFragProcServer::AutoDetectClients(CNetJobDispatcher* job, const char* hostName)
{
    if (job == nullptr)
        throw std::invalid_argument("CNetFragProcServer::AutoDetectClients : pJob == NULL");
    net::SDatagram ask;
    // Without a name all clients are asked; with one, the name travels in the datagram's text for
    // the clients to compare.
    ask.code = hostName == nullptr ? net::kWhos : net::kRuth;
    if (hostName != nullptr)
        ask.SetText(hostName);
    CNetSocket& socket = DiscoverySocket();
    socket.SendDatagram(ask, CNetConfig::Current().broadcastAddress);
    CTimer silence;
    silence.RememberMilliSeconds();
    // The limit is five seconds of silence, not of total time. With answers after 1 and 4 seconds
    // the loop ends about 9 seconds after the question.
    while (silence.DeltaMilliSeconds() < kDiscoveryMilliSeconds) {
        net::SDatagram answer;
        const uint32_t from = socket.ReceiveDatagram(answer);
        if (from == 0)
            continue;
        if (answer.protocol == net::kProtocol && answer.code == net::kImhr)
            job->AddClient(from, int32_t(answer.value), answer.text[0] != '\0' ? answer.text : nullptr);
        // Restarted by any datagram, also one that was not an answer to this question.
        silence.RememberMilliSeconds();
    }
}

CClient CNetFragProcServer::QueryClient(uint32_t address)
{
    CClient record;
    record.SetAddress(address);
    net::SDatagram ask;
    ask.code = net::kGets;
    CNetSocket& socket = DiscoverySocket();
    socket.SendDatagram(ask, address);
    CTimer wait;
    wait.RememberMilliSeconds();
    while (wait.DeltaMilliSeconds() < kDiscoveryMilliSeconds) {
        net::SDatagram answer;
        // Datagrams from other addresses are passed over without restarting the timer, so the wait
        // as a whole stays at about five seconds.
        if (socket.ReceiveDatagram(answer) != address)
            continue;
        if (answer.protocol == net::kProtocol && answer.code == net::kImhr)
            record.SetState(int32_t(answer.value));
        // The first datagram from the asked address ends the wait, even if it is no valid answer;
        // the record then keeps the state it was made with.
        break;
    }
    return record;
}

int32_t CNetFragProcServer::QueryAvailability_(uint32_t address)
{
    return QueryClient(address).State();
}

void CNetFragProcServer::RestoreJob(const SJobIndexRecord&) { }

uint32_t CNetFragProcServer::JobIndexRecordCount(CFile& file)
{
    uint32_t size = 0;
    Check(file.GetSize(size));
    // A file of 72 bytes holds 3 records; one of 70 is refused as damaged rather than rounded
    // down.
    if (size % kIndexRecordBytes != 0)
        IndexFailure();
    return size / kIndexRecordBytes;
}

int32_t CNetFragProcServer::FindJobIndexRecord(CFile& file, const CXPUUID& identifier)
{
    return FindRecord(file, [&](const SRecord& record) { return record.identifier == identifier; });
}

int32_t CNetFragProcServer::FindFreeJobIndexRecord(CFile& file)
{
    // Value 0 alone marks a free record; its old identifier still stands in it until it is
    // overwritten.
    return FindRecord(file, [](const SRecord& record) { return record.value == 0; });
}

void CNetFragProcServer::WriteJobIndexRecord(const CXPUUID& identifier, uint32_t value)
{
    CFile file(StateFile(kJobIndexName));
    CClosing closing(file);
    // A first open that fails is taken as a missing file, so the index comes into being with its
    // first record.
    if (file.Open(CFile::kPermReadWrite) != 0) {
        Check(file.Create());
        Check(file.Open(CFile::kPermReadWrite));
    }
    SRecord record;
    record.identifier = identifier;
    record.value = value;
    // The identifier is looked for first, so a job does not end up with two records. When there is
    // no free one either, the position stays -1 and the record is appended.
    int32_t position = FindJobIndexRecord(file, identifier);
    if (position < 0)
        position = FindFreeJobIndexRecord(file);
    WriteRecordAt(file, position, record);
    Check(file.Close());
}

void CNetFragProcServer::SetJobIndexValue(const CXPUUID& identifier, uint32_t value)
{
    CFile file(StateFile(kJobIndexName));
    CClosing closing(file);
    Check(file.Open(CFile::kPermReadWrite));
    const int32_t position = FindJobIndexRecord(file, identifier);
    if (position < 0)
        IndexFailure();
    // The search has read past the matching record, so the file is set back before reading it
    // again.
    Check(file.SetFilePos(CFile::kPosFromStart, position));
    SRecord record = ReadRecord(file);
    record.value = value;
    WriteRecordAt(file, position, record);
    Check(file.Close());
}

void CNetFragProcServer::CompactJobIndex()
{
    CFile index(StateFile(kJobIndexName));
    // Anything but 0 means there is no index, and an existing backup is then left untouched.
    if (index.Exists() != 0)
        return;
    CClosing closingIndex(index);
    Check(index.Open(CFile::kPermRead));
    // A damaged index is refused before anything is written.
    const uint32_t records = JobIndexRecordCount(index);
    CFile backup(StateFile(kJobIndexBackupName));
    CClosing closingBackup(backup);
    // Create fails when a backup is left from before. It is replaced, so that old records do not
    // mix with the new ones.
    if (backup.Create() != 0) {
        Check(backup.Delete());
        Check(backup.Create());
    }
    Check(backup.Open(CFile::kPermReadWrite));
    uint32_t kept = 0;
    for (uint32_t i = 0; i < records; ++i) {
        const SRecord record = ReadRecord(index);
        // Bit 0 of the value marks a live record: 1 is kept, 0 is dropped. A record with a length
        // other than 24 is dropped as well.
        if (record.length != kIndexRecordBytes || (record.value & 1) == 0)
            continue;
        WriteRecordAt(backup, -1, record);
        ++kept;
    }
    Check(index.Close());
    // The index goes only after all live records have been written to the backup; an error earlier
    // on leaves it in place.
    Check(index.Delete());
    Check(backup.Close());
    // An empty backup is removed, so HasJobIndexBackup answers true only when there is something
    // to restore.
    if (kept == 0)
        Check(backup.Delete());
}

bool CNetFragProcServer::HasJobIndexBackup()
{
    CFile backup(StateFile(kJobIndexBackupName));
    if (backup.Open(CFile::kPermRead) != 0)
        return false;
    static_cast<void>(backup.Close());
    return true;
}

void CNetFragProcServer::RestoreJobsFromBackup()
{
    CFile backup(StateFile(kJobIndexBackupName));
    Check(backup.Open(CFile::kPermRead));
    try {
        const uint32_t records = JobIndexRecordCount(backup);
        Check(backup.SetFilePos(CFile::kPosFromStart, 0));
        for (uint32_t i = 0; i < records; ++i) {
            const SRecord record = ReadRecord(backup);
            try {
                RestoreJob(record);
            } catch (...) {
                // One job that cannot come back does not keep the others.
            }
        }
    } catch (...) {
        // A damaged backup is deleted, so the next start does not fail on it again. Jobs restored
        // before the error stay.
        static_cast<void>(backup.Close());
        static_cast<void>(backup.Delete());
        throw;
    }
    Check(backup.Close());
    Check(backup.Delete());
}
