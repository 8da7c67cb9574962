// Toolkit menus on the native menus: the menu bar and its height, wrappers and their counts, items
// by position from 1, refusals, and a chosen item arriving as the command that Append registered.
#include "tests/framework/windowing/toolkit/XTMenuTest.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformParms.h"
#include "framework/windowing/toolkit/XTCmdIDMgr.h"
#include "platform/NativeMenu.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// While set, arrays asked for without exceptions cannot be had (the command manager's slots).
bool g_refuseArrays = false;

} // namespace

// Replaces the library's operator for the whole test program, so it has to stand outside any
// namespace. While the flag is off it behaves like the ordinary one.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_refuseArrays)
        return nullptr;
    try {
        // Goes through the throwing form, so the memory can be freed by the usual operator
        // delete[]. The exception must be caught here: leaving a noexcept function, it would end
        // the program.
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// Opens the allocation failures of wrappers to the tests.
class CFailingMenu : public CXTMenu {
public:
    // `count` is how many of the next wrapper allocations are to fail; 0 switches the failures
    // off.
    static void FailNext(int32_t count) { s_failAllocations = count; }
};

class XTMenu : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        const tagRECT work {0, 0, 1024, 768};
        px::SetWorkArea(&work);
        ASSERT_TRUE(app.Create(appltest::Parms()));
    }
    void TearDown() override
    {
        // An ASSERT leaves a test at once, perhaps with a menu still open or a failure still
        // switched on, so all of that is undone before the base class tears down.
        px::EndMenuTracking();
        CFailingMenu::FailNext(0);
        g_refuseArrays = false;
        sdltest::LayerTest::TearDown();
    }

    // Declared before the application, so it exists first and is destroyed after it.
    const appltest::CApplScope scope;
    menutest::CMenuAppl app;
};

constexpr uint32_t kBarHeight = px::kMenuHeight + px::kCaptionHeight + 2;

} // namespace

TEST_F(XTMenu, GetMenuBarMakesTheMenuOnceAndRaisesTheHeightOnlyThen)
{
    // The window starts without a menu and its bar is only as high as the caption.
    ASSERT_EQ(px::GetMenu(app.AppMenuBar()), px::kNoMenu);
    EXPECT_EQ(app.MenuBarHeight(), uint32_t(px::kCaptionHeight));
    CXTMenu* first = nullptr;
    CXTMenu* second = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(first), 0);
    EXPECT_EQ(app.MenuBarHeight(), kBarHeight);
    EXPECT_EQ(px::GetMenu(app.AppMenuBar()), first->NativeMenu());
    // A second call wraps the same menu anew and leaves the height alone.
    app.SetMenuBarHeight(uint32_t(px::kCaptionHeight));
    ASSERT_EQ(CXTMenu::GetMenuBar(second), 0);
    // The height was put back by hand above, so an unchanged value shows that the second call did
    // not raise it.
    EXPECT_EQ(app.MenuBarHeight(), uint32_t(px::kCaptionHeight));
    EXPECT_NE(first, second);
    EXPECT_EQ(first->NativeMenu(), second->NativeMenu());
    // Each wrapper has a count of its own, although both stand for one native menu.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(second->RefCount(), 1);
    // Each wrapper is released on its own; the menu stays with its window.
    EXPECT_EQ(CXTMenu::ReleaseMenu(first), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second->AppendSeparator(), 0);
    EXPECT_EQ(px::GetMenuItemCount(second->NativeMenu()), 1);
    // Fetched beforehand, because ReleaseMenu sets the wrapper's pointer to null. That null is
    // also why the repeated release is refused.
    const px::Menu native = second->NativeMenu();
    EXPECT_EQ(CXTMenu::ReleaseMenu(second), 0);
    EXPECT_TRUE(px::IsMenu(native));
    EXPECT_EQ(CXTMenu::ReleaseMenu(second), kErrParam);
}

TEST_F(XTMenu, AnInstalledMenuIsTheBarAndKeepsItsHeight)
{
    // The application made with a menu: caption and menu high, the window holding the empty menu.
    const CPlatformParms parms("Menu test", 1, 1, 1, nullptr, -1, 0, 1);
    ASSERT_TRUE(app.Initialize(parms));
    const uint32_t height = app.MenuBarHeight();
    // Without the 2 that kBarHeight adds: this height was set by the application, and GetMenuBar
    // raises it only when it has to make the menu.
    EXPECT_EQ(height, uint32_t(px::kCaptionHeight + px::kMenuHeight));
    const px::Menu installed = px::GetMenu(app.AppMenuBar());
    ASSERT_NE(installed, px::kNoMenu);
    EXPECT_EQ(px::GetMenuItemCount(installed), 0);
    CXTMenu* bar = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(bar), 0);
    EXPECT_EQ(bar->NativeMenu(), installed);
    EXPECT_EQ(app.MenuBarHeight(), height);
    EXPECT_EQ(CXTMenu::ReleaseMenu(bar), 0);
    // The menu goes with its window.
    app.Terminate();
    EXPECT_FALSE(px::IsMenu(installed));
}

TEST_F(XTMenu, AHigherMenuBarIsKeptAndAWindowWithoutMenuBarIsAnError)
{
    // The menu is made here too, but its height is only a minimum, so a bar that is already higher
    // stays at 50.
    app.SetMenuBarHeight(50);
    CXTMenu* bar = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(bar), 0);
    EXPECT_EQ(app.MenuBarHeight(), 50u);
    EXPECT_EQ(CXTMenu::ReleaseMenu(bar), 0);
    // After this there is no window to take a menu from, so GetMenuBar answers 1 and the pointer
    // stays null.
    app.Terminate();
    EXPECT_EQ(CXTMenu::GetMenuBar(bar), 1);
    EXPECT_EQ(bar, nullptr);
}

TEST_F(XTMenu, EnableItemCountsFromOneAndAnswersOnePastTheLast)
{
    CXTMenu* menu = nullptr;
    ASSERT_EQ(CXTMenu::NewMenu(menu), 0);
    ASSERT_EQ(menu->Append("First", CXTCmdMsg(5, 1)), 0);
    ASSERT_EQ(menu->Append("Second", CXTCmdMsg(5, 2)), 0);
    const px::Menu native = menu->NativeMenu();
    // Items count from 1 here but from 0 in the native calls: item 1 is native position 0. A
    // second argument of 0 greys the item and 1 enables it again.
    EXPECT_EQ(menu->EnableItem(1, 0), 0);
    EXPECT_EQ(px::GetMenuState(native, 0, px::kMfByPosition), int32_t(px::kMfGrayed | px::kMfDisabled));
    EXPECT_EQ(px::GetMenuState(native, 1, px::kMfByPosition), 0);
    EXPECT_EQ(menu->EnableItem(1, 1), 0);
    EXPECT_EQ(px::GetMenuState(native, 0, px::kMfByPosition), 0);
    // With two items, both 3 and 0 lie outside the range.
    EXPECT_EQ(menu->EnableItem(3, 0), 1);
    EXPECT_EQ(menu->EnableItem(0, 0), 1);
    // The item's identifier is the command manager's handle for the class and command.
    uint32_t msgClass = 0;
    uint32_t command = 0;
    // Native position 1 is "Second", so its handle must lead back to class 5 and command 2.
    const uint32_t handle = px::GetMenuItemID(native, 1);
    ASSERT_EQ(app.GetCmdIDMgr().GetMsgClass(handle, msgClass), 0);
    ASSERT_EQ(app.GetCmdIDMgr().GetCommandID(handle, command), 0);
    EXPECT_EQ(msgClass, 5u);
    EXPECT_EQ(command, 2u);
    EXPECT_EQ(CXTMenu::ReleaseMenu(menu), 0);
    // A menu no window or menu holds is the caller's to destroy.
    EXPECT_TRUE(px::DestroyMenu(native));
}

TEST_F(XTMenu, ACommandTheManagerRefusesAddsNoItem)
{
    CXTMenu* menu = nullptr;
    ASSERT_EQ(CXTMenu::NewMenu(menu), 0);
    // With no slots yet, the first Append has to ask for an array, which is the request being
    // refused.
    ASSERT_EQ(app.GetCmdIDMgr().Capacity(), 0);
    g_refuseArrays = true;
    EXPECT_EQ(menu->Append("Refused", CXTCmdMsg(5, 1)), 1);
    g_refuseArrays = false;
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 0);
    // The refusal leaves nothing behind: the same command is accepted once memory can be had.
    EXPECT_EQ(menu->Append("Taken", CXTCmdMsg(5, 1)), 0);
    EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 1);
    const px::Menu native = menu->NativeMenu();
    EXPECT_EQ(CXTMenu::ReleaseMenu(menu), 0);
    EXPECT_TRUE(px::DestroyMenu(native));
}

TEST_F(XTMenu, ANewMenuWhoseWrapperCannotBeHadIsDestroyed)
{
    const int32_t before = px::MenuCount();
    // Not a real menu: any non-null value will do to show that a failed NewMenu sets the pointer
    // to null.
    CXTMenu* menu = reinterpret_cast<CXTMenu*>(uintptr_t(16));
    CFailingMenu::FailNext(1);
    EXPECT_EQ(CXTMenu::NewMenu(menu), 1);
    EXPECT_EQ(menu, nullptr);
    // The native menu made for the wrapper is destroyed again, so the count is back where it was.
    EXPECT_EQ(px::MenuCount(), before);
    // The same for the menu bar's wrapper: the bar's menu stays with its window.
    CFailingMenu::FailNext(1);
    EXPECT_EQ(CXTMenu::GetMenuBar(menu), 1);
    EXPECT_EQ(menu, nullptr);
    // The bar's menu was made and attached before its wrapper failed, and it is not taken back.
    EXPECT_NE(px::GetMenu(app.AppMenuBar()), px::kNoMenu);
}

TEST_F(XTMenu, AppendOfASubmenuNeedsTwoNativeMenus)
{
    CXTMenu* bar = nullptr;
    CXTMenu* sub = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(bar), 0);
    ASSERT_EQ(CXTMenu::NewMenu(sub), 0);
    ASSERT_EQ(bar->Append("Sub", *sub), 0);
    EXPECT_EQ(px::GetSubMenu(bar->NativeMenu(), 0), sub->NativeMenu());
    // The submenu belongs to the bar now: it cannot be appended twice.
    EXPECT_EQ(bar->Append("Again", *sub), 1);
    // Only the wrapper goes. The native submenu is held by the bar, so unlike the free menus above
    // it needs no DestroyMenu.
    EXPECT_EQ(CXTMenu::ReleaseMenu(sub), 0);
    EXPECT_EQ(CXTMenu::ReleaseMenu(bar), 0);
}

TEST_F(XTMenu, AChosenItemArrivesAsTheCommandAppendRegistered)
{
    CXTMenu* bar = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(bar), 0);
    CXTMenu* pulls[4] = {};
    const char* titles[] = {"&File", "&Edit", "&View", "&Help"};
    // Every pull-down starts with "Item", so Edit ends up as Item, Cut, Copy, separator and Paste
    // at native positions 0 to 4.
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(CXTMenu::NewMenu(pulls[i]), 0);
        ASSERT_EQ(pulls[i]->Append("Item", CXTCmdMsg(3, uint32_t(i))), 0);
        ASSERT_EQ(bar->Append(titles[i], *pulls[i]), 0);
    }
    CXTMenu& edit = *pulls[1];
    ASSERT_EQ(edit.Append("Cut", CXTCmdMsg(7, 32)), 0);
    ASSERT_EQ(edit.Append("Copy", CXTCmdMsg(7, 33)), 0);
    ASSERT_EQ(edit.AppendSeparator(), 0);
    ASSERT_EQ(edit.Append("Paste", CXTCmdMsg(7, 34)), 0);
    // Item 5 counted from 1 is Paste, at native position 4.
    ASSERT_EQ(edit.EnableItem(5, 0), 0);
    // The native handles are fetched before the wrappers go. The rest of the test runs without
    // wrappers, which shows that a choice does not need them.
    const px::Menu barMenu = bar->NativeMenu();
    const px::Menu editMenu = edit.NativeMenu();
    for (CXTMenu*& pull : pulls)
        ASSERT_EQ(CXTMenu::ReleaseMenu(pull), 0);
    ASSERT_EQ(CXTMenu::ReleaseMenu(bar), 0);
    ASSERT_TRUE(app.ShowMenuBar());
    // Handles what showing the bar has queued, so that the cleared record holds only what the
    // choice causes.
    app.Dispatch();
    app.menuMessages.clear();

    const px::Window window = app.AppMenuBar();
    // Position 1 on the bar is Edit; pressing there opens its popup window, which the next steps
    // use.
    app.At(window, app.Centre(barMenu, 1), SDL_MOUSEBUTTONDOWN);
    const px::Window popup = px::MenuPopupWindow(editMenu);
    ASSERT_NE(popup, px::kNoWindow);
    // The motion highlights Copy at position 2, and letting go of the button chooses it.
    app.At(popup, app.Centre(editMenu, 2), SDL_MOUSEMOTION);
    app.At(popup, app.Centre(editMenu, 2), SDL_MOUSEBUTTONUP);
    const uint32_t copy = px::GetMenuItemID(editMenu, 2);
    std::vector<uint32_t> seen;
    // Selections of other entries are left out by comparing the low 16 bits of the identifier.
    // Copy is the sixth command registered, after the four called "Item" and Cut, so its handle is
    // 0xFF000005 and 5 is compared.
    for (const px::Msg& m : app.menuMessages)
        if (m.message != px::kWmMenuSelect || (m.wParam & 0xFFFFu) == (copy & 0xFFFFu))
            seen.push_back(m.message);
    EXPECT_EQ(seen,
        (std::vector<uint32_t> {px::kWmInitMenu, px::kWmInitMenuPopup, px::kWmMenuSelect, px::kWmCommand}));
    ASSERT_FALSE(app.menuMessages.empty());
    // The command carries the whole handle, not just its low half, so the manager can turn it back
    // into class 7 and command 33.
    EXPECT_EQ(app.menuMessages.back().wParam, copy);
    EXPECT_EQ(app.menuMessages.back().lParam, 0);
    EXPECT_EQ(app.commands, (std::vector<std::pair<uint32_t, uint32_t>> {{7u, 33u}}));

    // The greyed Paste and the separator choose nothing.
    for (const int32_t position : {3, 4}) {
        app.At(window, app.Centre(barMenu, 1), SDL_MOUSEBUTTONDOWN);
        const px::Window open = px::MenuPopupWindow(editMenu);
        ASSERT_NE(open, px::kNoWindow);
        app.At(open, app.Centre(editMenu, position), SDL_MOUSEMOTION);
        app.At(open, app.Centre(editMenu, position), SDL_MOUSEBUTTONUP);
        // Letting go over either entry still closes the popup; the number of commands stays at the
        // one from Copy.
        EXPECT_EQ(px::MenuPopupWindow(editMenu), px::kNoWindow) << position;
        EXPECT_EQ(app.commands.size(), 1u) << position;
    }
}
