// The drawn open dialog on a real (virtual) display, centred on the desktop over a test folder:
// sub-folders first, scene files below, one folder selected, a typed name in the field and "Scenes"
// as the filter, set in DejaVu Sans from the built "system.dat". The capture lands in screenshots/
// of the build folder; without a display the test skips.
#include "framework/elements/dialogs/FileDialog.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/framework/elements/dialogs/FileDialogSession.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The fixture outlives the locals of the test body, so the spool is there before the resource file
// is opened and still there when it is closed.
class FileDialogScreenshot : public sdltest::LayerTest {
protected:
    probes::CSpoolScope spool;
};

// All three colour channels must lie below half, and the alpha byte is left out. The selection's
// 0x3A6EA5 does not count as ink, because its blue, 0xA5 or 165, is too bright.
bool Dark(uint32_t argb)
{
    return ((argb >> 16) & 0xFF) < 128 && ((argb >> 8) & 0xFF) < 128 && (argb & 0xFF) < 128;
}

} // namespace

TEST_F(FileDialogScreenshot, ShowsTheOpenDialogOverATestFolder)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    // The application now holds a bare pointer to a local, so the earlier environment has to be
    // put back before this function ends. If the check above fails, nothing has been switched yet.
    CApplCore::appl_->SetResEnv(&system);

    ScratchFolder scratch;
    // "notes.txt" matches neither pattern of "Scenes", so four files and two folders make up the
    // six entries checked below.
    for (const char* name : {"Alps.qv5", "Coast.qvc", "Desert.qv5", "Glacier.qv5", "notes.txt"})
        std::ofstream(scratch.Path() + "/" + name) << "x";
    for (const char* name : {"Mountains", "Rivers"})
        std::filesystem::create_directory(scratch.Path() + "/" + name);
    CFileSp folder((scratch.Path() + "/").c_str());
    CFileSp result;

    // A failed ASSERT inside a step returns from that step alone, not from the test. The flag is
    // set as the step's last act, so it also tells of a step that never ran.
    bool captured = false;
    dialogtest::CSession session;
    // No row is selected at first, so the two Down keys go to row 0 and then to row 1, the second
    // folder.
    session.Type("Valley.qv5")
        .Key(SDLK_DOWN)
        .Key(SDLK_DOWN)
        .Then([&](CFileDialog& d) {
            ASSERT_EQ(d.Entries().size(), 6u);
            ASSERT_EQ(d.Selected(), 1);
            ASSERT_TRUE(d.Repaint(nullptr));
            CArgbSurface* window = px::WinSurface(px::Window(d.DestWindow()));
            ASSERT_NE(window, nullptr);
            // The selected row's band, the list's paper and ink in the rows and in the field.
            const CiRect selected = d.RowRect(1);
            EXPECT_EQ(window->Pixel(selected.left + 2, selected.top + 2) & 0xFFFFFFu, 0x3A6EA5u);
            const CiRect empty = d.RowRect(0);
            EXPECT_EQ(window->Pixel(empty.right - 4, empty.top + 4) & 0xFFFFFFu, 0xFFFFFFu);
            int ink = 0;
            for (int32_t y = empty.top; y < empty.bottom; ++y)
                for (int32_t x = empty.left; x < empty.left + 120; ++x)
                    ink += Dark(window->Pixel(x, y));
            EXPECT_GT(ink, 20) << "the first row's name";
            const CiRect centred = d.Destination();
            const CiRect desktop = CAppl::Appl()->PelixDesktop();
            // The sum of two opposite edges is twice the centre, so a difference of 1 is half a
            // pixel. A window 501 wide on a desktop 1024 wide can lie at 261 to 762: the sums are
            // 1023 and 1024.
            EXPECT_LE(std::abs((centred.left + centred.right) - (desktop.left + desktop.right)), 1);
            EXPECT_LE(std::abs((centred.top + centred.bottom) - (desktop.top + desktop.bottom)), 1);

            SDL_PumpEvents();
            const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
                testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_TRUE(shot.Ok()) << shot.Why();
            std::printf("screenshot: %s\n", shot.Path().c_str());
            // Row rectangles count from the window's corner and the capture from the screen's,
            // hence the added origin. The captured pixel is expected fully opaque, so the alpha
            // bits are set on the window's side before comparing.
            EXPECT_EQ(shot.Pixel(centred.left + selected.left + 2, centred.top + selected.top + 2),
                window->Pixel(selected.left + 2, selected.top + 2) | 0xFF000000u);
            captured = true;
        })
        .Key(SDLK_ESCAPE);
    EXPECT_EQ(CAppl::Appl()->GetFile(result, folder, "Scenes\0*.qv5;*.qvc\0All\0*.*\0", nullptr, nullptr),
        kErrCancelled);
    CApplCore::appl_->SetResEnv(previous);
    EXPECT_TRUE(captured);
}
