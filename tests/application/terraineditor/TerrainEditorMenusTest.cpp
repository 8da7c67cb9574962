// The terrain editor's popup menus with the choice made for the user: the resolution resampling the
// terrain and every elevation key of another size, the marks and disabled items of the new-terrain
// options, the options and tile steps alone and together, the brush behaviour, blend mode and the
// terrain's options.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/terrain/fractal/FractalTerrain.h"
#include "application/ui/Menu.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <map>

namespace {

// What the next menu is answered with (from its submenu with g_fromSubmenu), and what it showed.
int32_t g_choice = 0;
bool g_fromSubmenu = false;
std::map<uint32_t, std::pair<bool, bool>> g_shown; // command -> (checked, disabled)

bool Choose(CMenu& menu, const C2iVector&, intptr_t, int32_t& position, bool& fromSubmenu)
{
    g_shown.clear();
    for (int32_t p = 1; p <= int32_t(menu.Count()); ++p) {
        uint32_t command = 0;
        uint8_t checked = 0;
        uint8_t disabled = 0;
        if (menu.CommandAt(command, p) && menu.ScrollingMenu().AccessChecked(0, p, checked)
            && menu.ScrollingMenu().AccessDisabled(0, p, disabled))
            g_shown[command] = {checked != 0, disabled != 0};
    }
    position = g_choice;
    fromSubmenu = g_fromSubmenu;
    return g_choice != 0;
}

} // namespace

class TerrainEditorMenus : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        CTerrainEditor::SetMenuTracker(&Choose);
    }
    // The new-terrain options menu answered with the item of that command.
    int32_t NewOptions(const char (&code)[5], bool shift = false)
    {
        g_choice = NewOptionsPosition(code);
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        const int32_t result = editor->NewOptionsMenu(C2iVector(300, 300));
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        return result;
    }
    int32_t NewOptionsPosition(const char (&code)[5])
    {
        CMenu* menu = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(env, 408, menu, 0), 0);
        const int32_t position = menu != nullptr ? menu->ItemPosition(FourCharCode(code)) : 0;
        delete menu;
        return position;
    }
    static bool Checked(const char (&code)[5]) { return g_shown[FourCharCode(code)].first; }
    static bool Disabled(const char (&code)[5]) { return g_shown[FourCharCode(code)].second; }
};

TEST_F(TerrainEditorMenus, TheResolutionResamplesTheTerrainAndItsKeys)
{
    NewTerrain();
    Edit();
    // A key at the present size and one at another.
    Clock().SetAutoKey(true);
    bool changed = false;
    ASSERT_EQ(editor->WorkTerrain()->AddKey(0.0, changed, C3dHeightField::kTrackElevations), 0);
    ASSERT_EQ(editor->WorkTerrain()->Resample(64), 0);
    ASSERT_EQ(editor->WorkTerrain()->AddKey(1.0, changed, C3dHeightField::kTrackElevations), 0);
    Clock().SetAutoKey(false);
    // The current size changes nothing; position 6 is 512 cells.
    g_choice = 3;
    ASSERT_EQ(editor->ResolutionMenu(C2iVector(100, 100)), 0);
    EXPECT_TRUE(g_shown[FourCharCode("rs03")].first);
    EXPECT_EQ(editor->WorkTerrain()->GridSize(), 64);
    g_choice = 6;
    ASSERT_EQ(Send("resolution popup", "Pnel Brush Controls"), kUITaken);
    EXPECT_EQ(editor->WorkTerrain()->GridSize(), 512);
    auto* timeline = dynamic_cast<z3dCSpoolKeyTimeline*>(
        editor->WorkTerrain()->Timelines().TimelineAt(C3dHeightField::kTrackElevations));
    ASSERT_NE(timeline, nullptr);
    ASSERT_EQ(timeline->KeyCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(timeline->Key(i).value.BlockTag(), 512) << i;
        EXPECT_EQ(timeline->Key(i).value.Block()->Size(), 512u * 512u * 2u) << i;
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorMenus, TheNewTerrainsOptions)
{
    NewTerrain();
    Edit();
    // With the subdivision kind every option item is unmarked and disabled.
    g_choice = 0;
    ASSERT_EQ(editor->NewOptionsMenu(C2iVector(300, 300)), 0);
    EXPECT_TRUE(Checked("cm00"));
    for (const uint32_t code : {FourCharCode("rext"), FourCharCode("rpos"), FourCharCode("rchr"),
             FourCharCode("tnth"), FourCharCode("tsth"), FourCharCode("test"), FourCharCode("twst")}) {
        EXPECT_FALSE(g_shown[code].first) << code;
        EXPECT_TRUE(g_shown[code].second) << code;
    }
    ASSERT_EQ(NewOptions("cm01"), 0);
    EXPECT_EQ(editor->NewKind(), int32_t(FourCharCode("cm01")));
    // A tile step chosen twice leaves none.
    ASSERT_EQ(NewOptions("twst"), 0);
    EXPECT_EQ(editor->NewMode(), FourCharCode("twst"));
    EXPECT_FALSE(editor->NewOption(0));
    ASSERT_EQ(NewOptions("twst"), 0);
    EXPECT_EQ(editor->NewMode(), 0u);
    // An option turned on while a step is set clears the step.
    ASSERT_EQ(NewOptions("tnth"), 0);
    ASSERT_EQ(NewOptions("rext"), 0);
    EXPECT_EQ(editor->NewMode(), 0u);
    EXPECT_TRUE(editor->NewOption(0));
    EXPECT_FALSE(editor->NewOption(1));
    // With Shift, turning one on turns all three on.
    ASSERT_EQ(NewOptions("rpos", true), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(editor->NewOption(i)) << i;
    g_choice = 0;
    ASSERT_EQ(editor->NewOptionsMenu(C2iVector(300, 300)), 0);
    EXPECT_TRUE(Checked("cm01"));
    EXPECT_FALSE(Checked("cm00"));
    EXPECT_TRUE(Checked("rpos"));
    EXPECT_FALSE(Disabled("rpos"));
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorMenus, BehaviourBlendModeAndTerrainOptions)
{
    NewTerrain();
    Edit();
    g_choice = 3;
    ASSERT_EQ(editor->BrushBehaviorMenu(C2iVector(100, 100)), 0);
    EXPECT_EQ(editor->Brush().Behavior(), 2);
    g_choice = 4;
    ASSERT_EQ(editor->BlendModeMenu(C2iVector(100, 100)), 0);
    EXPECT_EQ(editor->BlendMode(), 4);
    C3dHeightField& work = *editor->WorkTerrain();
    const uint32_t closed = work.m_ClosedSides;
    g_choice = 1;
    ASSERT_EQ(Send("hf options"), kUITaken);
    EXPECT_EQ(work.m_ClosedSides & 0x3F, (closed & 0x3F) != 0 ? 0u : 0x3Fu);
    const uint8_t smooth = work.m_Smooth;
    g_choice = 2;
    ASSERT_EQ(Send("hf options"), kUITaken);
    EXPECT_NE(work.m_Smooth, smooth);
    const bool own = editor->HasColorTable();
    g_choice = 3;
    ASSERT_EQ(Send("hf options"), kUITaken);
    EXPECT_NE(editor->HasColorTable(), own);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorMenus, TheFractalEffectGeneratesTheChosenKind)
{
    NewTerrain(1000);
    Edit();
    const CUIMessage fractal(CUIMessage::kCommand, "elev fractal", "", "elevation panel", 0);
    const Grid work = ElevationsOf(*editor->WorkTerrain());
    // The subdivision fractal, the ridged multifractal and the engine's first and last types each
    // fill the result terrain and leave the working terrain alone.
    const char kinds[][5] = {"cm00", "cm01", "cm02", "cm26"};
    for (const auto& kind : kinds) {
        ASSERT_EQ(NewOptions(kind), 0) << kind;
        ASSERT_EQ(editor->NewKind(), int32_t(FourCharCode(kind)));
        ASSERT_EQ(editor->ComputeEffect(fractal), kErrNone) << kind;
        EXPECT_NE(ElevationsOf(*editor->ResultTerrain()), work) << kind;
        EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), work) << kind;
    }
    // With the band above the whole terrain the engine changes no cell.
    editor->SetBand(0.5, 1.0);
    ASSERT_EQ(editor->ComputeEffect(fractal), kErrNone);
    EXPECT_EQ(ElevationsOf(*editor->ResultTerrain()), work);
    // With the crop square shown only the cells under it change.
    editor->SetBand(0.0, 1.0);
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    ASSERT_EQ(editor->ComputeEffect(fractal), kErrNone);
    // The square and the preview are siblings in the 2D panel.
    const CiRect preview = Find("2d preview")->Location();
    CiRect square = Find("crop item")->Location();
    square.Offset(-preview.left, -preview.top);
    const CiRect cells = CropCells(square, preview.Width(), preview.Height(), kGrid);
    const Grid result = ElevationsOf(*editor->ResultTerrain());
    int32_t changedInside = 0;
    for (int32_t r = 0; r < kGrid; ++r)
        for (int32_t c = 0; c < kGrid; ++c) {
            const size_t i = size_t(r) * kGrid + size_t(c);
            const bool inside = c >= cells.left && c < cells.right && r >= cells.top && r < cells.bottom;
            if (!inside) {
                EXPECT_EQ(result[i], work[i]) << r << ", " << c;
            }
            changedInside += inside && result[i] != work[i] ? 1 : 0;
        }
    EXPECT_GT(changedInside, 0);
    ASSERT_EQ(Send("cancel"), kUITaken);
}
