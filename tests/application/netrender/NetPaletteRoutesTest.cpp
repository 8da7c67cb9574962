// The network palettes as the program reaches them: the palette manager's 'narm' opens the job
// manager on the render server's jobs, and its 'quit' asks through the purge dialog while a job
// runs with network rendering on, whose "quit" cancels the running jobs and quits for good.
#include "application/shell/PaletteManager.h"

#include "application/netrender/NetRender.h"
#include "application/netrender/NetRenderManager.h"
#include "application/netrender/NetRenderPurgeJobs.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/netrender/NetPalettesFixture.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr uint32_t kNarm = 'n' << 24 | 'a' << 16 | 'r' << 8 | 'm';
constexpr uint32_t kQuit = 'q' << 24 | 'u' << 16 | 'i' << 8 | 't';

class NetPaletteRoutes : public NetPalettesTest {
protected:
    void SetUp() override
    {
        NetPalettesTest::SetUp();
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        palettes = std::make_unique<CPaletteManager>();
        palettes->SetFullInterface(true);
        ASSERT_EQ(palettes->CreatePalettes("data/"), 0);
        ASSERT_NE(palettes->NetRenderManager(), nullptr);
        ASSERT_NE(palettes->NetRenderPurgeJobs(), nullptr);
        palettes->NetRenderManager()->SetServer(server.get());
        palettes->NetRenderPurgeJobs()->SetServer(server.get());
    }
    void TearDown() override
    {
        static_cast<void>(palettes->DestroyPalettes());
        palettes.reset();
        m_pictures.reset();
        NetPalettesTest::TearDown();
    }
    int32_t Level() { return palettes->CmdFunction().ModalityLevel(); }
    // The program runs with an unchanged document, network rendering on or off.
    void ReadyToQuit(bool network)
    {
        ASSERT_NE(CAppl::Appl(), nullptr);
        ASSERT_TRUE(CAppl::Appl()->IsRunning());
        ASSERT_NE(palettes->DocWindow(), nullptr);
        palettes->DocWindow()->SetStateBits(CDocWindow::kFlagChanged, false);
        palettes->DocWindow()->SetNetworkRendering(network);
    }

    const appltest::CUserFolder user;
    std::unique_ptr<CPaletteManager> palettes;

private:
    std::optional<PictureListGuard> m_pictures;
};

} // namespace

TEST_F(NetPaletteRoutes, NarmOpensTheJobManagerOnTheServersJobs)
{
    AddJob("first", CNetJobDispatcher::kJobStopped);
    AddJob("second", CNetJobDispatcher::kJobDone);
    uint32_t code = kNarm;
    EXPECT_EQ(palettes->HandleMenuCommand(code), kUITaken);
    CNetRenderManager& jobs = *palettes->NetRenderManager();
    ASSERT_TRUE(jobs.Visible());
    EXPECT_EQ(jobs.List().RowCount(), 2);
    EXPECT_EQ(Level(), 1);
    // Closed, it removes the finished job.
    static_cast<void>(jobs.OnHide());
    EXPECT_FALSE(jobs.Visible());
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(server->JobCount(), 1u);
}

TEST_F(NetPaletteRoutes, QuitWhileAJobRunsAsksFirstAndItsQuitCancelsTheRunningJobs)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NO_FATAL_FAILURE(ReadyToQuit(true));
    AddJob("running", CNetJobDispatcher::kJobRunning);
    AddJob("stopped", CNetJobDispatcher::kJobStopped);
    CNetRenderPurgeJobs& purge = *palettes->NetRenderPurgeJobs();
    int quits = 0;
    purge.SetQuitCommand([&] {
        ++quits;
        uint32_t again = kQuit;
        static_cast<void>(palettes->HandleMenuCommand(again));
    });
    // The quit waits for the answer.
    uint32_t code = kQuit;
    EXPECT_EQ(palettes->HandleMenuCommand(code), kUITaken);
    EXPECT_TRUE(purge.Visible());
    EXPECT_EQ(Level(), 1);
    EXPECT_TRUE(appl->IsRunning());
    // "purgecancel": the jobs stay and the program runs on; asked again, it asks again.
    EXPECT_EQ(purge.HandleUIMessage(Command("purgecancel", CNetRenderPurgeJobs::kTree)), kUITaken);
    EXPECT_FALSE(purge.Visible());
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(server->JobCount(), 2u);
    EXPECT_TRUE(appl->IsRunning());
    code = kQuit;
    EXPECT_EQ(palettes->HandleMenuCommand(code), kUITaken);
    ASSERT_TRUE(purge.Visible());
    // "quit": the running job goes, the quit is issued again and, with no job running, ends the run.
    EXPECT_EQ(purge.HandleUIMessage(Command("quit", CNetRenderPurgeJobs::kTree)), kErrNone);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(purge.Visible());
    EXPECT_EQ(Level(), 0);
    ASSERT_EQ(server->JobCount(), 1u);
    EXPECT_STREQ(server->GetJobInfo(0).name, "stopped");
    EXPECT_FALSE(appl->IsRunning());
}

// Without network rendering chosen for the document, a running job does not hold the quit up.
TEST_F(NetPaletteRoutes, QuitWithoutNetworkRenderingDoesNotAskAboutTheRunningJob)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NO_FATAL_FAILURE(ReadyToQuit(false));
    AddJob("running", CNetJobDispatcher::kJobRunning);
    uint32_t code = kQuit;
    EXPECT_EQ(palettes->HandleMenuCommand(code), kUITaken);
    EXPECT_FALSE(palettes->NetRenderPurgeJobs()->Visible());
    EXPECT_EQ(Level(), 0);
    EXPECT_FALSE(appl->IsRunning());
}

namespace {

// A clock on which every reading is 20 s after the one before: the start's set-up budget is spent at
// once, so the palettes are set up only on first use.
uint32_t gSlowNow = 0;
uint32_t SlowStartClock()
{
    return gSlowNow += 20000;
}

} // namespace

// The stored tile choice is the default of new render jobs from the start, also when the settings
// palette has not been set up yet.
TEST_F(NetPaletteRoutes, TheStoredTileChoiceIsTheDefaultOfNewJobsFromTheStart)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NE(appl, nullptr);
    // A session that ended with "use tile" off (the palettes store the block when they go).
    PrefsBlock().netFlags[2] = 0;
    static_cast<void>(palettes->DestroyPalettes());
    ResetPrefsBlock();
    CNarDispatcher::SetDefaultUseTiles(true);
    palettes = std::make_unique<CPaletteManager>();
    palettes->SetFullInterface(true);
    CTimer::SetClock(SlowStartClock);
    ASSERT_EQ(palettes->CreatePalettes("data/"), 0);
    CTimer::SetClock(nullptr);
    ASSERT_FALSE(palettes->NetRender()->IsSetUp());
    EXPECT_EQ(PrefsBlock().netFlags[2], 0);
    CNarDispatcher* job = StartJob();
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->UseTiles());
    // The store is left with the defaults for the tests after this one.
    ResetPrefsBlock();
    EXPECT_EQ(StorePrefsBlock(*appl, false), 0);
    CNarDispatcher::SetDefaultUseTiles(true);
}
