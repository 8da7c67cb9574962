#include "application/dialogs/SaveChanges.h"
#include "application/editors/EditObjAttrs.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint32_t(uint8_t(c[3]));
}

CUIMessage Command(const char* name, const char* group)
{
    return CUIMessage(CUIMessage::kCommand, name, nullptr, group, 0);
}

class PaletteCommandsTest : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(Create(), 0);
    }
    int32_t Run(uint32_t code) { return manager->HandleMenuCommand(code); }
    int32_t Key(uint32_t message, uint32_t key)
    {
        CPlatformData data(CPlatformData::kNoWindow, message, key, 0);
        data.SetMessage0(key);
        return manager->HandleKeyDown(data);
    }
    int32_t Level() { return manager->CmdFunction().ModalityLevel(); }
};

TEST_F(PaletteCommandsTest, LayoutMessagesToggleAndComeBack)
{
    manager->LayoutPalettes(false, true);
    ASSERT_TRUE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("ui min max", "control palette")), kErrNotHandled);
    EXPECT_FALSE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("ui min max", "control palette")), kErrNotHandled);
    EXPECT_TRUE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("zoom palettes", "")), kErrNotHandled);
    EXPECT_FALSE(manager->CompactLayout());
    EXPECT_EQ(PrefsBlock().zoomedLayout, 1);
    EXPECT_EQ(manager->HandleUIMessage(Command("reset palettes", "")), kErrNotHandled);
    EXPECT_TRUE(manager->CompactLayout());
}

TEST_F(PaletteCommandsTest, MenuBarMessages)
{
    // A name the table does not know is not taken: nothing failed.
    EXPECT_EQ(manager->HandleUIMessage(Command("no such item", "menu bar")), kErrNone);
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(manager->HandleUIMessage(Command("attibutes", "menu bar")), kErrNotHandled);
    EXPECT_TRUE(manager->EditObjAttrs()->IsSetUp());
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(manager->EditObjAttrs()->Level(), 1);
}

TEST_F(PaletteCommandsTest, SaveChangesAnswersAreTakenOnlyWhileFilesWait)
{
    CDocWindow& window = *manager->DocWindow();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    for (const char* name : {"save", "dont save", "save cancel"})
        EXPECT_EQ(manager->HandleUIMessage(Command(name, CSaveChanges::kTree)), kErrNone) << name;
    EXPECT_NE(window.Flags() & CDocWindow::kFlagChanged, 0u);
}

TEST_F(PaletteCommandsTest, CommandCodes)
{
    EXPECT_EQ(Run(Code("zzzz")), kErrNotHandled);
    EXPECT_EQ(Level(), 0);
    static_cast<void>(manager->WebLinks().Clear());
    for (const char* title : {"A", "B", "C"})
        ASSERT_EQ(manager->WebLinks().AppendLink(title, "https://example.org/"), 0);
    uint32_t code = Code("lk02");
    static_cast<void>(manager->HandleMenuCommand(code));
    EXPECT_EQ(code, Code("link"));
    EXPECT_EQ(Run(Code("lk99")), kErrNotFound);
    EXPECT_EQ(CPaletteManager::BuildInfoText(false), "Version: 5.5.12.35  \nApr 29 2005 16:52:13");
    EXPECT_EQ(CPaletteManager::BuildInfoText(true), "Version: 5.5.12.35j  \nApr 29 2005 16:52:13");
}

TEST_F(PaletteCommandsTest, QuitAsksOnceForAChangedDocumentAndIsRefusedWhileModal)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NE(appl, nullptr);
    ASSERT_TRUE(appl->IsRunning());
    CDocWindow& window = *manager->DocWindow();
    manager->CmdFunction().SetModalityLevel(1);
    EXPECT_EQ(Run(Code("quit")), kErrCancelled);
    EXPECT_EQ(Key(px::kWmSysKeyDown, 115), kErrNone);
    manager->CmdFunction().SetModalityLevel(0);
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    EXPECT_EQ(Key(px::kWmSysKeyDown, 115), kErrNotHandled);
    EXPECT_TRUE(manager->SaveChanges()->Visible());
    EXPECT_NE(window.Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_EQ(Level(), 1);
    manager->CmdFunction().SetModalityLevel(0);
    EXPECT_EQ(Run(Code("quit")), kErrNotHandled);
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(appl->IsRunning());
    window.SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending, false);
    EXPECT_EQ(Run(Code("quit")), kErrNotHandled);
    EXPECT_FALSE(appl->IsRunning());
}

TEST_F(PaletteCommandsTest, FunctionKeysAreSwallowed)
{
    for (uint32_t key = 112; key <= 135; ++key)
        EXPECT_EQ(Key(px::kWmKeyDown, key), kErrNotHandled) << key;
    EXPECT_EQ(Key(px::kWmKeyDown, 111), kErrNone);
}

TEST_F(PaletteCommandsTest, RevertWithoutChangesReopensAndAnnouncesTheSetUp)
{
    CDocWindow& window = *manager->DocWindow();
    CFileSp scene;
    ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
    ASSERT_EQ(window.OpenDocument(scene), 0);
    window.SetStateBits(CDocWindow::kFlagChanged, false);
    window.Document().SetTitle("renamed");
    // The broadcast "doc setup" is taken.
    EXPECT_EQ(Run(Code("rvrt")), kErrNotHandled);
    EXPECT_STRNE(window.Document().Title(), "renamed");
    const int32_t level = Level();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    EXPECT_EQ(Run(Code("rvrt")), kErrNotHandled);
    EXPECT_EQ(Level(), level + 1);
}

} // namespace
