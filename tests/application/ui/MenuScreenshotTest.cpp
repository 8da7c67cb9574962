// A test palette on a real (virtual) display: its menu bar built from "menu" resources, and a long
// scrolling menu opened over it with a checked entry, a separator, a greyed entry, an entry whose
// submenu is open beside it, a colour swatch and the down triangle in its last row. The capture
// lands in screenshots/ of the build folder; without a display the test skips.
#include "application/ui/Menu.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuBar.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Runs one blocking Track call on a long menu and makes the checks from inside it. Track calls
// Turn once per turn of its loop; Turn moves the fake clock and runs g_script, which first puts
// the cursor on the submenu's row, then waits for the submenu, takes the capture, compares pixels
// and presses Escape so that Track returns. The globals link the test body to those callbacks, so
// they are set just before Track and cleared in TearDown.
constexpr const char* kClass = "menu screenshot palette";
constexpr const char* kBar = R"(
menu 1 "File"
    header "File" 0 - 0 -1
    item "New" "n" - haskey|control new_
end
menu 2 "Edit"
    header "Edit" 0 - 0 -1
    item "Undo" "z" - haskey|control undo
end
menu 3 "View"
    header "View" 0 - 0 -1
    item "Shaded" - - checkable shad
end
)";

uint32_t g_now = 5000;
std::function<void()> g_script;

uint32_t Clock()
{
    return g_now;
}

// The clock moves before the script runs, so timed behaviour such as opening a submenu advances
// without real waiting. The test on g_script matters because calling an empty std::function
// throws.
void Turn()
{
    g_now += 50;
    if (g_script)
        g_script();
}

class MenuScreenshot : public sdltest::LayerTest {
protected:
    void TearDown() override
    {
        // The script holds references to locals of the test body, and a failed ASSERT leaves that
        // body early, so the hooks are undone here rather than at its end.
        g_script = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CScrollingMenu::SetTextEnv(nullptr);
        CTimer::SetClock(nullptr);
        sdltest::LayerTest::TearDown();
    }
};

} // namespace

TEST_F(MenuScreenshot, ShowsALongScrollingMenuWithItsSubmenuOverAPaletteWithItsBar)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    // The inner block makes sure that the resource environments and menus made under the new spool
    // environment are gone before the previous one is put back; the new one is freed last.
    CSpoolEnv* previous = CApplCore::appl_->SpoolEnv();
    auto spool = std::make_unique<CSpoolEnv>();
    CApplCore::appl_->SetSpoolEnv(spool.get());
    {
        const std::string systemPath = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
        CResourceEnv system(CFileSp(systemPath.c_str()), CFile::kPermRead);
        ASSERT_TRUE(system.IsValid()) << systemPath;
        CScrollingMenu::SetTextEnv(&system);
        ScratchFolder folder;
        CManifest manifest;
        std::string error;
        ASSERT_TRUE(manifest.Parse(kBar, "bar.manifest", folder.Path(), error)) << error;
        const std::string path = folder.Path() + "/bar.dat";
        ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
        CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(env.IsValid());

        ASSERT_TRUE(px::RegisterWindowClass(kClass, &px::DefWindowProc));
        const px::Window palette
            = px::CreateWin(kClass, "Menus", 20, 20, 700, 160, true, true, px::kNoWindow);
        ASSERT_TRUE(px::SetMenu(palette, px::CreateMenu()));
        std::unique_ptr<CMenu> titles[3];
        // Loading a menu appends its title to the palette's bar, so the bar must already be set.
        // Resource numbers start at 1 and the array at 0: menu 3 is kept in titles[2].
        for (int32_t number = 1; number <= 3; ++number) {
            CMenu* menu = nullptr;
            ASSERT_EQ(CMenu::CreateMenuFromRes(&env, number, menu, palette), kErrNone) << number;
            titles[number - 1].reset(menu);
        }
        ASSERT_EQ(px::GetMenuItemCount(px::GetMenu(palette)), 3);
        px::DrawMenuBar(palette);

        CScrollingMenu pop;
        CScrollingMenu sub;
        const uint32_t red = 0x00CC2200u;
        ASSERT_TRUE(pop.AddEntry(1, "Checked entry", {.checked = true}));
        ASSERT_TRUE(pop.AddEntry(2, nullptr));
        ASSERT_TRUE(pop.AddEntry(3, "Greyed entry", {.disabled = true}));
        ASSERT_TRUE(pop.AddEntry(4, "More", {.submenu = &sub}));
        ASSERT_TRUE(pop.AddEntry(5, "Red swatch", {.colour = &red}));
        // Keys 6 to 80 bring the menu to 80 entries, enough to need scrolling, which is what puts
        // the down triangle in the last visible row.
        for (int32_t key = 6; key <= 80; ++key)
            ASSERT_TRUE(pop.AddEntry(key, ("Entry " + std::to_string(key)).c_str()));
        ASSERT_TRUE(sub.AddEntry(1, "First"));
        ASSERT_TRUE(sub.AddEntry(2, "Second", {.checked = true}));
        ASSERT_TRUE(sub.AddEntry(3, "Third"));

        CTimer::SetClock(&Clock);
        CScrollingMenu::SetTurnHook(&Turn);
        bool captured = false;
        bool pointed = false;
        g_script = [&] {
            if (!pointed) {
                tagRECT r;
                px::WinRect(pop.Window(), r);
                // Rows count from 0 below a one-pixel border, so row 3 is the entry with key 4,
                // "More". With a row height of 20 the cursor lands 1 + 60 + 10 = 71 pixels below
                // the window's top.
                px::HeadlessSetCursor(r.left + 30, r.top + 1 + 3 * pop.RowHeight() + pop.RowHeight() / 2);
                pointed = true;
                return;
            }
            if (!sub.IsOpen() || captured)
                return;
            // Set before the checks, because a failed ASSERT in here leaves just the lambda and a
            // later turn would otherwise capture again.
            captured = true;
            // Whatever the checks find, the menus close after this turn.
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
            SDL_PumpEvents();
            const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
                testing::UnitTest::GetInstance()->current_test_info()->name());
            EXPECT_TRUE(shot.Ok()) << shot.Why();
            std::printf("screenshot: %s\n", shot.Path().c_str());
            // Both menu windows show what their surfaces hold; the swatch is red, the last row holds
            // the down triangle and the bar's strip shows above the palette's client area.
            for (const CScrollingMenu* menu : {&pop, &sub}) {
                tagRECT place;
                ASSERT_TRUE(px::WinRect(menu->Window(), place));
                const CArgbSurface* shown = px::WinSurface(menu->Window());
                ASSERT_NE(shown, nullptr);
                // The submenu overlaps its parent's last pixels.
                const int32_t width = menu == &pop ? shown->Width() - 8 : shown->Width();
                // Samples a grid instead of the whole window, and stops at the first mismatch so
                // that one wrong window does not flood the log. The capture is opaque, so the
                // surface's pixel gets full alpha before the comparison.
                for (int32_t y = 0; y < std::min(shown->Height(), 200); y += 3)
                    for (int32_t x = 0; x < width; x += 5)
                        ASSERT_EQ(shot.Pixel(place.left + x, place.top + y), shown->Pixel(x, y) | 0xFF000000u)
                            << x << ", " << y;
            }
            tagRECT place;
            px::WinRect(pop.Window(), place);
            const int32_t h = pop.RowHeight();
            // Row 4 is the swatch entry. Its colour was given as 0x00CC2200 and comes back from
            // the capture with the alpha byte set.
            EXPECT_EQ(shot.Pixel(place.left + 1 + h / 2, place.top + 1 + 4 * h + h / 2), 0xFFCC2200u);
            // The triangle is drawn in the text colour at the middle of the last visible row;
            // VisibleRows counts from 1, hence the subtraction.
            EXPECT_EQ(shot.Pixel(place.left + 1 + pop.ContentWidth() / 2,
                          place.top + 1 + (pop.VisibleRows() - 1) * h + h / 2),
                CScrollingMenu::kTextColour);
            const tagRECT strip = px::MenuBarStrip(palette);
            tagRECT window;
            px::WinRect(palette, window);
            // The strip is relative to the window, so the window's origin is added. The point near
            // its right end keeps clear of the titles and meets plain background.
            EXPECT_EQ(shot.Pixel(window.left + strip.right - 4, window.top + strip.top + 3), px::kMenuColour);
        };
        int32_t key = -1;
        // Returns after the script's Escape. The key starts at -1, so the 0 found below shows that
        // Track wrote "nothing chosen" itself.
        ASSERT_NE(pop.Track(palette, 300, 40, &key, 240, 0, CScrollingMenu::kOpenRight, 0, nullptr), nullptr);
        // Without this, a submenu that never opened would skip all the pixel checks unnoticed.
        EXPECT_TRUE(captured);
        EXPECT_EQ(key, 0);
        // The menus leave the bar while the palette still exists, and the text environment is
        // cleared below before the block's end destroys the object it points to.
        for (auto& menu : titles)
            menu.reset();
        px::DestroyWin(palette);
        px::UnregisterWindowClass(kClass);
        CScrollingMenu::SetTextEnv(nullptr);
    }
    CApplCore::appl_->SetSpoolEnv(previous);
}
