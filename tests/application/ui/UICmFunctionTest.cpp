/*
 * Checks a message broadcaster by registering handlers that write down what they hear and
 * comparing the log with the expected order. A handler goes in through AddTarget as a function
 * plus the address of its object. Messages then travel in two ways: Broadcast asks the handlers at
 * once, while Post queues a message that DispatchPosted delivers later. Log, handlers and
 * broadcaster are locals of a test linked by address, so they have to stay in place until the last
 * dispatch.
 */
#include "application/ui/UICmFunction.h"
#include "framework/foundation/ResultCodes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A handler that logs "<who>:<name>" and answers what its reaction says.
struct CLogHandler {
    std::string who;
    // Borrowed from the test and used by Proc without a null check, so it must be set before the
    // first message arrives.
    std::vector<std::string>* log = nullptr;
    std::function<int32_t(const CUIMessage&)> react;

    // The number passed to AddTarget comes back as self, so the object must not move while it is
    // registered. The downcast of parms holds because these tests send nothing but CUIMessage. The
    // name is logged before react runs, so the log shows a message even when its reaction fails.
    static int32_t Proc(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        auto* h = reinterpret_cast<CLogHandler*>(self);
        const auto& msg = static_cast<const CUIMessage&>(*parms);
        h->log->push_back(h->who + ":" + msg.m_name);
        // A handler without a reaction answers 0, which lets a broadcast go on to the next one.
        return h->react ? h->react(msg) : 0;
    }
    bool Add(CUICmFunction& cf) { return cf.AddTarget(intptr_t(this), Proc); }
};

CUIMessage Named(const char* name, const char* cls = "c", const char* group = "g")
{
    return CUIMessage(CUIMessage::kCommand, name, cls, group, CUIMessage::kBroadcast);
}

} // namespace

TEST(UIMessage, NullTextsArriveEmptyAlsoAfterCopyAndPost)
{
    const CUIMessage msg(CUIMessage::kStatusText, 0);
    const CUIMessage copy(msg);
    for (const CUIMessage* m : {&msg, &copy}) {
        ASSERT_NE(m->m_name, nullptr);
        EXPECT_STREQ(m->m_name, "");
        EXPECT_STREQ(m->m_class, "");
        EXPECT_STREQ(m->m_group, "");
    }
    // The copy's texts are its own, not the original's.
    EXPECT_EQ(copy.m_name, copy.m_empty);

    CUICmFunction cf;
    std::vector<std::string> log;
    std::string seen;
    CLogHandler h {"h", &log, [&](const CUIMessage& m) {
                       // Appending a null char pointer to a std::string is undefined, so this line
                       // depends on the three texts being non-null after the queue has stored
                       // them.
                       seen = std::string("[") + m.m_name + "|" + m.m_class + "|" + m.m_group + "]";
                       return 0;
                   }};
    ASSERT_TRUE(h.Add(cf));
    ASSERT_EQ(cf.Post(msg), 0);
    EXPECT_EQ(cf.DispatchPosted(), 0);
    EXPECT_EQ(seen, "[||]");
}

TEST(UICmFunction, BroadcastAsksHandlersInOrderUntilOneTakesIt)
{
    CUICmFunction cf;
    // With nobody registered the answer is 0, the same as when every handler declines.
    EXPECT_EQ(cf.Broadcast(Named("x")), 0);

    std::vector<std::string> log;
    CLogHandler a {"a", &log, nullptr};
    CLogHandler b {"b", &log, [](const CUIMessage&) { return kUITaken; }};
    CLogHandler c {"c", &log, nullptr};
    for (CLogHandler* h : {&a, &b, &c})
        ASSERT_TRUE(h->Add(cf));
    EXPECT_EQ(cf.Broadcast(Named("x")), kUITaken);
    EXPECT_EQ(log, (std::vector<std::string> {"a:x", "b:x"}));

    log.clear();
    // An error code ends the round just as kUITaken does and becomes the result, so c hears
    // nothing here either.
    b.react = [](const CUIMessage&) { return kErrMemory; };
    EXPECT_EQ(cf.Broadcast(Named("y")), kErrMemory);
    EXPECT_EQ(log, (std::vector<std::string> {"a:y", "b:y"}));

    // A handler that removes itself does not make the next one be skipped.
    log.clear();
    b.react = [&](const CUIMessage&) {
        EXPECT_TRUE(cf.RemoveTarget(intptr_t(&b)));
        return 0;
    };
    EXPECT_EQ(cf.Broadcast(Named("z")), 0);
    EXPECT_EQ(log, (std::vector<std::string> {"a:z", "b:z", "c:z"}));
    EXPECT_FALSE(cf.RemoveTarget(intptr_t(&b)));
    // a and c are left: b went during its own call, and the second removal found nothing to take.
    EXPECT_EQ(cf.Count(), 2u);
}

TEST(UICmFunction, RemoveTargetWithoutEntriesOrUnknownIsFalse)
{
    CUICmFunction cf;
    int dummy = 0;
    EXPECT_FALSE(cf.RemoveTarget(intptr_t(&dummy)));
    std::vector<std::string> log;
    CLogHandler a {"a", &log, nullptr};
    ASSERT_TRUE(a.Add(cf));
    // A wrong address must leave the entry of a alone, which the successful removal after it
    // proves.
    EXPECT_FALSE(cf.RemoveTarget(intptr_t(&dummy)));
    EXPECT_TRUE(cf.RemoveTarget(intptr_t(&a)));
}

TEST(UICmFunction, PostedMessagesGoOutInOrderInOneCall)
{
    CUICmFunction cf;
    std::vector<std::string> log;
    std::string texts;
    CLogHandler a {"a", &log, [&](const CUIMessage& m) {
                       // Proc logs the name alone, so class and group are gathered here to show
                       // that all three texts survive the queue.
                       texts += std::string(m.m_class) + "/" + m.m_group + " ";
                       return 0;
                   }};
    ASSERT_TRUE(a.Add(cf));
    ASSERT_EQ(cf.Post(Named("one", "c1", "g1")), 0);
    ASSERT_EQ(cf.Post(Named("two", "c2", "g2")), 0);
    ASSERT_EQ(cf.Post(Named("three", "c3", "g3")), 0);
    EXPECT_EQ(cf.DispatchPosted(), 0);
    EXPECT_EQ(log, (std::vector<std::string> {"a:one", "a:two", "a:three"}));
    EXPECT_EQ(texts, "c1/g1 c2/g2 c3/g3 ");
    EXPECT_EQ(cf.PostedCount(), 0u);
    // An empty queue answers 0 at once.
    EXPECT_EQ(cf.DispatchPosted(), 0);
}

TEST(UICmFunction, HandlersPostingAndNestingDispatchNeitherRepeatNorLose)
{
    struct Case {
        const char* what;
        bool nested;
    };
    for (const Case& c : {Case {"post", false}, Case {"nested", true}}) {
        SCOPED_TRACE(c.what);
        CUICmFunction cf;
        std::vector<std::string> log;
        CLogHandler a {"a", &log, nullptr};
        a.react = [&](const CUIMessage& m) {
            if (std::string(m.m_name) == "two") {
                // Posting many forces the queue to grow while "two" is being handled.
                for (int i = 0; i < 40; ++i) {
                    EXPECT_EQ(cf.Post(Named(i == 0 ? "late" : "more")), 0);
                }
                // Both cases expect the same log, so a dispatch started inside a handler may
                // neither deliver a message twice nor drop one.
                if (c.nested) {
                    EXPECT_EQ(cf.DispatchPosted(), 0);
                }
                // The message in hand must keep its text after forty posts and, in the nested
                // case, after the inner dispatch as well.
                EXPECT_STREQ(m.m_name, "two");
            }
            return 0;
        };
        ASSERT_TRUE(a.Add(cf));
        for (const char* n : {"one", "two", "three"})
            ASSERT_EQ(cf.Post(Named(n)), 0);
        EXPECT_EQ(cf.DispatchPosted(), 0);
        // "three" was queued before "two" was handled, so it precedes the forty new posts: one
        // "late" for i == 0 and 39 "more".
        std::vector<std::string> expected {"a:one", "a:two", "a:three", "a:late"};
        expected.insert(expected.end(), 39, "a:more");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(cf.PostedCount(), 0u);
    }
}

TEST(UICmFunction, AnErrorStopsTheDispatchAndKeepsTheRest)
{
    CUICmFunction cf;
    std::vector<std::string> log;
    CLogHandler a {"a", &log,
        [](const CUIMessage& m) { return std::string(m.m_name) == "two" ? kErrMemory : kUITaken; }};
    ASSERT_TRUE(a.Add(cf));
    for (const char* n : {"one", "two", "three"})
        ASSERT_EQ(cf.Post(Named(n)), 0);
    // Unlike a broadcast round, the queue goes on after kUITaken from "one". The error from "two"
    // ends the call, and "two" has left the queue by then, so one message remains.
    EXPECT_EQ(cf.DispatchPosted(), kErrMemory);
    ASSERT_EQ(cf.PostedCount(), 1u);
    EXPECT_STREQ(cf.Posted(0).Message().m_name, "three");
    // The second call resumes with "three" and returns its answer; the failed message is not tried
    // again.
    EXPECT_EQ(cf.DispatchPosted(), kUITaken);
    EXPECT_EQ(log, (std::vector<std::string> {"a:one", "a:two", "a:three"}));
}

TEST(UICmFunction, QueueGrowsKeepingTextsAndCutsLongOnes)
{
    CUICmFunction cf;
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i) {
        names.push_back("message " + std::to_string(i));
        // A later push_back may move the strings in names, so a queued entry that kept just this
        // pointer would go stale.
        CUIMessage m = Named(names.back().c_str());
        m.m_data[2] = i;
        m.SetPar0(100 + i);
        m.m_point2 = C2iVector(i, -i);
        ASSERT_EQ(cf.Post(m), 0);
    }
    ASSERT_EQ(cf.PostedCount(), 33u);
    for (int i = 0; i < 33; ++i) {
        const CUIMessage m = cf.Posted(uint32_t(i)).Message();
        EXPECT_EQ(std::string(m.m_name), names[size_t(i)]);
        EXPECT_EQ(m.m_data[2], i);
        EXPECT_EQ(m.Par0(), 100 + i);
        EXPECT_EQ(m.m_point2.y, -i);
    }

    CUICmFunction cut;
    const std::string longText(300, 'n');
    // A stored text holds at most 127 characters: a name of 127 fits whole, while 128 and 300 are
    // both cut to 127, as is the class of 300.
    for (size_t n : {size_t(127), size_t(128), size_t(300)})
        ASSERT_EQ(cut.Post(Named(longText.substr(0, n).c_str(), longText.c_str(), "")), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        const CUIMessage m = cut.Posted(i).Message();
        EXPECT_EQ(std::string(m.m_name), longText.substr(0, 127));
        EXPECT_EQ(std::string(m.m_class), longText.substr(0, 127));
        EXPECT_STREQ(m.m_group, "");
    }
}

TEST(UICmFunction, PostWithoutGrowthStepAnswers9AndKeepsTheQueue)
{
    // The 0 leaves the queue no step to grow by, so even the first Post fails. The code is both
    // returned and left in err_.
    CUICmFunction cf(16, 0);
    EXPECT_EQ(cf.Post(Named("x")), kErrMemory);
    EXPECT_EQ(err_, kErrMemory);
    EXPECT_EQ(cf.PostedCount(), 0u);
}
