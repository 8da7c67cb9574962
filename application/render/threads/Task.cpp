/*
 * Runs one function inline or on a thread of its own, with its state in atomics that the owner and
 * the thread share. Run reaps a finished thread, resets that state and starts the function; Stop
 * raises the request and joins.
 */
#include "application/render/threads/Task.h"

#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/ThreadPriority.h"

#include <system_error>

namespace {

std::atomic<bool> gThreadsEnabled {false};

} // namespace

CTask::~CTask()
{
    Stop();
}

void CTask::EnableTaskThreads()
{
    gThreadsEnabled.store(true, std::memory_order_release);
}

bool CTask::TaskThreadsEnabled()
{
    return gThreadsEnabled.load(std::memory_order_acquire);
}

int32_t CTask::Run(Function function)
{
    if (!Reap_())
        return kErrBusy;
    m_bStopRequested.store(false, std::memory_order_release);
    m_nResult.store(0, std::memory_order_release);
    // Set before the thread starts; set afterwards, it could overwrite the false of a function
    // that had already returned.
    m_bRunning.store(true, std::memory_order_release);
    if (TaskThreadsEnabled() && (m_nOptions & kOnThread) != 0) {
        try {
            m_thread = std::thread(Body_, this, function);
        } catch (const std::system_error&) {
            m_bRunning.store(false, std::memory_order_release);
            m_nResult.store(kErrCreation, std::memory_order_release);
        }
        return Result();
    }
    m_nResult.store(function(*this), std::memory_order_release);
    m_bRunning.store(false, std::memory_order_release);
    return Result();
}

int32_t CTask::Stop()
{
    if (!m_thread.joinable())
        return 0;
    RequestStop();
    // The function asking to stop its own task cannot wait for itself.
    if (m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    return 0;
}

void CTask::Body_(CTask* task, Function function)
{
    SysSetCurrentThreadPriority(CPxThread::SystemPriority(CPxThread::kAboveNormal));
    // The result goes in before the running flag drops, so an owner that sees IsRunning false also
    // reads the final result.
    task->m_nResult.store(function(*task), std::memory_order_release);
    task->m_bRunning.store(false, std::memory_order_release);
}

bool CTask::Reap_()
{
    if (!m_thread.joinable())
        return true;
    if (IsRunning())
        return false;
    // Run assigns a new thread to m_thread, and assigning to a joinable std::thread ends the
    // process.
    m_thread.join();
    return true;
}
