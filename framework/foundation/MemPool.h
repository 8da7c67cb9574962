// The one memory pool behind every object of both deliverables. It counts the bytes it hands out
// against a soft limit and runs its recovery procedure when a request would pass the limit or the
// C heap refuses; it never refuses a request because of the limit. Blocks come zero-filled and
// 16-byte aligned; a zero-byte request yields the all-ones pointer, which Dispose ignores.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class CMemPool : public CBaseObject {
public:
    // need: bytes still wanted, lowered by what the procedure freed. The pool passes a null block.
    using RecvProc = void (*)(size_t& need, char* block, intptr_t userData);

    using BufferAllocProc = int16_t (*)(size_t size, intptr_t* handle);
    using BufferLockProc = char* (*)(intptr_t handle, uint8_t flag);
    using BufferUnlockProc = void (*)(intptr_t handle);
    using BufferFreeProc = void (*)(intptr_t handle);
    using BufferSpaceProc = size_t (*)();

    static char* const kAllOnes;

    // Recovery runs only on the thread that constructs the pool; requests on other threads skip it.
    explicit CMemPool(size_t size, RecvProc proc = nullptr, intptr_t userData = 0);
    CMemPool(const CMemPool&);
    CMemPool& operator=(const CMemPool&);
    ~CMemPool() override;

    // The process-wide pool. The first two sizes are accepted and ignored; the third is the limit.
    static bool Initialize(size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize);
    static bool Terminate();
    static CMemPool* Objects() { return data; }
    static CMemPool* SpObjects() { return data; }
    static CMemPool* Data() { return data; }

    // Uncounted C-heap storage, zero-filled, without a size word.
    static char* AllocateSys(size_t n);
    static void DisposeSys(void* p);
    static void DisposeSysHard(void* p);
    static size_t FreeTotalSys();
    static size_t FreeContiguousSys();
    static size_t TotalPhysicalSys();

    static void MemSet(char* p, uint8_t value, size_t n);
    // Fills n / 4 whole words; a remainder of 1 to 3 bytes is left untouched.
    static void MemSet(uint32_t* p, uint32_t value, size_t n);
    static void MemZero(void* p, size_t n);
    static void MemCopy(void* dst, const void* src, size_t n);
    // -1, 0 or 1 by the first differing byte, taken as unsigned.
    static int MemCompare(const void* a, const void* b, size_t n);
    void Set(char* p, uint8_t value, size_t n) const { MemSet(p, value, n); }
    void Set(uint32_t* p, uint32_t value, size_t n) const { MemSet(p, value, n); }
    void Zero(void* p, size_t n) const { MemZero(p, n); }
    void Copy(void* dst, const void* src, size_t n) const { MemCopy(dst, src, n); }
    int Compare(const void* a, const void* b, size_t n) const { return MemCompare(a, b, n); }

    char* Allocate(size_t n);
    void Dispose(char* p);

    // Refused requests, for tests of what a caller does when memory runs out: counting from this
    // call, Allocate returns null for the at-th request (0: none) and for every every-th (0: none).
    // Only requests on the pool's own thread and of at least one byte count, so a run repeats.
    void FailRequests(uint32_t at, uint32_t every);
    // Requests made between a pause and its resume are neither counted nor refused (a test's own
    // set-up around the code it refuses requests to); pauses nest.
    void PauseRefusals() { ++m_refusalsPaused; }
    void ResumeRefusals() { m_refusalsPaused -= m_refusalsPaused != 0; }
    // The requests counted since FailRequests, and those it refused: all of them, and those the
    // recovery procedure made itself while it ran for another request (a refusal there leaves some
    // memory unrecovered, not the other request unanswered).
    uint64_t CountedRequests() const { return m_requests; }
    uint64_t RefusedRequests() const { return m_refused; }
    uint64_t RefusedInRecovery() const { return m_refusedInRecovery; }

    size_t Size() const { return m_size; }
    size_t Used() const { return m_used.load(std::memory_order_relaxed); }
    size_t FreeTotal() const;
    size_t FreeContiguous() const { return FreeTotal(); }
    bool IsValid() const { return m_valid; }
    bool Recovering() const { return m_recovering; }

    RecvProc RecoveryProc() const { return m_recoveryProc; }
    void SetRecoveryProc(RecvProc proc) { m_recoveryProc = proc; }
    intptr_t RecoveryProcUserData() const { return m_recoveryUserData; }
    void SetRecoveryProcUserData(intptr_t data) { m_recoveryUserData = data; }

    bool MakeMinimumFree(size_t n);
    bool MakeMinimumFreeContiguous(size_t n);
    bool Recover(size_t n);
    bool RecoverContiguous(size_t n);
    // Runs the recovery procedure on the caller's counter unless it is missing or already running.
    void CallRecvProc(size_t& need);

    void OutsideAlloc_(size_t n) { m_used.fetch_add(n, std::memory_order_relaxed); }
    void OutsideDispose_(size_t n) { m_used.fetch_sub(n, std::memory_order_relaxed); }

    char* Select() const { return nullptr; }
    void Deselect(char*) const { }
    bool IsSelected() const { return true; }
    bool InPool(const void*) const { return true; }

    // A null argument installs that procedure's default.
    static void SetBufferProcs(BufferAllocProc alloc, BufferLockProc lock, BufferUnlockProc unlock,
        BufferFreeProc free, BufferSpaceProc space);
    [[nodiscard]] int32_t BufferAllocate(size_t size, intptr_t& handle);
    char* BufferLock(intptr_t handle);
    char* BufferAllocLock(size_t size, intptr_t& handle);
    void BufferUnlock(intptr_t handle);
    void BufferDispose(size_t size, intptr_t handle);
    static size_t BufferSpace();
    static bool BufferRecover(size_t n);

protected:
    // Allocate and Dispose without the limit test and without recovery.
    char* Alloc_(size_t n);
    void Free_(char* p);

private:
    char* Take_(size_t n);
    bool OnOwnerThread_() const { return std::this_thread::get_id() == m_owner; }

    static CMemPool* data;
    static CMemPool* objects;
    static CMemPool* spobjects;

    size_t m_size = 0;
    std::atomic<size_t> m_used = 0;
    RecvProc m_recoveryProc = nullptr;
    intptr_t m_recoveryUserData = 0;
    bool m_recovering = false;
    bool m_valid = false;
    uint32_t m_failAt = 0;
    uint32_t m_failEvery = 0;
    uint32_t m_refusalsPaused = 0;
    uint64_t m_requests = 0;
    uint64_t m_refused = 0;
    uint64_t m_refusedInRecovery = 0;
    std::thread::id m_owner = std::this_thread::get_id();
};
