/*
 * Builds tasks that may use threads and winds them down together: the destructor only raises the
 * stop requests, and destroying the vector afterwards joins each thread through ~CTask.
 */
#include "application/render/threads/TaskTable.h"

#include <new>
#include <thread>

CTaskTable::CTaskTable(uint32_t count)
{
    try {
        m_tasks.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            m_tasks.push_back(std::make_unique<CTask>());
            m_tasks.back()->m_nOptions = CTask::kOnThread;
        }
    } catch (const std::bad_alloc&) {
        // The table keeps the tasks made so far.
    }
}

CTaskTable::~CTaskTable()
{
    for (const std::unique_ptr<CTask>& task : m_tasks)
        task->RequestStop();
}

bool CTaskTable::AnyTaskRunning() const
{
    for (const std::unique_ptr<CTask>& task : m_tasks)
        if (task->IsRunning() && task->Result() == 0)
            return true;
    return false;
}

uint32_t CTaskTable::SystemProcessorCount()
{
    const unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency answers 0 when the number is unknown; callers then get 1.
    return count != 0 ? count : 1;
}
