/*
 * Drives a display palette with key messages, scripted pointer input, menu answers and UI
 * messages, then compares the palette's own values with those of the drawing, the window and the
 * preferences block. Pointer tests turn an element's local point into desktop coordinates, begin a
 * script of moves and holds, and then press the element, so that the script supplies the rest of
 * the drag. Menu tests set the answer in variables such as gChoice before opening the menu, and
 * use inspection callbacks to read its ticks and codes. Modifier keys, the cursor, the preferences
 * block and these variables outlive a single call, so tests reset them between steps where a
 * leftover would change the result.
 */
#include "application/palettes/DisplayPalette.h"
#include "application/objects/camera/3dCamera.h"
#include "application/shell/DocWindow.h"
#include "application/ui/MagicMarker.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/DisplayPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>

namespace {

// A point in an element's own coordinates. Desktop turns it into the desktop point a script needs,
// while PressAt takes it as it stands, so both calls must be given the same element and point.
const C2iVector kMiddle(28, 10);

// The parameter is an array of exactly five characters, four plus the terminating zero, so a
// literal of another length does not compile.
uint32_t Code(const char (&four)[5])
{
    return FourCharCode(four);
}

} // namespace

TEST_F(DisplayPaletteTest, SetUpBindsEveryElementAndGivesTheWindowTheStoredSettings)
{
    // Later lines use the result of Find without testing it, so a missing element has to end the
    // test here.
    for (const char* name : {"display background", "tools background", "display tools bottom", "display top",
             "marker pen", "spray can", "ui min max", "background selector", "nano edit mode",
             "plop render mode", "depth cue control", "wireframe shadows", "hide underground shadows",
             "wireframe resolution", "zoom in", "zoom out", "pan", "image mode"})
        ASSERT_NE(Find(name), nullptr) << name;
    EXPECT_EQ(DisplayPalettePointer(), palette.get());
    EXPECT_EQ(CDisplayPalette::RenderModeIcon(), Image("image mode"));
    EXPECT_EQ(CIconPalette::ImageCount(Image("image mode")), 3u);
    for (const char* shown : {"tools background", "display tools bottom", "display top", "nano edit mode",
             "plop render mode", "wireframe shadows", "hide underground shadows"})
        EXPECT_NE(Find(shown)->Visible(), 0) << shown;
    // 1 is the switched-on state: the question "is plopmode off?" is answered with 0 in this
    // state.
    EXPECT_EQ(Find("plop render mode")->UserData2(), 1);
    EXPECT_EQ(Find("zoom in")->UserData3(), 1);
    EXPECT_EQ(Find("zoom out")->UserData3(), 1);
    // The block's defaults: 32 lines, both resolutions 64, picture 100, depth cue 50.
    EXPECT_EQ(Draw().m_nDragSegments, 32);
    // Both resolutions follow from index 4, checked below: 1 << (4 + 2) is 64. The 32 lines come
    // from a separate table, where they have index 5.
    EXPECT_EQ(Draw().m_nSegments, 64);
    EXPECT_EQ(Draw().m_nSelectedSegments, 64);
    EXPECT_EQ(palette->LineIndex(), 5);
    EXPECT_EQ(palette->ResolutionIndexA(), 4);
    // Kinds from 100 upwards stand for pictures and 0 for a plain colour, so 100 goes together
    // with a picture being present and the plain flag being off.
    EXPECT_EQ(palette->BackgroundKind(), 100);
    EXPECT_NE(Draw().BackgroundPicture(), nullptr);
    EXPECT_FALSE(Draw().m_bPlainBackground);
    // The control keeps whole hundredths, the drawing a fraction: 50 here corresponds to a
    // strength of 0.5.
    EXPECT_EQ(Find("depth cue control")->UserData2(), 50);
    EXPECT_EQ(palette->KernelCode(), CDisplayPalette::kDefaultCode);
}

// A result of 0 means that the key was not taken, although the palette has acted on it. Palette
// and drawing are both compared, since the palette passes its choice on to the drawing.
TEST_F(DisplayPaletteTest, ControlAltDigitsSetTheBackgroundAndLetTheKeyGoOn)
{
    struct SCase {
        uint32_t key;
        int32_t kind;
        uint32_t colour;
    };
    // The order matters. '7' leaves white behind just before '1' chooses a picture, so finding
    // 0xCACACA again shows that choosing a picture also resets the colour.
    for (const SCase& c : {SCase {'3', 0, 0xCACACA}, SCase {'4', 0, 0x000000}, SCase {'7', 0, 0xFFFFFF},
             SCase {'1', 100, 0xCACACA}, SCase {'2', 101, 0xCACACA}, SCase {'5', 102, 0xCACACA},
             SCase {'6', 103, 0xCACACA}, SCase {'8', 104, 0xCACACA}, SCase {'9', 105, 0xCACACA}}) {
        EXPECT_EQ(Key(CPlatformData::kKeyDown, c.key, {px::kKeyControl, px::kKeyAlt}), 0) << char(c.key);
        EXPECT_EQ(palette->BackgroundKind(), c.kind) << char(c.key);
        EXPECT_EQ(palette->BackgroundColour(), c.colour) << char(c.key);
        EXPECT_EQ(Draw().m_colorBackground, c.colour) << char(c.key);
        EXPECT_EQ(Draw().m_bPlainBackground, c.kind == 0) << char(c.key);
    }
    // Without both modifiers the digit changes nothing.
    EXPECT_EQ(Key(CPlatformData::kKeyDown, '4', {px::kKeyControl}), 0);
    // The last case of the loop was '9', which left 105. Had '4' with Control alone been accepted,
    // the kind would now be 0.
    EXPECT_EQ(palette->BackgroundKind(), 105);
}

TEST_F(DisplayPaletteTest, MTypedWithoutShiftOpensTheMarkerAndShiftMDoesNothing)
{
    int32_t runs = 0;
    // The hook ends the marker on its first turn, so one opening adds exactly one to the count and
    // the key call can return.
    CMagicMarker::SetTurnHook([&](CMagicMarker& marker) {
        ++runs;
        marker.End();
    });
    // Caps Lock gives 'M' without Shift.
    px::HeadlessSetKeyDown(px::kKeyCapsLock, true);
    // The character is a capital, but no Shift is down: the decision rests on the modifier, not on
    // the case of the letter.
    EXPECT_EQ(Key(CPlatformData::kChar, 'M', {}), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyCapsLock, false);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Key(CPlatformData::kChar, 'M', {px::kKeyShift}), 0);
    EXPECT_EQ(Key(CPlatformData::kChar, 'm', {px::kKeyControl}), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Key(CPlatformData::kChar, 'm', {}), kUITaken);
    EXPECT_EQ(runs, 2);
    // The hook holds a reference to the local counter, so it must be removed before this function
    // returns.
    CMagicMarker::SetTurnHook({});
    // The tool is drawn at its resting opacity again.
    EXPECT_FLOAT_EQ(Image("marker pen")->ImOpacity(), 0.35f);
}

// The amount is the start plus half the vertical distance, rounded towards zero and kept within 0
// to 200. From 50, a move of 9 adds 4 and gives 54, while 2000 would give 1050 and stops at 200.
TEST_F(DisplayPaletteTest, DepthCueDragsAddOnePerTwoPixelsWithinItsRange)
{
    CElement* cue = Find("depth cue control");
    const C2iVector at = Desktop(cue, kMiddle);
    struct SCase {
        int32_t dy;
        int32_t amount;
    };
    for (const SCase& c :
        {SCase {1, 50}, SCase {2, 51}, SCase {-4, 48}, SCase {9, 54}, SCase {2000, 200}, SCase {-2000, 0}}) {
        // Each case has to start from 50 again, because the drag works from the strength that the
        // drawing has at that moment.
        Draw().m_fDepthCueStrength = 0.5f;
        heard.clear();
        {
            sdltest::CScriptedInput input;
            // Begin comes before the press because the drag runs inside PressAt and takes its
            // moves and its release from the script.
            input.Press(at.x, at.y).Move(at.x, at.y + c.dy).Hold(2).Release().Begin();
            PressAt(cue, kMiddle);
        }
        EXPECT_NEAR(Draw().m_fDepthCueStrength, float(c.amount) * 0.01f, 1e-6) << c.dy;
        const auto sent = Heard("depth cue control");
        // One message is expected for a whole drag, carrying the final amount. The move of one
        // pixel sends it too, although the amount is still 50.
        ASSERT_EQ(sent.size(), 1u) << c.dy;
        EXPECT_EQ(sent[0].data0, c.amount) << c.dy;
        EXPECT_FALSE(Window().Dragging());
    }
    // Small moves add up: two single pixels make one step.
    Draw().m_fDepthCueStrength = 0.5f;
    {
        sdltest::CScriptedInput input;
        // The odd pixel of the first move must be carried over. If each move were halved and
        // rounded by itself, both would add 0 and the strength would stay at 0.5.
        input.Press(at.x, at.y).Move(at.x, at.y + 1).Hold(2).Move(at.x, at.y + 2).Hold(2).Release().Begin();
        PressAt(cue, kMiddle);
    }
    EXPECT_NEAR(Draw().m_fDepthCueStrength, 0.51f, 1e-6);
    // Control-click only switches depth cueing.
    const bool on = Draw().m_bDepthCue;
    // The list still holds the message of the drag before, which would spoil the check for silence
    // below.
    heard.clear();
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    {
        sdltest::CScriptedInput input;
        // The 40 pixels are there to show that no drag takes place: as a drag they would add 20
        // and lift the strength from 0.51 to 0.71.
        input.Press(at.x, at.y).Move(at.x, at.y + 40).Hold(2).Release().Begin();
        PressAt(cue, kMiddle);
    }
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(Draw().m_bDepthCue, !on);
    EXPECT_NEAR(Draw().m_fDepthCueStrength, 0.51f, 1e-6);
    EXPECT_TRUE(Heard("depth cue control").empty());
}

TEST_F(DisplayPaletteTest, ThePlopQuestionAnswersOneOrZeroAndTheSwitchesFollowTheirMessages)
{
    // The answer is the opposite of the switch, so 0 says that plop mode is on. Sending 0 with
    // "set plopmode" turns it off, and the next answer is 1.
    EXPECT_EQ(Command("is plopmode off?"), 0);
    EXPECT_EQ(Command("set plopmode", 0), kUITaken);
    EXPECT_EQ(Command("is plopmode off?"), 1);
    EXPECT_FLOAT_EQ(Image("plop render mode")->ImOpacity(), 0.0f);
    EXPECT_EQ(Command("set plopmode", 1), kUITaken);
    EXPECT_EQ(Command("is plopmode off?"), 0);
    // Nano edit: the opacity is the state, the window's bit 0x80 follows.
    EXPECT_EQ(Command("nano edit mode"), kUITaken);
    EXPECT_FLOAT_EQ(Image("nano edit mode")->ImOpacity(), 1.0f);
    // The test masks the one bit and leaves the others open, as the window keeps further flags in
    // the same word.
    EXPECT_NE(Window().Flags() & 0x80, 0u);
    EXPECT_EQ(Command("nano edit mode"), kUITaken);
    EXPECT_EQ(Window().Flags() & 0x80, 0u);
    // A click on the shadow switch turns the drawing's wireframe shadows with it.
    CElement* shadows = Find("wireframe shadows");
    // The state is read instead of assumed, so the checks below hold for a click in either
    // direction: 0 becomes 1, anything else becomes 0.
    const int32_t before = int32_t(shadows->UserData2());
    const C2iVector at = Desktop(shadows, kMiddle);
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(3).Release().Begin();
        PressAt(shadows, kMiddle);
    }
    EXPECT_EQ(shadows->UserData2(), before != 0 ? 0 : 1);
    // The drawing must end up with the new state, which is on exactly when the switch was 0 before
    // the click.
    EXPECT_EQ(Draw().m_bGroundShadows, before == 0);
    const auto sent = Heard("wireframe shadows");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data0, before != 0 ? 0 : 1);
}

TEST_F(DisplayPaletteTest, ZoomButtonsSendTwoTicksAfterThePressWhileStillHeld)
{
    CElement* zoom = Find("zoom in");
    const C2iVector at = Desktop(zoom, C2iVector(12, 10));
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y).Hold(500).Release().Begin();
    // Taken directly before the press, so that the difference measures the button's own delay and
    // not the preparation of the script.
    const uint32_t start = CTimer::Ticks();
    PressAt(zoom, C2iVector(12, 10));
    const auto sent = Heard("zoom in");
    // A single message is expected although the button stays down through the long hold: holding
    // does not repeat the zoom.
    ASSERT_EQ(sent.size(), 1u);
    // Sent after the two ticks of the pressed look, long before the 500 readings of the hold end.
    EXPECT_GE(sent[0].ticks - start, 2u);
    EXPECT_LE(sent[0].ticks - start, 4u);
}

// The highlight is a matter of drawing alone. The test therefore compares a pixel of the window's
// surface, while the opacity stored in the element stays the same throughout.
TEST_F(DisplayPaletteTest, AHoveredToolIsDrawnHalfOpaqueUntilItsNextRedraw)
{
    CImElement* pen = Image("marker pen");
    const CiRect place = pen->LocalToPelixDesktop(pen->LocalLocation());
    // The element's place is known in desktop coordinates, but the surface is read in window
    // coordinates. ScreenToClient changes the point in place, so the lambda works on its own copy
    // and returns it.
    const tagPOINT inWindow = [&] {
        tagPOINT p {place.left + 2, place.bottom - 3};
        px::ScreenToClient(palette->DestWindow(), p);
        return p;
    }();
    const auto pixel = [&] {
        // Pending drawing has to reach the surface first, or the pixel read would still show the
        // state before the last change.
        palette->UpdateNow();
        return px::WinSurface(palette->DestWindow())->Pixel(inWindow.x, inWindow.y);
    };
    palette->RenderWhole();
    const uint32_t resting = pixel();
    // Drawing twice must give the same pixel. If the translucent tool were laid over its earlier
    // image, it would grow denser with each redraw, and a later difference would prove nothing
    // about hovering.
    palette->RenderWhole();
    EXPECT_EQ(pixel(), resting);
    RestAt(pen, C2iVector(50, 2));
    EXPECT_EQ(palette->Hot(), pen);
    // Still the resting value: the hover look must not be written into the element, or the next
    // redraw could not bring the resting look back.
    EXPECT_FLOAT_EQ(pen->ImOpacity(), 0.35f);
    const uint32_t lit = pixel();
    EXPECT_NE(lit, resting);
    // The highlight stays until the tool is drawn next: here when the pointer leaves it.
    RestAt(Find("display background"), C2iVector(1, 340));
    EXPECT_EQ(palette->Hot(), nullptr);
    EXPECT_EQ(pixel(), resting) << std::hex << lit;
}

// The view state holds two things in one word: the kernel type in the upper 16 bits and the
// display shown in the lower 16. A click must change one half without disturbing the other.
TEST_F(DisplayPaletteTest, KernelClicksCycleTheTypesAndReturnFromTheRenderedImageToTheSameType)
{
    CDocWindow& window = Window();
    window.SetViewState(CDocWindow::kViewShown);
    // Starting without a type, the first click gives 1. After 7 the cycle returns to 1 and not to
    // 0, so clicking alone does not leave the kernel types.
    for (uint32_t expected : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 1u}) {
        EXPECT_EQ(palette->ModeClick(window, window.ViewState(), 0), 0);
        EXPECT_EQ(window.ViewState() >> 16, expected);
        EXPECT_EQ(window.ViewState() & 0xFFFF, CDocWindow::kViewShown);
    }
    // While the rendered image is shown the click keeps type 1 and goes back to the scene drawing.
    window.SetViewState((3u << 16) | CDocWindow::kViewImage);
    EXPECT_EQ(palette->ModeClick(window, window.ViewState(), 0), 0);
    EXPECT_EQ(window.ViewState() >> 16, 3u);
    EXPECT_EQ(window.ViewState() & CDocWindow::kViewImage, 0u);
    // The icon: index 0 for types 1 and 6 on the scene drawing, 2 otherwise, 1 for the picture behind.
    struct SCase {
        uint32_t word;
        uint32_t index;
    };
    const C2iVector top = Desktop(Find("display top"), C2iVector(4, 4));
    px::HeadlessSetCursor(top.x, top.y);
    // The beat lets the palette take note of the new cursor position. The assertion then makes
    // sure that the reveal state is 0, the state in which the icon indices below are checked.
    palette->DisplayBeat();
    ASSERT_EQ(CDisplayPalette::RevealState(), 0);
    // The words are split as above: 0x60001 is type 6 with display bit 1 and gives 0, 0x30001 is
    // type 3 and gives 2. 0x4 carries no type and gives 0 as well.
    for (const SCase& c : {SCase {0x10001, 0}, SCase {0x60001, 0}, SCase {0x30001, 2}, SCase {0x1, 2},
             SCase {0x2, 1}, SCase {0x4, 0}}) {
        window.SetViewState(c.word);
        CDisplayPalette::UpdateRenderModeIcon();
        EXPECT_EQ(CIconPalette::ImageIndex(Image("image mode")), c.index) << std::hex << c.word;
    }
}

TEST_F(DisplayPaletteTest, AClickIsAReleaseWithinTheDoubleClickTimeAndAHoldOpensThePopup)
{
    CElement* icon = Find("image mode");
    const C2iVector at = Desktop(icon, kMiddle);
    // Sets the menu counter and the display back before each press, so that the two hold times are
    // judged from the same start.
    const auto press = [&](uint32_t holdMs) {
        gMenus = 0;
        Window().SetViewState(CDocWindow::kViewShown);
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(holdMs).Release().Begin();
        PressAt(icon, kMiddle);
    };
    // The double-click time is 500 ms: a release just before it is a click, which here (no kernel
    // display) switches the display.
    press(440);
    EXPECT_EQ(gMenus, 0);
    EXPECT_NE(Window().ViewState(), CDocWindow::kViewShown);
    press(700);
    EXPECT_EQ(gMenus, 1);
    // The popup opened, but no new display came of it: without a choice the display bits stay as
    // they were.
    EXPECT_EQ(Window().ViewState() & 0xF, CDocWindow::kViewShown);
}

TEST_F(DisplayPaletteTest, ThePopupHasElevenItemsAndTicksTheDisplayShown)
{
    // Static variables can be used in the callback without being captured, so the values it
    // gathers can be read here after the menu has closed.
    static int32_t ticked = 0;
    static uint32_t codes[11] = {};
    gInspect = [](CMenu& menu) {
        ticked = 0;
        // Ticked counts items from 1 and ItemCommand from 0, hence the i - 1.
        for (int32_t i = 1; i <= 11; ++i) {
            codes[i - 1] = menu.ItemCommand(uint32_t(i - 1));
            // Collects the ticked positions as pairs of decimal digits. Ticks at 1 and 7 would
            // give 107, so comparing with a single position also proves that no second item is
            // ticked.
            if (Ticked(menu, i))
                ticked = ticked * 100 + i;
        }
    };
    CDocWindow& window = Window();
    EXPECT_EQ(palette->ModePopup(window, CDocWindow::kViewShown, 0xFFFF, C2iVector(10, 10)), 0);
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(codes[0], Code("defr"));
    EXPECT_EQ(codes[1], Code("defm"));
    EXPECT_EQ(codes[2], Code("defw"));
    // Items 5 to 11 carry the seven kernel types, with the type in the upper half as in the view
    // state. Type 3 is therefore item 4 + 3, the 7 expected below.
    for (uint32_t k = 1; k <= 7; ++k)
        EXPECT_EQ(codes[k + 3], 0x10000u * k);
    EXPECT_EQ(palette->ModePopup(window, 0x30001, 0, C2iVector(10, 10)), 0);
    EXPECT_EQ(ticked, 7);
    EXPECT_EQ(palette->ModePopup(window, CDocWindow::kViewImage, 0xFFFF, C2iVector(10, 10)), 0);
    EXPECT_EQ(ticked, 3);
    // Choosing the picture behind leaves the kernel display.
    gChoice = Code("defm");
    window.SetViewState(0x30001);
    EXPECT_EQ(palette->ModePopup(window, 0x30001, 0, C2iVector(10, 10)), 0);
    // Leaving the kernel display takes two changes, the code back to its default and the type
    // cleared from the view state. Either one alone would leave palette and window disagreeing.
    EXPECT_EQ(palette->KernelCode(), CDisplayPalette::kDefaultCode);
    EXPECT_EQ(window.ViewState() >> 16, 0u);
}

TEST_F(DisplayPaletteTest, ResolutionIndicesGiveTheirLineCountsAndResolutions)
{
    struct SCase {
        int32_t index;
        int32_t lines;
    };
    // Indices 1 to 5 are the menu's entries. Index 0 lies outside them and still gives a usable
    // count, 16.
    for (const SCase& c :
        {SCase {1, 8}, SCase {2, 12}, SCase {3, 16}, SCase {4, 24}, SCase {5, 32}, SCase {0, 16}})
        EXPECT_EQ(CDisplayPalette::LineCount(c.index), c.lines) << c.index;
    // The resolutions double from entry to entry: index 1 gives 1 << 3, which is 8, and index 5
    // gives 1 << 7, which is 128.
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(CDisplayPalette::Resolution(i), 1 << (i + 2));
    // From here on the answer can also be a submenu entry. gSubmenu counts from 0 and gSubPosition
    // from 1, so 0 and 2 mean the second line count, 12.
    CIconPalette::SetMenuTracker(&AnswerSub);
    // Automatic level of detail twice: off, then 200 again.
    gChoice = Code("alod");
    EXPECT_EQ(palette->ResolutionMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->DetailLimit(), CDisplayPalette::kNoDetail);
    EXPECT_EQ(palette->ResolutionMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->DetailLimit(), 200);
    EXPECT_EQ(Draw().m_nDragTimeLimit, 200u);
    // A line count rebuilds without marking the window changed.
    Window().SetRedrawFlags(0);
    gSubmenu = 0;
    gSubPosition = 2;
    EXPECT_EQ(palette->ResolutionMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->LineIndex(), 2);
    EXPECT_EQ(Draw().m_nDragSegments, 12);
    EXPECT_EQ(Window().RedrawFlags(), 0u);
    // A resolution marks it.
    gSubmenu = 2;
    gSubPosition = 1;
    EXPECT_EQ(palette->ResolutionMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->ResolutionIndexB(), 1);
    EXPECT_EQ(Draw().m_nSelectedSegments, 8);
}

// These defaults differ from those of a fresh palette: the reset gives 8 lines and resolutions of
// 16 and 32, where setup gave 32, 64 and 64. The menus are opened afterwards to prove that their
// ticks moved along with the drawing.
TEST_F(DisplayPaletteTest, ResetViewBringsTheDrawingAndTheMenusBackToTheirDefaults)
{
    EXPECT_EQ(palette->SyncFromView(true), 0);
    static bool marks[4] = {};
    gInspectSubs = [](CMenu& menu, CMenu* const* subs, uint32_t count) {
        // A failed assertion leaves only this callback, not the test. The marks then keep their
        // initial false, and the loop after the menu call reports them.
        ASSERT_EQ(count, 3u);
        // The three ticks match the values checked below: entry 1 is 8 lines, entry 2 is 1 << 4 or
        // 16, and entry 3 is 1 << 5 or 32.
        marks[0] = Ticked(*subs[0], 1);
        marks[1] = Ticked(*subs[1], 2);
        marks[2] = Ticked(*subs[2], 3);
        marks[3] = Ticked(menu, menu.ItemPosition(FourCharCode("alod")));
    };
    CIconPalette::SetMenuTracker(&AnswerSub);
    // Nothing is chosen, so opening the menu serves to inspect it and leaves the settings alone.
    gChoice = 0;
    EXPECT_EQ(palette->ResolutionMenu(C2iVector(10, 10)), 0);
    for (bool mark : marks)
        EXPECT_TRUE(mark);
    EXPECT_EQ(Draw().m_nDragSegments, 8);
    EXPECT_EQ(Draw().m_nSegments, 16);
    EXPECT_EQ(Draw().m_nSelectedSegments, 32);
    EXPECT_EQ(Find("depth cue control")->UserData2(), 50);
    EXPECT_EQ(Find("hide underground shadows")->UserData2(), 1);
    EXPECT_EQ(Find("wireframe shadows")->UserData2(), 0);
    EXPECT_FLOAT_EQ(Image("nano edit mode")->ImOpacity(), 0.0f);
    EXPECT_EQ(Find("plop render mode")->UserData2(), 1);
}

TEST_F(DisplayPaletteTest, BackgroundMenuTicksTheCurrentOneAndAppliesTheChoice)
{
    static uint32_t tickedCode = 0;
    gInspect = [](CMenu& menu) {
        tickedCode = 0;
        for (int32_t i = 1; i <= 11; ++i)
            if (Ticked(menu, i))
                tickedCode = menu.ItemCommand(uint32_t(i - 1));
    };
    struct SCase {
        uint32_t code;
        int32_t kind;
        uint32_t colour;
    };
    // Two codes, 'bnon' and 'bgry', lead to the same kind and colour. 'bppr' comes last so that
    // the tick looked for after the loop belongs to a picture and is not open to doubt.
    for (const SCase& c : {SCase {Code("bgrd"), 102, 0xCACACA}, SCase {Code("bblc"), 0, 0},
             SCase {Code("bnon"), 0, 0xCACACA}, SCase {Code("bwht"), 0, 0xFFFFFF},
             SCase {Code("bgry"), 0, 0xCACACA}, SCase {Code("bppr"), 100, 0xCACACA}}) {
        gChoice = c.code;
        EXPECT_EQ(palette->BackgroundMenu(C2iVector(10, 10)), 0);
        EXPECT_EQ(palette->BackgroundKind(), c.kind);
        EXPECT_EQ(Draw().m_colorBackground, c.colour);
    }
    gChoice = 0;
    EXPECT_EQ(palette->BackgroundMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(tickedCode, Code("bppr"));
    // A colour from the picker arrives as the kind-4 message and ticks nothing next time.
    CUIMessage picked(CUIMessage::kDragEnd, "background selector", "", "color picker", 0);
    // The colour travels in the first data slot. It equals none of the colours the menu offers,
    // which is why no item is ticked afterwards.
    picked.m_data[0] = 0x336699;
    EXPECT_EQ(palette->HandleUIMessage(picked), kUITaken);
    EXPECT_EQ(Draw().m_colorBackground, 0x336699u);
    EXPECT_EQ(palette->BackgroundMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(tickedCode, 0u);
}

TEST_F(DisplayPaletteTest, TheWindowCommandSetsAColourOrAPictureAndLetsTheTestsGoOn)
{
    CUIMessage colour(CUIMessage::kCommand, "background selector", "", "doc window", 0);
    colour.m_data[0] = 0x102030;
    // The window applies the command and still answers 0, so handling goes on. The palette, given
    // the picker's message, answers that it has taken it.
    EXPECT_EQ(Window().HandleWindowCommand(colour), 0);
    EXPECT_EQ(Draw().m_colorBackground, 0x102030u);
    EXPECT_TRUE(Draw().m_bPlainBackground);
    CUIMessage picture(CUIMessage::kCommand, "background selector", "", "doc window", 0);
    // The second slot carries a picture's number, the first a colour. The plain flag set by the
    // colour command before must be cleared again by the picture.
    picture.m_data[1] = 103;
    EXPECT_EQ(Window().HandleWindowCommand(picture), 0);
    EXPECT_FALSE(Draw().m_bPlainBackground);
    ASSERT_NE(Draw().BackgroundPicture(), nullptr);
}

// Preferences: with the restore switch 0 the palette keeps its values and writes them into the
// block; with 1 the stored values come back, 0 detail limit as 200, 0 kernel code leaving 'defa',
// values outside the menus' ranges keeping the palette's own.
TEST_F(DisplayPaletteTest, PreferencesComeBackOnlyWithTheRestoreSwitchAndOnlyWithinRange)
{
    // The destructor writes the palette's values into the block. The old palette must be gone
    // before the block is filled, or it would overwrite the values prepared here.
    palette.reset();
    CPrefsBlock& block = PrefsBlock();
    // Setup is where the block is read, so each set of values needs a new palette. A failed
    // assertion in here ends only the lambda.
    const auto fresh = [&] {
        palette = std::make_unique<CDisplayPalette>(&manager->CmdFunction(), env);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
    };
    block.restoreState = 0;
    block.lineIndex = 2;
    block.backgroundKind = 0;
    block.backgroundColor = 0x000000;
    fresh();
    EXPECT_EQ(palette->BackgroundKind(), 100);
    // The block held 0 before. Finding 100 shows that the values were written out of the palette
    // and not read into it.
    EXPECT_EQ(block.backgroundKind, 100);
    EXPECT_EQ(block.lineIndex, palette->LineIndex());
    palette.reset();

    block.restoreState = 1;
    block.lineIndex = 2;
    block.wireResolution1 = 1;
    block.wireResolution2 = 5;
    // Stored in hundredths and within the control's range of 0 to 200, so 120 arrives in the
    // drawing as 1.2.
    block.depthCue = 120;
    block.detailLimit = 0;
    block.kernelDisplay = 0;
    block.backgroundKind = 0;
    block.backgroundColor = 0x000000;
    block.displayFlags[2] = 1;
    fresh();
    EXPECT_EQ(palette->LineIndex(), 2);
    EXPECT_EQ(Draw().m_nDragSegments, 12);
    EXPECT_EQ(Draw().m_nSegments, 8);
    EXPECT_EQ(Draw().m_nSelectedSegments, 128);
    EXPECT_NEAR(Draw().m_fDepthCueStrength, 1.2f, 1e-6);
    EXPECT_EQ(palette->DetailLimit(), 200);
    EXPECT_EQ(palette->KernelCode(), CDisplayPalette::kDefaultCode);
    EXPECT_EQ(Draw().m_colorBackground, 0u);
    EXPECT_TRUE(Draw().m_bGroundShadows);
    palette.reset();

    // Damaged values: out of range, a shift count, a picture that is none.
    block.lineIndex = 99;
    block.wireResolution1 = -3;
    // As a resolution index this would mean shifting 1 by 42 places, more than an int of 32 bits
    // allows. It has to be rejected before the shift is made.
    block.wireResolution2 = 40;
    block.depthCue = 5000;
    block.detailLimit = 7;
    block.backgroundKind = 77;
    block.kernelDisplay = 0x7FFFFFFF;
    fresh();
    // The restore switch is still 1, so these are rejected values and not skipped ones: the
    // palette falls back to line index 5 and resolution index 4.
    EXPECT_EQ(Draw().m_nDragSegments, 32);
    EXPECT_EQ(Draw().m_nSegments, 64);
    EXPECT_EQ(Draw().m_nSelectedSegments, 64);
    EXPECT_NEAR(Draw().m_fDepthCueStrength, 0.5f, 1e-6);
    EXPECT_EQ(palette->DetailLimit(), 200);
    EXPECT_EQ(palette->BackgroundKind(), 100);
    EXPECT_EQ(palette->KernelCode(), CDisplayPalette::kDefaultCode);
    // The destructor writes the sound values back.
    palette.reset();
    EXPECT_EQ(block.lineIndex, 5);
    EXPECT_EQ(block.wireResolution1, 4);
    EXPECT_EQ(block.depthCue, 50);
    EXPECT_EQ(block.detailLimit, 200);
    EXPECT_EQ(block.backgroundKind, 100);
    EXPECT_EQ(block.kernelDisplay, int32_t(CDisplayPalette::kDefaultCode));
}

TEST_F(DisplayPaletteTest, ThePaletteManagerAndItsOwnMessageShowThePalette)
{
    // The palette has to be hidden before each of the two ways of showing it, otherwise the
    // visibility check would pass without them.
    ASSERT_TRUE(palette->Hide());
    CPaletteManager::ShowDisplayPalette();
    EXPECT_TRUE(palette->Visible());
    ASSERT_TRUE(palette->Hide());
    EXPECT_EQ(Command("display palette"), kUITaken);
    EXPECT_TRUE(palette->Visible());
    // Without a time palette nothing happens.
    CPaletteManager::ShowTimePalette();
}

TEST_F(DisplayPaletteTest, ShiftEscapeStartsTheRenderBrushWhichPressingTheSprayCanAgainEnds)
{
    const CiRect can = Find("spray can")->LocalToPelixDesktop(Find("spray can")->LocalLocation());
    // The point lies two pixels inside the can's own rectangle, so the scripted press lands on the
    // can, and that is what ends the brush.
    const C2iVector outside(can.left + 2, can.top + 2);
    {
        sdltest::CScriptedInput input;
        // The script must be running before the key arrives, since the brush works within that
        // call and returns when the scripted press has ended it.
        input.Press(outside.x, outside.y).Hold(200).Release().Hold(2).Begin();
        EXPECT_EQ(Key(CPlatformData::kKeyDown, 0x1B, {px::kKeyShift}), kUITaken);
    }
    EXPECT_FLOAT_EQ(Image("spray can")->ImOpacity(), 0.35f);
    // Escape alone is not the palette's.
    EXPECT_EQ(Key(CPlatformData::kKeyDown, 0x1B, {}), 0);
}

// The pan button pans the view while it is held, as a Space drag does, or scrolls the rendered
// image when that is shown; then it shows its rest look again.
TEST_F(DisplayPaletteTest, ThePanButtonPansTheViewOrScrollsTheRenderedImageWhileHeld)
{
    CElement* pan = Find("pan");
    const C2iVector at = Desktop(pan, C2iVector(6, 6));
    C3dCamera& camera = *Window().Document().ActiveCamera();
    // A start away from zero shows that the drag adds to the present pan and does not replace it.
    camera.SetPan(0.3, -0.2);
    {
        sdltest::CScriptedInput input;
        // The view pans by a hundredth per pixel here: 10 and 5 pixels add 0.1 and 0.05.
        input.Press(at.x, at.y).Hold(6).Move(at.x + 10, at.y + 5).Hold(8).Release().Begin();
        EXPECT_EQ(PressAt(pan, C2iVector(6, 6)), kUITaken);
    }
    EXPECT_NEAR(camera.PanX(), 0.3 + 0.1, 1e-12);
    EXPECT_NEAR(camera.PanY(), -0.2 + 0.05, 1e-12);
    EXPECT_EQ(Image("pan")->IxImage()->Index(), 0u);
    EXPECT_FALSE(Window().Dragging());

    // Over the rendered image at actual size, larger than the part shown, the shown part moves
    // against the pointer and the camera stays.
    const C2iVector view(300, 200);
    const C2iVector large(600, 400);
    ASSERT_EQ(Window().SetImageSizes(&view, &large), 0);
    Window().SetViewState(CDocWindow::kViewImage);
    // The rectangle takes top, left, bottom and right, so the height of 200 comes before the width
    // of 300.
    Window().SetImageRect(CiRect(0, 0, view.y, view.x));
    ASSERT_TRUE(Window().ShowsRenderedImage());
    // Actual size is needed for the scroll: 300 of 600 and 200 of 400 pixels are then shown, which
    // leaves room for the move below in whichever direction it goes.
    ASSERT_EQ(Window().Zoom({.reset = true, .keepCentre = true}), kUITaken);
    const CiRect before = Window().ImageSourceRect();
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(6).Move(at.x - 30, at.y - 20).Hold(8).Release().Begin();
        EXPECT_EQ(PressAt(pan, C2iVector(6, 6)), kUITaken);
    }
    const CiRect after = Window().ImageSourceRect();
    // The pointer went 30 left and 20 up, so the part shown moves 30 right and 20 down in the
    // image. That makes the picture itself follow the pointer.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
    // 0.4 is what the first drag left behind, so the second one went to the image alone.
    EXPECT_NEAR(camera.PanX(), 0.4, 1e-12);
}
