#include "application/netrender/NetFragProcServer.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetProtocol.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/application/netrender/RunJob.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/FakeRenderClient.h"
#include "tests/support/NetNamespace.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Each step's one byte, in the order a client received them.
std::vector<uint8_t> StepBytes(const CFakeRenderClient& client)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& step : client.Steps())
        bytes.push_back(step.empty() ? 0 : step[0]);
    return bytes;
}

bool EndsWithClcl(const CFakeRenderClient& client)
{
    const std::vector<uint32_t> commands = client.Commands();
    return !commands.empty() && commands.back() == net::kClcl;
}

// A client that keeps the steps of those numbers until a split request, and may refuse splits.
CFakeRenderClient::SScript Script(std::vector<int> held, bool refuse)
{
    CFakeRenderClient::SScript script;
    script.heldSteps = std::move(held);
    script.refuseSplit = refuse;
    return script;
}

int Count(const std::vector<uint32_t>& commands, uint32_t code)
{
    return int(std::count(commands.begin(), commands.end(), code));
}

// A job run on a thread of its own; it is stopped if the test ends before the job does, and the
// creator's reference is dropped.
struct SBackgroundRun {
    explicit SBackgroundRun(CRunJob* run)
        : job(run)
        , thread([run] { run->Run(); })
    {
    }
    ~SBackgroundRun()
    {
        job->Stop();
        thread.join();
        job->ReleaseRef();
    }
    SBackgroundRun(const SBackgroundRun&) = delete;
    SBackgroundRun& operator=(const SBackgroundRun&) = delete;
    CRunJob* job;
    std::thread thread;
};

std::map<uint32_t, int> OncePerStep(uint32_t steps)
{
    std::map<uint32_t, int> once;
    for (uint32_t id = 1; id <= steps; ++id)
        once[id] = 1;
    return once;
}

// Runs in a namespace of its own, with the clock standing still unless the test moves it.
class NetJobRun : public NetStateTest {
protected:
    void SetUp() override
    {
        NetStateTest::SetUp();
        CTimer::SetClock(TestClock);
        gTestStep = 0;
    }

    // Client i of the loopback (127.0.0.2 on), known to the job.
    CFakeRenderClient& Fake(CRunJob* job, CFakeRenderClient::SScript script)
    {
        const uint32_t address = Loopback(int(fakes.size()) + 2);
        fakes.push_back(std::make_unique<CFakeRenderClient>(address, script));
        EXPECT_TRUE(fakes.back()->Start());
        job->AddClient(address, 3, nullptr);
        return *fakes.back();
    }

    std::vector<std::unique_ptr<CFakeRenderClient>> fakes;
};

} // namespace

TEST_F(NetJobRun, AJobWithoutStepsEndsAtOnce)
{
    CRunJob* job = CRunJob::Make(0);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->jobsDone, 1);
    // A done job does not run again.
    job->Run();
    EXPECT_EQ(job->jobsDone, 1);
    job->ReleaseRef();
}

TEST_F(NetJobRun, AStopAskedWhileTheRunIsBeingStartedKeepsItFromBeginning)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(2);
    CFakeRenderClient& client = Fake(job, Script({}, false));
    // Asked for, stopped before the thread reached the run: nothing runs.
    job->MarkStarting(true);
    job->Stop();
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobNew);
    EXPECT_FALSE(job->IsRunning());
    EXPECT_EQ(client.Sessions(), 0);
    EXPECT_EQ(job->DoneSteps(), 0u);
    // A stop from before the next request does not count for it; neither does one before a run
    // called without a request.
    for (const bool requested : {true, false}) {
        SCOPED_TRACE(requested ? "asked for" : "called directly");
        CRunJob* next = requested ? job : CRunJob::Make(2);
        if (!requested)
            Fake(next, Script({}, false));
        next->Stop();
        if (requested)
            next->MarkStarting(true);
        next->Run();
        EXPECT_EQ(next->JobState(), CNetJobDispatcher::kJobDone);
        EXPECT_EQ(next->Results(), OncePerStep(2));
        if (!requested)
            next->ReleaseRef();
    }
    job->ReleaseRef();
}

TEST_F(NetJobRun, TwoClientsRunAJobAndARefusedSplitReleasesTheIdleOne)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(3);
    CFakeRenderClient::SScript holding = Script({1}, true);
    holding.name = "holding";
    CFakeRenderClient& busy = Fake(job, holding);
    // A split request that reaches the other client while it works is refused too.
    CFakeRenderClient& idle = Fake(job, Script({}, true));
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->jobsDone, 1);
    EXPECT_EQ(job->Results(), OncePerStep(3));
    EXPECT_EQ(job->DoneSteps(), 3u);
    // The busy client was asked to split and refused; the idle one was then let go and disabled.
    const std::vector<uint32_t> asked = busy.Commands();
    EXPECT_NE(std::find(asked.begin(), asked.end(), net::kRess), asked.end());
    EXPECT_EQ(job->Client(Loopback(3)).State(), CClient::kDisabled);
    EXPECT_STREQ(job->Client(Loopback(2)).Name(), "holding");
    for (const CFakeRenderClient* fake : {&busy, &idle}) {
        EXPECT_TRUE(Eventually([&] { return EndsWithClcl(*fake); }));
        EXPECT_EQ(fake->Source(), job->source);
    }
    EXPECT_EQ(StepBytes(busy).front(), 1);
    job->ReleaseRef();
}

TEST_F(NetJobRun, ASplitAddsAStepTheIdleClientReceives)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(1);
    CFakeRenderClient& busy = Fake(job, Script({1}, false));
    CFakeRenderClient& idle = Fake(job, Script({}, true));
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->splits, 1);
    EXPECT_EQ(job->Results(), OncePerStep(2));
    // The split client keeps the first block as its step's parameters; the second became step 2.
    EXPECT_EQ(job->FindStep(1)->Size(), 8u);
    EXPECT_EQ(idle.Steps(), std::vector<std::vector<uint8_t>> {std::vector<uint8_t>(8, 2)});
    EXPECT_EQ(StepBytes(busy), std::vector<uint8_t> {1});
    job->ReleaseRef();
}

TEST_F(NetJobRun, AStoppedJobKeepsItsDoneStepsAndRunsOnlyTheRest)
{
    T55_ENTER_NET_NAMESPACE();
    CNetFragProcServer server;
    server.Start();
    CRunJob* job = CRunJob::Make(3);
    CFakeRenderClient& client = Fake(job, Script({2}, false));
    server.AddJob(job);
    server.RunJob(job);
    ASSERT_TRUE(Eventually([&] { return client.Steps().size() == 2; }));
    EXPECT_EQ(server.GetJobInfo(0).state, CNetJobDispatcher::kJobRunning);
    job->Stop();
    ASSERT_TRUE(Eventually([&] { return job->JobState() == CNetJobDispatcher::kJobStopped; }));
    CNetJobInfo info = server.GetJobInfo(0);
    EXPECT_EQ(info.stepCount, 3u);
    EXPECT_EQ(info.doneSteps, 1u);
    EXPECT_EQ(job->FindStep(2)->State(), CNetStep::kToDo);
    EXPECT_TRUE(Eventually([&] { return EndsWithClcl(client); }));

    // The second run hands out the two steps left, and only those.
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(StepBytes(client), (std::vector<uint8_t> {1, 2, 2, 3}));
    EXPECT_EQ(job->Results(), OncePerStep(3));
    EXPECT_EQ(client.Sessions(), 2);
    server.Stop();
    job->ReleaseRef();
}

TEST_F(NetJobRun, AClientHoldingTheSourceIsNotSentItAgain)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(1);
    CFakeRenderClient::SScript holder;
    const CXPUUID& id = job->Identifier();
    holder.heldSourceId.assign(
        reinterpret_cast<const uint8_t*>(&id), reinterpret_cast<const uint8_t*>(&id) + 16);
    CFakeRenderClient& client = Fake(job, holder);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_TRUE(Eventually([&] { return EndsWithClcl(client); }));
    EXPECT_EQ(client.Commands(), (std::vector<uint32_t> {net::kGodi, net::kSstd, net::kGsrt, net::kClcl}));
    EXPECT_TRUE(client.Source().empty());
    job->ReleaseRef();
}

TEST_F(NetJobRun, AClientThatGivesUpIsRetriedAfter300Seconds)
{
    T55_ENTER_NET_NAMESPACE();
    // The client holding the last step says nothing for those 300 seconds: it keeps its step.
    config.silenceFloorSeconds = 2 * CNetJobDispatcher::kRetrySeconds;
    CNetConfig::Set(config);
    CRunJob* job = CRunJob::Make(3);
    CFakeRenderClient::SScript quitter;
    quitter.giveUpStep = true;
    CFakeRenderClient& gone = Fake(job, quitter);
    CFakeRenderClient& other = Fake(job, Script({3}, true));
    std::thread run([&] { job->Run(); });
    // The quitter gave its step up and lost its connections; the other client holds the last step.
    ASSERT_TRUE(Eventually([&] {
        return other.Steps().size() == 3 && job->Client(Loopback(2)).State() == CClient::kUnreachable;
    }));
    EXPECT_EQ(gone.Sessions(), 1);
    EXPECT_EQ(gone.Steps().size(), 1u);
    const uint8_t given = StepBytes(gone)[0];
    const std::vector<uint8_t> taken = StepBytes(other);
    EXPECT_NE(std::find(taken.begin(), taken.end(), given), taken.end());
    // The next retry pass connects it again.
    gTestNow += (CNetJobDispatcher::kRetrySeconds + 1) * 1000;
    ASSERT_TRUE(Eventually([&] { return gone.Sessions() == 2; }));
    run.join();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->Results(), OncePerStep(3));
    job->ReleaseRef();
}

TEST_F(NetJobRun, ClientsAnsweringAtOnceRunAJobOf200StepsWithEveryResultTakenOnce)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(200);
    CFakeRenderClient& first = Fake(job, {});
    CFakeRenderClient& second = Fake(job, {});
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->jobsDone, 1);
    EXPECT_EQ(job->Results(), OncePerStep(200));
    EXPECT_EQ(first.Steps().size() + second.Steps().size(), 200u);
    EXPECT_EQ(job->resultBytes, 200u * 40u);
    job->ReleaseRef();
}

TEST_F(NetJobRun, AQueuedClientWhoseConnectionDiedDoesNotHoldUpTheNext)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(1);
    CFakeRenderClient& dying = Fake(job, {});
    Fake(job, {});
    ASSERT_TRUE(job->ConnectIdle(Loopback(2)));
    ASSERT_TRUE(job->ConnectIdle(Loopback(3)));
    EXPECT_EQ(job->IdleQueueLength(), 2u);
    dying.Stop();
    EXPECT_EQ(job->TakeIdle(), Loopback(3));
    EXPECT_EQ(job->IdleQueueLength(), 0u);
    // The dead one was dropped as a client, to be retried.
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kUnreachable);
    EXPECT_EQ(job->TakeIdle(), 0u);
    job->ReleaseRef();
}

TEST_F(NetJobRun, AClientWithAWrongNumberIsDroppedAndProgressReachesTheJob)
{
    T55_ENTER_NET_NAMESPACE();
    ScratchFolder::Write(folder / "enable.log", "");
    CRunJob* job = CRunJob::Make(2);
    CFakeRenderClient::SScript wrong, reporting;
    wrong.notificationProtocol = 1541;
    reporting.name = "reporter";
    reporting.progress = 77;
    Fake(job, wrong);
    CFakeRenderClient& good = Fake(job, reporting);
    job->Run();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(job->Results(), OncePerStep(2));
    // The first client's 'STDN' carried another number: it got 'BADC' and lost its step to the other.
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kUnreachable);
    EXPECT_EQ(good.Steps().size(), 2u);
    const auto progress = job->Progress();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress.at(1).first, 77u);
    EXPECT_EQ(progress.at(2).second, std::vector<uint8_t> {2});
    // Done steps keep no progress.
    EXPECT_EQ(job->FindStep(1)->Progress(), 0u);

    // The log follows the run: connections, hand-outs, losses, results and the steps at the end.
    std::string text;
    for (const std::string& name : folder.Names())
        if (name != "enable.log")
            text += ScratchFolder::Read(folder / name);
    // A client is logged connected under its address; its own name comes with the connection.
    for (const char* line : {"Client connected               127.0.0.3 : 0 - ",
             "Client got assigned step        reporter : ", "Client did step                 reporter : ",
             "Client canceled step                fake : ", "Step id 1 has state 0 - ",
             "Step id 2 has state 0 - "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    job->ReleaseRef();
}

// A client that trickles its result holds up nobody: while it sends, on a clock standing still, a
// client that came later does every other step. Once 20 seconds pass with a few bytes of it, the slow
// one is dropped and its step done by the other.
TEST_F(NetJobRun, AClientTricklingItsResultHoldsUpNoOtherAndIsDroppedForItsPace)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(4);
    CFakeRenderClient::SScript trickling;
    trickling.trickleResult = true;
    trickling.result.assign(2000, 9);
    CFakeRenderClient& slow = Fake(job, trickling);
    const SBackgroundRun run(job);
    ASSERT_TRUE(Eventually([&] { return slow.TrickledBytes() > 0; }));
    CFakeRenderClient& good = Fake(job, {});
    ASSERT_TRUE(Eventually([&] { return job->DoneSteps() == 3; }));
    EXPECT_EQ(good.Steps().size(), 3u);
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kWorking);
    EXPECT_LT(slow.TrickledBytes(), 2000);
    gTestNow += CNetSocket::kTimeoutMilliSeconds + 1000;
    ASSERT_TRUE(Eventually([&] { return job->JobState() == CNetJobDispatcher::kJobDone; }));
    EXPECT_EQ(job->Results(), OncePerStep(4));
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kUnreachable);
    ASSERT_EQ(slow.Steps().size(), 1u);
    ASSERT_EQ(good.Steps().size(), 4u);
    EXPECT_EQ(StepBytes(good).back(), StepBytes(slow)[0]);
}

// A client holding a step that stops talking, or leaves a split request unanswered (though it keeps
// reporting progress), loses the step once the silence limit has passed (the floor of a minute: the
// steps took no time), and the other client finishes the job. Until then it keeps the step, however
// often the clock moves. One that stops in the middle of its split answer is given up by the
// reader's own pace, after 20 seconds.
TEST_F(NetJobRun, ASilentClientLosesItsStepAtTheLimitAndTheOtherFinishesTheJob)
{
    T55_ENTER_NET_NAMESPACE();
    ScratchFolder::Write(folder / "enable.log", "");
    struct SCase {
        const char* name;
        CFakeRenderClient::SScript script;
        // The silence (seconds) at which it still has its step, and the one by which it lost it.
        uint32_t kept;
        uint32_t lost;
        bool loggedSilent;
    };
    CFakeRenderClient::SScript stops;
    stops.silentFromStep = 1;
    CFakeRenderClient::SScript stopsInSplit = Script({1}, false);
    stopsInSplit.silentInSplit = true;
    CFakeRenderClient::SScript ignoresSplits = Script({1}, false);
    ignoresSplits.ignoreSplits = true;
    ignoresSplits.progressWhileHeld = true;
    ignoresSplits.progress = 40;
    const SCase cases[] = {
        {"says nothing after taking its step", stops, 50, 61, true},
        // Its answer may have begun to be read only after the first move of the clock.
        {"stops in its split answer", stopsInSplit, 10, 31, false},
        {"reports progress but answers no split request", ignoresSplits, 50, 61, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRunJob* job = CRunJob::Make(3);
        CFakeRenderClient::SScript script = c.script;
        script.name = "silent";
        CFakeRenderClient& silent = Fake(job, script);
        const uint32_t silentAddress = Loopback(int(fakes.size()) + 1);
        CFakeRenderClient& good = Fake(job, {});
        const SBackgroundRun run(job);
        // The silent client, connected first, took the first step; the good one did the others and
        // waits, and the silent one was asked to split.
        ASSERT_TRUE(Eventually([&] {
            return job->DoneSteps() == 2
                && (script.silentFromStep != 0 || Count(silent.Commands(), net::kRess) > 0);
        }));
        EXPECT_EQ(silent.Steps().size(), 1u);
        int marks = Count(good.Commands(), net::kRess);
        for (uint32_t silence = 10; silence <= c.kept; silence += 10) {
            const int reports = job->progressReports;
            gTestNow += 10000;
            const uint32_t moved = gTestNow;
            // The waiting client is sent a request to keep its session open in the first pass after
            // the clock moved; that pass looked at the silent client before it (address order).
            ASSERT_TRUE(Eventually([&] { return Count(good.Commands(), net::kRess) > marks; })) << silence;
            marks = Count(good.Commands(), net::kRess);
            EXPECT_EQ(job->Client(silentAddress).State(), CClient::kWorking) << silence;
            // The progress it reports keeps it heard: only its unanswered request can drop it.
            if (script.progressWhileHeld) {
                ASSERT_TRUE(Eventually([&] { return job->progressReports > reports; })) << silence;
            }
            // Its answer, which comes in one piece, is being read by now: the reader's pace is
            // counted from this time at the latest, not from after the next move.
            if (script.silentInSplit) {
                ASSERT_TRUE(Eventually([&] { return job->Client(silentAddress).Heard() >= moved; }))
                    << silence;
            }
        }
        gTestNow += (c.lost - c.kept) * 1000;
        ASSERT_TRUE(Eventually([&] { return job->JobState() == CNetJobDispatcher::kJobDone; }));
        EXPECT_EQ(job->Results(), OncePerStep(3));
        EXPECT_EQ(job->Client(silentAddress).State(), CClient::kUnreachable);
        ASSERT_EQ(good.Steps().size(), 3u);
        EXPECT_EQ(StepBytes(good).back(), 1);
        // This job's log, which goes before the next job's.
        std::string log;
        for (const std::string& name : folder.Names())
            if (name != "enable.log") {
                log += ScratchFolder::Read(folder / name);
                std::filesystem::remove(folder / name);
            }
        // The event, then the name right-aligned in 15 characters and the step.
        const std::string client = std::string(9, ' ') + "silent : 1 - ";
        EXPECT_EQ(log.find("Client silent            " + client) != std::string::npos, c.loggedSilent) << log;
        EXPECT_NE(log.find("Client canceled step     " + client), std::string::npos) << log;
    }
}

// Once steps have taken a while the limit is that many times their median: a client silent on its
// step for longer than the floor keeps it until four times the median (160 seconds of steps of 40)
// have passed. (The clock stays short of the 300 seconds after which the lost client is retried.)
TEST_F(NetJobRun, TheSilenceLimitFollowsTheMedianStepTime)
{
    T55_ENTER_NET_NAMESPACE();
    CRunJob* job = CRunJob::Make(3);
    CFakeRenderClient::SScript slow;
    slow.beforeDone = [] { gTestNow += 40000; };
    slow.silentFromStep = 3;
    const CFakeRenderClient& silent = Fake(job, slow);
    const SBackgroundRun run(job);
    // Its silence counts from the sending of its third step, which it has received.
    ASSERT_TRUE(Eventually([&] {
        return job->DoneSteps() == 2 && job->Client(Loopback(2)).StepId() == 3 && silent.Steps().size() == 3;
    }));
    EXPECT_EQ(job->SilenceLimitMilliSeconds(), 4u * 40000u);
    // A client joining now has nothing to do; it is kept waiting while the first is asked to split.
    CFakeRenderClient& waiting = Fake(job, {});
    ASSERT_TRUE(Eventually([&] { return job->Client(Loopback(3)).State() == CClient::kIdle; }));
    const int marks = Count(waiting.Commands(), net::kRess);
    gTestNow += 110000;
    ASSERT_TRUE(Eventually([&] { return Count(waiting.Commands(), net::kRess) > marks; }));
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kWorking);
    gTestNow += 51000;
    ASSERT_TRUE(Eventually([&] { return job->JobState() == CNetJobDispatcher::kJobDone; }));
    EXPECT_EQ(job->Results(), OncePerStep(3));
    EXPECT_EQ(job->Client(Loopback(2)).State(), CClient::kUnreachable);
    EXPECT_EQ(StepBytes(waiting), std::vector<uint8_t> {3});
}
