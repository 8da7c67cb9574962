// The terrain editor's colours: the 2D preview's grey levels through the colour map, its offset and
// the band's shading; the terrain's own table; the bracket area's drags and Alt resets; the strip
// chooser's accumulated position and the icon's centre.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/terrain/image8/Image8.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <algorithm>

class TerrainEditorColors : public TerrainEditorTest {
protected:
    void TearDown() override
    {
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        CTerrainEditor::SetColorOffset(0);
        TerrainEditorTest::TearDown();
    }
    // The 2D preview's centre pixel for a flat terrain of grey level g.
    uint32_t GreyShown(int32_t g)
    {
        C3dHeightField& work = *editor->WorkTerrain();
        Fill(work, uint16_t(g * 256 + 128));
        EXPECT_TRUE(work.CopyToGreyImage(editor->Image2d()));
        static_cast<void>(Find("2d preview")->Invalidated(0));
        const CiRect r = Find("2d preview")->LocalLocation();
        const C2iVector centre
            = Find("2d preview")
                  ->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        const C2iVector inWindow = editor->HoElement()->PelixDesktopToLocal(centre);
        return Shown(inWindow.x, inWindow.y);
    }
    static uint32_t Entry(uint32_t index) { return CTerrainEditor::ColorTableEntry(index).Get() & 0xFFFFFF; }
    // A press on the bracket area at a point of it, moved by dy, released, with Alt as asked.
    int32_t OnBrackets(const C2iVector& at, int32_t dy, bool alt = false)
    {
        CElement* area = Find("bracket area");
        const C2iVector local = area->LocalLocation().TopLeft() + at;
        const C2iVector desktop = area->LocalToPelixDesktop(local);
        sdltest::CScriptedInput script;
        script.Press(desktop.x, desktop.y).Hold(2).Move(desktop.x, desktop.y + dy).Hold(2).Release().Begin();
        px::HeadlessSetKeyDown(px::kKeyAlt, alt);
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        CElement* hit = nullptr;
        const int32_t code = CTerrainEditor::BracketAreaCallback(area, hit, local, data);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        return code;
    }
    bool KeyedAt(int32_t track)
    {
        return editor->WorkTerrain()->Timelines().HasKeyAtInRange(Clock().CurrentScaledTime(), track, track);
    }
};

TEST_F(TerrainEditorColors, ThePreviewShowsTheMapTurnedByTheOffsetAndShadedOutsideTheBand)
{
    NewTerrain();
    Edit();
    struct SCase {
        double low;
        double high;
        int32_t offset;
        int32_t grey;
        uint32_t entry;
    };
    for (const SCase& c :
        {SCase {0.0, 1.0, 0, 200, 201}, SCase {0.0, 1.0, 5, 0, 253}, SCase {0.0, 1.0, 5, 10, 6},
            SCase {0.5, 1.0, 0, 126, 127}, SCase {0.0, 1.0, 0, 0, 1}, SCase {0.0, 1.0, 0, 255, 256}}) {
        editor->SetBand(c.low, c.high);
        CTerrainEditor::SetColorOffset(c.offset);
        ASSERT_TRUE(editor->RebuildColors({.update3d = true, .refresh = true}));
        EXPECT_EQ(GreyShown(c.grey), Entry(c.entry)) << c.grey << " offset " << c.offset;
    }
    // With the band 0.5 .. 1.0 the levels 125 and below show entry 257 shaded by their place.
    editor->SetBand(0.5, 1.0);
    CTerrainEditor::SetColorOffset(0);
    ASSERT_TRUE(editor->RebuildColors({.update3d = true, .refresh = true}));
    const uint32_t below = CTerrainEditor::ColorTableEntry(257).Get();
    for (const int32_t grey : {0, 60, 125}) {
        const uint32_t f = uint32_t(93 + grey + 1);
        uint32_t shaded = 0;
        for (const int shift : {16, 8, 0})
            shaded |= ((((below >> shift) & 0xFF) * f + 255) / 256) << shift;
        EXPECT_EQ(GreyShown(grey), shaded) << grey;
    }
}

TEST_F(TerrainEditorColors, TheTerrainsOwnTableHasRedAndBlueEnds)
{
    C3dHeightField* terrain = NewTerrain();
    CImVector own[256];
    for (uint32_t i = 0; i < 256; ++i)
        own[i] = CImVector(0xFF000000u | (i << 8) | (255 - i));
    ASSERT_EQ(terrain->SetColorTable(own), 0);
    Edit();
    EXPECT_EQ(editor->ColorMapChoice(), CTerrainEditor::kOwnColorTable);
    EXPECT_EQ(CTerrainEditor::ColorTableEntry(0).Get(), 0x00FF0000u);
    EXPECT_EQ(CTerrainEditor::ColorTableEntry(257).Get(), 0x000000FFu);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(CTerrainEditor::ColorTableEntry(i + 1).Get(), own[i].Get()) << i;
}

TEST_F(TerrainEditorColors, TheBracketsKeepTheirGapAndTheBandItsWidth)
{
    NewTerrain();
    Edit();
    const int32_t h = Find("bracket area")->LocalLocation().Height();
    // The low bracket dragged far up stops 0.069 below the high one.
    editor->SetBand(0.2, 0.8);
    ASSERT_EQ(OnBrackets(C2iVector(20, int32_t(h * 0.8)), -h), 0);
    EXPECT_DOUBLE_EQ(editor->BandLow(), 0.8 - double(0.069f));
    EXPECT_DOUBLE_EQ(editor->BandHigh(), 0.8);
    // The whole band dragged up past the top keeps its width.
    editor->SetBand(0.2, 0.6);
    ASSERT_EQ(OnBrackets(C2iVector(20, int32_t(h * 0.6)), -h), 0);
    EXPECT_DOUBLE_EQ(editor->BandHigh(), 1.0);
    EXPECT_NEAR(editor->BandLow(), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(editor->WorkTerrain()->m_ClipMin, editor->BandLow());

    // Alt resets: the offset, keyed in channel 7; the band, keyed in 10 and 11 only when they changed.
    Clock().SetAutoKey(true);
    CTerrainEditor::SetColorOffset(12);
    ASSERT_EQ(OnBrackets(C2iVector(4, 100), 0, true), 0);
    EXPECT_EQ(CTerrainEditor::ColorOffset(), 0);
    EXPECT_TRUE(KeyedAt(C3dHeightField::kTrackGradientShift));
    // Another time: the low value changes and is keyed; again at a third, nothing changed, no key.
    const double three = 3.0;
    Clock().SetScaledDuration(&three);
    for (const double t : {1.0, 2.0}) {
        Clock().SetCurrentScaledTime(&t, false);
        ASSERT_EQ(OnBrackets(C2iVector(20, 100), 0, true), 0);
        EXPECT_DOUBLE_EQ(editor->BandLow(), 0.0);
        EXPECT_DOUBLE_EQ(editor->BandHigh(), 1.0);
        EXPECT_EQ(KeyedAt(C3dHeightField::kTrackClipMin), t == 1.0) << t;
        EXPECT_FALSE(KeyedAt(C3dHeightField::kTrackClipMax)) << t;
    }
    Clock().SetAutoKey(false);

    // The strip dragged up raises the offset by the pixels moved.
    ASSERT_EQ(OnBrackets(C2iVector(4, 100), -7), 0);
    EXPECT_EQ(CTerrainEditor::ColorOffset(), 7);
    EXPECT_EQ(editor->WorkTerrain()->m_GradientShift, 7);
}

TEST_F(TerrainEditorColors, TheChooserPicksStripsFromItsAccumulatedPosition)
{
    NewTerrain();
    Edit();
    CElement* icon = Find("color map icon");
    const C2iVector origin = icon->LocalLocation().TopLeft();
    const auto press = [&](const C2iVector& at, const std::vector<int32_t>& moves) {
        const C2iVector desktop = icon->LocalToPelixDesktop(origin + at);
        sdltest::CScriptedInput script;
        script.Press(desktop.x, desktop.y).Hold(2);
        for (const int32_t dx : moves)
            script.Move(desktop.x + dx, desktop.y).Hold(2);
        script.Release().Begin();
        return editor->ColorMapChooser(at);
    };
    Clock().SetAutoKey(true);
    // The icon's centre picks the grey map and writes it into the terrain, keyed.
    ASSERT_EQ(press(C2iVector(20, 18), {}), 0);
    EXPECT_EQ(editor->ColorMapChoice(), CTerrainEditor::kDefaultColorMap);
    EXPECT_TRUE(KeyedAt(C3dHeightField::kTrackGradient));
    CImVector table[256];
    ASSERT_EQ(editor->WorkTerrain()->ColorTable(table), 0);
    EXPECT_EQ(table[200].Get(), CTerrainEditor::ColorTableEntry(201).Get());
    Clock().SetAutoKey(false);
    // From map 3: 400 pixels right clamps at strip 14 (position 252); 20 back gives strip 12.
    ASSERT_EQ(press(C2iVector(2, 2), {}), 0);
    ASSERT_EQ(editor->ColorMapChoice(), 14);
    ASSERT_EQ(press(C2iVector(2, 2), {-18 * 11}), 0);
    ASSERT_EQ(editor->ColorMapChoice(), 3);
    ASSERT_EQ(press(C2iVector(2, 2), {400, -20}), 0);
    EXPECT_EQ(editor->ColorMapChoice(), 12);
    // A drag over before the press is handled: the pointer already at its end, the button up.
    const C2iVector corner = icon->LocalToPelixDesktop(origin + C2iVector(2, 2));
    px::HeadlessSetCursor(corner.x - 18 * 2, corner.y);
    ASSERT_EQ(editor->ColorMapChooser(C2iVector(2, 2)), 0);
    EXPECT_EQ(editor->ColorMapChoice(), 10);
    ASSERT_EQ(press(C2iVector(2, 2), {18 * 2}), 0);
    ASSERT_EQ(editor->ColorMapChoice(), 12);
    // The strip's colours, bottom up, are the map.
    CImVector strip12[256];
    ASSERT_EQ(editor->WorkTerrain()->ColorTable(strip12), 0);
    EXPECT_EQ(strip12[0].Get(), CTerrainEditor::ColorTableEntry(1).Get());
    EXPECT_TRUE(Find("level control")->Visible());
    EXPECT_FALSE(Find("gradients panel")->Visible());
}
