// Menus from "menu" resources written by the resource tool: loading and its refusals, display texts
// and key equivalents, marks, enabling and renaming in both views, growing and shrinking the table,
// the natural text order and the native side on a window's menu bar.
#include "application/ui/Menu.h"
#include "application/ui/DeleteGuard.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuBar.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/MenuRecord.h"
#include "tools/restool/ResBuild.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads menus from a resource file that the fixture builds for each test, and compares what the
// item table, the native menu and the scrolling menu's entries say about the same items. Code
// packs four characters with the first in the top byte, so "undo" is 0x756E646F, and lets the
// tests name commands as the manifest does. Positions come in two kinds: ItemCommand and the
// native by-position calls count from 0, while ItemPosition, CommandAt, CheckItem and the entry
// keys count from 1. Load hands the menu to the test, which deletes it before TearDown destroys
// the window and the resource environment.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint8_t(c[3]);
}

// Menu 1 has the command "mark" twice, at positions 3 and 6, the second time disabled, for the
// tests on shared commands. Menu 2 allows a single mark while menu 3 is multicheck, and menu 4 has
// no growth, so its table is full from the start.
constexpr const char* kManifest = R"(
menu 1 "Edit"
    header "Edit" 103 - 7 -1
    item "Undo" "z" - haskey|control|shift undo
    item "Redo" "Y" - haskey|control redo
    item "Mark" - - checkable mark
    item "" - - separator 0
    item "Plain" - - - plai
    item "Second" - - checkable|disabled mark
    item "Optioned" "o" - haskey|option opti
end
menu 2 "Pop"
    header "Pop" 0 scrolling 0 -1
    item "One" - - checkable one_
    item "Two" - - checkable two_
    item "Three" - - checkable thre
    item "Four" - - disabled four
end
menu 3 "Multi"
    header "Multi" 0 multicheck 0 -1
    item "A" - - checkable aaaa
    item "B" - - checkable bbbb
    item "C" - - checkable cccc
end
menu 4 "Fixed"
    header "Fixed" 0 - 0 -1 grow 0
    item "Only" - - - only
end
menu 5 "Keys"
    header "Keys" 0 scrolling 0 -1
    item "Quoted digits" - - - "0001"
    item "Number" - - - 0001
    item "Code" - - - 003C
end
)";

constexpr const char* kClass = "menu test";

// The commands the test window received from its menu bar.
std::vector<uint32_t> g_commands;

// For a bar menu, wParam is the chosen item's id, which is its position counted from 1 and not its
// four-character command; CommandAt turns it into the command. The message still goes on to the
// default handling.
int32_t CommandProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == px::kWmCommand)
        g_commands.push_back(wParam);
    return px::DefWindowProc(window, message, wParam, lParam);
}

// Builds a raw menu header, so that a test can store sizes that contradict each other. The words
// lie in the order unit, capacity, growth, count, which differs from the order of the parameters.
std::string Header(uint32_t unit, uint32_t capacity, uint32_t count, uint32_t growth = 1)
{
    std::string h(menures::kHeaderBytes, '\0');
    const uint32_t words[4] = {unit, capacity, growth, count};
    // Writes each word with its highest byte first: a unit of 40 becomes the bytes 0, 0, 0, 40 at
    // offsets 0 to 3, and the count ends at offset 15.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            h[size_t(4 * i + b)] = char(words[i] >> (24 - 8 * b));
    // Replaces three bytes by three, so the header keeps its fixed size and the zero bytes after
    // the title end it.
    h.replace(menures::kTitleAt, 3, "Bad");
    return h;
}

class MenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The new spool environment becomes current before the resource environment is opened, and
        // TearDown undoes this in the reverse order.
        previousSpool = CApplCore::appl_->SpoolEnv();
        spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(spool.get());
        CManifest manifest;
        std::string error;
        ASSERT_TRUE(manifest.Parse(kManifest, "m.manifest", folder.Path(), error)) << error;
        path = folder.Path() + "/menus.dat";
        ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
        // Opened for writing as well, because some tests store further, deliberately odd menus in
        // the same file.
        env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermReadWrite);
        ASSERT_TRUE(env->IsValid());
        sdltest::ResetLayer();
        g_commands.clear();
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &CommandProc));
        // The window and its empty bar must exist before Load is called, since a loaded menu is
        // attached to the bar of the window passed in.
        window = px::CreateWin(kClass, "menus", 100, 80, 300, 120, true, true, px::kNoWindow);
        bar = px::CreateMenu();
        ASSERT_TRUE(px::SetMenu(window, bar));
    }

    void TearDown() override
    {
        // Ends a pull-down that a test may have left open, before the window it belongs to is
        // destroyed.
        px::EndMenuTracking();
        px::DestroyWin(window);
        px::UnregisterWindowClass(kClass);
        sdltest::ResetLayer();
        // The resource environment goes while its spool environment is still current; the
        // application gets its old pointer back before the object it would otherwise point to is
        // freed.
        env.reset();
        CApplCore::appl_->SetSpoolEnv(previousSpool);
        spool.reset();
    }

    // A failed load is recorded but does not stop the test, so callers assert that the result is
    // not null before using it. The caller owns the menu.
    CMenu* Load(int32_t number)
    {
        CMenu* menu = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(env.get(), number, menu, window), kErrNone) << number;
        return menu;
    }

    std::string NativeText(const CMenu& menu, int32_t position0) const
    {
        std::string text;
        EXPECT_TRUE(px::GetMenuString(menu.NativeMenu(), uint32_t(position0), px::kMfByPosition, text));
        return text;
    }

    bool NativeChecked(const CMenu& menu, int32_t position0) const
    {
        return (px::GetMenuState(menu.NativeMenu(), uint32_t(position0), px::kMfByPosition) & px::kMfChecked)
            != 0;
    }

    // The first argument of AccessChecked selects reading with 0 and writing with 1. The value
    // starts at 0xFF, which is neither answer, so a call that wrote nothing cannot pass for an
    // unchecked entry.
    static uint8_t EntryChecked(CMenu& menu, int32_t key)
    {
        uint8_t value = 0xFF;
        EXPECT_TRUE(menu.ScrollingMenu().AccessChecked(0, key, value));
        return value;
    }

    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> spool;
    ScratchFolder folder;
    std::string path;
    std::unique_ptr<CResourceEnv> env;
    px::Window window = px::kNoWindow;
    px::Menu bar = px::kNoMenu;
};

TEST_F(MenuTest, AMenuReadsBackWithItsHeaderFieldsAndItems)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    CDeleteGuard<CMenu> guard(&menu);
    EXPECT_STREQ(menu->Title(), "Edit");
    EXPECT_EQ(menu->m_tag, 103);
    EXPECT_EQ(menu->m_menuFlags, 0u);
    EXPECT_EQ(menu->m_extra1, 7);
    EXPECT_EQ(menu->m_extra2, -1);
    EXPECT_EQ(menu->Count(), 7u);
    EXPECT_EQ(menu->GrowthStep(), 1u);
    // ItemCommand counts from 0 and ItemPosition from 1, which leaves 0 free to mean "not found".
    // For a command used twice the first position is given: "mark" answers 3, not 6.
    EXPECT_EQ(menu->ItemCommand(0), Code("undo"));
    EXPECT_EQ(menu->ItemPosition(Code("plai")), 5);
    EXPECT_EQ(menu->ItemPosition(Code("mark")), 3);
    EXPECT_EQ(menu->ItemPosition(Code("none")), 0);
    uint32_t command = 0;
    EXPECT_TRUE(menu->CommandAt(command, 2));
    EXPECT_EQ(command, Code("redo"));
    EXPECT_TRUE(menu->m_attached);
    // Attached at the end of the bar, titled, with its items.
    ASSERT_EQ(px::GetMenuItemCount(bar), 1);
    EXPECT_EQ(px::GetSubMenu(bar, 0), menu->NativeMenu());
    std::string title;
    EXPECT_TRUE(px::GetMenuString(bar, 0, px::kMfByPosition, title));
    EXPECT_EQ(title, "Edit");
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 7);
    // Deleting through the guard also clears the test's own pointer, and the menu takes its title
    // off the bar as it goes.
    guard.DeleteNow();
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(px::GetMenuItemCount(bar), 0);
}

// A command of four digits is a number unless it is quoted: then it is the code of those characters.
TEST_F(MenuTest, AQuotedCommandOfDigitsIsACode)
{
    CMenu* menu = Load(5);
    ASSERT_NE(menu, nullptr);
    CDeleteGuard<CMenu> guard(&menu);
    ASSERT_EQ(menu->Count(), 3u);
    EXPECT_EQ(menu->ItemCommand(0), Code("0001"));
    // Unquoted 0001 is the number 1, whereas the quoted form above is four digit characters,
    // 0x30303031. The unquoted 003C below is not all digits, so it stays a code.
    EXPECT_EQ(menu->ItemCommand(1), 1u);
    EXPECT_EQ(menu->ItemCommand(2), Code("003C"));
}

TEST_F(MenuTest, ABadUnitSizeOrACapacityBelowTheCountFailsWith16AndLeavesNoMenu)
{
    const std::string item(menures::kItemBytes, 'x');
    // Each stored menu breaks one rule: the first has a unit of 39 where 40 is expected, the
    // second a capacity of 1 for a count of 2.
    ASSERT_EQ(menures::StoreMenu(*env, *spool.get(), Header(39, 1, 1), item, CResRef("menu", 10)), kErrNone);
    ASSERT_EQ(
        menures::StoreMenu(*env, *spool.get(), Header(40, 1, 2), item + item, CResRef("menu", 11)), kErrNone);
    for (const int32_t number : {10, 11}) {
        // Starts as a pointer that is not null and is never followed, so the null found afterwards
        // must have been written by the failing call.
        CMenu* menu = reinterpret_cast<CMenu*>(uintptr_t(1));
        EXPECT_EQ(CMenu::CreateMenuFromRes(env.get(), number, menu, window), kErrParam) << number;
        EXPECT_EQ(menu, nullptr);
    }
    EXPECT_EQ(px::GetMenuItemCount(bar), 0);
    // A missing resource fails too; the good ones still load afterwards.
    CMenu* menu = nullptr;
    EXPECT_NE(CMenu::CreateMenuFromRes(env.get(), 99, menu, window), kErrNone);
    EXPECT_EQ(menu, nullptr);
    menu = Load(1);
    EXPECT_NE(menu, nullptr);
    delete menu;
}

TEST_F(MenuTest, ACapacityOrCountBeyondTheStoredItemsIsRefusedBeforeTheItemsAreMade)
{
    // Items the header's capacity or count asks for but the resource does not hold, or a growth
    // step of millions of items: refused when the header is read, so that neither loading form makes
    // or walks them; a menu stored whole loads.
    const std::string item(menures::kItemBytes, 'x');
    // One item is stored in each case. The first three rows claim more than that, in the capacity,
    // the count or both; the fourth has an excessive growth step. The last shows that a large step
    // of 0xFFFF is still accepted.
    const struct {
        uint32_t capacity;
        uint32_t count;
        uint32_t growth;
        int32_t expected;
    } cases[] = {
        {1000, 1000, 1, kErrInvalidFormat},
        {1000, 1, 1, kErrInvalidFormat},
        {3, 2, 1, kErrInvalidFormat},
        {1, 1, 0x040000FF, kErrInvalidFormat},
        {1, 1, 0xFFFF, kErrNone},
    };
    int32_t number = 20;
    for (const auto& c : cases) {
        // A fresh resource number for each case keeps one stored menu from being found in place of
        // another.
        ASSERT_EQ(menures::StoreMenu(*env, *spool.get(), Header(40, c.capacity, c.count, c.growth), item,
                      CResRef("menu", number)),
            kErrNone);
        CMenu* menu = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(env.get(), number, menu, window), c.expected) << c.count;
        // The pointer is null exactly when the load is refused, so deleting it below is harmless
        // in both cases.
        EXPECT_EQ(menu == nullptr, c.expected != kErrNone);
        delete menu;
        menu = nullptr;
        // The second loading form takes the resource reference and the storage parameters
        // directly. It has to agree with the first on acceptance, though the exact error is not
        // compared.
        const CMenuParms parms(true, CResRef("menu", number, false), CSmRef(0xFFFFFFFFu, 0xFFFFFFFFu),
            &CMenu::MenuStorageP, CSpoolSys::SSCFProc, 0x3fffffff);
        EXPECT_EQ(CMenu::LoadMenuFromRes(menu, CMenuCreation(env.get(), CDynParms(0, 1)), parms) == kErrNone,
            c.expected == kErrNone)
            << c.count;
        if (menu) {
            EXPECT_EQ(menu->Count(), c.count);
        }
        delete menu;
        ++number;
    }
}

TEST_F(MenuTest, AnUnsuitableSpoolSystemIsRefused)
{
    CMenu* menu = nullptr;
    // No environment at all and one of the wrong kind are told apart: null gives kErrStatus, a
    // plain spool environment that is not a resource environment gives kErrType.
    EXPECT_EQ(
        CMenu::LoadMenuFromRes(menu, CMenuCreation(nullptr, CDynParms(0, 1)), CMenuParms()), kErrStatus);
    EXPECT_EQ(CMenu::LoadMenuFromRes(
                  menu, CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1)), CMenuParms()),
        kErrType);
    EXPECT_EQ(menu, nullptr);
}

TEST_F(MenuTest, AScrollingOnlyMenuIsNeverOnTheBarYetMarkedAttached)
{
    CMenu* menu = Load(2);
    ASSERT_NE(menu, nullptr);
    // The flag is set although the bar stays empty, so for this kind of menu m_attached does not
    // prove that a title is on the bar.
    EXPECT_TRUE(menu->m_attached);
    EXPECT_EQ(px::GetMenuItemCount(bar), 0);
    EXPECT_EQ(menu->ScrollingMenu().EntryCount(), 4);
    uint8_t disabled = 0;
    // Entries are keyed by position from 1, so key 4 is "Four", whose disabled flag in the
    // manifest must have reached the scrolling menu.
    EXPECT_TRUE(menu->ScrollingMenu().AccessDisabled(0, 4, disabled));
    EXPECT_EQ(disabled, 1);
    delete menu;
}

TEST_F(MenuTest, TrackingAMenuThatIsNotScrollingOnlyShowsNothing)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    uintptr_t command = 0;
    int32_t position = 0;
    bool sub = true;
    // The refusal comes before any menu window opens, so the call returns at once, the depth stays
    // 0 and no choice is recorded.
    EXPECT_FALSE(menu->TrackAt(tagPOINT {20, 20}, window, command, position, sub));
    EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 0);
    EXPECT_EQ(menu->m_lastChosen, 0);
    delete menu;
}

// Each turn of the tracking loop: the clock moves on and the scripted step runs.
uint32_t g_now = 1000;
std::function<void(int32_t)> g_turnScript;
int32_t g_turns = 0;

uint32_t TurnClock()
{
    return g_now;
}

// TrackAt does not return until its menu closes, so a script that fails to close it would hang the
// test. After 1000 turns Escape is pressed instead of running the script. The counter rises first,
// so scripts see turn 1 as the first.
void TrackTurn()
{
    g_now += 10;
    if (++g_turns > 1000)
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
    else if (g_turnScript)
        g_turnScript(g_turns);
}

TEST_F(MenuTest, TrackingAScrollingOnlyMenuReturnsTheChosenItemAndMarksIt)
{
    CMenu* menu = Load(2);
    ASSERT_NE(menu, nullptr);
    CTimer::SetClock(&TurnClock);
    CScrollingMenu::SetTurnHook(&TrackTurn);
    g_turns = 0;
    // Runs inside TrackAt, the one time at which the menu's window exists and can be measured.
    g_turnScript = [&](int32_t turn) {
        CScrollingMenu& shown = menu->ScrollingMenu();
        if (turn == 1) {
            tagRECT r;
            ASSERT_TRUE(px::WinRect(shown.Window(), r));
            EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 1);
            EXPECT_EQ(CScrollingMenu::OuterOwnerWindow(), window);
            // These locals hide the outer ones of the same names, so the nested call, refused
            // because a menu is already open, cannot disturb the results checked at the end.
            uintptr_t command = 0;
            int32_t position = 0;
            bool sub = false;
            EXPECT_FALSE(menu->TrackAt(tagPOINT {0, 0}, window, command, position, sub));
            // Points into the second row: with a row height of 20 that is 1 + 20 + 4 = 25 pixels
            // below the window's top.
            px::HeadlessSetCursor(r.left + 5, r.top + 1 + shown.RowHeight() + 4);
        } else if (turn == 2) {
            // The key waits for the next turn, which gives the loop time to notice the cursor and
            // select the row.
            px::HeadlessSetKeyDown(0x0D, true);
        }
    };
    uintptr_t command = 0;
    int32_t position = 0;
    bool sub = true;
    EXPECT_TRUE(menu->TrackAt(tagPOINT {150, 120}, window, command, position, sub));
    // Key state is global, so the key is released by hand or it would still count as down for
    // later tracking.
    px::HeadlessSetKeyDown(0x0D, false);
    // Shows that the script's choice ended the tracking and not the Escape of the turn limit.
    EXPECT_LT(g_turns, 1000);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(menu->m_lastChosen, 2);
    EXPECT_EQ(command, Code("two_"));
    EXPECT_FALSE(sub);
    // Position 2 counted from 1 is native position 1. Choosing a checkable item marks it without a
    // separate call to CheckItem.
    EXPECT_TRUE(NativeChecked(*menu, 1));
    EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 0);
    // The script refers to this test's locals, so it is dropped before they go out of scope.
    g_turnScript = nullptr;
    CScrollingMenu::SetTurnHook(nullptr);
    CTimer::SetClock(nullptr);
    delete menu;
}

TEST_F(MenuTest, KeyEquivalentsAreShownWithTheirModifiersAndFoundByCaseAndModifiers)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    // The suffix follows a space and a tab, and its letter is shown as a capital even where the
    // manifest has a small one, as "z" here.
    EXPECT_EQ(NativeText(*menu, 0), "Undo \tCtrl+Shift+Z");
    EXPECT_EQ(NativeText(*menu, 1), "Redo \tCtrl+Y");
    EXPECT_EQ(NativeText(*menu, 6), "Optioned \tAlt+O");
    struct SCase {
        uint8_t key;
        bool alt, shift, control;
        uint32_t found;
    };
    // The modifiers must match exactly: Control+Z without Shift does not find the item that wants
    // both. With Shift either case of the letter will do, but 'y' without Shift does not match the
    // stored 'Y'. Combinations with Alt find nothing, although the item's text shows Alt+O, and
    // key 0 matches no item.
    const SCase cases[] = {
        {'z', false, true, true, Code("undo")},
        {'Z', false, true, true, Code("undo")},
        {'Z', true, true, true, 0},
        {'Z', false, false, true, 0},
        {'Z', false, false, false, 0},
        {'Y', false, false, true, Code("redo")},
        {'y', false, false, true, 0},
        {'O', true, false, false, 0},
        {'o', true, false, false, 0},
        {0, false, false, true, 0},
    };
    for (const SCase& c : cases) {
        uint32_t command = 0;
        const bool found = menu->FindKeyEquivalent(c.key, command, 0, c.alt, c.shift, c.control);
        EXPECT_EQ(found, c.found != 0) << c.key << c.alt << c.shift << c.control;
        if (found) {
            EXPECT_EQ(command, c.found);
        }
    }
    // A disabled item is not found.
    menu->EnableItem(Code("undo"), false);
    uint32_t command = 0;
    // The same key and modifiers found the item in the table of cases, so the disabling alone
    // accounts for the miss.
    EXPECT_FALSE(menu->FindKeyEquivalent('Z', command, 0, false, true, true));
    delete menu;
}

TEST_F(MenuTest, CheckingAnItemOfASingleMarkMenuClearsEveryOtherMark)
{
    CMenu* menu = Load(2);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->CheckItem(1, true, CMenu::EMarks::kNativeAndScrolling));
    // The second mark must remove the first from both views, since kNativeAndScrolling changes the
    // entries along with the native items.
    ASSERT_TRUE(menu->CheckItem(2, true, CMenu::EMarks::kNativeAndScrolling));
    EXPECT_EQ(EntryChecked(*menu, 1), 0);
    EXPECT_EQ(EntryChecked(*menu, 2), 1);
    // A mark set on a non-checkable item by hand goes too.
    px::CheckMenuItem(menu->NativeMenu(), 4, px::kMfChecked);
    uint8_t one = 1;
    // With 1 as its first argument the call writes the value, giving the entry the same stray mark
    // as the native item.
    menu->ScrollingMenu().AccessChecked(1, 4, one);
    uint32_t command = 0;
    ASSERT_TRUE(menu->CheckItem(3, true, CMenu::EMarks::kNativeAndScrolling, &command));
    EXPECT_EQ(command, Code("thre"));
    // The new mark on item 3 has to clear items 2 and 4 alike, so clearing looks at all positions
    // and not just the checkable ones.
    for (int32_t p = 1; p <= 4; ++p) {
        EXPECT_EQ(NativeChecked(*menu, p - 1), p == 3) << p;
        EXPECT_EQ(EntryChecked(*menu, p), p == 3 ? 1 : 0) << p;
    }
    // Without mirroring the entries stay.
    ASSERT_TRUE(menu->CheckItem(1, true, CMenu::EMarks::kNative));
    EXPECT_TRUE(NativeChecked(*menu, 0));
    // The two views now differ on purpose: the native mark has moved to item 1 and the entries
    // still show item 3.
    EXPECT_EQ(EntryChecked(*menu, 3), 1);
    delete menu;
}

TEST_F(MenuTest, AMultiCheckMenuKeepsItsMarksAndANonCheckableItemGetsNone)
{
    CMenu* menu = Load(3);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->CheckItem(1, true, CMenu::EMarks::kNative));
    ASSERT_TRUE(menu->CheckItem(3, true, CMenu::EMarks::kNative));
    EXPECT_TRUE(NativeChecked(*menu, 0));
    EXPECT_TRUE(NativeChecked(*menu, 2));
    delete menu;
    menu = Load(1);
    ASSERT_NE(menu, nullptr);
    uint32_t command = 0;
    // Asking to mark an item that is not checkable still succeeds and reports its command; the
    // mark alone is withheld. A true result therefore does not prove that a mark was set.
    ASSERT_TRUE(menu->CheckItem(5, true, CMenu::EMarks::kNative, &command));
    EXPECT_EQ(command, Code("plai"));
    EXPECT_FALSE(NativeChecked(*menu, 4));
    EXPECT_TRUE(menu->CheckItemNamed("Mark"));
    EXPECT_TRUE(NativeChecked(*menu, 2));
    EXPECT_FALSE(menu->CheckItemNamed("Nothing"));
    delete menu;
}

TEST_F(MenuTest, EnablingChangesEveryItemOfTheCommandInItsOwnView)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    // The result is false here and below although the items do change, so it must not be read as
    // success. Both items with the command change, at native positions 2 and 5.
    EXPECT_FALSE(menu->EnableItem(Code("mark"), true));
    EXPECT_EQ(px::GetMenuState(menu->NativeMenu(), 5, px::kMfByPosition) & px::kMfGrayed, 0);
    EXPECT_FALSE(menu->EnableItem(Code("mark"), false));
    EXPECT_NE(px::GetMenuState(menu->NativeMenu(), 2, px::kMfByPosition) & px::kMfGrayed, 0);
    EXPECT_NE(px::GetMenuState(menu->NativeMenu(), 5, px::kMfByPosition) & px::kMfGrayed, 0);
    delete menu;
    // A scrolling-only menu changes its entries and leaves the native menu alone.
    menu = Load(2);
    ASSERT_NE(menu, nullptr);
    menu->EnableItem(Code("four"), true);
    uint8_t disabled = 1;
    EXPECT_TRUE(menu->ScrollingMenu().AccessDisabled(0, 4, disabled));
    EXPECT_EQ(disabled, 0);
    // The native item keeps the grey it was loaded with: for a scrolling-only menu the entries are
    // the view that counts.
    EXPECT_NE(px::GetMenuState(menu->NativeMenu(), 3, px::kMfByPosition) & px::kMfGrayed, 0);
    delete menu;
}

TEST_F(MenuTest, RenamingADisabledItemEnablesItAndDropsItsKeySuffix)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    menu->EnableItem(Code("undo"), false);
    EXPECT_NE(px::GetMenuState(menu->NativeMenu(), 0, px::kMfByPosition) & px::kMfGrayed, 0);
    // The renamed native item loses its suffix and its grey but keeps its id, so choosing it still
    // leads to the same command.
    EXPECT_FALSE(menu->SetItemText(Code("undo"), "Undo Typing"));
    EXPECT_EQ(NativeText(*menu, 0), "Undo Typing");
    EXPECT_EQ(px::GetMenuState(menu->NativeMenu(), 0, px::kMfByPosition) & px::kMfGrayed, 0);
    EXPECT_EQ(px::GetMenuItemID(menu->NativeMenu(), 0), 1u);
    uint32_t command = 0;
    // The key equivalent lives in the item table and not in the displayed text, so it still works
    // once the suffix is gone.
    EXPECT_TRUE(menu->FindKeyEquivalent('Z', command, 0, false, true, true));
    delete menu;
}

TEST_F(MenuTest, AppendingToAFullTableWithoutGrowthFailsAndRemovingPastTheEndFails)
{
    CMenu* menu = Load(4);
    ASSERT_NE(menu, nullptr);
    // The single slot is taken and the growth step is 0, so the append must fail without leaving
    // an extra native item behind.
    EXPECT_FALSE(menu->AppendItem(CMenuItem("More", Code("more"), 0, 0)));
    EXPECT_EQ(menu->Count(), 1u);
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 1);
    // Positions count from 0 here, so in a table of one item position 1 is already past the end.
    EXPECT_FALSE(menu->RemoveItems(1, 1));
    EXPECT_EQ(menu->Count(), 1u);
    delete menu;

    menu = Load(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->AppendItem(CMenuItem("Extra", Code("extr"), 0, 0)));
    EXPECT_EQ(menu->Count(), 8u);
    EXPECT_EQ(NativeText(*menu, 7), "Extra");
    EXPECT_FALSE(menu->RemoveItems(9, 1));
    // A count that reaches too far is cut to what is there: from position 7 of 8 items, a request
    // for 5 removes one.
    ASSERT_TRUE(menu->RemoveItems(7, 5));
    EXPECT_EQ(menu->Count(), 7u);
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 7);
    EXPECT_TRUE(menu->RemoveAllItems());
    EXPECT_EQ(menu->Count(), 0u);
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 0);
    delete menu;
}

TEST_F(MenuTest, PositionsOutsideTheTableAnswerNothing)
{
    CMenu* menu = Load(4);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ItemCommand(0), Code("only"));
    uint32_t command = 7;
    // The value 0xFFFFFFFF is the telling one: adding 1 to it wraps to 0, which could slip through
    // a bounds check written that way.
    for (const uint32_t position0 : {1u, 2u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(menu->ItemCommand(position0), 0u) << position0;
    for (const int32_t position1 : {0, -1, 2, 1000})
        EXPECT_FALSE(menu->CommandAt(command, position1)) << position1;
    // A refused position leaves the caller's variable untouched, here at the 7 it started with.
    EXPECT_EQ(command, 7u);
    delete menu;
}

TEST_F(MenuTest, TheBarsPullDownShowsTheItemsAndChoosingOneDeliversItsCommand)
{
    CMenu* menu = Load(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->CheckItem(3, true, CMenu::EMarks::kNative));
    // Handles messages until the queue is empty and then returns, so that the effects of pushed
    // input can be checked directly afterwards.
    const auto pump = [] {
        px::Msg msg;
        while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
    };
    // Gives the middle of an item in screen coordinates, for a title on the bar as well as for a
    // row of the pull-down.
    const auto centre = [&](px::Menu m, int32_t position) {
        tagRECT r;
        EXPECT_TRUE(px::GetMenuItemRect(window, m, position, r)) << position;
        return tagPOINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The events need coordinates relative to their target window. The point is taken by value, so
    // the caller's copy stays in screen coordinates and can serve for both press and release.
    const auto button = [&](px::Window target, tagPOINT p, bool down) {
        px::ScreenToClient(target, p);
        sdltest::PushMotion(target, p.x, p.y);
        sdltest::PushButton(target, SDL_BUTTON_LEFT, down, p.x, p.y);
    };
    pump();
    button(window, centre(bar, 0), true);
    pump();
    // The pull-down's window exists only once the press on the title has been handled, hence the
    // pump before this call.
    const px::Window popup = px::MenuPopupWindow(menu->NativeMenu());
    ASSERT_NE(popup, px::kNoWindow);
    // The pull-down holds the texts with their key suffixes, the grey and the mark.
    px::MenuItem item;
    ASSERT_TRUE(px::GetMenuItem(menu->NativeMenu(), 0, item));
    EXPECT_EQ(item.text, "Undo \tCtrl+Shift+Z");
    ASSERT_TRUE(px::GetMenuItem(menu->NativeMenu(), 5, item));
    EXPECT_NE(item.flags & px::kMfGrayed, 0u);
    ASSERT_TRUE(px::GetMenuItem(menu->NativeMenu(), 2, item));
    EXPECT_NE(item.flags & px::kMfChecked, 0u);
    EXPECT_EQ(item.id, 3u);
    const tagPOINT redo = centre(menu->NativeMenu(), 1);
    button(popup, redo, true);
    button(popup, redo, false);
    pump();
    ASSERT_EQ(g_commands.size(), 1u);
    uint32_t command = 0;
    // The message carried id 2, and CommandAt, which counts from 1, turns that into "redo".
    EXPECT_TRUE(menu->CommandAt(command, int32_t(g_commands[0])));
    EXPECT_EQ(command, Code("redo"));
    delete menu;
}

TEST(MenuItemTexts, NaturalOrderComparesTheLastNumbers)
{
    struct SCase {
        const char* a;
        const char* b;
        int sign;
    };
    // Plain character order would put "x10" before "x9", because '1' sorts before '9'. Here 9 and
    // 10 compare as numbers, and texts without a number fall back to ordinary order.
    const SCase cases[] = {
        {"x9", "x10", -1},
        {"x10", "x9", 1},
        {"x10", "x10", 0},
        {"Layer 2 copy 3", "Layer 2 copy 12", -1},
        {"a", "b", -1},
        {"plain", "plain", 0},
    };
    for (const SCase& c : cases) {
        const CMenuItem a(c.a, 0, 0, 0);
        const CMenuItem b(c.b, 0, 0, 0);
        const int r = CompareItemTexts(&a, &b);
        // Only the sign of the comparison is promised, so it is reduced to -1, 0 or 1: a result of
        // -5 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    // Texts longer than an item holds are cut to 31 characters.
    const CMenuItem longer("0123456789012345678901234567890123456789", 0, 0, 0);
    EXPECT_EQ(std::string(longer.Text()).size(), 31u);
}

TEST_F(MenuTest, ATableOfItemsSortsInNaturalOrder)
{
    CMenuItemTable table(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 4)), CMenuParms());
    ASSERT_TRUE(table.IsValid());
    // The table's storage is held for the rest of the test, so the pointers that Entries returns
    // can be read directly.
    CHolder hold(&table, true);
    ASSERT_TRUE(hold.IsHeld());
    // Appended in an order that is wrong both naturally and by characters, so a Sort that did
    // nothing would be noticed.
    for (const char* text : {"x10", "x9", "x1"}) {
        const CMenuItem item(text, 0, 0, 0);
        ASSERT_TRUE(table.Append(&item));
    }
    ASSERT_TRUE(table.Sort(&CompareItemTexts));
    EXPECT_STREQ(table.Entries()[0].Text(), "x1");
    EXPECT_STREQ(table.Entries()[1].Text(), "x9");
    EXPECT_STREQ(table.Entries()[2].Text(), "x10");
    const CMenuItem blank("", 0, 0, 0);
    // The request runs past the end of the table, which does not grow for it: the answer is 3, the
    // table's size, and the last entry is blank.
    EXPECT_EQ(table.Fill(1, &blank, 10), 3u);
    EXPECT_STREQ(table.Entries()[2].Text(), "");
    // Asking for 10 of 3 entries removes them all and succeeds. The same start position then
    // fails, because an empty table has no entry 0.
    EXPECT_TRUE(table.RemoveAt(0, 10));
    EXPECT_FALSE(table.RemoveAt(0, 1));
}

} // namespace
