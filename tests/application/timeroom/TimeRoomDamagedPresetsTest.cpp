// The time room opened with a damaged copy of the factory presets as the user's file in the
// per-user store: the damaged preset is told and left out, the others draw their thumbnails inside
// their pictures, and the room's save writes the file without it.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelPresetList.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

class TimeRoomDamagedPresetsTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        const CIxText names(*file, 1000, CIxText::kNoIndex);
        ASSERT_TRUE(names.IsValid());
        files = {names.Text(0), names.Text(1), names.Text(2)};
        CFileSp spec;
        ASSERT_EQ(ResolveVelocityPresetFile(files, false, spec), kErrNone);
        userPath = spec.Name();
    }
    void TearDown() override
    {
        TimeRoomTest::TearDown();
        std::error_code error;
        std::filesystem::remove(userPath, error);
    }

    SVelocityPresetFiles files;
    std::string userPath;
};

} // namespace

TEST_F(TimeRoomDamagedPresetsTest, ADamagedUserFileLoadsWithAClearErrorAndItsOtherPresetsDrawInside)
{
    // The factory file with two bits changed: the third point of "ease in and out" (preset 3), 0.7,
    // becomes 2.4e38, after the point of time 1 behind it.
    CFileSp factory;
    ASSERT_EQ(ResolveVelocityPresetFile(files, true, factory), kErrNone);
    std::string bytes = ScratchFolder::Read(factory.Name());
    const size_t at = bytes.find(std::string("\x33\x33\x33\x3F", 4));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = char(0x37);
    bytes[at + 3] = char(0x7F);
    ScratchFolder::Write(userPath, bytes);

    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog->ScrollPresets(1), kErrInvalidFormat);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        told.find("Velocity preset 3 is damaged (point 3 lies outside 0 to 1) and is left out. The file: \""
            + userPath + "\""),
        std::string::npos)
        << told;

    // The built-in presets and the user's three sound ones, each drawn into its own picture; the
    // damaged one is not among them.
    uint32_t user = 0;
    for (uint32_t i = 0; i < dialog->m_presets.Count(); ++i) {
        const CAccelPreset& entry = dialog->m_presets.Entry(i);
        if (!entry.IsUsed())
            continue;
        user += entry.IsBuiltIn() ? 0 : 1;
        ASSERT_NE(entry.thumbnail, nullptr) << i;
        if (entry.curve == nullptr)
            continue;
        EXPECT_TRUE(CAccelRecord::IsUsableCurve(*entry.curve)) << i;
        // The curve stays off the picture's border: its first and last rows are background.
        CImNavigator pixels(entry.thumbnail);
        const uint32_t background = 0xFF000000u | dialog->m_curveColors[0].Get();
        for (const uint32_t y : {0u, pixels.TotalY() - 1})
            for (uint32_t x = 0; x < pixels.TotalX(); ++x)
                EXPECT_EQ(pixels.Row(y)[x].Get(), background) << i << " at " << x << ", " << y;
    }
    EXPECT_EQ(user, 3u);
    // The room's save writes the user's file with the sound presets only; it then reads whole.
    ASSERT_EQ(dialog->m_presets.SavePresets(files), kErrNone);
    CAccelPresetList again;
    EXPECT_EQ(again.LoadPresets(files), kErrNone);
    uint32_t sound = 0;
    for (uint32_t i = 0; i < again.Count(); ++i)
        sound += again.Entry(i).IsUsed() && !again.Entry(i).IsBuiltIn() ? 1 : 0;
    EXPECT_EQ(sound, 3u);
}
