/*
 * Takes the application object through its life: creation, a full run with its hooks, nested runs,
 * default keys, the quit command, the heartbeat and the automatic menu bar. Each test but the last
 * builds a CApplScope, then its own application, and calls Create before using it. Run order is
 * checked through a log to which the hooks write their names, and input comes from headless key
 * and cursor state. The last test works on the test program's own application instead.
 */
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTCanvasMgr.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using appltest::CApplScope;
using appltest::CTestAppl;

TEST(Appl, CreateKeepsAnExistingPoolAndMakesTheApplicationCurrent)
{
    const CApplScope scope;
    CMemPool* pool = CMemPool::Data();
    const size_t size = pool->Size();
    CTestAppl app;
    // Construction already makes the application current, before Create has made it valid.
    EXPECT_FALSE(CApplCore::IsValid());
    EXPECT_EQ(CAppl::Appl(), &app);
    ASSERT_TRUE(app.Create(appltest::Parms("A name longer than thirty-one characters")));
    EXPECT_TRUE(CApplCore::IsValid());
    EXPECT_EQ(CMemPool::Data(), pool);
    EXPECT_EQ(CMemPool::Data()->Size(), size);
    // The name keeps 31 characters, so the 40 given are cut after the first letter of the last
    // word.
    EXPECT_STREQ(app.Name(), "A name longer than thirty-one c");
    EXPECT_NE(app.GetCanvasMgr(), nullptr);
    EXPECT_EQ(XTAppCanvasMgr(), app.GetCanvasMgr());
}

TEST(Appl, StopInCreateEnvironmentsSkipsToTheFullTeardown)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    app.stopInCreateEnvironments = true;
    // The log would show "Process" if the loop ran even once. The expected list has no such entry,
    // nor any of the set-up steps after CreateEnvironments.
    app.process = [](CTestAppl& a) { a.log.push_back("Process"); };
    CCanvas canvas(CiRect(0, 0, 10, 10), 0, CCanvas::kStylePopup, nullptr, 0);
    ASSERT_EQ(app.GetCanvasMgr()->Add(&canvas), 0);
    ASSERT_TRUE(app.Run());
    const std::vector<std::string> expected {"BeginEnvironmentsLoc", "CreateEnvironments", "RunEnd",
        "FinishingExtras", "ReleaseCodeFragments", "ReleaseResEnv", "DestroyCover", "DestroyEnvironments",
        "EndEnvironmentsLoc"};
    EXPECT_EQ(app.log, expected);
    // The canvas manager's CloseAll ran between RunEnd and FinishingExtras.
    EXPECT_FALSE(app.GetCanvasMgr()->IsCanvasInTheList(&canvas));
}

TEST(Appl, AFullRunCallsEveryHookOnceInOrder)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    ASSERT_TRUE(app.Run());
    const std::vector<std::string> expected {"BeginEnvironmentsLoc", "CreateEnvironments", "CreateCover",
        "SetupResEnv", "SetupCodeFragments", "StartingExtras", "RunBegin", "RunEnd", "FinishingExtras",
        "ReleaseCodeFragments", "ReleaseResEnv", "DestroyCover", "DestroyEnvironments", "EndEnvironmentsLoc"};
    EXPECT_EQ(app.log, expected);
    EXPECT_FALSE(app.InRunningLoop());
}

TEST(Appl, StopReachesAnOverriddenStopNow)
{
    struct CCounting : CTestAppl {
        int stops = 0;
        void StopNow() override
        {
            ++stops;
            // Without the call to the base the count would rise but the application would keep
            // running.
            CTestAppl::StopNow();
        }
    };
    const CApplScope scope;
    CCounting app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    app.Stop();
    EXPECT_EQ(app.stops, 1);
    EXPECT_FALSE(app.IsRunning());
}

TEST(Appl, StopNestedEndsOnlyTheInnerNestedRun)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    app.process = [](CTestAppl& a) {
        a.log.push_back(std::to_string(a.Nesting()));
        // The first pass at depth 1 logs "1" and starts an inner run. That one logs "2" and ends
        // itself; the outer run is still alive, logs "inner returned" and comes round once more,
        // where a log size of 4 sends it to StopNested.
        if (a.Nesting() == 1 && a.log.size() == 1) {
            a.RunNested();
            a.log.push_back("inner returned");
        } else {
            a.StopNested();
        }
    };
    ASSERT_TRUE(app.RunNested());
    const std::vector<std::string> expected {"1", "2", "inner returned", "1"};
    EXPECT_EQ(app.log, expected);
    EXPECT_EQ(app.Nesting(), 0u);
}

TEST(Appl, StopNowInsideANestedRunLeavesItRunning)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    app.process = [](CTestAppl& a) {
        a.log.push_back(a.IsRunning() ? "running" : "stopped");
        // StopNow changes what IsRunning answers but does not end the nested loop, so process is
        // called a second time, and that call ends the loop with StopNested.
        if (a.log.size() == 1)
            a.StopNow();
        else
            a.StopNested();
    };
    app.RunNested();
    const std::vector<std::string> expected {"running", "stopped"};
    EXPECT_EQ(app.log, expected);
}

// One key that no receiver took: the character, with Shift, Control and Alt as given.
struct SKeyCase {
    char c;
    bool shift;
    bool control;
    bool alt;
    // Expected results: 26 for a key that was used and 0 for one left alone, then the state of the
    // bar and the quit count after the key.
    int32_t answer;
    bool menuBarHidden;
    int quits;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is printed as a key and
// not as raw bytes.
void PrintTo(const SKeyCase& k, std::ostream* os)
{
    *os << "'" << k.c << "' shift " << k.shift << " control " << k.control << " alt " << k.alt;
}

class ApplKeys : public testing::TestWithParam<SKeyCase> { };

TEST_P(ApplKeys, DefaultKeyProcessingTogglesTheMenuBarAndQuits)
{
    const SKeyCase& k = GetParam();
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    ASSERT_TRUE(app.MenuBarHidden());
    // The message carries the character but not the modifiers; those are read from the key state,
    // which has to be set before the call.
    px::HeadlessSetKeyDown(px::kKeyShift, k.shift);
    px::HeadlessSetKeyDown(px::kKeyControl, k.control);
    px::HeadlessSetKeyDown(px::kKeyAlt, k.alt);
    CPlatformData data(7, CPlatformData::kChar, uint32_t(k.c), 0);
    data.SetMessage0(uint32_t(uint8_t(k.c)));
    EXPECT_EQ(app.DefaultKeyProcessing(data), k.answer);
    EXPECT_EQ(app.MenuBarHidden(), k.menuBarHidden);
    EXPECT_EQ(app.quits, k.quits);
}

// Shift with Space shows the hidden bar, but with Control added the key is left alone. Control
// with Space is used, yet changes neither the bar nor the quit count. Q quits with Control in
// either case of the letter.
INSTANTIATE_TEST_SUITE_P(Appl, ApplKeys,
    testing::Values(SKeyCase {' ', true, false, false, 26, false, 0},
        SKeyCase {' ', true, true, false, 0, true, 0}, SKeyCase {' ', false, true, false, 26, true, 0},
        SKeyCase {' ', false, false, false, 0, true, 0}, SKeyCase {'q', false, true, false, 26, true, 1},
        SKeyCase {'Q', false, true, false, 26, true, 1}, SKeyCase {'q', false, false, false, 0, true, 0}));

TEST(Appl, OnlyCommandOneIsTheApplicationsOwn)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    CXTCmdMsg quit(1);
    CXTCmdMsg other(2);
    // Here 0 means handled: command 1 reaches OnQuit, while command 2 comes back as 26 and quits
    // nothing.
    EXPECT_EQ(XTSendMsg(&app, quit), 0);
    EXPECT_EQ(XTSendMsg(&app, other), 26);
    EXPECT_EQ(app.quits, 1);
}

TEST(Appl, HeartbeatRunsItsListWithThePulseAndTellsFailures)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    // Static because the subscribed procedure is a plain function pointer, which a lambda with
    // captures cannot become; cleared because it outlives the test.
    static std::vector<intptr_t> pulses;
    pulses.clear();
    auto proc = [](intptr_t, const CCFEntryParms* p, CCFEntryData*) -> int32_t {
        pulses.push_back(p->Par0());
        // The second pulse fails with 9, which is told on standard error as "not enough memory".
        // The subscriber stays in the list, since the first removal below still finds it.
        return p->Par0() == 2 ? 9 : 0;
    };
    ASSERT_TRUE(app.SubscribeToHCF(1, proc));
    EXPECT_TRUE(app.IsHCFSubscriber(1));
    testing::internal::CaptureStderr();
    app.Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    app.Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pulses, (std::vector<intptr_t> {1, 2}));
    EXPECT_EQ(app.HBCurrentPulse(), 2u);
    EXPECT_NE(told.find("not enough memory"), std::string::npos);
    EXPECT_TRUE(app.RemoveFromHCF(1));
    EXPECT_FALSE(app.RemoveFromHCF(1));
}

TEST(Appl, TheAutomaticMenuBarFollowsThePointer)
{
    const CApplScope scope;
    CTestAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms()));
    px::HeadlessSetCursor(10, 0);
    app.Heartbeat({});
    EXPECT_FALSE(app.MenuBarHidden());
    px::HeadlessSetCursor(10, 300);
    app.Heartbeat({});
    EXPECT_TRUE(app.MenuBarHidden());
    // With the automatic bar off, the same cursor position that showed the bar before now leaves
    // it hidden.
    app.SetAutoMenuBar(false);
    px::HeadlessSetCursor(10, 0);
    app.Heartbeat({});
    EXPECT_TRUE(app.MenuBarHidden());
}

TEST(Appl, TheCurrentFolderNeverChanges)
{
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    CFileSp spec;
    ASSERT_EQ(CApplCore::appl_->ResolveApplRel_("|a.dat", "vandros/data/", spec), 0);
    EXPECT_EQ(CApplCore::appl_->ResolveFragmentRelative("f.dll", spec), 0);
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}
