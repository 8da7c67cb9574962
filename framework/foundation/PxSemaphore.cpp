#include "framework/foundation/PxSemaphore.h"

CPxSemaphore::CPxSemaphore(uint32_t count)
    : m_count(count ? count : 1)
    , m_lock(std::make_shared<Lock>(m_count))
{
}

void CPxSemaphore::Lock::Acquire()
{
    int64_t left = units.load();
    while (left > 0)
        if (units.compare_exchange_weak(left, left - 1))
            return;
    // A sleeper is counted before it looks again, and a release adds its units before it looks
    // for sleepers, so one of the two always sees the other.
    std::unique_lock<std::mutex> hold(sleep);
    sleepers.fetch_add(1);
    for (;;) {
        left = units.load();
        while (left > 0)
            if (units.compare_exchange_weak(left, left - 1)) {
                sleepers.fetch_sub(1);
                return;
            }
        wake.wait(hold);
    }
}

void CPxSemaphore::Lock::Release(uint32_t count)
{
    units.fetch_add(int64_t(count));
    if (sleepers.load() == 0)
        return;
    const std::lock_guard<std::mutex> hold(sleep);
    wake.notify_all();
}

void CPxSemaphore::HoldMe()
{
    m_lock->mutex.lock();
    for (uint32_t i = 0; i < m_count; ++i)
        m_lock->Acquire();
}

void CPxSemaphore::ReleaseMe()
{
    m_lock->mutex.unlock();
    m_lock->Release(m_count);
}

void CPxSemaphore::SoftHoldMe()
{
    m_lock->Acquire();
}

void CPxSemaphore::SoftReleaseMe()
{
    m_lock->Release(1);
}
