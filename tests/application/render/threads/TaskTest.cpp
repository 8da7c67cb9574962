/*
 * Tests that a task's Run, Stop and Result agree, both when the work runs inside the call and when
 * it runs on a thread. The threaded cases use a function that loops until a stop is requested and
 * then bumps a shared counter, so reading the counter after Stop or a destructor shows whether
 * that call really waited. Each threaded test therefore sets the counter to zero first.
 */
#include "application/render/threads/Task.h"
#include "application/render/threads/TaskTable.h"

#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

std::atomic<int32_t> gFinished {0};

// Runs until asked to stop, then answers 24.
int32_t UntilStopped(CTask& task)
{
    while (!task.StopRequested())
        CPxThread::doEvents();
    // Counted before returning, so a caller that has waited for the function to end sees its
    // increment.
    ++gFinished;
    return kErrCancelled;
}

int32_t AnswersSeven(CTask& task)
{
    task.m_nUserWord = 1;
    return 7;
}

TEST(Task, RunsDirectlyWithoutTheThreadOptionAndKeepsTheResult)
{
    CTask::EnableTaskThreads();
    CTask task;
    EXPECT_EQ(task.Result(), CTask::kNotRun);
    EXPECT_EQ(task.m_nUserWord, 0u);
    EXPECT_EQ(task.Run(&AnswersSeven), 7);
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(task.m_nUserWord, 1u);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(task.Stop(), 0);
}

TEST(Task, StopAsksTheThreadToStopAndWaitsForIt)
{
    CTask::EnableTaskThreads();
    gFinished = 0;
    CTask task;
    task.m_nOptions = CTask::kOnThread;
    // On a thread, Run answers 0 for a successful start; the function's own code is read later
    // through Result.
    ASSERT_EQ(task.Run(&UntilStopped), 0);
    EXPECT_TRUE(task.IsRunning());
    // A second run while the first goes on is refused.
    EXPECT_EQ(task.Run(&UntilStopped), kErrBusy);
    EXPECT_EQ(task.Stop(), 0);
    EXPECT_EQ(gFinished, 1);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(task.Result(), kErrCancelled);
    // The task runs again once stopped; its destructor stops it too.
    {
        CTask again;
        again.m_nOptions = CTask::kOnThread;
        ASSERT_EQ(again.Run(&UntilStopped), 0);
    }
    // One run ended by Stop plus one ended by the destructor of again makes 2.
    EXPECT_EQ(gFinished, 2);
}

TEST(TaskTable, TheDestructorStopsEveryRunningTaskAndWaits)
{
    CTask::EnableTaskThreads();
    gFinished = 0;
    {
        CTaskTable table(3);
        ASSERT_EQ(table.Count(), 3u);
        EXPECT_FALSE(table.AnyTaskRunning());
        for (uint32_t i = 0; i < table.Count(); ++i) {
            EXPECT_EQ(table.Task(i).m_nOptions, CTask::kOnThread);
            ASSERT_EQ(table.Task(i).Run(&UntilStopped), 0);
        }
        EXPECT_TRUE(table.AnyTaskRunning());
        EXPECT_EQ(table.Task(1).Stop(), 0);
        EXPECT_EQ(gFinished, 1);
        EXPECT_TRUE(table.AnyTaskRunning());
    }
    // Task 1 was counted at its own Stop; the table's destructor adds tasks 0 and 2.
    EXPECT_EQ(gFinished, 3);
    EXPECT_GE(CTaskTable::SystemProcessorCount(), 1u);
}

} // namespace
