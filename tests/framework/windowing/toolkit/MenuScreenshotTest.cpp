// The menu-bar window on a real (virtual) display with a bar of four titles built through the toolkit
// menus, its second menu pulled down by a scripted press and the pointer moved onto an item: readable
// titles, the pull-down below its title with a separator, a greyed item and the highlighted item. The
// capture lands in screenshots/ of the build folder; without a display the test skips.
#include "platform/ArgbSurface.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "tests/framework/windowing/toolkit/XTMenuTest.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class MenuScreenshot : public sdltest::LayerTest {
protected:
    const appltest::CApplScope scope;
    menutest::CMenuAppl app;
};

} // namespace

TEST_F(MenuScreenshot, ShowsTheBarAndThePulledDownEditMenu)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_TRUE(app.Create(appltest::Parms("Telmo55 menus")));

    struct SItem {
        const char* text;
        uint32_t command;
    };
    const SItem file[] = {{"&New\tCtrl+N", 1}, {"&Open...\tCtrl+O", 2}, {nullptr, 0}, {"&Quit\tCtrl+Q", 3}};
    const SItem edit[] = {{"&Undo\tCtrl+Z", 10}, {"Cu&t\tCtrl+X", 11}, {"&Copy\tCtrl+C", 12}, {nullptr, 0},
        {"&Paste\tCtrl+V", 13}, {"Select &All\tCtrl+A", 14}};
    const SItem view[] = {{"&Wireframe", 20}, {"&Shaded", 21}};
    const SItem help[] = {{"&About Telmo55", 30}};
    const std::pair<const char*, std::pair<const SItem*, size_t>> menus[] = {
        {"&File", {file, std::size(file)}},
        {"&Edit", {edit, std::size(edit)}},
        {"&View", {view, std::size(view)}},
        {"&Help", {help, std::size(help)}},
    };
    CXTMenu* bar = nullptr;
    ASSERT_EQ(CXTMenu::GetMenuBar(bar), 0);
    px::Menu editMenu = px::kNoMenu;
    for (const auto& [title, items] : menus) {
        CXTMenu* pull = nullptr;
        ASSERT_EQ(CXTMenu::NewMenu(pull), 0);
        for (size_t i = 0; i < items.second; ++i) {
            const SItem& item = items.first[i];
            ASSERT_EQ(
                item.text ? pull->Append(item.text, CXTCmdMsg(4, item.command)) : pull->AppendSeparator(), 0);
        }
        ASSERT_EQ(bar->Append(title, *pull), 0);
        if (items.first == edit) {
            ASSERT_EQ(pull->EnableItem(5, 0), 0);
            editMenu = pull->NativeMenu();
        }
        ASSERT_EQ(CXTMenu::ReleaseMenu(pull), 0);
    }
    const px::Menu barMenu = bar->NativeMenu();
    ASSERT_EQ(CXTMenu::ReleaseMenu(bar), 0);
    ASSERT_TRUE(app.ShowMenuBar());
    app.Dispatch();

    // The press pulls the Edit menu down; the pointer rests on Copy.
    const px::Window window = app.AppMenuBar();
    app.At(window, app.Centre(barMenu, 1), SDL_MOUSEBUTTONDOWN);
    const px::Window popup = px::MenuPopupWindow(editMenu);
    ASSERT_NE(popup, px::kNoWindow);
    app.At(popup, app.Centre(editMenu, 2), SDL_MOUSEMOTION);
    app.Dispatch();

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());

    // The bar's strip, the highlighted title and item, and a plain item, as the surfaces hold them.
    tagRECT title;
    tagRECT copy;
    tagRECT undo;
    tagRECT place;
    ASSERT_TRUE(px::GetMenuItemRect(window, barMenu, 1, title));
    ASSERT_TRUE(px::GetMenuItemRect(window, editMenu, 2, copy));
    ASSERT_TRUE(px::GetMenuItemRect(window, editMenu, 0, undo));
    ASSERT_TRUE(px::WinRect(popup, place));
    EXPECT_EQ(place.top, title.bottom);
    EXPECT_EQ(shot.Pixel(title.left + 2, title.top + 2), px::kMenuHighlightColour);
    EXPECT_EQ(shot.Pixel(title.right + 2, title.top + 2), px::kMenuColour);
    EXPECT_EQ(shot.Pixel(copy.left + 2, (copy.top + copy.bottom) / 2), px::kMenuHighlightColour);
    EXPECT_EQ(shot.Pixel(undo.left + 2, (undo.top + undo.bottom) / 2), px::kMenuColour);
    const CArgbSurface* shown = px::WinSurface(popup);
    ASSERT_NE(shown, nullptr);
    for (int32_t y = 0; y < shown->Height(); y += 3)
        for (int32_t x = 0; x < shown->Width(); x += 5)
            ASSERT_EQ(shot.Pixel(place.left + x, place.top + y), shown->Pixel(x, y) | 0xFF000000u)
                << x << ", " << y;
}
