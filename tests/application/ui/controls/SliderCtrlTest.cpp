// The slider and the double slider on the controls fixture: range setters, the drawn value and
// its bar, a press and a relative drag with the pointer pinned, typing through the value popup,
// and the double slider's invariants under drags and typing.
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/ui/controls/ControlsPalette.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/ScriptedInput.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class SliderTest : public ControlsTest {
protected:
    // The shared value popup, made from the built "materialcomposer.dat".
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        ASSERT_EQ(CResourceEnv::CreateData(composer, "materialcomposer.dat", CFile::kPermRead), 0);
        popup = std::make_unique<CTextEditPopup>(&cf, composer);
    }
    void TearDown() override
    {
        if (popup && popup->Visible())
            popup->Close(false);
        popup.reset();
        delete composer;
        appEnv.reset();
        delete system;
        ControlsTest::TearDown();
    }
    CImElement* Bar() const { return dynamic_cast<CImElement*>(Find("slider bar")); }
    const char* Text(const char* name) const
    {
        auto* text = dynamic_cast<CTxElement*>(Find(name));
        return text && text->TxString() ? text->TxString() : "";
    }
    // The popup's answer for the slider element name: a kind-1 message of the popup's group.
    static CUIMessage Typed(const char* sliderName, double value)
    {
        SetTextEditPopupLastValue(value);
        return CUIMessage(CUIMessage::kCommand, "text edit field", sliderName, "text edit popup", 0);
    }
    CSliderCtrl& slider() { return palette->slider; }
    CResourceEnv* system = nullptr;
    std::unique_ptr<CApplResEnv> appEnv;
    CResourceEnv* composer = nullptr;
    std::unique_ptr<CTextEditPopup> popup;
    CDoubleSliderCtrl& range() { return palette->range; }
};

} // namespace

TEST_F(SliderTest, AttachFindsThePartsAndDrawsTheValue)
{
    CElement* element = Find("test slider");
    EXPECT_EQ(slider().SliderElement(), element);
    EXPECT_EQ(element->TButton(), &SliderProc);
    EXPECT_EQ(element->UserData(CExObject::kUser0), intptr_t(&slider()));
    EXPECT_TRUE(slider().HasStyle(CUIControl::kStyleTyping));
    EXPECT_STREQ(slider().BarName(), "slider bar");
    EXPECT_STREQ(slider().TextName(), "slider text");
    EXPECT_STREQ(slider().BackName(), "slider bar back");
    EXPECT_STREQ(range().BarName(), "double slider bar");
    EXPECT_STREQ(range().LowThumbName(), "min arrow");
    EXPECT_STREQ(Text("slider text"), "0");
    // Value 0 of 0 .. 100: an empty bar whose physical extent is still the whole track.
    EXPECT_EQ(Bar()->Location().right, 0);
    EXPECT_EQ(Bar()->PhLocation().right, 120);
}

TEST_F(SliderTest, RangeSettersClampWithoutFiring)
{
    slider().SetSliderValue(60.0f);
    slider().SetMaximum(40.0f);
    EXPECT_EQ(slider().Value(), 40.0f);
    EXPECT_STREQ(Text("slider text"), "40");
    EXPECT_EQ(Bar()->Location().right, 120);
    slider().SetMaximum(80.0f);
    EXPECT_EQ(slider().Value(), 40.0f);
    slider().SetMinimum(50.0f);
    EXPECT_EQ(slider().Value(), 50.0f);
    EXPECT_TRUE(palette->fired.empty());
    // The value setter stores what it is given.
    slider().SetSliderValue(500.0f);
    EXPECT_EQ(slider().Value(), 500.0f);
    slider().SetSliderValue(-3.0f);
    EXPECT_EQ(slider().Value(), -3.0f);
    EXPECT_TRUE(palette->fired.empty());
    // Drawing a value enables an inactive slider.
    CElement* element = Find("test slider");
    ASSERT_EQ(element->Deactivate(0), 0);
    slider().SetSliderValue(7.0f);
    EXPECT_TRUE(element->Active());
    EXPECT_EQ(
        Find("slider bar back") ? dynamic_cast<CImElement*>(Find("slider bar back"))->ImOpacity() : 0.0f,
        1.0f);
}

TEST_F(SliderTest, TheBarShowsTheWholePartOverTheRangeAndNegativesByMagnitude)
{
    struct SCase {
        float minimum;
        float maximum;
        float value;
        int32_t right;
        int32_t image;
        const char* text;
    };
    for (const SCase& c : {SCase {0, 100, 12.7f, 14, 0, "12"}, SCase {1, 20, 20, 120, 0, "20"},
             SCase {1, 20, 1, 0, 0, "1"}, SCase {1, 20, 10.5f, 56, 0, "10"},
             SCase {0, 100, -25, 30, 1, "-25"}, SCase {0, 100, 50, 60, 0, "50"}}) {
        slider().SetMinimum(c.minimum);
        slider().SetMaximum(c.maximum);
        slider().SetSliderValue(c.value);
        EXPECT_EQ(Bar()->Location().right, c.right) << c.value;
        EXPECT_EQ(Bar()->PhLocation().right, 120) << c.value;
        EXPECT_EQ(ShownImage(Bar()), c.image) << c.value;
        EXPECT_STREQ(Text("slider text"), c.text) << c.value;
        EXPECT_EQ(slider().Value(), c.value);
    }
    // Drawn: the bar's colour up to its end, the track's after it.
    slider().SetMinimum(0);
    slider().SetMaximum(100);
    slider().SetSliderValue(50);
    Paint();
    const CiRect at = Find("test slider")->Location();
    EXPECT_EQ(Pixel(at.left + 59, at.top + 10), 0x2A6FDBu);
    EXPECT_EQ(Pixel(at.left + 60, at.top + 10), 0xB8BEC6u);
}

TEST_F(SliderTest, ADragMovesOneUnitPerPixelWithThePointerPinned)
{
    slider().SetMaximum(60.0f);
    CElement* element = Find("test slider");
    const C2iVector press(30, 10);
    const C2iVector at = Desktop(element, press);
    bool hiddenWhileDragged = true;
    palette->onFire
        = [&](CUIControl*) { hiddenWhileDragged = hiddenWhileDragged && CAppl::Appl()->PointerHidden(); };
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y)
            .Hold(3)
            .Move(at.x + 7, at.y)
            .Hold(3)
            .Move(at.x + 40, at.y)
            .Hold(3)
            .Release()
            .Begin();
        PressThrough(element, press);
        // The pointer was hidden during the drag and shown again.
        EXPECT_TRUE(hiddenWhileDragged);
        EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    }
    // The press: 60 * 30.5 / 120 = 15.25; then 7 pixels give 22.25; 40 more stop at 60.
    ASSERT_EQ(palette->fired.size(), 3u);
    for (const SFired& f : palette->fired)
        EXPECT_EQ(f, (SFired {CControlsPalette::kSlider, CUIControl::kValueChanged}));
    EXPECT_EQ(slider().Value(), 60.0f);
    EXPECT_STREQ(Text("slider text"), "60");
    EXPECT_EQ(Bar()->Location().right, 120);
    // After the release the pointer rests on the bar's end at the press height.
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    EXPECT_EQ(x, Desktop(element, C2iVector(120, 0)).x);
    EXPECT_EQ(y, at.y);
}

TEST_F(SliderTest, ADragStepsByTheMovementFromThePressValue)
{
    CElement* element = Find("test slider");
    std::vector<float> values;
    palette->onFire = [&](CUIControl*) { values.push_back(slider().Value()); };
    const C2iVector at = Desktop(element, C2iVector(11, 10));
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y)
            .Hold(3)
            .Move(at.x + 7, at.y)
            .Hold(3)
            .Move(at.x - 2, at.y)
            .Hold(3)
            .Release()
            .Begin();
        PressThrough(element, C2iVector(11, 10));
    }
    // 100 * 11.5 / 120, then +7 and -2.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 100.0f * 11.5f / 120.0f);
    EXPECT_FLOAT_EQ(values[1], values[0] + 7.0f);
    EXPECT_FLOAT_EQ(values[2], values[1] - 2.0f);
}

TEST_F(SliderTest, ADragWithoutTheBarStyleDoesNothing)
{
    slider().RemoveStyle(CUIControl::kStyleParts);
    CElement* hit = nullptr;
    CPlatformData data;
    EXPECT_EQ(slider().DragThumb(Bar(), Find("test slider"), hit, C2iVector(30, 10), data), 0);
    EXPECT_TRUE(palette->fired.empty());
    EXPECT_EQ(slider().Value(), 0.0f);
    // The bar is hidden by the layout, the press then falls through.
    slider().Refresh();
    EXPECT_FALSE(Bar()->Visible());
}

TEST_F(SliderTest, PopupAnswersAreTakenOnlyForTheSliderAndClamped)
{
    EXPECT_EQ(slider().OnMessage(Typed("another slider", 30.0)), 0);
    EXPECT_EQ(slider().Value(), 0.0f);
    CUIMessage wrongGroup(CUIMessage::kCommand, "x", "test slider", "text edit popups", 0);
    EXPECT_EQ(slider().OnMessage(wrongGroup), 0);
    EXPECT_TRUE(palette->fired.empty());

    EXPECT_EQ(slider().OnMessage(Typed("test slider", 33.5)), kUITaken);
    EXPECT_EQ(slider().Value(), 33.5f);
    EXPECT_STREQ(Text("slider text"), "33");
    EXPECT_EQ(slider().OnMessage(Typed("test slider", 250.0)), kUITaken);
    EXPECT_EQ(slider().Value(), 100.0f);
    EXPECT_EQ(palette->fired.size(), 2u);
    // Through the window: the main group stops at the slider's 26.
    EXPECT_EQ(palette->HandleUIMessage(Typed("test slider", 5.0)), kUITaken);
    EXPECT_EQ(slider().Value(), 5.0f);

    // Without the typing style nothing is taken.
    slider().RemoveStyle(0x0002);
    EXPECT_EQ(slider().OnMessage(Typed("test slider", 9.0)), 1);
    EXPECT_EQ(slider().Value(), 5.0f);
}

TEST_F(SliderTest, TheDoubleSliderPlacesBothThumbsAndBars)
{
    range().SetMinimum(0.0f);
    range().SetMaximum(120.0f);
    range().SetSliderValue(90.0f);
    range().SetSecondValue(30.0f);
    // The background runs from 5 to 125: one pixel per unit.
    EXPECT_EQ(Find("max arrow")->Location().left, 90);
    EXPECT_EQ(Find("max arrow")->Location().right, 100);
    EXPECT_EQ(Find("min arrow")->Location().left, 30);
    EXPECT_EQ(Find("double slider bar")->Location().right, 95);
    EXPECT_EQ(Find("double slider bar min")->Location().right, 35);
    EXPECT_STREQ(Text("double slider text"), "90");
    EXPECT_STREQ(Text("double slider text min"), "30");
    EXPECT_FLOAT_EQ(range().PixelToValue(range().ValueToPixel(47.0f)), 47.0f);
    Paint();
    const CiRect at = Find("test double slider")->Location();
    // Between the thumbs the first bar shows; below the second value the second bar covers it.
    EXPECT_EQ(Pixel(at.left + 60, at.top + 8), 0x2A6FDBu);
    EXPECT_EQ(Pixel(at.left + 20, at.top + 8), 0xB8BEC6u);
    EXPECT_EQ(Pixel(at.left + 110, at.top + 8), 0xB8BEC6u);
}

TEST_F(SliderTest, TheDoubleSlidersValuesNeverCross)
{
    range().SetMinimum(0.0f);
    range().SetMaximum(120.0f);
    range().SetSliderValue(60.0f);
    range().SetSecondValue(40.0f);
    CElement* element = Find("test double slider");
    // The high thumb dragged far to the left stops at the second value.
    {
        const C2iVector press(65, 16);
        const C2iVector at = Desktop(element, press);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Move(at.x - 50, at.y).Hold(2).Release().Begin();
        PressThrough(element, press);
    }
    EXPECT_EQ(range().Value(), 40.0f);
    EXPECT_EQ(range().SecondValue(), 40.0f);
    EXPECT_EQ(palette->fired.back(), (SFired {CControlsPalette::kDouble, CUIControl::kValueChanged}));
    // The low thumb, pressed where it lies, dragged right, stops at the first value; a press without
    // movement changed nothing before.
    range().SetSliderValue(70.0f);
    palette->fired.clear();
    {
        const C2iVector press(45, 16);
        const C2iVector at = Desktop(element, press);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(3).Move(at.x + 100, at.y).Hold(2).Release().Begin();
        PressThrough(element, press);
    }
    EXPECT_EQ(range().SecondValue(), 70.0f);
    EXPECT_EQ(range().Value(), 70.0f);
    ASSERT_EQ(palette->fired.size(), 1u);
    EXPECT_EQ(palette->fired[0], (SFired {CControlsPalette::kDouble, CUIControl::kSecondChanged}));

    // Typed: the first value is raised to the second, the second lowered to the first.
    range().SetSliderValue(80.0f);
    range().SetSecondValue(50.0f);
    ASSERT_EQ(range().ApplyValue(), kUITaken);
    EXPECT_EQ(range().EditTarget(), CDoubleSliderCtrl::kEditFirst);
    ASSERT_TRUE(popup->Visible());
    // The answer stands for the popup's own commit.
    popup->Close(false);
    EXPECT_EQ(range().OnMessage(Typed("test double slider", 10.0)), kUITaken);
    EXPECT_EQ(range().Value(), 50.0f);
    EXPECT_EQ(range().EditTarget(), CDoubleSliderCtrl::kEditNone);
    // Nothing is being typed: an answer is not taken.
    EXPECT_EQ(range().OnMessage(Typed("test double slider", 10.0)), 0);
    range().SetSliderValue(80.0f);
    ASSERT_EQ(range().EditSecondValue(50.0), kUITaken);
    popup->Close(false);
    EXPECT_EQ(range().OnMessage(Typed("test double slider", 95.0)), kUITaken);
    EXPECT_EQ(range().SecondValue(), 80.0f);
    EXPECT_EQ(palette->fired.back(), (SFired {CControlsPalette::kDouble, CUIControl::kSecondChanged}));
    // The second maximum holds the second value below it.
    range().SetSecondMaximum(20.0f);
    EXPECT_EQ(range().SecondValue(), 20.0f);
    ASSERT_EQ(range().EditSecondValue(20.0), kUITaken);
    popup->Close(false);
    EXPECT_EQ(range().OnMessage(Typed("test double slider", 60.0)), kUITaken);
    EXPECT_EQ(range().SecondValue(), 20.0f);
    // A new maximum and minimum keep the second value inside.
    range().SetMinimum(30.0f);
    EXPECT_EQ(range().SecondValue(), 30.0f);
    EXPECT_GE(range().Value(), range().SecondValue());
}

TEST_F(SliderTest, APressOnAValueTextOpensThePopupWhoseCommitReachesTheSlider)
{
    CElement* text = Find("slider text");
    {
        const C2iVector at = Desktop(text, C2iVector(10, 10));
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Release().Begin();
        PressThrough(Find("test slider"), C2iVector(134, 10));
    }
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(TextEditPopupTarget(), text);
    EXPECT_STREQ(TextEditPopupTargetName(), "test slider");
    // The popup lies centred over the value text.
    const CiRect place = popup->Destination();
    const C2iVector centre = Desktop(text, C2iVector(18, 10));
    EXPECT_EQ(place.left + place.Width() / 2, centre.x);
    EXPECT_EQ(place.top + place.Height() / 2, centre.y);
    // Its commit goes to the palette, whose main group hands it to the slider.
    popup->SetValue(42.5f);
    SetTextEditPopupLastValue(42.5);
    ASSERT_EQ(popup->Close(true), kErrNone);
    EXPECT_EQ(slider().Value(), 42.5f);
    EXPECT_STREQ(Text("slider text"), "42");
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kSlider, CUIControl::kValueChanged}}));

    // The double slider's second text types the second value.
    range().SetSliderValue(70.0f);
    CElement* second = Find("double slider text min");
    {
        const CiRect at = second->Location();
        const C2iVector press(at.left + 5, at.top + 5);
        const C2iVector desktop = Desktop(Find("test double slider"), press);
        sdltest::CScriptedInput script;
        script.Press(desktop.x, desktop.y).Release().Begin();
        PressThrough(Find("test double slider"), press);
    }
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(range().EditTarget(), CDoubleSliderCtrl::kEditSecond);
    EXPECT_EQ(TextEditPopupTarget(), second);
    popup->SetValue(25.0f);
    SetTextEditPopupLastValue(25.0);
    ASSERT_EQ(popup->Close(true), kErrNone);
    EXPECT_EQ(range().SecondValue(), 25.0f);
    EXPECT_EQ(range().Value(), 70.0f);
    EXPECT_EQ(range().EditTarget(), CDoubleSliderCtrl::kEditNone);
    EXPECT_STREQ(Text("double slider text min"), "25");
}
