#include "framework/foundation/PxSemaphore.h"

CPxSemaphore::CPxSemaphore(uint32_t count)
    : m_count(count ? count : 1)
    , m_lock(std::make_shared<Lock>(m_count))
{
}

void CPxSemaphore::HoldMe()
{
    m_lock->mutex.lock();
    for (uint32_t i = 0; i < m_count; ++i)
        m_lock->units.acquire();
}

void CPxSemaphore::ReleaseMe()
{
    m_lock->mutex.unlock();
    m_lock->units.release(std::ptrdiff_t(m_count));
}

void CPxSemaphore::SoftHoldMe()
{
    m_lock->units.acquire();
}

void CPxSemaphore::SoftReleaseMe()
{
    m_lock->units.release();
}
