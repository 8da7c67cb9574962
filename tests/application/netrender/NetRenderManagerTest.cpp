// The network job manager and the purge dialog on "netrendermgr.dat" over a render server of the
// test's own: cancelling and hiding by selection, progress texts, the rows a scroll position shows,
// a job started while the manager is open, its keys, the updates from job threads, the purge
// dialog's two answers, and the movie written again by "run" with Shift.
#include "application/netrender/NetRenderManager.h"

#include "application/netrender/CustomList.h"
#include "application/netrender/NetRenderPurgeJobs.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/netrender/NetPalettesFixture.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex gHeardLock;
std::vector<std::pair<std::string, std::thread::id>> gHeard;

int32_t Listen(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* message = static_cast<const CUIMessage*>(parms);
    const std::lock_guard<std::mutex> hold(gHeardLock);
    gHeard.emplace_back(std::string(message->m_name) + "|" + message->m_group, std::this_thread::get_id());
    return 0;
}

class JobManager : public NetPalettesTest {
protected:
    void SetUp() override
    {
        NetPalettesTest::SetUp();
        gHeard.clear();
    }
    std::vector<std::string> JobNames()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < server->JobCount(); ++i)
            names.emplace_back(server->GetJobInfo(i).name);
        return names;
    }
    std::vector<int32_t> SelectedRows()
    {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < manager->List().RowCount(); ++r)
            if (manager->List().CellState(0, r) == CListContainer::kSelected)
                rows.push_back(r);
        return rows;
    }
    void Select(std::initializer_list<int32_t> rows)
    {
        CCustomList& list = manager->List();
        list.SelectAll(true);
        for (int32_t r : rows)
            static_cast<void>(list.ToggleCell(1, r, C2iVector(0, 0), list.CellRect(1, 0), false));
    }
};

} // namespace

TEST_F(JobManager, CancelRemovesTheSelectedJobsAndSelectsTheRowBefore)
{
    for (const char* name : {"one", "two", "three", "four", "five"})
        AddJob(name, CNetJobDispatcher::kJobStopped);
    manager->Open(0);
    ASSERT_TRUE(manager->Visible());
    ASSERT_EQ(manager->List().RowCount(), 5);
    Select({1, 2});
    EXPECT_EQ(manager->HandleUIMessage(Command("cancel", CNetRenderManager::kTree)), kUITaken);
    EXPECT_EQ(JobNames(), (std::vector<std::string> {"one", "four", "five"}));
    EXPECT_EQ(manager->List().RowCount(), 3);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {0});
    ASSERT_NE(server->CurrentJob(), nullptr);
    EXPECT_STREQ(server->GetJobInfo(0).name, "one");
    EXPECT_EQ(server->CurrentJob(), server->GetJobInfo(0).job);
    // The first row cancelled: the new first row; the current job goes with its job.
    EXPECT_EQ(Key(*manager, 46), kUITaken);
    EXPECT_EQ(JobNames(), (std::vector<std::string> {"four", "five"}));
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {0});
    EXPECT_EQ(server->CurrentJob(), server->GetJobInfo(0).job);
    // Nothing selected: nothing goes, nothing is selected.
    Select({});
    static_cast<void>(manager->OnCancel());
    EXPECT_EQ(JobNames().size(), 2u);
    EXPECT_TRUE(SelectedRows().empty());
    // A row without a job takes no selection and the current job stays.
    CNarDispatcher* current = server->CurrentJob();
    EXPECT_EQ(manager->List().SetCellState(0, 7, CListContainer::kSelected), 1);
    EXPECT_EQ(server->CurrentJob(), current);
    static_cast<void>(manager->OnHide());
}

TEST_F(JobManager, HidingRemovesTheFinishedJobs)
{
    AddJob("done one", CNetJobDispatcher::kJobDone);
    AddJob("running", CNetJobDispatcher::kJobRunning);
    AddJob("done two", CNetJobDispatcher::kJobDone);
    manager->Open(0);
    const int32_t level = cf.ModalityLevel();
    EXPECT_EQ(Key(*manager, 27), kUITaken);
    EXPECT_FALSE(manager->Visible());
    EXPECT_EQ(cf.ModalityLevel(), level - 1);
    EXPECT_EQ(JobNames(), std::vector<std::string> {"running"});
}

TEST_F(JobManager, ProgressIsAPercentThroughACheckedFormat)
{
    char text[32];
    const struct {
        const char* format;
        uint32_t done;
        uint32_t pixels;
        const char* shown;
    } rows[] = {
        {"%d%%", 5, 0, "-"},
        {"%d%%", 150, 100, "100%"},
        {"%d%%", 1, 3, "33%"},
        {"%ld %%", 2, 4, "50 %"},
        {"%3d%%", 1, 10, " 10%"},
        {"%s", 1, 2, "50%"},
        {"%d of %d", 1, 2, "50%"},
        {"%n", 1, 2, "50%"},
        {"done", 1, 2, "50%"},
        {nullptr, 1, 2, "50%"},
    };
    for (const auto& row : rows) {
        CCustomList::ProgressText(row.format, row.done, row.pixels, text, sizeof text);
        EXPECT_STREQ(text, row.shown) << (row.format ? row.format : "null");
    }
    // A prepared job's pixels are its frame's; a bare one has none.
    CNarDispatcher* prepared = StartJob();
    CNarJobInfo info = prepared->GetRenderInfo();
    EXPECT_EQ(info.pixels, 64u * 48u);
    info.stats->m_nPixels = 5000;
    CCustomList::ProgressText(
        "%d%%", prepared->GetRenderInfo().stats->m_nPixels, info.pixels, text, sizeof text);
    EXPECT_STREQ(text, "100%");
    EXPECT_EQ(AddJob("bare", CNetJobDispatcher::kJobStopped)->GetRenderInfo().pixels, 0u);
}

TEST_F(JobManager, ThePartlyVisibleRowShowsAJobOnlyWithinTheList)
{
    for (int i = 1; i <= 10; ++i)
        AddJob(("job " + std::to_string(i)).c_str(), CNetJobDispatcher::kJobStopped);
    CCustomList& list = manager->List();
    CElement* area = list.Container();
    const CiRect at = area->Location();
    EXPECT_EQ(at, CiRect(54, 10, 275, 421));
    ASSERT_EQ(area->SetLocation(CiRect(at.top, at.left, at.top + 4 * 16 + 8, at.right), 0), 0);
    ASSERT_EQ(list.VisibleCells().y, 4);
    manager->ScrollBar().SetPageSize(4.0f);
    manager->MoveTo(C2iVector(30, 30));
    manager->Open(0);
    Select({9});
    // A scroll to a position is followed by the refresh its event asks for.
    manager->ScrollBar().SetPosition(6.0f);
    EXPECT_EQ(manager->RefreshList(), 0);
    EXPECT_EQ(list.VisibleRowItem(4), 10);
    EXPECT_EQ(list.VisibleRowItem(5), 0);
    ASSERT_TRUE(manager->Repaint(nullptr));
    EXPECT_EQ(Shown(*manager, CellCorner(list, 1, 4)), 0xFF3C6EB4u);
    EXPECT_EQ(Shown(*manager, CellCorner(list, 1, 3)), 0xFFFFFFFFu);
    manager->ScrollBar().SetPosition(7.0f);
    EXPECT_EQ(manager->RefreshList(), 0);
    EXPECT_EQ(list.VisibleRowItem(3), 10);
    EXPECT_EQ(list.VisibleRowItem(4), 0);
    ASSERT_TRUE(manager->Repaint(nullptr));
    EXPECT_EQ(Shown(*manager, CellCorner(list, 1, 3)), 0xFF3C6EB4u);
    EXPECT_EQ(Shown(*manager, CellCorner(list, 1, 4)), 0xFFFFFFFFu);
    // Up and Down move from the anchor and keep the row in the page; both keys are taken.
    static_cast<void>(list.SelectOnly(1, 2, C2iVector(0, 0), list.CellRect(1, 0)));
    EXPECT_EQ(Key(*manager, 40), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {3});
    EXPECT_EQ(manager->ScrollBar().Position(), 4.0f);
    EXPECT_EQ(Key(*manager, 38), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {2});
    // An anchor left past the end of a list that shrank moves from the last row.
    list.SetAnchor(C2iVector(0, 40));
    EXPECT_EQ(Key(*manager, 38), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {8});
    EXPECT_EQ(manager->ScrollBar().Position(), 6.0f);
    static_cast<void>(manager->OnHide());
}

TEST_F(JobManager, AJobStartedWhileOpenIsAddedSelectedAndCurrentFromTheMainThread)
{
    ASSERT_TRUE(cf.AddTarget(intptr_t(this), Listen));
    AddJob("earlier", CNetJobDispatcher::kJobStopped);
    manager->Open(0);
    const int32_t level = cf.ModalityLevel();
    CNarDispatcher* job = StartJob();
    server->RunNextJob();
    // "show" found the manager open: it stays at its level.
    EXPECT_EQ(cf.ModalityLevel(), level);
    // The job runs on its own threads, which ask for updates; they reach the palettes here only.
    ASSERT_TRUE(Eventually([&] { return queue.Waiting() > 0; }));
    queue.Deliver();
    EXPECT_EQ(manager->List().RowCount(), 2);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {1});
    EXPECT_EQ(server->CurrentJob(), job);
    bool manager_heard = false;
    bool settings_heard = false;
    {
        const std::lock_guard<std::mutex> hold(gHeardLock);
        for (const auto& [name, thread] : gHeard) {
            if (name.rfind("updateui|", 0) != 0)
                continue;
            EXPECT_EQ(thread, std::this_thread::get_id()) << name;
            manager_heard = manager_heard || name == "updateui|netrender manager";
            settings_heard = settings_heard || name == "updateui|netrender settings";
        }
    }
    // The settings palette takes its own (26), so a listener after it may not hear it.
    EXPECT_TRUE(manager_heard);
    static_cast<void>(settings_heard);
    cf.RemoveTarget(intptr_t(this));
    static_cast<void>(manager->OnHide());
    server->CancelListedJob(job);
}

TEST_F(JobManager, CommandEnterOpensTheSettingsOnceTheCommandKeyIsUp)
{
    // A manager that sees the command key held for three readings, and whether the settings were
    // open meanwhile.
    class CHeldManager : public CNetRenderManager {
    public:
        using CNetRenderManager::CNetRenderManager;
        bool CommandKeyHeld() const override
        {
            if (readings == 0)
                return false;
            --readings;
            openedEarly = openedEarly || settingsPalette->Visible();
            return true;
        }
        mutable int readings = 3;
        mutable bool openedEarly = false;
        CNetRender* settingsPalette = nullptr;
    };
    manager.reset();
    auto held = std::make_unique<CHeldManager>(&cf, managerFile);
    held->SetServer(server.get());
    held->settingsPalette = settings.get();
    ASSERT_EQ(held->EnsureSetUp(), 0);
    AddJob("only", CNetJobDispatcher::kJobStopped);
    held->Open(0);
    CCustomList& list = held->List();
    static_cast<void>(list.SelectOnly(1, 0, C2iVector(0, 0), list.CellRect(1, 0)));
    // Enter alone is taken and does nothing.
    EXPECT_EQ(Key(*held, 13), kUITaken);
    EXPECT_FALSE(settings->Visible());
    EXPECT_EQ(held->readings, 3);
    // With Control: the settings open in properties mode once the key reads up.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    EXPECT_EQ(Key(*held, 13), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(held->readings, 0);
    EXPECT_FALSE(held->openedEarly);
    EXPECT_TRUE(settings->Visible());
    EXPECT_TRUE(settings->PropertiesMode());
    EXPECT_EQ(server->CurrentJob(), server->GetJobInfo(0).job);
    // The manager's keys wait while the settings are above it.
    EXPECT_EQ(Key(*held, 27), kErrNone);
    EXPECT_TRUE(held->Visible());
    static_cast<void>(settings->OnCancel());
    static_cast<void>(held->OnHide());
}

TEST_F(JobManager, AShowWhoseSetUpFailsOpensNothing)
{
    CNetRenderManager broken(&cf, settingsFile);
    broken.SetServer(server.get());
    const int32_t level = cf.ModalityLevel();
    EXPECT_EQ(broken.HandleUIMessage(Command("show", CNetRenderManager::kTree)), kUITaken);
    EXPECT_FALSE(broken.Visible());
    EXPECT_EQ(cf.ModalityLevel(), level);
}

TEST_F(JobManager, PurgeQuitCancelsTheRunningJobsAndQuitsAgain)
{
    AddJob("run one", CNetJobDispatcher::kJobRunning);
    AddJob("kept", CNetJobDispatcher::kJobStopped);
    AddJob("run two", CNetJobDispatcher::kJobRunning);
    int quits = 0;
    purge->SetQuitCommand([&] { ++quits; });
    // "purgecancel": both jobs stay, no quit.
    purge->EnterModality(0);
    EXPECT_EQ(purge->HandleUIMessage(Command("purgecancel", CNetRenderPurgeJobs::kTree)), kUITaken);
    EXPECT_FALSE(purge->Visible());
    EXPECT_EQ(JobNames().size(), 3u);
    EXPECT_EQ(quits, 0);
    // Hidden, it takes nothing.
    EXPECT_EQ(purge->HandleUIMessage(Command("quit", CNetRenderPurgeJobs::kTree)), kErrNone);
    EXPECT_EQ(quits, 0);
    // "quit": the running jobs go and the quit is issued again.
    const int32_t level = cf.ModalityLevel();
    purge->EnterModality(0);
    EXPECT_EQ(purge->HandleUIMessage(Command("quit", CNetRenderPurgeJobs::kTree)), kErrNone);
    EXPECT_FALSE(purge->Visible());
    EXPECT_EQ(cf.ModalityLevel(), level);
    EXPECT_EQ(JobNames(), std::vector<std::string> {"kept"});
    EXPECT_EQ(quits, 1);
}

// "run" with Shift writes the selected jobs' movies again from their frames and opens them; nothing
// runs.
TEST_F(JobManager, RunWithShiftWritesTheMovieAgainAndOpensIt)
{
    std::vector<std::string> opened;
    server->SetOpenFile([&](const CFileSp& file) {
        opened.emplace_back(file.Name());
        return 0;
    });
    AddJob("other", CNetJobDispatcher::kJobDone);
    CTestRenderJob* done = AddJob("done", CNetJobDispatcher::kJobDone);
    SNarMovieSettings settings = MovieSettings();
    settings.animated = true;
    settings.startFrame = 4;
    settings.endFrame = 5;
    const std::string path = state.Path() + "/Valley.mov";
    std::snprintf(settings.m_movieRecord.image.header.path, QV_TEXT_SIZE, "%s", path.c_str());
    done->TakeMovieSettings(settings);
    manager->Open(0);
    Select({1});
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(manager->HandleElementMessage(Command("run", CNetRenderManager::kTree)), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(opened, std::vector<std::string> {path});
    // Its frames have no files: both come out mid-grey.
    const std::vector<std::pair<int32_t, uint8_t>> frames {{4, 128}, {5, 128}};
    EXPECT_EQ(recorder->frames, frames);
    EXPECT_EQ(done->JobState(), CNetJobDispatcher::kJobDone);
    EXPECT_EQ(server->JobCount(), 2u);
    static_cast<void>(manager->OnHide());
}
