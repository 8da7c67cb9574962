/*
 * Checks the bookkeeping of CNetJobDispatcher without running a job: its client table, the
 * availability of clients, its log and its step list. CTestJob fills in the virtual hooks and
 * stores what the base passes to some of them, so a test calls a method on the job and then
 * compares the recorded vectors and the job's getters with what it expects. Each test creates its
 * job with Make and gives up the creator's reference with ReleaseRef at the end. The client query
 * is static and so outlives a job, which is why the test that sets it also clears it.
 */
#include "application/netrender/NetJobDispatcher.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A job that records what the base tells it.
class CTestJob : public CNetJobDispatcher {
public:
    void GetSourceData(const void*& data, uint32_t& size) override
    {
        data = nullptr;
        size = 0;
    }
    void GetStepData(const CNetStep& step, const void*& data, uint32_t& size) override
    {
        // Lends the step's own buffer without copying, so the pointer is good only as long as the
        // step keeps its data.
        data = step.Data();
        size = step.Size();
    }
    void HandleStepResultData(CNetStep&, const void*, uint32_t) override { }
    void HandleStepProgressData(CNetStep&, const void*, uint32_t) override { }
    void HandleStepSplittedData(CNetStep&, const void*, uint32_t, const void*, uint32_t) override { }
    void OnJobDone() override { }
    void OnJobRemoved() override { }
    void OnStateChanged(bool clientsChanged) override { changes.push_back(clientsChanged); }
    void ReservedHook(int32_t, int32_t, int32_t, int32_t, int32_t) override { }
    void OnJobAdded() override { }
    void OnClientAdded(const CClient& client) override
    {
        added.push_back(client.Name());
        // The name is recorded before the throw, so a test can see both that the hook was reached
        // and that AddClient carried on after the exception.
        if (throwOnAdded)
            throw std::runtime_error("ignored");
    }
    void OnClientRemoved(const CClient& client) override { removed.push_back(client.Name()); }
    void OnStepAdded(const CNetStep& step) override { steps.push_back(step.Id()); }
    void OnStepDone(const CNetStep&) override { }
    void OnSplitBegin() override { }
    void OnSplitEnd() override { }

    std::vector<bool> changes;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<uint32_t> steps;
    bool throwOnAdded = false;

    // The destructor is private, so a job can't live on the stack or in a plain unique_ptr; it is
    // held by reference count instead.
    static CTestJob* Make() { return new CTestJob; }

private:
    ~CTestJob() override = default;
};

uint32_t Dotted(const char* text)
{
    uint32_t address = 0;
    // ASSERT_TRUE would not compile in a function that returns a value, so a text that fails to
    // parse is reported and the test goes on with whatever address holds.
    EXPECT_TRUE(TextToAddress(text, address)) << text;
    return address;
}

// Jobs log into a folder of the test's own.
class NetJobDispatcher : public NetStateTest {
protected:
    // Leaves out enable.log, the switch that the tests themselves write, so that an empty result
    // means no job has logged.
    std::vector<std::string> LogFiles() const
    {
        std::vector<std::string> logs;
        for (const std::string& name : folder.Names())
            if (name != "enable.log")
                logs.push_back(name);
        return logs;
    }
};

} // namespace

TEST_F(NetJobDispatcher, ClientsAreKeptOncePerAddressInAddressOrder)
{
    CTestJob* job = CTestJob::Make();
    EXPECT_FALSE(job->IsLogging());
    job->throwOnAdded = true;
    // With a null name the client goes by its address text, as the recorded names show.
    job->AddClient(Dotted("192.168.1.20"), 3, nullptr);
    job->AddClient(Dotted("192.168.2.10"), 2, "tower");
    // A known address changes nothing: no hook fires, the count stays 2 and the name "again" is
    // dropped.
    job->AddClient(Dotted("192.168.1.20"), 3, "again");
    EXPECT_EQ(job->ClientCount(), 2u);
    EXPECT_EQ(job->added, (std::vector<std::string> {"192.168.1.20", "tower"}));
    EXPECT_EQ(job->changes, (std::vector<bool> {true, true}));
    CClient first, second, past;
    // GetClient fills a copy by index. The client ending in .10 comes before the one ending in .20
    // although it was added later.
    job->GetClient(0, first, false);
    job->GetClient(1, second, false);
    // The last part of the dotted form weighs most.
    EXPECT_STREQ(first.Name(), "tower");
    EXPECT_STREQ(second.Name(), "192.168.1.20");
    // An index equal to the count is accepted and yields a blank client in its initial state.
    job->GetClient(job->ClientCount(), past, false);
    EXPECT_EQ(past.State(), CClient::kToConnect);
    EXPECT_EQ(past.Availability(), CClient::kToConnect);
    EXPECT_STREQ(past.Name(), "");

    job->DisableClient(Dotted("192.168.2.10"), true);
    job->GetClient(0, first, false);
    EXPECT_EQ(first.State(), CClient::kDisabled);
    EXPECT_EQ(first.Availability(), CClient::kDisabled);
    // Enabling doesn't bring back an earlier connection; the client starts over at kToConnect.
    job->EnableClient(Dotted("192.168.2.10"), false);
    job->GetClient(0, first, false);
    EXPECT_EQ(first.State(), CClient::kToConnect);
    job->RemoveClient(Dotted("192.168.2.10"), true);
    // An address the job doesn't know leaves the count at 1 and records no removal.
    job->RemoveClient(Dotted("10.0.0.1"), false);
    EXPECT_EQ(job->ClientCount(), 1u);
    EXPECT_EQ(job->removed, (std::vector<std::string> {"tower", "tower"}));
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_EQ(job->ReleaseRef(), 0);
}

TEST_F(NetJobDispatcher, AvailabilityIsSettledFromTheStateOrTheQuery)
{
    CTestJob* job = CTestJob::Make();
    job->AddClient(Dotted("10.0.0.1"), 3, "a");
    CClient copy;
    // With false as the last argument the availability is only read; with true it is settled
    // first, through the query if one is set.
    job->GetClient(0, copy, false);
    EXPECT_EQ(copy.Availability(), CClient::kToConnect);
    // Without a query nobody answers: unavailable, kept in the table.
    job->GetClient(0, copy, true);
    EXPECT_EQ(copy.Availability(), CClient::kUnreachable);
    CNetJobDispatcher::SetClientQuery([](uint32_t) { return int32_t(1); });
    job->GetClient(0, copy, true);
    EXPECT_EQ(copy.Availability(), CClient::kServingOther);
    // An answer without a meaning of its own, such as 7, counts as unreachable, just like no
    // answer.
    CNetJobDispatcher::SetClientQuery([](uint32_t) { return int32_t(7); });
    job->GetClient(0, copy, true);
    EXPECT_EQ(copy.Availability(), CClient::kUnreachable);
    CNetJobDispatcher::SetClientQuery(nullptr);
    // The last settled value is still there without asking again, so it is kept in the job's table
    // and not only in the copy.
    job->GetClient(0, copy, false);
    EXPECT_EQ(copy.Availability(), CClient::kUnreachable);
    job->ReleaseRef();
}

TEST_F(NetJobDispatcher, TheLogIsWrittenOnlyWhenEnabled)
{
    // The presence of this file turns logging on; without it, in the first test, IsLogging is
    // false and no log appears.
    ScratchFolder::Write(folder / "enable.log", "");
    CTestJob* job = CTestJob::Make();
    EXPECT_TRUE(job->IsLogging());
    job->AddClient(Dotted("10.1.2.3"), 3, "farm");
    // The repeated address must not write a second line, hence the single newline counted below.
    job->AddClient(Dotted("10.1.2.3"), 3, "farm");
    const std::vector<std::string> logs = LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].substr(logs[0].size() - 4), ".log");
    const std::string text = ScratchFolder::Read(folder / logs[0]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The event is padded to 25 characters and the name right-aligned in 15: 12 + 24 spaces + 4 =
    // 40. What follows the dash is not compared.
    EXPECT_EQ(text.rfind("Client added                        farm : 0 - ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    job->ReleaseRef();
}

TEST_F(NetJobDispatcher, StepsTakeIdsInOrderAndReplaysRebuildAStoppedJob)
{
    CTestJob* job = CTestJob::Make();
    EXPECT_EQ(job->JobState(), CNetJobDispatcher::kJobNew);
    EXPECT_EQ(job->NextStepId(), 1u);
    const uint8_t params[] = {9, 8, 7};
    CNetStep stored(params, 3);
    stored.SetId(7);
    stored.SetState(CNetStep::kAssigned);
    // A replayed step keeps its stored id, and numbering continues after it: 7 here makes the next
    // new step 8. OnStepAdded is not called for it, so only 8 is recorded.
    job->PlayAddStep(stored);
    CNetStep fresh(params, 2);
    job->SetAllHandedOut(true);
    // A new step clears the all-handed-out flag, since there is work to give out again. The id is
    // also written back into the caller's step.
    job->AddStep(fresh);
    EXPECT_FALSE(job->AllHandedOut());
    EXPECT_EQ(fresh.Id(), 8u);
    EXPECT_EQ(job->steps, std::vector<uint32_t> {8});
    ASSERT_NE(job->FindStep(8), nullptr);
    EXPECT_EQ(job->FindStep(8)->Size(), 2u);
    EXPECT_EQ(job->FindStep(8)->State(), CNetStep::kToDo);

    // A stored state 1 keeps the step's own; a stored 0 counts a done step.
    CNetStep update(params, 1);
    update.SetId(8);
    update.SetState(CNetStep::kAssigned);
    job->PlayUpdateStep(update);
    EXPECT_EQ(job->FindStep(8)->State(), CNetStep::kToDo);
    EXPECT_EQ(job->FindStep(8)->Size(), 1u);
    EXPECT_EQ(job->DoneSteps(), 0u);
    update.SetState(CNetStep::kDone);
    job->PlayUpdateStep(update);
    EXPECT_EQ(job->DoneSteps(), 1u);
    // An id that matches no step is ignored: nothing is added and the done count stays 1.
    update.SetId(99);
    job->PlayUpdateStep(update);
    EXPECT_EQ(job->DoneSteps(), 1u);

    CClient client;
    client.SetAddress(Dotted("10.0.0.5"));
    client.SetName("restored");
    client.SetState(CClient::kWorking);
    // The stored kWorking is not taken over, because a replayed client has no connection yet; it
    // has to connect first.
    job->PlayAddClient(client);
    CClient copy;
    job->GetClient(0, copy, false);
    EXPECT_EQ(copy.State(), CClient::kToConnect);
    EXPECT_STREQ(copy.Name(), "restored");

    job->SetRunning(true);
    // Wrapping the calls in std::function lets one loop check all four replays. The update still
    // carries the unknown id 99, so it is refused for the running job even though it would
    // otherwise do nothing.
    for (const auto& play : std::vector<std::function<void()>> {[&] { job->PlayAddClient(client); },
             [&] { job->PlayRemoveClient(client); }, [&] { job->PlayAddStep(stored); },
             [&] { job->PlayUpdateStep(update); }}) {
        try {
            play();
            ADD_FAILURE() << "a replay ran while the job runs";
        } catch (const netfragprocjob_runtime_error& e) {
            EXPECT_STREQ(e.what(), "Play functions called while running");
        }
    }
    job->Stop();
    job->PlayRemoveClient(client);
    EXPECT_EQ(job->ClientCount(), 0u);

    CNetJobInfo info;
    job->GetInfo(info);
    // Steps 7 and 8 are counted, not the highest id, and the update for 99 left no entry.
    EXPECT_EQ(info.stepCount, 2u);
    EXPECT_EQ(info.doneSteps, 1u);
    EXPECT_EQ(info.job, job);
    EXPECT_EQ(info.name[0], '\0');
    job->AddRef();
    // ReleaseRef returns the references that remain: two are held here, so it gives 1 and then 0.
    // The job must not be used after that.
    EXPECT_EQ(job->ReleaseRef(), 1);
    EXPECT_EQ(job->ReleaseRef(), 0);
}
