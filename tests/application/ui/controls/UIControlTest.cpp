// The control base and the simple controls on the controls fixture: the change record, style
// tests, group dispatch and nesting, the radio group's single choice, the colour button's messages
// and the memory dots' presses.
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/ui/controls/ControlsPalette.h"
#include "tests/support/ScriptedInput.h"

#include <gtest/gtest.h>

namespace {

// Tests the control base, groups, radio buttons, colour button and memory dots by handing them
// messages or presses directly and checking the answer, the state and the callbacks. The plain
// tests use CAnswering, whose fixed answers show how a group passes a message on. The fixture
// tests use the palette's controls, whose callbacks collect in palette->fired in order, so later
// checks count on the records made earlier in the same test. The radio and colour buttons answer 0
// to their own name and 1 to another's.
CUIMessage Command(const char* name)
{
    return CUIMessage(CUIMessage::kCommand, name, "", "controls", 0);
}

// A control answering a fixed result and counting what it was offered.
class CAnswering : public CUIControl {
public:
    explicit CAnswering(int32_t answer)
        : m_answer(answer)
    {
    }
    int32_t OnMessage(const CUIMessage&) override
    {
        // Counting apart from the answer lets a test see whether a group reached this control at
        // all.
        ++offered;
        return m_answer;
    }
    void Refresh() override { ++refreshed; }
    int offered = 0;
    int refreshed = 0;

private:
    int32_t m_answer;
};

CUIControl::SCallbackParms gHeard {};

int32_t Hear(CUIControl::SCallbackParms* parms)
{
    // The record is copied so that it can be examined after FireCallback has returned, without
    // relying on the caller's record still existing.
    gHeard = *parms;
    // A value unlike the 0 given without a function, so the test can tell that the callback's own
    // answer is passed back.
    return 77;
}

} // namespace

TEST(UIControl, FiresTheRecordInItsOrderAndAnswersZeroWithoutAFunction)
{
    CAnswering control(1);
    CAnswering other(1);
    EXPECT_EQ(control.FireCallback(0x1001, 5, 6, &other), 0);
    control.SetCallback(&Hear);
    EXPECT_EQ(control.FireCallback(0x1004, 5, 6, &other), 77);
    // The record names the control passed as the last argument, not the one that fired.
    EXPECT_EQ(gHeard.control, &other);
    EXPECT_EQ(gHeard.b, 6);
    EXPECT_EQ(gHeard.a, 5);
    EXPECT_EQ(gHeard.code, 0x1004);
}

TEST(UIControl, HasStyleNeedsEveryBit)
{
    struct SCase {
        int32_t style;
        int32_t test;
        bool has;
    };
    // One of two asked bits is not enough: 0x2000 fails against 0x2001. Extra bits do no harm:
    // 0x1003 passes for 0x1001. Asking for no bits is true even for a control without style.
    for (const SCase& c :
        {SCase {0x2000, 0x2001, false}, SCase {0x0001, 0x2001, false}, SCase {0x2001, 0x2001, true},
            SCase {0x1001, 0x1003, false}, SCase {0x1003, 0x1001, true}, SCase {0, 0, true}}) {
        CAnswering control(1);
        control.AddStyle(c.style);
        EXPECT_EQ(control.HasStyle(c.test), c.has) << std::hex << c.style << " " << c.test;
    }
    CAnswering control(1);
    control.AddStyle(0x2001);
    // Takes away the one bit: 0x2001 becomes 0x2000, so the pair fails while the remaining bit
    // still passes.
    control.RemoveStyle(0x0001);
    EXPECT_FALSE(control.HasStyle(0x2001));
    EXPECT_TRUE(control.HasStyle(0x2000));
}

TEST(UIGroup, StopsOnlyAtTwentySixAndNestsGroups)
{
    CUIGroup empty;
    // A group with no members answers 1, as a control does to a name that is not its own.
    EXPECT_EQ(empty.OnMessage(Command("x")), 1);

    CAnswering zero(0);
    CAnswering one(1);
    CAnswering taken(kUITaken);
    CAnswering after(0);
    CUIGroup inner;
    // Members are offered a message in the order they were added. The group holds plain pointers
    // to these locals, and zero and one later sit in a second group as well.
    inner.AddControl(&one);
    inner.AddControl(&taken);
    CUIGroup outer;
    outer.AddControl(&zero);
    outer.AddControl(&inner);
    outer.AddControl(&after);
    // zero answers 0 and the message goes on; inner offers it to one, which answers 1, then to
    // taken. Inner hands kUITaken up, and outer stops before after.
    EXPECT_EQ(outer.OnMessage(Command("x")), kUITaken);
    EXPECT_EQ(zero.offered, 1);
    EXPECT_EQ(one.offered, 1);
    EXPECT_EQ(taken.offered, 1);
    EXPECT_EQ(after.offered, 0);

    // Without a 26 every member hears it and the last one answers.
    CUIGroup plain;
    plain.AddControl(&zero);
    plain.AddControl(&one);
    EXPECT_EQ(plain.OnMessage(Command("x")), 1);
    // The count includes the offer made through outer.
    EXPECT_EQ(zero.offered, 2);

    // Refreshing has no answer to stop it: it goes down into inner and still reaches after, which
    // the message did not.
    outer.Refresh();
    EXPECT_EQ(zero.refreshed, 1);
    EXPECT_EQ(one.refreshed, 1);
    EXPECT_EQ(after.refreshed, 1);

    zero.SetId(7);
    CUIControl* found = nullptr;
    EXPECT_TRUE(outer.FindControl(7, found));
    EXPECT_EQ(found, &zero);
    outer.RemoveControl(&zero);
    EXPECT_FALSE(outer.FindControl(7, found));
    // What remains is inner and after; a nested group counts as one member, whatever it holds.
    EXPECT_EQ(outer.Count(), 2u);
}

TEST_F(ControlsTest, RadioGroupMakesASingleChoice)
{
    CUIRadioGroup empty;
    EXPECT_EQ(empty.OnMessage(Command("radio 1")), 1);
    CUIRadioGroup& group = palette->radioGroup;
    EXPECT_EQ(group.OnMessage(Command("no such radio")), 1);
    EXPECT_TRUE(palette->fired.empty());

    // The names count from 1 and the array from 0, so "radio 2" is radios[1].
    EXPECT_EQ(group.OnMessage(Command("radio 2")), 0);
    EXPECT_TRUE(palette->radios[1].HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kRadio2, CUIControl::kToggled}}));
    // Selection shows as the opacity of the button's element: 1 when selected, 0 when not.
    EXPECT_EQ(palette->radios[1].ButtonElement()->ImOpacity(), 1.0f);

    // The selected one again: nothing changes, nothing fires, and the answer is still 0.
    EXPECT_EQ(group.OnMessage(Command("radio 2")), 0);
    EXPECT_TRUE(palette->radios[1].HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(palette->fired.size(), 1u);

    // Another: the first is cleared without firing.
    EXPECT_EQ(group.OnMessage(Command("radio 3")), 0);
    EXPECT_FALSE(palette->radios[1].HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(palette->radios[1].ButtonElement()->ImOpacity(), 0.0f);
    EXPECT_TRUE(palette->radios[2].HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(palette->fired.back(), (SFired {CControlsPalette::kRadio3, CUIControl::kToggled}));
    // Two records for three commands: one for each new choice, none for the repeat or for the
    // button that was cleared.
    EXPECT_EQ(palette->fired.size(), 2u);

    // The dot is drawn only for the selected button.
    Paint();
    const CiRect second = Find("radio 2")->Location();
    const CiRect third = Find("radio 3")->Location();
    EXPECT_EQ(Pixel(third.left + 6, third.top + 6), 0x1E5AB4u);
    EXPECT_EQ(Pixel(second.left + 6, second.top + 6), 0xC8CCD2u);

    // On its own a radio button is a check box.
    CRadioButton& alone = palette->radios[0];
    // Sent to the button itself and not to the group, the same command twice selects and then
    // clears it; through the group a repeat leaves the choice standing.
    EXPECT_EQ(alone.OnMessage(Command("radio 1")), 0);
    EXPECT_TRUE(alone.HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(alone.OnMessage(Command("radio 1")), 0);
    EXPECT_FALSE(alone.HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(alone.OnMessage(Command("radio 2")), 1);
    group.ClearSelection();
    EXPECT_FALSE(palette->radios[2].HasStyle(CUIControl::kStyleSelected));
}

TEST_F(ControlsTest, AClickOnARadioButtonReachesTheGroupThroughTheWindow)
{
    CElement* radio = Find("radio 1");
    ASSERT_NE(radio, nullptr);
    {
        sdltest::CScriptedInput script;
        // The script is laid out in desktop coordinates and begun before the press, since the
        // press takes its input from it. Both points are the same spot, (6, 6) within the button.
        script.Press(Desktop(radio, C2iVector(6, 6)).x, Desktop(radio, C2iVector(6, 6)).y).Release().Begin();
        PressThrough(radio, C2iVector(6, 6));
    }
    EXPECT_TRUE(palette->radios[0].HasStyle(CUIControl::kStyleSelected));
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kRadio1, CUIControl::kToggled}}));
}

TEST_F(ControlsTest, ColourButtonTakesOnlyTheColourOfTheRelease)
{
    CColorButton& button = palette->colour;
    auto* element = dynamic_cast<CImElement*>(Find("test colour"));
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(button.ButtonElement(), element);
    CUIMessage step(CUIMessage::kDragStep, "test colour", "", "controls", 0);
    step.m_data[0] = 0x123456;
    // A step of the drag is answered as the button's own, but the colour stays 0 and nothing
    // fires; the colour is taken at kDragEnd.
    EXPECT_EQ(button.OnMessage(step), 0);
    EXPECT_TRUE(palette->fired.empty());
    CImVector colour(0u);
    button.Color(colour);
    EXPECT_EQ(colour.GetRGB(), 0u);

    CUIMessage other(CUIMessage::kDragEnd, "other swatch", "", "controls", 0);
    EXPECT_EQ(button.OnMessage(other), 1);

    CUIMessage end(CUIMessage::kDragEnd, "test colour", "", "controls", 0);
    // The message carries the colour in m_data[0], and GetRGB gives the same number back.
    end.m_data[0] = 0x3080C0;
    EXPECT_EQ(button.OnMessage(end), 0);
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kColour, CUIControl::kColourTaken}}));
    button.Color(colour);
    EXPECT_EQ(colour.GetRGB(), 0x3080C0u);
    CImage* image = element->Image();
    ASSERT_NE(image, nullptr);
    {
        const CiRect whole = image->TotalArea();
        const CImNavigator nav(image, &whole);
        ASSERT_TRUE(nav.IsValid());
        // Opposite corners are read to show that the new colour fills the 20 by 20 image and not
        // just its start.
        EXPECT_EQ(nav.Row(0)[0].GetRGB(), 0x3080C0u);
        EXPECT_EQ(nav.Row(19)[19].GetRGB(), 0x3080C0u);
    }
    Paint();
    const CiRect at = element->Location();
    EXPECT_EQ(Pixel(at.left + 10, at.top + 10), 0x3080C0u);
}

TEST_F(ControlsTest, MemoryDotsLightOnAClickAndClearOnlyWhenClearable)
{
    CUIMemoryDot& dot = palette->dots[0];
    CImElement* lit = dot.LitImage();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kEmpty);
    EXPECT_FALSE(lit->Visible());
    EXPECT_STREQ(dot.LitImageName(), "memory dot base");
    // The command is answered but lights nothing and fires nothing: the press below still leaves
    // exactly one record. Pressing goes through MemoryDotProc.
    EXPECT_EQ(dot.OnMessage(Command("memory 1")), 0);

    CElement* element = Find("memory 1");
    CElement* hit = nullptr;
    CPlatformData data;
    // The procedure answers 0, sets hit to the element and changes the dot; it finds the control
    // from the element alone.
    EXPECT_EQ(MemoryDotProc(element, hit, C2iVector(7, 7), data), 0);
    EXPECT_EQ(hit, element);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kLit);
    EXPECT_TRUE(lit->Visible());
    EXPECT_EQ(ShownImage(lit), 1);
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kDot1, CUIControl::kDotChanged}}));
    Paint();
    const CiRect base = lit->Translate(lit->LocalLocation(), nullptr);
    EXPECT_EQ(Pixel(base.left + 5, base.top + 5), 0x30C050u);

    // A plain click lights a dim dot too.
    dot.Dim();
    EXPECT_EQ(dot.State(), CUIMemoryDot::kDim);
    // Dim changes the state without firing, so the count is still 1.
    EXPECT_EQ(palette->fired.size(), 1u);
    EXPECT_EQ(MemoryDotProc(element, hit, C2iVector(7, 7), data), 0);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kLit);
    EXPECT_EQ(palette->fired.size(), 2u);

    // Option-clicking a dot that is not clearable does nothing.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    dot.SetClearable(false);
    // Alt is down, so this press is an Option-click. It neither empties the dot nor falls back to
    // lighting it, and no record is added.
    EXPECT_EQ(MemoryDotProc(element, hit, C2iVector(7, 7), data), 0);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kLit);
    EXPECT_TRUE(lit->Visible());
    EXPECT_EQ(palette->fired.size(), 2u);
    // A clearable one empties and fires.
    dot.SetClearable(true);
    EXPECT_EQ(MemoryDotProc(element, hit, C2iVector(7, 7), data), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kEmpty);
    EXPECT_FALSE(lit->Visible());
    // Emptying fires the same kDotChanged as lighting, so a listener has to read State to know
    // which happened.
    EXPECT_EQ(palette->fired.back(), (SFired {CControlsPalette::kDot1, CUIControl::kDotChanged}));
    EXPECT_EQ(palette->fired.size(), 3u);
}

TEST_F(ControlsTest, ControlsWhoseElementIsMissingStayInertButAnswerByName)
{
    CRadioButton radio;
    // Attach answers 0 even when no element has the name. The control keeps the name, and that is
    // enough for it to answer and toggle.
    EXPECT_EQ(radio.Attach(palette.get(), nullptr, "no such element", nullptr), 0);
    EXPECT_EQ(radio.ButtonElement(), nullptr);
    EXPECT_EQ(radio.OnMessage(Command("no such element")), 0);
    EXPECT_TRUE(radio.HasStyle(CUIControl::kStyleSelected));
    // Refresh has to cope with a null element here.
    radio.Refresh();
    CUIMemoryDot dot;
    EXPECT_EQ(dot.Attach(palette.get(), nullptr, "no such dot", nullptr), 0);
    // The press lights the dot although there is no image to show it.
    EXPECT_EQ(dot.Press(), 0);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kLit);
    CColorButton button;
    EXPECT_EQ(button.Attach(palette.get(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(button.Name(), nullptr);
    // Without a name the button has nothing to match, so it answers 1 as it would to another
    // control's message.
    EXPECT_EQ(button.OnMessage(Command("")), 1);
}
