// The refused-request mode of a test run: T55_POOL_FAIL_AT=n refuses the n-th request to the data
// pool and T55_POOL_FAIL_EVERY=n every n-th, counted afresh for each test case (or fuzz input), so a
// run shows what a caller does when memory runs out at that point.
#pragma once

#include "framework/foundation/MemPool.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace pool_failures {

inline uint32_t FromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' && value <= UINT32_MAX ? uint32_t(value) : 0;
}

// True when the environment asks for refused requests.
inline bool Wanted()
{
    return FromEnvironment("T55_POOL_FAIL_AT") != 0 || FromEnvironment("T55_POOL_FAIL_EVERY") != 0;
}

// Starts the count afresh on the data pool with the environment's settings.
inline void Arm()
{
    if (CMemPool* pool = CMemPool::Data())
        pool->FailRequests(FromEnvironment("T55_POOL_FAIL_AT"), FromEnvironment("T55_POOL_FAIL_EVERY"));
}

// The requests refused since the count began, less those refused to memory recovery while it ran
// for another request. With a pool limit of 0 (T55_POOL_LIMIT_ZERO=1, see TestMain.cpp) recovery runs
// before each request and purges unheld spool blocks, and its own requests share the count: a
// refusal there leaves a block unpurged, which the caller need not notice, so a read may succeed.
inline uint64_t RefusedToTheCaller()
{
    const CMemPool* pool = CMemPool::Data();
    return pool ? pool->RefusedRequests() - pool->RefusedInRecovery() : 0;
}

// A test's own set-up (its fixture, the files and blocks it reads from) is not what a run with refused
// requests examines: for the life of this scope the data pool neither counts nor refuses requests.
class CSetUpScope {
public:
    CSetUpScope()
    {
        if (CMemPool* pool = CMemPool::Data())
            pool->PauseRefusals();
    }
    ~CSetUpScope() { End(); }
    CSetUpScope(const CSetUpScope&) = delete;
    CSetUpScope& operator=(const CSetUpScope&) = delete;

    // The set-up ends before the scope does: requests are counted and refused again.
    void End()
    {
        if (CMemPool* pool = CMemPool::Data(); pool && !m_ended)
            pool->ResumeRefusals();
        m_ended = true;
    }

private:
    bool m_ended = false;
};

// False in a run with a pool limit of 0 (T55_POOL_LIMIT_ZERO=1, see TestMain.cpp): there each request
// first runs memory recovery, whose own requests share the count, so the n-th request is no longer
// the n-th of the code under test. A test that refuses each request in turn and must see every
// refusal reach its caller runs in the other runs.
inline bool CountsOnlyTheCallersRequests()
{
    const char* zero = std::getenv("T55_POOL_LIMIT_ZERO");
    return zero == nullptr || std::string_view(zero) != "1";
}

// Stops refusing requests.
inline void Disarm()
{
    if (CMemPool* pool = CMemPool::Data())
        pool->FailRequests(0, 0);
}

} // namespace pool_failures
