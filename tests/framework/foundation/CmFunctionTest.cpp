/*
 * Calls lists of registered procedures and checks which ones run, in what order, and what they
 * change. The fixture's Member procedure logs its identity in gLog, performs the action stored in
 * its entry and returns the stored answer, so a test sets up a scenario with Add and then compares
 * the log. Removal and appending happen while Execute or ExecuteBackwards is still walking the
 * list. The notification tests do the same with Listener and gTold. The memory recovery tests
 * register holders whose identity is their own address and follow one byte counter from member to
 * member.
 */
#include "framework/foundation/CmFunction.h"

#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/Notification.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Members record their identity when called; each entry's Data0 is its answer, Data1 an action.
struct SLog {
    std::vector<intptr_t> calls;
    // The list under test, reached through a global because a member procedure gets no list
    // argument. SetUp must set it before a member runs.
    CCmFunction* list = nullptr;
};
SLog gLog;

enum EAction : intptr_t { eNothing, eRemoveSelf, eRemovePrevious, eRemoveLast, eAppend };

int32_t Member(intptr_t id, const CCFEntryParms*, CCFEntryData* data)
{
    gLog.calls.push_back(id);
    // Action and answer are read before the list changes, so a removal that shifts or drops
    // entries cannot alter what this call returns.
    const intptr_t action = data->Data1();
    const int32_t answer = int32_t(data->Data0());
    CCmFunction& list = *gLog.list;
    switch (action) {
    case eRemoveSelf:
        list.RemoveMember(list.IdToEntry(id));
        break;
    case eRemovePrevious:
        // Finds its victim by identity, so the tests must number neighbours consecutively.
        list.RemoveMember(list.IdToEntry(id - 1));
        break;
    case eRemoveLast:
        list.RemoveAt(list.Count() - 1);
        break;
    case eAppend: {
        // Cleared before AddMember, so that a later run would not append again and the entry is
        // not written to after the table may have grown.
        data->SetData1(eNothing);
        // Member 1 appends identity 10, which cannot be confused with the small numbers given to
        // Add.
        const CCFEntry entry(id * 10, Member);
        list.AddMember(&entry);
        break;
    }
    default:
        break;
    }
    return answer;
}

class CmFunction : public testing::Test {
protected:
    void SetUp() override
    {
        gLog = SLog();
        gLog.list = &m_list;
    }
    void Add(intptr_t id, int32_t answer = 0, EAction action = eNothing)
    {
        // The answer goes into Data0 and the action into Data1, where Member looks for them.
        const CCFEntry entry(id, Member, 0, 0, CCFEntryData(answer, action));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(m_list.AddMember(&entry));
    }
    CCmFunction m_list;
};

} // namespace

TEST_F(CmFunction, ForwardRunStopsAtTheFirstNonZeroAnswer)
{
    Add(1);
    Add(2, 7);
    Add(3);
    EXPECT_EQ(m_list.Execute(static_cast<const CCFEntryParms*>(nullptr)), 7);
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {1, 2}));
}

TEST_F(CmFunction, BackwardRunStartsAtTheLastMember)
{
    Add(1);
    Add(2, 7);
    Add(3);
    // Member 3 answers 0 and the run goes on; member 2 answers 7 and ends it, so 1 is not called.
    EXPECT_EQ(m_list.ExecuteBackwards(nullptr), 7);
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {3, 2}));
    // The backward direction lasts for that run only and does not stay set on the list.
    EXPECT_FALSE(m_list.Backwards());
}

TEST_F(CmFunction, MemberRemovingItselfDoesNotHideTheNext)
{
    Add(1);
    // Removing 2 at index 1 moves 3 into index 1. A run that simply stepped to index 2 would call
    // 4 and miss 3.
    Add(2, 0, eRemoveSelf);
    Add(3);
    Add(4);
    EXPECT_EQ(m_list.Execute(nullptr), 0);
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {1, 2, 3, 4}));
    EXPECT_EQ(m_list.Count(), 3u);
    EXPECT_EQ(m_list.IdToEntry(2), nullptr);
}

TEST_F(CmFunction, MemberRemovingAnEarlierOneDoesNotHideTheNext)
{
    Add(1);
    // Here the removed entry lies before the running one: 2 slides to index 0 and 3 to index 1, so
    // the position has to move back with them.
    Add(2, 0, eRemovePrevious);
    Add(3);
    static_cast<void>(m_list.Execute(nullptr));
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {1, 2, 3}));
}

TEST_F(CmFunction, BackwardRunSurvivesRemovals)
{
    Add(1);
    Add(2);
    Add(3, 0, eRemoveSelf);
    Add(4, 0, eRemoveLast);
    static_cast<void>(m_list.ExecuteBackwards(nullptr));
    // 4 removes itself as the last member; 3 removes itself; 2 and 1 still run.
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {4, 3, 2, 1}));
    EXPECT_EQ(m_list.Count(), 2u);
}

TEST_F(CmFunction, RemovingTheLastRemainingMemberEndsTheRun)
{
    // Member 1 is running when it removes 2, so the run must look at the current count, not the
    // one it started with.
    Add(1, 0, eRemoveLast);
    Add(2);
    static_cast<void>(m_list.Execute(nullptr));
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {1}));
}

TEST_F(CmFunction, MembersAppendedDuringARunAreReached)
{
    // Entry 10 lands behind 2 while 1 is running and is still called in the same run.
    Add(1, 0, eAppend);
    Add(2);
    static_cast<void>(m_list.Execute(nullptr));
    EXPECT_EQ(gLog.calls, (std::vector<intptr_t> {1, 2, 10}));
}

TEST_F(CmFunction, RemoveMemberRefusesAddressesOutsideTheTable)
{
    Add(1);
    // Same identity and procedure as the stored member, but at another address. RemoveMember goes
    // by where the entry lies, not by what it contains.
    const CCFEntry stranger(1, Member);
    EXPECT_FALSE(m_list.RemoveMember(&stranger));
    EXPECT_FALSE(m_list.RemoveMember(nullptr));
    // Starts at 9 so that the expected 0 proves the index was written.
    uint32_t index = 9;
    ASSERT_NE(m_list.IdToEntry(1, index), nullptr);
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(m_list.RemoveAllMembers());
    EXPECT_EQ(m_list.Count(), 0u);
    EXPECT_EQ(m_list.Execute(nullptr), 0);
}

TEST(CmFunctionOrder, IdentitiesAndPrioritiesCompareThreeWay)
{
    // A subtraction would overflow here and call the larger one smaller.
    const CCFEntry low(INTPTR_MIN + 1), high(INTPTR_MAX);
    EXPECT_LT(CCmFunction::IdentitySortP(low, high), 0);
    EXPECT_GT(CCmFunction::IdentitySortP(high, low), 0);
    EXPECT_EQ(CCmFunction::IdentitySortP(high, high), 0);
    // Subtracting these gives -4294967277, which wraps to +19 in 32 bits and would put p1 after
    // p2.
    const CCFEntry p1(0, nullptr, -0x7FFFFFFF), p2(0, nullptr, 0x7FFFFFEE);
    EXPECT_LT(CNotification::PrioritySortP(p1, p2), 0);
}

namespace {

std::vector<intptr_t> gTold;

// The cast to CNotificationParms is unchecked, so this procedure may run only from a list told
// with such parameters. Answering 0 lets the next subscriber be told.
int32_t Listener(intptr_t id, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* n = static_cast<const CNotificationParms*>(parms);
    EXPECT_STREQ(n->Selector(), "ping");
    EXPECT_EQ(n->Value(), 5);
    EXPECT_EQ(n->Par0(), 6);
    gTold.push_back(id);
    return 0;
}

} // namespace

TEST(Notification, SubscribersAreToldInPriorityOrder)
{
    gTold.clear();
    CNotification n;
    ASSERT_TRUE(n.SubscribeTo(1, Listener, 5));
    ASSERT_TRUE(n.SubscribeTo(2, Listener, -2));
    // Shares priority 5 with subscriber 1, so the expected order 2, 1, 3 also shows that equal
    // priorities keep their order of subscription.
    ASSERT_TRUE(n.SubscribeTo(3, Listener, 5));
    // Subscribing only marks the list as unsorted; the sort has been done by the time Tell
    // returns.
    EXPECT_TRUE(n.Unsorted());
    static_cast<void>(n.Tell("ping", 5, 6));
    EXPECT_FALSE(n.Unsorted());
    EXPECT_EQ(gTold, (std::vector<intptr_t> {2, 1, 3}));

    // The order becomes -10, -2, 5, that is 3, 2, 1.
    ASSERT_TRUE(n.SetSubscriberPriority(3, -10));
    gTold.clear();
    static_cast<void>(n.Tell(CNotificationParms("ping", 0, 5, 6)));
    EXPECT_EQ(gTold, (std::vector<intptr_t> {3, 2, 1}));
}

TEST(Notification, IdentityOperations)
{
    CNotification n;
    n.SubscribeTo(7, Listener, 1);
    // An identity may be subscribed twice. Lookups and RemoveFrom act on the first match, so the
    // entry with priority 2 shows up only once the one with priority 1 is gone.
    n.SubscribeTo(7, Listener, 2);
    EXPECT_EQ(n.Count(), 2u);
    int32_t priority = 0;
    ASSERT_TRUE(n.GetSubscriberPriority(7, priority));
    EXPECT_EQ(priority, 1);
    ASSERT_TRUE(n.RemoveFrom(7));
    ASSERT_TRUE(n.GetSubscriberPriority(7, priority));
    EXPECT_EQ(priority, 2);
    EXPECT_TRUE(n.IsSubscriber(7));
    EXPECT_FALSE(n.IsSubscriber(8));
    EXPECT_FALSE(n.RemoveFrom(8));
    EXPECT_FALSE(n.SetSubscriberPriority(8, 0));
    EXPECT_FALSE(n.GetSubscriberPriority(8, priority));
}

TEST(Notification, ParmsHideTheLastTwoWords)
{
    const CNotificationParms p("sel", 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(p.Class(), 1);
    EXPECT_EQ(p.Par1(), 4);
    EXPECT_EQ(p.Par2(), 5);
    EXPECT_EQ(p.Par3(), 6);
    // The same object answers differently by static type: 5 and 6 through CNotificationParms, 0
    // and 0 through the base reference.
    const CCFEntryParms& base = p;
    EXPECT_EQ(base.Par2(), 0);
    EXPECT_EQ(base.Par3(), 0);
}

namespace {

// A spool system stand-in: holds some bytes and frees them when asked.
struct SHolder {
    size_t held = 0;
    int recoverCalls = 0;
};

// The identity is the holder's address and Par0 the address of a size_t. For eRecover that counter
// is the need still open and is counted down; for eUsed it is a sum and is counted up.
int32_t HolderProc(intptr_t id, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* h = reinterpret_cast<SHolder*>(id);
    auto* counter = reinterpret_cast<size_t*>(parms->Par0());
    switch (parms->Value()) {
    case CMemRecover::eRecover: {
        ++h->recoverCalls;
        const size_t freed = std::min(*counter, h->held);
        h->held -= freed;
        *counter -= freed;
        // A nonzero answer ends the run, so members behind this one keep their bytes once the need
        // is met.
        return *counter == 0;
    }
    case CMemRecover::eUsed:
        *counter += h->held;
        return 0;
    default:
        return 0;
    }
}

} // namespace

TEST(MemRecover, RunsMembersInPriorityOrderUntilTheNeedIsMet)
{
    CMemPool pool(1 << 20);
    CMemRecover list(&pool);
    SHolder a {300}, b {1000}, c {500};
    list.SubscribeToMRCF(reinterpret_cast<intptr_t>(&a), HolderProc, 20);
    list.SubscribeToMRCF(reinterpret_cast<intptr_t>(&b), HolderProc, 10);
    list.SubscribeToMRCF(reinterpret_cast<intptr_t>(&c), HolderProc, 30);
    size_t used = 0;
    ASSERT_TRUE(list.UsedMem(used));
    EXPECT_EQ(used, 1800u);
    // b comes first with priority 10 and gives all 1000; a gives the remaining 200 of its 300 and
    // answers 1, so c is not asked.
    size_t need = 1200;
    ASSERT_TRUE(list.RecoverMem(need));
    EXPECT_EQ(need, 0u);
    EXPECT_EQ(b.held, 0u);
    EXPECT_EQ(a.held, 100u);
    EXPECT_EQ(c.recoverCalls, 0);
    size_t freed = 0;
    ASSERT_TRUE(list.RecoverAllMem(freed));
    // The 100 left in a plus the 500 in c; b has nothing more to give.
    EXPECT_EQ(freed, 600u);
    need = 0;
    list.RecoverMem(need);
    EXPECT_EQ(c.recoverCalls, 1);
}

TEST(MemRecover, BindsItselfAsThePoolsRecoveryWhileItLives)
{
    CMemPool pool(100);
    SHolder h {1000};
    {
        CMemRecover list(&pool, CDynParms(4, 4));
        ASSERT_TRUE(list.IsValid());
        EXPECT_EQ(pool.RecoveryProc(), &CMemRecover::MemPoolRecv);
        list.SubscribeToMRCF(reinterpret_cast<intptr_t>(&h), HolderProc, 0);
        // The pool asks its recovery procedure for the full 150, leaving the holder 850. The
        // holder only changes numbers, and its report is enough for the allocation to succeed.
        char* p = pool.Allocate(150);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(h.recoverCalls, 1);
        EXPECT_EQ(h.held, 850u);
        pool.Dispose(p);
    }
    EXPECT_EQ(pool.RecoveryProc(), nullptr);
    EXPECT_EQ(pool.RecoveryProcUserData(), 0);
}
