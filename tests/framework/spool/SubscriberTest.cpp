/*
 * Exercises a CSubscriber on a live CSpoolEnv: joining a system, paging its block out and back,
 * moving to another system and swapping with a second subscriber. Purge puts the data out of
 * memory and Held brings it back through a CHolder, so an equal string shows that the content
 * survived. After a refused call the reason is read from SmResult.
 */
#include "framework/spool/Subscriber.h"

#include "framework/foundation/CmFile.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Copies exactly Size() bytes while the holder lives, so the block needs no terminator. A failed
// hold yields a marker text, which fails the caller's comparison without touching Get().
std::string Held(CSpoolMem& block)
{
    CHolder holder(&block);
    return holder.IsHeld() ? std::string(block.Get(), block.Size()) : "<not held>";
}

} // namespace

TEST(SuParms, DefaultsNameTheDefaultProceduresAndPriority)
{
    const CSuParms parms;
    EXPECT_FALSE(parms.Restore());
    EXPECT_EQ(parms.SmReference().DataR(), CSmRef::kNoEntry);
    EXPECT_EQ(parms.SmReference().PersR(), CSmRef::kNoEntry);
    EXPECT_EQ(parms.StorageP(), &CSpoolMem::StorageP);
    EXPECT_EQ(parms.SSCFProc(), &CSpoolSys::SSCFProc);
    EXPECT_EQ(parms.Priority(), 0x3FFFFFFF);
}

TEST(Subscriber, SubscribingTwiceOrRestoringOutsideAResourceEnvironmentIsRefused)
{
    CSpoolEnv env;
    CSubscriber sub(CSuCreation(&env, 4), CSuParms());
    ASSERT_TRUE(sub.IsValid());
    EXPECT_FALSE(sub.Subscribe(CSuParms()));
    EXPECT_EQ(sub.SmResult(), 15);

    // Built without CSuParms, so it is valid but not subscribed. The refused restore leaves that
    // state unchanged, which is why the plain Subscribe at the end still succeeds.
    CSubscriber later(CSuCreation(&env, 4));
    ASSERT_TRUE(later.IsValid());
    EXPECT_FALSE(later.DoesSubscribe());
    CSuParms restore;
    restore.SetRestore(true);
    EXPECT_FALSE(later.Subscribe(restore));
    EXPECT_EQ(later.SmResult(), 16);
    EXPECT_FALSE(later.IsLinked());
    EXPECT_FALSE(later.Unsubscribe());
    EXPECT_TRUE(later.Subscribe(CSuParms()));
    EXPECT_TRUE(later.IsLinked());
}

TEST(Subscriber, DataRoundTripsThroughTheSpoolFile)
{
    CSpoolEnv env;
    CSubscriber sub(CSuCreation(&env, 6), CSuParms());
    ASSERT_TRUE(sub.IsValid());
    {
        CHolder holder(&sub, true);
        ASSERT_TRUE(holder.IsHeld());
        std::memcpy(sub.Get(), "paging", 6);
    }
    // In the pool-limit-0 mode any allocation may have purged it already.
    EXPECT_TRUE(sub.Purge() || !sub.IsAllocated());
    EXPECT_FALSE(sub.IsAllocated());
    EXPECT_EQ(Held(sub), "paging");
}

TEST(Subscriber, MovingBetweenSystemsKeepsTheData)
{
    CSpoolEnv first, second;
    CSubscriber sub(CSuCreation(&first, 5), CSuParms());
    ASSERT_TRUE(sub.Set('m'));
    ASSERT_TRUE(sub.Purge() || !sub.IsAllocated());

    // The move ends the subscription with the old system and makes no new one: both system
    // pointers name the second environment, yet it lists the block only after Subscribe.
    ASSERT_TRUE(sub.MoveToSystem(&second, true));
    EXPECT_FALSE(sub.DoesSubscribe());
    EXPECT_FALSE(sub.IsLinked());
    EXPECT_FALSE(first.IsSSCFSubscriber(&sub));
    EXPECT_EQ(sub.SystemPhy(), &second);
    EXPECT_EQ(sub.SystemLog(), &second);

    ASSERT_TRUE(sub.Subscribe(CSuParms()));
    EXPECT_TRUE(second.IsSSCFSubscriber(&sub));
    EXPECT_TRUE(sub.Purge() || !sub.IsAllocated());
    EXPECT_EQ(Held(sub), "mmmmm");
}

TEST(Subscriber, SwapNeedsTheSameSystemsAndExchangesTheBlocks)
{
    CSpoolEnv env, other;
    CSubscriber a(CSuCreation(&env, 2), CSuParms());
    CSubscriber b(CSuCreation(&env, 3), CSuParms());
    CSubscriber c(CSuCreation(&other, 3), CSuParms());
    ASSERT_TRUE(a.Set('a'));
    ASSERT_TRUE(b.Set('b'));
    // The resource link is part of what Swap exchanges: it is set on a and found on b afterwards,
    // with identity 5.
    a.LinkResourceRef(CResRef("ixtx", 5));
    EXPECT_FALSE(a.Swap(c));
    ASSERT_TRUE(a.Swap(b));
    EXPECT_EQ(Held(a), "bbb");
    EXPECT_EQ(Held(b), "aa");
    EXPECT_TRUE(b.HasResourceLink());
    EXPECT_EQ(b.ResourceRef().Identity(), 5);
    EXPECT_FALSE(a.HasResourceLink());
}
