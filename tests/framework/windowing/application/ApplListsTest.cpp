/*
 * Tests the application's two receiver lists, one for its own events and one for platform data,
 * and its queue of procedures to run later. A send walks a list by priority until a receiver
 * answers non-zero, and that answer is returned to the sender. The receivers are plain functions,
 * so they report through globals or static locals, which a test resets before it reads them again.
 */
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/ReceiverData.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using appltest::CApplScope;
using appltest::CTestAppl;

namespace {

// Which receivers ran, by identity; identity 3 takes the event.
std::vector<intptr_t> g_calls;
// The identity that takes the event. The tests number their receivers from 1, so 0 means that none
// does.
intptr_t g_takes = 0;

// The identity is recorded before the answer is chosen, so a receiver that takes the event is in
// g_calls too, as its last entry.
int32_t Receiver(intptr_t identity, const CCFEntryParms*, CCFEntryData*)
{
    g_calls.push_back(identity);
    return identity == g_takes ? 26 : 0;
}

class ApplLists : public testing::Test {
protected:
    // The globals outlive each fixture, so what an earlier test left in them has to go.
    void SetUp() override
    {
        ASSERT_TRUE(app.Create(appltest::Parms()));
        g_calls.clear();
        g_takes = 0;
    }

    const CApplScope scope;
    CTestAppl app;
};

} // namespace

TEST_F(ApplLists, ReceiversRunInAscendingPriorityUntilOneTakesTheEvent)
{
    // Receivers 1 and 3 share priority 5, and their order between themselves isn't asserted. Only
    // 2, at -1, must come first; the backward run is compared with the recorded forward order
    // reversed.
    ASSERT_TRUE(app.SubscribeToRCF(1, Receiver, 5));
    ASSERT_TRUE(app.SubscribeToRCF(2, Receiver, -1));
    ASSERT_TRUE(app.SubscribeToRCF(3, Receiver, 5));
    CReceiverData data;
    EXPECT_EQ(app.Send(CAppl::kRcvOther, data, 0), 0);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0], 2);
    const std::vector<intptr_t> forward = g_calls;

    g_calls.clear();
    EXPECT_EQ(app.SendBackwards(CAppl::kRcvResume, data, 0), 0);
    EXPECT_EQ(g_calls, std::vector<intptr_t>(forward.rbegin(), forward.rend()));

    g_takes = 3;
    g_calls.clear();
    EXPECT_EQ(app.Send(CAppl::kRcvOther, data, 0), 26);
    EXPECT_EQ(g_calls.back(), 3);
}

TEST_F(ApplLists, PriorityExtremesSortWithoutOverflow)
{
    // Comparing by subtraction would overflow for INT32_MIN and INT32_MAX and could turn the order
    // round. The expected order is 2, 3, 1.
    ASSERT_TRUE(app.SubscribeToRCF(1, Receiver, INT32_MAX));
    ASSERT_TRUE(app.SubscribeToRCF(2, Receiver, INT32_MIN));
    ASSERT_TRUE(app.SubscribeToRCF(3, Receiver, 0));
    CReceiverData data;
    static_cast<void>(app.Send(0, data, 0));
    EXPECT_EQ(g_calls, (std::vector<intptr_t> {2, 3, 1}));
}

TEST_F(ApplLists, SortFlagsDecideWhetherTheNextSendSorts)
{
    ASSERT_TRUE(app.SubscribeToRCF(1, Receiver, 9));
    ASSERT_TRUE(app.SubscribeToRCF(2, Receiver, 1));
    EXPECT_TRUE(app.Unsorted());
    // This clears the request to sort, so the next send keeps the order of subscription, 1 then 2.
    // SetRCFSorted below makes the request again, and receiver 2 with priority 1 then runs before
    // receiver 1 with priority 9.
    app.SetRCFUnsorted();
    EXPECT_FALSE(app.Unsorted());
    CReceiverData data;
    static_cast<void>(app.Send(0, data, 0));
    EXPECT_EQ(g_calls, (std::vector<intptr_t> {1, 2}));
    app.SetRCFSorted();
    g_calls.clear();
    static_cast<void>(app.Send(0, data, 0));
    EXPECT_EQ(g_calls, (std::vector<intptr_t> {2, 1}));

    EXPECT_FALSE(app.SetRCFSubscriberPriority(7, 3));
    // Receiver 1 already has priority 9. Setting the same value succeeds but asks for no new sort.
    EXPECT_TRUE(app.SetRCFSubscriberPriority(1, 9));
    EXPECT_FALSE(app.Unsorted());
    int32_t priority = 0;
    EXPECT_TRUE(app.GetRCFSubscriberPriority(2, priority));
    EXPECT_EQ(priority, 1);
    EXPECT_TRUE(app.RemoveFromRCF(2));
    EXPECT_FALSE(app.IsRCFSubscriber(2));
}

TEST_F(ApplLists, TheOsListSeesDataWithoutKindOrExtra)
{
    // Static, because a lambda must capture nothing to be passed as a plain function pointer. The
    // start value -1 shows that the zeros expected below came from the call.
    static intptr_t value = -1;
    static intptr_t extra = -1;
    auto proc = [](intptr_t, const CCFEntryParms* p, CCFEntryData*) -> int32_t {
        value = p->Value();
        extra = p->Par1();
        return 0;
    };
    ASSERT_TRUE(app.SubscribeToOCF(1, proc, 0));
    ASSERT_TRUE(app.SubscribeToOCF(2, Receiver, 1));
    g_takes = 2;
    CPlatformData data(5, 0x0F, 0, 0);
    EXPECT_EQ(app.SendOS(data), 26);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(extra, 0);
    g_calls.clear();
    // Backwards, receiver 2 with the higher priority comes first, and its answer 26 ends the pass
    // at once.
    EXPECT_EQ(app.SendOSBackwards(data), 26);
    EXPECT_EQ(g_calls, std::vector<intptr_t> {2});
    app.SetOCFUnsorted();
    EXPECT_FALSE(app.UnsortedOS());
}

TEST_F(ApplLists, GlobalRepaintSendsTheRectangleUnlessEmpty)
{
    static const CiRect* seen = nullptr;
    auto proc = [](intptr_t, const CCFEntryParms* p, CCFEntryData*) -> int32_t {
        // The rectangle arrives by way of two pointers: Par0 is the address of the receiver data,
        // and its Message0 is the address of the rectangle. Other kinds of event leave seen alone.
        if (p->Value() == CAppl::kRcvGlobalRepaint)
            seen = reinterpret_cast<const CiRect*>(
                reinterpret_cast<const CReceiverData*>(p->Par0())->Message0());
        return 0;
    };
    ASSERT_TRUE(app.SubscribeToRCF(1, proc, 0));
    // No extent in one direction is enough to make it empty, although the other runs from 5 to 9.
    // Nothing is sent for it.
    const CiRect empty(5, 5, 5, 9);
    app.GlobalRepaint(empty);
    EXPECT_EQ(seen, nullptr);
    const CiRect area(0, 0, 10, 20);
    app.GlobalRepaint(area);
    EXPECT_EQ(seen, &area);
}

namespace {

std::vector<intptr_t> g_ran;

// The entry with value 1 posts two more while the queue is being worked off; the others only
// record themselves.
int32_t Queued(CCFEntryParms& parms)
{
    g_ran.push_back(parms.Value());
    if (parms.Value() == 1) {
        static_cast<void>(CAppl::Appl()->PostToASQ(Queued, CCFEntryParms(0, 4)));
        static_cast<void>(CAppl::Appl()->PostToASQ(Queued, CCFEntryParms(0, 5)));
    }
    return 0;
}

} // namespace

TEST_F(ApplLists, ProcessAsqRunsOnlyWhatWasQueuedOnEntry)
{
    g_ran.clear();
    for (intptr_t v : {1, 2, 3})
        ASSERT_EQ(app.PostToASQ(Queued, CCFEntryParms(0, v, 10, 11, 12, 13)), 0);
    // Three entries are waiting on entry. Running the first adds 4 and 5, but this pass ends after
    // 3 and leaves those two for the next, so a procedure that posts again can't keep one pass
    // going for ever.
    app.ProcessASQ();
    EXPECT_EQ(g_ran, (std::vector<intptr_t> {1, 2, 3}));
    EXPECT_EQ(app.AsySysQCount(), 2u);
    app.ProcessASQ();
    EXPECT_EQ(g_ran, (std::vector<intptr_t> {1, 2, 3, 4, 5}));
    EXPECT_EQ(app.AsySysQCount(), 0u);
}

TEST_F(ApplLists, QueuedNullProceduresAreDroppedAndFailuresTold)
{
    g_ran.clear();
    // A null procedure is accepted when posted and dropped when its turn comes. That uses up one
    // ProcessASQOne, so the count goes from 2 to 1 and the failing entry waits for the second
    // call, which removes it as well.
    ASSERT_EQ(app.PostToASQ(nullptr, CCFEntryParms(0, 1)), 0);
    ASSERT_EQ(app.PostToASQ([](CCFEntryParms&) -> int32_t { return 9; }, CCFEntryParms()), 0);
    app.ProcessASQOne();
    EXPECT_EQ(app.AsySysQCount(), 1u);
    EXPECT_TRUE(g_ran.empty());
    testing::internal::CaptureStderr();
    app.ProcessASQOne();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not enough memory"), std::string::npos);
    EXPECT_EQ(app.AsySysQCount(), 0u);
}

TEST_F(ApplLists, ManyPostsGrowTheQueueKeepingTheirOrder)
{
    g_ran.clear();
    // The values start at 10 because Queued posts further entries for the value 1, which would
    // upset the count. The 200 posts run from 10 to 209, so entry i must be 10 + i.
    for (intptr_t v = 10; v < 210; ++v)
        ASSERT_EQ(app.PostToASQ(Queued, CCFEntryParms(0, v)), 0);
    app.ProcessASQ();
    ASSERT_EQ(g_ran.size(), 200u);
    for (size_t i = 0; i < g_ran.size(); ++i)
        EXPECT_EQ(g_ran[i], intptr_t(10 + i));
}

TEST(PlatformData, KeyAndCharacterMessagesAnswerTheirCodes)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    const CPlatformData none;
    EXPECT_EQ(none.GetWindow(), -1);
    EXPECT_FALSE(CReceiverData::PointerHandled(none));
    // A character message answers through CharCode and gives 0 as its key code; the key message
    // below answers its 0x41 through KeyCode.
    CPlatformData character(3, CPlatformData::kChar, 'a', 0);
    character.SetMessage0('a');
    character.SetMessage1('a');
    EXPECT_EQ(character.CharCode(), uint32_t('a'));
    EXPECT_EQ(character.KeyCode(), 0u);
    CPlatformData key(3, CPlatformData::kSysKeyDown, 0x41, 0);
    key.SetMessage0(0x41);
    key.SetMessage1(0x41);
    EXPECT_EQ(key.KeyCode(), 0x41u);
    EXPECT_TRUE(key.IsKeyEvent());
    key.SetRemoveWmChar(1);
    EXPECT_EQ(key.RemoveWmChar(), 1);
    key.SetRemoveWmChar(0);
    EXPECT_EQ(key.RemoveWmChar(), 0);
    EXPECT_FALSE(key.ShiftWasDown());
    // The same object answers false before this and true after it, so the state of Shift isn't
    // fixed when the message is built.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_TRUE(key.ShiftWasDown());
    CReceiverData::SetPointerHandled(key);
    EXPECT_TRUE(CReceiverData::PointerHandled(key));
}
