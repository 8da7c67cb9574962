#include "application/netrender/NarServer.h"

#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NetErrors.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/UICmFunction.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/support/NetNamespace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class CNoOutput : public INarMovieOutput {
public:
    int32_t Begin(QVMovieRecord&, int32_t) override { return 0; }
    int32_t Frame(QVMovieRecord&, int32_t) override { return 0; }
    int32_t Finish(QVMovieRecord&, int32_t) override { return 0; }
    void End() override { }
};

struct SHeard {
    std::string name;
    std::string group;
    intptr_t data[2];
    std::thread::id thread;
};
std::vector<SHeard> gHeard;

int32_t Listen(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* message = static_cast<const CUIMessage*>(parms);
    gHeard.push_back({message->m_name, message->m_group, {message->m_data[0], message->m_data[1]},
        std::this_thread::get_id()});
    return 0;
}

SNarMovieSettings Settings()
{
    SNarMovieSettings settings;
    settings.unitsPerRow = 64;
    settings.rows = 48;
    settings.bytesPerRow = 256;
    std::snprintf(settings.m_movieRecord.image.header.text1, QV_TEXT_SIZE, "/tmp/out.mov");
    return settings;
}

int32_t SaveScene(const CFileSp& file)
{
    std::ofstream(file.Name()) << "scene";
    return 0;
}

CClient Client(uint32_t address, const char* name, int32_t state)
{
    CClient client;
    client.SetAddress(address);
    client.SetName(name);
    client.SetState(state);
    client.SetAvailability(state);
    return client;
}

class NarServer : public NetStateTest {
protected:
    void SetUp() override
    {
        NetStateTest::SetUp();
        gHeard.clear();
        commands.AddTarget(1, Listen);
    }

    void WriteClientList(const std::vector<CClient>& clients)
    {
        std::ofstream out(folder.Path() + "/" + CNetFragProcServer::kClientListName, std::ios::binary);
        for (const CClient& client : clients) {
            uint8_t bytes[CClient::kRecordBytes];
            StoreClientRecord(client, bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }

    CMainThreadQueue queue;
    CUICmFunction commands;
    std::shared_ptr<INarMovieOutput> output = std::make_shared<CNoOutput>();
};

} // namespace

TEST_F(NarServer, StartingTwiceKeepsOnePreparedJobAndItsClientsOnce)
{
    WriteClientList({Client(Loopback(20), "alpha", 3), Client(Loopback(21), "beta", 5)});
    CNarServer server(queue, &commands, output);
    server.StartNetworkJob(CFileSp("/docs/Hills.t55"), Settings(), SaveScene);
    CNarDispatcher* job = server.NextJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(server.CurrentJob(), job);
    server.StartNetworkJob(CFileSp("/docs/Hills.t55"), Settings(), SaveScene);
    EXPECT_EQ(server.NextJob(), job);
    ASSERT_EQ(job->ClientCount(), 2u);
    CClient beta;
    job->GetClient(1, beta, false);
    EXPECT_STREQ(beta.Name(), "beta");
    EXPECT_EQ(beta.State(), 5);
    EXPECT_EQ(beta.Availability(), 5);

    // The list written back reads the same clients.
    std::filesystem::remove(folder.Path() + "/" + CNetFragProcServer::kClientListName);
    EXPECT_TRUE(server.WriteClientList());
    EXPECT_EQ(std::filesystem::file_size(folder.Path() + "/" + CNetFragProcServer::kClientListName),
        2 * CClient::kRecordBytes);

    const std::string jobFolder = job->JobFolder();
    EXPECT_TRUE(std::filesystem::exists(jobFolder + "source.qv5"));
    server.ReleaseJob();
    EXPECT_EQ(server.NextJob(), nullptr);
    EXPECT_EQ(server.CurrentJob(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(jobFolder));
    server.ReleaseJob();
    EXPECT_FALSE(server.WriteClientList());
}

TEST_F(NarServer, APreparationThatFailsLeavesNoJob)
{
    CNarServer server(queue, &commands, output);
    EXPECT_EQ(FailureOf([&] {
        server.StartNetworkJob(CFileSp("/docs/a.t55"), Settings(), [](const CFileSp&) { return 5; });
    }),
        "error");
    EXPECT_EQ(server.NextJob(), nullptr);
    EXPECT_EQ(server.CurrentJob(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "/Temp"));
    EXPECT_EQ(FailureOf([&] { server.RunNextJob(); }), "m_pNextJob == NULL and RunNextJob is called");
}

TEST_F(NarServer, UpdatesReachThePalettesOnTheMainThreadOnly)
{
    CNarServer server(queue, &commands, output);
    std::thread worker([&] { server.JobStateChanged(true); });
    worker.join();
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(queue.Deliver(), 1u);
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].group, "netrender manager");
    EXPECT_EQ(gHeard[1].group, "netrender settings");
    EXPECT_EQ(gHeard[1].name, "updateui");
    EXPECT_EQ(gHeard[1].data[1], 1);
    EXPECT_EQ(gHeard[1].thread, std::this_thread::get_id());

    // The report of a finished job carries its own copies.
    gHeard.clear();
    CRenderStats stats;
    stats.m_nPixels = 77;
    std::string opened;
    server.SetOpenFile([&](const CFileSp& file) {
        opened = file.Name();
        return 0;
    });
    {
        std::string title = "Hills";
        server.JobDone(CXPUUID(), stats, title.c_str(), true, CFileSp("/tmp/out.mov"));
        title = "changed";
        stats.m_nPixels = 0;
    }
    const CRenderStats* heardStats = nullptr;
    std::string heardTitle;
    commands.AddTarget(2, [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) -> int32_t {
        const auto* message = static_cast<const CUIMessage*>(parms);
        if (std::string(message->m_name) == "render report")
            gHeard.push_back(
                {static_cast<const CRenderStats*>(reinterpret_cast<const void*>(message->m_data[1]))
                                ->m_nPixels
                            == 77
                        ? "stats kept"
                        : "stats lost",
                    reinterpret_cast<const char*>(message->m_data[2]), {}, {}});
        return 0;
    });
    static_cast<void>(heardStats);
    queue.Deliver();
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[1].name, "stats kept");
    EXPECT_EQ(gHeard[1].group, "Hills");
    EXPECT_EQ(opened, "/tmp/out.mov");
}

TEST_F(NarServer, RestoredJobsComeBackStoppedAndMissingOnesAreForgotten)
{
    CXPUUID id;
    {
        CNarServer server(queue, &commands, output);
        server.StartNetworkJob(CFileSp("/docs/Hills.t55"), Settings(), SaveScene);
        id = server.NextJob()->Identifier();
        server.NextJob()->OnJobAdded();
        server.NextJob()->CreateSteps();
    }
    CNarServer server(queue, &commands, output);
    CNetFragProcServer::SJobIndexRecord record;
    record.identifier = id;
    record.value = 1;
    server.RestoreJob(record);
    ASSERT_EQ(server.JobCount(), 1u);
    const CNetJobInfo info = server.GetJobInfo(0);
    EXPECT_EQ(info.state, CNetJobDispatcher::kJobStopped);
    EXPECT_EQ(info.stepCount, 1u);
    EXPECT_EQ(server.CurrentJob(), nullptr);

    CNetFragProcServer::SJobIndexRecord gone;
    ASSERT_NE(gone.identifier.Generate(), 0);
    EXPECT_EQ(FailureOf([&] { server.RestoreJob(gone); }), "error");
    EXPECT_EQ(server.JobCount(), 1u);
    CFile index(CFileSp((folder.Path() + "/" + CNetFragProcServer::kJobIndexName).c_str()));
    ASSERT_EQ(index.Open(CFile::kPermRead), 0);
    EXPECT_GE(CNetFragProcServer::FindJobIndexRecord(index, id), 0);
    EXPECT_LT(CNetFragProcServer::FindJobIndexRecord(index, gone.identifier), 0);
    static_cast<void>(index.Close());
}

// A job whose client takes both connections and never answers the handshake, on a still clock, still
// runs when the server goes, listed or cancelled: the server stops it, the job's wait ends on the stop
// and not on the clock, and the server goes only after the job's thread has ended (it reports to the
// server until then). Once the clock moves, a thread left running would report to the freed server.
TEST_F(NarServer, TheServerGoesOnlyAfterItsJobThreadHasEnded)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        const uint32_t address = Loopback(cancelled ? 23 : 22);
        // Listeners that never accept: the system completes the connection, the handshake waits.
        CNetSocket notification;
        CNetSocket command;
        notification.Bind(config.notificationPort, false, address);
        command.Bind(config.commandPort, false, address);
        WriteClientList({Client(address, "gamma", 3)});
        auto server = std::make_unique<CNarServer>(queue, &commands, output);
        server->StartNetworkJob(CFileSp("/docs/Hills.t55"), Settings(), SaveScene);
        CNarDispatcher* job = server->NextJob();
        ASSERT_NE(job, nullptr);
        job->AddRef();
        server->RunNextJob();
        ASSERT_TRUE(Eventually([&] { return notification.HasData(); }));
        if (cancelled) {
            server->CancelListedJob(job);
            EXPECT_EQ(server->JobCount(), 0u);
        }
        server.reset();
        EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobStopped);
        gTestStep = 1000;
        EXPECT_TRUE(Eventually(
            [&] { return !job->IsRunning() && job->JobState() != CNetJobDispatcher::kJobRunning; }));
        gTestStep = 0;
        queue.Deliver();
        job->ReleaseRef();
    }
}
