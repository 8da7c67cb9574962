/*
 * Passes closures between threads under one lock, which is held to move them but not while they
 * run.
 */
#include "application/ui/MainThreadQueue.h"

#include "platform/InputWait.h"

#include <utility>

CMainThreadQueue& CMainThreadQueue::Program()
{
    static CMainThreadQueue queue;
    return queue;
}

void CMainThreadQueue::Enqueue(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_work.push_back(std::move(work));
    }
    px::WakeMainLoop();
}

uint32_t CMainThreadQueue::Deliver()
{
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Swapping the whole queue out lets a running closure call Enqueue without blocking on the
        // lock.
        work.swap(m_work);
    }
    for (const auto& item : work)
        item();
    return uint32_t(work.size());
}

uint32_t CMainThreadQueue::Waiting() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return uint32_t(m_work.size());
}
