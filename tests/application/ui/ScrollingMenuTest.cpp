// Scrolling menu windows on the offscreen driver, driven turn by turn of their tracking loop on the
// injected clock: whole rows and the arrows of a long menu, scrolling steps, placing at the screen's
// edges, clicks that choose nothing, closing by a press elsewhere, Escape and Enter, and submenus
// opened by resting on their entry.
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/Timer.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kClass = "scrolling menu test";
// The key code for Enter, used both as a held key and as the wParam of a key message.
constexpr uint32_t kKeyReturn = 0x0D;

// Milliseconds. SetUp() does not reset it, so time runs on from test to test and just differences
// between readings mean something.
uint32_t g_now = 1000;
int32_t g_turn = 0;
uint32_t g_step = 10;
// Called with the number of the current turn, counted from 1. The scripts capture locals of their
// test by reference, so one must not run after its test body has ended.
std::function<void(int32_t)> g_script;
bool g_runaway = false;

uint32_t Clock()
{
    return g_now;
}

void Turn()
{
    // Clock and counter move before the script runs, so the script and the menu's timing see the
    // new values in the same turn.
    g_now += g_step;
    ++g_turn;
    if (g_turn > 3000) {
        // A menu that does not close ends the test instead of hanging it.
        g_runaway = true;
        // Held Escape closes the menu, and the script is no longer called, so it cannot release
        // the key again. TearDown() reports the runaway.
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        return;
    }
    if (g_script)
        g_script(g_turn);
}

class ScrollingMenuTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // A fixed work area makes row counts and edge positions predictable, whatever the
        // display's size.
        const tagRECT screen {0, 0, 800, 600};
        px::SetWorkArea(&screen);
        // The menu's delays then follow g_now, which moves by g_step a turn, and not the real
        // time.
        CTimer::SetClock(&Clock);
        CScrollingMenu::SetTurnHook(&Turn);
        g_turn = 0;
        g_step = 10;
        g_script = nullptr;
        g_runaway = false;
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &px::DefWindowProc));
        owner = px::CreateWin(kClass, "owner", 0, 0, 800, 600, true, false, px::kNoWindow);
        ASSERT_NE(owner, px::kNoWindow);
    }

    void TearDown() override
    {
        EXPECT_FALSE(g_runaway);
        // A menu left open would still count here and disturb the next test.
        EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 0);
        // The script, the hook and the clock are static state that outlives the fixture, and the
        // script refers to locals that are gone by now.
        g_script = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CTimer::SetClock(nullptr);
        px::DestroyWin(owner);
        px::UnregisterWindowClass(kClass);
        px::SetWorkArea(nullptr);
        sdltest::LayerTest::TearDown();
    }

    static void Fill(CScrollingMenu& menu, int32_t n)
    {
        // Keys start at 1 and follow the rows, so in a menu that is not scrolled the key equals
        // the visible row.
        for (int32_t key = 1; key <= n; ++key)
            ASSERT_TRUE(menu.AddEntry(key, ("Entry " + std::to_string(key)).c_str()));
    }

    // The window's pixel at the centre of a visible row (1-based), inside the frame.
    static uint32_t RowCentre(const CScrollingMenu& menu, int32_t row)
    {
        const CArgbSurface* surface = px::WinSurface(menu.Window());
        // A menu whose window has no surface gives 0, which lets a comparison fail instead of
        // crashing.
        if (!surface)
            return 0;
        // The 1 skips the frame. With rows of 19 pixels the centre of row 1 is at y = 1 + 9 = 10.
        // An arrow has ink there, while the short labels of these tests leave the background
        // showing.
        return surface->Pixel(
            1 + menu.ContentWidth() / 2, 1 + (row - 1) * menu.RowHeight() + menu.RowHeight() / 2);
    }

    // The desktop point at the middle of a visible row.
    static tagPOINT RowPoint(const CScrollingMenu& menu, int32_t row)
    {
        tagRECT r;
        px::WinRect(menu.Window(), r);
        // Five pixels below the row's top edge: for row 4 of 19-pixel rows that is 1 + 57 + 5 = 63
        // below the window's top.
        return tagPOINT {r.left + 1 + menu.ContentWidth() / 2, r.top + 1 + (row - 1) * menu.RowHeight() + 5};
    }

    static void PointAt(tagPOINT p) { px::HeadlessSetCursor(p.x, p.y); }

    // A release in the window at a desktop point.
    static void ReleaseAt(const CScrollingMenu& menu, tagPOINT p)
    {
        // The message carries client coordinates. It is posted, not sent, so the tracking loop
        // handles it after the script has returned.
        px::ScreenToClient(menu.Window(), p);
        px::PostMsg(menu.Window(), px::kWmLButtonUp, 0, px::PackPoint(p.x, p.y));
    }

    int32_t Track(
        CScrollingMenu& menu, int32_t x, int32_t y, bool* sub = nullptr, CScrollingMenu** in = nullptr)
    {
        // Starts at -1, so a 0 in the result was really written by Track(): it means that the menu
        // closed without a choice.
        int32_t key = -1;
        bool inSubmenu = false;
        CScrollingMenu* chosen
            = menu.Track(owner, x, y, &key, 240, 0, CScrollingMenu::kOpenRight, 0, &inSubmenu);
        // A menu that opened answers a menu even when nothing was chosen; null stands for a menu
        // that could not open.
        EXPECT_NE(chosen, nullptr);
        if (sub)
            *sub = inSubmenu;
        if (in)
            *in = chosen;
        return key;
    }

    px::Window owner = px::kNoWindow;
};

TEST_F(ScrollingMenuTest, EntriesWithoutAPositiveKeyAreRefusedAndAnEmptyMenuDoesNotOpen)
{
    CScrollingMenu menu;
    ASSERT_TRUE(menu.IsReady());
    // 0 is the answer for no choice, so it cannot serve as an entry's key; negative keys are
    // refused as well. A refused entry leaves the count unchanged.
    EXPECT_FALSE(menu.AddEntry(0, "zero"));
    EXPECT_FALSE(menu.AddEntry(-3, "negative"));
    EXPECT_EQ(menu.EntryCount(), 0);
    int32_t key = 0;
    // Track() refuses in turn an empty menu, a missing place for the key and a negative fifth
    // argument. Each call differs from a valid one in a single point, and no loop starts.
    EXPECT_EQ(menu.Track(owner, 10, 10, &key, 240, 0, 2, 0, nullptr), nullptr);
    ASSERT_TRUE(menu.AddEntry(1, "one"));
    EXPECT_EQ(menu.Track(owner, 10, 10, nullptr, 240, 0, 2, 0, nullptr), nullptr);
    EXPECT_EQ(menu.Track(owner, 10, 10, &key, -1, 0, 2, 0, nullptr), nullptr);
    uint8_t value = 1;
    EXPECT_TRUE(menu.AccessChecked(1, 1, value));
    EXPECT_FALSE(menu.AccessChecked(0, 2, value));
    CScrollingMenu sub;
    // An entry takes one submenu: a second attachment to it fails even with the same menu, and so
    // does one to key 7, which does not exist.
    EXPECT_TRUE(menu.AttachSubmenu(1, &sub));
    EXPECT_FALSE(menu.AttachSubmenu(1, &sub));
    EXPECT_FALSE(menu.AttachSubmenu(7, &sub));
}

TEST_F(ScrollingMenuTest, ALongMenuShowsWholeRowsCentredWithArrowsAndScrollsBy1Or5Or10)
{
    CScrollingMenu menu;
    Fill(menu, 60);
    std::vector<int32_t> firsts;
    int32_t phase = 0;
    g_script = [&](int32_t) {
        if (phase == 0) {
            // 600 % 19 is 11, so 589 pixels hold 31 whole rows. With the frame the window is 591
            // high and starts at (600 - 591) / 2 = 4.
            const int32_t rows = (600 - 600 % 19) / 19;
            EXPECT_EQ(menu.RowHeight(), 19);
            EXPECT_EQ(menu.VisibleRows(), rows);
            tagRECT r;
            ASSERT_TRUE(px::WinRect(menu.Window(), r));
            EXPECT_EQ(r.bottom - r.top, rows * 19 + 2);
            EXPECT_EQ(r.top, (600 - (rows * 19 + 2)) / 2);
            // The last row holds the down triangle, an ordinary row none, the first no up triangle.
            EXPECT_EQ(RowCentre(menu, rows), CScrollingMenu::kTextColour);
            EXPECT_EQ(RowCentre(menu, rows - 1), CScrollingMenu::kMenuColour);
            EXPECT_EQ(RowCentre(menu, 1), CScrollingMenu::kMenuColour);
            // Resting on the arrow's row starts the scrolling. The positions are recorded from the
            // next turn on, when the first step has been made.
            PointAt(RowPoint(menu, rows));
            phase = 1;
            return;
        }
        firsts.push_back(menu.FirstVisible());
        // A key pressed here acts on the next step, so the third value, 3, still comes from a
        // single row and the fourth is 3 + 5 = 8.
        if (firsts.size() == 3)
            px::HeadlessSetKeyDown(px::kKeyControl, true);
        if (firsts.size() == 5) {
            px::HeadlessSetKeyDown(px::kKeyControl, false);
            px::HeadlessSetKeyDown(px::kKeyShift, true);
        }
        if (firsts.size() == 7) {
            px::HeadlessSetKeyDown(px::kKeyShift, false);
            // The menu is scrolled by now, so its first row has become the up arrow.
            EXPECT_EQ(RowCentre(menu, 1), CScrollingMenu::kTextColour);
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
        }
    };
    EXPECT_EQ(Track(menu, 100, 100), 0);
    ASSERT_EQ(firsts.size(), 7u);
    // Taken after each pass: 1 row a tick, then 5 with Control, then 10 with Shift up to the end.
    const int32_t last = 60 - menu.VisibleRows();
    const std::vector<int32_t> expected {1, 2, 3, 8, 13, 23, std::min(33, last)};
    EXPECT_EQ(firsts, expected);
}

// Scrolling ten rows at a time moves the arrow's row with the rest: it is painted again as the entry
// it now shows, down to the end and back up to the start.
TEST_F(ScrollingMenuTest, ScrollingByTenRowsLeavesNoArrowAmongTheEntries)
{
    CScrollingMenu menu;
    Fill(menu, 61);
    int32_t phase = 0;
    // The rows whose centre shows the arrow's ink, the arrow rows at the ends left out.
    const auto arrowsAmongEntries = [&menu](int32_t from, int32_t to) {
        int32_t found = 0;
        // Counts the rows instead of stopping at the first, so a failure tells how many arrows
        // were left behind.
        for (int32_t row = from; row <= to; ++row)
            found += RowCentre(menu, row) == CScrollingMenu::kTextColour ? 1 : 0;
        return found;
    };
    g_script = [&](int32_t) {
        const int32_t rows = menu.VisibleRows();
        // 61 entries less 31 rows gives 30, reached in three full steps of ten. Each step down
        // would carry the arrow of row 31 to row 21, and each step up that of row 1 to row 11.
        const int32_t last = 61 - rows;
        if (phase == 0) {
            px::HeadlessSetKeyDown(px::kKeyShift, true);
            PointAt(RowPoint(menu, rows));
            phase = 1;
        } else if (phase == 1 && menu.FirstVisible() == last) {
            // At the end: the first row holds the up arrow, every other row an entry.
            EXPECT_EQ(arrowsAmongEntries(2, rows - 1), 0);
            PointAt(RowPoint(menu, 1));
            phase = 2;
        } else if (phase == 2 && menu.FirstVisible() == 0) {
            // On the way back the up arrow is the one that could be left behind; both end rows
            // stay out of the count.
            EXPECT_EQ(arrowsAmongEntries(2, rows - 1), 0);
            px::HeadlessSetKeyDown(px::kKeyShift, false);
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
            phase = 3;
        }
    };
    EXPECT_EQ(Track(menu, 100, 100), 0);
    // Track() answers 0 for the runaway's Escape too, so the phase is what proves that both ends
    // were reached.
    EXPECT_EQ(phase, 3);
}

TEST_F(ScrollingMenuTest, AMenuNearAnEdgeMovesInsideAndItsSubmenusOpenAwayFromTheEdge)
{
    struct SCase {
        int32_t x;
        int32_t direction;
    };
    for (const SCase c : {SCase {795, CScrollingMenu::kOpenLeft}, SCase {2, CScrollingMenu::kOpenRight}}) {
        // The script acts on turn 1, so each case has to count from the start again.
        g_turn = 0;
        CScrollingMenu menu;
        CScrollingMenu sub;
        Fill(menu, 3);
        Fill(sub, 2);
        ASSERT_TRUE(menu.AttachSubmenu(2, &sub));
        tagRECT outer {};
        tagRECT inner {};
        g_script = [&](int32_t turn) {
            if (turn == 1) {
                px::WinRect(menu.Window(), outer);
                EXPECT_EQ(menu.Direction(), c.direction);
                // A release on the submenu's entry opens it at once, without the pointer having to
                // rest there.
                ReleaseAt(menu, RowPoint(menu, 2));
            } else if (sub.IsOpen() && inner.right == 0) {
                px::WinRect(sub.Window(), inner);
                px::HeadlessSetKeyDown(px::kKeyEscape, true);
            }
        };
        // The menu is asked to open towards the edge it stands at, so the direction seen in turn 1
        // proves that it turned round: at x = 795 right becomes left, at x = 2 left becomes right.
        const int32_t open = c.direction == CScrollingMenu::kOpenLeft ? CScrollingMenu::kOpenRight
                                                                      : CScrollingMenu::kOpenLeft;
        int32_t key = -1;
        ASSERT_NE(menu.Track(owner, c.x, 50, &key, 240, 0, open, 0, nullptr), nullptr);
        EXPECT_EQ(key, 0);
        EXPECT_GE(outer.left, 0) << c.x;
        EXPECT_LE(outer.right, 800) << c.x;
        if (c.direction == CScrollingMenu::kOpenLeft)
            EXPECT_LT(inner.left, outer.left) << c.x;
        else
            EXPECT_GT(inner.right, outer.right) << c.x;
        // The injected key state outlasts the menu; left down, Escape would close the next case's
        // menu before its submenu opens.
        px::HeadlessSetKeyDown(px::kKeyEscape, false);
    }
}

TEST_F(ScrollingMenuTest, ClicksOnWhatCannotBeChosenKeepTheMenuOpenAndAPressElsewhereClosesIt)
{
    CScrollingMenu menu;
    ASSERT_TRUE(menu.AddEntry(1, "One"));
    // An entry without a name holds a row and a key but cannot be chosen.
    ASSERT_TRUE(menu.AddEntry(2, nullptr));
    ASSERT_TRUE(menu.AddEntry(3, "Greyed", {.disabled = true}));
    int32_t clicks = 0;
    // One action a turn: releases on the nameless entry, on the greyed one and below the window,
    // then a turn of waiting, then a press in the owner.
    g_script = [&](int32_t turn) {
        EXPECT_TRUE(menu.IsOpen());
        tagRECT r;
        px::WinRect(menu.Window(), r);
        if (turn == 1)
            ReleaseAt(menu, RowPoint(menu, 2));
        else if (turn == 2)
            ReleaseAt(menu, RowPoint(menu, 3));
        else if (turn == 3)
            ReleaseAt(menu, tagPOINT {r.left + 5, r.bottom + 3});
        else if (turn == 4)
            ++clicks;
        else if (turn == 5)
            px::PostMsg(owner, px::kWmLButtonDown, 0, px::PackPoint(400, 400));
    };
    EXPECT_EQ(Track(menu, 100, 100), 0);
    // clicks is raised in turn 4, which comes just if the three releases left the menu open. A
    // final turn of 5 shows that the press closed it without delay.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_turn, 5);
}

TEST_F(ScrollingMenuTest, EnterChoosesTheEntryUnderThePointerAndEscapeClosesEverything)
{
    CScrollingMenu menu;
    Fill(menu, 5);
    g_script = [&](int32_t turn) {
        // The pointer is placed one turn before Enter, so the menu knows the row by the time the
        // key arrives. Row 4 is key 4 in an unscrolled menu.
        if (turn == 1)
            PointAt(RowPoint(menu, 4));
        if (turn == 2)
            px::HeadlessSetKeyDown(kKeyReturn, true);
    };
    EXPECT_EQ(Track(menu, 100, 100), 4);
    // Without this the same key would still be down and end the second run in its first turn.
    px::HeadlessSetKeyDown(kKeyReturn, false);

    g_turn = 0;
    g_script = [&](int32_t turn) {
        if (turn == 2)
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
    };
    // The pointer is still on row 4, yet Escape gives 0, and the same menu object can be tracked
    // again after it has closed.
    EXPECT_EQ(Track(menu, 100, 100), 0);
    EXPECT_EQ(g_turn, 2);
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
}

TEST_F(ScrollingMenuTest, KeysAndTheReleaseGivenToTheOwnerCountWhereThePointerIs)
{
    // Under a window manager the keyboard focus stays with the owner, and the press that opened the
    // menu is released to the owner; a key can be up again before the turn looks at the keyboard.
    enum class EInput { kEscape, kReturn, kRelease };
    const struct {
        const char* name;
        bool held;
        int32_t row; // 0: away from the menu
        EInput input;
        int32_t chosen;
        bool closes; // at once, or only when Escape is held two turns later
    } rows[] = {
        {"Escape", false, 3, EInput::kEscape, 0, true},
        {"Enter on a row", false, 4, EInput::kReturn, 4, true},
        {"a held press released on a row", true, 2, EInput::kRelease, 2, true},
        {"a held press released away from the menu", true, 0, EInput::kRelease, 0, true},
        {"a click's release away from the menu", false, 0, EInput::kRelease, 0, false},
    };
    for (const auto& row : rows) {
        CScrollingMenu menu;
        Fill(menu, 5);
        g_turn = 0;
        g_script = [&](int32_t turn) {
            if (turn == 1) {
                // Whether the button is down in turn 1 is the sole difference between the last two
                // cases: a held press released outside closes the menu, a release without one does
                // not.
                px::HeadlessSetKeyDown(px::kKeyLButton, row.held);
                PointAt(row.row > 0 ? RowPoint(menu, row.row) : tagPOINT {600, 500});
            } else if (turn == 2) {
                px::HeadlessSetKeyDown(px::kKeyLButton, false);
                if (row.input == EInput::kRelease) {
                    tagPOINT at;
                    px::HeadlessCursor(at.x, at.y);
                    // The release goes to the owner, so its point is given in the owner's
                    // coordinates and the menu has to translate it to find the row.
                    px::ScreenToClient(owner, at);
                    px::PostMsg(owner, px::kWmLButtonUp, 0, px::PackPoint(at.x, at.y));
                } else {
                    // The key is not set as held, so the menu can learn of it from the owner's
                    // message alone.
                    px::PostMsg(
                        owner, px::kWmKeyDown, row.input == EInput::kEscape ? px::kKeyEscape : kKeyReturn, 0);
                }
            } else if (turn == 4) {
                // Ends the case that must stay open. For the others the loop has finished in turn
                // 2, and the final turn count tells the two apart.
                px::HeadlessSetKeyDown(px::kKeyEscape, true);
            }
        };
        EXPECT_EQ(Track(menu, 100, 100), row.chosen) << row.name;
        EXPECT_EQ(g_turn, row.closes ? 2 : 4) << row.name;
        px::HeadlessSetKeyDown(px::kKeyEscape, false);
    }
}

TEST_F(ScrollingMenuTest, RestingOnASubmenuEntryOpensItAfter400MsAndAChoiceThereClosesAll)
{
    CScrollingMenu menu;
    CScrollingMenu sub;
    Fill(menu, 4);
    Fill(sub, 3);
    ASSERT_TRUE(menu.AttachSubmenu(3, &sub));
    uint32_t rested = 0;
    uint32_t opened = 0;
    // Coarser turns keep the run short; the time of opening is then known to within 50 ms.
    g_step = 50;
    g_script = [&](int32_t) {
        // g_now starts at 1000, so 0 can stand for not yet in both times. The wait is counted from
        // the turn in which the pointer is placed.
        if (rested == 0) {
            PointAt(RowPoint(menu, 3));
            rested = g_now;
        } else if (sub.IsOpen() && opened == 0) {
            opened = g_now;
            // Depth 2 counts the outer menu and its submenu; OpenWindow() numbers them from 0, so
            // index 1 is the submenu's window.
            EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 2);
            EXPECT_NE(CScrollingMenu::OpenWindow(1), px::kNoWindow);
            ReleaseAt(sub, RowPoint(sub, 2));
        }
    };
    bool inSubmenu = false;
    CScrollingMenu* chosen = nullptr;
    EXPECT_EQ(Track(menu, 100, 100, &inSubmenu, &chosen), 2);
    EXPECT_TRUE(inSubmenu);
    // Both menus have an entry with key 2, so the key alone does not tell where the choice was
    // made; the returned menu and the flag do.
    EXPECT_EQ(chosen, &sub);
    EXPECT_GT(opened - rested, CScrollingMenu::kHoverMilliseconds);
    // Four turns of slack for noticing the pointer and opening the window: with a delay of 400 ms
    // the submenu has to appear after more than 400 and at most 600.
    EXPECT_LE(opened - rested, CScrollingMenu::kHoverMilliseconds + 4 * g_step);
    // The choice in the submenu closes the outer menu as well, so not even index 0 has a window.
    EXPECT_EQ(CScrollingMenu::OpenWindow(0), px::kNoWindow);
    EXPECT_FALSE(sub.IsOpen());
}

} // namespace
