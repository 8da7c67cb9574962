/*
 * Drives the palette with command messages, scripted drags, menu choices set beforehand and direct
 * calls, then reads back the sky settings, picture indices, image pixels, messages heard and the
 * undo ring. Settings written by hand through the fixture bypass the palette, so tests follow them
 * with a redraw or refresh where the palette must know of them. An undo step is detected by
 * comparing the ring's top action before and after, which is why the earlier top is taken after
 * any preparing refresh. Held keys and the menu hook outlive a single call, so tests put them back
 * once used.
 */
#include "application/skylab/SkyFogPalette.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/editing/SkyAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/skyeditor/SkySession.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/skylab/SkyFogPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Reads one pixel, counted from the image's top left. It returns 0 when the image can't be
// navigated, which is also the value of a clear black pixel.
uint32_t PixelAt(CImage* image, int32_t x, int32_t y)
{
    const CImNavigator nav(image);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

} // namespace

class SkyFogPaletteTest : public SkyFogPaletteFixture {
protected:
    // Static so that the menu hook, a lambda without captures, can write its finding where the
    // test body reads it.
    static inline bool gDisabled = false;
};

TEST_F(SkyFogPaletteTest, SetUpBindsEveryElementAndTheMenusLoad)
{
    for (const char* name : {"create text", "edit text", "talk text", "create plopup", "edit plopup",
             "sky&fog plopup", "sky&fog text", "sky mode", "shadow intensity", "haze intensity",
             "cloud height", "cloud cover", "fog height & intensity", "sky mode picker",
             "shadow intensity picker", "fog height & intensity picker", "haze intensity picker",
             "cloud height picker", "cloud cover picker", "sun picker", "cloud freq & amp",
             "sun light control", "sky lab button", "randomize button", "sun / moon", "sky mode menu",
             "sky&fog menu", "sky 0 dot", "sky 1 dot", "sky 2 dot", "sky 3 dot", "sky 4 dot", "sky 5 dot"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_NE(Find("sky mode")->TButton(), nullptr);
    EXPECT_NE(Find("sky 3 dot")->TButton(), nullptr);
    // The first user word carries the dot's number, and the second carries the cursor kind for a
    // scrubber, as the next two checks show.
    EXPECT_EQ(Find("sky 3 dot")->UserData(CExObject::kUser0), 3);
    EXPECT_EQ(Find("cloud cover")->UserData(CExObject::kUser1), CSkyFogPalette::kScrubCursor);
    EXPECT_EQ(Find("fog height & intensity")->UserData(CExObject::kUser1), CSkyFogPalette::kTwoWayCursor);
    // Menus 200 and 201: the sky modes and the options.
    gChoice = 0;
    const CUIMessage at(CUIMessage::kCommand, "sky mode menu", nullptr, CSkyFogPalette::kTree, 0);
    EXPECT_EQ(palette->ShowSkyModeMenu(at), kUITaken);
    ASSERT_EQ(gMenus, 1);
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    EXPECT_EQ(gMenus, 2);
}

TEST_F(SkyFogPaletteTest, PictureIndexRules)
{
    // With 11 pictures, 50 lands on 5 and 100 on the last, 10. Below 1 the first picture stays,
    // but a value of 1 already shows picture 1, although a tenth of it would cut to 0.
    EXPECT_EQ(CSkyFogPalette::SinglePicture(50, 11), 5u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(0.9f, 11), 0u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(100, 11), 10u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(1, 11), 1u);
    // The numbers fit rows of six: the second value picks the row and the first the place in it,
    // so (0, 100) gives 11 × 6 = 66. The result stops at the last picture, 71 of 72 or 39 of 40.
    EXPECT_EQ(CSkyFogPalette::FogPicture(50, 0, 72), 3u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(0, 100, 72), 66u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(100, 100, 72), 71u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(100, 100, 40), 39u);
}

// --- Scrubbers ---

TEST_F(SkyFogPaletteTest, ShadowIntensityDragStopsAtTheEnds)
{
    S().m_shadowsOn = 1;
    S().m_shadowIntensity = 80;
    palette->Redraw();
    // Starting from 80, the drag to the right runs past the end and must stop at 100. The second
    // drag is longer than the whole range, so it reaches 0 from there.
    static_cast<void>(Drag("shadow intensity", C2iVector(30, 12), 30, 0));
    EXPECT_EQ(S().m_shadowIntensity, 100);
    EXPECT_EQ(CIconPalette::ImageIndex(Image("shadow intensity")), 10u);
    static_cast<void>(Drag("shadow intensity", C2iVector(30, 12), -130, 0));
    EXPECT_EQ(S().m_shadowIntensity, 0);
    EXPECT_EQ(CIconPalette::ImageIndex(Image("shadow intensity")), 0u);
    // The read-outs went to the help line as the drag went.
    bool readout = false;
    // The whole list is searched because a drag sends several status lines, and the read-out need
    // not be the last.
    for (const SIconHeard& h : Heard(CUIMessage::kStatusText))
        readout = readout || (h.name == "220" && h.cls == "02 ");
    EXPECT_TRUE(readout);
}

TEST_F(SkyFogPaletteTest, CloudFrequencyAndAmplitudeDragStaysInRange)
{
    S().m_stratusOn = 1;
    S().m_cloudAmplitude = 0;
    S().m_cloudFrequency = 190;
    palette->Redraw();
    // Frequency follows the horizontal and amplitude the vertical, growing upwards. So 190 moved
    // right by 40 stops at 200, and 300 rows up takes the amplitude from 0 to its top, 500.
    static_cast<void>(Drag("cloud freq & amp", C2iVector(30, 16), 40, -300));
    EXPECT_EQ(S().m_cloudAmplitude, 500);
    EXPECT_EQ(S().m_cloudFrequency, 200);
    // With no vertical movement, this drag tests the lower end of the frequency alone.
    static_cast<void>(Drag("cloud freq & amp", C2iVector(30, 16), -300, 0));
    EXPECT_EQ(S().m_cloudFrequency, 0);
}

TEST_F(SkyFogPaletteTest, SkyModeClickAdvancesAndWrapsButNotOnItsLowestRows)
{
    // "aoff" is the last mode in the cycle, so the first click must wrap round to "soft", whose
    // picture is 0.
    S().m_skyMode = FourCharCode("aoff");
    palette->Redraw();
    // A drag by (0, 0) is a plain click: the pointer is pressed and released on the same spot.
    static_cast<void>(Drag("sky mode", C2iVector(30, 10), 0, 0));
    EXPECT_EQ(S().m_skyMode, FourCharCode("soft"));
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sky mode")), 0u);
    static_cast<void>(Drag("sky mode", C2iVector(30, 10), 0, 0));
    EXPECT_EQ(S().m_skyMode, FourCharCode("dark"));
    // The element is 28 rows high: rows 20 and below leave the mode.
    static_cast<void>(Drag("sky mode", C2iVector(30, 22), 0, 0));
    EXPECT_EQ(S().m_skyMode, FourCharCode("dark"));
}

TEST_F(SkyFogPaletteTest, SunBallTakesNoPressOutsideTheBall)
{
    // The point (1, 1) lies in a corner of the ball's square, outside the disc. The return of 1
    // says that the press wasn't taken.
    EXPECT_EQ(palette->SunControlDrag(C2iVector(1, 1)), 1);
    S().m_sunDirection = C3dVector(0, 1, 0);
    palette->Redraw();
    CImage* ball = Image("sun light control")->Image();
    // This pixel lies 13 columns right of the centre, so its shade changes when the sun tips
    // sideways. With the sun straight overhead it gives the shade to compare with.
    const uint32_t lit = PixelAt(ball, 50, 37);
    CElement* control = Find("sun light control");
    const C2iVector at = Desktop(control, C2iVector(38, 38));
    {
        // The drag reads the pointer, then the button, each poll.
        sdltest::CScriptedInput input(9000);
        input.Press(at.x, at.y).Hold(1).Move(at.x + 20, at.y).Hold(1).Hold(4).Release().Begin();
        PressAt(control, C2iVector(38, 38));
    }
    // The ball is drawn again for the new sun.
    EXPECT_NE(PixelAt(ball, 50, 37), lit);
    // Each pixel adds 0.005 to x, so 20 pixels give 0.1. The float constant is widened to double
    // because 0.005f differs from 0.005 by about 1e-10, too much for a tolerance of 1e-12.
    EXPECT_NEAR(S().m_sunDirection.x, 20 * double(0.005f), 1e-12);
    EXPECT_GT(S().m_sunDirection.y, 0);
    EXPECT_EQ(S().m_sunUp, 1);
}

TEST_F(SkyFogPaletteTest, SunMoonTurnsTheSunOverAsOneUndoStep)
{
    S().m_sunDirection = C3dVector(0.4, 0.3, -0.2);
    S().m_sunUp = 1;
    // Hands the settings to the sky before the command runs, so that the later undo has this exact
    // state to return to.
    palette->Refresh({.mayRender = false});
    palette->Redraw();
    // Read after the refresh and redraw, so the comparison uses the direction as the palette left
    // it and not the numbers typed above.
    const C3dVector sun = S().m_sunDirection;
    CImage* ball = Image("sun light control")->Image();
    std::vector<uint32_t> lit;
    // Fifteen samples down the middle column, from row 0 to row 70. One pixel might keep its shade
    // when the light turns over, but the whole strip should not.
    for (int32_t y = 0; y < 75; y += 5)
        lit.push_back(PixelAt(ball, 37, y));
    CUndoableAction* top = TopUndo();
    ASSERT_EQ(Command("sun / moon", 0), 0);
    EXPECT_EQ(S().m_sunUp, 0);
    // Turning over negates all three components, so the light comes from the exact opposite side:
    // (x, y, z) becomes (-x, -y, -z).
    EXPECT_EQ(S().m_sunDirection, C3dVector(-sun.x, -sun.y, -sun.z));
    std::vector<uint32_t> turned;
    for (int32_t y = 0; y < 75; y += 5)
        turned.push_back(PixelAt(ball, 37, y));
    EXPECT_NE(turned, lit);
    // Either way the ball is opaque and its corners clear, for the palette's ground to show there.
    EXPECT_EQ(PixelAt(ball, 37, 37) >> 24, 0xFFu);
    // The ball's image is 76 pixels square, so its last row and column are 75. The top byte is the
    // opacity.
    for (const C2iVector& corner : {C2iVector(0, 0), C2iVector(75, 0), C2iVector(0, 75), C2iVector(75, 75)})
        EXPECT_EQ(PixelAt(ball, corner.x, corner.y) >> 24, 0u) << corner.x << " " << corner.y;
    EXPECT_NE(TopUndo(), top);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(S().m_sunUp, 1);
    EXPECT_EQ(S().m_sunDirection, sun);
}

TEST_F(SkyFogPaletteTest, ModePickerHelpFollowsTheBandAndSpaceShowsTheHand)
{
    CElement* picker = Find("sky mode picker");
    const CiRect bounds = picker->LocalLocation();
    const int32_t w = bounds.right - bounds.left;
    const int32_t y = (bounds.bottom - bounds.top) / 2;
    // Earlier messages are dropped before the pointer rests, so "none" means that this very rest
    // sent no help line.
    const auto helpAt = [&](int32_t x) {
        heard.clear();
        RestAt(picker, C2iVector(x, y));
        const auto help = Heard(CUIMessage::kStatusText);
        return help.empty() ? std::string("none") : help.back().name + "|" + help.back().cls;
    };
    S().m_skyMode = FourCharCode("cust");
    palette->Redraw();
    // The sample points are the middles of the three equal bands: one sixth, one half and five
    // sixths of the width.
    EXPECT_EQ(helpAt(w / 6), "14Sky Colours|11Click to pick the left colour");
    EXPECT_EQ(helpAt(w / 2), "14Sky Colours|11Click to pick the middle colour");
    EXPECT_EQ(helpAt(w - w / 6), "14Sky Colours|11Click to pick the right colour");
    // Outside the custom mode the picker has a single colour, so the same place now gets the
    // singular title.
    S().m_skyMode = FourCharCode("aoff");
    palette->Redraw();
    EXPECT_EQ(helpAt(w / 2), "14Sky Colour|11Click to pick the colour of the sky");
    // With Space held the help line stays and the open hand shows.
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    EXPECT_EQ(helpAt(w / 6), "none");
    // Kind 108 is the open hand. The check after the key is released shows that it doesn't linger.
    EXPECT_EQ(RememberedPointerKind(), 108);
    // The headless key state stays as set until changed, so the key must be let go before the next
    // rest.
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    EXPECT_EQ(helpAt(w / 6), "14Sky Colour|11Click to pick the colour of the sky");
    EXPECT_NE(RememberedPointerKind(), 108);
}

// Every scrubber names itself in the help line while the pointer rests on it, and the document
// window lying under the palette leaves the line alone; off the palettes, over the view, the
// window's own lines come back.
TEST_F(SkyFogPaletteTest, EachScrubbersHelpStaysOverTheDocumentWindow)
{
    CDocWindow* window = manager->DocWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Show(false));
    palette->ToFront();
    const CiRect view = window->LocalToPelixDesktop(window->Local());
    const CiRect over = palette->HoElement()->LocalToPelixDesktop(palette->HoElement()->LocalLocation());
    // The palette must lie wholly within the window's view. Otherwise the window's hover calls
    // below would have no overlap in which to disturb the help line.
    ASSERT_TRUE(view.left <= over.left && over.right <= view.right && view.top <= over.top
        && over.bottom <= view.bottom)
        << "the palette lies on the document window";
    const struct {
        const char* scrubber;
        const char* title;
    } cases[] = {{"sky mode", "14Sky Mode"}, {"shadow intensity", "14Shadows"},
        {"fog height & intensity", "14Fog"}, {"haze intensity", "14Haze"}, {"cloud height", "14Cloud Height"},
        {"cloud cover", "14Cloud Cover"}, {"cloud freq & amp", "14Cloud Shape"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scrubber);
        CElement* element = Find(c.scrubber);
        ASSERT_NE(element, nullptr);
        const CiRect r = element->LocalLocation();
        heard.clear();
        // A third of the way down puts the sky mode point at row 9 of 28, well above the lowest
        // rows, which treat presses differently.
        RestAt(element, C2iVector(r.Width() / 2, r.Height() / 3));
        // The window's hover handlers run after the palette has spoken. If either wrote its own
        // line, that line would be last and the title check below would fail.
        static_cast<void>(window->SceneHoverFeedback(nullptr));
        static_cast<void>(window->ImageHoverFeedback());
        const auto help = Heard(CUIMessage::kStatusText);
        ASSERT_FALSE(help.empty());
        EXPECT_EQ(help.back().name, c.title);
        EXPECT_EQ(help.back().cls.substr(0, 2), "11");
    }
    // Below the palettes, over the view: the scene's lines.
    px::HeadlessSetCursor(view.left + view.Width() / 2, view.top + view.Height() / 2);
    // The middle of the view must be clear of the palette, or the window would rightly stay quiet
    // and the check for its own line would mean nothing.
    ASSERT_NE(px::WindowFromPoint(view.left + view.Width() / 2, view.top + view.Height() / 2),
        palette->DestWindow());
    heard.clear();
    static_cast<void>(window->SceneHoverFeedback(nullptr));
    const auto info = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info.back().name, "14Cloud Shape");
}

// --- Clouds ---

TEST_F(SkyFogPaletteTest, UpdateCloudsRemembersAndRestoresTheLayers)
{
    S().m_stratusOn = 0;
    S().m_cumulusOn = 1;
    ASSERT_EQ(Command("update clouds", 1), kUITaken);
    // The layers are remembered as bits: cumulus counts 2 and stratus 1, so both together give 3.
    // Here cumulus alone was on.
    EXPECT_EQ(palette->RememberedClouds(), 2u);
    EXPECT_EQ(S().m_cumulusOn, 0);
    EXPECT_EQ(Find("cloud cover")->Active(), 0);
    // A value of 0 brings back just the remembered layers, so stratus, which was off beforehand,
    // stays off.
    ASSERT_EQ(Command("update clouds", 0), kUITaken);
    EXPECT_EQ(S().m_cumulusOn, 1);
    EXPECT_EQ(S().m_stratusOn, 0);
    EXPECT_NE(Find("cloud cover")->Active(), 0);
    // With one layer on, 0 changes none; -1 changes none but covers by the layers.
    ASSERT_EQ(Command("update clouds", 0), kUITaken);
    EXPECT_EQ(S().m_cumulusOn, 1);
    // The layer is cleared by hand, leaving the elements as they were. The -1 command must then
    // take their state from the layers and not from what it remembered.
    S().m_cumulusOn = 0;
    ASSERT_EQ(Command("update clouds", -1), kUITaken);
    EXPECT_EQ(S().m_cumulusOn, 0);
    EXPECT_EQ(S().m_stratusOn, 0);
    EXPECT_EQ(Find("cloud height")->Active(), 0);
    EXPECT_EQ(Find("cloud freq & amp")->Active(), 0);
}

TEST_F(SkyFogPaletteTest, OptionPressOnCloudCoverTurnsTheCloudsOffWithoutADrag)
{
    S().m_stratusOn = 1;
    S().m_cumulusOn = 1;
    S().m_cloudCover = 20;
    palette->Refresh({.pushUndo = false, .clearSelectedDot = false, .mayRender = false});
    palette->Redraw();
    // The Alt key stands for Option. It must be down before the press, since the press decides
    // between switching the clouds and starting a drag.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    static_cast<void>(Drag("cloud cover", C2iVector(30, 12), 25, 0));
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(S().m_stratusOn, 0);
    EXPECT_EQ(S().m_cumulusOn, 0);
    // The pointer moved 25 pixels after the press, yet the cover keeps its 20, so the press was
    // used up by the switch.
    EXPECT_EQ(S().m_cloudCover, 20);
    EXPECT_EQ(palette->RememberedClouds(), 3u);
}

// --- Undo and dots ---

TEST_F(SkyFogPaletteTest, RecallingADotIsOneUndoStepThatRedrawsThePalette)
{
    CSkySession& session = *manager->SkySession();
    const CSkySettings before = S();
    CViewDotItem& item = session.Dots()[1];
    // Starts from a copy of the current settings, so the dot differs from the sky just in the
    // fields changed below.
    item.m_Settings = before;
    item.m_Settings.m_shadowIntensity = 100;
    item.m_Settings.m_shadowsOn = 1;
    item.m_Settings.m_skyMode = FourCharCode("dark");
    item.m_Filled = 1;
    // The command carries the dot's number counted from 1, so 2 recalls the item at index 1.
    ASSERT_EQ(Command("sky 2 dot", 2), kUITaken);
    EXPECT_EQ(S().m_shadowIntensity, 100);
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sky mode")), 1u);
    ASSERT_NE(TopUndo(), nullptr);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(S().m_shadowIntensity, before.m_shadowIntensity);
    EXPECT_EQ(S().m_skyMode, before.m_skyMode);
    // The palette shows the settings before the recall.
    EXPECT_EQ(
        CIconPalette::ImageIndex(Image("sky mode")), 0u + [&] {
            // Turns the earlier mode into its picture index: soft 0, dark 1, cust 2 and aoff 3. A
            // mode outside these four counts as 0.
            for (uint32_t i = 0; i < 4; ++i)
                if (FourCharCode(i == 0 ? "soft"
                            : i == 1    ? "dark"
                            : i == 2    ? "cust"
                                        : "aoff")
                    == before.m_skyMode)
                    return i;
            return 0u;
        }());
}

// A sky change made at 8 s and undone: the sky goes back and nothing else moves, neither the time
// nor an object that moves over time, however long the palette was left alone before the change.
TEST_F(SkyFogPaletteTest, UndoingASkyChangeKeepsTheTimeAndWhatMovesWithIt)
{
    auto* ball = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(ball), 0);
    ball->SetDefaults();
    bool changed = false;
    // Two location keys, x = 0 at 0 s and x = 10 at 10 s, make an object whose place reveals the
    // time at which it was last evaluated.
    ball->SetLinkPosition(C3dVector(0, 0, 0), false);
    ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    ball->SetLinkPosition(C3dVector(10, 0, 0), false);
    ASSERT_EQ(ball->AddKey(10, changed, C3dObject::kTrackLocation), 0);
    ASSERT_EQ(Doc().RebuildObjectTables(false), 0);
    const double eight = 8;
    ASSERT_EQ(Doc().SetTime(&eight, true), 0);
    C3dVector at;
    ball->WorldPosition(at);
    // Only a position past the midpoint is required, as the exact place at 8 s depends on how the
    // keys are interpolated. The value itself is kept in "at" for exact comparison after the undo.
    ASSERT_GT(at.x, 5);

    S().m_shadowsOn = 1;
    S().m_shadowIntensity = 40;
    palette->UpdateFromSky(false);
    const float before = S().m_shadowIntensity;
    // Done twice because the second change starts from the state that the first undo left behind,
    // which must be as good a starting point as the untouched palette.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        static_cast<void>(Drag("shadow intensity", C2iVector(30, 12), 30, 0));
        ASSERT_NE(S().m_shadowIntensity, before);
        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        EXPECT_EQ(S().m_shadowIntensity, before);
        // Compared exactly: the undo must leave the clock alone, and even a rounded trip through
        // another time would show.
        EXPECT_EQ(Doc().Clock().CurrentScaledTime(), eight);
        C3dVector after;
        ball->WorldPosition(after);
        EXPECT_EQ(after.x, at.x);
    }
}

TEST_F(SkyFogPaletteTest, StoringIntoAnEmptyDotChangesNeitherSkyNorRing)
{
    CSkySession& session = *manager->SkySession();
    CUndoableAction* top = TopUndo();
    const float intensity = S().m_shadowIntensity;
    // Dot 4 is at index 3. Clicking an empty dot saves the current sky into it, so the filled flag
    // changes while the sky and the undo ring stay the same.
    ASSERT_EQ(Command("sky 4 dot", 4), kUITaken);
    EXPECT_EQ(session.Dots()[3].m_Filled, 1);
    EXPECT_EQ(TopUndo(), top);
    EXPECT_EQ(S().m_shadowIntensity, intensity);
}

TEST_F(SkyFogPaletteTest, OptionOnTheDefaultDotBeepsAndOnAFilledDotEmptiesIt)
{
    CSkySession& session = *manager->SkySession();
    // Fills the dot in both its places, the session's flag and the palette's picture, so that the
    // later checks can see both go back to 0.
    session.Dots()[0].m_Filled = 1;
    ASSERT_EQ(palette->SetDotImage(0, 1), 0);
    const uint32_t beeps = px::BeepCount();
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    static_cast<void>(Drag("sky 0 dot", C2iVector(5, 5), 0, 0));
    // The count is compared with the earlier one because beeps add up over the whole run. Dot 0
    // stands for the default sky and can't be emptied.
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    static_cast<void>(Drag("sky 1 dot", C2iVector(5, 5), 0, 0));
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(session.Dots()[0].m_Filled, 0);
    EXPECT_EQ(palette->DotImage(0), 0);
    // Index 7 is out of range: setting it returns an error and asking for it gives -1, which can't
    // be mistaken for the empty picture, 0.
    EXPECT_EQ(palette->SetDotImage(7, 1), kErrStatus);
    EXPECT_EQ(palette->DotImage(7), -1);
}

// --- Menus ---

TEST_F(SkyFogPaletteTest, SkyModeMenuChoosesAModeAndTheMarkedOneDoesNothing)
{
    S().m_skyMode = FourCharCode("soft");
    palette->Redraw();
    CSkyAction* pending = palette->PendingAction();
    CUndoableAction* top = TopUndo();
    const CUIMessage at(CUIMessage::kCommand, "sky mode menu", nullptr, CSkyFogPalette::kTree, 0);
    // The mode in force is chosen again. The menu still takes the message, but neither the ring
    // nor the pending action may change, or an undo step with no effect would appear.
    gChoice = FourCharCode("soft");
    EXPECT_EQ(palette->ShowSkyModeMenu(at), kUITaken);
    EXPECT_EQ(TopUndo(), top);
    EXPECT_EQ(palette->PendingAction(), pending);
    gChoice = FourCharCode("cust");
    EXPECT_EQ(palette->ShowSkyModeMenu(at), kUITaken);
    EXPECT_EQ(S().m_skyMode, FourCharCode("cust"));
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sky mode")), 2u);
    EXPECT_NE(TopUndo(), top);
    // The custom mode has colours to pick, so choosing it must also bring the picker into view.
    EXPECT_NE(Find("sky mode picker")->Visible(), 0);
}

TEST_F(SkyFogPaletteTest, SkyFogMenuTogglesAndKeepsAirModesApart)
{
    const CUIMessage at(CUIMessage::kCommand, "sky&fog menu", nullptr, CSkyFogPalette::kTree, 0);
    // Starts with the volumetric mode on, so that turning air fog on has something to switch off.
    S().m_volumetricOn = 1;
    S().m_airFogOn = 0;
    gChoice = FourCharCode("airf");
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    EXPECT_EQ(S().m_airFogOn, 1);
    EXPECT_EQ(S().m_volumetricOn, 0);
    // The same choice again turns air fog off, but the volumetric mode doesn't come back: the two
    // exclude each other without remembering.
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    EXPECT_EQ(S().m_airFogOn, 0);
    EXPECT_EQ(S().m_volumetricOn, 0);
    gChoice = FourCharCode("auto");
    EXPECT_FALSE(palette->AutoRender());
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    EXPECT_TRUE(palette->AutoRender());
    S().m_starsOn = 0;
    gChoice = FourCharCode("star");
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    EXPECT_EQ(S().m_starsOn, 1);
}

TEST_F(SkyFogPaletteTest, AColourDroppedOnTheModePickerInSoftSetsNothingButRefreshes)
{
    S().m_skyMode = FourCharCode("soft");
    const CImVector plain = S().m_plainColor;
    CUndoableAction* top = TopUndo();
    CUIMessage drop(CUIMessage::kDragEnd, "sky mode picker", nullptr, CSkyFogPalette::kTree, 0);
    // The dropped colour travels in the message's first data word as 0x00RRGGBB.
    drop.m_data[0] = 0x00123456;
    EXPECT_EQ(palette->HandleUIMessage(drop), kUITaken);
    EXPECT_EQ(S().m_plainColor.Get(), plain.Get());
    // The drop still goes through the refresh, which leaves a new action on the ring even though
    // no colour was set.
    EXPECT_NE(TopUndo(), top);
    // In 'aoff' the colour becomes the plain colour, read from the first data word.
    S().m_skyMode = FourCharCode("aoff");
    EXPECT_EQ(palette->HandleUIMessage(drop), kUITaken);
    EXPECT_EQ(S().m_plainColor.Get(), 0x00123456u);
}

// --- Cover and drawing ---

TEST_F(SkyFogPaletteTest, CoverGreysThePixelsUnderIt)
{
    auto image = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), 2, 1), CImParms());
    {
        // The block ends the writing navigator's life before the filter is given the same image.
        CImNavigator nav(image.get(), {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        nav.Row(0)[0] = 0x00FFFFFFu;
        nav.Row(0)[1] = 0x0000FF00u;
    }
    CElement* cover = FindChildElement(Find("cloud freq & amp"), "cover");
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(cover->Active(), 0);
    ASSERT_EQ(CSkyFogPalette::CoverFilter(cover, Image("cloud freq & amp")->ImLayer(), image.get()), 0);
    // White drops to three quarters: 255 × 0.75 = 191.25, cut to 191, or 0xBF. Pure green turns
    // black, so this is no plain scaling of each channel, which would have left 0x00BF00.
    EXPECT_EQ(PixelAt(image.get(), 0, 0), 0x00BFBFBFu);
    EXPECT_EQ(PixelAt(image.get(), 1, 0), 0u);
}

TEST_F(SkyFogPaletteTest, CoveredPickerTakesNoPress)
{
    // With both layers off the cloud scrubbers are inactive, so the 40 pixel drag below must leave
    // the frequency at 50.
    S().m_stratusOn = 0;
    S().m_cumulusOn = 0;
    S().m_cloudFrequency = 50;
    palette->Redraw();
    EXPECT_EQ(Find("cloud freq & amp")->Active(), 0);
    static_cast<void>(Drag("cloud freq & amp", C2iVector(30, 16), 40, 0));
    EXPECT_EQ(S().m_cloudFrequency, 50);
}

TEST_F(SkyFogPaletteTest, FlatCloudProfileLiesAtHalfHeight)
{
    S().m_stratusOn = 1;
    // With no amplitude the cloud's outline is a level line at half height, so every column must
    // look alike.
    S().m_cloudAmplitude = 0;
    palette->DrawCloudProfile(false);
    CImage* image = Image("cloud freq & amp")->Image();
    ASSERT_NE(image, nullptr);
    const CiRect all = image->TotalArea();
    const int32_t h = all.bottom - all.top;
    for (int32_t x = 0; x < all.right - all.left; ++x) {
        // Samples lie one row below the middle and two above it, leaving the rows at the boundary
        // itself unchecked. The opacity byte is masked off for the cloud but compared for the sky.
        EXPECT_EQ(PixelAt(image, x, h / 2 + 1) & 0xFFFFFF, 0xCBCBCBu) << x;
        EXPECT_EQ(PixelAt(image, x, h / 2 - 2), 0x000000A0u) << x;
    }
}

TEST_F(SkyFogPaletteTest, SunOnTheHorizonShowsTheMoonPicture)
{
    // The height is exactly 0 here, and that counts as down: the redraw clears the sun-up flag and
    // shows picture 1.
    S().m_sunDirection = C3dVector(1, 0, 0);
    palette->Redraw();
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sun / moon")), 1u);
    EXPECT_EQ(S().m_sunUp, 0);
    S().m_sunDirection = C3dVector(0, 1, 0);
    palette->Redraw();
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sun / moon")), 0u);
    // The ball's centre is lit from straight above.
    CImage* ball = Image("sun light control")->Image();
    // The expected colour is looked up in the palette's own ramp, so the test follows a change of
    // colours. 1022 × 1023 is 1,045,506, and shifting right by 12 bits gives 255, which holds for
    // any bias from 0 to 3069.
    EXPECT_EQ(PixelAt(ball, 37, 37) & 0xFFFFFFu,
        palette->SunLitRamp()[(1022 * 1023 + palette->SunShading().Bias) >> 12]);
}

TEST_F(SkyFogPaletteTest, TheWaysIntoTheSkyLabAskForIt)
{
    // The sky lab's button takes presses and its menu item is enabled; the double click on the ball
    // and the button's message ask the command function for the lab.
    EXPECT_NE(Find("sky lab button")->Active(), 0);
    DoubleClick("sun light control");
    EXPECT_EQ(Heard("edit sky&fog").size(), 1u);
    ASSERT_EQ(Command("sky lab button", 0), kUITaken);
    // The messages heard aren't cleared in between, so the button's request brings the count to
    // two.
    EXPECT_EQ(Heard("edit sky&fog").size(), 2u);
    // The hook looks at the menu while it is being shown; the holder keeps the menu referenced
    // during the look.
    gInspect = [](CMenu& menu) {
        const CHolder hold(&menu);
        const int32_t at = menu.ItemPosition(FourCharCode("es&f"));
        // Item positions count from 1 and 0 or less means not found, while the entries are indexed
        // from 0, hence at - 1.
        gDisabled = at > 0 && (menu.Entries()[uint32_t(at - 1)].m_flags & CMenuItem::kItemDisabled) != 0;
    };
    const CUIMessage at(CUIMessage::kCommand, "sky&fog menu", nullptr, CSkyFogPalette::kTree, 0);
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kUITaken);
    // The hook is cleared so that a menu shown later doesn't run it.
    gInspect = nullptr;
    EXPECT_FALSE(gDisabled);
}

TEST_F(SkyFogPaletteTest, ControlDoubleClickOnTheBallSwitchesTheSunPlacement)
{
    CDocWindow* window = manager->DocWindow();
    const bool before = window->SunMode();
    const C3dVector sun = S().m_sunDirection;
    // The first double click must switch the placement and the second switch it back, which also
    // leaves the window as it was found.
    for (const bool expected : {!before, before}) {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        DoubleClick("sun light control");
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        EXPECT_EQ(window->SunMode(), expected);
    }
    // Neither the sky lab asked for nor the sun moved.
    EXPECT_TRUE(Heard("edit sky&fog").empty());
    // A double click contains two presses on the ball, so this also checks that neither press was
    // taken as a sun drag.
    EXPECT_EQ(S().m_sunDirection, sun);
}

TEST_F(SkyFogPaletteTest, QuietUpdateAsksForNoRender)
{
    CDocWindow* window = manager->DocWindow();
    // The flag must be clear at the start, or the check after the quiet update couldn't tell an
    // old request from a new one.
    ASSERT_EQ(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
    // Automatic rendering is on throughout, so the quiet argument alone holds back the first
    // request. The second update, not quiet, must raise the flag.
    palette->SetAutoRender(true);
    EXPECT_EQ(palette->Update(true), 0);
    EXPECT_EQ(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
    EXPECT_TRUE(palette->AutoRender());
    EXPECT_EQ(palette->Update(false), 0);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
}

TEST_F(SkyFogPaletteTest, ResetSkyIsOneUndoStep)
{
    S().m_shadowIntensity = 7;
    // Makes 7 the sky's current value before the top action is noted, so the reset is measured
    // against it and the undo has it to return to.
    palette->Refresh();
    CUndoableAction* top = TopUndo();
    ASSERT_EQ(Command("sky 0 dot", 0), kUITaken);
    EXPECT_NE(TopUndo(), top);
    EXPECT_NE(S().m_shadowIntensity, 7);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(S().m_shadowIntensity, 7);
}

TEST_F(SkyFogPaletteTest, ResetSkyUnderAutoKeyKeysEveryValueThatDiffers)
{
    z3dCAnimManager& clock = Doc().Clock();
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    // Auto-key is off for the first reset, so that it sets the defaults to compare with and adds
    // no keys of its own.
    clock.SetAutoKey(false);
    palette->ResetSky();
    const CSkySettings defaults = S();
    // Three values moved off the default sky and given to it without keys.
    S().m_ringA = defaults.m_ringA + 20;
    S().m_ambientColor = 0x00336699;
    S().m_moonPhaseAngle = defaults.m_moonPhaseAngle + 30;
    // Gives the three changed values to the sky while auto-key is still off. The second reset then
    // finds real differences without keys already made for them.
    palette->Refresh({.pushUndo = false, .clearSelectedDot = false, .mayRender = false});
    const struct {
        int32_t channel;
        bool differs;
    } kChannels[]
        = {{C3dSky::Sky_eRingInt, true}, {C3dSky::Sky_eAmbientC, true}, {C3dSky::Sky_eMoonPhAng, true},
            {C3dSky::Sky_eCumulusC, false}, {C3dSky::Sky_eDomeC, false}, {C3dSky::Sky_eRBowVisi, false}};
    // Counts the keys on one channel; a channel without a timeline yet counts as 0.
    const auto keys = [sky](int32_t channel) {
        const z3dCTimelineBase* timeline = sky->Timelines().TimelineAt(channel);
        return timeline != nullptr ? timeline->KeyCount() : 0u;
    };
    std::vector<uint32_t> before;
    for (const auto& row : kChannels)
        before.push_back(keys(row.channel));
    // The clock moves to 2 s so that a new key lands apart from any at the start and raises the
    // count, where a key at an occupied time might just replace the old one.
    const double later = 2;
    clock.SetCurrentTime(&later, false);
    clock.SetAutoKey(true);
    palette->ResetSky();
    for (size_t i = 0; i < std::size(kChannels); ++i)
        EXPECT_EQ(keys(kChannels[i].channel), before[i] + (kChannels[i].differs ? 1u : 0u))
            << kChannels[i].channel;
    EXPECT_EQ(S().m_ringA, defaults.m_ringA);
    EXPECT_EQ(S().m_ambientColor.Get(), defaults.m_ambientColor.Get());
    EXPECT_EQ(S().m_moonPhaseAngle, defaults.m_moonPhaseAngle);
}

TEST_F(SkyFogPaletteTest, SkyDomeBitFollowsTheDomeColour)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    // The coloured case comes first, so that black is tested with the bit already set and must
    // really clear it.
    for (const uint32_t colour : {0x00102030u, 0u}) {
        S().m_skyDomeColor = colour;
        palette->SyncSkyDomeBit();
        EXPECT_EQ((sky->Flags() & 0x100) != 0, colour != 0) << std::hex << colour;
    }
}
