// The save dialog of a tree preset on a real (virtual) display: Control-click on "tree" with a tree
// selected opens the drawn dialog in the preset folder of the per-user store, listing the presets
// there under the ".qto" filter; the person cancels and nothing is written. The capture lands in
// screenshots/ of the build folder; without a display the test skips.
#include "application/presets/TreePreset.h"
#include "application/terrain/tree/3dTree.h"
#include "framework/elements/dialogs/FileDialog.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/elements/dialogs/FileDialogSession.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class TreePresetDialogScreenshot : public NewDocumentTest {
protected:
    void SetUp() override
    {
        // Asked before the base fixture is set up, so that without a display no window or document
        // is built.
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        NewDocumentTest::SetUp();
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_savedStore = old;
        // Points the per-user store into the scratch folder, so the presets written here stay out
        // of the real store of whoever runs the test.
        setenv("XDG_DATA_HOME", (scratch / "store").c_str(), 1);
        px::HeadlessResetInput();
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        if (m_savedStore.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_savedStore.c_str(), 1);
        NewDocumentTest::TearDown();
    }

    // XDG_DATA_HOME as it was before the test. Empty stands for a variable that was not set, and
    // TearDown then removes it instead of setting it to nothing.
    std::string m_savedStore;

    // Sends the command as if it came from the create palette. The answer is -1 if the window did
    // not handle it, otherwise the result that the handler filled in.
    int32_t Click(const char* name)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "create palette", 0);
        int32_t result = 0;
        return window->HandleCreateMessage(message, result) ? result : -1;
    }

    ScratchFolder scratch;
};

TEST_F(TreePresetDialogScreenshot, TheSaveDialogOpensInThePresetFolder)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    // The environment is a local object, so the pointer kept here has to be put back before the
    // test returns.
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(&system);

    ASSERT_EQ(Click("tree"), kUITaken);
    const auto selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    auto* tree = dynamic_cast<C3dTree*>(selected[0]);
    ASSERT_NE(tree, nullptr);
    CFileSp folder;
    ASSERT_EQ(FindTreePresetFolder(folder), 0);
    const std::string presets = folder.Name();
    // The folder must hold exactly these two files: the dialog's entry count and the file count at
    // the end both rely on it.
    for (const char* name : {"Oak.qto", "Willow.qto"})
        ASSERT_EQ(WriteTreePreset(CFileSp((presets + name).c_str()), tree), 0);

    // Set as the last statement of the dialog step. An ASSERT in the lambda leaves only the
    // lambda, and the step would not run at all if no dialog opened, so the test checks this flag
    // afterwards.
    bool captured = false;
    dialogtest::CSession session;
    session
        .Then([&](CFileDialog& d) {
            // Tests for a common beginning. The preset folder ends in a separator, as the file
            // names appended to it above show; it is cut off so the dialog's folder may come with
            // or without one.
            EXPECT_EQ(d.Folder().rfind(presets.substr(0, presets.size() - 1), 0), 0u) << d.Folder();
            EXPECT_EQ(d.FilterCount(), 2u);
            EXPECT_EQ(d.FilterIndex(), 0u);
            ASSERT_EQ(d.Entries().size(), 2u);
            EXPECT_EQ(d.Entries()[0].name, "Oak.qto");
            // The dialog is drawn and the events are pumped before the capture, since the screen
            // could otherwise still show older content.
            ASSERT_TRUE(d.Repaint(nullptr));
            SDL_PumpEvents();
            const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
                testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_TRUE(shot.Ok()) << shot.Why();
            std::printf("screenshot: %s\n", shot.Path().c_str());
            // The dialog shows on the screen where it says it is.
            CArgbSurface* surface = px::WinSurface(px::Window(d.DestWindow()));
            ASSERT_NE(surface, nullptr);
            const CiRect at = d.Destination();
            const CiRect row = d.RowRect(0);
            // Compares one pixel, four in from the top right corner of the first row. The row
            // rectangle is relative to the dialog, so its position is added only for the screen
            // capture. The surface pixel gets full alpha to match the capture.
            EXPECT_EQ(shot.Pixel(at.left + row.right - 4, at.top + row.top + 4),
                surface->Pixel(row.right - 4, row.top + 4) | 0xFF000000u);
            captured = true;
        })
        .ClickButton(CFileDialog::kButtonCancel);
    // Pressed only now, because the first click had to make the tree that this one offers to save.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    const uint32_t count = Doc().ObjectSystem()->Count();
    EXPECT_EQ(Click("tree"), kUITaken);
    EXPECT_TRUE(captured);
    EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(presets), {}), 2);
    CApplCore::appl_->SetResEnv(previous);
}
