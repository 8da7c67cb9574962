// The terrain editor's services: the time strip's requests on the five animated channels, the
// warnings of its text list, the settings kept in the preferences block from run to run and the pulse
// of "ok" and "cancel" under a resting pointer.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/shell/PrefsBlock.h"

#include <algorithm>
#include <vector>

namespace {

uint32_t g_timelineMs = 200000;
uint32_t TimelineClock()
{
    return g_timelineMs;
}

} // namespace

class TerrainEditorTimeline : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        NewTerrain();
        Edit();
        const double ten = 10.0;
        Clock().SetScaledDuration(&ten);
    }
    void TearDown() override
    {
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        TerrainEditorTest::TearDown();
    }
    void At(double t) { Clock().SetCurrentScaledTime(&t, false); }
    bool Keyed(int32_t track, double t)
    {
        return editor->WorkTerrain()->Timelines().HasKeyAtInRange(t, track, track);
    }
    int32_t Request(int32_t request) { return CTerrainEditor::TimeLineRequestCallback(request); }
};

TEST_F(TerrainEditorTimeline, TheStripsRequestsOnTheFiveChannels)
{
    // Add: channels 7, 8, 10 and 11, the colour table only with the terrain's own.
    At(2.0);
    ASSERT_EQ(Request(CTimeControls::kQueryAddKeys), 0);
    for (const int32_t track : {7, 8, 10, 11})
        EXPECT_TRUE(Keyed(track, 2.0)) << track;
    EXPECT_FALSE(Keyed(C3dHeightField::kTrackGradient, 2.0));
    At(6.0);
    ASSERT_EQ(Request(CTimeControls::kQueryAddKeys), 0);

    struct SCase {
        const char* what;
        double from;
        int32_t request;
        int32_t answer;
        double to;
    };
    const SCase cases[] = {
        {"a key now", 2.0, CTimeControls::kQueryKeyAtTime, kUITaken, 2.0},
        {"no key now", 3.0, CTimeControls::kQueryKeyAtTime, 0, 3.0},
        {"next key", 3.0, CTimeControls::kQueryNextKey, 0, 6.0},
        {"after the last key", 7.0, CTimeControls::kQueryNextKey, 0, 10.0},
        {"previous key", 5.0, CTimeControls::kQueryPreviousKey, 0, 2.0},
        {"before the first key", 1.0, CTimeControls::kQueryPreviousKey, 0, 0.0},
    };
    for (const SCase& c : cases) {
        At(c.from);
        EXPECT_EQ(Request(c.request), c.answer) << c.what;
        EXPECT_DOUBLE_EQ(Clock().CurrentScaledTime(), c.to) << c.what;
    }
    // Moving the clock, and the time changing, count as the strip's move after the edits.
    for (const int32_t request : {CTimeControls::kQueryNextKey, CTimeControls::kQueryPreviousKey,
             CTimeControls::kQueryRestartPreview}) {
        ASSERT_EQ(Send("filter reset", "filtering panel"), kUITaken);
        ASSERT_EQ(editor->BeginUndoableStep(), 0);
        At(4.0);
        ASSERT_EQ(Request(request), 0);
        Clock().SetAutoKey(true);
        // An undo right after the strip moved the clock keeps the time it goes back to for a redo.
        ASSERT_EQ(editor->UndoLastStep(), 0);
        Clock().SetAutoKey(false);
    }

    // Delete: the keys at the current time; with Shift every timeline of the five.
    At(2.0);
    ASSERT_EQ(Request(CTimeControls::kQueryDeleteKeys), 0);
    EXPECT_FALSE(Keyed(C3dHeightField::kTrackElevations, 2.0));
    EXPECT_TRUE(Keyed(C3dHeightField::kTrackElevations, 6.0));
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    ASSERT_EQ(Request(CTimeControls::kQueryDeleteKeys), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    for (int32_t track = 7; track <= 11; ++track)
        EXPECT_FALSE(Keyed(track, 6.0)) << track;

    // The change finished drops a pending picture.
    CAppl* appl = CAppl::Appl();
    editor->SetFilteredPicture(new CImage(CImCreation(appl->SpoolEnv(), 8, 8), CImParms()));
    ASSERT_EQ(Request(CTimeControls::kQueryJumped), 0);
    EXPECT_EQ(editor->FilteredPicture(), nullptr);
}

TEST_F(TerrainEditorTimeline, TheKeyedChannelsAreShownAtATime)
{
    Clock().SetAutoKey(true);
    At(0.0);
    editor->WorkTerrain()->m_GradientShift = 0;
    editor->WorkTerrain()->m_ClipMin = 0.0;
    ASSERT_EQ(Request(CTimeControls::kQueryAddKeys), 0);
    At(4.0);
    editor->WorkTerrain()->m_GradientShift = 40;
    editor->WorkTerrain()->m_ClipMin = 0.4;
    ASSERT_EQ(Request(CTimeControls::kQueryAddKeys), 0);
    Clock().SetAutoKey(false);
    const double two = 2.0;
    ASSERT_EQ(CTerrainEditor::TimeEvaluateCallback(&two, 1), 0);
    EXPECT_EQ(CTerrainEditor::ColorOffset(), 20);
    EXPECT_NEAR(editor->BandLow(), 0.2, 1e-9);
    CTerrainEditor::SetColorOffset(0);
}

TEST_F(TerrainEditorTimeline, WarningsComeFromTheirList)
{
    struct SCase {
        uint32_t index;
        int32_t answer;
        const char* shown;
    };
    for (const SCase& c : {SCase {2, 0, "The picture file could not be read."}, SCase {3, 1, nullptr}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(editor->ShowWarning(c.index), c.answer) << c.index;
        const std::string written = testing::internal::GetCapturedStderr();
        if (c.shown != nullptr)
            EXPECT_NE(written.find(c.shown), std::string::npos) << written;
        else
            EXPECT_TRUE(written.empty()) << written;
    }
}

TEST_F(TerrainEditorTimeline, TheSettingsGoThroughTheStoredBlock)
{
    CPrefsBlock& prefs = PrefsBlock();
    const CPrefsBlock kept = prefs;
    // A block of another version: the built-in values, and the block written from them.
    CPrefsBlock other;
    other.restoreState = 0;
    prefs = other;
    editor->KeepSettings(1);
    EXPECT_EQ(prefs.terrainInts[0], 0);
    EXPECT_FLOAT_EQ(prefs.terrainFloats[0], 0.2f);
    EXPECT_FLOAT_EQ(prefs.terrainFloats[1], 1.0f);
    EXPECT_FLOAT_EQ(prefs.terrainFloats[2], 0.6f);
    EXPECT_EQ(prefs.terrainWords[1], 0);
    EXPECT_EQ(prefs.terrainFlags, 6u);
    // Values stored, written out as the program quits and read in the next run come back.
    editor->Brush().SetSize(0.35f);
    editor->Brush().SetHardness(0.5);
    editor->Brush().SetLevelPosition(0.25);
    editor->KeepSettings(0);
    std::vector<uint8_t> bytes(CPrefsBlock::kSize);
    prefs.Write(bytes.data());
    CPrefsBlock read;
    ASSERT_EQ(read.Read(bytes.data(), bytes.size()), 0);
    read.restoreState = 1;
    prefs = read;
    editor->Brush().SetSize(0.9f);
    editor->Brush().SetHardness(0.1);
    editor->Brush().SetLevelPosition(1.0);
    editor->KeepSettings(1);
    EXPECT_FLOAT_EQ(editor->Brush().Size(), 0.35f);
    EXPECT_DOUBLE_EQ(editor->Brush().Hardness(), 0.5);
    EXPECT_DOUBLE_EQ(editor->Brush().LevelPosition(), 0.25);
    prefs = kept;
}

TEST_F(TerrainEditorTimeline, TheButtonsPulseUnderARestingPointer)
{
    CTimer::SetClock(&TimelineClock);
    auto* ok = CImElement::Cast(Find("ok"));
    auto* cancel = CImElement::Cast(Find("cancel"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    ASSERT_GE(ok->IxImage()->Entries(), 3u);
    const auto on = [](CElement* button) { return button->LocalLocation().TopLeft() + C2iVector(4, 4); };
    const auto tick = [](uint32_t ticks) { g_timelineMs += ticks * 1000 / 60 + 1; };
    // Entering steps once; nothing more within the first second.
    EXPECT_EQ(CTerrainEditor::ButtonRolloverHover(ok, on(ok)), kUITaken);
    EXPECT_EQ(CTerrainEditor::RolloverAmount(), 20);
    tick(30);
    ASSERT_EQ(CTerrainEditor::ButtonRolloverHover(ok, on(ok)), kUITaken);
    EXPECT_EQ(CTerrainEditor::RolloverAmount(), 20);
    tick(31);
    // Then a step every 3 ticks or more, reflected at 256 and back at 0.
    std::vector<int32_t> amounts;
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(CTerrainEditor::ButtonRolloverHover(ok, on(ok)), kUITaken);
        amounts.push_back(CTerrainEditor::RolloverAmount());
        ASSERT_EQ(CTerrainEditor::ButtonRolloverHover(ok, on(ok)), kUITaken);
        EXPECT_EQ(CTerrainEditor::RolloverAmount(), amounts.back()) << "a second look in the same tick";
        tick(3);
    }
    EXPECT_EQ(amounts[0], 40);
    EXPECT_EQ(*std::max_element(amounts.begin(), amounts.end()), 256);
    EXPECT_EQ(amounts[12], 236);
    EXPECT_EQ(amounts[24], 0);
    EXPECT_EQ(amounts[25], 20);
    // The shown picture is the blend: at full strength the highlighted one.
    // Leaving mid-pulse and entering the other button starts it from nothing.
    EXPECT_EQ(CTerrainEditor::ButtonRolloverHover(ok, C2iVector(-5, -5)), 0);
    EXPECT_EQ(ok->Image(), ok->IxImage()->Image(0));
    EXPECT_EQ(CTerrainEditor::ButtonRolloverHover(cancel, on(cancel)), kUITaken);
    EXPECT_EQ(CTerrainEditor::RolloverAmount(), 20);
    EXPECT_NE(cancel->Image(), cancel->IxImage()->Image(0));
    EXPECT_EQ(CTerrainEditor::ButtonRolloverHover(cancel, C2iVector(-5, -5)), 0);
    // Not an image element.
    EXPECT_EQ(CTerrainEditor::ButtonRolloverHover(Find("elevation container"), C2iVector(0, 0)), kErrType);
    CTimer::SetClock(&TerrainTestClock);
}
