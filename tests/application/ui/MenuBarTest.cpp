// The menu bar over menus from "menu" resources: commands and keys answered across its menus,
// enabling across them, the drawn bar's selection mapped back to a command; and colour menus with
// their swatches, on the native side and in a scrolling-only menu's window.
#include "application/ui/MenuBar.h"
#include "application/ui/CoMenu.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuBar.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Packs a four-letter command as the manifest writes it, first letter in the top byte: "save"
// gives 0x73617665. The array of five chars (four and the terminator) makes a literal of another
// length fail to compile, and the uint8_t casts keep a negative char from spreading its sign over
// the higher bytes.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint8_t(c[3]);
}

// The menus overlap on purpose: the key "o" is in File and Edit, and the command save is disabled
// in File but enabled in Edit. The tests count positions from 1 without the header, so Snap is
// position 3 of Edit. Moving an item here means changing the positions in the tests.
constexpr const char* kManifest = R"(
menu 2 "File"
    header "File" 0 - 0 -1
    item "Open" "o" - haskey|control open
    item "Save" "s" - haskey|control|disabled save
    item "Close" - - disabled clos
end
menu 3 "Edit"
    header "Edit" 0 - 0 -1
    item "Again" "o" - haskey|control agan
    item "Save copy" - - - save
    item "Snap" "k" - haskey|control snap
end
menu 4 "Hidden"
    header "Hidden" 0 scrolling 0 -1
    item "Far" "j" - haskey|control far_
end
)";

constexpr const char* kClass = "menu bar test";

// The last menu selection BarProc saw: the low word of the message's wParam, and the menu from its
// lParam.
struct SSelection {
    uint32_t item = 0;
    int32_t menu = 0;
};
std::vector<uint32_t> g_commands;
SSelection g_selected;

int32_t BarProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == px::kWmCommand)
        g_commands.push_back(wParam);
    // A selection message whose low word is 0 names no item and is passed over, so the last real
    // selection is still there when the command arrives.
    if (message == px::kWmMenuSelect && (wParam & 0xFFFF) != 0)
        g_selected = SSelection {wParam & 0xFFFF, lParam};
    return px::DefWindowProc(window, message, wParam, lParam);
}

uint32_t g_now = 1000;
std::function<void()> g_turn;

uint32_t Clock()
{
    return g_now;
}

// Runs as the scrolling menu's turn hook: time moves on by 20 a turn without any real waiting,
// then the test's own step runs if one is set.
void Turn()
{
    g_now += 20;
    if (g_turn)
        g_turn();
}

class MenuBarTest : public testing::Test {
protected:
    // The spool environment is installed first, as MakeColourMenu takes it from the application.
    // The manifest is then built into a real resource file in the scratch folder and opened
    // read-only, so the menus are loaded the way resources are. When an ASSERT fails here, the
    // test body is skipped but TearDown still runs.
    void SetUp() override
    {
        previousSpool = CApplCore::appl_->SpoolEnv();
        spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(spool.get());
        CManifest manifest;
        std::string error;
        ASSERT_TRUE(manifest.Parse(kManifest, "m.manifest", folder.Path(), error)) << error;
        const std::string path = folder.Path() + "/menus.dat";
        ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
        env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(env->IsValid());
        sdltest::ResetLayer();
        g_commands.clear();
        g_selected = {};
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &BarProc));
        window = px::CreateWin(kClass, "bar", 100, 80, 400, 120, true, true, px::kNoWindow);
        // The window begins with an empty native menu; its item count shows which menus AddMenu
        // put on the bar.
        ASSERT_TRUE(px::SetMenu(window, px::CreateMenu()));
    }

    // Undoes SetUp from the users down to what they use: tracking ends and the menus go while
    // their window and resource environment still exist.
    void TearDown() override
    {
        px::EndMenuTracking();
        bar.DeleteAll();
        g_turn = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CTimer::SetClock(nullptr);
        px::DestroyWin(window);
        px::UnregisterWindowClass(kClass);
        sdltest::ResetLayer();
        env.reset();
        // The application gets its earlier environment back before the test's own is destroyed, so
        // it does not hold a dangling pointer.
        CApplCore::appl_->SetSpoolEnv(previousSpool);
        spool.reset();
    }

    // Adds the three menus in manifest order, giving bar entries 0 to 2. A failed ASSERT leaves
    // only this helper and the calling test goes on.
    void Fill()
    {
        for (const int32_t number : {2, 3, 4})
            ASSERT_EQ(bar.AddMenu(env.get(), number, window), kErrNone) << number;
    }

    // Answers whether the item at a position counted from 1 is disabled, and checks on the way
    // that the menu's own table and the native menu agree. For a scrolling-only menu the table
    // alone is read.
    static bool Disabled(CMenu& menu, int32_t position1)
    {
        const uint32_t i = uint32_t(position1 - 1);
        // The entries are read while the holder keeps the menu held, up to the return. The check
        // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        const CHolder hold(&menu);
        EXPECT_TRUE(hold.IsHeld());
        const bool table = (menu.Entries()[i].m_flags & CMenuItem::kItemDisabled) != 0;
        if (menu.m_menuFlags & CMenu::kMenuScrollingOnly)
            return table;
        const int32_t state = px::GetMenuState(menu.NativeMenu(), i, px::kMfByPosition);
        EXPECT_EQ(table, (state & px::kMfGrayed) != 0) << menu.Title() << " " << position1;
        return table;
    }

    // Builds a menu of three coloured items; the caller owns it. The scrolling-only flag is set
    // before Build, so that Build already runs with it.
    static CCoMenu* MakeColourMenu(bool scrollingOnly)
    {
        auto* menu = new CCoMenu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 4)), CMenuParms());
        if (scrollingOnly)
            menu->m_menuFlags = CMenu::kMenuScrollingOnly;
        EXPECT_EQ(menu->Build(), kErrNone);
        const CCoMenuItem items[] = {
            CCoMenuItem("Red", Code("red_"), 0, 0, CImVector(0xC02010u)),
            CCoMenuItem("Green", Code("gren"), 0, 0, CImVector(0x10A020u)),
            CCoMenuItem("Blue", Code("blue"), 0, 0, CImVector(0x2040E0u)),
        };
        for (const CCoMenuItem& item : items)
            EXPECT_TRUE(menu->AppendItem(item));
        return menu;
    }

    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> spool;
    ScratchFolder folder;
    std::unique_ptr<CResourceEnv> env;
    px::Window window = px::kNoWindow;
    // Declared last and so destroyed first, ahead of the environments above it.
    CMenuBar bar;
};

CMenu& MenuAt(CMenuBar& bar, uint32_t i)
{
    return *bar.Entries()[i];
}

} // namespace

TEST_F(MenuBarTest, MenusGoOnTheBarInOrderAndAMissingOneLeavesTheBarAsItWas)
{
    Fill();
    ASSERT_EQ(bar.Count(), 3u);
    // The scrolling-only menu is not on the native bar.
    EXPECT_EQ(px::GetMenuItemCount(px::GetMenu(window)), 2);
    EXPECT_STREQ(MenuAt(bar, 0).Title(), "File");
    EXPECT_STREQ(MenuAt(bar, 2).Title(), "Hidden");
    // The manifest has no menu 99, so the add fails and the count stays at 3.
    EXPECT_NE(bar.AddMenu(env.get(), 99, window), kErrNone);
    EXPECT_EQ(bar.Count(), 3u);
    EXPECT_TRUE(bar.DeleteAll());
    EXPECT_EQ(bar.Count(), 0u);
    EXPECT_EQ(px::GetMenuItemCount(px::GetMenu(window)), 0);
}

TEST_F(MenuBarTest, ACommandInTwoMenusIsEnabledAndDisabledInBoth)
{
    Fill();
    EXPECT_TRUE(Disabled(MenuAt(bar, 0), 2));
    EXPECT_FALSE(Disabled(MenuAt(bar, 1), 2));
    // The false answer is no sign that nothing happened: the checks after each call find the item
    // changed in both menus. Save starts out disabled in File only, so enabling has to change one
    // menu and disabling both.
    EXPECT_FALSE(bar.EnableItem(Code("save"), true));
    EXPECT_FALSE(Disabled(MenuAt(bar, 0), 2));
    EXPECT_FALSE(Disabled(MenuAt(bar, 1), 2));
    EXPECT_FALSE(bar.EnableItem(Code("save"), false));
    EXPECT_TRUE(Disabled(MenuAt(bar, 0), 2));
    EXPECT_TRUE(Disabled(MenuAt(bar, 1), 2));
    // Others keep their state.
    EXPECT_FALSE(Disabled(MenuAt(bar, 0), 1));
    EXPECT_TRUE(Disabled(MenuAt(bar, 0), 3));
}

TEST_F(MenuBarTest, AKeyInTwoMenusIsFoundInTheOneNearerTheStart)
{
    Fill();
    uint32_t command = 0;
    // Both Open and Again carry this key; File was added first, so open is the answer.
    EXPECT_TRUE(bar.FindKeyEquivalent('O', command, 0, false, false, true));
    EXPECT_EQ(command, Code("open"));
    EXPECT_TRUE(bar.FindKeyEquivalent('K', command, 0, false, false, true));
    EXPECT_EQ(command, Code("snap"));
    // Far is in the scrolling-only menu, so keys are also looked up in menus that the native bar
    // does not show.
    EXPECT_TRUE(bar.FindKeyEquivalent('J', command, 0, false, false, true));
    EXPECT_EQ(command, Code("far_"));
    // Cleared so that the check below shows that a failed search leaves the caller's command
    // alone.
    command = 0;
    EXPECT_FALSE(bar.FindKeyEquivalent('K', command, 0, true, false, true));
    EXPECT_FALSE(bar.FindKeyEquivalent('X', command, 0, false, false, true));
    EXPECT_EQ(command, 0u);
    // The first menu's disabled 'save' lets nothing answer for Ctrl+S.
    EXPECT_FALSE(bar.FindKeyEquivalent('S', command, 0, false, false, true));
}

TEST_F(MenuBarTest, DisablingAllAndEnablingAllLeavesEveryItemEnabled)
{
    Fill();
    EXPECT_FALSE(bar.EnableAllItems(false));
    for (uint32_t m = 0; m < bar.Count(); ++m)
        for (int32_t p = 1; p <= int32_t(MenuAt(bar, m).Count()); ++p)
            EXPECT_TRUE(Disabled(MenuAt(bar, m), p)) << m << " " << p;
    // Enabling all does not bring back the earlier states: Save and Close, disabled in the
    // manifest, end up enabled too.
    EXPECT_FALSE(bar.EnableAllItems(true));
    for (uint32_t m = 0; m < bar.Count(); ++m)
        for (int32_t p = 1; p <= int32_t(MenuAt(bar, m).Count()); ++p)
            EXPECT_FALSE(Disabled(MenuAt(bar, m), p)) << m << " " << p;
}

TEST_F(MenuBarTest, CommandOfAnswersOnlyForAMenuOfTheBarAndAPositionInsideIt)
{
    Fill();
    const int32_t edit = MenuAt(bar, 1).NativeMenu();
    uint32_t command = 0;
    EXPECT_TRUE(bar.CommandOf(command, edit, 3));
    EXPECT_EQ(command, Code("snap"));
    command = 0;
    // Edit has three items, so 0 and 4 lie just outside at either end; the last value is the
    // largest int32_t, where adding one would overflow.
    for (const int32_t position : {0, 4, -1, 0x7FFFFFFF})
        EXPECT_FALSE(bar.CommandOf(command, edit, position)) << position;
    EXPECT_FALSE(bar.CommandOf(command, px::kNoMenu, 1));
    // A number that belongs to no menu of the bar, tried with a position that would be valid in
    // Edit.
    EXPECT_FALSE(bar.CommandOf(command, edit + 1000, 1));
    EXPECT_EQ(command, 0u);
}

// Goes the whole way with the mouse: a press on the bar opens Edit, a click on Snap sends the
// selection and the command to BarProc, and CommandOf turns the two recorded values into a command
// code.
TEST_F(MenuBarTest, ASelectionOnTheDrawnBarMapsToItsItemsCommand)
{
    Fill();
    // Handles everything queued so far. The popup window can be looked up only after the press
    // that opens it has been through here.
    const auto pump = [] {
        px::Msg msg;
        while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
    };
    // Gives the item's middle in screen coordinates; positions here count from 0.
    const auto centre = [&](px::Window w, px::Menu m, int32_t position) {
        tagRECT r;
        EXPECT_TRUE(px::GetMenuItemRect(w, m, position, r)) << position;
        return tagPOINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The point is a copy, so turning it into the target's client coordinates leaves the caller's
    // point fit for the release as well.
    const auto button = [&](px::Window target, tagPOINT p, bool down) {
        px::ScreenToClient(target, p);
        sdltest::PushMotion(target, p.x, p.y);
        sdltest::PushButton(target, SDL_BUTTON_LEFT, down, p.x, p.y);
    };
    pump();
    button(window, centre(window, px::GetMenu(window), 1), true);
    pump();
    const px::Menu edit = MenuAt(bar, 1).NativeMenu();
    const px::Window popup = px::MenuPopupWindow(edit);
    ASSERT_NE(popup, px::kNoWindow);
    const tagPOINT snap = centre(window, edit, 2);
    button(popup, snap, true);
    button(popup, snap, false);
    pump();
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_selected.menu, edit);
    uint32_t command = 0;
    // The command message carries a position counted from 1: Snap, clicked as item 2, has to
    // arrive as 3 to give this code.
    EXPECT_TRUE(bar.CommandOf(command, g_selected.menu, int32_t(g_commands[0])));
    EXPECT_EQ(command, Code("snap"));
}

TEST(CoMenuItem, IsA44ByteUnitThatSortsByTextInNaturalOrder)
{
    CCoMenuItemTable table(CDynParms(0, 4));
    const CCoMenuItem items[] = {
        CCoMenuItem("Track 10", 1, 0, 0, CImVector(0x110000u)),
        CCoMenuItem("Track 9", 2, 0, 0, CImVector(0x220000u)),
        CCoMenuItem("Alpha", 3, 0, 0, CImVector(0x330000u)),
    };
    for (const CCoMenuItem& item : items)
        ASSERT_TRUE(table.Append(&item));
    // Natural order compares runs of digits as numbers, so 9 comes before 10, where comparing
    // character by character would put "Track 10" first. The colour check shows that the sort
    // moves whole items and not just their texts.
    table.Sort(&CompareCoItemTexts);
    EXPECT_STREQ(table[0].Text(), "Alpha");
    EXPECT_STREQ(table[1].Text(), "Track 9");
    EXPECT_EQ(table[1].Color().Get(), 0x220000u);
    EXPECT_STREQ(table[2].Text(), "Track 10");
    EXPECT_EQ(CompareCoItemTexts(items[0], items[0]), 0);
}

TEST_F(MenuBarTest, ColourItemsShowTheirOwnSwatchBeforeTheirText)
{
    // Owned by the test body, so the menu is gone before TearDown destroys the spool environment
    // it was made in.
    std::unique_ptr<CCoMenu> menu(MakeColourMenu(false));
    ASSERT_EQ(menu->Count(), 3u);
    // Blue, the item appended last, is the current colour.
    EXPECT_EQ(menu->CurrentColor().Get(), 0x2040E0u);
    const uint32_t colours[] = {0xFFC02010u, 0xFF10A020u, 0xFF2040E0u};
    for (int32_t i = 0; i < 3; ++i) {
        px::MenuItem item;
        ASSERT_TRUE(px::GetMenuItem(menu->NativeMenu(), i, item));
        ASSERT_TRUE(item.bitmap) << i;
        const CArgbSurface& b = *item.bitmap;
        const int32_t h = b.Height();
        ASSERT_GT(h, 4);
        EXPECT_GT(b.Width(), 2 * h) << i;
        // The swatch is a square as high as the bitmap: both its corners have the item's colour,
        // and the first column after it, x = h, is already menu background.
        EXPECT_EQ(b.Pixel(0, 0), colours[i]) << i;
        EXPECT_EQ(b.Pixel(h - 1, h - 1), colours[i]) << i;
        EXPECT_EQ(b.Pixel(h, 0), px::kMenuColour) << i;
        // The text is set after the swatch.
        int32_t inked = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = h; x < b.Width(); ++x)
                inked += (b.Pixel(x, y) & 0xFFFFFFu) < 0x808080u;
        EXPECT_GT(inked, 5) << i;
        uint32_t command = 0;
        EXPECT_TRUE(menu->CommandAt(command, i + 1));
    }
    // Refilling starts again from an empty menu.
    EXPECT_TRUE(menu->RemoveAllItems());
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 0);
}

TEST_F(MenuBarTest, AScrollingOnlyColourMenuShowsTheSwatchInItsCheckBoxFollowedByTheText)
{
    std::unique_ptr<CCoMenu> menu(MakeColourMenu(true));
    CScrollingMenu& pop = menu->ScrollingMenu();
    ASSERT_EQ(pop.EntryCount(), 3);
    CTimer::SetClock(&Clock);
    CScrollingMenu::SetTurnHook(&Turn);
    bool looked = false;
    // The popup can be looked at only while Track is running, so the checks sit in the turn hook.
    // Turns before it opens are passed over, and the flag lets the checks run once.
    g_turn = [&] {
        if (looked || !pop.IsOpen())
            return;
        looked = true;
        const CArgbSurface* s = px::WinSurface(pop.Window());
        ASSERT_NE(s, nullptr);
        const int32_t row = pop.RowHeight();
        const uint32_t colours[] = {0xC02010u, 0x10A020u, 0x2040E0u};
        for (int32_t r = 0; r < 3; ++r) {
            // Rows start one pixel down and follow each other without gaps: with a row height of
            // 20, the middle of row 2 is 1 + 40 + 10 = 51. The check box is as wide as the row is
            // high, so the text is looked for from 1 + row onwards.
            const int32_t cy = 1 + r * row + row / 2;
            EXPECT_EQ(s->Pixel(1 + row / 2, cy) & 0xFFFFFFu, colours[r]) << r;
            int32_t inked = 0;
            for (int32_t y = 1 + r * row; y < 1 + (r + 1) * row; ++y)
                for (int32_t x = 1 + row; x < 1 + row + 40; ++x)
                    inked += (s->Pixel(x, y) & 0xFFFFFFu) < 0x808080u;
            EXPECT_GT(inked, 5) << r;
        }
        // Escape ends the tracking, which lets Track return to the test.
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        SDL_PumpEvents();
    };
    int32_t key = -1;
    bool inSubmenu = false;
    pop.Track(window, 10, 10, &key, 240, 0, CScrollingMenu::kOpenRight, 0, &inSubmenu);
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    EXPECT_TRUE(looked);
    // Leaving by Escape chooses nothing, so no positive key comes back.
    EXPECT_LE(key, 0);
}
