// The combo boxes on the controls fixture over the menu 300 (Oak, Birch, "Seventeen letters",
// "Eighteen character", Willow): choosing from the popped-up list, the shortened texts of
// "shapecombo", Option-clicks, the other text and an unreadable menu resource.
#include "application/ui/ElementHelpers.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/ui/controls/ControlsPalette.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Clicks the combo boxes with hand-built messages and checks selection, command, shown text and
// fired records afterwards. A click that opens the list runs the menu's tracking loop inside
// OnMessage, so the script that will end the menu must be set before the click. The loop calls
// Turn, which moves the fake clock and hands the turn number to gScript, and the script moves the
// simulated cursor and keys. Simulated keys stay down until cleared, so each menu run is followed
// by Released.
constexpr int32_t Code(const char (&c)[5])
{
    // The first character lands in the top byte: "brch" gives 0x62726368. The step through uint8_t
    // keeps a negative char from sign-extending over the other bytes.
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16
        | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
}

// The menu's tracking loop, turn by turn: the clock moves on and the script runs.
uint32_t gNow = 1000;
// Counted from the last reset; a test that opens a second menu sets it back to 0 so that its
// script sees turn 1 again.
int32_t gTurns = 0;
std::function<void(int32_t)> gScript;

uint32_t Clock()
{
    return gNow;
}

// The count is raised before the script runs, so the first turn is 1. Past 1000 turns Escape is
// held down instead, which ends a menu that its script failed to close rather than hanging the
// test.
void Turn()
{
    gNow += 10;
    if (++gTurns > 1000)
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
    else if (gScript)
        gScript(gTurns);
}

class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        gTurns = 0;
        gScript = nullptr;
        // gNow is not reset here, so the fake time carries on from one test to the next.
        CTimer::SetClock(&Clock);
        CScrollingMenu::SetTurnHook(&Turn);
    }
    void TearDown() override
    {
        CScrollingMenu::SetTurnHook(nullptr);
        CTimer::SetClock(nullptr);
        // A script may hold references to a test's locals, such as depth in the Option-click test,
        // and those are gone by the time this runs.
        gScript = nullptr;
        px::HeadlessSetKeyDown(0x0D, false);
        px::HeadlessSetKeyDown(px::kKeyEscape, false);
        ControlsTest::TearDown();
    }
    // A missing element, one of another type and a null text all come back as "", so an empty
    // result does not tell them apart.
    std::string Shown(const char* box) const
    {
        auto* text = dynamic_cast<CTxElement*>(FindChildElement(Find(box), "combotext"));
        return text && text->TxString() ? text->TxString() : "";
    }
    CUIMessage Click(const char* box) const
    {
        CUIMessage m(CUIMessage::kCommand, box, "", "controls", 0);
        m.m_point1 = Desktop(Find(box), C2iVector(20, 10));
        return m;
    }
    // The list's answer: entry row (0-based) chosen with Return, or Escape for -1.
    void Choose(int32_t row)
    {
        // The row is captured by value because the script outlives this call. The cursor is placed
        // on turn 1 and the key goes down on turn 2, so the loop has a turn to notice the entry
        // before Return chooses it. A failed ASSERT_TRUE leaves this lambda, not the test.
        gScript = [row](int32_t turn) {
            const intptr_t window = CScrollingMenu::OpenWindow(0);
            if (turn == 1 && window != -1) {
                tagRECT r;
                ASSERT_TRUE(px::WinRect(px::Window(window), r));
                if (row >= 0)
                    px::HeadlessSetCursor(r.left + 5, r.top + 1 + CScrollingMenu::kMenuRowHeight * row + 4);
            } else if (turn == 2) {
                px::HeadlessSetKeyDown(row >= 0 ? 0x0D : px::kKeyEscape, true);
            }
        };
    }
    void Released()
    {
        px::HeadlessSetKeyDown(0x0D, false);
        px::HeadlessSetKeyDown(px::kKeyEscape, false);
    }
    CUIComboBox& combo() { return palette->combo; }
    CUIComboBox& shapes() { return palette->shapes; }
};

} // namespace

TEST_F(ComboBoxTest, AClickShowsTheListAndAChoiceFiresOnlyWhenItChanges)
{
    Choose(1);
    EXPECT_EQ(combo().OnMessage(Click("test combo")), kUITaken);
    Released();
    EXPECT_GT(gTurns, 0);
    EXPECT_EQ(combo().Selection(), 1);
    EXPECT_EQ(combo().SelectedCommand(), Code("brch"));
    EXPECT_EQ(Shown("test combo"), "Birch");
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kCombo, CUIControl::kChosen}}));

    // Shown by the owner without its command: the same entry chosen fires nothing but takes the
    // text and the command.
    combo().SelectIndex(4);
    EXPECT_EQ(combo().SelectedCommand(), Code("brch"));
    EXPECT_EQ(Shown("test combo"), "Willow");
    // Without the reset the script would never see turns 1 and 2, and the menu would run on to the
    // Escape limit.
    gTurns = 0;
    Choose(4);
    EXPECT_EQ(combo().OnMessage(Click("test combo")), kUITaken);
    Released();
    EXPECT_EQ(combo().Selection(), 4);
    EXPECT_EQ(combo().SelectedCommand(), Code("wilo"));
    EXPECT_EQ(Shown("test combo"), "Willow");
    EXPECT_EQ(palette->fired.size(), 1u);

    // Escape changes nothing; other names are not the box's.
    gTurns = 0;
    Choose(-1);
    EXPECT_EQ(combo().OnMessage(Click("test combo")), kUITaken);
    Released();
    EXPECT_EQ(combo().Selection(), 4);
    // A foreign name is answered with 0, not kUITaken, and opens no list.
    EXPECT_EQ(combo().OnMessage(Click("shapecombo")), 0);
    EXPECT_EQ(palette->fired.size(), 1u);
}

TEST_F(ComboBoxTest, ShapeCombosShortenEntriesOfEighteenCharacters)
{
    struct SCase {
        int32_t index;
        const char* shapes;
        const char* plain;
    };
    // Seventeen characters still fit. Eighteen are cut to the first 15 plus three dots, which is
    // 18 characters again; the plain combo shows the same entry in full.
    for (const SCase& c : {SCase {2, "Seventeen letters", "Seventeen letters"},
             SCase {3, "Eighteen charac...", "Eighteen character"}, SCase {0, "Oak", "Oak"}}) {
        shapes().SelectIndex(c.index);
        combo().SelectIndex(c.index);
        EXPECT_EQ(Shown("shapecombo"), c.shapes) << c.index;
        EXPECT_EQ(Shown("test combo"), c.plain) << c.index;
        EXPECT_EQ(shapes().Selection(), c.index);
    }
    // Outside the list nothing changes.
    for (const int32_t index : {-1, 5, 1000}) {
        shapes().SelectIndex(index);
        EXPECT_EQ(shapes().Selection(), 0) << index;
        EXPECT_EQ(Shown("shapecombo"), "Oak") << index;
    }
    // By command: the entry and its command.
    EXPECT_TRUE(shapes().SelectCommand(Code("eght")));
    EXPECT_EQ(shapes().Selection(), 3);
    EXPECT_EQ(shapes().SelectedCommand(), Code("eght"));
    EXPECT_EQ(Shown("shapecombo"), "Eighteen charac...");
    // An unknown command answers false and leaves entry 3 selected.
    EXPECT_FALSE(shapes().SelectCommand(Code("none")));
    EXPECT_EQ(shapes().Selection(), 3);
    EXPECT_TRUE(shapes().Clear());
    EXPECT_EQ(shapes().Selection(), -1);
    EXPECT_EQ(shapes().SelectedCommand(), 0);
    EXPECT_EQ(Shown("shapecombo"), "");
    EXPECT_TRUE(palette->fired.empty());
}

TEST_F(ComboBoxTest, OptionClicksAskForAnotherChoiceOnlyWhereOneIsAllowed)
{
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    int32_t depth = 0;
    // The depth is sampled during the loop because the menu is closed again once OnMessage
    // returns; a maximum of 1 shows that the ordinary list did open.
    gScript = [&](int32_t turn) {
        depth = std::max(depth, CScrollingMenu::OpenMenuDepth());
        if (turn == 2)
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
    };
    EXPECT_EQ(combo().OnMessage(Click("test combo")), kUITaken);
    Released();
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(palette->fired.empty());

    combo().SetAllowOther(true);
    gTurns = 0;
    // Released leaves Alt down, so this is an Option-click too. Now it fires kOptionClicked and
    // answers 0 without entering the tracking loop, hence no turns.
    EXPECT_EQ(combo().OnMessage(Click("test combo")), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(gTurns, 0);
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kCombo, CUIControl::kOptionClicked}}));
}

TEST_F(ComboBoxTest, AnOtherTextNeedsAnotherChoiceAllowed)
{
    combo().SelectIndex(1);
    combo().SetOtherText("My own shape");
    EXPECT_EQ(combo().OtherText(), nullptr);
    EXPECT_EQ(combo().Selection(), 1);
    EXPECT_EQ(Shown("test combo"), "Birch");

    combo().SetAllowOther(true);
    combo().SetOtherText("My own shape");
    EXPECT_STREQ(combo().OtherText(), "My own shape");
    // An accepted text replaces the list choice: no entry is selected and the command falls back
    // to 0.
    EXPECT_EQ(combo().Selection(), -1);
    EXPECT_EQ(combo().SelectedCommand(), 0);
    EXPECT_EQ(Shown("test combo"), "My own shape");
    // A null text only drops the old one.
    combo().SetOtherText(nullptr);
    EXPECT_EQ(combo().OtherText(), nullptr);
    EXPECT_EQ(Shown("test combo"), "My own shape");
}

TEST_F(ComboBoxTest, AnUnreadableMenuChangesNothing)
{
    combo().SelectIndex(2);
    combo().SetMenuRes(env.get(), 999);
    // The box still takes the click although no menu opens and no turn runs.
    EXPECT_EQ(combo().OnMessage(Click("test combo")), kUITaken);
    EXPECT_EQ(gTurns, 0);
    EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 0);
    EXPECT_FALSE(combo().SelectCommand(Code("oak_")));
    // With no list to look in, index 0 is refused like one out of range, and entry 2 keeps its
    // text.
    combo().SelectIndex(0);
    EXPECT_EQ(combo().Selection(), 2);
    EXPECT_EQ(Shown("test combo"), "Seventeen letters");
    EXPECT_TRUE(palette->fired.empty());
    // Without any resource file the same.
    combo().SetMenuRes(nullptr, 300);
    EXPECT_FALSE(combo().SelectCommand(Code("oak_")));
    EXPECT_EQ(combo().Selection(), 2);
}
