// A table of tasks that may each run on a thread of its own, made at construction and owned: the
// destructor stops and waits for every running task before it deletes them.
#pragma once

#include "application/render/threads/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTaskTable {
public:
    // count tasks with option CTask::kOnThread; fewer (Count) when memory runs out.
    explicit CTaskTable(uint32_t count);
    CTaskTable(const CTaskTable&) = delete;
    CTaskTable& operator=(const CTaskTable&) = delete;
    // Asks every task to stop first, so that they wind down together, then waits for each.
    ~CTaskTable();

    uint32_t Count() const { return uint32_t(m_tasks.size()); }
    CTask& Task(uint32_t index) const { return *m_tasks[index]; }
    // True when a task runs and has not failed to start.
    bool AnyTaskRunning() const;

    // The processors of the system.
    static uint32_t SystemProcessorCount();

private:
    std::vector<std::unique_ptr<CTask>> m_tasks;
};
