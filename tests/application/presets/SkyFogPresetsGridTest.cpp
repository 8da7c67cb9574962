/*
 * Checks clicks on the grid, scrolling by rows, the saving of edited texts, and the place where
 * the popup opens. Clicks are given as points inside a cell, and the palette turns cell and first
 * visible position into a preset. The mark of a preset and the chosen number are separate state: a
 * plain click sets both, a command click changes the marks.
 */
#include "tests/application/presets/SkyFogPresetsFixture.h"

#include "application/ui/ElementHelpers.h"
#include "framework/elements/Element.h"
#include "framework/elements/TxElement.h"

#include <cstdint>

namespace {

// A point inside the cell.
C2iVector Inside(CSkyFogPresets& palette, uint32_t cell)
{
    const CiRect at = palette.Cell(cell)->Location();
    return C2iVector(at.left + 2, at.top + 2);
}

} // namespace

TEST_F(SkyFogPresetsTest, ClickingLoadsThePresetAndCommandTogglesOneAlone)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(4);
    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 1), {.shift = false}), 0);
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 1, 0, 0}));
    EXPECT_EQ(palette->m_chosen, Numbers()[1]);
    EXPECT_EQ(palette->WorkSky()->m_Settings.FogThick, 1.0);
    EXPECT_STREQ(palette->NameText()->TxString(), "Sky1");
    EXPECT_TRUE(palette->NameText()->Visible());

    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 3), {.command = true}), 0);
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 1, 0, 1}));
    // Taking the mark off preset 1 does not touch preset 3, and the cell states follow the table.
    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 1), {.command = true}), 0);
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 0, 0, 1}));
    EXPECT_EQ(palette->Cell(1)->State0(), 0);
    EXPECT_EQ(palette->Cell(3)->State0(), 1);

    // Past the last preset nothing is loaded.
    EXPECT_EQ(palette->ClickGrid(Inside(*palette, 10), {.shift = false}), 26);
    // The refused click leaves preset 1 chosen, even though its mark was toggled off above.
    EXPECT_EQ(palette->m_chosen, Numbers()[1]);
}

TEST_F(SkyFogPresetsTest, ShiftSelectsTheRangeFromAPresetScrolledOutOfView)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(40);
    // Adding 40 presets scrolled the view to the end, so it is set back to start from a known row.
    palette->m_firstVisible = 0;
    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 2), {.shift = false}), 0);
    ASSERT_EQ(palette->ScrollRows({.down = true}), 0);
    EXPECT_EQ(palette->m_firstVisible, 6u);
    // One row down means cell 3 shows preset 6 + 3 = 9. The range starts at the preset clicked
    // earlier, 2, although it is now above the view, and includes both ends.
    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 3), {.shift = true}), 0);
    std::vector<int32_t> marks(40, 0);
    for (uint32_t i = 2; i <= 9; ++i)
        marks[i] = 1;
    EXPECT_EQ(Marks(), marks);
    ASSERT_EQ(palette->ScrollRows({.down = false}), 0);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    // A further step up at the top succeeds without moving, so the position cannot wrap below
    // zero.
    ASSERT_EQ(palette->ScrollRows({.down = false}), 0);
    EXPECT_EQ(palette->m_firstVisible, 0u);
}

TEST_F(SkyFogPresetsTest, AnEditedNameIsWrittenIntoTheDescriptionBeforeThePaletteCloses)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    ASSERT_EQ(palette->ClickGrid(Inside(*palette, 0), {.shift = false}), 0);
    ASSERT_EQ(SetElementLocalText(palette->NameText(), "Evening", 0, -1), 0);
    ASSERT_EQ(SetElementLocalText(palette->DescriptionText(), "Red and low", 0, -1), 0);
    // The texts were put straight into the elements, bypassing the edit fields, so the flag that
    // makes closing write them is raised by hand.
    palette->m_textEdited = true;
    EXPECT_EQ(palette->Close(true), 26);
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Evening", "Sky1"}));
    CPresetDescription description {CSuCreation(palette->Collection(), 0)};
    ASSERT_EQ(ReadResourceBlock(palette->Collection(), &description,
                  CResRef(CSkyFogPresets::kDescriptionType, Numbers()[0])),
        0);
    EXPECT_EQ(description.Description(), "Red and low");
}

TEST_F(SkyFogPresetsTest, ThePopupOpensUnderThePointerOnTheDesktopOrCentred)
{
    // The expected places fit a popup of 480 by 406. At the pointer it opens 25 up and left: (300,
    // 200) gives (275, 175). It is then kept on the desktop, at most 1280 - 480 = 800 and 1024 -
    // 406 = 618, and not above the menu bar of 22. Centred, it is half of that remaining space:
    // 400 and 309.
    const C2iVector desktop(1280, 1024);
    const struct {
        C2iVector pointer;
        bool atPointer;
        C2iVector place;
    } cases[] = {
        {{300, 200}, true, {275, 175}},
        {{1000, 900}, true, {800, 618}},
        {{10, 5}, true, {0, 22}},
        {{300, 200}, false, {400, 309}},
    };
    for (const auto& c : cases) {
        const C2iVector place = CSkyFogPresets::PopupPlace(c.pointer, c.atPointer, desktop, 22);
        EXPECT_EQ(place.x, c.place.x) << c.pointer.x;
        EXPECT_EQ(place.y, c.place.y) << c.pointer.y;
    }
}
