/*
 * Drives a control palette attached to the palette manager's document window and checks what it
 * stores, shows and broadcasts. Input enters as scripted presses, keys, menu answers or
 * heartbeats; the fixture's listener collects the resulting messages in heard, and the tests
 * compare them with the palette's settings and the window's render options. A press runs to its
 * release inside PressAt, so a script has to be complete and begun before that call. The nano
 * preview tests share one cycle: RestartNanoProgress(true) makes a picture pending, and a render
 * call or a heartbeat either finishes it or leaves it pending. Tests that depend on time replace
 * the clock, which the fixture's TearDown puts back.
 */
#include "application/palettes/ControlPalette.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/NanoEditor.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/ControlPaletteFixture.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The parameter takes an array of exactly five characters, four and the terminator, so a shorter
// code must be padded, as in "top ", or the call does not compile.
uint32_t Code(const char (&four)[5])
{
    return FourCharCode(four);
}

CPlatformData Key(uint32_t key)
{
    CPlatformData down(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
    down.SetMessage1(key);
    return down;
}

// The pixels of one of the palette's text lines on its window.
std::vector<uint32_t> LinePixels(const CControlPalette& palette, const CTxElement& line)
{
    const CArgbSurface* surface = px::WinSurface(palette.DestWindow());
    // The surface is that of the whole window, so the line's rectangle has to be in window
    // coordinates. Two readings can be compared pixel by pixel only while the line keeps its place
    // and size, which is why the timecode test checks the location first.
    const CiRect r = CDocWindow::InWindow(line);
    std::vector<uint32_t> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            pixels.push_back(surface->Pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

// The colours of an image's pixels, row by row.
std::vector<uint32_t> ColoursOf(CImage* image)
{
    std::vector<uint32_t> out;
    // The image stays held until the last read through At; the tests that read the nano image
    // directly do the same.
    const CHolder hold(image);
    const CiRect all = image->TotalArea();
    for (int32_t y = 0; y < all.Height(); ++y)
        for (int32_t x = 0; x < all.Width(); ++x)
            out.push_back(uint32_t(*image->At(uint32_t(x), uint32_t(y))) & 0xFFFFFF);
    return out;
}

} // namespace

// --- Settings ---

TEST_F(ControlPaletteTest, ABlockThatDoesNotRestoreKeepsTheDefaultsAndReceivesThem)
{
    // The fixture's palette was set up from the fresh block, so it has to go. The block is changed
    // while there is no palette, and a second palette then meets the changed values in its
    // EnsureSetUp.
    palette.reset();
    CPrefsBlock& block = PrefsBlock();
    // With restoreState at 0 the stored values must not get through. The block holds "wire" and a
    // dither of 0, both different from the expected "full" and 1, so a value taken over by mistake
    // would show.
    block.restoreState = 0;
    block.controlCodes[0] = Code("wire");
    block.controlCodes[3] = Code("supq");
    block.ditherOption = 0;
    palette = std::make_unique<CControlPalette>(&manager->CmdFunction(), env);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    const CControlPalette::SSettings& s = palette->Settings();
    EXPECT_EQ(s.nanoMode, Code("full"));
    EXPECT_EQ(s.nanoSource, Code("curv"));
    EXPECT_EQ(s.nanoQuality, Code("prvq"));
    EXPECT_EQ(s.optimisation, Code("nool"));
    EXPECT_EQ(s.acceleration, Code("bspo"));
    EXPECT_EQ(s.dith, 1);
    EXPECT_EQ(s.rprt, 1);
    // The block took the defaults in place of what it held.
    EXPECT_EQ(block.controlCodes[0], Code("full"));
    EXPECT_EQ(block.ditherOption, 1);
    EXPECT_EQ(block.gammaOption, 1);
    EXPECT_EQ(block.controlFlags[3], 1);
    EXPECT_EQ(block.nanoQuality, int32_t(Code("prvq")));
    EXPECT_EQ(block.controlCodes[5], 0u);
}

// The block was reset in the fixture's SetUp and does restore, so its zeros win over the palette's
// own defaults, which are 1 for rprt and dith as the test above shows.
TEST_F(ControlPaletteTest, AFreshBlockTurnsTheReportDitherAndGammaOffAndKeepsAutoUpdate)
{
    const CControlPalette::SSettings& s = palette->Settings();
    EXPECT_EQ(s.rprt, 0);
    EXPECT_EQ(s.dith, 0);
    EXPECT_EQ(s.gamc, 0);
    EXPECT_EQ(s.autoUpdate, 1);
    EXPECT_EQ(s.quality, Code("regq"));
    EXPECT_EQ(s.cameraMode, Code("trak"));
    // The settings went into the document window.
    CDocWindow* window = manager->DocWindow();
    EXPECT_EQ(window->RenderOption(3), 0u);
    EXPECT_EQ(window->RenderOption(8), 0u);
    EXPECT_EQ(window->RenderOption(9), 0u);
    EXPECT_EQ(window->RenderOption(1), Code("nool"));
}

TEST_F(ControlPaletteTest, StoredCodesRestoreThroughTheirVocabularies)
{
    struct SCase {
        const char* what;
        uint32_t storedOptimisation;
        uint32_t storedQuality;
        uint32_t storedNano;
        uint32_t optimisation;
        uint32_t acceleration;
        uint32_t quality;
        uint32_t nano;
    };
    // Every row is run with a stored acceleration of "grio". The "bspo" expected in the first row
    // therefore comes from the older code "spo1", which stands for an optimisation and an
    // acceleration together. Each field has its own vocabulary: "prvq" is a nano quality, so as a
    // stored nano mode it is unknown and "full" stays.
    const SCase cases[] = {
        {"older optimisation", Code("spo1"), Code("anl1"), Code("wire"), Code("agol"), Code("bspo"),
            Code("supq"), Code("wire")},
        {"current codes", Code("miol"), Code("preq"), Code("skyo"), Code("miol"), Code("grio"), Code("preq"),
            Code("skyo")},
        {"zero keeps", 0, 0, 0, Code("nool"), Code("grio"), Code("regq"), Code("full")},
        {"unknown keeps", Code("zzzz"), Code("defi"), Code("prvq"), Code("nool"), Code("grio"), Code("regq"),
            Code("full")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        palette.reset();
        // Reset for each row, so that a row with zeros does not inherit the codes of the row
        // before it.
        ResetPrefsBlock();
        CPrefsBlock& block = PrefsBlock();
        block.controlCodes[4] = c.storedOptimisation;
        block.controlCodes[3] = c.storedQuality;
        block.controlCodes[0] = c.storedNano;
        block.acceleration = int32_t(Code("grio"));
        palette = std::make_unique<CControlPalette>(&manager->CmdFunction(), env);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        const CControlPalette::SSettings& s = palette->Settings();
        EXPECT_EQ(s.optimisation, c.optimisation);
        EXPECT_EQ(s.acceleration, c.acceleration);
        EXPECT_EQ(s.quality, c.quality);
        EXPECT_EQ(s.nanoMode, c.nano);
    }
}

TEST_F(ControlPaletteTest, StoredFlagBytesRestoreAsOnOrOff)
{
    palette.reset();
    CPrefsBlock& block = PrefsBlock();
    // The non-zero bytes are chosen to catch narrower tests: 2 and 0x80 have the lowest bit clear,
    // 0x80 and 0xFF have the highest bit set. Each must come back as exactly 1, so the byte is
    // compared with zero as a whole.
    block.controlFlags[3] = 7;
    block.ditherOption = 0x80;
    block.gammaOption = 0;
    block.controlOptions[0] = 2;
    block.controlOptions[6] = 0xFF;
    palette = std::make_unique<CControlPalette>(&manager->CmdFunction(), env);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    const CControlPalette::SSettings& s = palette->Settings();
    EXPECT_EQ(s.rprt, 1);
    EXPECT_EQ(s.dith, 1);
    EXPECT_EQ(s.gamc, 0);
    EXPECT_EQ(s.sosh, 1);
    EXPECT_EQ(s.dist, 1);
    // The window hears each as 1.
    CDocWindow* window = manager->DocWindow();
    EXPECT_EQ(window->RenderOption(3), 1u);
    EXPECT_EQ(window->RenderOption(9), 1u);
    EXPECT_EQ(window->RenderOption(6), 1u);
    EXPECT_EQ(window->RenderOption(10), 1u);
}

TEST_F(ControlPaletteTest, SavingWritesTheFieldsBackAndTheyRestore)
{
    CControlPalette::SSettings& s = palette->EditSettings();
    s.nanoSource = Code("top ");
    s.mask = 1;
    s.tram = 1;
    s.dith = 1;
    // With false the exchange runs from the palette's settings to the block. The checks below read
    // the block directly before a second palette is made from it.
    palette->ExchangeSettings(false);
    const CPrefsBlock& block = PrefsBlock();
    EXPECT_EQ(block.controlCodes[1], Code("top "));
    EXPECT_EQ(block.controlOptions[4], 1);
    EXPECT_EQ(block.controlOptions[5], 1);
    EXPECT_EQ(block.ditherOption, 1);
    // The reference s points into this palette and is dead from here on, so the checks on the
    // restored values ask the new palette again.
    palette.reset();
    palette = std::make_unique<CControlPalette>(&manager->CmdFunction(), env);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    EXPECT_EQ(palette->Settings().nanoSource, Code("top "));
    EXPECT_EQ(palette->Settings().mask, 1);
    EXPECT_EQ(palette->Settings().tram, 1);
}

TEST_F(ControlPaletteTest, DigitKeysChooseViewsAndPressOnlyDotsThatHoldOne)
{
    // No dot holds a view yet, so the key is taken but nothing is sent, neither for a dot nor for
    // the view control.
    CPlatformData seven = Key('7');
    EXPECT_EQ(palette->HandleKeyDown(&seven), kUITaken);
    EXPECT_TRUE(Heard("view dot").empty());
    EXPECT_TRUE(Heard("view control").empty());

    CPlatformData three = Key('3');
    EXPECT_EQ(palette->HandleKeyDown(&three), kUITaken);
    EXPECT_EQ(palette->Settings().viewImage, 3u);
    ASSERT_EQ(Heard("view control").size(), 1u);
    // The message carries the view's number less one: image 3 is sent as 2. Image 0 is the
    // exception and is sent as 7, as the view control test below shows.
    EXPECT_EQ(Heard("view control")[0].data[0], 2);

    // With Control down the same two keys are left to others, shown by the return of 0. The key
    // stays down until the fixture's TearDown resets the headless input.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    EXPECT_EQ(palette->HandleKeyDown(&seven), 0);
    EXPECT_EQ(palette->HandleKeyDown(&three), 0);
}

// --- Camera and view controls ---

TEST_F(ControlPaletteTest, APressReleasedWithinTheHoldOffSendsNothing)
{
    CElement* xy = Find("camera XY control");
    ASSERT_NE(xy, nullptr);
    const C2iVector at = Desktop(xy, C2iVector(20, 20));
    sdltest::CScriptedInput input;
    // The button is let go without any movement before the hold-off, half the double-click time,
    // has passed. Such a press counts as a click, and this control sends nothing for one, not even
    // the begin and end of a drag.
    input.Press(at.x, at.y).Hold(6).Release().Begin();
    PressAt(xy, C2iVector(20, 20));
    EXPECT_TRUE(Heard("camera XY control").empty());
}

TEST_F(ControlPaletteTest, ADragOverBeforeTheFirstLookAtTheButtonStillMovesOnce)
{
    HearAlone();
    CElement* xy = Find("camera XY control");
    ASSERT_NE(xy, nullptr);
    const C2iVector at = Desktop(xy, C2iVector(20, 20));
    sdltest::CScriptedInput input;
    // There is no Hold between the move and the release, so the button is already up when the
    // palette first looks at it. The movement must still arrive: one begin, one step of (9, 4) and
    // one end make the three messages.
    input.Press(at.x, at.y).Move(at.x + 9, at.y + 4).Release().Begin();
    PressAt(xy, C2iVector(20, 20));
    const std::vector<SHeard> got = Heard("camera XY control");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, CUIMessage::kDragBegin);
    EXPECT_EQ(got[1].kind, CUIMessage::kDragStep);
    EXPECT_EQ(got[1].delta.x, 9);
    EXPECT_EQ(got[1].delta.y, 4);
    EXPECT_EQ(got[2].kind, CUIMessage::kDragEnd);
}

TEST_F(ControlPaletteTest, AltOnTheFieldOfViewButtonDragsAtOnceVerticallyWithOne)
{
    HearAlone();
    CElement* fov = Find("field of view button");
    ASSERT_NE(fov, nullptr);
    const C2iVector at = Desktop(fov, C2iVector(12, 20));
    // Alt makes the drag start at once. Without it the palette would first wait out the hold-off,
    // and the time check at the end of the test would fail.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y)
        .Move(at.x + 5, at.y + 7)
        .Hold(3)
        .Move(at.x - 9, at.y + 3)
        .Hold(3)
        .Release()
        .Begin();
    const uint32_t started = input.Now();
    PressAt(fov, C2iVector(12, 20));
    const std::vector<SHeard> got = Heard("field of view button");
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front().kind, CUIMessage::kDragBegin);
    EXPECT_EQ(got.back().kind, CUIMessage::kDragEnd);
    std::vector<int32_t> dy;
    // Leaves out the first and last messages, the begin and the end, so that only steps are
    // checked. The sideways parts of the moves, 5 and -9, must be gone from them.
    for (size_t i = 1; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, CUIMessage::kDragStep);
        EXPECT_EQ(got[i].delta.x, 0);
        EXPECT_EQ(got[i].data[0], 1);
        dy.push_back(got[i].delta.y);
    }
    // Each step is measured from the press point and not from the step before: the second move
    // ends 3 below that point, so it gives 3, where a difference from the first would give -4.
    EXPECT_EQ(dy, (std::vector<int32_t> {7, 3}));
    // No hold-off ran: far less than half the double-click time went by.
    EXPECT_LT(input.Now() - started, 200u);
}

TEST_F(ControlPaletteTest, ZoneTwoOfTheYZControlTurnsAnUpwardDragSideways)
{
    HearAlone();
    CImElement* yz = Image("camera YZ control");
    ASSERT_NE(yz, nullptr);
    const C2iVector local(20, 6);
    // The zone depends on the place within the picture, so this guards the premise of the test: if
    // the zones are laid out anew, it fails here and not in the direction checks.
    ASSERT_EQ(CControlPalette::ZoneAt(yz, local), 2);
    const C2iVector at = Desktop(yz, local);
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y).Move(at.x, at.y - 5).Hold(2).Release().Begin();
    PressAt(yz, local);
    const std::vector<SHeard> got = Heard("camera YZ control");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].kind, CUIMessage::kDragStep);
    // The pointer went from (0, 0) to (0, -5) relative to the press. In this zone an upward
    // movement of 5 is sent as 5 to the right, with the vertical part zero.
    EXPECT_EQ(got[1].delta.x, 5);
    EXPECT_EQ(got[1].delta.y, 0);
    // The pointer is back at the press point.
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    EXPECT_EQ(x, at.x);
    EXPECT_EQ(y, at.y);
}

TEST_F(ControlPaletteTest, TheViewControlStepsByDragsAndWrapsOnClicks)
{
    CImElement* view = palette->ViewControl();
    ASSERT_NE(view, nullptr);
    struct SCase {
        const char* what;
        uint32_t from;
        int32_t x;
        int32_t move;
        uint32_t to;
    };
    // The images run from 0 to 7 and wrap at both ends. A press without movement is a click, and
    // the half it falls on gives the direction: x = 10 goes back from 0 to 7, x = 80 goes on from
    // 7 to 0. A drag of 30 pixels moves one image on, from 6 to 7.
    const SCase cases[] = {
        {"dragged 30 pixels right from 6", 6, 20, 30, 7},
        {"clicked on the left half at 0", 0, 10, 0, 7},
        {"clicked on the right half at 7", 7, 80, 0, 0},
        {"clicked on the right half at 3", 3, 80, 0, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        palette->SetViewImage(c.from, false);
        // Drops whatever choosing the starting view may have sent, so that the count below covers
        // the press alone.
        heard.clear();
        const C2iVector at = Desktop(view, C2iVector(c.x, 20));
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y);
        // Moves in steps of 10 with a hold after each, so the palette can see the positions on the
        // way. With a move of 0 the loop does not run and the script is a plain click.
        for (int32_t dx = 10; dx <= c.move; dx += 10)
            input.Move(at.x + dx, at.y).Hold(1);
        input.Release().Begin();
        PressAt(view, C2iVector(c.x, 20));
        EXPECT_EQ(palette->Settings().viewImage, c.to);
        EXPECT_EQ(CControlPalette::ImageIndex(view), c.to);
        // One message for the whole gesture, although the dragged row makes three moves.
        ASSERT_EQ(Heard("view control").size(), 1u);
        EXPECT_EQ(Heard("view control")[0].data[0], c.to == 0 ? 7 : int32_t(c.to) - 1);
    }
}

TEST_F(ControlPaletteTest, ALockedViewDotRefusesToClearWithABeep)
{
    CImElement* dot = palette->ViewDot(2);
    ASSERT_NE(dot, nullptr);
    CControlPalette::ShowImage(dot, 1);
    // This user value is the lock. The dot is given image 1 first, because only a dot that holds a
    // view has something to clear.
    dot->SetUserData(CExObject::kUser2, 1);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    // The counter runs on through the program, so the check is on the difference and not on an
    // absolute count.
    const uint32_t beeps = px::BeepCount();
    const C2iVector at = Desktop(dot, C2iVector(6, 6));
    {
        // Kept in its own scope, so the first script is gone before the second one is begun on the
        // same headless input.
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Release().Begin();
        PressAt(dot, C2iVector(6, 6));
    }
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_TRUE(Heard("view dot").empty());
    EXPECT_EQ(CControlPalette::ImageIndex(dot), 1u);
    // Unlocked it clears: the window hears the dot's state before and after.
    dot->SetUserData(CExObject::kUser2, 0);
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y).Release().Begin();
    PressAt(dot, C2iVector(6, 6));
    ASSERT_EQ(Heard("view dot").size(), 1u);
    // The three values are the dot's index, its image before and its image after: dot 2 went from
    // 1 to 0.
    EXPECT_EQ(Heard("view dot")[0].data[0], 2);
    EXPECT_EQ(Heard("view dot")[0].data[1], 1);
    EXPECT_EQ(Heard("view dot")[0].data[2], 0);
}

TEST_F(ControlPaletteTest, FlatViewsDisableTheCameraControlsAndHideThePerspectiveToggle)
{
    palette->SetViewImage(3, false);
    for (uint32_t i = 0; i < CControlPalette::kCameraControls; ++i)
        EXPECT_EQ(palette->CameraControl(i)->Active(), 0) << i;
    EXPECT_EQ(palette->PerspectiveToggle()->Visible(), 0);
    palette->SetViewImage(0, false);
    for (uint32_t i = 0; i < CControlPalette::kCameraControls; ++i) {
        EXPECT_NE(palette->CameraControl(i)->Active(), 0) << i;
        // Coming back from a flat view has to restore the picture as well as the active state, so
        // both are checked for every camera control.
        EXPECT_EQ(CControlPalette::ImageIndex(palette->CameraControl(i)), 0u) << i;
    }
    EXPECT_NE(palette->PerspectiveToggle()->Visible(), 0);
}

// --- Option menus ---

TEST_F(ControlPaletteTest, TheDistanceMaskAndAltitudeOptionsExcludeEachOther)
{
    // The palette's setting and the window's option are both put to the distance option by hand,
    // so that the two agree before the menu is opened.
    palette->EditSettings().dist = 1;
    CUIMessage dist(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
    dist.m_data[0] = int32_t(Code("dist"));
    dist.SetPar0(1);
    static_cast<void>(manager->DocWindow()->SetRenderOption(dist));
    ASSERT_EQ(manager->DocWindow()->RenderOption(6), 1u);
    gChoice = Code("mask");
    EXPECT_EQ(palette->RenderOptionsMenu(C2iVector(10, 10)), 0);
    // A reference to the live settings: the checks after the second menu call read the values as
    // they are by then, without fetching them again.
    const CControlPalette::SSettings& s = palette->Settings();
    EXPECT_EQ(s.mask, 1);
    EXPECT_EQ(s.dist, 0);
    EXPECT_EQ(s.alti, 0);
    ASSERT_EQ(Heard("render options menu").size(), 1u);
    EXPECT_EQ(Heard("render options menu")[0].data[0], int32_t(Code("mask")));
    EXPECT_EQ(Heard("render options menu")[0].par0, 1);
    // The broadcast reaches no window here: the window's own option is set by hand as it would be.
    CUIMessage mask(dist);
    mask.m_data[0] = int32_t(Code("mask"));
    static_cast<void>(manager->DocWindow()->SetRenderOption(mask));
    ASSERT_EQ(manager->DocWindow()->RenderOption(5), 1u);
    // The choice is still "mask", which is now on, so choosing it again switches it off and sends
    // 0. The distance option it displaced must not come back.
    EXPECT_EQ(palette->RenderOptionsMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(s.mask, 0);
    EXPECT_EQ(s.dist, 0);
    EXPECT_EQ(s.alti, 0);
    EXPECT_EQ(Heard("render options menu")[1].par0, 0);
}

TEST_F(ControlPaletteTest, TheQualityOptionsAreOfferedOnlyForThePreviewQuality)
{
    // Static because gInspect is a plain function pointer: the lambda cannot capture anything and
    // reaches only static or global data. The same holds for the other menu test that inspects
    // greyed items.
    static bool greyed[5];
    gInspect = [] {
        // The first entry is the menu itself and the other two are its submenus, so gMenus[1] is
        // the first submenu. Positions count from 1, which makes the loop below look at its items
        // 5 to 9. A failed ASSERT leaves only the lambda and not the test.
        ASSERT_EQ(gMenus.size(), 3u);
        for (int32_t i = 0; i < 5; ++i)
            greyed[i] = Disabled(*gMenus[1], 5 + i);
    };
    palette->EditSettings().quality = Code("regq");
    EXPECT_EQ(palette->RenderOptionsMenu(C2iVector(10, 10)), 0);
    for (bool g : greyed)
        EXPECT_TRUE(g);
    CUIMessage preview(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
    preview.m_data[0] = int32_t(Code("preq"));
    // This time the quality is set through the window and not through EditSettings, and the menu
    // opened next must offer the items according to it.
    static_cast<void>(manager->DocWindow()->SetRenderOption(preview));
    ASSERT_EQ(manager->DocWindow()->RenderOption(0), Code("preq"));
    EXPECT_EQ(palette->RenderOptionsMenu(C2iVector(10, 10)), 0);
    for (bool g : greyed)
        EXPECT_FALSE(g);
}

TEST_F(ControlPaletteTest, ChoosingTheMarkedViewSendsNothing)
{
    palette->SetViewImage(2, false);
    // View 2 is the top view, so this chooses the item that is already marked.
    gChoice = Code("top ");
    EXPECT_EQ(palette->ViewOptionsMenu(C2iVector(10, 10)), 0);
    EXPECT_TRUE(Heard("view control").empty());
    gChoice = Code("rset");
    EXPECT_EQ(palette->ViewOptionsMenu(C2iVector(10, 10)), 0);
    ASSERT_EQ(Heard("view control").size(), 1u);
    // The value 8 lies past the 0 to 7 that the views use. A reset can so be told from a plain
    // choice of view 0, which is sent as 7, although both leave the view image at 0.
    EXPECT_EQ(Heard("view control")[0].data[0], 8);
    EXPECT_EQ(palette->Settings().viewImage, 0u);
}

TEST_F(ControlPaletteTest, WithTheCameraCurrentTheTrackballMenuOffersOnlyFree)
{
    CTelmo3dDocument& doc = Doc();
    static bool greyed[4];
    gInspect = [] {
        for (int32_t i = 0; i < 4; ++i)
            greyed[i] = Disabled(*gMenus[0], i + 1);
    };
    // The menu depends on the document's active camera. With the perspective camera active,
    // positions 1 to 3 are greyed and position 4 is left; with the director's camera, set further
    // down, the four items are offered.
    doc.SetActiveCamera(doc.StandardCamera(C3dDocument::kPerspective));
    gChoice = Code("free");
    // The document window takes the choice.
    EXPECT_EQ(palette->TrackballOptionsMenu(C2iVector(10, 10)), 26);
    EXPECT_TRUE(greyed[0]);
    EXPECT_TRUE(greyed[1]);
    EXPECT_TRUE(greyed[2]);
    EXPECT_FALSE(greyed[3]);
    ASSERT_EQ(Heard("trackball options menu").size(), 1u);
    EXPECT_EQ(Heard("trackball options menu")[0].data[0], int32_t(Code("free")));
    doc.SetActiveCamera(doc.StandardCamera(C3dDocument::kDirector));
    EXPECT_EQ(palette->TrackballOptionsMenu(C2iVector(10, 10)), 26);
    for (bool g : greyed)
        EXPECT_FALSE(g);
}

TEST_F(ControlPaletteTest, TheNanoMenuTogglesAutoUpdateAndIgnoresTheMarkedQuality)
{
    // This choice is a switch and turns the fresh block's 1 into 0. The two choices after it are
    // values that replace the setting they belong to.
    gChoice = Code("auto");
    EXPECT_EQ(palette->NanoOptionsMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->Settings().autoUpdate, 0);
    gChoice = Code("nrmq");
    EXPECT_EQ(palette->NanoOptionsMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->Settings().nanoQuality, Code("nrmq"));
    gChoice = Code("dire");
    EXPECT_EQ(palette->NanoOptionsMenu(C2iVector(10, 10)), 0);
    EXPECT_EQ(palette->Settings().nanoSource, Code("dire"));
}

TEST_F(ControlPaletteTest, NanoMenuChoicesOfModeSourceAndQualityMakeTheMovieAgain)
{
    CDocWindow* window = manager->DocWindow();
    struct SCase {
        uint32_t choice;
        bool movieStale;
    };
    // The source is the last marked item: choosing it again changes nothing.
    const SCase cases[] = {{Code("curv"), false}, {Code("auto"), false}, {Code("auto"), false},
        {Code("nrmq"), true}, {Code("top "), true}, {Code("wire"), true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.choice);
        // Set again before every row; otherwise the first choice that makes the movie stale would
        // hide what the later ones do.
        window->SetMoviePreview(true);
        gChoice = c.choice;
        EXPECT_EQ(palette->NanoOptionsMenu(C2iVector(10, 10)), 0);
        EXPECT_EQ(window->MoviePreview(), !c.movieStale);
    }
    const CControlPalette::SSettings& s = palette->Settings();
    EXPECT_EQ(s.autoUpdate, 1);
    EXPECT_EQ(s.nanoQuality, Code("nrmq"));
    EXPECT_EQ(s.nanoSource, Code("top "));
    EXPECT_EQ(s.nanoMode, Code("wire"));
    // The wireframe follows every edit and was drawn at once.
    EXPECT_NE(window->Flags() & CDocWindow::kFlagLiveNotices, 0u);
    EXPECT_FALSE(palette->NanoPending());
}

// --- Nano preview ---

TEST_F(ControlPaletteTest, NanoQualitiesSetTheirFourPassValues)
{
    struct SCase {
        uint32_t code;
        int32_t values[4];
    };
    // Traced for "prvq": progression 0 goes to m_fAntialias, block 4 to m_nBlockSize, setup 3 to
    // m_nMaxDepth and step 3 to m_nShadowSamples. The names of the pass fields and of their
    // targets differ, so the order of the four numbers here is what ties them together.
    const SCase cases[] = {{Code("prvq"), {0, 4, 3, 3}}, {Code("nrmq"), {1, 1, 6, 8}}};
    for (const SCase& c : cases) {
        palette->SetNanoQuality(c.code);
        const CControlPalette::SNanoPasses& p = palette->NanoPasses();
        EXPECT_EQ(p.progression, c.values[0]);
        EXPECT_EQ(p.block, c.values[1]);
        EXPECT_EQ(p.setup, c.values[2]);
        EXPECT_EQ(p.step, c.values[3]);
        EXPECT_EQ(palette->Settings().nanoQuality, c.code);
        // The values reach the preview and its parameters.
        EXPECT_EQ(palette->NanoPreview().m_fAntialias, c.values[0]);
        EXPECT_EQ(palette->NanoPreview().m_nBlockSize, c.values[1]);
        EXPECT_EQ(palette->NanoParm().m_nMaxDepth, c.values[2]);
        EXPECT_EQ(palette->NanoParm().m_nShadowSamples, c.values[3]);
    }
}

TEST_F(ControlPaletteTest, TheNanoPreviewIsRayTracedIntoItsPlaceInThePalette)
{
    ASSERT_EQ(manager->OpenDefaultDocument(), 0);
    for (const uint32_t quality : {Code("prvq"), Code("nrmq")}) {
        SCOPED_TRACE(quality == Code("prvq") ? "preview quality" : "normal quality");
        // The quality changes the pass values, so it is set before the restart; the second round
        // then has to trace the picture again with the other values.
        palette->SetNanoQuality(quality);
        ASSERT_EQ(palette->ChooseNanoCamera(Code("curv")), 0);
        palette->RestartNanoProgress(true);
        ASSERT_EQ(palette->RenderNanoPreviewNow(), 0);
        EXPECT_FALSE(palette->NanoPending());
        // Every pixel traced, the picture no flat fill, and the same picture in the palette's window.
        const CArgbSurface* surface = px::WinSurface(palette->DestWindow());
        ASSERT_NE(surface, nullptr);
        CImage* image = palette->NanoImage();
        CHolder hold(image);
        const CiRect nano = palette->NanoRect();
        std::set<uint32_t> colours;
        int32_t untraced = 0;
        int32_t differ = 0;
        for (int32_t y = 0; y < nano.Height(); ++y)
            for (int32_t x = 0; x < nano.Width(); ++x) {
                const uint32_t pixel = uint32_t(*image->At(uint32_t(x), uint32_t(y)));
                // The traced mark is part of the stored pixel and is tested before the masking.
                // One pixel without it means that a pass left a gap.
                untraced += (pixel & C3dRaytracePreview::kTraced) == 0;
                colours.insert(pixel & 0xFFFFFF);
                // Image coordinates start at 0, window coordinates at the corner of the nano
                // rectangle, hence the offset. Only the low 24 bits are compared, so the mark and
                // whatever else the top byte holds cannot make equal colours differ.
                differ += (surface->Pixel(nano.left + x, nano.top + y) & 0xFFFFFF) != (pixel & 0xFFFFFF);
            }
        EXPECT_EQ(untraced, 0);
        EXPECT_GT(colours.size(), 3u);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(ControlPaletteTest, AHeartbeatSliceGivesWayAndTheNextOneGoesOn)
{
    // Static because the clock is a function without captures. With 20 added at each reading, ten
    // readings already move the time on by 200, without any real waiting.
    static uint32_t now = 200000;
    // Every reading of the clock moves it on, so slices end.
    CTimer::SetClock([] { return now += 20; });
    CAppl* appl = CAppl::Appl();
    ASSERT_NE(appl, nullptr);
    struct SCase {
        const char* what;
        void (*interrupt)(CControlPalette&);
    };
    const SCase cases[] = {
        {"a key waiting", [](CControlPalette& p) { sdltest::PushKey(p.DestWindow(), SDLK_a, true); }},
        {"another program in front",
            [](CControlPalette&) {
                CPlatformData suspend(CPlatform::Appl()->AppWindow(), px::kWmActivateApp, 0, 0);
                static_cast<void>(CPlatform::Appl()->DispatchSuspendResume(suspend));
            }},
    };
    // The window has redrawn what it marked.
    manager->DocWindow()->SetRedrawFlags(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        palette->RestartNanoProgress(true);
        // The interruption is put in place before the render starts, so it is there when the slice
        // checks whether to give way.
        c.interrupt(*palette);
        // Giving way is reported as not handled and the picture stays pending. Once ResetLayer has
        // taken the interruption away, the next call must finish the work and return 0.
        EXPECT_EQ(palette->RenderNanoPreview(), kErrNotHandled);
        EXPECT_TRUE(palette->NanoPending());
        sdltest::ResetLayer();
        EXPECT_EQ(palette->RenderNanoPreview(), 0);
        EXPECT_FALSE(palette->NanoPending());
    }
}

TEST_F(ControlPaletteTest, ARenderAskedForHoldsTheNanoPreviewBack)
{
    CDocWindow* window = manager->DocWindow();
    // Redraw marks also hold the preview back, as the heartbeat test further down shows. Without
    // clearing them the refusal below could not be put down to the render flag.
    window->SetRedrawFlags(0);
    // A render asked for, and a rendered image still to be copied.
    for (const uint32_t mark : {CDocWindow::kRenderPending, CDocWindow::kRenderPatchPending}) {
        palette->RestartNanoProgress(true);
        // Only the bit under test is added, and later only that bit is removed, so other render
        // flags of the window stay as they were.
        window->SetRenderFlags(window->RenderFlags() | mark);
        EXPECT_EQ(palette->RenderNanoPreview(), kErrNotHandled) << mark;
        EXPECT_TRUE(palette->NanoPending());
        window->SetRenderFlags(window->RenderFlags() & ~mark);
        EXPECT_EQ(palette->RenderNanoPreview(), 0) << mark;
        EXPECT_FALSE(palette->NanoPending());
    }
}

TEST_F(ControlPaletteTest, TheWireframeNanoRebuildsStaleGeometryAndStopsThePasses)
{
    CDocWindow* window = manager->DocWindow();
    // Only the wireframe mode draws one.
    palette->RestartNanoProgress(true);
    // In another mode the call returns 0 without drawing and leaves the ray-traced picture
    // pending, so the return value alone does not tell that a wireframe was drawn.
    EXPECT_EQ(palette->DrawNanoWireframe(), 0);
    EXPECT_TRUE(palette->NanoPending());
    palette->EditSettings().nanoMode = Code("wire");
    window->SetRedrawFlags(CDocWindow::kRedrawGeometry);
    ASSERT_EQ(palette->DrawNanoWireframe(), 0);
    // The wireframe needs current geometry, so drawing it does the rebuild and takes the mark
    // away. Nothing stays pending either, since the wireframe replaces the traced passes.
    EXPECT_EQ(window->RedrawFlags() & CDocWindow::kRedrawGeometry, 0u);
    EXPECT_FALSE(palette->NanoPending());
    // The drawing in the window's background colour is in the palette's window.
    const CArgbSurface* surface = px::WinSurface(palette->DestWindow());
    ASSERT_NE(surface, nullptr);
    const CiRect nano = palette->NanoRect();
    CImage* image = palette->NanoImage();
    CHolder hold(image);
    EXPECT_EQ(surface->Pixel(nano.left + 1, nano.top + 1) & 0xFFFFFF, uint32_t(*image->At(1, 1)) & 0xFFFFFF);
}

TEST_F(ControlPaletteTest, TheOwnCameraLooksFromInFrontOfTheSceneWithSixtyDegrees)
{
    C3dCamera* own = palette->OwnCamera();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(palette->ResetNanoCamera(), 0);
    // Close to sixty degrees but not equal to it: pi / 3 is 1.0471975512, about 2e-7 more.
    // EXPECT_DOUBLE_EQ allows a few units in the last place only, so a computed pi / 3 would fail
    // here.
    EXPECT_DOUBLE_EQ(own->FieldOfView(), 1.0471973419189453);
    C3dVector at;
    own->WorldPosition(at);
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 3, 1e-9);
    // The literal is -14.1421 and not the exact ten times the root of two, 14.1421356, which would
    // be off by some 3.6e-5 and far outside the tolerance of 1e-9.
    EXPECT_NEAR(at.z, -14.1421, 1e-9);
    EXPECT_NEAR(own->Heading(), -0.7853981633973, 1e-12);
    EXPECT_EQ(own->Flags() & 0x4, 0x4u);
    // Five bits are looked at and three are expected, so 0x8000 and 0x10000 must be clear. Other
    // bits of the flags are not checked.
    EXPECT_EQ(own->Flags2() & (0x1 | 0x400000 | 0x4000 | 0x8000 | 0x10000), 0x1u | 0x400000 | 0x4000);
}

TEST_F(ControlPaletteTest, TheNanoSkyTakesTheFlatViewFlagOnlyForAFlatCurrentView)
{
    CTelmo3dDocument& doc = Doc();
    ASSERT_NE(doc.Sky(), nullptr);
    palette->EditSettings().nanoSource = Code("curv");
    doc.SetActiveCamera(doc.StandardCamera(C3dDocument::kTop));
    ASSERT_EQ(palette->PrepareNanoSky(), 0);
    ASSERT_NE(palette->NanoSky(), nullptr);
    EXPECT_NE(palette->NanoSky()->Flags() & 0x400, 0u);
    doc.SetActiveCamera(doc.StandardCamera(C3dDocument::kPerspective));
    // The sky has to be prepared again after the camera changes. This second call must take the
    // flag away that the first one set, as the source is still the current view.
    ASSERT_EQ(palette->PrepareNanoSky(), 0);
    EXPECT_EQ(palette->NanoSky()->Flags() & 0x400, 0u);
}

TEST_F(ControlPaletteTest, SkyOnlyModeTablesHoldTheCameraAndTheSunAlone)
{
    CTelmo3dDocument& doc = Doc();
    palette->EditSettings().nanoMode = Code("skyo");
    ASSERT_NE(doc.Sun(), nullptr);
    // The mode is set before this call, since choosing the camera is what puts the right pair of
    // tables into the preview's parameters. Later in the test the same order leads back to the
    // document's tables.
    ASSERT_EQ(palette->ChooseNanoCamera(Code("dire")), 0);
    C3dObjectSpoolTable* objects = palette->SkyObjects();
    C3dLightSpoolTable* lights = palette->SkyLights();
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(lights, nullptr);
    // The preview traces these two tables, not the document's.
    EXPECT_EQ(palette->NanoParm().m_pObjects, objects);
    EXPECT_EQ(palette->NanoParm().m_pLights, lights);
    {
        // The entries are read while both tables are held, and the block ends the holds before
        // ChooseNanoCamera is called again.
        CHolder holdObjects(objects);
        CHolder holdLights(lights);
        ASSERT_EQ(objects->Count(), 1u);
        EXPECT_EQ(objects->Entries()[0], static_cast<C3dBase*>(doc.StandardCamera(C3dDocument::kDirector)));
        ASSERT_EQ(lights->Count(), 1u);
        EXPECT_EQ(lights->Entries()[0], static_cast<C3dBase*>(doc.Sun()));
    }
    // Back to the whole scene, the document's tables again.
    palette->EditSettings().nanoMode = Code("full");
    ASSERT_EQ(palette->ChooseNanoCamera(Code("curv")), 0);
    EXPECT_EQ(palette->NanoParm().m_pObjects, &doc.ObjectTable());
    EXPECT_EQ(palette->NanoParm().m_pLights, &doc.LightTable());
}

TEST_F(ControlPaletteTest, AHeartbeatWhileTheWindowHasMarksRendersNothingAndStaysPending)
{
    static uint32_t now = 100000;
    CTimer::SetClock([] { return now; });
    CDocWindow* window = manager->DocWindow();
    window->SetRedrawFlags(CDocWindow::kRedrawScene);
    palette->RestartNanoProgress(true);
    // The direct call reports the refusal, while the heartbeat below returns 0 in the same state.
    // A caller of Heartbeat therefore learns only from NanoPending whether the picture is still
    // due.
    EXPECT_EQ(palette->RenderNanoPreview(), kErrNotHandled);
    // The clock stands still unless the test moves it. This jump lets enough time pass for the
    // nano preview to be due, so that the redraw mark is what keeps it from being rendered.
    now += 2000;
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_TRUE(palette->NanoPending());
    // Once the window has redrawn, the next beat draws the picture.
    window->SetRedrawFlags(0);
    now += 2000;
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_FALSE(palette->NanoPending());
}

// --- Render buttons and the file queue ---

TEST_F(ControlPaletteTest, AFinishedRenderReturnsTheRenderButtonsToRest)
{
    CTelmo3dDocument& doc = Doc();
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = 24;
    settings.renderSize[1] = 16;
    CDocWindow* window = manager->DocWindow();
    for (uint32_t i = 0; i < 3; ++i)
        CControlPalette::ShowImage(palette->RenderButton(i), 2);
    // The pictures and the lit state are set apart from each other, and both must be back at rest
    // after the render. Setting them by hand first makes sure that the checks do not pass on
    // buttons that were never lit.
    palette->SetRenderButtonsLit(true);
    const CUIMessage render(CUIMessage::kCommand, "render all button", nullptr, "doc window", 1);
    // The command is only taken here; the picture is rendered by the Render call that follows, and
    // it is that call which has to put the buttons back.
    ASSERT_EQ(window->HandleWindowCommand(render), kUITaken);
    ASSERT_EQ(window->Render(), 0);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CControlPalette::ImageIndex(palette->RenderButton(i)), 0u) << i;
    EXPECT_FALSE(palette->RenderButtonsLit());
}

TEST_F(ControlPaletteTest, EachQueuedFileSwitchesTheRenderReportOff)
{
    CTelmo3dDocument& doc = Doc();
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = 24;
    settings.renderSize[1] = 16;
    // The last two values are the render size in the other order, 16 and then 24, so the region
    // covers the whole picture.
    const int32_t region[4] = {0, 0, 16, 24};
    std::copy(std::begin(region), std::end(region), settings.renderRegion);
    doc.RaytraceParms()->MarkChanged();
    {
        // The file object lives in its own block, so it is gone before the manager opens the same
        // file from the queue.
        auto file = Open("queued.qv5");
        ASSERT_TRUE(file->IsValid());
        ASSERT_EQ(doc.WriteScene(file.get()), 0);
    }
    palette->SetRprtOption(true);
    // Confirms that the report is on in the window too; otherwise the zero after the queue has run
    // would prove nothing.
    ASSERT_EQ(manager->DocWindow()->RenderOption(3), 1u);
    ASSERT_EQ(manager->QueueCommandLineFiles(PathOf("queued.qv5").c_str()), 0);
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->StoredFileCount(), 1u);
    EXPECT_EQ(palette->Settings().rprt, 0);
    EXPECT_EQ(manager->DocWindow()->RenderOption(3), 0u);
    EXPECT_FALSE(manager->DocWindow()->ReportPending());
}

// --- Help line and progress ---

TEST_F(ControlPaletteTest, HelpTextsTakeTheirSizeFromTheirFirstTwoDigits)
{
    struct SCase {
        const char* text;
        const char* shown;
        int32_t size;
    };
    // The two leading digits are the size and the rest is the text. Without two digits, or with
    // nothing after them, the line is empty and its size 0. "30Title" comes out at 22 while
    // "23Big" keeps 23, so 22 is not a plain upper limit.
    const SCase cases[] = {
        {"x", "", 0}, {"12", "", 0}, {"30Title", "Title", 22}, {"14Edit", "Edit", 14}, {"23Big", "Big", 23}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CUIMessage help(CUIMessage::kStatusText, c.text, "11Below", nullptr, 1);
        palette->ShowHelpTexts(help);
        EXPECT_STREQ(palette->TopText()->TxString(), c.shown);
        EXPECT_EQ(palette->TopTextSize(), c.size);
        EXPECT_STREQ(palette->BottomText()->TxString(), "Below");
        EXPECT_EQ(palette->BottomTextSize(), 11);
    }
    // A palette less than 460 pixels high shows every size as 9.
    ASSERT_TRUE(palette->Resize(C2iVector(palette->Local().Width(), 400), false));
    // The height is confirmed because it decides the sizes: at 400, below the limit of 460, the 30
    // that gave 22 above gives 9.
    ASSERT_EQ(palette->Local().Height(), 400);
    palette->ShowHelpTexts(CUIMessage(CUIMessage::kStatusText, "30Title", "11Below", nullptr, 1));
    EXPECT_STREQ(palette->TopText()->TxString(), "Title");
    EXPECT_EQ(palette->TopTextSize(), 9);
}

TEST_F(ControlPaletteTest, ANewTimeOfTheSameWidthIsDrawnAtOnce)
{
    const auto line = [this] { return LinePixels(*palette, *palette->Timecode()); };
    SetTimecodeText("00:00:00.00", true);
    const CiRect place = palette->Timecode()->Location();
    const std::vector<uint32_t> zero = line();
    SetTimecodeText("00:00:00.26", true);
    // The place must be unchanged, as the readings before and after cover the same rectangle only
    // then. With equal places the difference below comes from the digits.
    EXPECT_EQ(palette->Timecode()->Location(), place);
    EXPECT_STREQ(palette->Timecode()->TxString(), "00:00:00.26");
    EXPECT_NE(line(), zero);
    SetTimecodeText("00:00:00.00", true);
    // Going back to the first time must give the very same pixels, which shows that nothing of the
    // digits in between is left behind.
    EXPECT_EQ(line(), zero);
}

TEST_F(ControlPaletteTest, TwoEmptyTextsHideTheBottomLineAndRaiseTheTopOne)
{
    palette->ShowHelpTexts(CUIMessage(CUIMessage::kStatusText, "14Top", "11Bottom", nullptr, 1));
    const CiRect smpte = palette->Timecode()->Location();
    EXPECT_NE(palette->BottomText()->Visible(), 0);
    // With the timecode's top at 100, the bottom line runs from 83 to 96, 13 pixels high with a
    // gap of 4, and the top line ends at 85, overlapping it by 2.
    EXPECT_EQ(palette->BottomText()->Location().bottom, smpte.top - 4);
    EXPECT_EQ(palette->BottomText()->Location().top, smpte.top - 4 - 13);
    EXPECT_EQ(palette->TopText()->Location().bottom, palette->BottomText()->Location().top + 2);
    // The palette's own heartbeat sends a help message without texts when nothing is hovered.
    palette->ShowHelpTexts(CUIMessage(CUIMessage::kStatusText, 1));
    EXPECT_EQ(palette->BottomText()->Visible(), 0);
    EXPECT_STREQ(palette->TopText()->TxString(), "");
    // With the bottom line hidden, the top line is placed from the timecode's own height: for a
    // top of 100 and a height of 14 it starts at 82.
    EXPECT_EQ(palette->TopText()->Location().top, smpte.top - (smpte.Height() + 4));
}

// A selected object's name and triangle lines stay drawn on the palette while the pointer rests in
// the view clear of the object icons: beat after beat, whenever help is broadcast, the name line
// shows exactly the pixels it settles to.
TEST_F(ControlPaletteTest, TheSelectionsNameLineStaysDrawnWhileThePointerRestsInTheView)
{
    CDocWindow* window = manager->DocWindow();
    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
    sphere->SetDefaults();
    sphere->SetName("Sphere 1");
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // The selection is emptied first, so that the sphere is the single selected object and the
    // lines show its name and count, not those of a group.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    ASSERT_EQ(Doc().Selection().Add(sphere, false), 0);
    window->SetViewState(CDocWindow::kViewShown);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);

    // The name line's pixels on the palette's window, read after the palette took each help text.
    struct SProbe {
        CControlPalette* palette;
        std::vector<std::vector<uint32_t>> seen;
        std::vector<uint32_t> Line() const { return LinePixels(*palette, *palette->TopText()); }
        // Targets are called through a plain function and get their owner back as a number, hence
        // the static member and the cast. Returning 0 lets the message go on to other targets.
        static int32_t Heard(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
        {
            auto* probe = reinterpret_cast<SProbe*>(self);
            if (static_cast<const CUIMessage&>(*parms).m_kind == CUIMessage::kStatusText)
                probe->seen.push_back(probe->Line());
            return 0;
        }
    } probe {palette.get(), {}};
    ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(&probe), &SProbe::Heard));
    const CiRect view = window->PreviewViewRect();
    // Three pixels in from the corner of the view, away from the object icons, whose own help
    // would replace the selection's.
    const C2iVector inside(view.left + 3, view.top + 3);
    for (int beat = 0; beat < 3; ++beat)
        EXPECT_EQ(window->SceneHoverFeedback(&inside), 0);
    // The probe is a local object known to the manager by its address, so it is taken out before
    // its lifetime ends, and before the repaint below, which is to add no reading.
    manager->CmdFunction().RemoveTarget(intptr_t(&probe));
    EXPECT_STREQ(palette->TopText()->TxString(), "Sphere 1");
    EXPECT_STREQ(palette->BottomText()->TxString(), "256 triangles");
    ASSERT_FALSE(probe.seen.empty());
    // A full repaint gives the reference that each recorded reading is compared with. A line that
    // was blank or half drawn after one of the beats differs from it.
    ASSERT_TRUE(palette->HoElement()->Canvas()->Repaint(nullptr));
    const std::vector<uint32_t> settled = probe.Line();
    ASSERT_FALSE(settled.empty());
    EXPECT_GT(std::set<uint32_t>(settled.begin(), settled.end()).size(), 2u) << "the name is drawn";
    for (size_t i = 0; i < probe.seen.size(); ++i)
        EXPECT_TRUE(probe.seen[i] == settled) << "help text " << i << " of " << probe.seen.size();
}

TEST_F(ControlPaletteTest, AProgressEndingAt57PercentShowsAHundredOnceAndClears)
{
    static uint32_t now = 50000;
    CTimer::SetClock([] { return now; });
    // The progress listeners of the thread, as the program's start sets them up.
    palette->Hide();
    ASSERT_TRUE(CProgress::InitializeDefaultThread(64, CDynParms(4, 4)));
    palette->Show(true);
    {
        CProgress progress(100, "14Rendering");
        // Time has to pass before the step, since the clock does not move by itself; the
        // percentage is then expected on the line at once.
        now += 1000;
        static_cast<void>(progress.Advance(nullptr, 57));
        EXPECT_STREQ(palette->BottomText()->TxString(), "57%");
        EXPECT_EQ(palette->LastProgress(), "57%");
        now += 1000;
    }
    // Leaving the block destroyed the progress at 57 of 100. The end reports the missing part as
    // 100% and then clears the lines, so the last value is remembered while the text is already
    // empty.
    EXPECT_EQ(palette->LastProgress(), "100%");
    EXPECT_STREQ(palette->BottomText()->TxString(), "");
    EXPECT_STREQ(palette->TopText()->TxString(), "");
    // The palette is hidden before the thread's progress listeners are taken down, in the reverse
    // order of the set-up above.
    palette->Hide();
    EXPECT_TRUE(CProgress::TerminateDefaultThread());
}

// The lines a progress takes over come back when it ends, drawn: a new object's name and triangle
// count, or the name of the icon under the pointer, which nobody sends again until something
// changes. Lines sent while the progress ran are the ones that come back.
TEST_F(ControlPaletteTest, TheHelpLinesAProgressTookOverComeBackWhenItEnds)
{
    static uint32_t now = 60000;
    CTimer::SetClock([] { return now; });
    palette->Hide();
    ASSERT_TRUE(CProgress::InitializeDefaultThread(64, CDynParms(4, 4)));
    palette->Show(true);
    // A bare background has one colour, while drawn text has its ink and the shades at its edges
    // as well. More than two colours therefore means that the line is on the window and not only
    // stored in the element.
    const auto inked = [this](const CTxElement& line) {
        const std::vector<uint32_t> pixels = LinePixels(*palette, line);
        return std::set<uint32_t>(pixels.begin(), pixels.end()).size() > 2;
    };
    // The first two digits are split off as the size, so "12256 triangles" is "256 triangles" at
    // size 12.
    palette->ShowHelpTexts(CUIMessage(CUIMessage::kStatusText, "13Sphere 1", "12256 triangles", nullptr, 1));
    // With 0 the progress ends without a single step, and with 57 it has written a percentage over
    // the bottom line. The earlier lines have to come back in both cases.
    for (const int32_t steps : {0, 57}) {
        SCOPED_TRACE(steps);
        {
            CProgress progress(100, "14Preparing Objects");
            EXPECT_STREQ(palette->TopText()->TxString(), "Preparing Objects");
            now += 1000;
            if (steps != 0)
                static_cast<void>(progress.Advance(nullptr, steps));
        }
        EXPECT_STREQ(palette->TopText()->TxString(), "Sphere 1");
        EXPECT_STREQ(palette->BottomText()->TxString(), "256 triangles");
        EXPECT_NE(palette->BottomText()->Visible(), 0);
        EXPECT_TRUE(inked(*palette->TopText()));
        EXPECT_TRUE(inked(*palette->BottomText()));
    }
    {
        CProgress progress(10);
        // Sent while the progress still runs, so these texts replace the remembered ones: after
        // the block they are expected in place of the sphere's name and count.
        palette->ShowHelpTexts(
            CUIMessage(CUIMessage::kStatusText, "14Sphere", "11Click to add this object", nullptr, 1));
    }
    EXPECT_STREQ(palette->TopText()->TxString(), "Sphere");
    EXPECT_STREQ(palette->BottomText()->TxString(), "Click to add this object");
    palette->Hide();
    EXPECT_TRUE(CProgress::TerminateDefaultThread());
}

TEST_F(ControlPaletteTest, HoveringAnElementShowsItsHelpAndLeavingClearsIt)
{
    static uint32_t now = 70000;
    CTimer::SetClock([] { return now; });
    // No nano pass is due, so the beat goes on to the pointer.
    palette->RestartNanoProgress(false);
    CElement* trackball = Find("trackball control");
    ASSERT_NE(trackball, nullptr);
    const C2iVector at = Desktop(trackball, C2iVector(28, 28));
    // The pointer is placed without any event; the palette finds the element under it at its next
    // heartbeat.
    px::HeadlessSetCursor(at.x, at.y);
    now += 100;
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_EQ(palette->RollOverElement(), trackball);
    std::vector<SHeard> help;
    for (const SHeard& h : heard)
        if (h.kind == CUIMessage::kStatusText)
            help.push_back(h);
    ASSERT_EQ(help.size(), 1u);
    // The message carries the text with its size digits in the name field, and the palette's line
    // shows it without them. Exactly one message is expected for the beat.
    EXPECT_EQ(help[0].name, "14Trackball");
    EXPECT_STREQ(palette->TopText()->TxString(), "Trackball");
    px::HeadlessSetCursor(-500, -500);
    now += 100;
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_EQ(palette->RollOverElement(), nullptr);
    EXPECT_EQ(palette->BottomText()->Visible(), 0);
}

TEST_F(ControlPaletteTest, TheElementUnderThePointerFadesTowardsItsLitPicture)
{
    static uint32_t now = 90000;
    CTimer::SetClock([] { return now; });
    palette->RestartNanoProgress(false);
    CImElement* render = palette->RenderButton(0);
    ASSERT_NE(render, nullptr);
    const C2iVector at = Desktop(render, C2iVector(30, 9));
    px::HeadlessSetCursor(at.x, at.y);
    now += 100;
    EXPECT_EQ(palette->Heartbeat(), 0);
    // The fade starts at 160 and steps by 20 towards the rest picture.
    EXPECT_EQ(palette->FadeLevel(), 140);
    ASSERT_NE(palette->FadeImage(), nullptr);
    EXPECT_EQ(render->Image(), palette->FadeImage());
    // After a second under the pointer it goes on stepping.
    now += 1100;
    // One beat makes one step, however long the gap was: 1100 on the clock takes the level from
    // 140 to 120 and no further.
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_EQ(palette->FadeLevel(), 120);
    // Leaving gives the button its own picture back.
    px::HeadlessSetCursor(-500, -500);
    now += 100;
    EXPECT_EQ(palette->Heartbeat(), 0);
    EXPECT_EQ(palette->FadeLevel(), 0);
    // While it fades the button borrows the palette's fade image, so leaving must hand its own
    // picture back; otherwise it would go on showing a half-faded one.
    EXPECT_NE(render->Image(), palette->FadeImage());
    EXPECT_EQ(CControlPalette::ImageIndex(render), 0u);
}

// --- The nano editor during a camera drag ---

// With the nano edit mode on, a camera drag draws the view into the nano editor, which comes up
// centred on the pointer one modal level up; at the end it goes, the level comes down, and the
// window draws its own view again.
TEST_F(ControlPaletteTest, ACameraDragRedrawsTheWindowsViewAfterEveryStepWhileTheButtonIsHeld)
{
    ASSERT_EQ(manager->OpenDefaultDocument(), 0);
    CDocWindow* window = manager->DocWindow();
    ASSERT_TRUE(window->Show(true));
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    ASSERT_EQ(window->RedrawView(false), 0);
    // The first entry is the view before the drag, drawn afresh just above. The two looks during
    // the drag add one each, which makes the three entries counted below.
    std::vector<std::vector<uint32_t>> seen {ColoursOf(window->ViewImage())};
    std::vector<uint32_t> flags;
    // Runs from within the script while the button is still down. It records the view and the
    // redraw marks, which must be zero: the step has been drawn already and is not waiting for a
    // later beat.
    const auto look = [&] {
        seen.push_back(ColoursOf(window->ViewImage()));
        flags.push_back(window->RedrawFlags() & CDocWindow::kRedrawAll);
    };
    CElement* xy = Find("camera XY control");
    ASSERT_NE(xy, nullptr);
    const C2iVector at = Desktop(xy, C2iVector(20, 20));
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y)
        .Move(at.x + 6, at.y + 4)
        .Hold(6)
        .Run(look)
        .Move(at.x + 9, at.y + 4)
        .Hold(6)
        .Run(look)
        .Release()
        .Begin();
    PressAt(xy, C2iVector(20, 20));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_EQ(flags, (std::vector<uint32_t> {0, 0}));
}

TEST_F(ControlPaletteTest, ACameraDragInTheNanoEditModeShowsTheViewInTheNanoEditorAtThePointer)
{
    ASSERT_EQ(manager->OpenDefaultDocument(), 0);
    CDocWindow* window = manager->DocWindow();
    CResourceEnv* file = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(file, "docwindow.dat", CFile::kPermRead), 0);
    const std::unique_ptr<CResourceEnv> owned(file);
    auto editor = std::make_unique<CNanoEditor>(&manager->CmdFunction(), file);
    ASSERT_EQ(editor->EnsureSetUp(), 0);
    // Declared after the editor and the resource file, so it is destroyed before them, also when
    // an ASSERT leaves the test early. The window lets go of the editor while the editor still
    // exists, and the editor goes before the file it was made from.
    struct SGiveBack {
        CDocWindow* window;
        ~SGiveBack()
        {
            window->SetNanoEditor(nullptr);
            window->SetStateBits(CDocWindow::kFlagNanoShown, false);
        }
    } giveBack {window};
    window->SetNanoEditor(editor.get());
    window->SetStateBits(CDocWindow::kFlagNanoShown, true);
    ASSERT_TRUE(window->NanoLivePreview());
    ASSERT_NE(editor->Image(), nullptr);
    const auto pixels = ColoursOf;
    const auto colours = [](const std::vector<uint32_t>& image) {
        return std::set<uint32_t>(image.begin(), image.end()).size();
    };
    // Forced, a redraw goes into the editor's image and leaves the window's view image alone.
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    ASSERT_EQ(window->RedrawView(false), 0);
    const std::vector<uint32_t> own = pixels(window->ViewImage());
    // Turning the camera makes the forced drawing differ from the window's own view, so the check
    // that the view image is unchanged means something. The turn is undone before the drag starts.
    window->Document().ActiveCamera()->AddHeadingAngle(0.3);
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    ASSERT_EQ(window->RedrawView(true), 0);
    const std::vector<uint32_t> forced = pixels(editor->Image());
    EXPECT_GT(colours(forced), 2u);
    EXPECT_EQ(pixels(window->ViewImage()), own);
    window->Document().ActiveCamera()->AddHeadingAngle(-0.3);
    // The level is kept as a base, because the test needs the difference during the drag and the
    // same level again afterwards.
    const int32_t level = manager->CmdFunction().ModalityLevel();
    C3dVector start;
    window->Document().ActiveCamera()->WorldPosition(start);

    CElement* xy = Find("camera XY control");
    ASSERT_NE(xy, nullptr);
    const C2iVector at = Desktop(xy, C2iVector(20, 20));
    const C2iVector moved(at.x + 6, at.y + 4);
    bool visible = false;
    bool popped = false;
    int32_t raised = 0;
    C2iVector centre;
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y)
        .Move(moved.x, moved.y)
        .Hold(12)
        .Run([&] {
            // These values exist only while the button is held, so they are copied here; by the
            // time PressAt returns, the editor is hidden and the level is down again.
            visible = editor->Visible() != 0;
            popped = window->NanoPopped();
            raised = manager->CmdFunction().ModalityLevel() - level;
            const CiRect place = editor->Destination();
            centre = C2iVector(place.left + place.Width() / 2, place.top + place.Height() / 2);
        })
        .Move(moved.x + 3, moved.y)
        .Hold(3)
        .Release()
        .Begin();
    PressAt(xy, C2iVector(20, 20));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(popped);
    EXPECT_EQ(raised, 1);
    // Centred on the pointer as far as the desktop lets it.
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    const CiRect place = editor->Destination();
    const C2iVector half(place.Width() / 2, place.Height() / 2);
    // The editor is kept within the desktop. With edges 0 and 800 and a width of 201, half is 100
    // and the centre lies between 100 and 800 - 201 + 100 = 699. Writing 800 - 100 would allow
    // 700, one too many for an odd width.
    EXPECT_EQ(centre.x, std::clamp(moved.x, desktop.left + half.x, desktop.right - place.Width() + half.x));
    EXPECT_EQ(centre.y, std::clamp(moved.y, desktop.top + half.y, desktop.bottom - place.Height() + half.y));
    // The drag moved the camera, and the editor's image holds a drawing of the view.
    C3dVector end;
    window->Document().ActiveCamera()->WorldPosition(end);
    EXPECT_FALSE(end == start);
    // The image last held the forced drawing from the turned camera, so a difference shows that
    // the drag drew into the editor again.
    EXPECT_NE(pixels(editor->Image()), forced);
    EXPECT_EQ(editor->Visible(), 0);
    EXPECT_FALSE(window->NanoPopped());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
    // The window's own view is drawn again at the next beat.
    EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawAll, 0u);
}
