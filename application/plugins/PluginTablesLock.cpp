/*
 * Keeps one recursive mutex for the process, with a count of threads inside the lock call.
 */
#include "application/plugins/PluginTablesLock.h"

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex& Mutex_()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<int32_t> waiting_ {0};

void Lock_()
{
    // Counted before the call, so a thread that has to block is already visible to Waiting.
    ++waiting_;
    Mutex_().lock();
    --waiting_;
}

} // namespace

CPluginTablesLock::CPluginTablesLock()
{
    Lock_();
}

CPluginTablesLock::~CPluginTablesLock()
{
    Mutex_().unlock();
}

void CPluginTablesLock::HoldTables()
{
    Lock_();
}

void CPluginTablesLock::ReleaseTables()
{
    Mutex_().unlock();
}

int32_t CPluginTablesLock::Waiting()
{
    return waiting_.load();
}
