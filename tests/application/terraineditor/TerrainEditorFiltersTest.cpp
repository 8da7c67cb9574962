// The filtering tab of the terrain editor: the curve drawn by a drag on its picture, reset, the preset
// ramps, the apply within the band, the crop square and a pending picture, keyed, and the options
// menu's profiles as one undoable step that leaves a shared key alone.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "application/ui/Menu.h"
#include "tests/application/terraineditor/ElevationGrids.h"

namespace {

int32_t g_filterPosition = 0;
bool ChooseFilterOption(CMenu&, const C2iVector&, intptr_t, int32_t& position, bool& fromSubmenu)
{
    position = g_filterPosition;
    fromSubmenu = false;
    return position != 0;
}

} // namespace

class TerrainEditorFilters : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        CTerrainEditor::SetMenuTracker(&ChooseFilterOption);
        g_filterPosition = 0;
        NewTerrain();
        Edit();
        ASSERT_EQ(Send("elev filtering tab", "elevation panel"), kUITaken);
    }
    void SetWork(const Grid& grid)
    {
        C3dHeightField& work = *editor->WorkTerrain();
        ASSERT_EQ(work.MakeElevationsPrivate(), 0);
        const C3dHeightField::CMemHolder hold(work, true);
        std::copy(grid.begin(), grid.end(), work.Elevations());
    }
    Grid Work() const { return ElevationsOf(*editor->WorkTerrain()); }
    int32_t Filter(const char* name)
    {
        return editor->HandleFilterMessage(CUIMessage(CUIMessage::kCommand, name, "", "filtering panel", 0));
    }
    // A drag on the curve picture from one of its pixels to another.
    int32_t DrawCurve(const C2iVector& from, const C2iVector& to)
    {
        CElement* picture = Find("filter src image");
        const C2iVector origin = picture->LocalLocation().TopLeft();
        const C2iVector press = picture->LocalToPelixDesktop(origin + from);
        const C2iVector end = picture->LocalToPelixDesktop(origin + to);
        sdltest::CScriptedInput script;
        script.Press(press.x, press.y).Hold(2).Move(end.x, end.y).Hold(2).Release().Begin();
        return editor->HandleFilterMessage(
            CUIMessage(CUIMessage::kCommand, picture, origin + from, press, 0));
    }
};

TEST_F(TerrainEditorFilters, TheCurveIsDrawnBetweenThePointsOfADrag)
{
    const auto identity = [](int32_t i) { return uint16_t(i * 65535 / 127); };
    struct SCase {
        const char* what;
        C2iVector from;
        C2iVector to;
        int32_t first;
        int32_t last; // the last column written, first - 1 for none
    };
    const SCase cases[] = {
        {"left to right", {10, 0}, {20, 0}, 10, 19},
        {"right to left", {20, 0}, {10, 0}, 10, 19},
        {"inside one column", {10, 5}, {10, 50}, 10, 9},
        {"past the right edge", {120, 0}, {200, 0}, 120, 127},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(Filter("filter reset"), kErrNone) << c.what;
        ASSERT_EQ(DrawCurve(c.from, c.to), kErrNone) << c.what;
        for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i) {
            // The picture's top row of 128 is the curve's 127 x 512.
            const uint16_t expected = i >= c.first && i <= c.last ? uint16_t(65024) : identity(i);
            EXPECT_EQ(editor->Curve().Entry(i), expected) << c.what << " " << i;
        }
    }
    // A slanted line: the row runs from the press's row to the release's.
    ASSERT_EQ(Filter("filter reset"), kErrNone);
    ASSERT_EQ(DrawCurve({0, 127}, {64, 63}), kErrNone);
    EXPECT_EQ(editor->Curve().Entry(0), 0);
    EXPECT_EQ(editor->Curve().Entry(32), (127 - 95) * 512);
}

TEST_F(TerrainEditorFilters, ResetThenApplyChangesNothingAsOneStep)
{
    // The identity curve keeps the grid's ends; the curve's steps lie between.
    const Grid checks
        = GridOf(kGrid, [](int32_t r, int32_t c) { return uint16_t((r + c) % 2 == 0 ? 0 : 65535); });
    SetWork(checks);
    ASSERT_EQ(DrawCurve({0, 0}, {127, 0}), kErrNone);
    ASSERT_EQ(Filter("filter reset"), kErrNone);
    const uint32_t edits = CTerrainEditor::EditCounter();
    ASSERT_EQ(Filter("filter apply"), kErrNone);
    EXPECT_EQ(Work(), checks);
    EXPECT_EQ(CTerrainEditor::EditCounter(), edits + 1);
    EXPECT_EQ(ElevationsOf(*editor->BeforeTerrain()), checks);
}

TEST_F(TerrainEditorFilters, PresetsReadTheirRampRightToLeftAndSmoothTwice)
{
    CIxImage ramps(*env, "ramps", CIxImage::kNoIndex);
    ASSERT_TRUE(ramps.IsValid());
    ASSERT_EQ(ramps.Entries(), CTerrainEditor::kRampCount);
    for (uint32_t k = 0; k < CTerrainEditor::kRampCount; ++k) {
        const std::string name = "filter " + std::to_string(k);
        ASSERT_EQ(Filter(name.c_str()), kErrNone) << name;
        CTerrainLUT expected;
        ASSERT_TRUE(expected.LoadFromRamp(ramps.Image(k))) << name;
        expected.Smooth();
        expected.Smooth();
        for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i)
            ASSERT_EQ(editor->Curve().Entry(i), expected.Entry(i)) << name << " " << i;
    }
    // The first ramp rises from nothing to the top; the second falls.
    CTerrainLUT rising;
    ASSERT_TRUE(rising.LoadFromRamp(ramps.Image(0)));
    EXPECT_EQ(rising.Entry(0), 0);
    EXPECT_EQ(rising.Entry(127), 255 * 256);
    CTerrainLUT falling;
    ASSERT_TRUE(falling.LoadFromRamp(ramps.Image(1)));
    EXPECT_EQ(falling.Entry(0), 255 * 256);
    EXPECT_EQ(falling.Entry(127), 0);
}

TEST_F(TerrainEditorFilters, ApplyKeepsTheBandTheCropSquareAndTakesAPendingPictureOnce)
{
    // The falling ramp turns the middle of the range over.
    ASSERT_EQ(Filter("filter 1"), kErrNone);
    editor->SetBand(0.25, 0.75);
    const Grid mixed = GridOf(
        kGrid, [](int32_t r, int32_t) { return uint16_t(r < 10 ? 10000 : (r < 20 ? 30000 : 60000)); });
    SetWork(mixed);
    ASSERT_EQ(Filter("filter apply"), kErrNone);
    const Grid banded = Work();
    EXPECT_EQ(At(banded, kGrid, 5, 5), 10000);
    EXPECT_EQ(At(banded, kGrid, 25, 5), 60000);
    EXPECT_NE(At(banded, kGrid, 15, 5), 30000);

    // With the crop square over the preview's top-left quarter only the terrain's top-left cells
    // (rows counted up from the preview's bottom) change.
    editor->SetBand(0.0, 1.0);
    SetWork(FlatGrid(kGrid, 30000));
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    const CiRect preview = Find("2d preview")->Location();
    CiRect square(0, 0, preview.Height() / 2, preview.Width() / 2);
    square.Offset(preview.left, preview.top);
    ASSERT_EQ(Find("crop item")->SetLocation(square, 1), 0);
    ASSERT_EQ(Filter("filter apply"), kErrNone);
    const Grid cropped = Work();
    EXPECT_NE(At(cropped, kGrid, kGrid * 3 / 4, kGrid / 4), 30000);
    EXPECT_EQ(At(cropped, kGrid, kGrid / 4, kGrid / 4), 30000);
    EXPECT_EQ(At(cropped, kGrid, kGrid * 3 / 4, kGrid * 3 / 4), 30000);
    static_cast<void>(Send("zoom area"));

    // A pending picture (white) is filtered instead of the terrain, by the first apply only; with
    // keys recorded the apply keys the elevations.
    ASSERT_EQ(Filter("filter reset"), kErrNone);
    SetWork(FlatGrid(kGrid, 0));
    CAppl* appl = CAppl::Appl();
    auto* white = new CImage(CImCreation(appl->SpoolEnv(), kGrid, kGrid), CImParms());
    ASSERT_TRUE(white->SetIVsRGB(0xFFFFFF));
    editor->SetFilteredPicture(white);
    Clock().SetAutoKey(true);
    ASSERT_EQ(Filter("filter apply"), kErrNone);
    EXPECT_EQ(editor->FilteredPicture(), nullptr);
    EXPECT_EQ(Work(), FlatGrid(kGrid, At(Work(), kGrid, 0, 0)));
    EXPECT_GT(At(Work(), kGrid, 0, 0), 65000);
    EXPECT_TRUE(editor->WorkTerrain()->Timelines().HasKeyAtInRange(
        Clock().CurrentScaledTime(), C3dHeightField::kTrackElevations, C3dHeightField::kTrackElevations));
    SetWork(FlatGrid(kGrid, 0));
    ASSERT_EQ(Filter("filter apply"), kErrNone);
    EXPECT_EQ(Work(), FlatGrid(kGrid, 0));
    Clock().SetAutoKey(false);
}

TEST_F(TerrainEditorFilters, OptionsApplyTheirProfileToEveryCellAsOneStep)
{
    const Grid ramp = GridOf(kGrid, [](int32_t r, int32_t c) { return uint16_t(r * 1500 + c * 300); });
    SetWork(ramp);
    ASSERT_EQ(Filter("filter 4"), kErrNone);
    editor->SetBand(0.4, 0.6);
    // Nothing chosen: nothing changes.
    g_filterPosition = 0;
    ASSERT_EQ(Filter("filter options"), kErrNone);
    EXPECT_EQ(Work(), ramp);
    // Position 3 adds the profile down the rows to every cell, whatever the band, as one step.
    Grid expected = ramp;
    ASSERT_EQ(TransformElevations(expected.data(), kGrid, editor->Curve().Entries(), 7, editor->BandLow16(),
                  editor->BandHigh16()),
        0);
    ASSERT_NE(expected, ramp);
    g_filterPosition = 3;
    ASSERT_EQ(Filter("filter options"), kErrNone);
    EXPECT_EQ(Work(), expected);
    ASSERT_EQ(editor->UndoLastStep(), 0);
    EXPECT_EQ(Work(), ramp);

    // A key at 0 shares the working terrain's elevations; the profile at 1 s leaves the key alone.
    Clock().SetAutoKey(true);
    bool changed = false;
    ASSERT_EQ(editor->WorkTerrain()->AddKey(0.0, changed, C3dHeightField::kTrackElevations), 0);
    const double two = 2.0;
    const double one = 1.0;
    Clock().SetScaledDuration(&two);
    Clock().SetCurrentScaledTime(&one, false);
    ASSERT_EQ(Filter("filter options"), kErrNone);
    EXPECT_EQ(Work(), expected);
    EXPECT_TRUE(editor->WorkTerrain()->Timelines().HasKeyAtInRange(
        1.0, C3dHeightField::kTrackElevations, C3dHeightField::kTrackElevations));
    bool evaluated = false;
    ASSERT_EQ(editor->WorkTerrain()->EvaluateAt(0.0, evaluated, C3dHeightField::kTrackElevations), 0);
    EXPECT_EQ(Work(), ramp);
    Clock().SetAutoKey(false);
}
