#include "application/netrender/NetFragProcServer.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/application/netrender/RunJob.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/BridgedNamespaces.h"
#include "tests/support/FakeRenderClient.h"
#include "tests/support/NetNamespace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A server that records the records it is asked to restore; one identifier byte makes it fail.
class CRestoringServer : public CNetFragProcServer {
public:
    void RestoreJob(const SJobIndexRecord& record) override
    {
        uint8_t bytes[16];
        std::memcpy(bytes, &record.identifier, sizeof bytes);
        restored.push_back(bytes[0]);
        if (bytes[0] == failing)
            throw netfragprocjob_runtime_error("cannot");
    }

    std::vector<uint8_t> restored;
    uint8_t failing = 0;
};

CXPUUID Identifier(uint8_t byte)
{
    CXPUUID identifier;
    std::memset(static_cast<void*>(&identifier), byte, sizeof identifier);
    return identifier;
}

std::vector<uint8_t> Record(uint32_t length, uint8_t idByte, uint32_t value)
{
    std::vector<uint8_t> bytes(24, idByte);
    net::PutLittleEndian32(bytes.data(), length);
    net::PutLittleEndian32(bytes.data() + 20, value);
    return bytes;
}

std::string Bytes(const std::vector<std::vector<uint8_t>>& records)
{
    std::string joined;
    for (const auto& record : records)
        joined.append(record.begin(), record.end());
    return joined;
}

// The start-up of the application: the three calls, any error ignored.
void StartUp(CNetFragProcServer& server)
{
    try {
        server.CompactJobIndex();
        if (server.HasJobIndexBackup())
            server.RestoreJobsFromBackup();
    } catch (const std::exception&) {
    }
}

class NetFragProcServer : public NetStateTest {
protected:
    std::string Index() const { return folder / CNetFragProcServer::kJobIndexName; }
    std::string Backup() const { return folder / CNetFragProcServer::kJobIndexBackupName; }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
};

} // namespace

TEST_F(NetFragProcServer, TheIndexKeepsOneRecordPerJobAndReusesFreedOnes)
{
    CNetFragProcServer server;
    server.WriteJobIndexRecord(Identifier(1), 1);
    server.WriteJobIndexRecord(Identifier(2), 1);
    EXPECT_EQ(ScratchFolder::Read(Index()), Bytes({Record(24, 1, 1), Record(24, 2, 1)}));
    // Writing an identifier again changes its record in place.
    server.WriteJobIndexRecord(Identifier(2), 0);
    server.WriteJobIndexRecord(Identifier(2), 1);
    EXPECT_EQ(ScratchFolder::Read(Index()), Bytes({Record(24, 1, 1), Record(24, 2, 1)}));

    // A cancelled job frees its record, which the next new job takes.
    server.Start();
    CRunJob* job = CRunJob::Make(0, 1);
    server.AddJob(job);
    EXPECT_EQ(job->added, 1);
    EXPECT_EQ(server.JobCount(), 1u);
    EXPECT_EQ(server.GetJobInfo(0).job, job);
    server.CancelJob(job);
    EXPECT_EQ(job->removed, 1);
    EXPECT_EQ(server.JobCount(), 0u);
    EXPECT_EQ(ScratchFolder::Read(Index()), Bytes({Record(24, 1, 0), Record(24, 2, 1)}));
    server.WriteJobIndexRecord(Identifier(3), 1);
    EXPECT_EQ(ScratchFolder::Read(Index()), Bytes({Record(24, 3, 1), Record(24, 2, 1)}));
    // A job without a record is removed all the same; the missing record is reported.
    server.AddJob(job);
    EXPECT_EQ(FailureOf([&] { server.CancelJob(job); }), "error");
    EXPECT_EQ(server.JobCount(), 0u);
    EXPECT_EQ(job->removed, 2);
    EXPECT_EQ(FailureOf([&] { server.SetJobIndexValue(Identifier(9), 0); }), "error");
    server.Stop();
    job->ReleaseRef();
}

TEST_F(NetFragProcServer, StartUpMovesLiveRecordsToTheBackupAndRestoresThem)
{
    // Live, free, a wrong length, live with other bits, free again.
    ScratchFolder::Write(Index(),
        Bytes({Record(24, 1, 1), Record(24, 2, 0), Record(20, 3, 1), Record(24, 4, 3), Record(24, 5, 2)}));
    CRestoringServer server;
    server.failing = 1;
    server.CompactJobIndex();
    EXPECT_FALSE(Exists(Index()));
    EXPECT_EQ(ScratchFolder::Read(Backup()), Bytes({Record(24, 1, 1), Record(24, 4, 3)}));
    ASSERT_TRUE(server.HasJobIndexBackup());
    // The first job fails and the second still comes back.
    server.RestoreJobsFromBackup();
    EXPECT_EQ(server.restored, (std::vector<uint8_t> {1, 4}));
    EXPECT_FALSE(Exists(Backup()));
    EXPECT_FALSE(server.HasJobIndexBackup());
    EXPECT_EQ(FailureOf([&] { server.RestoreJobsFromBackup(); }), "error");

    // Only free records: the backup is not kept and nothing is restored.
    ScratchFolder::Write(Index(), Bytes({Record(24, 6, 0), Record(24, 7, 0)}));
    server.restored.clear();
    StartUp(server);
    EXPECT_FALSE(Exists(Index()));
    EXPECT_FALSE(Exists(Backup()));
    EXPECT_TRUE(server.restored.empty());
    // No index at all: nothing happens.
    StartUp(server);
    EXPECT_FALSE(Exists(Backup()));
}

TEST_F(NetFragProcServer, ADamagedIndexIsRefusedAndLeftInPlace)
{
    std::string thirty = Bytes({Record(24, 1, 1)}) + "abcdef";
    ScratchFolder::Write(Index(), thirty);
    CRestoringServer server;
    EXPECT_EQ(FailureOf([&] { server.CompactJobIndex(); }), "error");
    StartUp(server);
    EXPECT_TRUE(server.restored.empty());
    EXPECT_EQ(ScratchFolder::Read(Index()), thirty);
    EXPECT_FALSE(Exists(Backup()));
    // Writing into it is refused too, and changes nothing.
    EXPECT_EQ(FailureOf([&] { server.WriteJobIndexRecord(Identifier(2), 1); }), "error");
    EXPECT_EQ(FailureOf([&] { server.SetJobIndexValue(Identifier(1), 0); }), "error");
    EXPECT_EQ(ScratchFolder::Read(Index()), thirty);
    // A backup of a wrong length is deleted by the restore that refuses it.
    ScratchFolder::Write(Backup(), thirty);
    EXPECT_EQ(FailureOf([&] { server.RestoreJobsFromBackup(); }), "error");
    EXPECT_FALSE(Exists(Backup()));
}

TEST_F(NetFragProcServer, RandomIndexBytesNeverRestoreMoreThanTheLiveRecords)
{
    std::mt19937 random(124);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(size_t(random() % 5) * 24 + (round % 3 == 0 ? random() % 24 : 0), '\0');
        for (char& c : bytes)
            c = char(random() % 4 == 0 ? random() : random() % 2);
        ScratchFolder::Write(Index(), bytes);
        size_t live = 0;
        for (size_t at = 0; bytes.size() % 24 == 0 && at < bytes.size(); at += 24)
            live += net::GetLittleEndian32(reinterpret_cast<const uint8_t*>(bytes.data() + at)) == 24
                && (net::GetLittleEndian32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 20)) & 1)
                    != 0;
        CRestoringServer server;
        StartUp(server);
        EXPECT_EQ(server.restored.size(), live) << round;
        EXPECT_EQ(Exists(Index()), bytes.size() % 24 != 0) << round;
        EXPECT_FALSE(Exists(Backup())) << round;
        std::filesystem::remove(Index());
    }
}

TEST_F(NetFragProcServer, WrongCallsAreRefusedWithTheirTexts)
{
    CNetFragProcServer server;
    CRunJob* job = CRunJob::Make(1);
    EXPECT_EQ(FailureOf([&] { server.AddJob(job); }), "AddJob called while server is not running");
    const std::vector<std::pair<std::function<void()>, std::string>> refusals = {
        {[&] { server.AddJob(nullptr); }, "CNetFragProcServer::AddJob : pJob == NULL"},
        {[&] { server.CancelJob(nullptr); }, "CNetFragProcServer::CancelJob : pJob == NULL"},
        {[&] { server.RunJob(nullptr); }, "CNetFragProcServer::RunJob : pJob == NULL"},
        {[&] { CNetFragProcServer::RunJobInAThread(nullptr); },
            "CNetFragProcServer::RunJobInAThread : pOpaqueJob == NULL"},
        {[&] { server.AutoDetectClients(nullptr); }, "CNetFragProcServer::AutoDetectClients : pJob == NULL"},
        {[&] { server.GetJobInfo(server.JobCount()); },
            "CNetFragProcServer::GetJobInfo : unJob < m_lstJob.Size()"},
    };
    for (const auto& [call, text] : refusals) {
        try {
            call();
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), text);
        }
    }
    // A job that fails its OnJobAdded is taken out again.
    server.Start();
    job->failAdded = true;
    EXPECT_EQ(FailureOf([&] { server.AddJob(job); }), "refused");
    EXPECT_EQ(server.JobCount(), 0u);
    // A job not in the list is ignored by CancelJob.
    server.CancelJob(job);
    EXPECT_EQ(job->removed, 1);
    server.Stop();
    EXPECT_FALSE(server.IsStarted());
    job->ReleaseRef();
}

TEST_F(NetFragProcServer, StateFilesLiveInAPrivateFolderOfTheUserStore)
{
    const char* kept = std::getenv("XDG_DATA_HOME");
    const std::string before = kept != nullptr ? kept : "";
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    CNetConfig::Restore();
    const std::string state = CNetConfig::StateFolder();
    const std::string index = CNetConfig::StatePath("NetJobIndex");
    if (kept != nullptr)
        setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state.rfind(folder.Path() + "/Vok3d/", 0), 0u) << state;
    EXPECT_EQ(state.substr(state.size() - 10), "/netrender");
    EXPECT_EQ(std::filesystem::status(state).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    // The job index and the log trigger are looked for there, never in the current folder.
    EXPECT_EQ(index, state + "/NetJobIndex");
}

TEST_F(NetFragProcServer, AnnouncedClientsJoinOnlyTheJobsThatKnowThem)
{
    T55_ENTER_NET_NAMESPACE();
    config.broadcastAddress = Loopback(1);
    CNetConfig::Set(config);
    CTimer::SetClock(TestClock);
    gTestStep = 1;
    CFakeRenderClient::SScript known, stranger;
    known.name = "known";
    stranger.name = "stranger";
    CFakeRenderClient first(Loopback(2), known), second(Loopback(3), stranger);
    CNetFragProcServer server;
    server.Start();
    CRunJob* a = CRunJob::Make(0, 1);
    CRunJob* b = CRunJob::Make(0, 2);
    for (CRunJob* job : {a, b}) {
        job->AddClient(Loopback(2), 3, "known");
        job->SetClientState(Loopback(2), CClient::kUnreachable);
        server.AddJob(job);
    }
    ASSERT_TRUE(first.Announce());
    ASSERT_TRUE(second.Announce());
    // Both jobs connect the known client again at their next pass.
    EXPECT_TRUE(Eventually([&] {
        return a->Client(Loopback(2)).State() == CClient::kToConnect
            && b->Client(Loopback(2)).State() == CClient::kToConnect && server.AnnouncedClients().size() == 1;
    }));
    // The stranger is offered, never added.
    const std::vector<CClient> offered = server.AnnouncedClients();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Address(), Loopback(3));
    EXPECT_STREQ(offered[0].Name(), "stranger");
    EXPECT_EQ(offered[0].Availability(), 2);
    EXPECT_EQ(a->ClientCount(), 1u);
    EXPECT_EQ(b->ClientCount(), 1u);
    server.Stop();
    gTestStep = 0;
    a->ReleaseRef();
    b->ReleaseRef();
}

TEST_F(NetFragProcServer, DiscoveryReachesTheClientsOfTheBridge)
{
    CBridgedNamespaces network;
    T55_ENTER_BRIDGED_NAMESPACES(network, 3);
    config.bindAddress = 0;
    CNetConfig::Set(config);
    std::vector<std::unique_ptr<CFakeRenderClient>> clients;
    for (int i = 0; i < 3; ++i) {
        CFakeRenderClient::SScript script;
        script.name = "node" + std::to_string(i + 1);
        script.availability = i == 2 ? 1 : 2;
        script.netNamespace = network.ClientPath(i);
        clients.push_back(std::make_unique<CFakeRenderClient>(0, script));
        ASSERT_TRUE(clients.back()->Start());
    }
    CTimer::SetClock(TestClock);
    gTestStep = 1;
    CNetFragProcServer server;
    server.Start();
    CRunJob* job = CRunJob::Make(0);
    uint32_t start = CTimer::MilliSeconds();
    server.AutoDetectClients(job);
    EXPECT_GE(CTimer::MilliSeconds() - start, CNetFragProcServer::kDiscoveryMilliSeconds);
    ASSERT_EQ(job->ClientCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(job->Client(CBridgedNamespaces::ClientAddress(i)).Name(),
            ("node" + std::to_string(i + 1)).c_str());
    // A search by name is answered by that client only.
    CRunJob* named = CRunJob::Make(0);
    server.AutoDetectClients(named, "node2");
    ASSERT_EQ(named->ClientCount(), 1u);
    EXPECT_STREQ(named->Client(CBridgedNamespaces::ClientAddress(1)).Name(), "node2");
    // Queries: the answer's availability, or 3 after five seconds of silence.
    EXPECT_EQ(CNetFragProcServer::QueryClient(CBridgedNamespaces::ClientAddress(2)).State(), 1);
    start = CTimer::MilliSeconds();
    EXPECT_EQ(CNetFragProcServer::QueryClient(htonl(0x0A370063u)).State(), CClient::kToConnect);
    EXPECT_GE(CTimer::MilliSeconds() - start, CNetFragProcServer::kDiscoveryMilliSeconds);
    // The job's refresh goes through the query.
    CClient refreshed;
    job->GetClient(0, refreshed, true);
    EXPECT_EQ(refreshed.Availability(), 2);

    // Nobody answers: the search ends after five seconds of silence.
    for (auto& client : clients)
        client->Stop();
    CRunJob* lonely = CRunJob::Make(0);
    start = CTimer::MilliSeconds();
    server.AutoDetectClients(lonely);
    EXPECT_GE(CTimer::MilliSeconds() - start, CNetFragProcServer::kDiscoveryMilliSeconds);
    EXPECT_EQ(lonely->ClientCount(), 0u);
    server.Stop();
    gTestStep = 0;
    for (CRunJob* made : {job, named, lonely})
        made->ReleaseRef();
}
