/*
 * Runs the canvas manager's list against small fake canvases that write messages, destruction and
 * deletion to a shared log, whose order is then compared with the expected one. Plain canvases are
 * only borrowed by the list, while toolkit canvases count references and are deleted when the last
 * one goes. A `during` hook runs inside the handling of a message, which is how the tests change
 * the list in the middle of a send. Create has to make the list before canvases can be added or
 * reached.
 */
#include "framework/windowing/toolkit/XTCanvasMgr.h"

#include "framework/foundation/XPException.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "tests/framework/windowing/TestTargets.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using CLog = std::vector<std::string>;

// How the test canvases handle a message: log the name, run `during`, answer `answer`.
int32_t LogMsg(CLog& log, const std::string& name, const std::function<void()>& during, int32_t answer)
{
    // Logged before the hook runs, so the name stands ahead of whatever the hook causes.
    log.push_back(name);
    if (during)
        during();
    return answer;
}

// A plain canvas: not counted. Logs every message it gets and answers `answer`; `during` runs
// inside its handling.
class CTestCanvas : public CCanvas {
public:
    CTestCanvas(CLog& log, std::string name, int32_t answer = 0)
        : m_log(log)
        , m_name(std::move(name))
        , m_answer(answer)
    {
    }

    // Set by a test after construction; left empty, it does nothing.
    std::function<void()> during;

protected:
    int32_t OnMsg(CXTMsg&) override { return LogMsg(m_log, m_name, during, m_answer); }

private:
    // Held by reference, so the log has to outlive the canvas.
    CLog& m_log;
    std::string m_name;
    int32_t m_answer;
};

// A toolkit canvas with a real count, made with a count of 0 so that the list owns it. Destroy takes
// it out of the manager it was given, as the application's manager would.
class CTestXTCanvas : public CXTCanvas {
public:
    CTestXTCanvas(CLog& log, std::string name, CXTCanvasMgr* mgr)
        : m_log(log)
        , m_name(std::move(name))
        , m_mgr(mgr)
    {
    }
    // Marks in the log the exact moment the last reference goes.
    ~CTestXTCanvas() override { m_log.push_back(m_name + " deleted"); }

    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override
    {
        // Kept in a local because the member is gone once `delete this` has run.
        const int32_t count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    int32_t Destroy() override
    {
        // Logged first, since Remove may drop the last reference and delete this canvas; no member
        // may be touched after that call.
        m_log.push_back(m_name + " destroyed");
        // An absent canvas makes Remove answer nonzero, which becomes 1. Without a manager nothing
        // is removed and the answer is 0.
        return m_mgr && m_mgr->Remove(this) != 0 ? 1 : 0;
    }

    int32_t Count() const { return m_count; }
    std::function<void()> during;

protected:
    int32_t OnMsg(CXTMsg&) override { return LogMsg(m_log, m_name, during, 26); }

private:
    CLog& m_log;
    std::string m_name;
    CXTCanvasMgr* m_mgr;
    // Starting from 0 makes the reference taken by Add the only one, so Remove brings it from 1 to
    // 0 and deletes the canvas.
    int32_t m_count = 0;
};

// The plain canvases outlive the manager, which still holds them when a test ends.
class XTCanvasMgr : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mgr.Create(), 0); }

    // Members are destroyed in reverse order, so the log goes last and a toolkit canvas released
    // by the manager's destructor can still write its "deleted" line.
    CLog log;
    CTestCanvas a {log, "a", 0};
    // The one plain canvas here with a nonzero answer: a send that stopped at such an answer would
    // miss those behind it.
    CTestCanvas b {log, "b", 26};
    CTestCanvas c {log, "c", 0};
    CXTCanvasMgr mgr;
    CXTCmdMsg msg {1u};
};

} // namespace

TEST(XTCanvasMgrList, EveryOperationAnswersOneWithoutAList)
{
    CXTCanvasMgr mgr;
    CLog log;
    CTestCanvas canvas(log, "a");
    CXTCmdMsg msg(1u);
    EXPECT_EQ(mgr.Add(&canvas), 1);
    EXPECT_EQ(mgr.Remove(&canvas), 1);
    EXPECT_EQ(mgr.SendMsg(msg, 0), 1);
    EXPECT_EQ(mgr.CloseAll(), 1);
    EXPECT_FALSE(mgr.IsCanvasInTheList(&canvas));
    // A null canvas is answered with 16 even though there is no list, so the argument is judged
    // before the list.
    EXPECT_EQ(mgr.Add(nullptr), 16);
    EXPECT_EQ(mgr.Remove(nullptr), 16);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mgr.Create(), 0);
    // A second list is refused with 1 and the first stays usable, as the Add below shows.
    EXPECT_EQ(mgr.CreateCanvasList(), 1);
    EXPECT_EQ(mgr.Add(&canvas), 0);
    EXPECT_EQ(mgr.Destroy(), 0);
    EXPECT_FALSE(mgr.IsCanvasInTheList(&canvas));
}

TEST_F(XTCanvasMgr, SecondAddAndAbsentRemoveAnswerOne)
{
    EXPECT_EQ(mgr.Add(&a), 0);
    // The duplicate adds no second entry: the send logs "a" once and a single Remove is enough.
    EXPECT_EQ(mgr.Add(&a), 1);
    EXPECT_EQ(mgr.Remove(&b), 1);
    EXPECT_FALSE(mgr.IsCanvasInTheList(nullptr));
    EXPECT_EQ(mgr.SendMsg(msg, 0), 0);
    EXPECT_EQ(log, (CLog {"a"}));
    EXPECT_EQ(mgr.Remove(&a), 0);
    EXPECT_EQ(mgr.Remove(&a), 1);
}

TEST_F(XTCanvasMgr, ListOwnsAToolkitCanvasMadeWithCountZero)
{
    auto* canvas = new CTestXTCanvas(log, "t", &mgr);
    ASSERT_EQ(mgr.Add(canvas), 0);
    EXPECT_EQ(canvas->Count(), 1);
    // With the test's own reference the count goes 1, 2, then 1 after Remove, so the pointer stays
    // usable. The second Add makes it 2, Release 1, and the last Remove 0, which deletes the
    // canvas.
    canvas->AddRef();
    EXPECT_EQ(mgr.Remove(canvas), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(canvas->Count(), 1);
    ASSERT_EQ(mgr.Add(canvas), 0);
    canvas->Release();
    ASSERT_EQ(mgr.Remove(canvas), 0);
    EXPECT_EQ(log, (CLog {"t deleted"}));
}

TEST_F(XTCanvasMgr, SendReachesEveryCanvasWhateverEachAnswers)
{
    auto* t = new CTestXTCanvas(log, "t", &mgr);
    for (CCanvas* canvas : std::vector<CCanvas*> {&a, &b, t, &c})
        ASSERT_EQ(mgr.Add(canvas), 0);
    EXPECT_EQ(mgr.SendMsg(msg, 0), 0);
    EXPECT_EQ(log, (CLog {"a", "b", "t", "c"}));
    log.clear();
    // A second argument of 1 sends from the last canvas added back to the first; 0 sends in the
    // order of adding.
    EXPECT_EQ(mgr.SendMsg(msg, 1), 0);
    EXPECT_EQ(log, (CLog {"c", "t", "b", "a"}));
    log.clear();
    EXPECT_EQ(mgr.Destroy(), 0);
    // Destroy sends no message; it only gives up the list's references, which the plain canvases
    // do not have.
    EXPECT_EQ(log, (CLog {"t deleted"}));
}

TEST_F(XTCanvasMgr, CanvasLeavingDuringASendSkipsNobody)
{
    auto* t = new CTestXTCanvas(log, "t", &mgr);
    // t takes itself out (so the list's reference goes) and c out before its turn.
    t->during = [&] {
        // The list shrinks while it is being walked: b moves into t's place and must still get its
        // turn, while c, gone before its turn, must get none.
        EXPECT_EQ(mgr.Remove(t), 0);
        EXPECT_EQ(mgr.Remove(&c), 0);
    };
    for (CCanvas* canvas : std::vector<CCanvas*> {&a, t, &b, &c})
        ASSERT_EQ(mgr.Add(canvas), 0);
    EXPECT_EQ(mgr.SendMsg(msg, 0), 0);
    EXPECT_EQ(log, (CLog {"a", "t", "t deleted", "b"}));
}

TEST_F(XTCanvasMgr, PlainCanvasDeletedDuringASendIsNeverReached)
{
    auto* doomed = new CTestCanvas(log, "d");
    a.during = [&] {
        // Removed before it is deleted, so the list never holds a pointer to a dead canvas.
        EXPECT_EQ(mgr.Remove(doomed), 0);
        delete doomed;
    };
    for (CCanvas* canvas : std::vector<CCanvas*> {&a, doomed, &b})
        ASSERT_EQ(mgr.Add(canvas), 0);
    EXPECT_EQ(mgr.SendMsg(msg, 0), 0);
    EXPECT_EQ(log, (CLog {"a", "b"}));
}

TEST_F(XTCanvasMgr, CanvasRaisingAnErrorFailsTheSendButNotTheOthers)
{
    a.during = [] { throw CXPRunTimeError("test failure"); };
    ASSERT_EQ(mgr.Add(&a), 0);
    ASSERT_EQ(mgr.Add(&b), 0);
    // The exception does not leave SendMsg: it turns the answer into 1, and b still gets the
    // message.
    EXPECT_EQ(mgr.SendMsg(msg, 0), 1);
    EXPECT_EQ(log, (CLog {"a", "b"}));
}

TEST_F(XTCanvasMgr, CloseAllDestroysToolkitCanvasesAndOnlyRemovesTheOthers)
{
    auto* first = new CTestXTCanvas(log, "t1", &mgr);
    auto* second = new CTestXTCanvas(log, "t2", &mgr);
    // A toolkit canvas whose Destroy does not reach this manager leaves the list all the same.
    auto* stray = new CTestXTCanvas(log, "t3", nullptr);
    for (CCanvas* canvas : std::vector<CCanvas*> {first, &a, second, stray})
        ASSERT_EQ(mgr.Add(canvas), 0);
    EXPECT_EQ(mgr.CloseAll(), 0);
    // The plain canvas a writes nothing, as CloseAll only takes it out. "t3 deleted" appears
    // although its Destroy reached no manager, so the list's reference is dropped in that case
    // too.
    EXPECT_EQ(log,
        (CLog {"t1 destroyed", "t1 deleted", "t2 destroyed", "t2 deleted", "t3 destroyed", "t3 deleted"}));
    EXPECT_FALSE(mgr.IsCanvasInTheList(&a));
    log.clear();
    EXPECT_EQ(mgr.SendMsg(msg, 0), 0);
    EXPECT_TRUE(log.empty());
    // Closing empties the list but keeps it, so canvases can be added again.
    EXPECT_EQ(mgr.Add(&a), 0);
}

TEST_F(XTCanvasMgr, BroadcastGoesThroughTheApplicationsManager)
{
    ASSERT_EQ(mgr.Add(&a), 0);
    ASSERT_EQ(mgr.Add(&b), 0);
    // The application's manager is shared by the whole program. It is put back before the
    // fixture's manager dies, and the checks in between are EXPECTs so that a failure cannot skip
    // that step.
    CXTCanvasMgr* const before = XTAppCanvasMgr();
    XTSetAppCanvasMgr(nullptr);
    EXPECT_EQ(XTBroadcastMsgToCanvas(msg), 1);
    EXPECT_EQ(XTSendMsg(nullptr, msg), 1);
    EXPECT_TRUE(log.empty());
    XTSetAppCanvasMgr(&mgr);
    EXPECT_EQ(XTBroadcastMsgToCanvas(msg), 0);
    // The cast picks the overload for message targets; a null target means a broadcast there too.
    EXPECT_EQ(XTSendMsg(static_cast<CMsgTarget*>(nullptr), msg), 0);
    XTSetAppCanvasMgr(before);
    EXPECT_EQ(log, (CLog {"a", "b", "a", "b"}));
}

TEST(XTCanvasMgrCount, LastReleaseDeletesTheManagerAndReleasesItsCanvases)
{
    CLog log;
    auto* mgr = new CXTCanvasMgr;
    ASSERT_NE(mgr, nullptr);
    ASSERT_EQ(mgr->Create(), 0);
    EXPECT_EQ(mgr->AddRef(), 1);
    EXPECT_EQ(mgr->AddRef(), 2);
    // The list takes the only reference to the new canvas, and the canvas's pointer back to the
    // manager does not count as one on the manager.
    ASSERT_EQ(mgr->Add(new CTestXTCanvas(log, "t", mgr)), 0);
    EXPECT_EQ(mgr->Release(), 1);
    EXPECT_TRUE(log.empty());
    // The count goes from 2 to 1 to 0; at 0 the manager deletes itself, so `mgr` must not be used
    // again.
    EXPECT_EQ(mgr->Release(), 0);
    EXPECT_EQ(log, (CLog {"t deleted"}));
}
