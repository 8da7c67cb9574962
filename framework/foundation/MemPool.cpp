/*
 * Serves zeroed memory from the C heap and counts it against a limit that triggers recovery
 * instead of refusing outright. Allocate runs the recovery procedure through CallRecvProc when the
 * limit would be passed, then Take_ gets the block and charges it to the use count; Dispose reads
 * that charge back from the block's header. The Buffer functions manage a second kind of storage
 * through replaceable procedures shared by all pools. Initialize sets up the data pool, and
 * Terminate deletes the static pools.
 */
#include "framework/foundation/MemPool.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The header in front of every pooled payload: the counted size (request + 4), padded so that the
// payload keeps malloc's 16-byte alignment.
constexpr size_t kHeader = 16;
constexpr size_t kSizeWord = 4;
static_assert(kHeader >= sizeof(size_t) && kHeader % 16 == 0);

// Reports success but leaves the handle alone, so with the default procedures BufferAllocate
// yields handle 0 and BufferLock then gives null.
int16_t DefaultBufferAlloc(size_t, intptr_t*)
{
    return 0;
}
char* DefaultBufferLock(intptr_t, uint8_t)
{
    return nullptr;
}
void DefaultBufferUnlock(intptr_t) { }
void DefaultBufferFree(intptr_t) { }
size_t DefaultBufferSpace()
{
    return CMemPool::TotalPhysicalSys();
}

CMemPool::BufferAllocProc gAllocProc = DefaultBufferAlloc;
CMemPool::BufferLockProc gLockProc = DefaultBufferLock;
CMemPool::BufferUnlockProc gUnlockProc = DefaultBufferUnlock;
CMemPool::BufferFreeProc gFreeProc = DefaultBufferFree;
CMemPool::BufferSpaceProc gSpaceProc = DefaultBufferSpace;

} // namespace

// Non-null answer to a zero-byte request. No storage lies behind it, so it must not be
// dereferenced, and Dispose ignores it.
char* const CMemPool::kAllOnes = reinterpret_cast<char*>(~uintptr_t(0));
CMemPool* CMemPool::data = nullptr;
CMemPool* CMemPool::objects = nullptr;
CMemPool* CMemPool::spobjects = nullptr;

// size reserves nothing; it is the level of use past which Allocate calls proc.
CMemPool::CMemPool(size_t size, RecvProc proc, intptr_t userData)
{
    m_size = size;
    m_recoveryProc = proc;
    m_recoveryUserData = userData;
    m_valid = true;
}

CMemPool::CMemPool(const CMemPool& other)
    : CBaseObject(other)
{
    Fatality_(__FILE__, __LINE__, "CMemPool: illegal copy constructor");
}

// A pool is never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CMemPool& CMemPool::operator=(const CMemPool&)
{
    Fatality_(__FILE__, __LINE__, "CMemPool: illegal operator=()");
}

CMemPool::~CMemPool()
{
    // The pool's own storage came from the C heap: unhook it first so operator delete frees it there.
    if (m_valid && data == this)
        data = nullptr;
    m_valid = false;
}

bool CMemPool::Initialize(size_t, size_t, size_t dataPoolSize)
{
    if (data)
        return data->IsValid();
    CMemPool* pool = nullptr;
    if (PoolCreate(pool, dataPoolSize) != kErrNone)
        return false;
    if (!pool->IsValid()) {
        delete pool;
        return false;
    }
    data = pool;
    return true;
}

bool CMemPool::Terminate()
{
    for (CMemPool** p : {&data, &spobjects, &objects}) {
        CMemPool* pool = *p;
        *p = nullptr;
        delete pool;
    }
    return true;
}

// A request for zero bytes takes one, so a null result means failure. These blocks carry no pool
// header and must go to DisposeSys, not Dispose.
char* CMemPool::AllocateSys(size_t n)
{
    return static_cast<char*>(std::calloc(n ? n : 1, 1));
}

void CMemPool::DisposeSys(void* p)
{
    std::free(p);
}

void CMemPool::DisposeSysHard(void* p)
{
    std::free(p);
}

size_t CMemPool::FreeTotalSys()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
}

size_t CMemPool::FreeContiguousSys()
{
    return FreeTotalSys();
}

size_t CMemPool::TotalPhysicalSys()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
}

void CMemPool::MemSet(char* p, uint8_t value, size_t n)
{
    std::memset(p, value, n);
}

void CMemPool::MemSet(uint32_t* p, uint32_t value, size_t n)
{
    for (size_t i = 0; i < n / 4; ++i)
        p[i] = value;
}

void CMemPool::MemZero(void* p, size_t n)
{
    std::memset(p, 0, n);
}

void CMemPool::MemCopy(void* dst, const void* src, size_t n)
{
    std::memmove(dst, src, n);
}

int CMemPool::MemCompare(const void* a, const void* b, size_t n)
{
    const int r = std::memcmp(a, b, n);
    return (r > 0) - (r < 0);
}

void CMemPool::CallRecvProc(size_t& need)
{
    // The thread first: the recovery state belongs to the pool's thread and is not read elsewhere.
    if (!OnOwnerThread_() || !m_recoveryProc || m_recovering)
        return;
    // Allocations made by the procedure itself can come back here and must not start a nested
    // recovery. need goes in and out: callers take 0 as fully met, so when the procedure does not
    // run, the unchanged value reads as no progress.
    m_recovering = true;
    m_recoveryProc(need, nullptr, m_recoveryUserData);
    m_recovering = false;
}

char* CMemPool::Take_(size_t n)
{
    if (n > SIZE_MAX - kHeader)
        return nullptr;
    char* block = static_cast<char*>(std::calloc(1, n + kHeader));
    if (!block)
        return nullptr;
    // A request of 100 takes 116 bytes from the heap and charges 104. The charge is stored so that
    // Dispose subtracts exactly the same amount.
    const size_t counted = n + kSizeWord;
    std::memcpy(block, &counted, sizeof counted);
    m_used.fetch_add(counted, std::memory_order_relaxed);
    return block + kHeader;
}

char* CMemPool::Allocate(size_t n)
{
    if (n == 0)
        return kAllOnes;
    if ((m_failAt != 0 || m_failEvery != 0) && m_refusalsPaused == 0 && OnOwnerThread_()) {
        // Counting starts at 1, so m_failAt = 3 refuses the third request and m_failEvery = 4 the
        // fourth, eighth and so on; 0 turns either off.
        ++m_requests;
        if (m_requests == m_failAt || (m_failEvery != 0 && m_requests % m_failEvery == 0)) {
            ++m_refused;
            if (m_recovering)
                ++m_refusedInRecovery;
            return nullptr;
        }
    }
    size_t need = 0;
    // The limit is soft: past it the recovery procedure is called, but Take_ is tried whatever
    // that achieved.
    if (Used() + n > m_size) {
        need = n;
        CallRecvProc(need);
    }
    if (char* p = Take_(n))
        return p;
    // The C heap refused without a recovery having run for this request: recover once, retest the
    // limit as a fresh request would, and try again; then make one final attempt.
    if (need == 0) {
        // need is also 0 here when the first recovery met the request in full, so that case gets a
        // second round too.
        need = n;
        CallRecvProc(need);
        if (Used() + n > m_size) {
            need = n;
            CallRecvProc(need);
        }
        if (char* p = Take_(n))
            return p;
    }
    return Take_(n);
}

void CMemPool::FailRequests(uint32_t at, uint32_t every)
{
    m_failAt = at;
    m_failEvery = every;
    m_requests = 0;
    m_refused = 0;
    m_refusedInRecovery = 0;
}

void CMemPool::Dispose(char* p)
{
    if (!p || p == kAllOnes)
        return;
    char* block = p - kHeader;
    size_t counted = 0;
    std::memcpy(&counted, block, sizeof counted);
    m_used.fetch_sub(counted, std::memory_order_relaxed);
    std::free(block);
}

// Skips the simulated refusals, the limit and recovery, yet the bytes are still charged to the
// pool.
char* CMemPool::Alloc_(size_t n)
{
    return n == 0 ? kAllOnes : Take_(n);
}

void CMemPool::Free_(char* p)
{
    Dispose(p);
}

size_t CMemPool::FreeTotal() const
{
    const size_t used = Used();
    // Use can exceed the soft limit, and the plain difference would then wrap to a huge value.
    return used < m_size ? m_size - used : 0;
}

bool CMemPool::MakeMinimumFree(size_t n)
{
    const size_t free = FreeTotal();
    if (n <= free)
        return true;
    size_t need = n - free;
    CallRecvProc(need);
    return need == 0;
}

bool CMemPool::MakeMinimumFreeContiguous(size_t n)
{
    return n <= FreeTotal() || RecoverContiguous(n);
}

bool CMemPool::Recover(size_t n)
{
    size_t need = n;
    CallRecvProc(need);
    return need == 0;
}

bool CMemPool::RecoverContiguous(size_t n)
{
    // A trial allocation, released at once, gives the answer; on the way it can run recovery and
    // counts as a request for FailRequests.
    char* p = Allocate(n);
    if (!p)
        return false;
    Dispose(p);
    return true;
}

void CMemPool::SetBufferProcs(BufferAllocProc alloc, BufferLockProc lock, BufferUnlockProc unlock,
    BufferFreeProc free, BufferSpaceProc space)
{
    // A null argument puts the default back, so the Buffer functions call through these pointers
    // without testing them.
    gAllocProc = alloc ? alloc : DefaultBufferAlloc;
    gLockProc = lock ? lock : DefaultBufferLock;
    gUnlockProc = unlock ? unlock : DefaultBufferUnlock;
    gFreeProc = free ? free : DefaultBufferFree;
    gSpaceProc = space ? space : DefaultBufferSpace;
}

int32_t CMemPool::BufferAllocate(size_t size, intptr_t& handle)
{
    handle = 0;
    if (gAllocProc(size, &handle) != 0) {
        size_t need = size;
        CallRecvProc(need);
        // The second attempt is made only when recovery met the whole need; otherwise 9 replaces
        // the procedure's own code.
        if (need != 0)
            return 9;
        if (const int16_t code = gAllocProc(size, &handle))
            return code;
    }
    OutsideAlloc_(size);
    return 0;
}

char* CMemPool::BufferLock(intptr_t handle)
{
    return gLockProc(handle, 1);
}

char* CMemPool::BufferAllocLock(size_t size, intptr_t& handle)
{
    if (BufferAllocate(size, handle) != 0)
        return nullptr;
    char* p = gLockProc(handle, 1);
    if (!p) {
        OutsideDispose_(size);
        gFreeProc(handle);
        handle = 0;
    }
    return p;
}

void CMemPool::BufferUnlock(intptr_t handle)
{
    gUnlockProc(handle);
}

void CMemPool::BufferDispose(size_t size, intptr_t handle)
{
    OutsideDispose_(size);
    gFreeProc(handle);
}

size_t CMemPool::BufferSpace()
{
    const size_t avail = FreeTotalSys();
    const size_t space = gSpaceProc();
    return space > avail ? space : avail;
}

bool CMemPool::BufferRecover(size_t n)
{
    if (!data)
        return false;
    size_t need = n;
    data->CallRecvProc(need);
    // Any change to need counts as success here, whereas Recover wants it down to 0.
    return need != n;
}
