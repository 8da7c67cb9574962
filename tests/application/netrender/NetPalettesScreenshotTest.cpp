// The job manager with four jobs beside the network render settings of one of them, with its
// clients, on a real (virtual) display. The capture lands in screenshots/ of the build folder;
// without a display the test skips.
#include "application/netrender/Client.h"
#include "framework/elements/Element.h"
#include "tests/application/netrender/NetPalettesFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace {

class NetPalettesScreenshot : public NetPalettesTest { };

} // namespace

TEST_F(NetPalettesScreenshot, TheJobManagerAndTheSettingsOfItsSelectedJob)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    AddJob("Valley flight", CNetJobDispatcher::kJobDone);
    AddJob("Coast at dusk", CNetJobDispatcher::kJobStopped);
    CTestRenderJob* selected = AddJob("Mountain pass", CNetJobDispatcher::kJobStopped);
    AddJob("Forest", CNetJobDispatcher::kJobNew);
    AddClients(selected, 4);
    selected->DisableClient(Loopback(22), true);
    manager->MoveTo(C2iVector(20, 20));
    manager->Open(0);
    CCustomList& jobs = manager->List();
    static_cast<void>(jobs.SelectOnly(1, 2, C2iVector(0, 0), jobs.CellRect(1, 0)));
    ASSERT_EQ(server->CurrentJob(), selected);
    static_cast<void>(manager->OnSettings());
    ASSERT_TRUE(settings->Visible());
    settings->MoveTo(C2iVector(490, 40));
    CNetListContainer& clients = settings->List();
    static_cast<void>(clients.SelectOnly(1, 1, C2iVector(0, 0), clients.CellRect(1, 0)));
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    queue.Deliver();
    manager->Repaint(nullptr);
    settings->Repaint(nullptr);
    SDL_PumpEvents();

    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());

    // The selected rows show the selection's blue on the screen, the others white.
    const auto onScreen = [&](const CListContainer& list, int32_t column, int32_t row) {
        const C2iVector at = CellCorner(list, column, row);
        const C2iVector desktop = list.Container()->Parent()->LocalToPelixDesktop(at);
        return shot.Pixel(desktop.x, desktop.y);
    };
    EXPECT_EQ(onScreen(jobs, 1, 2), 0xFF3C6EB4u);
    EXPECT_EQ(onScreen(jobs, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(onScreen(clients, 3, 1), 0xFF3C6EB4u);
    EXPECT_EQ(onScreen(clients, 3, 0), 0xFFFFFFFFu);
    // The names have ink.
    std::set<uint32_t> colours;
    const CiRect name = jobs.CellRect(0, 1);
    for (int32_t y = name.top; y < name.bottom; ++y)
        for (int32_t x = name.left; x < name.right; ++x) {
            const C2iVector desktop = jobs.Container()->LocalToPelixDesktop(C2iVector(x, y));
            colours.insert(shot.Pixel(desktop.x, desktop.y));
        }
    EXPECT_GT(colours.size(), 2u);
    static_cast<void>(settings->OnCancel());
    static_cast<void>(manager->OnHide());
}
