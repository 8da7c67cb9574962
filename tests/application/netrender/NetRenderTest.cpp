// The network render settings palette on "netrender.dat" over a render server of the test's own:
// addresses, opening on the current job, the tile choice, OK in both modes, disconnecting, the keys
// of the text fields, the host search that a dotted text out of range turns into, and the search and
// update buttons against render clients that answer.
#include "application/netrender/NetRender.h"

#include "application/dialogs/DialogSupport.h"
#include "application/netrender/Client.h"
#include "application/netrender/NetHost.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/netrender/NetPalettesFixture.h"
#include "tests/support/FakeRenderClient.h"
#include "tests/support/NetNamespace.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class NetRenderPalette : public NetPalettesTest {
protected:
    std::vector<std::string> ClientNames(CNetJobDispatcher* job)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < job->ClientCount(); ++i) {
            CClient client;
            job->GetClient(i, client, false);
            names.emplace_back(client.Name());
        }
        return names;
    }
    std::vector<int32_t> SelectedRows()
    {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < settings->List().RowCount(); ++r)
            if (settings->List().CellState(1, r) == CListContainer::kSelected)
                rows.push_back(r);
        return rows;
    }
    // Ports of the test's own, the discovery broadcast reaching the fake host at 127.0.0.7; the test
    // runs in a network namespace of its own, so no other test binds them.
    void UseFakeHostPorts()
    {
        config.commandPort = 28358;
        config.notificationPort = 28357;
        config.announcementPort = 28359;
        config.broadcastAddress = Loopback(7);
        CNetConfig::Set(config);
    }
};

} // namespace

TEST(NetRenderAddress, DottedAddressesAreFourGroupsOfAtMost255)
{
    const std::pair<const char*, bool> rows[] = {
        {"10.1.2.3", true},
        {"001.002.003.004", true},
        {"255.255.255.255", true},
        {"0.0.0.0", true},
        {"192.168.1.300", false},
        {"192.168.256.1", false},
        {"1.2.3", false},
        {"a.b.c.d", false},
        {"1.2.3.4.5", false},
        {"1234.1.1.1", false},
        {"1..2.3", false},
        {"1.2.3.", false},
        {"", false},
        {"10.1.2.3 ", false},
    };
    for (const auto& [text, dotted] : rows)
        EXPECT_EQ(CNetRender::IsDottedAddress(text), dotted) << '"' << text << '"';
    EXPECT_FALSE(CNetRender::IsDottedAddress(nullptr));
}

TEST_F(NetRenderPalette, WithoutACurrentJobNeitherMessageOpensThePalette)
{
    EXPECT_EQ(settings->HandleUIMessage(Command(CNetRender::kTree, "make movie")), kUITaken);
    EXPECT_FALSE(settings->Visible());
    EXPECT_EQ(
        settings->HandleUIMessage(Command(CNetRender::kPropertiesMessage, "netrender manager")), kUITaken);
    EXPECT_FALSE(settings->Visible());
    // With one, the message opens it on the job's name, the address field offering the default.
    CNarDispatcher* job = StartJob();
    CNetJobInfo info;
    job->GetInfo(info);
    std::snprintf(info.name, CNetJobDispatcher::kNameBytes, "Hills");
    EXPECT_EQ(settings->HandleUIMessage(Command(CNetRender::kTree, "make movie")), kUITaken);
    ASSERT_TRUE(settings->Visible());
    EXPECT_FALSE(settings->PropertiesMode());
    EXPECT_STREQ(settings->JobNameEdit()->Text(), "Hills");
    EXPECT_STREQ(settings->AddressEdit()->Text(), "192.168.1.10");
    EXPECT_EQ(settings->FocusedEdit(), settings->JobNameEdit());
    // The name typed is the job's after OK.
    settings->JobNameEdit()->SetText("Valley");
    EXPECT_EQ(settings->HandleUIMessage(Command("ok", CNetRender::kTree)), kUITaken);
    EXPECT_FALSE(settings->Visible());
    job->GetInfo(info);
    EXPECT_STREQ(info.name, "Valley");
}

TEST_F(NetRenderPalette, AJobThatHasRunKeepsItsTileChoice)
{
    CNarDispatcher::SetDefaultUseTiles(false);
    CTestRenderJob* ran = AddJob("ran", CNetJobDispatcher::kJobStopped);
    CNarDispatcher::SetDefaultUseTiles(true);
    server->SetCurrentJob(ran);
    settings->Open();
    EXPECT_FALSE(settings->UseTile());
    EXPECT_FALSE(ToggleShowsOn(settings->Toggle(CNetRender::kUseTileToggle)));
    settings->ToggleUseTile();
    EXPECT_EQ(
        settings->HandleElementMessage(Command(CNetRender::kUseTileToggle, CNetRender::kTree)), kUITaken);
    EXPECT_FALSE(settings->UseTile());
    EXPECT_FALSE(ToggleShowsOn(settings->Toggle(CNetRender::kUseTileToggle)));
    static_cast<void>(settings->OnOK());
    EXPECT_FALSE(ran->UseTiles());
    // OK outside properties mode keeps the choice shown as the default of new jobs.
    EXPECT_FALSE(CNarDispatcher::DefaultUseTiles());
    CNarDispatcher::SetDefaultUseTiles(true);

    // A new job's choice flips and is applied by OK, and becomes the default of new jobs.
    CNarDispatcher* fresh = StartJob();
    ASSERT_TRUE(fresh->UseTiles());
    settings->Open();
    settings->ToggleUseTile();
    EXPECT_FALSE(settings->UseTile());
    EXPECT_TRUE(fresh->UseTiles());
    static_cast<void>(settings->OnOK());
    EXPECT_FALSE(fresh->UseTiles());
    EXPECT_FALSE(CNarDispatcher::DefaultUseTiles());
    EXPECT_EQ(PrefsBlock().netFlags[2], 0);
    CNarDispatcher::SetDefaultUseTiles(true);
}

TEST_F(NetRenderPalette, InPropertiesModeOkKeepsTheClientListChoiceButNotTheTileChoice)
{
    CNarDispatcher* job = StartJob();
    AddClients(job, 2);
    ASSERT_EQ(PrefsBlock().netFlags[0], 1);
    ASSERT_EQ(PrefsBlock().netFlags[2], 1);
    EXPECT_EQ(
        settings->HandleUIMessage(Command(CNetRender::kPropertiesMessage, "netrender manager")), kUITaken);
    ASSERT_TRUE(settings->PropertiesMode());
    EXPECT_TRUE(settings->SaveClientList());
    settings->ToggleUseTile();
    static_cast<void>(settings->OnOK());
    // The list was saved with both clients; the tile choice went to the job only.
    const std::string list = state.Path() + "/" + CNetFragProcServer::kClientListName;
    EXPECT_EQ(std::filesystem::file_size(list), 2 * CClient::kRecordBytes);
    EXPECT_FALSE(job->UseTiles());
    EXPECT_EQ(PrefsBlock().netFlags[2], 1);
    EXPECT_TRUE(CNarDispatcher::DefaultUseTiles());

    // "save client list" off is kept, the list left as it was; "use host to render" is never kept.
    std::filesystem::remove(list);
    EXPECT_EQ(
        settings->HandleUIMessage(Command(CNetRender::kPropertiesMessage, "netrender manager")), kUITaken);
    static_cast<void>(settings->HandleElementMessage(Command(CNetRender::kSaveToggle, CNetRender::kTree)));
    static_cast<void>(settings->HandleElementMessage(Command(CNetRender::kUseHostToggle, CNetRender::kTree)));
    EXPECT_TRUE(settings->UseHost());
    EXPECT_TRUE(ToggleShowsOn(settings->Toggle(CNetRender::kUseHostToggle)));
    static_cast<void>(settings->OnOK());
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_EQ(PrefsBlock().netFlags[0], 0);
    EXPECT_EQ(PrefsBlock().netFlags[1], 0);
    // Cancel keeps nothing.
    EXPECT_EQ(
        settings->HandleUIMessage(Command(CNetRender::kPropertiesMessage, "netrender manager")), kUITaken);
    EXPECT_FALSE(settings->SaveClientList());
    settings->ToggleSaveClientList();
    static_cast<void>(settings->OnCancel());
    EXPECT_EQ(PrefsBlock().netFlags[0], 0);
}

TEST_F(NetRenderPalette, DisconnectingRowsThreeAndFourOfSixSelectsRowTwo)
{
    CNarDispatcher* job = StartJob();
    AddClients(job, 6);
    settings->Open();
    CNetListContainer& list = settings->List();
    ASSERT_EQ(list.RowCount(), 6);
    static_cast<void>(list.SelectOnly(1, 2, C2iVector(0, 0), list.CellRect(1, 0)));
    static_cast<void>(list.ToggleCell(1, 3, C2iVector(0, 0), list.CellRect(1, 0), true));
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t> {2, 3}));
    EXPECT_EQ(settings->HandleElementMessage(Command("disconnect", CNetRender::kTree)), kUITaken);
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {1});
    EXPECT_EQ(ClientNames(job), (std::vector<std::string> {"client 1", "client 2", "client 5", "client 6"}));
    // The first row selected: the new first row is selected after it went.
    static_cast<void>(list.SelectOnly(1, 0, C2iVector(0, 0), list.CellRect(1, 0)));
    settings->OnDisconnect();
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {0});
    EXPECT_EQ(ClientNames(job), (std::vector<std::string> {"client 2", "client 5", "client 6"}));
    settings->OnCancel();
}

TEST_F(NetRenderPalette, PlusAndMinusActInTheAddressFieldButNotInTheNameField)
{
    CNarDispatcher* job = StartJob();
    AddClients(job, 2);
    settings->Open();
    ASSERT_EQ(settings->FocusedEdit(), settings->JobNameEdit());
    static_cast<void>(settings->List().SelectOnly(1, 1, C2iVector(0, 0), settings->List().CellRect(1, 0)));
    // In the name field they are the field's keys.
    static_cast<void>(Key(*settings, 43));
    static_cast<void>(Key(*settings, 45));
    EXPECT_EQ(job->ClientCount(), 2u);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {1});
    // Tab goes to the address field, which offers the default address: 43 adds it, 45 disconnects.
    EXPECT_EQ(Key(*settings, 9), kUITaken);
    ASSERT_EQ(settings->FocusedEdit(), settings->AddressEdit());
    EXPECT_EQ(Key(*settings, 43), kUITaken);
    EXPECT_EQ(job->ClientCount(), 3u);
    uint32_t address = 0;
    ASSERT_TRUE(TextToAddress("192.168.1.10", address));
    // Clients stand in the order of their address bytes: the new one comes first, and the selected
    // second row is now "client 1".
    CClient added;
    job->GetClient(0, added, false);
    EXPECT_EQ(added.Address(), address);
    EXPECT_EQ(Key(*settings, 45), kUITaken);
    EXPECT_EQ(ClientNames(job), (std::vector<std::string> {"192.168.1.10", "client 2"}));
    // Enter in the name field does nothing; outside both fields it is OK.
    EXPECT_EQ(Key(*settings, 9), kUITaken);
    ASSERT_EQ(settings->FocusedEdit(), settings->JobNameEdit());
    EXPECT_EQ(Key(*settings, 13), kUITaken);
    EXPECT_TRUE(settings->Visible());
    // A click in the list takes the focus from the fields: Down moves the selection, Enter is OK.
    Click(*settings, CellPoint(settings->List(), 1, 0));
    EXPECT_EQ(settings->FocusedEdit(), nullptr);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {0});
    EXPECT_EQ(Key(*settings, 40), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {1});
    EXPECT_EQ(Key(*settings, 40), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {1});
    EXPECT_EQ(Key(*settings, 38), kUITaken);
    EXPECT_EQ(SelectedRows(), std::vector<int32_t> {0});
    EXPECT_EQ(Key(*settings, 13), kUITaken);
    EXPECT_FALSE(settings->Visible());
}

TEST_F(NetRenderPalette, ADottedTextOutOfRangeSearchesAHostOfThatName)
{
    T55_ENTER_NET_NAMESPACE();
    UseFakeHostPorts();
    CFakeRenderClient::SScript script;
    script.name = "10.1.2.300";
    CFakeRenderClient host(Loopback(7), script);
    ASSERT_TRUE(host.Start());
    CNarDispatcher* job = StartJob();
    settings->Open();
    EXPECT_EQ(Key(*settings, 9), kUITaken);
    ASSERT_EQ(settings->FocusedEdit(), settings->AddressEdit());
    settings->AddressEdit()->SetText("10.1.2.300");
    CTimer::SetClock(TestClock);
    gTestStep = 1;
    EXPECT_EQ(Key(*settings, 13), kUITaken);
    gTestStep = 0;
    EXPECT_EQ(ClientNames(job), std::vector<std::string> {"10.1.2.300"});
    EXPECT_EQ(settings->List().RowCount(), 1);
    CClient found;
    job->GetClient(0, found, false);
    EXPECT_EQ(found.Address(), Loopback(7));
    // A dotted address is added as it stands, with no search.
    settings->AddressEdit()->SetText("10.1.2.3");
    EXPECT_EQ(Key(*settings, 13), kUITaken);
    EXPECT_EQ(ClientNames(job), (std::vector<std::string> {"10.1.2.3", "10.1.2.300"}));
    host.Stop();
    settings->OnCancel();
}

namespace {

// A clock that stands still until the watched job lists as many clients as wanted, so that a search
// ends on its silence only after every answer came in, however late.
std::atomic<CNetJobDispatcher*> gWatchedJob {nullptr};
std::atomic<uint32_t> gWantedClients {0};
std::atomic<uint32_t> gStillNow {0};
uint32_t ClockAfterAnswers()
{
    CNetJobDispatcher* job = gWatchedJob;
    if (job != nullptr && job->ClientCount() >= gWantedClients)
        return gStillNow += 100;
    return gStillNow;
}

} // namespace

// "search" adds the render clients that answer; "update" asks each listed client how it is and the
// list shows the answers.
TEST_F(NetRenderPalette, SearchAndUpdateAskTheLiveClients)
{
    T55_ENTER_NET_NAMESPACE();
    UseFakeHostPorts();
    CFakeRenderClient::SScript free;
    free.name = "free host";
    CFakeRenderClient freeHost(Loopback(7), free);
    ASSERT_TRUE(freeHost.Start());
    CFakeRenderClient::SScript serving;
    serving.name = "serving host";
    serving.availability = CClient::kServingOther;
    CFakeRenderClient servingHost(Loopback(8), serving);
    ASSERT_TRUE(servingHost.Start());
    CNarDispatcher* job = StartJob();
    settings->Open();
    // Added by its dotted address, not asked yet.
    settings->AddressEdit()->SetText("127.0.0.8");
    EXPECT_EQ(settings->HandleElementMessage(Command("add", CNetRender::kTree)), kUITaken);
    ASSERT_EQ(job->ClientCount(), 1u);
    // The rows follow at once, before the job's update reaches the main thread.
    ASSERT_GT(queue.Waiting(), 0u);
    EXPECT_EQ(settings->List().RowCount(), 1);

    gWatchedJob = job;
    gWantedClients = 2;
    CTimer::SetClock(ClockAfterAnswers);
    EXPECT_EQ(settings->HandleElementMessage(Command("search", CNetRender::kTree)), kUITaken);
    gWatchedJob = nullptr;
    ASSERT_EQ(ClientNames(job), (std::vector<std::string> {"free host", "127.0.0.8"}));
    EXPECT_EQ(settings->List().RowCount(), 2);
    EXPECT_EQ(settings->List().VisibleRowItem(1), 2);
    CClient client;

    // Each query waits for its answer: the clock stands still.
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    EXPECT_EQ(settings->HandleElementMessage(Command("update", CNetRender::kTree)), kUITaken);
    job->GetClient(0, client, false);
    EXPECT_EQ(client.Availability(), CClient::kIdle);
    job->GetClient(1, client, false);
    EXPECT_EQ(client.Availability(), CClient::kServingOther);
    freeHost.Stop();
    servingHost.Stop();
    settings->OnCancel();
}
