#include "framework/spool/SpoolSys.h"

#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/framework/spool/SpoolTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBlock = 100;
// Room for three blocks of kBlock bytes with their size words, not for a fourth.
constexpr size_t kLimit = 350;

// Three subscribers of the own pool, held and changed in order: a is the least recently held.
struct SThree : SOwnPoolEnv {
    explicit SThree(CSpoolSys::ESortBy sortBy = CSpoolSys::kSortByAccess)
        : SOwnPoolEnv(kLimit, sortBy)
    {
        for (auto* sub : {&a, &b, &c}) {
            sub->reset(new CSubscriber(CSuCreation(&env, kBlock), CSuParms()));
            EXPECT_TRUE((*sub)->IsValid());
            EXPECT_TRUE((*sub)->Set('x'));
        }
    }
    // Subscribers leave before the environment.
    ~SThree()
    {
        a.reset();
        b.reset();
        c.reset();
    }

    std::unique_ptr<CSubscriber> a, b, c;
};

uint32_t g_clockMs = 0;
uint32_t FakeClock()
{
    return g_clockMs;
}

bool FailWrite(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStWrite) {
        block->SetSmResult(-34);
        return false;
    }
    return CSpoolMem::StorageP(block, message, arg);
}

std::vector<const CSpoolMem*> g_written;
bool RecordWrite(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStWrite)
        g_written.push_back(block);
    return CSpoolMem::StorageP(block, message, arg);
}

} // namespace

TEST(SpoolSys, APoolShortagePurgesTheLeastRecentlyHeldBlockAndStops)
{
    SThree three;
    // Subscribed last, held first: the stamp decides, not the order of subscription.
    three.c->Touch();
    three.a->Touch();
    three.b->Touch();
    char* extra = three.pool.Allocate(kBlock);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(three.c->IsAllocated());
    EXPECT_TRUE(three.a->IsAllocated());
    EXPECT_TRUE(three.b->IsAllocated());
    three.pool.Dispose(extra);

    // The purged data was written first.
    CHolder holder(three.c.get());
    ASSERT_TRUE(holder.IsHeld());
    EXPECT_EQ(three.c->Get()[kBlock - 1], 'x');
}

TEST(SpoolSys, ManyBlocksGoOldestFirstOverRoundsOfTouchesAndRecoveries)
{
    constexpr int kCount = 12;
    SOwnPoolEnv own(64 * 1024);
    CSuParms recording;
    recording.SetStorageP(RecordWrite);
    std::vector<std::unique_ptr<CSubscriber>> blocks;
    std::vector<int> oldestFirst;
    for (int i = 0; i < kCount; ++i) {
        blocks.emplace_back(new CSubscriber(CSuCreation(&own.env, kBlock), recording));
        ASSERT_TRUE(blocks.back()->Set('x'));
        oldestFirst.push_back(i);
    }
    const auto touch = [&](int i) {
        blocks[i]->Touch();
        oldestFirst.erase(std::find(oldestFirst.begin(), oldestFirst.end(), i));
        oldestFirst.push_back(i);
    };
    // Touches scattered over the list, repeated, at either end and none at all.
    const std::vector<std::vector<int>> rounds
        = {{5, 2, 9}, {0}, {11, 3, 3, 7}, {}, {1, 4, 6, 8, 10, 0}, {11}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
    for (const std::vector<int>& round : rounds) {
        for (const int i : round)
            touch(i);
        // Every block in one recovery, each written as it goes: oldest first.
        g_written.clear();
        size_t freed = 0;
        ASSERT_TRUE(own.env.RecoverAllMem(freed));
        std::vector<int> purged;
        for (const CSpoolMem* block : g_written) {
            for (int i = 0; i < kCount; ++i) {
                if (blocks[i].get() == block)
                    purged.push_back(i);
            }
        }
        EXPECT_EQ(purged, oldestFirst);
        // Back in and changed again, in the same order.
        for (const int i : std::vector<int>(oldestFirst)) {
            ASSERT_TRUE(blocks[i]->Set('x'));
            touch(i);
        }
    }
    blocks.clear();
}

// Recoveries that each need one block, with one block or a few touched in between: each takes the
// least recently held. A purge writes the changed block first, which stamps it as the newest.
TEST(SpoolSys, EachRecoveryTakesTheOldestWhateverWasTouchedSinceTheLast)
{
    constexpr int kCount = 6;
    SOwnPoolEnv own(64 * 1024);
    std::vector<std::unique_ptr<CSubscriber>> blocks;
    std::vector<int> oldestFirst;
    for (int i = 0; i < kCount; ++i) {
        blocks.emplace_back(new CSubscriber(CSuCreation(&own.env, kBlock), CSuParms()));
        ASSERT_TRUE(blocks.back()->Set('x'));
        oldestFirst.push_back(i);
    }
    const auto stamped = [&](int i) {
        oldestFirst.erase(std::find(oldestFirst.begin(), oldestFirst.end(), i));
        oldestFirst.push_back(i);
    };
    const std::vector<std::vector<int>> between = {{}, {3}, {}, {}, {0}, {5, 5}, {}, {2, 4}, {}};
    for (const std::vector<int>& touched : between) {
        for (const int i : touched) {
            blocks[i]->Touch();
            stamped(i);
        }
        const int oldest = oldestFirst.front();
        size_t need = 1;
        ASSERT_TRUE(own.env.RecoverMem(need));
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(blocks[i]->IsAllocated(), i != oldest) << i;
        stamped(oldest);
        // Back in: the only block touched before the next recovery unless the round touches more.
        ASSERT_TRUE(blocks[oldest]->Set('x'));
    }
    blocks.clear();
}

// Blocks that come and go between recoveries: each recovery still takes the least recently held of
// those left, whether the block that went was the one touched since or another, and a block that
// comes is the newest unless one is touched while it is made.
TEST(SpoolSys, BlocksComingAndGoingBetweenRecoveriesKeepTheOldestFirst)
{
    SOwnPoolEnv own(64 * 1024);
    std::vector<std::unique_ptr<CSubscriber>> blocks;
    std::vector<int> oldestFirst;
    const auto make = [&] {
        blocks.emplace_back(new CSubscriber(CSuCreation(&own.env, kBlock), CSuParms()));
        EXPECT_TRUE(blocks.back()->Set('x'));
        oldestFirst.push_back(int(blocks.size()) - 1);
    };
    const auto stamped = [&](int i) {
        oldestFirst.erase(std::find(oldestFirst.begin(), oldestFirst.end(), i));
        oldestFirst.push_back(i);
    };
    const auto drop = [&](int i) {
        blocks[i].reset();
        oldestFirst.erase(std::find(oldestFirst.begin(), oldestFirst.end(), i));
    };
    for (int i = 0; i < 6; ++i)
        make();
    struct SStep {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<SStep> steps = {
        {"the touched block goes",
            [&] {
                blocks[2]->Touch();
                drop(2);
            }},
        {"another block goes",
            [&] {
                // The oldest: left where it was, it would be taken next.
                blocks[1]->Touch();
                stamped(1);
                drop(4);
            }},
        {"a block comes", [&] { make(); }},
        {"a block comes while another is touched",
            [&] {
                blocks[0]->Touch();
                stamped(0);
                make();
                blocks[1]->Touch();
                stamped(1);
            }},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const int oldest = oldestFirst.front();
        size_t need = 1;
        ASSERT_TRUE(own.env.RecoverMem(need));
        for (int i = 0; i < int(blocks.size()); ++i) {
            if (blocks[i]) {
                EXPECT_EQ(blocks[i]->IsAllocated(), i != oldest) << i;
            }
        }
        stamped(oldest);
        ASSERT_TRUE(blocks[oldest]->Set('x'));
    }
    blocks.clear();
}

// The one block that became purgeable since the last full recovery goes: the next recovery finds
// nothing to take, and a block released after that is taken by the one after.
TEST(SpoolSys, TheOnlyPurgeableBlockGoingLeavesNothingToTake)
{
    SThree three;
    auto heldA = std::make_unique<CHolder>(three.a.get());
    const CHolder heldB(three.b.get());
    size_t freed = 0;
    ASSERT_TRUE(three.env.RecoverAllMem(freed));
    EXPECT_EQ(freed, kBlock);
    ASSERT_TRUE(three.c->Set('y'));
    three.c.reset();
    size_t need = 1;
    ASSERT_TRUE(three.env.RecoverMem(need));
    EXPECT_EQ(need, 1u);
    EXPECT_TRUE(three.a->IsAllocated());
    heldA.reset();
    ASSERT_TRUE(three.env.RecoverMem(need));
    EXPECT_EQ(need, 0u);
    EXPECT_FALSE(three.a->IsAllocated());
    EXPECT_TRUE(three.b->IsAllocated());
}

// After a recovery that purged every block it could, the next one still finds each block that has
// become purgeable since, whichever way it became so.
TEST(SpoolSys, ABlockThatBecomesPurgeableAfterAFullRecoveryIsTakenByTheNext)
{
    struct SWay {
        const char* name;
        // Keeps a from being purged by the first recovery; what it returns lets a be purged.
        std::function<std::function<void()>(SThree&)> keep;
    };
    const std::vector<SWay> ways = {
        {"released",
            [](SThree& t) {
                auto held = std::make_shared<CHolder>(t.a.get());
                return std::function<void()>([held]() mutable { held.reset(); });
            }},
        {"purge enabled",
            [](SThree& t) {
                t.a->SetPurgeDisabled(true);
                return std::function<void()>([&t] { t.a->SetPurgeDisabled(false); });
            }},
        {"subscribed with storage",
            [](SThree& t) {
                EXPECT_TRUE(t.a->Unsubscribe());
                EXPECT_TRUE(t.a->Set('y'));
                return std::function<void()>([&t] { EXPECT_TRUE(t.a->Subscribe(CSuParms())); });
            }},
    };
    for (const SWay& way : ways) {
        SCOPED_TRACE(way.name);
        SThree three;
        const std::function<void()> free = way.keep(three);
        size_t freed = 0;
        ASSERT_TRUE(three.env.RecoverAllMem(freed));
        EXPECT_EQ(freed, 2u * kBlock);
        ASSERT_TRUE(three.env.RecoverAllMem(freed));
        EXPECT_EQ(freed, 0u);
        free();
        ASSERT_TRUE(three.env.RecoverAllMem(freed));
        EXPECT_EQ(freed, kBlock);
        EXPECT_FALSE(three.a->IsAllocated());
    }
}

// A block listed by a second system tells only the first of its holds: the second still orders and
// purges it as it should.
TEST(SpoolSys, ASecondSystemListingABlockStillPurgesItOldestFirst)
{
    SThree three;
    SOwnPoolEnv other(1 << 20);
    for (const auto* sub : {&three.c, &three.a})
        ASSERT_TRUE(other.env.SubscribeToSSCF(sub->get(), CSpoolSys::SSCFProc, 0));
    size_t freed = 0;
    ASSERT_TRUE(other.env.RecoverAllMem(freed));
    EXPECT_EQ(freed, 2u * kBlock);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(three.c->Set('z'));
        ASSERT_TRUE(three.a->Set('z'));
        size_t need = 1;
        ASSERT_TRUE(other.env.RecoverMem(need));
        EXPECT_FALSE(three.c->IsAllocated());
        EXPECT_TRUE(three.a->IsAllocated());
        // The other way round.
        ASSERT_TRUE(three.c->Set('z'));
        need = 1;
        ASSERT_TRUE(other.env.RecoverMem(need));
        EXPECT_FALSE(three.a->IsAllocated());
        EXPECT_TRUE(three.c->IsAllocated());
        ASSERT_TRUE(other.env.RecoverAllMem(freed));
    }
    for (const auto* sub : {&three.c, &three.a})
        ASSERT_TRUE(other.env.RemoveFromSSCF(sub->get()));
}

TEST(SpoolSys, RecoveryStopsOnceTheNeedIsMetAndNeverTakesHeldBlocks)
{
    SThree three;
    CHolder held(three.a.get());
    size_t need = kBlock + 1;
    ASSERT_TRUE(three.env.RecoverMem(need));
    EXPECT_EQ(need, 0u);
    EXPECT_TRUE(three.a->IsAllocated());
    EXPECT_FALSE(three.b->IsAllocated());
    EXPECT_FALSE(three.c->IsAllocated());

    size_t small = 1;
    ASSERT_TRUE(three.env.RecoverMem(small));
    EXPECT_EQ(small, 1u);
    EXPECT_TRUE(three.a->IsAllocated());
}

TEST(SpoolSys, PurgeDisabledBlocksStayWhateverTheirAge)
{
    SThree three;
    three.a->SetPurgeDisabled(true);
    size_t freed = 0;
    ASSERT_TRUE(three.env.RecoverAllMem(freed));
    EXPECT_EQ(freed, 2u * kBlock);
    EXPECT_TRUE(three.a->IsAllocated());
}

TEST(SpoolSys, FiguresCountPurgeableHeldAndLogicalBytes)
{
    SThree three;
    CHolder held(three.a.get());
    ASSERT_TRUE(three.c->Purge());
    size_t recoverable = 0, used = 0, logical = 0;
    ASSERT_TRUE(three.env.RecoverableMem(recoverable));
    ASSERT_TRUE(three.env.UsedMem(used));
    ASSERT_TRUE(three.env.UsedLogicalMem(logical));
    EXPECT_EQ(recoverable, kBlock);
    EXPECT_EQ(used, 2u * kBlock);
    EXPECT_EQ(logical, 3u * kBlock);

    size_t asked = 0;
    ASSERT_TRUE(three.recover.UsedLogicalMem(asked));
    EXPECT_EQ(asked, 3u * kBlock);
}

TEST(SpoolSys, ByPriorityTheLowestPriorityGoesFirst)
{
    SThree three(CSpoolSys::kSortByPriority);
    ASSERT_TRUE(three.env.SetSSCFSubscriberPriority(three.c.get(), 1));
    ASSERT_TRUE(three.env.SetSSCFSubscriberPriority(three.b.get(), 2));
    EXPECT_TRUE(three.env.Unsorted());
    size_t need = 1;
    ASSERT_TRUE(three.env.RecoverMem(need));
    EXPECT_FALSE(three.env.Unsorted());
    EXPECT_FALSE(three.c->IsAllocated());
    EXPECT_TRUE(three.a->IsAllocated());
    EXPECT_TRUE(three.b->IsAllocated());
}

TEST(SpoolSys, WriteAllStopsAtTheFirstBlockThatCannotBeWritten)
{
    SOwnPoolEnv own(1 << 20, CSpoolSys::kSortNone);
    CSuParms failing;
    failing.SetStorageP(FailWrite);
    CSubscriber good(CSuCreation(&own.env, 4), CSuParms());
    CSubscriber bad(CSuCreation(&own.env, 4), failing);
    CSubscriber after(CSuCreation(&own.env, 4), CSuParms());
    for (CSubscriber* s : {&good, &bad, &after})
        ASSERT_TRUE(s->Set('w'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(own.env.WriteAll());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(good.IsDirty());
    EXPECT_TRUE(bad.IsDirty());
    EXPECT_TRUE(after.IsDirty());
    bad.SetChanged(false);
    EXPECT_TRUE(own.env.WriteAll());
}

TEST(SpoolSys, ReportablePurgeFailuresAreToldOncePer180Ticks)
{
    SOwnPoolEnv own(1 << 20);
    CSuParms failing;
    failing.SetStorageP(FailWrite);
    CSubscriber bad(CSuCreation(&own.env, 4), failing);
    ASSERT_TRUE(bad.Set('f'));

    CTimer::SetClock(FakeClock);
    const auto failAt = [&](uint32_t ticks) {
        g_clockMs = ticks * 50 / 3;
        size_t need = 1;
        own.env.RecoverMem(need);
        EXPECT_EQ(need, 1u);
    };
    testing::internal::CaptureStderr();
    failAt(60000); // sets the latest failure, whatever came before
    CTellCounter told(9);
    failAt(61200);
    failAt(61200 + 120);
    EXPECT_EQ(told.count, 1);
    failAt(61200 + 120 + 179);
    EXPECT_EQ(told.count, 1);
    failAt(61200 + 120 + 179 + 180);
    EXPECT_EQ(told.count, 2);
    testing::internal::GetCapturedStderr();
    CTimer::SetClock(nullptr);
    EXPECT_TRUE(bad.IsDirty());
    EXPECT_TRUE(bad.IsAllocated());
}

TEST(SpoolSys, AnAllocationOffTheMainThreadSkipsRecovery)
{
    SThree three;
    char* extra = nullptr;
    std::thread worker([&] { extra = three.pool.Allocate(kBlock); });
    worker.join();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(three.a->IsAllocated());
    EXPECT_TRUE(three.b->IsAllocated());
    EXPECT_TRUE(three.c->IsAllocated());
    three.pool.Dispose(extra);
}

TEST(SpoolSys, AJoinedSystemLeavesTheRecoveryListWhenDestroyed)
{
    CMemRecover& list = CApplCore::appl_->MemRecoverCF();
    intptr_t id = 0;
    {
        CSpoolEnv env;
        id = reinterpret_cast<intptr_t>(&env);
        int32_t priority = 0;
        ASSERT_TRUE(list.GetMRCFSubscriberPriority(id, priority));
        EXPECT_EQ(priority, CSpoolSys::kDefaultRecoveryPriority);
    }
    EXPECT_FALSE(list.IsMRCFSubscriber(id));
}
