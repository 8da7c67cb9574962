// A function run for its owner, either directly or on a thread of its own. A function on a thread
// polls StopRequested and returns soon after it turns true: Stop and the destructor ask for that and
// wait until the function has returned, so no task ever outlives its record or is cut off midway.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class CTask {
public:
    // The function's result becomes the task's; a function that gives up on a stop request
    // answers 24 by convention.
    using Function = int32_t (*)(CTask& task);
    // Option bit: the task may run on a thread of its own.
    static constexpr uint32_t kOnThread = 0x1;
    // The result before the first run.
    static constexpr int32_t kNotRun = 15;

    CTask() = default;
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;
    ~CTask();

    // Tasks run on threads only after this was called once in the process.
    static void EnableTaskThreads();
    static bool TaskThreadsEnabled();

    // With threads enabled and option kOnThread: starts the function on a new thread at above
    // normal priority and answers 0 (13 when the system cannot start a thread; 18 while an earlier
    // run still goes on). Otherwise calls the function and answers its result.
    [[nodiscard]] int32_t Run(Function function);
    // Asks a running thread to stop and waits for it (from the task's own thread it only asks); 0.
    int32_t Stop();
    // Asks a running thread to stop without waiting.
    void RequestStop() { m_bStopRequested.store(true, std::memory_order_release); }

    bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire); }
    bool StopRequested() const { return m_bStopRequested.load(std::memory_order_acquire); }
    int32_t Result() const { return m_nResult.load(std::memory_order_acquire); }

    uint32_t m_nOptions = 0;
    // A word for the function's own use, 0 at construction.
    uintptr_t m_nUserWord = 0;

private:
    static void Body_(CTask* task, Function function);
    // Joins a thread whose function has returned; false while it still runs.
    bool Reap_();

    std::atomic<bool> m_bRunning {false};
    std::atomic<bool> m_bStopRequested {false};
    std::atomic<int32_t> m_nResult {kNotRun};
    std::thread m_thread;
};
