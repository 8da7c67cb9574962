/*
 * Checks a thread object whose run starts a function on a thread and whose isRunning turns false
 * once it has returned. The tests hand a Gate to Gated, which counts itself in started, polls
 * until open is set and then counts itself in finished. That holds the thread at a known point
 * while the test inspects, copies or destroys its owner. The fields are atomic because both
 * threads use them.
 */
#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Outlives every test, since a thread may still finish after the object that started it is gone.
struct Gate {
    std::atomic<int> started {0};
    std::atomic<bool> open {false};
    // A count rather than a flag, so that a second run on the same gate shows as 2.
    std::atomic<int> finished {0};

    // Every thread of the previous use has finished.
    Gate& Reset()
    {
        started = 0;
        open = false;
        finished = 0;
        return *this;
    }
};

void Gated(void* p)
{
    auto* g = static_cast<Gate*>(p);
    g->started.fetch_add(1);
    while (!g->open.load())
        std::this_thread::sleep_for(1ms);
    g->finished.fetch_add(1);
}

// Polls about once a millisecond and gives up after ten seconds, so a thread that never gets there
// fails the test instead of hanging it.
template<typename Pred> bool WaitFor(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(PxThread, RunsTheFunctionAndReportsWhenItHasReturned)
{
    static Gate shared;
    Gate& gate = shared.Reset();
    CPxThread t(Gated);
    EXPECT_FALSE(t.isRunning());
    ASSERT_EQ(t.run(&gate, CPxThread::kNormal), kErrNone);
    ASSERT_TRUE(WaitFor([&] { return gate.started.load() == 1; }));
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(t.run(&gate, CPxThread::kNormal), kErrBusy);
    gate.open = true;
    ASSERT_TRUE(WaitFor([&] { return !t.isRunning(); }));
    // Still 1, so the run refused with kErrBusy did not start a second thread on the gate.
    EXPECT_EQ(gate.finished.load(), 1);

    // A finished thread may be started again.
    ASSERT_EQ(t.run(&gate, CPxThread::kBelowNormal), kErrNone);
    // The gate is still open from the first run, so this thread passes straight through and
    // finished goes from 1 to 2.
    ASSERT_TRUE(WaitFor([&] { return !t.isRunning(); }));
    EXPECT_EQ(gate.finished.load(), 2);
}

TEST(PxThread, OwnerDestroyedWhileRunningLeavesTheRecordToTheThread)
{
    static Gate shared;
    Gate& gate = shared.Reset();
    {
        CPxThread t(Gated);
        ASSERT_EQ(t.run(&gate, CPxThread::kIdle), kErrNone);
        // Without this wait the scope could end before the thread had entered Gated, and the case
        // under test would not be reached.
        ASSERT_TRUE(WaitFor([&] { return gate.started.load() == 1; }));
    }
    gate.open = true;
    EXPECT_TRUE(WaitFor([&] { return gate.finished.load() == 1; }));
}

TEST(PxThread, CopiesShareOneThreadAndTheLastOwnerFreesIt)
{
    static Gate shared;
    Gate& gate = shared.Reset();
    auto* first = new CPxThread(Gated);
    CPxThread second;
    // Assigned before run, so second can report the thread as running only if both objects share
    // one record.
    second = *first;
    ASSERT_EQ(first->run(&gate, CPxThread::kAboveNormal), kErrNone);
    ASSERT_TRUE(WaitFor([&] { return gate.started.load() == 1; }));
    EXPECT_TRUE(second.isRunning());
    EXPECT_EQ(second.run(&gate, CPxThread::kNormal), kErrBusy);
    delete first;
    EXPECT_TRUE(second.isRunning());
    gate.open = true;
    EXPECT_TRUE(WaitFor([&] { return !second.isRunning(); }));
}

TEST(PxThread, EmptyObjectsDoNotRun)
{
    CPxThread empty;
    EXPECT_EQ(empty.run(nullptr, CPxThread::kNormal), kErrParam);
    CPxThread null(nullptr);
    EXPECT_EQ(null.run(nullptr, CPxThread::kNormal), kErrParam);
    EXPECT_FALSE(null.isRunning());
}

TEST(PxThread, SystemPriorityLevels)
{
    struct Row {
        int32_t priority;
        int level;
    };
    // Priorities 0 to 3 give -15, -1, 0 and 1; the values 7 and -1 get the same level as 1.
    for (const Row& r : {Row {0, -15}, Row {1, -1}, Row {2, 0}, Row {3, 1}, Row {7, -1}, Row {-1, -1}})
        EXPECT_EQ(CPxThread::SystemPriority(CPxThread::Priority(r.priority)), r.level) << r.priority;
}
