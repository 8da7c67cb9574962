// Work for the main thread: other threads enqueue closures that hold copies of what they carry, and
// the main loop delivers them in order at each heartbeat. The interface is touched only by the main
// thread this way.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class CMainThreadQueue {
public:
    // The program's queue, delivered by the application's heartbeat.
    static CMainThreadQueue& Program();

    void Enqueue(std::function<void()> work);
    // Runs what waited when the call began; what is enqueued meanwhile waits for the next call. The
    // count run. Main thread only.
    uint32_t Deliver();
    uint32_t Waiting() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
};
