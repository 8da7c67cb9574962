// A window's menu bar driven by SDL events: the messages of tracking in their order, what closes the
// menus without a choice, switching along the bar, submenus, and the pixels of the strip and the
// pull-downs.
#include "platform/MenuBar.h"
#include "platform/ArgbSurface.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr const char* kClass = "menu bar test";
constexpr int32_t kLeft = 100;
constexpr int32_t kTop = 80;

// The menu messages the window received, in order.
std::vector<px::Msg> g_seen;

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == px::kWmInitMenu || message == px::kWmInitMenuPopup || message == px::kWmMenuSelect
        || message == px::kWmCommand)
        g_seen.push_back(px::Msg {window, message, wParam, lParam, 0});
    return px::DefWindowProc(window, message, wParam, lParam);
}

uint32_t Hilite(uint32_t flags)
{
    return (flags | px::kMfHilite | px::kMfMouseSelect) << 16;
}

// Four titles; "Edit" holds Undo, Cut, Copy, a separator, a greyed Paste and the submenu More.
class MenuBar : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        g_seen.clear();
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
        window = px::CreateWin(kClass, "menus", kLeft, kTop, 420, 90, true, true, px::kNoWindow);
        ASSERT_NE(px::SdlWindowId(window), 0u);
        bar = px::CreateMenu();
        for (const char* title : {"&File", "&Edit", "&View"}) {
            const px::Menu popup = px::CreatePopupMenu();
            ASSERT_TRUE(px::AppendMenu(bar, px::kMfPopup, uintptr_t(popup), title));
            pulls.push_back(popup);
        }
        ASSERT_TRUE(px::AppendMenu(bar, px::kMfString, 400, "Help"));
        ASSERT_TRUE(px::AppendMenu(pulls[0], px::kMfString, 10, "New\tCtrl+N"));
        const px::Menu edit = pulls[1];
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfString, 100, "Undo"));
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfString, 101, "Cut"));
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfString, 102, "Copy"));
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfSeparator, 0, ""));
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfString | px::kMfGrayed, 104, "Paste"));
        more = px::CreatePopupMenu();
        ASSERT_TRUE(px::AppendMenu(more, px::kMfString, 201, "Alpha"));
        ASSERT_TRUE(px::AppendMenu(edit, px::kMfPopup, uintptr_t(more), "More"));
        std::unique_ptr<CArgbSurface> swatch(CArgbSurface::Create(16, 12));
        ASSERT_NE(swatch, nullptr);
        swatch->Fill(tagRECT {0, 0, 16, 12}, kSwatch);
        ASSERT_TRUE(px::AppendMenu(pulls[2], px::kMfBitmap, 300, *swatch));
        ASSERT_TRUE(px::SetMenu(window, bar));
        Pump();
        g_seen.clear();
    }

    void TearDown() override
    {
        px::EndMenuTracking();
        px::DestroyWin(window);
        EXPECT_FALSE(px::IsMenu(bar));
        px::UnregisterWindowClass(kClass);
        sdltest::LayerTest::TearDown();
    }

    static void Pump()
    {
        px::Msg msg;
        while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
    }

    // The centre of a title or an open pull-down's item on the desktop.
    tagPOINT Centre(px::Menu menu, int32_t position) const
    {
        tagRECT r;
        EXPECT_TRUE(px::GetMenuItemRect(window, menu, position, r)) << position;
        return tagPOINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Pointer events at a desktop point, delivered to the window under it as SDL does.
    void At(px::Window target, tagPOINT p, SDL_EventType type)
    {
        px::ScreenToClient(target, p);
        if (type == SDL_MOUSEMOTION)
            sdltest::PushMotion(target, p.x, p.y);
        else
            sdltest::PushButton(target, SDL_BUTTON_LEFT, type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
    }

    void PressTitle(int32_t title)
    {
        At(window, Centre(bar, title), SDL_MOUSEBUTTONDOWN);
        Pump();
    }

    // Moves onto an item of the open pull-down, then does what is asked there.
    void OnItem(px::Menu menu, int32_t position, SDL_EventType then)
    {
        const px::Window popup = px::MenuPopupWindow(menu);
        ASSERT_NE(popup, px::kNoWindow);
        At(popup, Centre(menu, position), SDL_MOUSEMOTION);
        if (then != SDL_MOUSEMOTION)
            At(popup, Centre(menu, position), then);
        Pump();
    }

    std::vector<uint32_t> Messages() const
    {
        std::vector<uint32_t> out;
        for (const px::Msg& m : g_seen)
            out.push_back(m.message);
        return out;
    }

    bool Commanded() const
    {
        for (const px::Msg& m : g_seen)
            if (m.message == px::kWmCommand)
                return true;
        return false;
    }

    static constexpr uint32_t kSwatch = 0xFFCC2200u;
    px::Window window = px::kNoWindow;
    px::Menu bar = px::kNoMenu;
    px::Menu more = px::kNoMenu;
    std::vector<px::Menu> pulls;
};

} // namespace

TEST_F(MenuBar, PressMoveAndReleaseChooseAnItemWithTheMessagesInOrder)
{
    const px::Menu edit = pulls[1];
    PressTitle(1);
    ASSERT_TRUE(px::MenuTracking());
    OnItem(edit, 2, SDL_MOUSEBUTTONUP);
    EXPECT_FALSE(px::MenuTracking());
    EXPECT_EQ(px::MenuPopupWindow(edit), px::kNoWindow);
    const std::vector<px::Msg> expected = {
        {window, px::kWmInitMenu, uint32_t(bar), 0, 0},
        {window, px::kWmMenuSelect, Hilite(px::kMfPopup) | 1u, bar, 0},
        {window, px::kWmInitMenuPopup, uint32_t(edit), 1, 0},
        {window, px::kWmMenuSelect, Hilite(0) | 102u, edit, 0},
        {window, px::kWmMenuSelect, 0xFFFF0000u, 0, 0},
        {window, px::kWmCommand, 102u, 0, 0},
    };
    ASSERT_EQ(g_seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_seen[i].message, expected[i].message) << i;
        EXPECT_EQ(g_seen[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(g_seen[i].lParam, expected[i].lParam) << i;
    }
}

TEST_F(MenuBar, ASeparatorAGreyedItemOrEscapeClosesWithoutACommand)
{
    enum class EWay { kSeparator, kGreyed, kEscape, kClickElsewhere };
    for (const EWay way : {EWay::kSeparator, EWay::kGreyed, EWay::kEscape, EWay::kClickElsewhere}) {
        g_seen.clear();
        const px::Menu edit = pulls[1];
        PressTitle(1);
        ASSERT_NE(px::MenuPopupWindow(edit), px::kNoWindow) << int(way);
        switch (way) {
        case EWay::kSeparator:
            OnItem(edit, 3, SDL_MOUSEBUTTONUP);
            break;
        case EWay::kGreyed:
            OnItem(edit, 4, SDL_MOUSEBUTTONUP);
            break;
        case EWay::kEscape:
            // The press's release on the title leaves the pull-down open.
            At(window, Centre(bar, 1), SDL_MOUSEBUTTONUP);
            OnItem(edit, 2, SDL_MOUSEMOTION);
            ASSERT_NE(px::MenuPopupWindow(edit), px::kNoWindow);
            sdltest::PushKey(px::MenuPopupWindow(edit), SDLK_ESCAPE, true);
            Pump();
            break;
        case EWay::kClickElsewhere:
            At(window, Centre(bar, 1), SDL_MOUSEBUTTONUP);
            At(window, tagPOINT {kLeft + 300, kTop + 80}, SDL_MOUSEBUTTONDOWN);
            Pump();
            break;
        }
        EXPECT_FALSE(px::MenuTracking()) << int(way);
        EXPECT_EQ(px::MenuPopupWindow(edit), px::kNoWindow) << int(way);
        EXPECT_FALSE(Commanded()) << int(way);
        ASSERT_FALSE(g_seen.empty());
        EXPECT_EQ(g_seen.back().message, px::kWmMenuSelect) << int(way);
        EXPECT_EQ(g_seen.back().wParam, 0xFFFF0000u) << int(way);
    }
}

TEST_F(MenuBar, AClickOpensAndASecondClickOnAnItemChoosesIt)
{
    PressTitle(0);
    At(window, Centre(bar, 0), SDL_MOUSEBUTTONUP);
    Pump();
    ASSERT_NE(px::MenuPopupWindow(pulls[0]), px::kNoWindow);
    OnItem(pulls[0], 0, SDL_MOUSEBUTTONDOWN);
    EXPECT_TRUE(px::MenuTracking());
    OnItem(pulls[0], 0, SDL_MOUSEBUTTONUP);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().message, px::kWmCommand);
    EXPECT_EQ(g_seen.back().wParam, 10u);
    // A title without a pull-down is chosen by its release.
    g_seen.clear();
    PressTitle(3);
    At(window, Centre(bar, 3), SDL_MOUSEBUTTONUP);
    Pump();
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().message, px::kWmCommand);
    EXPECT_EQ(g_seen.back().wParam, 400u);
}

TEST_F(MenuBar, MovingAlongTheBarSwitchesPullDowns)
{
    PressTitle(0);
    ASSERT_NE(px::MenuPopupWindow(pulls[0]), px::kNoWindow);
    for (int32_t title : {1, 2, 3, 1}) {
        g_seen.clear();
        At(window, Centre(bar, title), SDL_MOUSEMOTION);
        Pump();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(px::MenuPopupWindow(pulls[size_t(i)]) != px::kNoWindow, i == title)
                << title << " " << i;
        ASSERT_FALSE(g_seen.empty());
        EXPECT_EQ(g_seen.front().message, px::kWmMenuSelect);
        // A pop-up title is named by its position, a command title by its identifier.
        EXPECT_EQ(g_seen.front().wParam & 0xFFFFu, title == 3 ? 400u : uint32_t(title));
        const std::vector<uint32_t> messages = Messages();
        const bool opened
            = std::find(messages.begin(), messages.end(), px::kWmInitMenuPopup) != messages.end();
        EXPECT_EQ(opened, title != 3) << title;
    }
    // The open pull-down lies below its title.
    tagRECT title;
    tagRECT popup;
    ASSERT_TRUE(px::GetMenuItemRect(window, bar, 1, title));
    ASSERT_TRUE(px::WinRect(px::MenuPopupWindow(pulls[1]), popup));
    EXPECT_EQ(popup.left, title.left);
    EXPECT_EQ(popup.top, title.bottom);
}

TEST_F(MenuBar, APopupItemOpensItsSubmenuToTheSideAndItsItemsCanBeChosen)
{
    PressTitle(1);
    OnItem(pulls[1], 5, SDL_MOUSEMOTION);
    const px::Window side = px::MenuPopupWindow(more);
    ASSERT_NE(side, px::kNoWindow);
    tagRECT parent;
    tagRECT child;
    ASSERT_TRUE(px::WinRect(px::MenuPopupWindow(pulls[1]), parent));
    ASSERT_TRUE(px::WinRect(side, child));
    EXPECT_EQ(child.left, parent.right);
    EXPECT_EQ(Messages().back(), px::kWmInitMenuPopup);
    EXPECT_EQ(g_seen.back().wParam, uint32_t(more));
    EXPECT_EQ(g_seen.back().lParam, 5);
    // Back onto another item of the parent closes the submenu.
    OnItem(pulls[1], 0, SDL_MOUSEMOTION);
    EXPECT_EQ(px::MenuPopupWindow(more), px::kNoWindow);
    OnItem(pulls[1], 5, SDL_MOUSEMOTION);
    OnItem(more, 0, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(Messages().back(), px::kWmCommand);
    EXPECT_EQ(g_seen.back().wParam, 201u);
}

TEST_F(MenuBar, TheStripLiesUnderTheCaptionAndEachTitleHoldsItsText)
{
    const CArgbSurface* surface = px::WinSurface(window);
    ASSERT_NE(surface, nullptr);
    const tagRECT strip = px::MenuBarStrip(window);
    EXPECT_EQ(strip.top, px::kCaptionHeight);
    EXPECT_EQ(strip.bottom - strip.top, px::kMenuHeight);
    EXPECT_NE(surface->Pixel(400, strip.top - 1), px::kMenuColour);
    EXPECT_EQ(surface->Pixel(400, strip.top), px::kMenuColour);
    EXPECT_EQ(surface->Pixel(400, strip.bottom - 1), px::kMenuColour);
    EXPECT_NE(surface->Pixel(400, strip.bottom), px::kMenuColour);
    tagRECT at;
    ASSERT_TRUE(px::WinRect(window, at));
    std::vector<tagRECT> titles;
    for (int32_t i = 0; i < 4; ++i) {
        tagRECT r;
        ASSERT_TRUE(px::GetMenuItemRect(window, bar, i, r));
        titles.push_back(tagRECT {r.left - at.left, r.top - at.top, r.right - at.left, r.bottom - at.top});
    }
    std::vector<int32_t> inked(titles.size(), 0);
    int32_t stray = 0;
    for (int32_t y = strip.top; y < strip.bottom; ++y)
        for (int32_t x = 0; x < surface->Width(); ++x) {
            if (surface->Pixel(x, y) == px::kMenuColour)
                continue;
            bool any = false;
            for (size_t i = 0; i < titles.size(); ++i)
                if (x >= titles[i].left && x < titles[i].right && y >= titles[i].top
                    && y < titles[i].bottom) {
                    ++inked[i];
                    any = true;
                }
            stray += !any;
        }
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_GT(inked[i], 0) << i;
    EXPECT_EQ(stray, 0);
    // Titles follow each other from the left.
    EXPECT_EQ(titles[0].left, 0);
    for (size_t i = 1; i < titles.size(); ++i)
        EXPECT_EQ(titles[i].left, titles[i - 1].right);
}

TEST_F(MenuBar, AnOpenPullDownShowsTheHighlightGreyTextAndBitmaps)
{
    const px::Menu edit = pulls[1];
    PressTitle(1);
    OnItem(edit, 2, SDL_MOUSEMOTION);
    const px::Window popup = px::MenuPopupWindow(edit);
    const CArgbSurface* surface = px::WinSurface(popup);
    ASSERT_NE(surface, nullptr);
    tagRECT at;
    ASSERT_TRUE(px::WinRect(popup, at));
    const auto local = [&](int32_t position) {
        tagRECT r;
        EXPECT_TRUE(px::GetMenuItemRect(window, edit, position, r));
        return tagRECT {r.left - at.left, r.top - at.top, r.right - at.left, r.bottom - at.top};
    };
    // Background at the edges of items, clear of any text.
    const tagRECT hot = local(2);
    const tagRECT cold = local(1);
    EXPECT_EQ(surface->Pixel(hot.left + 2, (hot.top + hot.bottom) / 2), px::kMenuHighlightColour);
    EXPECT_EQ(surface->Pixel(hot.right - 2, (hot.top + hot.bottom) / 2), px::kMenuHighlightColour);
    EXPECT_EQ(surface->Pixel(cold.left + 2, (cold.top + cold.bottom) / 2), px::kMenuColour);
    // The darkest pixel of an item is its text colour: black, or grey for the greyed Paste.
    const auto darkest = [&](const tagRECT& r) {
        uint32_t best = 0xFFFFFFFFu;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if ((surface->Pixel(x, y) & 0xFF) < (best & 0xFF))
                    best = surface->Pixel(x, y);
        return best;
    };
    const uint32_t grey = darkest(local(4));
    EXPECT_NEAR(int32_t(grey & 0xFF), int32_t(px::kMenuGreyTextColour & 0xFF), 12);
    EXPECT_NEAR(int32_t((grey >> 16) & 0xFF), int32_t((px::kMenuGreyTextColour >> 16) & 0xFF), 12);
    EXPECT_LT(darkest(cold) & 0xFF, 0x30u);
    // The highlighted item's text is white on the highlight: nothing darker than the highlight there.
    EXPECT_GE(darkest(hot) & 0xFF, px::kMenuHighlightColour & 0xFF);

    // The bitmap item of the next pull-down shows its pixels.
    At(window, Centre(bar, 2), SDL_MOUSEMOTION);
    Pump();
    const px::Window view = px::MenuPopupWindow(pulls[2]);
    ASSERT_NE(view, px::kNoWindow);
    tagRECT item;
    tagRECT place;
    ASSERT_TRUE(px::GetMenuItemRect(window, pulls[2], 0, item));
    ASSERT_TRUE(px::WinRect(view, place));
    const CArgbSurface* shown = px::WinSurface(view);
    int32_t swatch = 0;
    for (int32_t y = item.top - place.top; y < item.bottom - place.top; ++y)
        for (int32_t x = item.left - place.left; x < item.right - place.left; ++x)
            swatch += shown->Pixel(x, y) == kSwatch;
    EXPECT_EQ(swatch, 16 * 12);
}

TEST_F(MenuBar, ChangesToAnOpenPullDownAreShownAndItsMenuGoingClosesIt)
{
    const px::Menu edit = pulls[1];
    PressTitle(1);
    const px::Window popup = px::MenuPopupWindow(edit);
    tagRECT before;
    ASSERT_TRUE(px::WinRect(popup, before));
    // What an application does on kWmInitMenuPopup: a longer item makes the pull-down wider.
    ASSERT_TRUE(px::AppendMenu(edit, px::kMfString, 110, "A much longer item than the others"));
    Pump();
    tagRECT after;
    ASSERT_TRUE(px::WinRect(popup, after));
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    ASSERT_TRUE(px::DestroyMenu(edit));
    EXPECT_FALSE(px::MenuTracking());
    EXPECT_FALSE(px::IsWin(popup));
}
