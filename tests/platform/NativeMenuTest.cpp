// The menu calls: items by position and by command, state, check marks, ownership of submenus and of
// a window's menu.
#include "platform/NativeMenu.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The texts of the menu's items in order.
std::vector<std::string> Texts(px::Menu menu)
{
    // Empty when the menu has no items, and also for px::kNoMenu, whose item count is -1, so the
    // loop never starts.
    std::vector<std::string> texts;
    for (int32_t i = 0; i < px::GetMenuItemCount(menu); ++i) {
        // Declared inside the loop so that the text of one item cannot carry over into the next.
        std::string text;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function returning a vector.
        EXPECT_TRUE(px::GetMenuString(menu, uint32_t(i), px::kMfByPosition, text));
        texts.push_back(text);
    }
    return texts;
}

// A menu of "A" (1) and "B" (2), destroyed with the object.
struct CTwoItems {
    CTwoItems()
    {
        // The handle is ready here: the member initializer of menu runs before the constructor's
        // body.
        EXPECT_TRUE(px::AppendMenu(menu, px::kMfString, 1, "A"));
        EXPECT_TRUE(px::AppendMenu(menu, px::kMfString, 2, "B"));
    }
    // Destroying the menu also destroys the submenus attached to it, so tests that append one to
    // this menu do not destroy it themselves.
    ~CTwoItems() { px::DestroyMenu(menu); }
    // A copy would hold the same handle and destroy it a second time.
    CTwoItems(const CTwoItems&) = delete;
    CTwoItems& operator=(const CTwoItems&) = delete;

    px::Menu menu = px::CreatePopupMenu();
};

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

struct SInsertCase {
    uint32_t position;
    std::vector<std::string> expected;
};

} // namespace

TEST(NativeMenu, InsertsByPositionBeforeTheFirstInTheMiddleAndPastTheEnd)
{
    const SInsertCase cases[] = {
        {0, {"X", "A", "B"}},
        {1, {"A", "X", "B"}},
        {2, {"A", "B", "X"}},
        {99, {"A", "B", "X"}},
        {0xFFFFFFFFu, {"A", "B", "X"}},
    };
    for (const SInsertCase& c : cases) {
        // A fresh menu for each case, since an item inserted by one case would shift the positions
        // of the next.
        const CTwoItems two;
        ASSERT_TRUE(px::InsertMenu(two.menu, c.position, px::kMfByPosition | px::kMfString, 7, "X"));
        EXPECT_EQ(Texts(two.menu), c.expected) << c.position;
        // The requested position is no guide to the final one: for 99 the item lands at index 2,
        // so the index is taken from the expected texts.
        const auto at = int32_t(std::find(c.expected.begin(), c.expected.end(), "X") - c.expected.begin());
        EXPECT_EQ(px::GetMenuItemID(two.menu, at), 7u) << c.position;
    }
}

TEST(NativeMenu, InsertsAndModifiesByCommandThroughSubmenus)
{
    const CTwoItems two;
    const px::Menu sub = px::CreatePopupMenu();
    ASSERT_TRUE(px::AppendMenu(sub, px::kMfString, 30, "Deep"));
    // With kMfPopup the identifier argument carries the submenu's handle. From here on the submenu
    // belongs to two.menu and goes with it.
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(sub), "Sub"));
    // Before the item with identifier 2, and before one found in the submenu.
    ASSERT_TRUE(px::InsertMenu(two.menu, 2, px::kMfByCommand, 5, "Before B"));
    // Command 30 is not in two.menu itself. The search goes down into the submenu and the new item
    // is inserted there, so the outer menu keeps four items.
    ASSERT_TRUE(px::InsertMenu(two.menu, 30, px::kMfByCommand, 6, "Before Deep"));
    EXPECT_EQ(Texts(two.menu), (std::vector<std::string> {"A", "Before B", "B", "Sub"}));
    EXPECT_EQ(Texts(sub), (std::vector<std::string> {"Before Deep", "Deep"}));
    // A command that is not found is refused, unlike a position past the end, which appends.
    EXPECT_FALSE(px::InsertMenu(two.menu, 99, px::kMfByCommand, 8, "Nowhere"));
    // The new identifier replaces the old one along with the text: 30 becomes 31, still at index
    // 1.
    ASSERT_TRUE(px::ModifyMenu(two.menu, 30, px::kMfByCommand | px::kMfString, 31, "Renamed"));
    EXPECT_EQ(Texts(sub), (std::vector<std::string> {"Before Deep", "Renamed"}));
    EXPECT_EQ(px::GetMenuItemID(sub, 1), 31u);
    // Index 3 is "Sub", pushed back by "Before B". An item that opens a submenu reports kNoItemID
    // in place of a command.
    EXPECT_EQ(px::GetMenuItemID(two.menu, 3), px::kNoItemID);
    EXPECT_EQ(px::GetSubMenu(two.menu, 3), sub);
    // For a submenu item the state holds the number of its items above the low eight bits: two
    // items give 2 << 8 = 512, combined with the popup flag.
    EXPECT_EQ(px::GetMenuState(two.menu, 3, px::kMfByPosition), int32_t((2u << 8) | px::kMfPopup));
}

TEST(NativeMenu, AGreyedItemKeepsItsTextAndState)
{
    const CTwoItems two;
    // The result is the state before the call, 0 for an enabled item. Position 1 is "B", the same
    // item that command 2 names below.
    EXPECT_EQ(px::EnableMenuItem(two.menu, 1, px::kMfByPosition | px::kMfGrayed), 0);
    std::string text;
    ASSERT_TRUE(px::GetMenuString(two.menu, 1, px::kMfByPosition, text));
    EXPECT_EQ(text, "B");
    EXPECT_EQ(px::GetMenuState(two.menu, 2, px::kMfByCommand), int32_t(px::kMfGrayed));
    EXPECT_EQ(px::EnableMenuItem(two.menu, 2, px::kMfByCommand | px::kMfEnabled), int32_t(px::kMfGrayed));
    EXPECT_EQ(px::GetMenuState(two.menu, 1, px::kMfByPosition), 0);
    // Positions count from 0, so 2 is already past the end of a menu of two items.
    EXPECT_EQ(px::EnableMenuItem(two.menu, 2, px::kMfByPosition), -1);
    EXPECT_EQ(px::EnableMenuItem(two.menu, 9, px::kMfByCommand), -1);
}

TEST(NativeMenu, CheckingOneItemOfASingleCheckMenuMovesTheMark)
{
    const CTwoItems two;
    // "C" starts out checked, so in the loop below its former state is kMfChecked, while "A" and
    // "B" report 0.
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfString | px::kMfChecked, 3, "C"));
    // The menu allows one check: the owner checks the new item and clears the others.
    for (const uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(
            px::CheckMenuItem(two.menu, id, px::kMfByCommand | (id == 2 ? px::kMfChecked : px::kMfUnchecked)),
            id == 3 ? int32_t(px::kMfChecked) : 0)
            << id;
    std::vector<int32_t> states;
    for (uint32_t i = 0; i < 3; ++i)
        states.push_back(px::GetMenuState(two.menu, i, px::kMfByPosition) & int32_t(px::kMfChecked));
    // The mark has moved from index 2 to index 1. Nothing in the menu calls does this by itself;
    // it takes one call for each item.
    EXPECT_EQ(states, (std::vector<int32_t> {0, int32_t(px::kMfChecked), 0}));
    EXPECT_EQ(px::CheckMenuItem(two.menu, 7, px::kMfByPosition | px::kMfChecked), -1);
}

TEST(NativeMenu, DestroyingAMenuFreesItsSubmenus)
{
    // Counts are compared with this starting value, so menus alive elsewhere do not disturb the
    // test.
    const int32_t before = px::MenuCount();
    const px::Menu bar = px::CreateMenu();
    const px::Menu sub = px::CreatePopupMenu();
    const px::Menu deeper = px::CreatePopupMenu();
    ASSERT_TRUE(px::AppendMenu(deeper, px::kMfString, 1, "Leaf"));
    ASSERT_TRUE(px::AppendMenu(sub, px::kMfPopup, uintptr_t(deeper), "Deeper"));
    ASSERT_TRUE(px::AppendMenu(bar, px::kMfPopup, uintptr_t(sub), "Sub"));
    EXPECT_EQ(px::MenuCount(), before + 3);
    // Destruction goes down through all levels: bar takes sub, and sub takes deeper.
    ASSERT_TRUE(px::DestroyMenu(bar));
    EXPECT_FALSE(px::IsMenu(sub));
    EXPECT_FALSE(px::IsMenu(deeper));
    EXPECT_EQ(px::MenuCount(), before);
    // A handle that is already destroyed is refused.
    EXPECT_FALSE(px::DestroyMenu(bar));

    // A submenu destroyed on its own leaves its item; one replaced by a text item goes with it.
    const CTwoItems two;
    const px::Menu a = px::CreatePopupMenu();
    const px::Menu b = px::CreatePopupMenu();
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(a), "a"));
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(b), "b"));
    ASSERT_TRUE(px::DestroyMenu(a));
    EXPECT_EQ(Texts(two.menu), (std::vector<std::string> {"A", "B", "b"}));
    // Index 2 is "b" now that "a" is gone. Turning it into a text item destroys the submenu it
    // held.
    ASSERT_TRUE(px::ModifyMenu(two.menu, 2, px::kMfByPosition | px::kMfString, 9, "plain"));
    EXPECT_FALSE(px::IsMenu(b));
    // Only two.menu is left of the menus made in this test.
    EXPECT_EQ(px::MenuCount(), before + 1);
}

TEST(NativeMenu, RefusesASubmenuThatIsTakenOrWouldHoldItsParent)
{
    const CTwoItems two;
    const px::Menu sub = px::CreatePopupMenu();
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(sub), "Sub"));
    // The submenu would then contain its own parent, and a walk down the menus, such as a search
    // by command, would never end.
    EXPECT_FALSE(px::AppendMenu(sub, px::kMfPopup, uintptr_t(two.menu), "Loop"));
    EXPECT_FALSE(px::AppendMenu(sub, px::kMfPopup, uintptr_t(sub), "Self"));
    // A submenu has one owner. Held by two items, it would be destroyed twice.
    EXPECT_FALSE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(sub), "Twice"));
    EXPECT_FALSE(px::AppendMenu(two.menu, px::kMfPopup, uintptr_t(0x7FFFFFF0), "Unknown"));
    EXPECT_FALSE(px::AppendMenu(px::kNoMenu, px::kMfString, 1, "No menu"));
    // The refused calls added nothing: "A", "B" and "Sub" remain.
    EXPECT_EQ(px::GetMenuItemCount(two.menu), 3);
    EXPECT_EQ(px::GetMenuItemCount(px::kNoMenu), -1);
}

TEST(NativeMenu, SeparatorsAndBitmapItemsKeepTheirKind)
{
    const CTwoItems two;
    std::unique_ptr<CArgbSurface> swatch(CArgbSurface::Create(6, 4));
    ASSERT_NE(swatch, nullptr);
    swatch->Fill(tagRECT {0, 0, 6, 4}, 0xFFFF0000u);
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfSeparator, 0, ""));
    ASSERT_TRUE(px::AppendMenu(two.menu, px::kMfBitmap, 40, *swatch));
    // The menu keeps its own copy.
    swatch->Fill(tagRECT {0, 0, 6, 4}, 0);
    px::MenuItem item;
    ASSERT_TRUE(px::GetMenuItem(two.menu, 2, item));
    EXPECT_EQ(item.flags, px::kMfSeparator);
    ASSERT_TRUE(px::GetMenuItem(two.menu, 3, item));
    EXPECT_EQ(item.flags, px::kMfBitmap);
    EXPECT_EQ(item.id, 40u);
    ASSERT_NE(item.bitmap, nullptr);
    // (5, 3) is the far corner of the 6 x 4 bitmap. It is still red although the swatch has since
    // been filled with 0.
    EXPECT_EQ(item.bitmap->Pixel(5, 3), 0xFFFF0000u);
    // A separator is never found by its identifier.
    EXPECT_EQ(px::GetMenuState(two.menu, 0, px::kMfByCommand), -1);
}

TEST(NativeMenu, AWindowsMenuIsTheOneLastSetAndGoesWithTheWindow)
{
    ASSERT_TRUE(px::RegisterWindowClass("native menu test", &WindowProc));
    const px::Window window
        = px::CreateWin("native menu test", "menus", 0, 0, 200, 60, false, false, px::kNoWindow);
    const px::Window other
        = px::CreateWin("native menu test", "other", 0, 0, 200, 60, false, false, px::kNoWindow);
    ASSERT_NE(window, px::kNoWindow);
    // Counted after the windows are made, so the figure covers just the two menus that follow.
    const int32_t before = px::MenuCount();
    const px::Menu first = px::CreateMenu();
    const px::Menu second = px::CreateMenu();
    EXPECT_EQ(px::GetMenu(window), px::kNoMenu);
    ASSERT_TRUE(px::SetMenu(window, first));
    // Setting another menu detaches the first without destroying it.
    ASSERT_TRUE(px::SetMenu(window, second));
    EXPECT_EQ(px::GetMenu(window), second);
    EXPECT_EQ(px::MenuWindow(first), px::kNoWindow);
    EXPECT_EQ(px::MenuWindow(second), window);
    // The menu is on one window at a time; the one taken off is the caller's again.
    EXPECT_FALSE(px::SetMenu(other, second));
    // This works because first came off the other window when second replaced it.
    ASSERT_TRUE(px::SetMenu(other, first));
    ASSERT_TRUE(px::SetMenu(other, px::kNoMenu));
    EXPECT_TRUE(px::IsMenu(first));
    EXPECT_TRUE(px::DestroyWin(window));
    EXPECT_FALSE(px::IsMenu(second));
    // A destroyed window takes no menu, so first stays with the caller, who destroys it below.
    EXPECT_FALSE(px::SetMenu(window, first));
    EXPECT_TRUE(px::DestroyMenu(first));
    EXPECT_EQ(px::MenuCount(), before);
    px::DestroyWin(other);
    // Both windows are gone by now; the class is unregistered after the last window that uses it.
    EXPECT_TRUE(px::UnregisterWindowClass("native menu test"));
}
