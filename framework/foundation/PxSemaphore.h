// A lock with shared and exclusive holds: a soft hold takes one of count units, a hard hold takes the
// mutex and then every unit, so it waits for all soft holds to end and excludes new ones while it lasts.
// The thread that makes a hard hold releases it; a thread holding either kind must not ask again.
// Holds and releases that nobody waits for stay in user space: the units are an atomic count, and
// only a thread that finds none sleeps, and only a release that finds a sleeper wakes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CPxSemaphore {
public:
    // A count of 0 is taken as 1.
    explicit CPxSemaphore(uint32_t count = 1);

    // Copies refer to the same lock; it lives until the last copy goes.
    CPxSemaphore(const CPxSemaphore&) = default;
    CPxSemaphore& operator=(const CPxSemaphore&) = default;
    ~CPxSemaphore() = default;

    void HoldMe();
    void ReleaseMe();
    void SoftHoldMe();
    void SoftReleaseMe();

private:
    struct Lock {
        explicit Lock(uint32_t count)
            : units(int64_t(count))
        {
        }
        void Acquire();
        void Release(uint32_t count);

        std::mutex mutex;
        std::atomic<int64_t> units;
        std::atomic<uint32_t> sleepers {0};
        std::mutex sleep;
        std::condition_variable wake;
    };

    uint32_t m_count = 1;
    std::shared_ptr<Lock> m_lock;
};

// Holds a semaphore exclusively for the lifetime of a scope.
class CPxSemaphoreHolder {
public:
    explicit CPxSemaphoreHolder(CPxSemaphore& semaphore)
        : m_semaphore(semaphore)
    {
        m_semaphore.HoldMe();
    }
    ~CPxSemaphoreHolder() { m_semaphore.ReleaseMe(); }
    CPxSemaphoreHolder(const CPxSemaphoreHolder&) = delete;
    CPxSemaphoreHolder& operator=(const CPxSemaphoreHolder&) = delete;

private:
    CPxSemaphore& m_semaphore;
};

// Holds one unit of a semaphore for the lifetime of a scope.
class CPxSemaphoreSoftHolder {
public:
    explicit CPxSemaphoreSoftHolder(CPxSemaphore& semaphore)
        : m_semaphore(semaphore)
    {
        m_semaphore.SoftHoldMe();
    }
    ~CPxSemaphoreSoftHolder() { m_semaphore.SoftReleaseMe(); }
    CPxSemaphoreSoftHolder(const CPxSemaphoreSoftHolder&) = delete;
    CPxSemaphoreSoftHolder& operator=(const CPxSemaphoreSoftHolder&) = delete;

private:
    CPxSemaphore& m_semaphore;
};
