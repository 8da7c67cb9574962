// The preset palette as a window: opening (modal or as a popup at the pointer), its placement, the
// grid's clicks over a 40-preset collection, the row and item scrolls and the texture preview's
// progressive passes.
#include "application/files/PresetDescription.h"
#include "application/presets/PresetKind.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/terrain/tree/3dTree.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"
#include "tests/application/scene/document/DocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <set>

namespace {

// The key numbers HeadlessSetKeyDown takes for the two modifiers; Click holds them only for the
// length of one click.
constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;

// Drives the palette without a user: a test puts presets into a collection with Library, then
// either calls the palette's methods directly, sends it a UI message, or scripts the mouse and
// lets the palette's own loop run the script to its end. Expectations come as positions in the
// collection (Marked), as cells on screen (SelectedCells) or as identities (ids). A cell shows the
// preset at m_firstVisible plus its own index, so the three agree only after DrawGrid has followed
// the last change.
class ObjMatPresetsPalette : public ObjMatPresetsTest {
protected:
    // Key states and the clock are global and outlive the fixture. They are put back before the
    // base class takes the palette down, so a test that stopped at a failed assertion leaves
    // nothing held for the next one.
    void TearDown() override
    {
        px::HeadlessSetKeyDown(kShift, false);
        px::HeadlessSetKeyDown(kControl, false);
        // The two texture preview tests at the end install a clock and leave it to this line to
        // take it away.
        CTimer::SetClock(nullptr);
        ObjMatPresetsTest::TearDown();
    }
    // A user collection of count material presets, open and drawn.
    void Library(uint32_t count)
    {
        OpenUserCollection();
        AddMaterials(count);
        // A failed ASSERT returns from Library only, not from the test that called it; the test
        // would go on with ids unfilled.
        ASSERT_EQ(palette->PresetCount(), count);
        ids = Identities();
        // Adding scrolled to the new preset.
        palette->m_firstVisible = 0;
        ASSERT_EQ(palette->DrawGrid(), 0);
    }
    // The palette's corner in desktop coordinates, the same ones the scripted pointer uses, so
    // that it can serve both as an expectation and as the base of pointer positions.
    C2iVector TopLeft() const
    {
        return palette->HoElement()->LocalToPelixDesktop(palette->HoElement()->LocalLocation()).TopLeft();
    }
    // A click on the centre of the cell, with the modifiers given.
    int32_t Click(uint32_t cell, bool shift = false, bool control = false)
    {
        // Both keys are set, pressed or not, so that the click does not depend on what was held
        // before. The index is that of a cell on screen: with m_firstVisible at 6, cell 2 is
        // preset 8.
        px::HeadlessSetKeyDown(kShift, shift);
        px::HeadlessSetKeyDown(kControl, control);
        const CElement* e = palette->Cell(cell);
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        // The message goes straight to ClickGrid, past the window and its queue; the palette has
        // to find the cell from the desktop point alone.
        const CUIMessage click(CUIMessage::kCommand, palette->Grid(),
            C2iVector((at.left + at.right) / 2, (at.top + at.bottom) / 2), C2iVector(0, 0), 0);
        const int32_t r = palette->ClickGrid(click);
        px::HeadlessSetKeyDown(kShift, false);
        px::HeadlessSetKeyDown(kControl, false);
        return r;
    }
    // Positions of the marked presets over the whole collection, those scrolled out of view
    // included.
    std::set<uint32_t> Marked() const
    {
        std::set<uint32_t> marked;
        for (uint32_t i = 0; i < palette->PresetCount(); ++i)
            if (MarkAt(i) != 0)
                marked.insert(i);
        return marked;
    }
    // Indices of the cells on screen drawn as selected. They equal the positions in Marked only
    // while m_firstVisible is 0.
    std::set<uint32_t> SelectedCells() const
    {
        std::set<uint32_t> cells;
        for (uint32_t i = 0; i < palette->CellCount(); ++i)
            if (palette->Cell(i)->State0() != 0)
                cells.insert(i);
        return cells;
    }
    // Clears every mark before setting the given ones, so an empty list leaves none. The redraw at
    // the end brings the cells' states in line with the marks, as SetMark is not relied on for
    // that.
    void MarkOnly(std::initializer_list<uint32_t> positions)
    {
        for (uint32_t i = 0; i < palette->PresetCount(); ++i)
            ASSERT_TRUE(palette->SetMark(i, 0));
        for (uint32_t p : positions)
            ASSERT_TRUE(palette->SetMark(p, 1));
        ASSERT_EQ(palette->DrawGrid(), 0);
    }

    // Identity of each preset by position, taken once in Library. m_chosen holds such an identity,
    // or 0 for none, so it is compared with ids[position] and not with the position itself.
    std::vector<int32_t> ids;
};

// A clock that stands still: work limited by elapsed time never reaches its limit under it.
uint32_t g_frozen = 5000;
uint32_t Frozen()
{
    return g_frozen;
}
// Runs on from test to test without a reset, so only differences between readings mean anything,
// not the readings themselves.
uint32_t g_running = 5000;
// A tick (17 ms) per reading.
uint32_t Running()
{
    return g_running += 17;
}

// The menu tracked next answers with its row (of rows of equal height) under the cursor and Return.
int32_t g_row = 0;
// Divides the cursor position in ChooseRow, so it must not be 0.
int32_t g_rows = 1;
// Turns of the menu's loop since AnswerMenu. Tests read it after the menu has closed: more than
// 500 means that Return chose nothing and Escape was needed.
int32_t g_turns = 0;
uint32_t g_menuNow = 1000;
uint32_t MenuClock()
{
    return g_menuNow;
}
// Called by the open menu once per turn of its loop. Turn 1 puts the cursor on the row, turn 2
// presses Return, and the turns after that only let time pass until the menu closes or the limit
// is reached.
void ChooseRow()
{
    // The menu's clock moves only here, 10 ms a turn; without it a wait inside the menu would not
    // end.
    g_menuNow += 10;
    ++g_turns;
    // Without a limit, a greyed row would keep the menu's loop, and with it the test, running for
    // good.
    if (g_turns > 500) {
        // A row that cannot be chosen: Escape, which the menu reads only without Return.
        px::HeadlessSetKeyDown(0x0D, false);
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        return;
    }
    tagRECT r;
    // The cursor goes to the middle of the row: in a menu 60 high with 3 rows, row 1 gives 60 * 3
    // / 6 = 30, the centre of the band from 20 to 40.
    if (g_turns == 1 && px::WinRect(CScrollingMenu::OpenWindow(0), r))
        px::HeadlessSetCursor(r.left + 10, r.top + (r.bottom - r.top) * (2 * g_row + 1) / (2 * g_rows));
    else if (g_turns == 2)
        px::HeadlessSetKeyDown(0x0D, true);
}
// Has to come before the message that opens the menu, since HandleUIMessage returns only once the
// menu is closed. The row counts from 0, and rows must be the menu's full number of rows or the
// cursor lands on another one. MenuAnswered undoes it.
void AnswerMenu(int32_t row, int32_t rows)
{
    g_row = row;
    g_rows = rows;
    g_turns = 0;
    CTimer::SetClock(&MenuClock);
    CScrollingMenu::SetTurnHook(&ChooseRow);
}
// Takes the hook away and releases both keys, as a Return still down would reach the next menu at
// its first turn. g_turns is kept for the test to look at. A clock the test had set itself is gone
// as well.
void MenuAnswered()
{
    CScrollingMenu::SetTurnHook(nullptr);
    px::HeadlessSetKeyDown(0x0D, false);
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    CTimer::SetClock(nullptr);
}

} // namespace

TEST_F(ObjMatPresetsPalette, TheFolderMenuSortsNaturallyAndOpensTheChosenFolder)
{
    // The names are chosen so that the two orders differ: compared character by character, "Set
    // 10" would come before "Set 2".
    const std::string two = Folder(Installed(), "Set 2");
    // The palette starts in the other folder, so that ending in "Set 2" can only come from the
    // menu.
    UseFolder(Folder(Installed(), "Set 10"));
    palette->PlacePopup({.show = true});
    ASSERT_EQ(palette->Folders().Count(), 3u);
    // Sorted: "My Presets", "Set 2", "Set 10".
    AnswerMenu(1, 3);
    const CUIMessage click(CUIMessage::kCommand, "preset popup", "", CObjMatPresets::kTree, 0);
    EXPECT_EQ(palette->HandleUIMessage(click), 26);
    MenuAnswered();
    // Fewer than 500 turns: the row was taken by Return and the menu was not closed by Escape.
    EXPECT_LT(g_turns, 500);
    // The folder list keeps full paths with a closing slash, while the label checked next shows
    // the bare name.
    EXPECT_EQ(
        std::string(palette->Folders()[uint32_t(palette->FolderIndex(palette->Kind()))].name), two + "/");
    EXPECT_STREQ(palette->CategoryText(0)->TxString(), "Set 2");
    EXPECT_NE(palette->Collection(), nullptr);
}

TEST_F(ObjMatPresetsPalette, TheTextureOptionsMenuTogglesKeepingAndRestartsThePreview)
{
    palette->SetKind(kTexturePresets);
    palette->PlacePopup({.show = false});
    static_cast<void>(palette->Show(true));
    const CUIMessage options(CUIMessage::kCommand, "preview options", "", CObjMatPresets::kTree, 0);
    // The cases run on one palette and build on each other. Row 4 flips keeping and leaves the
    // component alone; rows 1 and 2 set the component and leave keeping alone. The third case
    // therefore ends with keeping 0 and component still 1 from the second.
    struct {
        int32_t row;
        uint8_t keep;
        int32_t component;
    } const cases[] = {{4, 1, 0}, {1, 1, 1}, {4, 0, 1}, {2, 0, 2}};
    for (const auto& c : cases) {
        // Values a restart has to change: step 0 is a finished preview and row 9 a place inside a
        // pass. Afterwards step 1 and row 0 show a new pass from the top.
        palette->m_texturePreviewStep = 0;
        palette->m_texturePreviewRow = 9;
        AnswerMenu(c.row, 5);
        EXPECT_EQ(palette->HandleUIMessage(options), 26);
        MenuAnswered();
        EXPECT_EQ(palette->m_keepComponents, c.keep) << c.row;
        EXPECT_EQ(palette->m_previewComponent, c.component) << c.row;
        EXPECT_EQ(palette->m_texturePreviewStep, 1);
        EXPECT_EQ(palette->m_texturePreviewRow, 0);
    }
}

TEST_F(ObjMatPresetsPalette, ATreesMaterialPreviewStartsElsewhereAndItsMenuOffersTheObjectOnlyIfAllowed)
{
    TestDocument document;
    document.StartScene();
    // The tree has to be the selected object, because PrepareMaterialKind is to choose the shape
    // by what is selected.
    C3dObject* tree = document.Make<C3dTree>("oak");
    ASSERT_EQ(document.RebuildObjectTables(false), 0);
    ASSERT_EQ(document.SelectionAdd(tree, true), 0);
    palette->SetKind(kMaterialPresets);
    CPreviewObject* preview = palette->Preview();
    // Never in the current-object shape: the cylinder stands in; another shape stays.
    preview->m_nShape = CPreviewObject::kLabObject;
    ASSERT_EQ(palette->PrepareMaterialKind(), 0);
    EXPECT_EQ(preview->m_nShape, CPreviewObject::kCylinder);
    preview->m_nShape = CPreviewObject::kCube;
    ASSERT_EQ(palette->PrepareMaterialKind(), 0);
    EXPECT_EQ(preview->m_nShape, CPreviewObject::kCube);
    palette->PlacePopup({.show = false});
    static_cast<void>(palette->Show(true));
    const CUIMessage options(CUIMessage::kCommand, "preview options", "", CObjMatPresets::kTree, 0);
    for (const int32_t allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        // The same menu is opened twice, first with the entry refused and then with it allowed.
        palette->m_treeObjectPreviewAllowed = allowed;
        // Put back for each round, so that the shape checked below was set by this round's menu or
        // not at all.
        preview->m_nShape = CPreviewObject::kCylinder;
        // "Current Object" is row 10 of the menu's 20.
        AnswerMenu(10, 20);
        EXPECT_EQ(palette->HandleUIMessage(options), 26);
        MenuAnswered();
        // Not allowed: the row is greyed, Return takes nothing and the menu closes by Escape.
        EXPECT_EQ(g_turns > 500, allowed == 0);
        EXPECT_EQ(preview->m_nShape, allowed ? CPreviewObject::kLabObject : CPreviewObject::kCylinder);
        // The entry is offered again afterwards.
        EXPECT_EQ(preview->m_fLabObjectAvailable, 1);
    }
    // The document is local and ends with the test, while the palette belongs to the fixture and
    // lives on; the tree leaves the selection while both still exist.
    document.SelectionRemove(tree);
}

TEST_F(ObjMatPresetsPalette, PlacementCentredAtThePointerAndBelowTheMenuBar)
{
    // Without the pointer the palette stands in the middle. The corner (282, 181) is half of (564,
    // 362), the furthest corner the next case is held to.
    palette->PlacePopup({.show = false});
    EXPECT_EQ(TopLeft(), C2iVector(282, 181));
    {
        // The block bounds the script's life, so that this pointer position is gone before the
        // next one is scripted.
        sdltest::CScriptedInput input;
        input.Move(1000, 700).Begin();
        palette->PlacePopup({.atPointer = true});
    }
    // A pointer this far right and down would push the palette off the desktop, so both
    // coordinates stop at their largest value.
    EXPECT_EQ(TopLeft(), C2iVector(564, 362));
    {
        sdltest::CScriptedInput input;
        input.Move(300, 3).Begin();
        palette->PlacePopup({.atPointer = true});
    }
    // Across, the corner lies 25 to the left of the pointer: 300 - 25 = 275. Down, a pointer at 3
    // would put the palette over the menu bar, so the bar's height takes over, or 0 where there is
    // none.
    EXPECT_EQ(TopLeft(), C2iVector(275, std::max<int32_t>(0, CPlatform::Appl()->MenuBarRect().Height())));
}

TEST_F(ObjMatPresetsPalette, AQuickReleaseOpensModalAndAHeldButtonTracksAPopup)
{
    Library(3);
    const CUIMessage edit(CUIMessage::kCommand, "edit plopup", "", "createpalette", 0);
    {
        sdltest::CScriptedInput input;
        // The button is already up when the palette looks at it, which decides for the modal form.
        // The pointer's place plays no part then: the corner is the centred one.
        input.Press(500, 400).Release().Begin();
        EXPECT_EQ(palette->HandleUIMessage(edit), 26);
    }
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(TopLeft(), C2iVector(282, 181));
    // The modal form sits at the application's modality level and stays open after the message has
    // returned; only "ok" closes it.
    EXPECT_EQ(palette->Level(), cf.ModalityLevel());
    EXPECT_FALSE(palette->m_popupTracking);
    const CUIMessage ok(CUIMessage::kCommand, "ok", "", CObjMatPresets::kTree, 1);
    EXPECT_EQ(palette->HandleUIMessage(ok), 26);
    EXPECT_FALSE(palette->Visible());

    // Held from (1000, 700): the popup at the clamped corner; released over no preset.
    {
        sdltest::CScriptedInput input;
        input.Press(1000, 700).Hold(4).Release().Begin();
        // Here the message does not return until the button is released, as the tracking runs
        // inside it. The answer is 0 instead of 26, and the palette is closed again by then.
        EXPECT_EQ(palette->HandleUIMessage(edit), 0);
    }
    EXPECT_EQ(TopLeft(), C2iVector(564, 362));
    EXPECT_FALSE(palette->Visible());
    EXPECT_FALSE(palette->m_popupTracking);
    EXPECT_EQ(palette->m_chosen, 0);
}

TEST_F(ObjMatPresetsPalette, ThePopupTakesTheHoveredPresetAndAReleaseElsewhereClearsEveryMark)
{
    Library(40);
    palette->PlacePopup({.show = true});
    ASSERT_TRUE(palette->ScrollParent()->Visible());
    presettest::ExpectInsideTheBand(*palette, {palette->CategoryText(0), palette->CategoryText(13)});
    const C2iVector corner = TopLeft();
    // Row 3 lies inside the band.
    const CElement* cell = palette->Cell(19);
    const CiRect at = cell->LocalToPelixDesktop(cell->LocalLocation());
    // Set by hand because TrackPopup is called directly, without the message that would have
    // opened the popup.
    palette->m_popupTracking = true;
    int32_t chosenOver = 0;
    std::set<uint32_t> markedOver;
    uint32_t firstAfterTop = 99;
    {
        sdltest::CScriptedInput input;
        // A pass reads the pointer, then the button for the tracking and for the arrows' hover looks.
        input.Press(at.left + 5, at.top + 5)
            .Hold(3)
            .Run([&] {
                // Looked at in the middle of the tracking, as the release over no preset clears
                // the choice before TrackPopup returns.
                chosenOver = palette->m_chosen;
                markedOver = Marked();
            })
            // Within 50 px of the bottom: one row down per pass.
            .Move(corner.x + 200, corner.y + CObjMatPresets::kHeight - 10)
            .Hold(6)
            .Run([&] { firstAfterTop = palette->m_firstVisible; })
            .Release()
            .Begin();
        // Plays the whole script and returns after the release.
        EXPECT_EQ(palette->TrackPopup(), 0);
    }
    EXPECT_EQ(chosenOver, ids[19]);
    EXPECT_EQ(markedOver, std::set<uint32_t>({19}));
    EXPECT_GT(firstAfterTop, 0u);
    EXPECT_EQ(palette->m_chosen, 0);
    EXPECT_FALSE(palette->Visible());
}

TEST_F(ObjMatPresetsPalette, GridClicks)
{
    Library(40);
    // Plain: only the clicked preset stays marked, marks out of view included.
    MarkOnly({0, 35});
    EXPECT_EQ(Click(3), 0);
    EXPECT_EQ(Marked(), std::set<uint32_t>({3}));
    EXPECT_EQ(SelectedCells(), std::set<uint32_t>({3}));
    EXPECT_EQ(palette->m_chosen, ids[3]);
    // Control on a marked preset unmarks it and still takes it.
    MarkOnly({2, 5});
    // Control changes the mark of this preset alone: 5 keeps its mark.
    EXPECT_EQ(Click(2, false, true), 0);
    EXPECT_EQ(Marked(), std::set<uint32_t>({5}));
    EXPECT_EQ(palette->m_chosen, ids[2]);
    // Shift with no mark marks the clicked one only.
    MarkOnly({});
    EXPECT_EQ(Click(4, true), 0);
    EXPECT_EQ(Marked(), std::set<uint32_t>({4}));
    // Shift with the first mark above the view: the stretch, cell 0 current.
    MarkOnly({1});
    ASSERT_EQ(palette->ShiftGridRow(true), 0);
    ASSERT_EQ(palette->m_firstVisible, 6u);
    // The view starts at preset 6, so cell 2 is preset 8 and the stretch runs from the marked 1 to
    // 8. Of these only 6, 7 and 8 are on screen, in cells 0 to 2. The current preset is the first
    // visible one of the stretch, ids[6], and not the clicked one.
    EXPECT_EQ(Click(2, true), 0);
    EXPECT_EQ(Marked(), std::set<uint32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(SelectedCells(), std::set<uint32_t>({0, 1, 2}));
    EXPECT_EQ(palette->m_chosen, ids[6]);
    // Shift with the first mark after the last cell: the stretch, only visible cells framed.
    ASSERT_EQ(palette->ShiftGridRow(false), 0);
    MarkOnly({38});
    // The stretch also runs forward, from the clicked 27 to the marked 38, twelve presets. The
    // grid has 30 cells, so only 27 to 29 can show a frame.
    EXPECT_EQ(Click(27, true), 0);
    EXPECT_EQ(Marked(), std::set<uint32_t>({27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}));
    EXPECT_EQ(SelectedCells(), std::set<uint32_t>({27, 28, 29}));
    EXPECT_EQ(palette->m_chosen, ids[27]);
    // The frame of a selected cell is red in the grid image, of another black.
    {
        CImage* grid = palette->GridImage();
        // The image is held only while its pixels are read; the block lets it go before the grid
        // is drawn again.
        const CHolder hold(grid);
        const CiRect sel = palette->Cell(27)->Location();
        const CiRect off = palette->Cell(26)->Location();
        // The frame lies just outside the cell, hence one pixel above its top edge. The mask drops
        // the highest byte and compares the colour alone.
        EXPECT_EQ(grid->At(uint32_t(sel.left + 3), uint32_t(sel.top - 1))->Get() & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(grid->At(uint32_t(off.left + 3), uint32_t(off.top - 1))->Get() & 0xFFFFFF, 0u);
    }
    // Past the last preset: 26, nothing changes.
    palette->m_firstVisible = 12;
    // With the view at 12, cell 29 would be preset 41, past the 40 there are. The twelve marks of
    // the last stretch and the current preset must survive the click.
    ASSERT_EQ(palette->DrawGrid(), 0);
    const int32_t chosen = palette->m_chosen;
    EXPECT_EQ(Click(29), 26);
    EXPECT_EQ(Marked().size(), 12u);
    EXPECT_EQ(palette->m_chosen, chosen);
}

TEST_F(ObjMatPresetsPalette, ControlShiftRemakesTheDescriptionOnlyInTheOpenPalette)
{
    Library(40);
    // A plain click first makes preset 1 the current one and fills the name text, which is then
    // overwritten as if the user had typed.
    ASSERT_EQ(Click(1), 0);
    ASSERT_EQ(SetElementLocalText(palette->NameText(), "Basalt", 0, 0), 0);
    palette->m_popupTracking = true;
    EXPECT_EQ(Click(1, true, true), 0);
    // While the popup is tracked, the typed name is not stored; the text goes back to what the
    // preset holds.
    EXPECT_NE(std::string(palette->NameText()->TxString()), "Basalt");
    EXPECT_EQ(Marked(), std::set<uint32_t>({1}));
    palette->m_popupTracking = false;
    ASSERT_EQ(SetElementLocalText(palette->NameText(), "Basalt", 0, 0), 0);
    EXPECT_EQ(Click(1, true, true), 0);
    // Read back from the collection by identity, since the name text alone would show "Basalt"
    // even if nothing had been stored.
    CPresetDescription description {CSuCreation(palette->Collection(), 0)};
    ASSERT_EQ(ReadResourceBlock(palette->Collection(), &description, CResRef("CPresetDescr", ids[1])), 0);
    EXPECT_EQ(description.Name(), "Basalt");
    EXPECT_STREQ(palette->NameText()->TxString(), "Basalt");
}

TEST_F(ObjMatPresetsPalette, ScrollGeometryAndTheRowScrollsEnds)
{
    // The range is the number of started rows of six less the five on screen, at least 1: 37
    // presets make 7 rows and give 2, 30 make 5 and still give 1. The thumb loses 10 of 214 for
    // each step of the range, down to 40 at the least: range 3 gives 184, range 37 gives 40.
    struct {
        uint32_t n;
        uint32_t range;
        int32_t thumb;
    } const cases[] = {{30, 1, 204}, {31, 1, 204}, {37, 2, 194}, {48, 3, 184}, {60, 5, 164}, {250, 37, 40}};
    for (const auto& c : cases) {
        EXPECT_EQ(CObjMatPresets::RowRange(c.n), c.range) << c.n;
        EXPECT_EQ(CObjMatPresets::ThumbHeight(c.n), c.thumb) << c.n;
    }
    Library(40);
    palette->PlacePopup({.show = true});
    ASSERT_TRUE(palette->ScrollParent()->Visible());
    // At the top a scroll up is no error; it answers 0 and stays.
    EXPECT_EQ(palette->ScrollRows({.down = false}), 0);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    // 40 presets make 7 rows, so the view can start two rows down at most, at preset 12. The third
    // scroll finds the end and stays there.
    for (uint32_t expected : {6u, 12u, 12u}) {
        EXPECT_EQ(palette->ScrollRows({.down = true}), 0);
        EXPECT_EQ(palette->m_firstVisible, expected);
    }
    const CiRect thumb = palette->Scroller()->Location();
    EXPECT_EQ(thumb.Height(), 194);
    // At the end the thumb touches the bottom of its track, which starts at 10 and is 214 high: 30
    // for a thumb of 194.
    EXPECT_EQ(thumb.top, 10 + (214 - 194));
    // A held arrow goes on every 20 ticks (333 ms of the scripted clock): one row at once, the next
    // after the wait.
    {
        uint32_t early = 99;
        uint32_t late = 99;
        sdltest::CScriptedInput input;
        // The looks come at 150 and 550 ms, one on each side of the second step at 333 ms. The
        // view goes up, from 12 to 6 and then to 0.
        input.Press(0, 0)
            .Hold(150)
            .Run([&] { early = palette->m_firstVisible; })
            .Hold(400)
            .Run([&] { late = palette->m_firstVisible; })
            .Release()
            .Begin();
        EXPECT_EQ(palette->ScrollRows({.repeat = true}), 0);
        EXPECT_EQ(early, 6u);
        EXPECT_EQ(late, 0u);
    }
    EXPECT_EQ(palette->m_firstVisible, 0u);
    EXPECT_EQ(palette->Scroller()->Location().top, 10);
}

TEST_F(ObjMatPresetsPalette, TheItemScrollMovesCellImagesAndKeepsItsRange)
{
    Library(40);
    ASSERT_EQ(palette->Grid()->Descendency()->Count(), 31u);
    CImage* grid = palette->GridImage();
    // Holds the image for a single reading, so that the palette can draw into it between two
    // calls.
    const auto pixel = [&](uint32_t cell) {
        const CHolder hold(grid);
        const CiRect at = palette->Cell(cell)->Location();
        return grid->At(uint32_t(at.left + 10), uint32_t(at.top + 10))->Get();
    };
    MarkOnly({1});
    // Taken before the scroll: after one step preset 1 is in cell 0 and must show the same colour
    // there, with its selected state moved along.
    const uint32_t second = pixel(1);
    const CUIMessage down(CUIMessage::kCommand, "scroll item", "", CObjMatPresets::kTree, 0);
    CUIMessage step = down;
    // The scroll direction travels in the second coordinate; 1 goes towards the end.
    step.m_point1 = C2iVector(0, 1);
    EXPECT_EQ(palette->ScrollByItems(step, false), 0);
    EXPECT_EQ(palette->m_firstVisible, 1u);
    EXPECT_EQ(pixel(0), second);
    EXPECT_EQ(SelectedCells(), std::set<uint32_t>({0}));
    // Items stop earlier than rows do: 40 presets less 30 cells give 10 as the last start, where
    // row scrolling goes on to 12.
    presettest::WalkTheItemScrollToItsEnds(*palette, CObjMatPresets::kTree, 10);
}

TEST_F(ObjMatPresetsPalette, AHeldItemScrollStepsThirtyThenTwentyNineThenTwentyEightTicksApart)
{
    Library(40);
    CUIMessage step(CUIMessage::kCommand, "scroll item", "", CObjMatPresets::kTree, 0);
    step.m_point1 = C2iVector(0, 1);
    // The scripted clock: 60 ticks a second. Steps at 0, 500, 983 and 1450 ms.
    std::vector<uint32_t> seen;
    const auto look = [&] { seen.push_back(palette->m_firstVisible); };
    {
        sdltest::CScriptedInput input;
        // The looks fall at 100, 450, 550, 930, 1000, 1420 and 1490 ms, close before and after
        // each step. Waits of 30, 29 and 28 ticks are 500, 483 and 467 ms, which makes the steps'
        // times.
        input.Press(0, 0)
            .Hold(100)
            .Run(look)
            .Hold(350)
            .Run(look)
            .Hold(100)
            .Run(look)
            .Hold(380)
            .Run(look)
            .Hold(70)
            .Run(look)
            .Hold(420)
            .Run(look)
            .Hold(70)
            .Run(look)
            .Release()
            .Begin();
        EXPECT_EQ(palette->ScrollByItems(step, true), 0);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t> {1, 1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(palette->m_firstVisible, 4u);
}

TEST_F(ObjMatPresetsPalette, HoveringACategoryInTheBandOpensItAtItsFirstPreset)
{
    const std::string folder = Folder(User(), "Stones");
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    // Each collection gets its own number of presets, 40 for the first and then 2 to 8, so the
    // count tells which one is open: 8 can only be the last, category 7.
    for (uint32_t i = 0; i < 8; ++i) {
        const CFileSp spec((folder + "/" + names[i] + ".mat").c_str());
        ASSERT_EQ(palette->OpenCollection(&spec.FileSpec(), true, CFile::kPermReadWrite), 0);
        AddMaterials(i == 0 ? 40 : i + 1);
    }
    UseFolder(folder);
    palette->SetCategory(0);
    ASSERT_EQ(palette->SelectCategory("category text0"), 0);
    palette->PlacePopup({.show = true});
    ASSERT_EQ(palette->PresetCount(), 40u);
    // Away from the start, so that the 0 expected later shows that opening a category resets the
    // view.
    palette->m_firstVisible = 12;
    const auto centre = [&](const CElement* e) {
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        return C2iVector((at.left + at.right) / 2, (at.top + at.bottom) / 2);
    };
    // Above the band the grid scrolls up instead; text 7 lies inside it.
    const C2iVector seventh = centre(palette->CategoryText(7));
    const C2iVector above(seventh.x, TopLeft().y + CObjMatPresets::kBandTop - 10);
    palette->m_popupTracking = true;
    uint32_t aboveCategory = 99;
    uint32_t category = 99;
    uint32_t count = 0;
    uint32_t first = 99;
    {
        sdltest::CScriptedInput input;
        // The first stop is over the same column but above the band, where the category must stay
        // at 0; the second is on the text itself.
        input.Press(above.x, above.y)
            .Hold(3)
            .Run([&] { aboveCategory = palette->CurrentCategory(); })
            .Move(seventh.x, seventh.y)
            .Hold(8)
            .Run([&] {
                // Read while the button is still down, as the state during the tracking is what
                // counts.
                category = palette->CurrentCategory();
                count = palette->PresetCount();
                first = palette->m_firstVisible;
            })
            .Release()
            .Begin();
        EXPECT_EQ(palette->TrackPopup(), 0);
    }
    palette->m_popupTracking = false;
    EXPECT_EQ(aboveCategory, 0u);
    EXPECT_EQ(category, 7u);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(palette->m_chosen, 0);
}

TEST_F(ObjMatPresetsPalette, TheTexturePreviewRunsCoarseThenFineAndStopsForAPress)
{
    palette->SetKind(kTexturePresets);
    const int32_t rows = palette->Preview()->m_pImage->TotalArea().Height();
    // The checks below stop at row 16 inside a pass; a lower preview would already be through it.
    ASSERT_GT(rows, 16);
    // A standing clock: a whole pass per step.
    CTimer::SetClock(&Frozen);
    palette->RestartTexturePreview(4);
    // With step 4 each pass is finished in one call: the coarse pass leaves step 1 for the next
    // call, and the fine one leaves 0, which means nothing more to draw.
    EXPECT_EQ(palette->TexturePreviewStep(), 26);
    EXPECT_EQ(palette->m_texturePreviewStep, 1);
    EXPECT_EQ(palette->TexturePreviewStep(), 26);
    EXPECT_EQ(palette->m_texturePreviewStep, 0);
    // A tick per reading: four rows of the step per call.
    CTimer::SetClock(&Running);
    palette->RestartTexturePreview(4);
    // Time runs out inside the pass, which answers 0 instead of 26. Four rows are drawn either
    // way, so the next row is 4 * 4 = 16 with step 4 and 4 with step 1.
    EXPECT_EQ(palette->TexturePreviewStep(), 0);
    EXPECT_EQ(palette->m_texturePreviewRow, 16);
    palette->RestartTexturePreview(1);
    EXPECT_EQ(palette->TexturePreviewStep(), 0);
    EXPECT_EQ(palette->m_texturePreviewRow, 4);
    // A waiting key stops the pass at its row; the key stays queued.
    palette->Show(true);
    palette->RestartTexturePreview(1);
    sdltest::PushKey(palette->DestWindow(), SDLK_a, true);
    EXPECT_TRUE(CObjMatPresets::PressWaiting());
    // The row lies strictly between the ends and the step is still 1: the pass was broken off at a
    // point it can go on from.
    EXPECT_EQ(palette->RunTexturePreview(), 0);
    EXPECT_GT(palette->m_texturePreviewRow, 0);
    EXPECT_LT(palette->m_texturePreviewRow, rows);
    EXPECT_EQ(palette->m_texturePreviewStep, 1);
    EXPECT_TRUE(CObjMatPresets::PressWaiting());
}

TEST_F(ObjMatPresetsPalette, TheHeartbeatRunsTheTexturePreviewOnlyWhileShown)
{
    palette->SetKind(kTexturePresets);
    CTimer::SetClock(&Frozen);
    palette->RestartTexturePreview(4);
    // The palette is not shown yet: the beat answers 0 and leaves the step at 4.
    EXPECT_EQ(palette->Beat(), 0);
    EXPECT_EQ(palette->m_texturePreviewStep, 4);
    palette->PlacePopup({.show = false});
    static_cast<void>(palette->Show(true));
    // Under the standing clock each beat does one whole pass, so the first takes the step from 4
    // to 1 and the second to 0.
    EXPECT_EQ(palette->Beat(), 0);
    EXPECT_EQ(palette->m_texturePreviewStep, 1);
    EXPECT_EQ(palette->Beat(), 0);
    EXPECT_EQ(palette->m_texturePreviewStep, 0);
}
