// The terrain editor's keys: lower and raise by the level position, the one-level undo with and
// without keys recorded, back to the terrain as shown, Tab through the tabs, the taken plain D and
// the preset window sizes.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/ui/Clipboard.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/terraineditor/ElevationGrids.h"

class TerrainEditorKeys : public TerrainEditorTest {
protected:
    int32_t Key(uint32_t key, bool control = true, bool shift = false)
    {
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
        data.SetMessage0(key);
        data.SetMessage1(key);
        const int32_t code = editor->HandleKeyDown(&data);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        return code;
    }
    Grid Work() const { return ElevationsOf(*editor->WorkTerrain()); }
};

TEST_F(TerrainEditorKeys, LowerRaiseAndUndo)
{
    NewTerrain();
    Edit();
    const Grid ramp = GridOf(kGrid, [](int32_t r, int32_t c) { return uint16_t(r * 2000 + c * 40); });
    const auto set = [&](const Grid& grid) {
        ASSERT_EQ(editor->WorkTerrain()->MakeElevationsPrivate(), 0);
        const C3dHeightField::CMemHolder hold(*editor->WorkTerrain(), true);
        std::copy(grid.begin(), grid.end(), editor->WorkTerrain()->Elevations());
    };
    set(ramp);
    editor->Brush().SetLevelPosition(0.5);
    // 256 + 16383 down, clamped at 0; up by as much, clamped at 65535.
    const struct {
        bool shift;
        int32_t by;
    } moves[] = {{false, -16639}, {true, 16639}};
    for (const auto& m : moves) {
        set(ramp);
        ASSERT_EQ(Key('X', true, m.shift), kUITaken);
        const Grid moved = Work();
        for (size_t i = 0; i < ramp.size(); ++i)
            ASSERT_EQ(moved[i], std::clamp(int32_t(ramp[i]) + m.by, 0, 65535)) << i;
    }
    // Ctrl+L puts the level control at its top: Ctrl+X then lowers by 256 alone.
    ASSERT_EQ(Key('L'), kErrNone);
    EXPECT_DOUBLE_EQ(editor->Brush().LevelPosition(), 0.0);
    set(ramp);
    ASSERT_EQ(Key('X'), kUITaken);
    EXPECT_EQ(At(Work(), kGrid, 20, 5), uint16_t(20 * 2000 + 5 * 40 - 256));
    set(ramp);
    ASSERT_EQ(Key('X', true, true), kUITaken);
    // Ctrl+Z undoes the last step; twice it redoes.
    const Grid raised = Work();
    ASSERT_EQ(Key('Z'), kUITaken);
    EXPECT_EQ(Work(), ramp);
    ASSERT_EQ(Key('z'), kUITaken);
    EXPECT_EQ(Work(), raised);
    // Ctrl+Shift+N after several edits is back at the terrain as shown; Ctrl+Z returns to the edit.
    ASSERT_EQ(Key('I'), kUITaken);
    ASSERT_EQ(Key('S'), kUITaken);
    const Grid edited = Work();
    ASSERT_EQ(Key('N', true, true), kUITaken);
    EXPECT_EQ(Work(), FlatGrid(kGrid, 1000));
    ASSERT_EQ(Key('Z'), kUITaken);
    EXPECT_EQ(Work(), edited);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorKeys, UndoWithKeysRecordedMovesTheClock)
{
    NewTerrain();
    Edit();
    double duration = 10;
    Clock().SetDuration(&duration);
    Clock().SetAutoKey(true);
    double at = 2;
    Clock().SetCurrentTime(&at, false);
    ASSERT_EQ(Key('I'), kUITaken);
    double later = 5;
    Clock().SetCurrentTime(&later, false);
    ASSERT_EQ(Key('Z'), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 2);
    ASSERT_EQ(Key('Z'), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 5);
    Clock().SetAutoKey(false);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorKeys, AfterTabThePointerOverThePreviewIsSetAgain)
{
    NewTerrain();
    Edit();
    CElement* preview = Find("2d preview");
    ASSERT_NE(preview, nullptr);
    const C2iVector at = preview->LocalLocation().TopLeft() + C2iVector(10, 10);
    EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, at), kUITaken);
    EXPECT_EQ(RememberedPointerKind(), kMagnifierCursor);
    // Tab shows the arrow; the pointer resting where it was gets the preview's pointer back.
    for (const bool shift : {false, true}) {
        ASSERT_EQ(Key(9, false, shift), kUITaken);
        EXPECT_EQ(RememberedPointerKind(), 0);
        EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, at), kUITaken);
        EXPECT_EQ(RememberedPointerKind(), kMagnifierCursor) << shift;
    }
}

TEST_F(TerrainEditorKeys, TabPlainDAndThePresetSizes)
{
    NewTerrain();
    Edit();
    for (const uint8_t tab : {1, 2, 0}) {
        ASSERT_EQ(Key(9, false), kUITaken);
        EXPECT_EQ(editor->Tab(), tab);
    }
    // Shift+Tab only rests the pointer.
    ASSERT_EQ(Key(9, false, true), kUITaken);
    EXPECT_EQ(editor->Tab(), 0);
    // Plain D is taken and changes nothing.
    const Grid before = Work();
    const uint32_t edits = CTerrainEditor::EditCounter();
    EXPECT_EQ(Key('D', false), kUITaken);
    EXPECT_EQ(Work(), before);
    EXPECT_EQ(CTerrainEditor::EditCounter(), edits);
    // Ctrl+D posts the object export.
    const uint32_t posted = manager->CmdFunction().PostedCount();
    EXPECT_EQ(Key('D'), kUITaken);
    ASSERT_EQ(manager->CmdFunction().PostedCount(), posted + 1);
    EXPECT_STREQ(manager->CmdFunction().Posted(posted).name, "TerrainExport");
    // Ctrl+1 gives 640 x 480; Ctrl+7 is cut to the desktop.
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    const struct {
        uint32_t key;
        int32_t width, height;
    } sizes[] = {{'1', 640, 480}, {'7', std::min(1600, desktop.Width()), std::min(1200, desktop.Height())}};
    for (const auto& s : sizes) {
        ASSERT_EQ(Key(s.key), kUITaken);
        EXPECT_EQ(editor->Destination().Width(), s.width) << char(s.key);
        EXPECT_EQ(editor->Destination().Height(), s.height) << char(s.key);
        EXPECT_TRUE(editor->Visible());
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorKeys, PasteKeepsTheGridOrTakesThePicturesOwn)
{
    NewTerrain();
    Edit();
    {
        CImage picture(CImCreation(CAppl::Appl()->SpoolEnv(), 300, 200), CImParms());
        ASSERT_TRUE(picture.IsValid());
        CClipboard clipboard(editor->DestWindow());
        ASSERT_TRUE(clipboard.IsValid());
        ASSERT_TRUE(clipboard.CopyImage(&picture));
    }
    ASSERT_EQ(Key('V'), kUITaken);
    EXPECT_EQ(editor->WorkTerrain()->GridSize(), kGrid);
    // Ctrl+Z undoes the paste like any other step.
    ASSERT_EQ(Key('Z'), kUITaken);
    EXPECT_EQ(Work(), FlatGrid(kGrid, 1000));
    ASSERT_EQ(Key('V', true, true), kUITaken);
    EXPECT_EQ(editor->WorkTerrain()->GridSize(), 128);
    // Ctrl+C puts the working terrain on the clipboard.
    ASSERT_EQ(Key('C'), kErrNone);
    EXPECT_TRUE(CClipboard(editor->DestWindow()).HasImage());
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorKeys, ControlAResetsTheBandAndControlFTurnsTheMapOver)
{
    NewTerrain();
    Edit();
    Clock().SetAutoKey(true);
    // Control+A: the whole range, written into the terrain and keyed where it changed.
    editor->SetBand(0.3, 0.7);
    editor->WorkTerrain()->m_ClipMin = 0.3;
    editor->WorkTerrain()->m_ClipMax = 0.7;
    ASSERT_EQ(Key('A'), kUITaken);
    EXPECT_DOUBLE_EQ(editor->BandLow(), 0.0);
    EXPECT_DOUBLE_EQ(editor->BandHigh(), 1.0);
    EXPECT_DOUBLE_EQ(editor->WorkTerrain()->m_ClipMin, 0.0);
    EXPECT_DOUBLE_EQ(editor->WorkTerrain()->m_ClipMax, 1.0);
    const double now = Clock().CurrentScaledTime();
    EXPECT_TRUE(editor->WorkTerrain()->Timelines().HasKeyAtInRange(
        now, C3dHeightField::kTrackClipMin, C3dHeightField::kTrackClipMin));
    // Control+F: entries 1 .. 256 end for end, the guards kept; the terrain takes the map, keyed.
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < CTerrainEditor::kColorMapEntries; ++i)
        before.push_back(CTerrainEditor::ColorTableEntry(i).Get());
    ASSERT_EQ(Key('F'), kUITaken);
    EXPECT_EQ(CTerrainEditor::ColorTableEntry(0).Get(), before[0]);
    EXPECT_EQ(CTerrainEditor::ColorTableEntry(257).Get(), before[257]);
    for (uint32_t i = 1; i <= 256; ++i)
        ASSERT_EQ(CTerrainEditor::ColorTableEntry(i).Get(), before[257 - i]) << i;
    CImVector table[256];
    ASSERT_EQ(editor->WorkTerrain()->ColorTable(table), 0);
    EXPECT_EQ(table[0].Get(), before[256]);
    EXPECT_TRUE(editor->WorkTerrain()->Timelines().HasKeyAtInRange(
        now, C3dHeightField::kTrackGradient, C3dHeightField::kTrackGradient));
    Clock().SetAutoKey(false);
    // Twice is the map as it was.
    ASSERT_EQ(Key('f'), kUITaken);
    for (uint32_t i = 0; i < CTerrainEditor::kColorMapEntries; ++i)
        ASSERT_EQ(CTerrainEditor::ColorTableEntry(i).Get(), before[i]) << i;
}
