// The time room on damaged copies of its interface file: a file without colour list 1 gives the
// name styles their fixed colours, a missing element fails the set-up, which the next opening tries
// again, a file without entry icons leaves the room invalid, so that 'time' opens nothing, and a
// preset folder that cannot be written is told when the room closes, which it does all the same.
#include "application/timeroom/TimeRoom.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/framework/spool/SpoolTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TimeRoomSetUpTest : public PaletteManagerTest {
protected:
    void TearDown() override
    {
        room.reset();
        broken.reset();
        PaletteManagerTest::TearDown();
    }
    void Make(const char* from, const char* to)
    {
        broken = files.Build("timeroom", from, to);
        ASSERT_NE(broken, nullptr);
        room = std::make_unique<CTimeRoom>(&manager->CmdFunction(), broken.get());
    }
    CDamagedInterfaceFile files;
    std::unique_ptr<CResourceEnv> broken;
    std::unique_ptr<CTimeRoom> room;
};

} // namespace

TEST_F(TimeRoomSetUpTest, WithoutColourList1TheNameStylesTakeTheFixedColours)
{
    Make("ixco 1 \"name colours\"", "ixco 7 \"name colours\"");
    ASSERT_TRUE(room->m_bValid);
    ASSERT_EQ(room->EnsureSetUp(), kErrNone);
    EXPECT_EQ(uint32_t(room->m_smallBarFontSel.Color()), 0xFFFFFF00u);
    EXPECT_EQ(uint32_t(room->m_bigBarFontHi.Color()), 0xFFFF0000u);
    EXPECT_EQ(uint32_t(room->m_smallBarFontDim.Color()), 0xFF222222u);
}

TEST_F(TimeRoomSetUpTest, AFailedSetUpIsTriedAgainByTheNextOpening)
{
    Make("\"timescale bar\"", "\"time scale bar\"");
    ASSERT_TRUE(room->m_bValid);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(room->EnsureSetUp(), kErrNotFound) << attempt;
        EXPECT_EQ(room->IsSetUp(), 0) << attempt;
        EXPECT_FALSE(room->Visible());
    }
}

TEST_F(TimeRoomSetUpTest, WithoutEntryIconsTheRoomIsNotValid)
{
    Make("ixim 905 \"entry icons\"", "ixim 906 \"entry icons\"");
    EXPECT_FALSE(room->m_bValid);
}

TEST_F(TimeRoomSetUpTest, APresetSaveThatFailsIsToldAndTheRoomClosesAllTheSame)
{
    // A preset folder outside the per-user store cannot be written.
    Make("0 \"Velocity Presets\"", "0 \"../Velocity Presets\"");
    ASSERT_TRUE(room->m_bValid);
    ASSERT_EQ(room->EnsureSetUp(), kErrNone);
    const int32_t level = manager->CmdFunction().ModalityLevel();
    room->Open(nullptr);
    ASSERT_TRUE(room->Visible());
    const CTellCounter told(kErrParam);
    const CUIMessage ok(CUIMessage::kCommand, "ok", "", CTimeRoom::kTree, CUIMessage::kBroadcast);
    EXPECT_EQ(room->HandleUIMessage(ok), kUITaken);
    EXPECT_EQ(told.count, 1);
    EXPECT_FALSE(room->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
}

TEST_F(TimeRoomSetUpTest, TheIconKeyStepsWithinAOneImageList)
{
    Make("0 shared id 2108\n1 shared id 2109\n2 shared id 2110\n3 shared id 2111\n4 shared id 2112\n"
         "5 shared id 2113\n6 shared id 2114\n",
        "0 shared id 2108\n");
    ASSERT_TRUE(room->m_bValid);
    ASSERT_EQ(room->EnsureSetUp(), kErrNone);
    room->Open(nullptr);
    ASSERT_TRUE(room->Visible());
    for (const bool shift : {false, true}) {
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        CPlatformData key(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 'C', 0);
        key.SetMessage0('C');
        EXPECT_EQ(room->HandleKeyDown(&key), kUITaken);
        EXPECT_EQ(room->m_iconShift, 0u) << shift;
    }
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    static_cast<void>(room->HandleUIMessage(
        CUIMessage(CUIMessage::kCommand, "ok", "", CTimeRoom::kTree, CUIMessage::kBroadcast)));
}
