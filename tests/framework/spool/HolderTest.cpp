/*
 * Checks that a hold on a spool block lasts as long as the object that took it, and that scanners
 * and navigators hold their block in the same way while also bounding access to it. The blocks
 * live outside the inner scopes, so the hold count and the dirty state can be read after a
 * destructor has run. Failures during release are provoked by linking a block to a storage
 * procedure that rejects writes.
 */
#include "framework/spool/Holder.h"

#include "framework/foundation/iRange.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/SmNavigator.h"
#include "framework/spool/SmScanner.h"
#include "framework/spool/SpoolMem.h"
#include "tests/framework/spool/SpoolTestSupport.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <utility>

// A copy would release the same hold a second time, so only moves are allowed.
static_assert(!std::is_copy_constructible_v<CHolder> && !std::is_copy_assignable_v<CHolder>);
static_assert(std::is_nothrow_move_constructible_v<CHolder> && std::is_nothrow_move_assignable_v<CHolder>);
static_assert(!std::is_copy_constructible_v<CSmScanner> && !std::is_copy_constructible_v<CSmNavigator>);

namespace {

// Fails only the write message and passes the others to the standard procedure, so linking and
// unlinking still work.
bool FailWrite(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStWrite) {
        block->SetSmResult(-34);
        return false;
    }
    return CSpoolMem::StorageP(block, message, arg);
}

int g_errorCalls = 0;
void CountError(CHolder*, uint32_t)
{
    ++g_errorCalls;
}

} // namespace

TEST(Holder, HoldsForItsLifetimeAndReleasesWithItsFlags)
{
    CSpoolMem block(2);
    {
        // The true marks the contents as changed. The release passes that on, which is why the
        // block is dirty afterwards without a call to SetChanged.
        CHolder holder(&block, true);
        ASSERT_TRUE(holder.IsValid());
        EXPECT_TRUE(holder.IsHeld());
        EXPECT_EQ(block.HoldCount(), 1u);
        block.Get()[0] = 'h';
    }
    EXPECT_EQ(block.HoldCount(), 0u);
    EXPECT_TRUE(block.IsDirty());

    const bool holdNow = false;
    const CHolder none(&block, SReleasing {}, nullptr, holdNow);
    EXPECT_TRUE(none.IsValid());
    EXPECT_FALSE(none.Condition());
    EXPECT_EQ(block.HoldCount(), 0u);

    const CHolder empty;
    EXPECT_TRUE(empty.IsValid());
    EXPECT_FALSE(empty.Condition());
    EXPECT_EQ(empty.SpoolMem(), nullptr);
}

TEST(Holder, AMovedHoldIsReleasedExactlyOnce)
{
    CSpoolMem a(1), b(1);
    {
        CHolder first(&a);
        CHolder second(std::move(first));
        EXPECT_FALSE(first.IsHeld());
        EXPECT_TRUE(second.IsHeld());
        EXPECT_EQ(a.HoldCount(), 1u);

        CHolder other(&b);
        // The assignment has to drop the hold on b before it takes over the one on a, or b would
        // stay held for good.
        other = std::move(second);
        EXPECT_EQ(b.HoldCount(), 0u);
        EXPECT_EQ(a.HoldCount(), 1u);
        EXPECT_EQ(other.SpoolMem(), &a);
    }
    EXPECT_EQ(a.HoldCount(), 0u);
    EXPECT_EQ(b.HoldCount(), 0u);
}

TEST(Holder, AFailedReleaseCallsTheErrorProcedure)
{
    SOwnPoolEnv own(1 << 20);
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(own.env.Storage(), FailWrite));
    g_errorCalls = 0;
    {
        CHolder holder(&block, {.changed = true, .write = true}, CountError);
        ASSERT_TRUE(holder.IsHeld());
    }
    EXPECT_EQ(g_errorCalls, 1);
    // The data never reached storage, so the block must keep its dirty mark.
    EXPECT_TRUE(block.IsDirty());

    CTellCounter told(-34);
    testing::internal::CaptureStderr();
    {
        CHolder holder(&block, {.changed = true, .write = true});
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.count, 1);
    // FailWrite is still linked, so a write attempted while unlinking would fail again. Clearing
    // the mark leaves nothing to write.
    block.SetChanged(false);
    ASSERT_TRUE(block.Unlink(true));
}

TEST(SmScanner, CoversTheHeldBlockAndRefusesRangesOutsideIt)
{
    CSpoolMem block(12);
    {
        CSmScanner whole(&block, 4, nullptr, {.changed = true});
        ASSERT_TRUE(whole.IsValid());
        EXPECT_EQ(whole.Total(), 3u);
        EXPECT_TRUE(block.IsHeld());
        whole.GoAbs(2);
        whole.At()[0] = 's';
    }
    EXPECT_FALSE(block.IsHeld());
    // Ranges exclude their end: 1 to 3 covers entries 1 and 2, while 1 to 4 needs entry 3 of a
    // block that ends at entry 2.
    const CiRange inside(1, 3), outside(1, 4);
    const CSmScanner part(&block, 4, &inside);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(part.Total(), 2u);
    // Positions count from the start of the range, so 1 here is entry 2 of the block, where 's'
    // was written.
    EXPECT_EQ(part.AtAbs(1)[0], 's');
    const CSmScanner past(&block, 4, &outside);
    EXPECT_FALSE(past.IsValid());
}

TEST(SmNavigator, CoversTheHeldBlockAndRefusesAreasOutsideIt)
{
    CSpoolMem block(4 * 3 * 2);
    const CiRect inside(1, 1, 3, 3), outside(0, 0, 4, 3);
    {
        CSmNavigator nav(&block, 2, 4, &inside, 8, {.changed = true});
        ASSERT_TRUE(nav.IsValid());
        EXPECT_EQ(nav.TotalX(), 2u);
        EXPECT_EQ(nav.TotalY(), 2u);
        nav.At()[0] = 'n';
    }
    {
        CSmNavigator whole(&block, 2, 4, nullptr, 8);
        ASSERT_TRUE(whole.IsValid());
        EXPECT_EQ(whole.TotalY(), 3u);
        // Cell (1, 1) of the whole block is the first cell of the inside area, so the 'n' written
        // there shows up here.
        EXPECT_EQ(whole.AtAbs(1, 1)[0], 'n');
    }
    {
        const CSmNavigator past(&block, 2, 4, &outside, 8);
        EXPECT_FALSE(past.IsValid());
    }
    EXPECT_FALSE(block.IsHeld());
}
