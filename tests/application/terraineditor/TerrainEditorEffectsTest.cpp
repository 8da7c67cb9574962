// The elevation panel's effects pressed as the window hears them: drags at any strength, clicks in
// whole, the dampened click within the band, Space handing the effect to the brush with its button
// kept lit, the one-level undo and the modifiers of "elev new".
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/terraineditor/ElevationGrids.h"
#include "tests/application/terraineditor/NoSpoolScope.h"
#include "tests/support/ScriptedInput.h"

#include <algorithm>

namespace {

void SetElevations(C3dHeightField& terrain, const Grid& grid)
{
    ASSERT_EQ(terrain.MakeElevationsPrivate(), 0);
    const C3dHeightField::CMemHolder hold(terrain, true);
    ASSERT_TRUE(hold.IsHeld());
    std::copy(grid.begin(), grid.end(), terrain.Elevations());
}

// Ramps across the grid, so that every filter has something to change.
Grid Slopes()
{
    return GridOf(kGrid,
        [](int32_t r, int32_t c) { return uint16_t((r * 1733 + c * 977 + (r * c % 7) * 301) % 65536); });
}

Grid Blend(const Grid& before, const Grid& result, int32_t amount)
{
    Grid blended(before.size());
    BlendElevations(before.data(), result.data(), blended.data(), kGrid, amount, 0, 65535);
    return blended;
}

} // namespace

class TerrainEditorEffects : public TerrainEditorTest {
protected:
    Grid Work() const { return ElevationsOf(*editor->WorkTerrain()); }
};

TEST_F(TerrainEditorEffects, DragsSetTheStrength)
{
    NewTerrain();
    Edit();
    struct SCase {
        const char* name;
        int32_t dx;
        // The strength the drag gives, 256 the full result.
        int32_t amount;
    };
    const SCase cases[] = {
        {"elev smoothing", 64, 64},
        {"elev smoothing", 400, 256},
        {"elev smoothing", -50, 0},
        {"elev raise lower", 128, 128},
        // Sharpening reverses the drag.
        {"elev sharpening", 64, -64},
        {"elev 2 spikes", 700, 512},
        // A move of 2 pixels is still a click: the full result.
        {"elev smoothing", 2, 256},
    };
    for (const SCase& c : cases) {
        SetElevations(*editor->WorkTerrain(), Slopes());
        static_cast<void>(Press(c.name, c.dx));
        const Grid before = ElevationsOf(*editor->BeforeTerrain());
        EXPECT_EQ(before, Slopes()) << c.name;
        const Grid result = ElevationsOf(*editor->ResultTerrain());
        EXPECT_NE(result, before) << c.name;
        EXPECT_EQ(Work(), Blend(before, result, c.amount)) << c.name << " " << c.dx;
    }
    // Raise-lower's full result is 0: half way, every even cell is halved.
    SetElevations(*editor->WorkTerrain(), Slopes());
    static_cast<void>(Press("elev raise lower", 128));
    const Grid work = Work();
    const Grid slopes = Slopes();
    for (size_t i = 0; i < slopes.size(); ++i) {
        if (slopes[i] % 2 == 0) {
            ASSERT_EQ(work[i], slopes[i] / 2) << i;
        }
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorEffects, ADampenClickStaysInTheBand)
{
    NewTerrain();
    Edit();
    const Grid cells = GridOf(kGrid, [](int32_t r, int32_t) {
        return uint16_t(r % 3 == 0 ? 50000 : r % 3 == 1 ? 8000 : 30000);
    });
    const struct {
        double low;
        // What 50000, 8000 and 30000 become.
        uint16_t high, low8000, mid;
    } cases[] = {
        // 50000 + ((15535 - 50000) x -64 >> 8); 8000 would fall below 0.
        {0.0, 58616, 0, uint16_t(30000 + (((65535 - 30000 - 30000) * -64) >> 8))},
        // Cells below the band never change.
        {0.5, 58616, 8000, 30000},
    };
    for (const auto& c : cases) {
        editor->SetBand(c.low, 1.0);
        SetElevations(*editor->WorkTerrain(), cells);
        ASSERT_EQ(Press("elev 2 dampen"), kUITaken);
        const Grid work = Work();
        EXPECT_EQ(At(work, kGrid, 0, 5), c.high) << c.low;
        EXPECT_EQ(At(work, kGrid, 1, 5), c.low8000) << c.low;
        EXPECT_EQ(At(work, kGrid, 2, 5), c.mid) << c.low;
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorEffects, SpaceHandsTheEffectToTheBrushAndUndoSwaps)
{
    NewTerrain();
    Edit();
    SetElevations(*editor->WorkTerrain(), Slopes());
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    static_cast<void>(Press("elev invert"));
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    // Computed, not applied: the brush paints it in, and the button stays lit.
    EXPECT_EQ(Work(), Slopes());
    EXPECT_NE(ElevationsOf(*editor->ResultTerrain()), Slopes());
    EXPECT_EQ(editor->Brush().Behavior(), CTerrainBrush::kPaintIn);
    auto* invert = dynamic_cast<CImElement*>(Find("elev invert"));
    EXPECT_EQ(CTerrainEditor::LatchedEffectButton(), invert);
    EXPECT_EQ(invert->Image(), invert->IxImage()->Image(1));
    // Another effect button puts it out.
    static_cast<void>(Press("elev smoothing"));
    EXPECT_EQ(CTerrainEditor::LatchedEffectButton(), nullptr);
    EXPECT_EQ(invert->Image(), invert->IxImage()->Image(0));
    const Grid smoothed = Work();
    ASSERT_NE(smoothed, Slopes());
    // "elev undo" swaps back and forth.
    static_cast<void>(Press("elev undo"));
    EXPECT_EQ(Work(), Slopes());
    static_cast<void>(Press("elev undo"));
    EXPECT_EQ(Work(), smoothed);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorEffects, TheModifiersOfNewChangeNoElevation)
{
    NewTerrain();
    Edit();
    SetElevations(*editor->WorkTerrain(), Slopes());
    // An earlier effect leaves its result behind.
    static_cast<void>(Press("elev invert"));
    const Grid inverted = Work();
    const uint32_t edits = CTerrainEditor::EditCounter();
    // Alt switches the brush's wrap-around.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    const bool wraps = editor->BrushWraps();
    EXPECT_EQ(Press("elev new"), kUITaken);
    EXPECT_NE(editor->BrushWraps(), wraps);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    // Ctrl+Shift opens the options and then ends: the result left from the inversion is not applied.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Press("elev new"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(Work(), inverted);
    EXPECT_EQ(CTerrainEditor::EditCounter(), edits);
    // A plain click clears every band cell.
    static_cast<void>(Press("elev new"));
    EXPECT_EQ(Work(), FlatGrid(kGrid, 0));
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorEffects, AFailureAfterTheBeginStepIsUndoneLikeAnyStep)
{
    NewTerrain();
    Edit();
    SetElevations(*editor->WorkTerrain(), Slopes());
    const Grid start = Work();
    for (const char* name : {"elev smoothing", "elev 2 mounds", "elev erode", "elev square edges"}) {
        // Without storage the effect fails somewhere after its step began, or nothing happens.
        {
            const CNoSpoolScope noSpool;
            static_cast<void>(Press(name, 64));
        }
        // Whatever the effect left, the undo brings back the terrain as it was before it.
        ASSERT_EQ(editor->UndoLastStep(), kErrNone) << name;
        EXPECT_EQ(Work(), start) << name;
        SetElevations(*editor->WorkTerrain(), start);
    }
}
