// The material lab's number format, its value sliders typed and dragged, the grid's modes, opening
// on the selection, "ok" as one undo step and "cancel" putting the clock back.
#include "tests/application/materiallab/MaterialComposerFixture.h"
#include "tests/application/shell/ShownPreviewScreen.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/objects/camera/3dCamera.h"
#include "application/palettes/TimePalette.h"
#include "framework/windowing/application/Platform.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// FormatLabNumber decides between whole and one decimal on the rounded value: 99.99999999 gives
// "100", not "100.0" or "99.9". 3.25 is exact in binary, so its two cases fix what a tie does,
// which is to go to 3.2 and not to 3.3.
TEST(MaterialComposerFormat, NumbersAreWholeOrCarryOneDecimalInTheUsersRadix)
{
    const struct {
        double value;
        char radix;
        const char* text;
    } cases[] = {
        {7.0, '.', "7"},
        {3.25, '.', "3.2"},
        {3.25, ',', "3,2"},
        {-0.5, '.', "-0.5"},
        {99.99999999, '.', "100"},
        {12.0, '.', "12"},
        {12.34, '.', "12.3"},
        {-1e-12, '.', "0"}, // an angle back from a rotation: no "-0"
        {-0.0, '.', "0"},
    };
    for (const auto& c : cases) {
        // The radix is shared by the whole program, so each case sets its own before formatting;
        // the decimal separator is not an argument of the formatter.
        CIntlSupport::SetRadix(c.radix);
        EXPECT_EQ(CMaterialComposer::FormatLabNumber(c.value), c.text) << c.value;
    }
    // This test has no fixture whose TearDown would put the radix back, so it must do so itself or
    // later tests would read numbers with the last case's radix.
    CIntlSupport::SetRadix('.');
}

TEST_F(MaterialComposerTest, TypedSliderValuesAreStoredScaledAndShown)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    // The sliders take percentages: 42 is stored as 0.42 and -20 as -0.2. Density runs the other
    // way, so 100 on slider 8 is stored as 0. The last column is the bar's picture in its image
    // list; the negative bump takes picture 2 where the positive one takes 0.
    const struct {
        int32_t slider;
        double typed;
        int32_t channel; // -1: the refraction
        double stored;
        const char* text;
        uint32_t image;
    } cases[] = {
        {4, 150, C3dMaterial::kBump, 1.5, "150", 0},
        {4, -20, C3dMaterial::kBump, -0.2, "-20", 2},
        {8, 100, C3dMaterial::kDensity, 0.0, "100", 1},
        {0, 42, C3dMaterial::kDiffuse, 0.42, "42", 0},
        {7, 133, -1, 1.33, "133", 1},
    };
    for (const auto& c : cases) {
        const std::string name = "slider " + std::to_string(c.slider);
        EXPECT_EQ(lab->TypedSliderValue(name.c_str(), c.typed), kUITaken);
        // The refraction is a field of its own and not one of the material's value components, so
        // channel -1 must never be used as an index and picks the other accessor instead.
        const double stored
            = c.channel < 0 ? lab->Material().Refraction() : lab->Material().ValueComponent(c.channel).a;
        EXPECT_NEAR(stored, c.stored, 1e-5) << name << " " << c.typed;
        EXPECT_EQ(Text(c.slider), c.text) << name;
        EXPECT_EQ(BarImage(c.slider), c.image) << name;
    }
    // The bump bar shows the clamped value: full at 1.5.
    ASSERT_EQ(lab->TypedSliderValue("slider 4", 150), kUITaken);
    EXPECT_EQ(lab->SliderBar(4)->ImLogicalOrigin().x, 0);
    // The refraction names: 133 water (1), 100 air (0), 120 none.
    const struct {
        double typed;
        bool shown;
        const char* name;
    } names[] = {{133, true, "Water"}, {100, true, "Air"}, {120, false, ""}};
    // The name is taken through the text's current index, so a value with a name must both show
    // the element and move the index. For 120 only the hiding is checked, as the index then has no
    // meaning.
    for (const auto& n : names) {
        ASSERT_EQ(lab->TypedSliderValue("slider 7", n.typed), kUITaken);
        EXPECT_EQ(lab->RefractionText()->Visible() != 0, n.shown) << n.typed;
        if (n.shown) {
            const CIxText* names = lab->RefractionText()->TxText();
            ASSERT_NE(names, nullptr);
            EXPECT_STREQ(names->Text(names->Index()), n.name);
        }
    }
    // A name that belongs to no slider is not an error: the call answers kErrNone, which here says
    // that it was not taken, so that the caller can tell it from kUITaken.
    EXPECT_EQ(lab->TypedSliderValue("no slider", 5), kErrNone);
}

TEST_F(MaterialComposerTest, APressOnASlidersNumberOpensTheValuePopupAndReturnStoresIt)
{
    // The popup is not handed to the lab, yet the press below opens this one, so it has to exist
    // before the press. It shares the lab's resource file, which the fixture deletes only in
    // TearDown, after this local is gone.
    CTextEditPopup popup(&manager->CmdFunction(), File());
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    const CiRect text = lab->SliderText(1)->LocalToPelixDesktop(lab->SliderText(1)->LocalLocation());
    // The middle of the number in desktop coordinates, which both the input script and PressAt
    // expect.
    const C2iVector number((text.left + text.right) / 2, (text.top + text.bottom) / 2);
    {
        // The script plays the button while PressAt is still running, so it must have begun before
        // the call. The press ends in place without a move, which is what opens the popup rather
        // than changing the value.
        CLabScript input;
        input->Press(number.x, number.y).Hold(2).Release();
        input->Begin();
        EXPECT_EQ(PressAt(number), kUITaken);
    }
    ASSERT_TRUE(popup.Visible());
    EXPECT_STREQ(TextEditPopupTargetName(), "slider 1");
    // Each key goes through the window's event queue and needs its own Dispatch before the next.
    // The first 5 takes the place of the number that was there, so two of them make 55.
    for (const auto& [key, text] :
        std::vector<std::pair<SDL_Keycode, const char*>> {{SDLK_5, "5"}, {SDLK_5, "5"}}) {
        sdltest::PushKeyText(popup.DestWindow(), key, text);
        sdltest::PushKey(popup.DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }
    // Return carries no text, only the key. It closes the popup and stores the number under the
    // target name, "slider 1", which is the ambient value: 55 becomes 0.55.
    sdltest::PushKeyText(popup.DestWindow(), SDLK_RETURN, nullptr);
    sdltest::PushKey(popup.DestWindow(), SDLK_RETURN, false);
    CPlatform::Appl()->Dispatch();
    EXPECT_FALSE(popup.Visible());
    EXPECT_NEAR(lab->Material().ValueComponent(C3dMaterial::kAmbient).a, 0.55, 1e-6);
    EXPECT_EQ(Text(1), "55");
}

TEST_F(MaterialComposerTest, DraggingASliderSetsItFromThePointerAndKeepsTheSign)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    CImElement* bar = lab->SliderBar(0);
    // The value falls as the pointer goes right: it is one minus the share of the bar's width. A
    // quarter of the way across gives 1 - 0.25 = 0.75, with 0.01 allowed for whole pixels.
    const int32_t right = bar->Location().right;
    const C2iVector quarter = lab->Slider(0)->LocalToPelixDesktop(C2iVector(right / 4, 10));
    ASSERT_EQ(lab->TrackValueSliders(quarter), kUITaken);
    EXPECT_NEAR(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, 0.75, 0.01);
    // A negative bump keeps its sign while dragged.
    ASSERT_EQ(lab->TypedSliderValue("slider 4", -50), kUITaken);
    // The pointer gives only the size of the value, here 0.5 at the middle. The sign comes from
    // the value typed before, so the result is -0.5 and the bar keeps picture 2, the one for
    // negative values.
    const C2iVector at = lab->Slider(4)->LocalToPelixDesktop(C2iVector(right / 2, 10));
    ASSERT_EQ(lab->TrackValueSliders(at), kUITaken);
    EXPECT_NEAR(lab->Material().ValueComponent(C3dMaterial::kBump).a, -0.5, 0.01);
    EXPECT_EQ(BarImage(4), 2u);
}

TEST_F(MaterialComposerTest, PressesThroughTheWindowDragASliderAndCrossTheGridRows)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    // A drag on the diffuse bar from three quarters to a fifth of its width.
    const int32_t right = lab->SliderBar(0)->Location().right;
    // The press alone would give 0.25 and the move to a fifth of the width gives 0.8, so the check
    // below passes only if the slider follows the pointer after the press.
    const C2iVector from = lab->Slider(0)->LocalToPelixDesktop(C2iVector(right * 3 / 4, 10));
    const C2iVector to = lab->Slider(0)->LocalToPelixDesktop(C2iVector(right / 5, 10));
    {
        CLabScript input;
        input->Press(from.x, from.y).Hold(2).Move(to.x, to.y).Hold(2).Release();
        input->Begin();
        EXPECT_EQ(PressAt(from), kUITaken);
    }
    EXPECT_NEAR(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, 0.8, 0.02);
    // Shift on the number: each step of the pointer to the left adds 0.001, the pointer put back.
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 50), kUITaken);
    // Read back from the material rather than written as 0.5, so that the fine step is measured
    // from the float that is really stored.
    const float before = lab->Material().ValueComponent(C3dMaterial::kDiffuse).a;
    const CiRect text = lab->SliderText(0)->LocalToPelixDesktop(lab->SliderText(0)->LocalLocation());
    const C2iVector number((text.left + text.right) / 2, (text.top + text.bottom) / 2);
    {
        CLabScript input;
        // Each reading polls twice: every move is given for both polls.
        input->Key(px::kKeyShift, true).Press(number.x, number.y).Hold(2);
        input->Move(number.x - 5, number.y).Move(number.x - 5, number.y).Hold(2);
        input->Move(number.x - 9, number.y).Move(number.x - 9, number.y).Hold(2);
        input->Release().Key(px::kKeyShift, false);
        input->Begin();
        EXPECT_EQ(PressAt(number), kUITaken);
    }
    // The two readings away from the press lie 5 and 9 pixels to its left, yet each counts as one
    // step whatever its length: 0.5 + 2 * 0.001 = 0.502.
    EXPECT_NEAR(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, before + 0.002, 1e-6);
    // A drag down the grid's plain cells of rows 5 to 8 over cell A: each row crossed takes tray A.
    const CiRect a5 = lab->Cell(5, 1)->LocalToPelixDesktop(lab->Cell(5, 1)->LocalLocation());
    const CiRect a8 = lab->Cell(8, 1)->LocalToPelixDesktop(lab->Cell(8, 1)->LocalLocation());
    const int32_t x = (a5.left + a5.right) / 2;
    {
        CLabScript input;
        input->Press(x, a5.top + 5);
        // Steps of 7 pixels are short enough to touch every row from 5 to 8. A longer step could
        // jump over a row, which would then keep its old mode and fail the check below.
        for (int32_t y = a5.top + 5; y <= a8.top + 5; y += 7)
            input->Move(x, y).Hold(1);
        input->Release();
        input->Begin();
        EXPECT_EQ(PressAt(C2iVector(x, a5.top + 5)), kUITaken);
    }
    // Rows and channels are numbered differently in part of the grid (row 10 drives channel 8), so
    // the mode has to be looked up through RowToChannel.
    for (int32_t row = 5; row <= 8; ++row)
        EXPECT_EQ(lab->Material().Component(CMaterialComposer::RowToChannel(row)).mode,
            CMaterialComposer::kModeTrayA)
            << row;
    // Row 9 lies just below the end of the drag and must stay plain, which shows that the drag
    // does not spill past the pointer.
    EXPECT_EQ(lab->Material().Component(CMaterialComposer::RowToChannel(9)).mode, 0u);
}

TEST_F(MaterialComposerTest, TheGridSetsModesAndFillsSlotsFromTheTrays)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    // Tray A for row 6 (channel 6): cell A shown, tray A opened with a texture in slot 0.
    lab->ShowRowCells(6, CMaterialComposer::kModeTrayA, true);
    // ShowRowCells sets which cell of the row is seen and SetChannelMode sets the material's mode
    // and textures; the tests call the two as a pair so that the grid and the material agree.
    lab->SetChannelMode(6, CMaterialComposer::kModeTrayA);
    // A reference into the working material, not a copy: the checks at the end of the test use it
    // again to see the mode and slots change back.
    const auto& ambient = lab->Material().Component(C3dMaterial::kAmbient);
    EXPECT_EQ(ambient.mode, CMaterialComposer::kModeTrayA);
    EXPECT_NE(ambient.textures[0], nullptr);
    EXPECT_EQ(ambient.textures[0], lab->TrayTexture(0));
    EXPECT_NE(lab->Tray(0)->Visible(), 0);
    EXPECT_NE(lab->Cell(6, 1)->Visible(), 0);
    EXPECT_EQ(lab->Cell(6, 0)->Visible(), 0);
    // The blend of A and B on row 3 shares tray A's texture and opens B.
    lab->ShowRowCells(3, CMaterialComposer::kModeBlendAB, true);
    // A blend fills two slots, 0 from tray A and 1 from tray B. The slots are compared by pointer
    // with the trays' textures, so the channel uses the same texture objects and has no copies of
    // its own.
    lab->SetChannelMode(3, CMaterialComposer::kModeBlendAB);
    const auto& row3 = lab->Material().Component(3);
    EXPECT_EQ(row3.mode, CMaterialComposer::kModeBlendAB);
    EXPECT_EQ(row3.textures[0], lab->TrayTexture(0));
    EXPECT_EQ(row3.textures[1], lab->TrayTexture(1));
    // Back to plain: the slots emptied.
    lab->ShowRowCells(6, 0, true);
    lab->SetChannelMode(6, 0);
    EXPECT_EQ(ambient.mode, 0u);
    EXPECT_EQ(ambient.textures[0], nullptr);
    // Row 10 drives channel 8, row 12 channel 12 on slider 8.
    EXPECT_EQ(CMaterialComposer::RowToChannel(10), 8);
    // The shift between rows and channels does not hold for the whole grid: row 10 gives 8 but row
    // 12 gives 12. The slider is numbered apart from both, so none of the three may stand in for
    // another.
    EXPECT_EQ(CMaterialComposer::RowToChannel(12), 12);
    EXPECT_EQ(CMaterialComposer::RowToSlider(12), 8);
}

TEST_F(MaterialComposerTest, OkWritesEverySelectedObjectAsOneUndoStep)
{
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    C3dObject* c = Sphere("c");
    // A camera is a selected object that the lab must leave out. It sits between the spheres in
    // the selection, so skipping it must not stop the walk before the last one.
    auto* camera = dynamic_cast<C3dObject*>(C3dCamera::New());
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(camera), 0);
    camera->SetDefaults();
    Select({a, b, camera, c});
    const CUndoableAction* before = Top();
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->SetChannelColor(0, 0xFF0000, true);
    ASSERT_EQ(lab->TypedSliderValue("slider 1", 55), kUITaken);
    // Taken just before "ok", after the edits, so that the comparison below covers only what "ok"
    // itself does to the window's state.
    const uint32_t state = manager->DocWindow()->Flags();
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    // The scene is marked for drawing again; beyond the document being changed, no state bit (a
    // merge) is started.
    EXPECT_EQ(manager->DocWindow()->Flags() & ~CDocWindow::kFlagChanged, state & ~CDocWindow::kFlagChanged);
    EXPECT_FALSE(lab->Visible());
    EXPECT_FLOAT_EQ(a->Material()->ValueComponent(C3dMaterial::kAmbient).a, 0.55f);
    // The cast gives null if the top of the undo ring is some other kind of action, so the check
    // on it also proves which kind of step was pushed.
    const auto* step = dynamic_cast<const CMaterialAction*>(Top());
    ASSERT_NE(step, nullptr);
    EXPECT_NE(Top(), before);
    // Four objects are selected and three are counted: the camera has no part in the step.
    EXPECT_EQ(step->Count(), 3u);
    for (C3dObject* object : {a, b, c}) {
        EXPECT_FLOAT_EQ(object->Material()->ColorComponent(0).a[0], 1.0f) << object->Name();
        EXPECT_FLOAT_EQ(object->Material()->ColorComponent(0).a[1], 0.0f) << object->Name();
    }
    // The edited material also becomes the window's current one, even though objects were
    // selected.
    EXPECT_FLOAT_EQ(manager->DocWindow()->DefaultMaterial()->ColorComponent(0).a[0], 1.0f);
    // The Edit menu's Undo, as Control+Z gives it.
    uint32_t undo = FourCharCode("undo");
    EXPECT_EQ(manager->HandleMenuCommand(undo), kUITaken);
    // One undo has to restore all three spheres. Their first colours are not written down here, so
    // the checks only ask that the edit's green of 0 and ambient of 0.55 are gone; this relies on
    // a new sphere having some green and another ambient value.
    for (C3dObject* object : {a, b, c}) {
        EXPECT_NE(object->Material()->ColorComponent(0).a[1], 0.0f) << object->Name();
        EXPECT_NE(object->Material()->ValueComponent(C3dMaterial::kAmbient).a, 0.55f) << object->Name();
    }
}

TEST_F(MaterialComposerTest, OkMarksTheSceneForRedrawingOnlyUnderAShownPreviewScreen)
{
    CDocWindow* window = manager->DocWindow();
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "preview screen shown" : "no preview screen");
        std::unique_ptr<CShownPreviewScreen> screen;
        if (shown) {
            // Owned inside the loop body, so the screen lives only for the second pass and the
            // first one runs without it.
            screen = std::make_unique<CShownPreviewScreen>(window);
            ASSERT_EQ(screen->Shown(), kErrNone);
            ASSERT_TRUE(IsPreviewScreenVisible());
        }
        Select({Sphere("s")});
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        lab->SetChannelColor(0, 0x00FF00, true);
        // Cleared after the edit and before "ok", so that a mark found afterwards can only come
        // from "ok" and not from opening the lab or changing the colour.
        window->SetRedrawFlags(0);
        const uint32_t state = window->Flags();
        ASSERT_EQ(Click("ok", "time controls"), kUITaken);
        EXPECT_EQ(window->RedrawFlags() & CDocWindow::kRedrawScene, shown ? CDocWindow::kRedrawScene : 0u);
        EXPECT_EQ(window->Flags() & ~CDocWindow::kFlagChanged, state & ~CDocWindow::kFlagChanged);
    }
}

TEST_F(MaterialComposerTest, OkWithNothingSelectedPushesNoUndoStep)
{
    Select({});
    const CUndoableAction* before = Top();
    // With nothing selected the lab edits the window's current material.
    manager->DocWindow()->DefaultMaterial()->ValueComponent(C3dMaterial::kDiffuse).a = 0.33f;
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, 0.33f);
    EXPECT_EQ(Text(0), "33");
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    // This first "ok" follows no edit at all. The second round below makes a change, to show that
    // it is the empty selection, and not the lack of a change, that keeps the undo ring as it was.
    EXPECT_EQ(Top(), before);
    // A change still reaches the window's current material, with no undo step either.
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->SetChannelColor(0, 0x0000FF, true);
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    EXPECT_EQ(Top(), before);
    const C3dMaterial* current = manager->DocWindow()->DefaultMaterial();
    EXPECT_FLOAT_EQ(current->ColorComponent(0).a[0], 0.0f);
    EXPECT_FLOAT_EQ(current->ColorComponent(0).a[2], 1.0f);
}

TEST_F(MaterialComposerTest, CancelDropsTheChangeAndPutsTheClockBack)
{
    C3dObject* a = Sphere("a");
    Select({a});
    const float red = a->Material()->ColorComponent(0).a[0];
    const CUndoableAction* before = Top();
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    // Checks only that the name is not empty: the expression yields "named" when the first
    // character is not zero.
    EXPECT_STREQ(lab->Material().Name()[0] != 0 ? "named" : "", "named");
    lab->SetChannelColor(0, 0x00FF00, true);
    // The strip lengthens the duration: a key beyond the end.
    double later = 15;
    // 15 lies beyond the 10 seconds the fixture sets. Setting the time does not lengthen the clock
    // by itself here; the check on the duration comes after the keys are added at that time.
    Doc().Clock().SetCurrentTime(&later, false);
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryAddKeys), 0);
    EXPECT_GT(Doc().Clock().Duration(), 10.0);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    // "cancel" restores the duration to 10 but leaves the current time at 15, so the time may lie
    // past the end afterwards.
    EXPECT_DOUBLE_EQ(Doc().Clock().Duration(), 10.0);
    EXPECT_DOUBLE_EQ(Doc().Clock().CurrentTime(), 15.0);
    EXPECT_FLOAT_EQ(a->Material()->ColorComponent(0).a[0], red);
    EXPECT_EQ(Top(), before);
}

TEST_F(MaterialComposerTest, TimeQueriesFindKeysAndMoveBetweenThem)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    double two = 2;
    Doc().Clock().SetCurrentTime(&two, false);
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryAddKeys), 0);
    // The key query answers kUITaken for yes and kErrNone for no, so kErrNone is here a plain
    // answer and not a sign that something worked.
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), kUITaken);
    double five = 5;
    Doc().Clock().SetCurrentTime(&five, false);
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), kErrNone);
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryNextKey), 0);
    // No key was added after 5, so the search for the next one stops at the end of the clock,
    // which is 10 from the fixture. In the same way the search back from 1 stops at 0.
    EXPECT_DOUBLE_EQ(Doc().Clock().CurrentTime(), 10.0);
    double one = 1;
    Doc().Clock().SetCurrentTime(&one, false);
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryPreviousKey), 0);
    EXPECT_DOUBLE_EQ(Doc().Clock().CurrentTime(), 0.0);
    // The time palette's delete-all empties the lab's materials' timelines.
    ASSERT_EQ(lab->DeleteAllAnimation(), 0);
    Doc().Clock().SetCurrentTime(&two, false);
    // The time is set back to 2 first, where the key query said yes earlier, so the same question
    // now shows that the key is gone.
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), kErrNone);
}

TEST_F(MaterialComposerTest, TheColourCellShowsItsColourOnTheWindowSurface)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->SetChannelColor(0, 0xFF0000, true);
    // The pixels are read from the window's surface, so a change must be painted before it can be
    // checked; without the repaint the old picture would be read.
    ASSERT_TRUE(lab->Repaint(nullptr));
    EXPECT_EQ(Pixel(lab->Cell(0, 0), 10, 10), 0xFF0000u);
    // The bump bar: full at 1 (its plain picture from the left edge), shifted at 0.
    ASSERT_EQ(lab->TypedSliderValue("slider 4", 100), kUITaken);
    ASSERT_TRUE(lab->Repaint(nullptr));
    // A point near the bar's left edge. At 100 the picture starts at the edge, and at 0 it is
    // shifted, so the same point has to show another colour.
    const uint32_t full = Pixel(lab->SliderBar(4), 2, 8);
    ASSERT_EQ(lab->TypedSliderValue("slider 4", 0), kUITaken);
    ASSERT_TRUE(lab->Repaint(nullptr));
    EXPECT_NE(Pixel(lab->SliderBar(4), 2, 8), full);
}

} // namespace

namespace {

TEST_F(MaterialComposerTest, ColourWellsKeepTheUndoStateSetTheColourAndKeyItAtTheEnd)
{
    Select({});
    // Opening the lab with auto key on puts a key into a material without animation, which would
    // spoil the key counts below. It is therefore off while the lab opens and on for the drags.
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    Doc().Clock().SetAutoKey(true);
    // A colour well sends its row as the single character of the message's class string and its
    // colour as 0xRRGGBB in the first data word; the lab has to read both from there.
    const auto send = [&](int32_t kind, const char* name, int32_t row, uint32_t colour) {
        const char cls[2] = {char(row), 0};
        CUIMessage message(kind, name, cls, CMaterialComposer::kGroup, 0);
        message.m_data[0] = int32_t(colour);
        return lab->HandleUIMessage(message);
    };
    struct SCase {
        const char* name;
        int32_t row;
        int32_t key; // the timeline keyed at the end
    };
    for (const SCase& c :
        {SCase {"color dot", 3, 3}, SCase {"volume color", 0, CMaterialComposer::kKeyVolumeColor}}) {
        SCOPED_TRACE(c.name);
        // Reads only the red part, from channel 3 or from the volume colour. The test colours are
        // chosen so that red tells them apart: 0x33 during the drag and 0xFF at its end.
        const auto colourOf
            = [&](const C3dMaterial& m) { return c.key == 3 ? m.ColorComponent(3).a[0] : m.VolumeColor().x; };
        // Typed before the drag begins so that the undo state can be recognised: finding 0.2 there
        // proves that kDragBegin copied the working material as it stood at that moment.
        ASSERT_EQ(lab->TypedSliderValue("slider 0", 20), kUITaken);
        EXPECT_EQ(send(CUIMessage::kDragBegin, c.name, c.row, 0), kUITaken);
        EXPECT_FLOAT_EQ(lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a, 0.2f);
        EXPECT_EQ(send(CUIMessage::kDragStep, c.name, c.row, 0x336699), kUITaken);
        EXPECT_FLOAT_EQ(colourOf(lab->Material()), 0x33 / 255.0f);
        // A timeline that has not been made yet counts as having no keys, so the lookup may return
        // null before the drag ends.
        const auto keys = [&] {
            const z3dCTimelineBase* keyed = lab->Material().Timelines().TimelineAt(c.key);
            return keyed != nullptr ? keyed->KeyCount() : 0u;
        };
        // The step has already changed the colour but must not key it. Only kDragEnd does, so a
        // long drag leaves one key and not one for each step.
        EXPECT_EQ(keys(), 0u);
        EXPECT_EQ(send(CUIMessage::kDragEnd, c.name, c.row, 0xFF0000), kUITaken);
        EXPECT_FLOAT_EQ(colourOf(lab->Material()), 1.0f);
        EXPECT_EQ(keys(), 1u);
        // Removes the keys of this pass so that the working material has no animation when the
        // next well is tried.
        ASSERT_EQ(lab->Material().DeleteAnimation(true), 0);
    }
    // Another name of the group is not the wells'.
    EXPECT_EQ(send(CUIMessage::kDragStep, "no well", 0, 0), kErrNone);
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTest, TheLabCoversTheDesktopAgainAndDrawsItsPreviewPassByPass)
{
    OpenOn({Sphere("ball")});
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    EXPECT_EQ(lab->Destination().Width(), desktop.Width());
    EXPECT_EQ(lab->Destination().Height(), desktop.Height());
    // Made smaller and moved away, the lab takes the whole desktop back when the program resumes.
    ASSERT_TRUE(lab->Resize(C2iVector(320, 240), false));
    ASSERT_TRUE(lab->MoveTo(C2iVector(desktop.left + 40, desktop.top + 30)));
    ASSERT_EQ(lab->Destination().Width(), 320);
    // The result is of no interest here; the size and place read below show whether the lab
    // covered the desktop again.
    static_cast<void>(lab->HandleResume(nullptr));
    EXPECT_EQ(lab->Destination().Width(), desktop.Width());
    EXPECT_EQ(lab->Destination().Height(), desktop.Height());
    EXPECT_EQ(lab->Destination().TopLeft(), desktop.TopLeft());
    // Coming to the front places the preview where its element lies in the window.
    const CiRect element = lab->PreviewRect();
    ASSERT_TRUE(lab->ToFront());
    EXPECT_EQ(lab->PreviewRect(), element);
    EXPECT_GT(element.Width(), 0);
    // The heartbeat draws one pass at a time until the preview has none left.
    lab->RestartPreview();
    // The limit of 1000 makes a preview that never finishes fail at the check below instead of
    // hanging the test. More than one beat must be needed, or the whole preview would have been
    // drawn at once.
    int32_t beats = 0;
    while (lab->Preview().m_preview.m_fPending != 0 && beats < 1000) {
        lab->Beat();
        ++beats;
    }
    EXPECT_GT(beats, 1);
    EXPECT_EQ(lab->Preview().m_preview.m_fPending, 0);
    // Ten pixels to the right on the preview turn its camera; the preview starts again.
    const C2iVector centre((element.left + element.right) / 2 + lab->Destination().left,
        (element.top + element.bottom) / 2 + lab->Destination().top);
    ASSERT_NE(lab->Preview().m_pCamera, nullptr);
    const double heading = lab->Preview().m_pCamera->Heading();
    {
        CLabScript input;
        input->Press(centre.x, centre.y).Move(centre.x + 10, centre.y).Hold(2).Release();
        input->Begin();
        // The press goes straight to the message handler, with the desktop point in m_point1 as
        // the place the drag is measured from. The script then supplies the move and the release.
        CUIMessage press(CUIMessage::kCommand, "preview", "", CMaterialComposer::kGroup, 0);
        press.m_point1 = centre;
        EXPECT_EQ(lab->HandleUIMessage(press), kUITaken);
    }
    // The heading turns by 0.01 for each pixel, so 10 pixels give 0.1.
    EXPECT_NEAR(lab->Preview().m_pCamera->Heading() - heading, 0.1, 1e-12);
    EXPECT_NE(lab->Preview().m_preview.m_fPending, 0);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTest, ControlZSwapsWithTheUndoMaterialAndControlVKeepsAnUndoState)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 30), kUITaken);
    const float typed = lab->Material().ValueComponent(C3dMaterial::kDiffuse).a;
    // Typing a slider value does not touch the undo material, so it still holds the value from the
    // opening. The two have to differ, or the swaps below would show nothing.
    const float opened = lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a;
    ASSERT_NE(typed, opened);
    {
        CLabScript input;
        input->Key(px::kKeyControl, true).Begin();
        CPlatformData z = KeyDown('Z');
        EXPECT_EQ(lab->HandleKeyDown(&z), kUITaken);
        EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, opened);
        // The second press brings the typed value back, so the two materials change places and
        // neither is lost. The small letter has to work like the capital.
        CPlatformData again = KeyDown('z');
        EXPECT_EQ(lab->HandleKeyDown(&again), kUITaken);
        EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, typed);
        // Control+V: the working material kept as the undo state, then the copy pasted.
        ASSERT_EQ(lab->Clipboard().CopyFrom(lab->UndoMaterial()), 0);
        CPlatformData v = KeyDown('V');
        EXPECT_EQ(lab->HandleKeyDown(&v), kUITaken);
        EXPECT_FLOAT_EQ(lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a, typed);
        EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, opened);
        input->Key(px::kKeyControl, false);
    }
    // Below the current modality level the lab answers no key.
    CTextEditPopup popup(&manager->CmdFunction(), File());
    // The open popup takes the modal level above the lab, so the Tab key that follows must come
    // back as not taken. The popup is closed at the end so that no modal level is left behind.
    ASSERT_EQ(lab->OpenSliderPopup(0), kUITaken);
    CPlatformData tab = KeyDown(9);
    EXPECT_EQ(lab->HandleKeyDown(&tab), kErrNone);
    ASSERT_EQ(popup.Close(false), 0);
}

TEST_F(MaterialComposerTest, KeysWithoutControlGoToTheTimeStrip)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 30), kUITaken);
    // The clipboard is given a value that differs from the working one, so a paste made by mistake
    // would show in the checks below.
    ASSERT_EQ(lab->Clipboard().CopyFrom(lab->UndoMaterial()), 0);
    const float typed = lab->Material().ValueComponent(C3dMaterial::kDiffuse).a;
    const float opened = lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a;
    ASSERT_NE(typed, opened);
    // V alone neither pastes nor keeps an undo state: the strip has no use for it.
    for (const uint32_t key : {uint32_t('V'), uint32_t('v')}) {
        CPlatformData v = KeyDown(key, px::kWmChar);
        EXPECT_EQ(lab->HandleKeyDown(&v), kErrNone) << key;
        EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, typed) << key;
        EXPECT_FLOAT_EQ(lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a, opened) << key;
    }
    // The strip's own keys reach it: "." steps the clock on, "," back.
    const double start = Doc().Clock().CurrentTime();
    CPlatformData period = KeyDown('.', px::kWmChar);
    EXPECT_EQ(lab->HandleKeyDown(&period), kUITaken);
    EXPECT_GT(Doc().Clock().CurrentTime(), start);
    CPlatformData comma = KeyDown(',', px::kWmChar);
    EXPECT_EQ(lab->HandleKeyDown(&comma), kUITaken);
    EXPECT_DOUBLE_EQ(Doc().Clock().CurrentTime(), start);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTest, TheTimePalettesDeleteAllEmptiesTheOpenLabsMaterials)
{
    OpenOn({Sphere("ball")});
    double two = 2;
    Doc().Clock().SetCurrentTime(&two, false);
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryAddKeys), 0);
    ASSERT_EQ(lab->CopyOrPaste(true), kUITaken);
    // After the copy to the clipboard and this one, the working, clipboard and undo materials all
    // have a key at 2, so each of them can show whether the deletion reached it.
    ASSERT_EQ(lab->UndoMaterial().CopyFrom(lab->Material()), 0);
    for (C3dMaterial* material : {&lab->Material(), &lab->Clipboard(), &lab->UndoMaterial()})
        ASSERT_TRUE(material->Timelines().HasKeyAt(2));
    CResourceEnv* file = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(file, "timepalette.dat", CFile::kPermRead), 0);
    {
        // The palette stands in its own block because it uses the resource file, which is deleted
        // right after it.
        CTimePalette palette(&manager->CmdFunction(), file);
        ASSERT_EQ(palette.EnsureSetUp(), 0);
        // Holding all three keys turns the deletion at the current time into one of all keys. The
        // key state outlasts the call, so the keys are let go again before the test goes on.
        for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
            px::HeadlessSetKeyDown(key, true);
        // The palette reports which deletion it made on the error stream; finding its message
        // there shows that the full one ran and not just the one at the current time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(palette.DeleteKeysAtCurrentTime(), 0);
        EXPECT_NE(
            testing::internal::GetCapturedStderr().find(CTimePalette::kAllKeysDeleted), std::string::npos);
        for (uint32_t key : {px::kKeyShift, px::kKeyAlt, px::kKeyControl})
            px::HeadlessSetKeyDown(key, false);
    }
    delete file;
    for (C3dMaterial* material : {&lab->Material(), &lab->Clipboard(), &lab->UndoMaterial()})
        EXPECT_FALSE(material->Timelines().HasKeyAt(2));
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), kErrNone);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTest, AnUnnamedMaterialTakesTheNameOfTheTextList)
{
    C3dObject* ball = Sphere("ball");
    ball->Material()->SetName("");
    Select({ball});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    EXPECT_STREQ(lab->Material().Name(), "Material");
    EXPECT_FALSE(lab->ForLight());
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    // The name comes from the file's list (another file's list names it differently), and without
    // the list or without a file it is "Material" all the same.
    struct SCase {
        const char* file;
        bool hasList;
        const char* name;
    };
    // One file has the name list with another word in it and the other has no such list, so the
    // pair tells a name read from the file from the built-in fallback.
    for (const SCase& c :
        {SCase {"terraineditor.dat", true, "Terrain"}, SCase {"editpalette.dat", false, "Material"}}) {
        CResourceEnv* other = nullptr;
        ASSERT_EQ(CResourceEnv::CreateData(other, c.file, CFile::kPermRead), 0) << c.file;
        EXPECT_EQ(CIxText(*other, "time controls menu name", 0).IsValid(), c.hasList) << c.file;
        EXPECT_EQ(CMaterialComposer::UnnamedMaterialName(other), c.name) << c.file;
        delete other;
    }
    EXPECT_EQ(CMaterialComposer::UnnamedMaterialName(nullptr), "Material");
}

TEST_F(MaterialComposerTest, AutoKeyAtOpeningKeysAnUnanimatedMaterialOnce)
{
    for (const bool autoKey : {false, true}) {
        // Each pass makes a new sphere, so the second one cannot find a key left from the first.
        C3dObject* ball = Sphere("ball");
        Select({ball});
        Doc().Clock().SetAutoKey(autoKey);
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        EXPECT_EQ(lab->Material().Timelines().HasKeyAt(Doc().Clock().CurrentTime()), autoKey) << autoKey;
        ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    }
    // "cancel" closes the lab but does not reset the auto key, which the second pass left on.
    Doc().Clock().SetAutoKey(false);
}

TEST_F(MaterialComposerTest, HoverHelpChangesOnlyOnAThreeTickBoundary)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    PointInto(lab->Slider(0));
    // The lookup is held back until kHoverTicks have passed, so the wait must come before the beat
    // or the first help text might not appear.
    WaitForHoverTicks();
    lab->Beat();
    EXPECT_EQ(lab->Hovered(), lab->Slider(0));
    EXPECT_STREQ(lab->StatusText()->TxString(), "Diffuse: drag the bar, press the number to type it.");
    // Moved at once to another slider, the help waits for the next boundary.
    const CiRect other = lab->Slider(1)->LocalToPelixDesktop(lab->Slider(1)->LocalLocation());
    // This time there is no wait before the beat: the pointer is already on slider 1, but the lab
    // still has to name slider 0.
    px::HeadlessSetCursor(other.left + 5, other.top + 5);
    lab->Beat();
    EXPECT_EQ(lab->Hovered(), lab->Slider(0));
}

} // namespace

TEST_F(MaterialComposerTest, EscapeCancelsTheLabAndReturnAcceptsIt)
{
    C3dObject* a = Sphere("a");
    Select({a});
    const float red = a->Material()->ColorComponent(0).a[0];
    // The order matters because both passes use the same sphere. Escape (27) leaves its colour
    // alone, so it can still be compared with the first red; Return (13) writes the new colour and
    // has to come last.
    for (const uint32_t key : {27u, 13u}) {
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        lab->SetChannelColor(0, 0x00FF00, true);
        CPlatformData down = KeyDown(key);
        static_cast<void>(lab->HandleKeyDown(&down));
        // The key only posts the command that closes the lab. Until the posted commands are run
        // the lab stays open, and the check on its visibility would fail.
        static_cast<void>(lab->CmdFunction()->DispatchPosted());
        EXPECT_FALSE(lab->Visible()) << key;
        if (key == 27)
            EXPECT_FLOAT_EQ(a->Material()->ColorComponent(0).a[0], red);
        else
            EXPECT_NE(a->Material()->ColorComponent(0).a[0], red);
    }
}
