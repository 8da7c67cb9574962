/*
 * Drives the create palette with a scripted pointer, keys, clock and button, and reads back the
 * messages it sent. Those messages gather in heard, so a test that acts again on the same icon or
 * on the help line clears it between the steps. Time stands in gNow, which governs CTimer only in
 * tests that call OwnClock, and that call comes before their first rest. The icons' pictures are
 * also read pixel by pixel, to check their colours and shapes and to find points to rest on.
 */
#include "application/palettes/CreatePalette.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/IxImage.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/CoverWindow.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <vector>

namespace {

// Points of the icon pictures: the centre, a corner.
const C2iVector kCentre(12, 12);
const C2iVector kCorner(0, 0);

// A tick is 50/3 of this clock's units, so 60 ticks make 1000. Advance cuts the product to a whole
// number and adds one, so that a step is not shorter than the ticks asked for: one tick moves the
// clock by 16 + 1 = 17.
uint32_t gNow = 0;

} // namespace

class CreatePaletteTest : public IconPaletteTest<CCreatePalette> {
protected:
    void SetUp() override
    {
        SetUpPalette("createpalette.dat");
        ShowPalette();
    }
    // The opaque pixel of the icon's picture nearest its centre (the torus's centre is its hole).
    C2iVector Solid(const char* name) const
    {
        // The centre is also the answer when no pixel is opaque; a bestDistance of -1 means that
        // none has been found yet.
        C2iVector best = kCentre;
        int32_t bestDistance = -1;
        CImage* picture = Image(name)->IxImage()->Image(0);
        CImNavigator nav(picture);
        const CiRect& area = picture->ActiveArea();
        for (int32_t y = 0; y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x) {
                // Squared distances order the pixels as well as true ones would: (16, 12) gives 16
                // and beats (12, 17) with 25. On a tie the strict comparison keeps the first one
                // found, in the higher row or further left.
                const int32_t d = (x - kCentre.x) * (x - kCentre.x) + (y - kCentre.y) * (y - kCentre.y);
                if (uint32_t(nav.Row(uint32_t(y))[x]) >> 24 >= CIconPalette::kOpaque
                    && (bestDistance < 0 || d < bestDistance)) {
                    best = C2iVector(x, y);
                    bestDistance = d;
                }
            }
        return best;
    }
    // A whole click at a point of the element's picture, the press handled as it comes.
    void ClickAt(CElement* element, const C2iVector& point)
    {
        const C2iVector at = Desktop(element, point);
        sdltest::CScriptedInput input;
        // The script is begun before PressAt, so the release is already on its way when the
        // palette starts to handle the press.
        input.Press(at.x, at.y).Hold(3).Release().Begin();
        PressAt(element, point);
    }
    // The palette sent one command for the icon of that name.
    void ExpectOneCommand(const char* name) const
    {
        const auto got = Heard(name);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, CUIMessage::kCommand);
        EXPECT_EQ(got[0].group, "create palette");
    }
    // The scripted clock, in ticks from now.
    static void Advance(uint32_t ticks) { gNow += ticks * 50 / 3 + 1; }
    // gNow outlives a test, so each test that scripts the clock begins it again at 100000. The
    // lambda needs no capture, as gNow is not a local.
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

// What an icon's traced object looks like: the default material's grey, the preset materials of the
// planes and the tree, a glowing lamp over each light's pool, the picture's sky and land, the library
// object's coloured parts.
enum class EIconLook { kGrey, kWater, kCloud, kGround, kTree, kLamp, kPicture, kParts };

TEST_F(CreatePaletteTest, EveryIconIsItsOwnObjectAtRestLitAndPressed)
{
    using L = EIconLook;
    const struct {
        const char* name;
        EIconLook look;
    } kIcons[] = {{"water plane", L::kWater}, {"cloud plane", L::kCloud}, {"ground plane", L::kGround},
        {"terrain", L::kGrey}, {"tree", L::kTree}, {"stone", L::kGrey}, {"sym lattice", L::kGrey},
        {"metaball", L::kGrey}, {"sphere", L::kGrey}, {"ellipsoid", L::kGrey}, {"squashed sphere", L::kGrey},
        {"torus", L::kGrey}, {"tuboid", L::kGrey}, {"cylinder", L::kGrey}, {"squashed cylinder", L::kGrey},
        {"stretched cylinder", L::kGrey}, {"cube", L::kGrey}, {"brickoid", L::kGrey},
        {"stretched cube", L::kGrey}, {"pyramid", L::kGrey}, {"squashed pyramid", L::kGrey},
        {"stretched pyramid", L::kGrey}, {"cone", L::kGrey}, {"squashed cone", L::kGrey},
        {"stretched cone", L::kGrey}, {"2d Hdisk", L::kGrey}, {"2d Vdisk", L::kGrey},
        {"2d pict", L::kPicture}, {"2d Hface", L::kGrey}, {"2d Vface", L::kGrey}, {"radial light", L::kLamp},
        {"spotlight", L::kLamp}, {"square spotlight", L::kLamp}, {"parallel light", L::kLamp},
        {"round parallel light", L::kLamp}, {"vok object", L::kParts}};
    // Each icon's opaque pixels (the others clear), to compare them pairwise.
    std::vector<std::vector<uint32_t>> seen;
    for (const auto& icon : kIcons) {
        SCOPED_TRACE(icon.name);
        CImElement* element = Image(icon.name);
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->IxImage(), nullptr);
        std::vector<uint32_t> states[3];
        // State 0 is the picture at rest, 1 the lit one and 2 the pressed one. Each is flattened
        // row by row, so that one index stands for the same place in all three.
        for (uint32_t state = 0; state < 3; ++state) {
            CImage* picture = element->IxImage()->Image(state);
            ASSERT_NE(picture, nullptr);
            CImNavigator nav(picture);
            ASSERT_TRUE(nav.IsValid());
            const CiRect& area = picture->ActiveArea();
            for (int32_t y = 0; y < area.Height(); ++y)
                for (int32_t x = 0; x < area.Width(); ++x)
                    states[state].push_back(uint32_t(nav.Row(uint32_t(y))[x]));
        }
        std::vector<uint32_t> opaque;
        int32_t count = 0;
        int32_t edge = 0;
        int32_t lamp = 0;
        int32_t sky = 0;
        int32_t land = 0;
        double mean[3] = {};
        int64_t brightness[3] = {};
        for (size_t i = 0; i < states[0].size(); ++i) {
            const uint32_t pixel = states[0][i];
            const uint32_t alpha = pixel >> 24;
            const int32_t r = int32_t(pixel >> 16 & 0xFF);
            const int32_t g = int32_t(pixel >> 8 & 0xFF);
            const int32_t b = int32_t(pixel & 0xFF);
            edge += alpha > 0 && alpha < CIconPalette::kOpaque ? 1 : 0;
            for (uint32_t state = 0; state < 3; ++state) {
                // The lit and pressed pictures are the same shape.
                EXPECT_EQ(states[state][i] >> 24, alpha);
                const uint32_t p = states[state][i];
                brightness[state] += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
            }
            if (alpha < CIconPalette::kOpaque) {
                // A pixel below kOpaque goes in as 0 rather than being left out: positions stay
                // aligned, and a difference in the faint edge alone cannot make two icons count as
                // different.
                opaque.push_back(0);
                continue;
            }
            opaque.push_back(pixel);
            ++count;
            mean[0] += r;
            mean[1] += g;
            mean[2] += b;
            // Warm pixels: (200, 170, 90) counts, as 200 > 120 and 200 - 90 = 110 > 60, while in a
            // grey red and blue are equal. Of the next two counters, sky takes (60, 110, 180),
            // since 180 > 60 + 60, and land takes (70, 120, 60), since 120 is above both 70 + 20
            // and 60 + 30.
            lamp += r > 120 && r - b > 60 ? 1 : 0;
            sky += b > r + 60 ? 1 : 0;
            land += g > r + 20 && g > b + 30 ? 1 : 0;
        }
        // Enough of it takes a click; the lit picture is lighter, the pressed one darker.
        ASSERT_GE(count, 20);
        EXPECT_GT(brightness[1], brightness[0]);
        EXPECT_LT(brightness[2], brightness[0]);
        // The assertion that count is at least 20 also keeps this divisor from being zero. The
        // means cover the opaque pixels only.
        for (double& channel : mean)
            channel /= count;
        // A plane's picture may fill its corners and need not fade at the edge, so the next two
        // checks leave planes out.
        const bool plane = icon.look == L::kWater || icon.look == L::kCloud || icon.look == L::kGround;
        if (!plane) {
            // Objects stand clear of the picture's corner and fade out at their edge.
            EXPECT_EQ(states[0][0] >> 24, 0u);
            EXPECT_GT(edge, 10);
        }
        switch (icon.look) {
        case L::kGrey:
            EXPECT_LE(std::fabs(mean[0] - mean[2]), 16.0);
            EXPECT_LE(std::fabs(mean[0] - mean[1]), 16.0);
            // For the sum of three channels, 240 to 640 is an average of 80 to about 213 each:
            // neither nearly black nor nearly white.
            EXPECT_GT(mean[0] + mean[1] + mean[2], 240.0);
            EXPECT_LT(mean[0] + mean[1] + mean[2], 640.0);
            break;
        case L::kWater:
            EXPECT_GT(mean[2], mean[0] + 60);
            break;
        case L::kCloud:
            EXPECT_GT(mean[0] + mean[1] + mean[2], 600.0);
            EXPECT_GE(mean[2], mean[0]);
            break;
        case L::kGround:
            EXPECT_GT(mean[1], mean[0] + 25);
            EXPECT_GT(mean[1], mean[2] + 25);
            break;
        case L::kTree:
            EXPECT_GT(mean[1], mean[0]);
            EXPECT_GT(mean[1], mean[2]);
            break;
        case L::kLamp:
            EXPECT_GE(lamp, 5);
            break;
        case L::kPicture:
            EXPECT_GE(sky, 10);
            EXPECT_GE(land, 10);
            break;
        case L::kParts:
            // The warm and blue counters serve here for the object's coloured parts.
            EXPECT_GE(lamp, 20);
            EXPECT_GE(sky, 5);
            break;
        }
        // seen grows by one entry for each icon in the order of kIcons, so the same index gives
        // the other icon's name. An icon is compared with those before it, which covers each pair
        // once.
        for (size_t other = 0; other < seen.size(); ++other)
            EXPECT_NE(opaque, seen[other]) << "the same as " << kIcons[other].name;
        seen.push_back(opaque);
    }
}

TEST_F(CreatePaletteTest, AnIconTakesAClickAnywhereInItsCell)
{
    // Where a picture is clear counts too: the torus's hole, a ball's and a cone's corners, and a
    // corner of the last row.
    const struct {
        const char* name;
        C2iVector at;
    } cases[] = {{"torus", kCentre}, {"sphere", kCorner}, {"cone", kCorner}, {"cube", C2iVector(23, 23)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* icon = Find(c.name);
        ASSERT_NE(icon, nullptr);
        ASSERT_LT(c.at.x, icon->LocalLocation().Width());
        ASSERT_LT(c.at.y, icon->LocalLocation().Height());
        ClickAt(icon, c.at);
        ExpectOneCommand(c.name);
        EXPECT_EQ(CIconPalette::ImageIndex(Image(c.name)), 0u);
    }
    // No two icons share a pixel of their cells, so a click anywhere reaches one icon only.
    std::vector<CiRect> cells;
    for (const char* name : {"water plane", "terrain", "tree", "stone", "sphere", "torus", "cylinder", "cube",
             "pyramid", "cone", "2d Hdisk", "2d Vface", "radial light", "spotlight", "parallel light"}) {
        CElement* icon = Find(name);
        ASSERT_NE(icon, nullptr) << name;
        const CiRect cell = icon->LocalToPelixDesktop(icon->LocalLocation());
        // Each cell is held against those already taken, so the 15 icons make 15 * 14 / 2 = 105
        // pairs, each checked once.
        for (const CiRect& other : cells)
            EXPECT_TRUE(CiRect::Intersection(cell, other).Empty()) << name;
        cells.push_back(cell);
    }
}

// The tree's crown and trunk are solid enough for the hit test: a click at the icon's centre lands.
TEST_F(CreatePaletteTest, TheTreeIconTakesAClickAtItsCentre)
{
    CElement* tree = Find("tree");
    ASSERT_NE(tree, nullptr);
    CImage* picture = Image("tree")->IxImage()->Image(0);
    ASSERT_NE(picture, nullptr);
    const CiRect& area = picture->ActiveArea();
    int32_t opaque = 0;
    {
        CImNavigator nav(picture);
        ASSERT_TRUE(nav.IsValid());
        for (int32_t y = 0; y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x)
                opaque += uint32_t(nav.Row(uint32_t(y))[x]) >> 24 >= CIconPalette::kOpaque ? 1 : 0;
    }
    EXPECT_GE(opaque, area.Width() * area.Height() / 6);
    ClickAt(tree, C2iVector(area.Width() / 2, area.Height() / 2));
    ExpectOneCommand("tree");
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
    // The button message carries client coordinates, while the cursor is set in desktop ones, so
    // only the press is converted.
    tagPOINT client {pressed.x, pressed.y};
    px::ScreenToClient(palette->DestWindow(), client);
    px::HeadlessSetCursor(later.x, later.y);
    {
        sdltest::CScriptedInput input;
        input.Move(later.x, later.y).Hold(3).Begin();
        px::PostMsg(palette->DestWindow(), px::kWmLButtonDown, 1, px::PackPoint(client.x, client.y));
        px::Msg msg;
        // The filter picks out button presses only, and the last argument removes each one from
        // the queue, so the loop ends when no more of them are left.
        while (px::PeekMsg(msg, palette->DestWindow(), px::kWmLButtonDown, px::kWmLButtonDown, true))
            px::DispatchMsg(msg);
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
    // These 31 ticks add 1550 / 3 + 1 = 517 to the 501 of the 30 before. The rest has now lasted
    // 1018, past the 1000 of a second, and the first step takes 20 off the level.
    Advance(31);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 120);
    // At most one step every three ticks.
    Advance(1);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 120);
    // The 17 of the single tick and the 34 of these two make 51, just past the 50 of three ticks,
    // so the next step is due.
    Advance(2);
    RestAt(cube, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 100);
    // Another icon starts over, with the whole delay.
    RestAt(cone, kCentre);
    EXPECT_EQ(palette->Hot(), cone);
    EXPECT_EQ(palette->PulseLevel(), 140);
    // 40 ticks move the clock by 667, enough for several steps of a running pulse but short of the
    // second that the cone has to wait for itself.
    Advance(40);
    RestAt(cone, kCentre);
    EXPECT_EQ(palette->PulseLevel(), 140);
    // A clear corner of the cell is still the icon.
    RestAt(cone, kCorner);
    EXPECT_EQ(palette->Hot(), cone);
}

TEST_F(CreatePaletteTest, TheHelpLineFollowsTheIconButNotWhileSpaceIsHeld)
{
    OwnClock();
    RestAt(Find("torus"), Solid("torus"));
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
    // The pointer rests on the same cylinder as before, and its line is sent now: a help line held
    // back by the space key is not taken as already shown.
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
    // The torus puts a help line up first, so that covering the cylinder has one to clear.
    RestAt(Find("torus"), Solid("torus"));
    ASSERT_EQ(Heard(CUIMessage::kStatusText).size(), 1u);
    // The help line's title after a rest on the cylinder.
    const auto helpOnCylinder = [this] {
        heard.clear();
        Advance(5);
        RestAt(Find("cylinder"), kCentre);
        const auto help = Heard(CUIMessage::kStatusText);
        // A wrong number of messages gives a text that matches neither expected title, so the
        // comparison fails and shows why.
        return help.size() == 1 ? help[0].name : std::string("none or several");
    };
    const C2iVector at = Desktop(Find("cylinder"), kCentre);
    {
        // The cover's 8 by 8 square starts 4 before the point and spans offsets -4 to 3 both ways,
        // so the pointer is inside it. Leaving the block destroys the cover, which bares the same
        // point for the last check.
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
    // Taken after the flag is set, so that the comparison below shows whether the command itself
    // touched the view.
    const uint32_t state = window->ViewState();
    palette->Hide();
    EXPECT_EQ(
        palette->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "create text", "", "create palette", 0)),
        kUITaken);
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
            PressAt(water, kCentre);
        }
        const auto got = Heard("water plane");
        ASSERT_EQ(got.size(), 1u);
        // 0 asks for the plane and 1 for the slab, the same values that the menu's choices send in
        // the next test.
        EXPECT_EQ(got[0].par0, alt ? 1 : 0);
        // The button is up again before the press has lasted long enough for the menu, so none was
        // opened.
        EXPECT_EQ(gMenus, 0);
    }
}

TEST_F(CreatePaletteTest, APlaneIconHeldTenTicksOffersThePlaneMenu)
{
    CElement* ground = Find("ground plane");
    const C2iVector at = Desktop(ground, kCentre);
    // choice is what the menu answers, 0 standing for no choice; sent is the par0 expected in the
    // command, -1 for no command at all.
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
            // Leaving the menu without a choice still uses up the press: it is answered as taken
            // though nothing is sent.
            EXPECT_EQ(result, kUITaken);
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].par0, row.sent);
        }
    }
}
