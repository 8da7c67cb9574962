#include "framework/foundation/PxSemaphore.h"

CPxSemaphore::CPxSemaphore(uint32_t count)
    : count_(count ? count : 1), lock_(std::make_shared<Lock>(count_))
{
}

void CPxSemaphore::HoldMe()
{
    lock_->mutex.lock();
    for (uint32_t i = 0; i < count_; ++i)
        lock_->units.acquire();
}

void CPxSemaphore::ReleaseMe()
{
    lock_->mutex.unlock();
    lock_->units.release(std::ptrdiff_t(count_));
}

void CPxSemaphore::SoftHoldMe()
{
    lock_->units.acquire();
}

void CPxSemaphore::SoftReleaseMe()
{
    lock_->units.release();
}
