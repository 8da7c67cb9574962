// The scroll bar on the controls fixture (16 x 160: arrows of 16, thumb tips of 4, a track of
// 128): showing only when the range exceeds the page, keeping the position valid, the arrows'
// steps, paging with its repeat on the application's clock, and the thumb drag.
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "tests/application/ui/controls/ControlsPalette.h"
#include "tests/support/ScriptedInput.h"

#include <gtest/gtest.h>

namespace {

class ScrollBarTest : public ControlsTest {
protected:
    CUIScrollBar& bar() { return palette->scroll; }
    CElement* Part(const char* name) const { return Find(name); }
    // The thumb's extent in the bar's coordinates: from the inc tip's top to the dec tip's bottom.
    int32_t ThumbTop() const { return Part("inc tip")->Location().top; }
    int32_t ThumbBottom() const { return Part("dec tip")->Location().bottom; }
    // Presses the part at the bar's local point, the script laid out by the caller.
    int32_t PressBar(const C2iVector& local) { return PressThrough(Find("test scroll bar"), local); }
    C2iVector OnDesktop(const C2iVector& local) const { return Desktop(Find("test scroll bar"), local); }
};

} // namespace

TEST_F(ScrollBarTest, AttachBindsTheEightPartsAndLaysThemOut)
{
    CElement* element = Find("test scroll bar");
    EXPECT_EQ(bar().BarElement(), element);
    EXPECT_FALSE(element->Visible());
    const struct {
        const char* name;
        CElement::FButton procedure;
    } parts[] = {{"inc arrow", ScrollIncArrowProc}, {"dec arrow", ScrollDecArrowProc},
        {"inc tip", ScrollThumbProc}, {"mid", ScrollThumbProc}, {"dec tip", ScrollThumbProc},
        {"inc tip back", ScrollTrackProc}, {"mid back", ScrollTrackProc}, {"dec tip back", ScrollTrackProc}};
    for (const auto& p : parts) {
        auto* part = dynamic_cast<CImElement*>(Part(p.name));
        ASSERT_NE(part, nullptr) << p.name;
        EXPECT_EQ(part->CElement::TButton(), p.procedure) << p.name;
        EXPECT_EQ(part->UserData(CExObject::kUser0), intptr_t(&bar())) << p.name;
        EXPECT_TRUE(part->ImFitH() && part->ImFitV()) << p.name;
    }
    EXPECT_EQ(bar().TrackLength(), 128);
    EXPECT_EQ(Part("dec arrow")->Location(), CiRect(144, 0, 160, 16));
    EXPECT_EQ(Part("mid back")->Location(), CiRect(20, 0, 140, 16));
    EXPECT_EQ(Part("dec tip back")->Location(), CiRect(140, 0, 144, 16));
    // Range 10, page 5: the middle piece is half of the room, the thumb at the track's start.
    EXPECT_EQ(bar().MiddleHeight(), 60);
    EXPECT_EQ(ThumbTop(), 16);
}

TEST_F(ScrollBarTest, ShowsOnlyWhenTheRangeExceedsThePage)
{
    CElement* element = Find("test scroll bar");
    bar().SetRange(3);
    EXPECT_FALSE(element->Visible());
    static_cast<void>(Part("inc arrow")->Hide(0));
    bar().SetRange(12);
    EXPECT_TRUE(element->Visible());
    EXPECT_TRUE(Part("inc arrow")->Visible());
    EXPECT_TRUE(Part("dec arrow")->Visible());
    // Without the arrow style the arrows go.
    bar().RemoveStyle(CUIControl::kStyleParts);
    bar().SetRange(13);
    EXPECT_FALSE(Part("inc arrow")->Visible());
    EXPECT_FALSE(Part("dec arrow")->Visible());
    bar().SetPageSize(13);
    EXPECT_FALSE(element->Visible());
    EXPECT_TRUE(palette->fired.empty());
}

TEST_F(ScrollBarTest, ThePositionStaysOnAValidLine)
{
    bar().SetRange(20);
    bar().SetPosition(18);
    EXPECT_EQ(bar().Position(), 16.0f);
    bar().SetRange(10);
    EXPECT_EQ(bar().Position(), 6.0f);
    // A larger page leaves fewer first lines; the thumb stays inside the track.
    bar().SetPageSize(8);
    EXPECT_EQ(bar().Position(), 3.0f);
    EXPECT_LE(ThumbBottom(), 144);
    struct SCase {
        float asked;
        float given;
    };
    for (const SCase& c : {SCase {0, 1}, SCase {-4, 1}, SCase {100, 3}, SCase {2, 2}}) {
        bar().SetPosition(c.asked);
        EXPECT_EQ(bar().Position(), c.given) << c.asked;
    }
    // At the last line the thumb ends at the track's end.
    bar().SetRange(40);
    bar().SetPageSize(10);
    bar().SetPosition(31);
    EXPECT_EQ(ThumbBottom(), 144);
    bar().SetPosition(1);
    EXPECT_EQ(ThumbTop(), 16);
    EXPECT_TRUE(palette->fired.empty());
}

TEST_F(ScrollBarTest, AnArrowStepsOnceForAClickAndFiresAtTheFirstLine)
{
    bar().SetRange(20);
    auto* inc = dynamic_cast<CImElement*>(Part("inc arrow"));
    std::vector<int32_t> images;
    palette->onFire = [&](CUIControl*) { images.push_back(ShownImage(inc)); };
    const C2iVector at = OnDesktop(C2iVector(8, 8));
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Release().Begin();
        PressBar(C2iVector(8, 8));
    }
    EXPECT_EQ(bar().Position(), 1.0f);
    EXPECT_EQ(palette->fired, (std::vector<SFired> {{CControlsPalette::kScroll, CUIControl::kScrolled}}));
    EXPECT_EQ(images, (std::vector<int32_t> {1}));
    EXPECT_EQ(ShownImage(inc), 0);
    // The decrement arrow moves towards the last line.
    const C2iVector dec = OnDesktop(C2iVector(8, 150));
    {
        sdltest::CScriptedInput script;
        script.Press(dec.x, dec.y).Release().Begin();
        PressBar(C2iVector(8, 150));
    }
    EXPECT_EQ(bar().Position(), 2.0f);
}

TEST_F(ScrollBarTest, AHeldTrackPagesAtOnceAndEveryTwentyOneTicks)
{
    bar().SetRange(20);
    bar().SetPosition(16);
    ASSERT_GT(ThumbTop(), 40);
    const C2iVector at = OnDesktop(C2iVector(8, 30));
    uint32_t start = 0;
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(4000).Release().Begin();
        start = CTimer::Ticks();
        PressBar(C2iVector(8, 30));
    }
    // 16, 11, 6, 1: then the thumb lies under the pointer and paging stops.
    EXPECT_EQ(bar().Position(), 1.0f);
    ASSERT_EQ(palette->firedTicks.size(), 3u);
    EXPECT_LE(palette->firedTicks[0] - start, 1u);
    for (size_t i = 1; i < palette->firedTicks.size(); ++i) {
        const uint32_t gap = palette->firedTicks[i] - palette->firedTicks[i - 1];
        EXPECT_GE(gap, CUIScrollBar::kRepeatTicks) << i;
        EXPECT_LE(gap, CUIScrollBar::kRepeatTicks + 1) << i;
    }
    // Below the thumb it pages the other way, once for a click.
    const C2iVector below = OnDesktop(C2iVector(8, 120));
    {
        sdltest::CScriptedInput script;
        script.Press(below.x, below.y).Release().Begin();
        PressBar(C2iVector(8, 120));
    }
    EXPECT_EQ(bar().Position(), 6.0f);
    EXPECT_EQ(palette->fired.size(), 4u);
}

TEST_F(ScrollBarTest, TheThumbFollowsOnlyVerticalMovementAndEndsAtTheLastLine)
{
    bar().SetRange(20);
    bar().SetPosition(6);
    const int32_t grabY = ThumbTop() + 10;
    const C2iVector at = OnDesktop(C2iVector(8, grabY));
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2).Move(at.x + 3, at.y).Hold(2).Release().Begin();
        PressBar(C2iVector(8, grabY));
    }
    EXPECT_EQ(bar().Position(), 6.0f);
    EXPECT_TRUE(palette->fired.empty());
    EXPECT_EQ(ShownImage(dynamic_cast<CImElement*>(Part("mid"))), 0);

    // Dragged to the track's last pixel.
    const int32_t top = ThumbTop();
    const C2iVector end = OnDesktop(C2iVector(8, 143));
    std::vector<int32_t> tops;
    std::vector<float> lines;
    palette->onFire = [&](CUIControl*) {
        tops.push_back(ThumbTop());
        lines.push_back(bar().Position());
    };
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Move(at.x, at.y + 5).Hold(2).Move(end.x, end.y).Hold(2).Release().Begin();
        PressBar(C2iVector(8, grabY));
    }
    EXPECT_EQ(bar().Position(), 16.0f);
    ASSERT_FALSE(tops.empty());
    // The first movement only takes the grip: the thumb and the line stay.
    EXPECT_EQ(tops.front(), top);
    EXPECT_EQ(lines.front(), 6.0f);
    EXPECT_EQ(ThumbBottom(), 144);
    // And back to the top.
    const C2iVector first = OnDesktop(C2iVector(8, 16));
    {
        const C2iVector grab = OnDesktop(C2iVector(8, ThumbTop() + 2));
        sdltest::CScriptedInput script;
        script.Press(grab.x, grab.y).Move(grab.x, grab.y - 1).Hold(2).Move(first.x, first.y - 20).Hold(2);
        script.Move(first.x, first.y).Hold(2).Release().Begin();
        PressBar(C2iVector(8, ThumbTop() + 2));
    }
    EXPECT_EQ(bar().Position(), 1.0f);
    EXPECT_EQ(ThumbTop(), 16);
}
