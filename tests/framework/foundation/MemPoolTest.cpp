/*
 * Tests CMemPool: how it counts bytes, when it calls the recovery procedure, how FailRequests
 * makes chosen requests fail, and how the process-wide pool backs CBaseObject storage. Most tests
 * build a pool of their own, so its counters start from zero, and hand the recovery procedure its
 * state as an integer that is cast back to a pointer. Tests on the process pool compare with the
 * usage found at the start or switch refusals off again, because the rest of the program shares
 * it. What ends the program or removes that pool runs in a child process.
 */
#include "framework/foundation/MemPool.h"

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/PxThread.h"
#include "framework/foundation/Selector.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Counts the recovery calls of a pool and the needs they were given.
struct SRecovery {
    int calls = 0;
    std::vector<size_t> needs;
    size_t frees = 0; // lowered from the need on every call
    CMemPool* allocateFrom = nullptr;
};

// need goes in as the bytes wanted and comes out as the bytes still missing: with frees = 30 a
// need of 40 leaves 10. The std::min keeps the unsigned subtraction from wrapping when more is
// freed than was asked for.
void CountingRecovery(size_t& need, char* block, intptr_t user)
{
    auto* r = reinterpret_cast<SRecovery*>(user);
    EXPECT_EQ(block, nullptr);
    ++r->calls;
    r->needs.push_back(need);
    need -= std::min(need, r->frees);
    if (r->allocateFrom)
        r->allocateFrom->Dispose(r->allocateFrom->Allocate(64));
}

} // namespace

TEST(MemPool, AllocateCountsRequestPlusSizeWordAndZeroFills)
{
    CMemPool pool(1 << 20);
    const size_t before = pool.Used();
    char* p = pool.Allocate(10);
    ASSERT_NE(p, nullptr);
    // 10 bytes requested plus a 4-byte size word make 14. Padding for the 16-byte alignment is not
    // counted.
    EXPECT_EQ(pool.Used(), before + 14);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], 0) << i;
    pool.Dispose(p);
    EXPECT_EQ(pool.Used(), before);
}

TEST(MemPool, PayloadsAre16ByteAligned)
{
    CMemPool pool(1 << 20);
    std::vector<char*> blocks;
    for (size_t n : {1u, 3u, 10u, 17u, 100u, 4095u})
        blocks.push_back(pool.Allocate(n));
    for (char* p : blocks) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        pool.Dispose(p);
    }
    EXPECT_EQ(pool.Used(), 0u);
}

TEST(MemPool, AllocateZeroReturnsAllOnes)
{
    SRecovery r;
    CMemPool pool(0, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    char* p = pool.Allocate(0);
    // An empty request gets an all-ones pointer, which is neither null nor usable memory. Dispose
    // accepts it, as it does null, without changing the count. Even a limit of 0 causes no
    // recovery for it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), ~uintptr_t(0));
    EXPECT_EQ(pool.Used(), 0u);
    pool.Dispose(p);
    pool.Dispose(nullptr);
    EXPECT_EQ(pool.Used(), 0u);
    EXPECT_EQ(r.calls, 0);
}

TEST(MemPool, RequestPastLimitRecoversOnceWithTheRequestAndSucceeds)
{
    SRecovery r;
    CMemPool pool(100, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    char* small = pool.Allocate(50);
    EXPECT_EQ(r.calls, 0);
    char* big = pool.Allocate(80);
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(r.calls, 1);
    // The procedure is told the requested 80 bytes, without the size word. It frees nothing here,
    // and the allocation still succeeds with 138 bytes counted against a limit of 100, so the
    // limit triggers recovery but does not refuse memory.
    EXPECT_EQ(r.needs[0], 80u);
    EXPECT_EQ(pool.Used(), 54u + 84u);
    EXPECT_FALSE(pool.Recovering());
    pool.Dispose(small);
    pool.Dispose(big);
}

TEST(MemPool, LimitZeroRecoversOnEveryAllocation)
{
    SRecovery r;
    CMemPool pool(0, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    for (int i = 0; i < 3; ++i)
        pool.Dispose(pool.Allocate(8));
    EXPECT_EQ(r.calls, 3);
}

TEST(MemPool, AllocationInsideRecoveryNeverReentersIt)
{
    SRecovery r;
    CMemPool pool(0, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    r.allocateFrom = &pool;
    // With a limit of 0 the allocation made inside the procedure is over the limit as well.
    // Without a guard it would call the procedure again and recurse without end.
    char* p = pool.Allocate(32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.calls, 1);
    pool.Dispose(p);
    EXPECT_EQ(pool.Used(), 0u);
}

TEST(MemPool, OtherThreadsSkipRecovery)
{
    SRecovery r;
    CMemPool pool(0, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    char* p = nullptr;
    // The join comes before p is read, so the main thread sees the finished result. The bytes
    // still count in the shared total: 16 + 4 = 20.
    std::thread([&] { p = pool.Allocate(16); }).join();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(pool.Used(), 20u);
    pool.Dispose(p);
}

// Workers started and stopped over and over allocate while the main thread's allocations recover:
// under ThreadSanitizer no worker may touch the recovery state.
TEST(MemPool, WorkersAllocateWhileTheMainThreadRecovers)
{
    SRecovery r;
    CMemPool pool(0, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    struct SWork {
        CMemPool* pool;
        std::atomic<bool> stop {false};
        std::atomic<int> rounds {0};
    } work {&pool};
    CPxThread::Function allocate = [](void* argument) {
        auto* w = static_cast<SWork*>(argument);
        for (int i = 0; i < 200 && !w->stop.load(); ++i)
            w->pool->Dispose(w->pool->Allocate(size_t(16 + i)));
        w->rounds.fetch_add(1);
    };
    constexpr int kWorkers = 4;
    constexpr int kGenerations = 5;
    int mainAllocations = 0;
    for (int generation = 0; generation < kGenerations; ++generation) {
        // Copies of a thread object share its thread, so each worker is made on its own.
        std::vector<CPxThread> workers;
        workers.reserve(kWorkers);
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back(allocate);
        for (CPxThread& worker : workers)
            ASSERT_EQ(worker.run(&work, CPxThread::kNormal), 0);
        // Each generation makes at least one main-thread allocation and goes on until no worker
        // runs, so recoveries overlap with the workers' allocations.
        for (bool running = true; running;) {
            pool.Dispose(pool.Allocate(32));
            ++mainAllocations;
            running = false;
            for (const CPxThread& worker : workers)
                running = running || worker.isRunning();
        }
    }
    EXPECT_EQ(work.rounds.load(), kWorkers * kGenerations);
    // With a limit of 0 each main-thread allocation recovers exactly once. Any recovery started by
    // a worker would push the count above mainAllocations.
    EXPECT_EQ(r.calls, mainAllocations);
    EXPECT_EQ(pool.Used(), 0u);
}

TEST(MemPool, RecoverAndMakeMinimumFreeReportWhetherTheNeedWasMet)
{
    SRecovery r;
    CMemPool pool(100, CountingRecovery, reinterpret_cast<intptr_t>(&r));
    char* p = pool.Allocate(56); // 60 counted, 40 free
    EXPECT_TRUE(pool.MakeMinimumFree(40));
    EXPECT_EQ(r.calls, 0);
    r.frees = 30;
    EXPECT_FALSE(pool.MakeMinimumFree(80)); // needs 40, only 30 freed
    EXPECT_EQ(r.needs.back(), 40u);
    // Recover succeeds when the procedure brings the need down to 0: 30 freed bytes cover 25 but
    // leave 1 of 31.
    EXPECT_TRUE(pool.Recover(25));
    EXPECT_FALSE(pool.Recover(31));
    EXPECT_TRUE(pool.MakeMinimumFreeContiguous(1000));
    pool.Dispose(p);
}

TEST(MemPool, OutsideBytesAreCounted)
{
    CMemPool pool(100);
    pool.OutsideAlloc_(30);
    EXPECT_EQ(pool.Used(), 30u);
    EXPECT_EQ(pool.FreeTotal(), 70u);
    // 130 bytes are now counted against a limit of 100. The free total stops at 0, where an
    // unsigned 100 - 130 would wrap to a huge number.
    pool.OutsideAlloc_(100);
    EXPECT_EQ(pool.FreeTotal(), 0u);
    pool.OutsideDispose_(130);
    EXPECT_EQ(pool.Used(), 0u);
}

TEST(MemPool, DefaultBuffersAllocateNothingAndLockFails)
{
    CMemPool pool(1000);
    // The 7 shows that the call really clears the handle. The 100 bytes are counted although no
    // buffer exists, so BufferDispose has to take them off again, while the failed BufferAllocLock
    // leaves nothing counted.
    intptr_t handle = 7;
    EXPECT_EQ(pool.BufferAllocate(100, handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(pool.Used(), 100u);
    pool.BufferDispose(100, handle);
    EXPECT_EQ(pool.BufferAllocLock(100, handle), nullptr);
    EXPECT_EQ(pool.Used(), 0u);
    EXPECT_GT(CMemPool::BufferSpace(), 0u);
}

TEST(MemPool, MemoryHelpers)
{
    uint32_t words[3] = {0, 0, 0xAAAAAAAAu};
    // The length is in bytes, but only whole words are written: 10 bytes cover two words, and the
    // third keeps its old value.
    CMemPool::MemSet(words, 0x01020304u, 10);
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ(words[1], 0x01020304u);
    EXPECT_EQ(words[2], 0xAAAAAAAAu);
    const unsigned char a[] = {0x61, 0x62, 0x63};
    const unsigned char b[] = {0x61, 0x62, 0x64};
    EXPECT_EQ(CMemPool::MemCompare(a, b, 3), -1);
    EXPECT_EQ(CMemPool::MemCompare(b, a, 3), 1);
    EXPECT_EQ(CMemPool::MemCompare(a, b, 2), 0);
    char overlap[] = "abcdef";
    // Source and target overlap by three bytes. A plain forward copy would repeat the first letter
    // and give "aaaaaf".
    CMemPool::MemCopy(overlap + 1, overlap, 4);
    EXPECT_STREQ(overlap, "aabcdf");
}

TEST(MemPool, ProcessPoolBacksEveryRecordAndSelects)
{
    ASSERT_NE(CMemPool::Data(), nullptr);
    EXPECT_EQ(CMemPool::Objects(), CMemPool::Data());
    EXPECT_EQ(CMemPool::SpObjects(), CMemPool::Data());
    const size_t before = CMemPool::Data()->Used();
    auto* object = new CBaseObject;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 16, 0u);
    EXPECT_EQ(CMemPool::Data()->Used(), before + sizeof(CBaseObject) + 4);
    delete object;
    EXPECT_EQ(CMemPool::Data()->Used(), before);
    const CSelector selection(CMemPool::Objects());
    EXPECT_EQ(selection.Pool(), CMemPool::Data());
}

// The child collects its checks in ok and reports them through its exit status, 0 or 2, because a
// failed expectation inside the child would not be counted by the parent.
TEST(MemPool, WithoutPoolRecordsComeFromTheCHeapAndTerminateTwiceIsHarmless)
{
    // In a child process: the process pool of this program stays untouched.
    EXPECT_EXIT(
        {
            CMemPool::Terminate();
            bool ok = CMemPool::Data() == nullptr && CMemPool::Objects() == nullptr;
            CMemPool::Terminate();
            auto* object = new CBaseObject;
            ok = ok && object != nullptr;
            delete object;
            ok = ok && CMemPool::Initialize(0x600000, 1, 1 << 24) && CMemPool::Data()->Size() == (1u << 24);
            CMemPool::Terminate();
            std::_Exit(ok ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemPool, CopyingAPoolEndsTheProgram)
{
    CMemPool pool(10);
    EXPECT_EXIT({ CMemPool copy(pool); }, testing::ExitedWithCode(1), "CMemPool: illegal copy constructor");
}

TEST(MemPool, FailRequestsRefusesTheAtThAndEveryEveryThRequestFromItsCall)
{
    // The two settings work side by side: at refuses one request, every refuses each multiple. So
    // {3, 5} refuses 3, 5 and 10, and in {6, 3} the sixth meets both rules but is refused once.
    struct SCase {
        uint32_t at, every;
        std::vector<int> refused; // 1-based among the first 12 requests
    };
    const SCase cases[] = {
        {0, 0, {}},
        {1, 0, {1}},
        {5, 0, {5}},
        {0, 4, {4, 8, 12}},
        {3, 5, {3, 5, 10}},
        {6, 3, {3, 6, 9, 12}},
    };
    for (const SCase& c : cases) {
        CMemPool pool(1 << 20);
        // Requests before the call are not counted.
        pool.Dispose(pool.Allocate(8));
        pool.FailRequests(c.at, c.every);
        std::vector<int> refused;
        for (int i = 1; i <= 12; ++i) {
            EXPECT_EQ(pool.Allocate(0), CMemPool::kAllOnes) << "an empty request is never refused";
            char* p = pool.Allocate(24);
            if (!p)
                refused.push_back(i);
            pool.Dispose(p);
        }
        EXPECT_EQ(refused, c.refused) << "at " << c.at << " every " << c.every;
        EXPECT_EQ(pool.RefusedRequests(), c.refused.size());
        // Empty requests are left out, so the 24 calls count as 12. With both settings 0 the
        // counting is off altogether.
        EXPECT_EQ(pool.CountedRequests(), c.at || c.every ? 12u : 0u);
        EXPECT_EQ(pool.Used(), 0u);
        // Set again, the count starts afresh; set to nothing, nothing is refused.
        pool.FailRequests(1, 0);
        EXPECT_EQ(pool.Allocate(8), nullptr);
        pool.FailRequests(0, 0);
        char* p = pool.Allocate(8);
        EXPECT_NE(p, nullptr);
        pool.Dispose(p);
    }
}

// Paused, requests are neither counted nor refused; pauses nest, and a resume without a pause is none.
TEST(MemPool, FailRequestsSkipsWhatIsAskedWhilePaused)
{
    CMemPool pool(1 << 20);
    pool.FailRequests(0, 1);
    // This resume has no pause to undo and must not be remembered, or it would cancel the first of
    // the two pauses below.
    pool.ResumeRefusals();
    EXPECT_EQ(pool.Allocate(8), nullptr);
    pool.PauseRefusals();
    pool.PauseRefusals();
    char* p = pool.Allocate(8);
    EXPECT_NE(p, nullptr);
    pool.Dispose(p);
    pool.ResumeRefusals();
    p = pool.Allocate(8);
    EXPECT_NE(p, nullptr);
    pool.Dispose(p);
    pool.ResumeRefusals();
    EXPECT_EQ(pool.Allocate(8), nullptr);
    // Only the first and the last request were counted. The two made under the pauses left no
    // trace, though one of them came after the first of the two resumes.
    EXPECT_EQ(pool.CountedRequests(), 2u);
    EXPECT_EQ(pool.RefusedRequests(), 2u);
    pool.FailRequests(0, 0);
}

// Requests the recovery procedure makes while it runs for another count in turn with the caller's,
// and a refusal among them is told apart from one of the caller's own.
TEST(MemPool, FailRequestsTellsTheRecoveryProceduresRefusalsApart)
{
    struct SRecovery {
        CMemPool* pool = nullptr;
        int refusedToIt = 0;
        static void Run(size_t& need, char*, intptr_t data)
        {
            auto* self = reinterpret_cast<SRecovery*>(data);
            char* p = self->pool->Allocate(16);
            self->refusedToIt += p == nullptr;
            // Dispose takes null without effect, so a refused request needs no branch of its own
            // here.
            self->pool->Dispose(p);
            need = 0;
        }
    } recovery;
    // A limit of 0: each request runs the procedure first, so they alternate caller, procedure.
    CMemPool pool(0, SRecovery::Run);
    recovery.pool = &pool;
    pool.SetRecoveryProcUserData(reinterpret_cast<intptr_t>(&recovery));
    pool.FailRequests(2, 5);
    int refusedToCaller = 0;
    for (int i = 0; i < 3; ++i) {
        char* p = pool.Allocate(8);
        refusedToCaller += p == nullptr;
        pool.Dispose(p);
    }
    // The caller's 1 runs the procedure's 2 (refused, the at-th), the caller's 3 its 4; the caller's 5
    // (the every-th) is refused before any recovery.
    EXPECT_EQ(pool.CountedRequests(), 5u);
    EXPECT_EQ(pool.RefusedRequests(), 2u);
    EXPECT_EQ(pool.RefusedInRecovery(), 1u);
    EXPECT_EQ(recovery.refusedToIt, 1);
    EXPECT_EQ(refusedToCaller, 1);
    pool.FailRequests(0, 0);
    EXPECT_EQ(pool.RefusedInRecovery(), 0u);
    EXPECT_EQ(pool.Used(), 0u);
}

TEST(MemPool, FailRequestsLeavesOtherThreadsAndRecordsOfTheProcessPoolAlone)
{
    CMemPool* pool = CMemPool::Data();
    ASSERT_NE(pool, nullptr);
    // From here on each non-empty request this thread makes to the process pool is refused, so the
    // worker's success shows that other threads are exempt.
    pool->FailRequests(0, 1);
    char* other = nullptr;
    std::thread worker([&] { other = pool->Allocate(16); });
    worker.join();
    EXPECT_NE(other, nullptr);
    pool->Dispose(other);
    // A record's storage comes from the process pool and is refused like any request.
    auto* record = new CBaseObject;
    // The new expression itself yields null when the storage is refused, so code that creates
    // records has to test the pointer.
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(pool->RefusedRequests(), 1u);
    // The process pool outlives this test. Leaving the refusals on would make later allocations in
    // the same program fail.
    pool->FailRequests(0, 0);
    delete record;
}
