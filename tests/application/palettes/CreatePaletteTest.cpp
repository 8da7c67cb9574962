#include "application/palettes/CreatePalette.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/CoverWindow.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

namespace {

constexpr int32_t kTaken = kErrNotHandled;
// Points of the icon pictures: the middle row's alpha 249 and 250 pixels, the centre, a corner.
const C2iVector kAlpha249(0, 12);
const C2iVector kAlpha250(1, 12);
const C2iVector kCentre(12, 12);
const C2iVector kCorner(0, 0);

uint32_t gNow = 0;

} // namespace

class CreatePaletteTest : public IconPaletteTest<CCreatePalette> {
protected:
    void SetUp() override
    {
        SetUpPalette("createpalette.dat");
        ShowPalette();
    }
    // The scripted clock, in ticks from now.
    static void Advance(uint32_t ticks) { gNow += ticks * 50 / 3 + 1; }
    static void OwnClock()
    {
        gNow = 100000;
        CTimer::SetClock([] { return gNow; });
    }
};

TEST_F(CreatePaletteTest, TheTreeHasItsIconsTabsAndTexts)
{
    for (const char* name : {"water plane", "terrain", "tree", "sphere", "torus", "2d Vface", "radial light",
             "round parallel light", "vok object", "create plopup", "edit plopup", "sky&fog plopup",
             "create text", "edit text", "sky&fog text", "talk text"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_EQ(Find("talk text")->Visible(), 0);
    EXPECT_EQ(CreatePalettePointer(), palette.get());
}

TEST_F(CreatePaletteTest, OnlyOpaquePixelsOfAnIconTakeAClick)
{
    CElement* sphere = Find("sphere");
    ASSERT_NE(sphere, nullptr);
    for (const C2iVector& miss : {kCorner, kAlpha249}) {
        const C2iVector at = Desktop(sphere, miss);
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(3).Release().Begin();
        static_cast<void>(PressAt(sphere, miss));
        // Nothing waited for the release: no pressed image was shown and nothing was sent.
        EXPECT_GE(input.Remaining(), 2u);
        EXPECT_TRUE(Heard("sphere").empty());
        EXPECT_EQ(CIconPalette::ImageIndex(Image("sphere")), 0u);
    }
    const C2iVector at = Desktop(sphere, kAlpha250);
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(3).Release().Begin();
        static_cast<void>(PressAt(sphere, kAlpha250));
    }
    const auto got = Heard("sphere");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, CUIMessage::kCommand);
    EXPECT_EQ(got[0].group, "create palette");
    EXPECT_EQ(CIconPalette::ImageIndex(Image("sphere")), 0u);
}

// A quick click: the pointer is on the next icon before the press is handled. The icon under the
// press acts, not the one under the pointer.
TEST_F(CreatePaletteTest, TheIconUnderThePressActsWhereverThePointerIsWhenItIsHandled)
{
    CElement* sphere = Find("sphere");
    CElement* torus = Find("torus");
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(torus, nullptr);
    const C2iVector pressed = Desktop(sphere, kCentre);
    const C2iVector later = Desktop(torus, kCentre);
    tagPOINT client {pressed.x, pressed.y};
    px::ScreenToClient(palette->DestWindow(), client);
    px::HeadlessSetCursor(later.x, later.y);
    {
        sdltest::CScriptedInput input;
        input.Move(later.x, later.y).Hold(3).Begin();
        px::PostMsg(palette->DestWindow(), px::kWmLButtonDown, 1, px::PackPoint(client.x, client.y));
        px::Msg msg;
        while (px::PeekMsg(msg, palette->DestWindow(), px::kWmLButtonDown, px::kWmLButtonDown, true))
            static_cast<void>(px::DispatchMsg(msg));
    }
    EXPECT_EQ(Heard("sphere").size(), 1u);
    EXPECT_TRUE(Heard("torus").empty());
}

TEST_F(CreatePaletteTest, ThePulseStartsAt140AndOnlyAfterASecondOfRestRestartingOnAnotherIcon)
{
    OwnClock();
    CElement* cube = Find("cube");
    CElement* cone = Find("cone");
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->Hot(), cube);
    EXPECT_EQ(palette->PulseLevel(), 140);
    Advance(30);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 140);
    Advance(31);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 120);
    // At most one step every three ticks.
    Advance(1);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 120);
    Advance(2);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 100);
    // Another icon starts over, with the whole delay.
    RestAt(cone, kCentre);
    EXPECT_EQ(palette->Hot(), cone);
    EXPECT_EQ(palette->PulseLevel(), 140);
    Advance(40);
    RestAt(cone, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 140);
    // A transparent corner is no icon: nothing is hot.
    RestAt(cone, kCorner);
    EXPECT_EQ(palette->Hot(), nullptr);
}

TEST_F(CreatePaletteTest, TheHelpLineFollowsTheIconButNotWhileSpaceIsHeld)
{
    OwnClock();
    RestAt(Find("torus"), kCentre);
    auto help = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, "14Torus");
    EXPECT_EQ(help[0].cls, "11Click to add this object");
    heard.clear();
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    Advance(5);
    RestAt(Find("cylinder"), kCentre);
    EXPECT_TRUE(Heard(CUIMessage::kStatusText).empty());
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    Advance(5);
    RestAt(Find("cylinder"), kCentre);
    help = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, "14Cylinder");
    // Leaving the palette clears the line.
    heard.clear();
    Advance(5);
    px::HeadlessSetCursor(-900, -900);
    palette->Heartbeat();
    help = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, "");
}

TEST_F(CreatePaletteTest, WhereAnotherWindowLiesOverThePaletteThePointerIsOutsideIt)
{
    OwnClock();
    ASSERT_TRUE(px::IsWin(palette->DestWindow()));
    RestAt(Find("torus"), kCentre);
    ASSERT_EQ(Heard(CUIMessage::kStatusText).size(), 1u);
    // The help line's title after a rest on the cylinder.
    const auto helpOnCylinder = [this] {
        heard.clear();
        Advance(5);
        RestAt(Find("cylinder"), kCentre);
        const auto help = Heard(CUIMessage::kStatusText);
        return help.size() == 1 ? help[0].name : std::string("none or several");
    };
    const C2iVector at = Desktop(Find("cylinder"), kCentre);
    {
        const CCoverWindow cover(at.x - 4, at.y - 4, 8, 8);
        EXPECT_EQ(px::WindowFromPoint(at.x, at.y), cover.Window());
        EXPECT_EQ(helpOnCylinder(), "");
        EXPECT_EQ(palette->Hot(), nullptr);
    }
    EXPECT_EQ(helpOnCylinder(), "14Cylinder");
}

TEST_F(CreatePaletteTest, CreateTextWhileTheSceneIsShownOnlyRaisesThePalette)
{
    CDocWindow* window = manager->DocWindow();
    // The scene drawing is shown.
    window->SetViewState(window->ViewState() | CDocWindow::kViewShown);
    const uint32_t state = window->ViewState();
    palette->Hide();
    EXPECT_EQ(
        palette->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "create text", "", "create palette", 0)),
        kTaken);
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(window->ViewState(), state);
    // Other messages of a hidden palette are not taken.
    palette->Hide();
    EXPECT_EQ(
        palette->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "sphere", "", "create palette", 0)), 0);
}

TEST_F(CreatePaletteTest, AQuickPlaneClickSendsAPlaneOrWithAltASlab)
{
    CElement* water = Find("water plane");
    const C2iVector at = Desktop(water, kCentre);
    for (const bool alt : {false, true}) {
        heard.clear();
        px::HeadlessSetKeyDown(px::kKeyAlt, alt);
        {
            sdltest::CScriptedInput input;
            input.Press(at.x, at.y).Hold(20).Release().Begin();
            static_cast<void>(PressAt(water, kCentre));
        }
        const auto got = Heard("water plane");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].par0, alt ? 1 : 0);
        EXPECT_EQ(gMenus, 0);
    }
}

TEST_F(CreatePaletteTest, APlaneIconHeldTenTicksOffersThePlaneMenu)
{
    CElement* ground = Find("ground plane");
    const C2iVector at = Desktop(ground, kCentre);
    struct SRow {
        uint32_t choice;
        int32_t sent;
    };
    for (const SRow& row : {SRow {FourCharCode("srfc"), 0}, SRow {FourCharCode("slab"), 1}, SRow {0, -1}}) {
        heard.clear();
        gMenus = 0;
        gChoice = row.choice;
        int32_t result = 0;
        {
            sdltest::CScriptedInput input;
            input.Press(at.x, at.y).Hold(400).Release().Begin();
            // The callback itself, for its answer.
            CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
            data.SetPointerLoc(at);
            CElement* hit = nullptr;
            result = CCreatePalette::PlaneIconPress(ground, hit, kCentre, data);
        }
        EXPECT_EQ(gMenus, 1);
        const auto got = Heard("ground plane");
        if (row.sent < 0) {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(result, kTaken);
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].par0, row.sent);
        }
    }
}
