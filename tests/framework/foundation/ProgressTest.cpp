/*
 * Exercises CProgress as a stack of nested step counters that report to listeners on a default
 * thread. The fixture sets that thread up and subscribes Listener, which records each event value
 * in gEvents and can answer one chosen event. Tests then create, advance and destroy counters and
 * compare the recorded events, positions and levels. The globals are shared by the cases, so SetUp
 * resets them.
 */
#include "framework/foundation/Progress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<intptr_t> gEvents;
int32_t gAnswer = 0;
// -1 matches none of the event values recorded here, so by default Listener answers 0 to
// everything.
intptr_t gAnswerEvent = -1;

int32_t Listener(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    gEvents.push_back(parms->Value());
    return parms->Value() == gAnswerEvent ? gAnswer : 0;
}

class ProgressThread : public testing::Test {
protected:
    void SetUp() override
    {
        gEvents.clear();
        gAnswer = 0;
        gAnswerEvent = -1;
        // The thread must exist before the subscription, which fails without it, as the last test
        // shows.
        ASSERT_TRUE(CProgress::InitializeDefaultThread(64, CDynParms(4, 4)));
        ASSERT_TRUE(CProgress::SubscribeToTLCF(1, Listener));
    }
    void TearDown() override { EXPECT_TRUE(CProgress::TerminateDefaultThread()); }
};

} // namespace

TEST_F(ProgressThread, NestedPositionCountsTheInnerLevel)
{
    CProgress outer(4);
    static_cast<void>(outer.Advance(nullptr, 1));
    {
        CProgress inner(2);
        EXPECT_EQ(inner.Level(), 1u);
        EXPECT_EQ(CProgress::ActiveLevel(), 1);
        EXPECT_EQ(CProgress::Get(1), &inner);
        static_cast<void>(inner.Advance(nullptr, 1));
        EXPECT_FLOAT_EQ(inner.Position(), 0.5f);
        // One of four outer steps is done, 0.25, and the inner level is halfway through a step
        // worth 0.25: 0.25 + 0.5 * 0.25 = 0.375.
        EXPECT_FLOAT_EQ(outer.Position(), 0.375f);
        EXPECT_FLOAT_EQ(CProgress::ThreadPosition(), 0.375f);
    }
    // The inner level counts as done once it is gone, and the outer step it ran in does not.
    EXPECT_FLOAT_EQ(outer.Position(), 0.5f);
    EXPECT_EQ(CProgress::ActiveLevel(), 0);
}

TEST_F(ProgressThread, ListenerAnswerComesBackFromAdvance)
{
    CProgress p(10);
    gAnswerEvent = CProgress::kAdvanced;
    gAnswer = 24;
    EXPECT_EQ(p.Advance(nullptr, 1), 24);
    gAnswer = 0;
    EXPECT_EQ(p.Advance(nullptr, 1), 0);
}

TEST_F(ProgressThread, CreatingAndDestroyingTheOutermostSendsItsEvents)
{
    {
        CProgress p(3, "Rendering", true);
        EXPECT_STREQ(p.Message(), "Rendering");
        EXPECT_TRUE(p.CanCancel());
        // Event 0 comes only with the outermost object and 1 with each level; 3 reports the
        // message, and 4 takes the place of 5 when the object can be cancelled.
        EXPECT_EQ(gEvents, (std::vector<intptr_t> {0, 1, 3, 4}));
        gEvents.clear();
    }
    // Event 2 shows up because three steps were still uncounted; after AdvanceAll below, only 6
    // and 7 remain.
    EXPECT_EQ(gEvents, (std::vector<intptr_t> {2, 6, 7}));
    gEvents.clear();
    {
        CProgress p(1);
        EXPECT_EQ(gEvents, (std::vector<intptr_t> {0, 1, 5}));
        gEvents.clear();
        {
            CProgress inner(2);
            EXPECT_EQ(gEvents, (std::vector<intptr_t> {1, 5}));
        }
        static_cast<void>(p.AdvanceAll(nullptr));
        gEvents.clear();
    }
    // Nothing was left to count.
    EXPECT_EQ(gEvents, (std::vector<intptr_t> {6, 7}));
}

TEST_F(ProgressThread, StepsStopAtTheExpectedCount)
{
    CProgress zero(0);
    EXPECT_EQ(zero.ExpectedSteps(), 1u);
    EXPECT_FLOAT_EQ(zero.StepSize(), 1.0f);
    {
        CProgress p(5);
        static_cast<void>(p.Advance(nullptr, 2));
        EXPECT_EQ(p.LeftoverSteps(), 3u);
        // Two steps plus ten would be twelve, but the count stops at 5.
        static_cast<void>(p.Advance(nullptr, 10));
        EXPECT_EQ(p.CompletedSteps(), 5u);
        EXPECT_FLOAT_EQ(p.Position(), 1.0f);
        gEvents.clear();
        gAnswerEvent = CProgress::kAdvanced;
        gAnswer = 24;
        // On a full counter Advance returns before it sends or stores anything: the listener's 24
        // does not come back and "more" does not become the message.
        EXPECT_EQ(p.Advance("more", 1), 0);
        EXPECT_EQ(p.Advance(nullptr, 0), 0);
        EXPECT_TRUE(gEvents.empty());
        EXPECT_STREQ(p.Message(), "");
    }
}

TEST_F(ProgressThread, MessagesKeepAtMost63Characters)
{
    CProgress p(1);
    const std::string longText(100, 'm');
    gEvents.clear();
    EXPECT_EQ(p.SetMessage(longText.c_str()), 0);
    EXPECT_EQ(std::string(p.Message()), longText.substr(0, 63));
    EXPECT_EQ(p.SetMessage(nullptr), 0);
    // The single 3 belongs to the long text; the null message sent no event.
    EXPECT_EQ(gEvents, (std::vector<intptr_t> {3}));
}

TEST_F(ProgressThread, ListenersByIdentity)
{
    EXPECT_TRUE(CProgress::IsTLCFSubscriber(1));
    EXPECT_FALSE(CProgress::IsTLCFSubscriber(2));
    EXPECT_TRUE(CProgress::RemoveFromTLCF(1));
    EXPECT_FALSE(CProgress::RemoveFromTLCF(1));
    CProgress p(2);
    static_cast<void>(p.Advance(nullptr, 1));
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ProgressThread, ACopyIsNoLevelOfTheStack)
{
    CProgress outer(2);
    static_cast<void>(outer.Advance(nullptr, 1));
    {
        const CProgress copy(outer);
        EXPECT_EQ(copy.CompletedSteps(), 1u);
    }
    // Destroying the copy must not pop outer, which still holds level 0.
    EXPECT_EQ(CProgress::ActiveLevel(), 0);
    EXPECT_EQ(CProgress::Get(0), &outer);
}

TEST_F(ProgressThread, OutOfOrderDestructionRemovesTheRightObject)
{
    CProgress outer(2);
    // Held by pointer so that it can go before inner, which then moves down from level 2 to level
    // 1.
    auto* middle = new CProgress(2);
    CProgress inner(2);
    delete middle;
    EXPECT_EQ(CProgress::ActiveLevel(), 1);
    EXPECT_EQ(CProgress::Get(1), &inner);
    EXPECT_EQ(inner.Level(), 1u);
}

// Uses no fixture, since SetUp would create the very thread that has to be absent here.
TEST(Progress, WithoutTheDefaultThreadNothingIsBroadcast)
{
    EXPECT_EQ(CProgress::TLCFSend(CProgress::kAdvanced), 0);
    EXPECT_FALSE(CProgress::TerminateDefaultThread());
    EXPECT_FALSE(CProgress::ThreadActive());
    EXPECT_FALSE(CProgress::SubscribeToTLCF(1, Listener));
}
