/*
 * Drives a time palette through its message, key and pointer handlers and checks what that does to
 * the clock, the document and the places of the palette's elements. The tests share a fixture that
 * supplies the palette, its manager and document, and the helpers that send messages, beat the
 * idle loop and record what was heard. Input arrives in three ways: messages sent by name, key
 * messages handed to HandleKeyDown, and scripted pointer input that must be started before the
 * call that tracks it. Held keys and the timer's clock are set through free or static functions
 * rather than passed along, so a test that holds a modifier has to mind the calls that follow.
 * Expected times are mostly worked out from the guide's scale in seconds per pixel.
 */
#include "application/palettes/TimePalette.h"
#include "application/editing/TimeChangeAction.h"
#include "application/render/sky/3dSky.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/Menu.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/CoverWindow.h"
#include "tests/application/palettes/TimePaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The clock's default step in seconds: fifteen frames a second, so 0.5 seconds falls in frame 7
// and 1 second on frame 15.
constexpr double kFrame = 1.0 / 15;

// The pixel of the tick image at a column of its first row.
uint32_t Tick(CImage* image, uint32_t x)
{
    // The navigator covers the whole image, so x must be smaller than the image's width: nothing
    // here checks it. If the navigator is not valid, a fixed value comes back and the row is not
    // read.
    const CiRect all = image->TotalArea();
    CImNavigator nav(image, &all);
    return nav.IsValid() ? nav.Row(0)[x].Get() : 0xDEADBEEF;
}

} // namespace

// --- Routing ---

TEST_F(TimePaletteTest, CharacterMessagesStepTheClockAndRawKeyDownsAreLeftAlone)
{
    // Only the character message may step. One press of a key can give both a key-down and a
    // character message, and a handler that took both would move two steps.
    SetDuration(4);
    Clock().SetCurrentFrame(5);
    CPlatformData raw = Key(CPlatformData::kKeyDown, '.');
    EXPECT_EQ(palette->HandleKeyDown(&raw), 0);
    EXPECT_EQ(Clock().CurrentFrame(), 5u);
    CPlatformData forward = Key(CPlatformData::kChar, '.');
    EXPECT_EQ(palette->HandleKeyDown(&forward), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), 6u);
    // Two frames a step with unit 2.
    Clock().SetDefaultStepUnit(2);
    // From frame 6, one step of two frames back gives frame 4.
    CPlatformData back = Key(CPlatformData::kChar, ',');
    EXPECT_EQ(palette->HandleKeyDown(&back), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), 4u);
    // Control or Option leave the key to others.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    // The message was built before Control went down, so the handler has to look at the key's
    // state while it handles the message. The return value 0 and the unchanged frame 4 together
    // show that the key was passed on.
    EXPECT_EQ(palette->HandleKeyDown(&back), 0);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(Clock().CurrentFrame(), 4u);
}

// Frame 0 is the lower limit: the frame number is unsigned, so a step below it must be stopped
// rather than wrap round. The key still counts as taken.
TEST_F(TimePaletteTest, StepingBackAtFrameZeroKeepsItRefreshesAndIsTaken)
{
    SetDuration(4);
    // The scrubber is somewhere else; the refresh puts it back on frame 0.
    ASSERT_EQ(palette->PlaceAtTime(palette->Scrubber(), 2, 0.5, false), 0);
    const CiRect away = palette->Scrubber()->Location();
    CPlatformData back = Key(CPlatformData::kChar, ',');
    EXPECT_EQ(palette->HandleKeyDown(&back), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), 0u);
    EXPECT_NE(palette->Scrubber()->Location(), away);
    // Placing the scrubber at time 0 fixes its exact position: its left edge lies five pixels left
    // of the guide's.
    ASSERT_EQ(palette->PlaceAtTime(palette->Scrubber(), 0, 0.5, false), 0);
    EXPECT_EQ(palette->Scrubber()->Location().left, palette->GuideRect().left - 9 + 4);
}

TEST_F(TimePaletteTest, EscapeWithoutAMoviePreviewAndOtherKeysAreNotTaken)
{
    // 27 is the character code of Escape. With no preview to stop, the palette must return 0 so
    // that others can have the key.
    CPlatformData escape = Key(CPlatformData::kChar, 27);
    EXPECT_EQ(palette->HandleKeyDown(&escape), 0);
    CPlatformData other = Key(CPlatformData::kChar, 'q');
    EXPECT_EQ(palette->HandleKeyDown(&other), 0);
    // "S" turns the page.
    ASSERT_TRUE(palette->SelectionPage());
    // The page is turned by the lower-case character. The two containers swap visibility with it,
    // so the flag and what is shown are checked together.
    CPlatformData page = Key(CPlatformData::kChar, 's');
    EXPECT_EQ(palette->HandleKeyDown(&page), kUITaken);
    EXPECT_FALSE(palette->SelectionPage());
    EXPECT_TRUE(Find("time controls")->Visible());
    EXPECT_FALSE(Find("vcr container")->Visible());
}

TEST_F(TimePaletteTest, HoverHelpNamesTheSteppingButtonsByTheirMeaning)
{
    // Every reading of the clock lies a heartbeat interval after the last.
    CTimer::SetClock([] {
        // The counter is static so that it lives on between calls of a lambda that captures
        // nothing. The first reading is 1200, the next 1400.
        static uint32_t clock = 1000;
        return clock += 200;
    });
    struct SCase {
        const char* element;
        bool stepping;
        bool option;
        const char* title;
        const char* line;
    };
    // The same button changes its meaning with object stepping: "sel first object" goes to the
    // previous object of a type without it and to the previous family with it. Option changes the
    // help again, so the rows combine both switches.
    const SCase cases[] = {
        {"sel first object", false, false, "14Previous of Type", "11Select the previous object of this type"},
        {"sel first object", true, false, "14Previous Family", "11Select the previous family"},
        // A list of three texts shows its third with Option held.
        {"sel prev object", true, true, "14Previous Object", "11Add the previous object"},
        {"sel prev object", false, true, "14Previous Type", "11Select objects of the previous type"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.stepping ? " stepping" : "") + (c.option ? " option" : ""));
        palette->SetObjectStepping(c.stepping);
        px::HeadlessSetKeyDown(px::kKeyAlt, c.option);
        // Away from the palette first, so that the element becomes the hovered one.
        px::HeadlessSetCursor(-100, -100);
        // The beat with the pointer outside ends the hover of the previous row, which can send a
        // help text of its own. Clearing the record after it leaves just the text of the new
        // hover, so the count of one below is exact.
        EXPECT_EQ(Beat(), 0);
        heard.clear();
        const C2iVector at = Centre(Find(c.element));
        px::HeadlessSetCursor(at.x, at.y);
        EXPECT_EQ(Beat(), 0);
        EXPECT_EQ(HoveredTimeElement(), Find(c.element));
        const auto help = Heard(CUIMessage::kStatusText);
        ASSERT_EQ(help.size(), 1u);
        // A status message carries the help's title in its name and the explaining line in its
        // class field.
        EXPECT_EQ(help[0].name, c.title);
        EXPECT_EQ(help[0].cls, c.line);
    }
    // Leaving the palette clears the help.
    heard.clear();
    px::HeadlessSetCursor(-100, -100);
    EXPECT_EQ(Beat(), 0);
    EXPECT_EQ(HoveredTimeElement(), nullptr);
    const auto help = Heard(CUIMessage::kStatusText);
    // Leaving is reported as one message with an empty title, not by silence, so a receiver can
    // take the old help down.
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, "");
}

// Hovering depends on which window is topmost at the pointer, not merely on the element's
// rectangle.
TEST_F(TimePaletteTest, WhereAnotherWindowLiesOverThePaletteItsElementsShowNoHelp)
{
    CTimer::SetClock([] {
        static uint32_t clock = 1000;
        return clock += 200;
    });
    ASSERT_TRUE(px::IsWin(palette->DestWindow()));
    const C2iVector at = Centre(Find("sel first object"));
    // The cover spans x from at.x - 4 up to but not including at.x + 4, so the pointer's later
    // place at at.x + 4 is the first column beside it. The cover stays open to the end of the
    // test, which makes the position alone decide.
    const CCoverWindow cover(at.x - 4, at.y - 4, 8, 8);
    heard.clear();
    px::HeadlessSetCursor(at.x, at.y);
    EXPECT_EQ(Beat(), 0);
    EXPECT_EQ(HoveredTimeElement(), nullptr);
    EXPECT_TRUE(Heard(CUIMessage::kStatusText).empty());
    // Beside the cover the element is the palette's again.
    px::HeadlessSetCursor(at.x + 4, at.y);
    EXPECT_EQ(Beat(), 0);
    EXPECT_EQ(HoveredTimeElement(), Find("sel first object"));
}

// The same command name is handled or passed on according to the page in view. A result of 0 means
// the message goes on; kUITaken means it stops here.
TEST_F(TimePaletteTest, PressesByNameFollowThePageShown)
{
    ASSERT_TRUE(palette->SelectionPage());
    // The time page's buttons reach the base handler while the selection page shows.
    EXPECT_EQ(Send(CUIMessage::kCommand, "add key"), 0);
    EXPECT_EQ(palette->OptionsMenu()->ItemCommand(0), FourCharCode("allt"));
    // "added key" lights the key indicator; "page flip" turns the page and goes on.
    EXPECT_EQ(Send(CUIMessage::kCommand, "added key"), kUITaken);
    EXPECT_EQ(CTimePalette::Overlay(palette->Key()), 1.0f);
    // The flip itself happens although the result is 0, so the result can't be read as "nothing
    // was done".
    EXPECT_EQ(Send(CUIMessage::kCommand, "page flip"), 0);
    EXPECT_FALSE(palette->SelectionPage());
}

// The fixture's own palette is destroyed first, and a new one is built that has not been set up.
// The clock is put at 10 of 20 seconds beforehand, so a refresh would have to scroll and would
// show in the scroll time.
TEST_F(TimePaletteTest, TheTimePaletteNoticeBeforeSetUpDoesNotRefresh)
{
    palette.reset();
    SetDuration(20);
    SetTime(10);
    CRecordingTimePalette fresh(&manager->CmdFunction(), env);
    EXPECT_EQ(
        fresh.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "time palette", nullptr, "docwindow", 0)), 0);
    EXPECT_EQ(fresh.ScrollTime(), 0);
    // Set up, the notice scrolls the guide to the current time.
    ASSERT_EQ(fresh.EnsureSetUp(), 0);
    static_cast<void>(
        fresh.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "time palette", nullptr, "docwindow", 0)));
    // The guide scrolls just far enough to bring the current time to its right edge: the left edge
    // then stands one visible span before 10 seconds.
    EXPECT_NEAR(fresh.ScrollTime(), 10 - fresh.VisibleSpan(), 1e-9);
}

// --- The guide ---

TEST_F(TimePaletteTest, ScrubbingLeftPastZeroKeepsTheDragTimeAtZero)
{
    // The drag keeps a time of its own beside the clock's, and both must stop at 0. If the drag
    // time ran on below 0, the pointer would have to make up that distance on the way back before
    // the scrubber moved again.
    SetDuration(4);
    SetTime(0.1);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", -100), kUITaken);
    EXPECT_EQ(palette->DragTime(), 0);
    EXPECT_EQ(Clock().CurrentTime(), 0);
    EXPECT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
}

TEST_F(TimePaletteTest, AScrubWithOptionMovesTheScrubberWithoutDrawingTheScene)
{
    // The view state serves as a probe: drawing the scene would clear the image view, so finding
    // it unchanged shows that the step with Option moved the time and the scrubber alone.
    SetDuration(4);
    CDocWindow* window = manager->DocWindow();
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    const CiRect before = palette->Scrubber()->Location();
    // The rendered image is shown: drawing the scene would go back to the 3D view.
    window->SetViewState(CDocWindow::kViewImage);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", 60), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_GT(palette->Scrubber()->Location().left, before.left);
    EXPECT_EQ(window->ViewState(), CDocWindow::kViewImage);
    EXPECT_GT(Clock().CurrentTime(), 0.2);
    // Without Option the scene is drawn again.
    EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", 10), kUITaken);
    // Just the image bit is tested, as the state may hold other bits once the 3D view is back.
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewImage, 0u);
    EXPECT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
}

// Shift is read anew when the drag ends, not remembered from its steps. Both rounds drag with
// Shift held and differ only in whether it is still down at the end.
TEST_F(TimePaletteTest, AScrubEndsOnTheNearestStepUnlessShiftIsHeld)
{
    SetDuration(4);
    for (const bool shiftAtEnd : {false, true}) {
        SCOPED_TRACE(shiftAtEnd ? "Shift" : "no Shift");
        SetTime(0);
        ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
        px::HeadlessSetKeyDown(px::kKeyShift, true);
        EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", 10), kUITaken);
        // Ten pixels at the current scale give the unrounded time. It lies between half a frame
        // and one and a half, so without Shift the nearest step is one frame, 1/15 second.
        const double free = 10 * double(palette->SecondsPerPixel());
        EXPECT_NEAR(Clock().CurrentTime(), free, 1e-9);
        px::HeadlessSetKeyDown(px::kKeyShift, shiftAtEnd);
        EXPECT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EXPECT_NEAR(Clock().CurrentTime(), shiftAtEnd ? free : kFrame, 1e-9);
    }
}

TEST_F(TimePaletteTest, ZoomMovesChangeTheScaleByOneStepWithinItsLimits)
{
    struct SCase {
        float from;
        int32_t dx;
        float to;
    };
    const SCase cases[] = {
        {0.0045f, 1, 0.0055f},
        {0.0045f, 50, 0.0055f},
        {0.0045f, -50, 0.0035f},
        {0.0005f, -1, 0.0005f},
        {0.8995f, 1, 0.9f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.dx);
        palette->SetSecondsPerPixel(c.from);
        EXPECT_EQ(palette->ZoomGuide(c.dx), kUITaken);
        EXPECT_FLOAT_EQ(palette->SecondsPerPixel(), c.to);
        // The visible span must follow each change of scale, being the guide's width in pixels
        // times the seconds per pixel.
        EXPECT_NEAR(palette->VisibleSpan(), palette->GuideRect().Width() * double(c.to), 1e-5);
    }
    // No movement changes nothing.
    EXPECT_EQ(palette->ZoomGuide(0), kUITaken);
    // The last case left the scale at 0.9, and a movement of 0 is still reported as taken.
    EXPECT_FLOAT_EQ(palette->SecondsPerPixel(), 0.9f);
}

// When the current time is left of the visible part, zooming moves the clock to the guide's left
// edge and leaves the scroll time as it was. The time gives way, not the view.
TEST_F(TimePaletteTest, ZoomingPastTheCurrentTimeBringsItToTheLeftEdge)
{
    SetDuration(20);
    ASSERT_EQ(palette->ScrollToTime(5, {.redraw = false}), 0);
    const double left = palette->ScrollTime();
    // The left edge must lie beyond 1 second, or the time set next would be in view and the test
    // would show nothing.
    ASSERT_GT(left, 1);
    SetTime(1);
    EXPECT_EQ(palette->ZoomGuide(-1), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), left);
    EXPECT_DOUBLE_EQ(palette->ScrollTime(), left);
}

// --- Ranges ---

TEST_F(TimePaletteTest, ControlClickGivesTheNearerSideTheCurrentTime)
{
    // The pressed point only chooses the side; the value comes from the clock. In a range of 1 to
    // 3 the middle is 2, so a press at 1.2 picks the start, which becomes the current time 0 and
    // not 1.2.
    SetDuration(4);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(3);
    SetTime(0);
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    CUIMessage press(CUIMessage::kCommand, "guide line", nullptr, "time palette", 0);
    press.m_point1 = GuidePoint(1.2);
    EXPECT_EQ(palette->HandleUIMessage(press), kUITaken);
    EXPECT_EQ(Clock().RangeStartTime(), 0);
    EXPECT_EQ(Clock().RangeEndTime(), 3);
    EXPECT_TRUE(Clock().RangeSet());
    // The end takes the current time: the range is the whole animation again.
    SetTime(4);
    // The range is now 0 to 3 with its middle at 1.5, so 2.5 picks the end. With the end at 4 the
    // range equals the whole duration, and the clock no longer counts it as set.
    press.m_point1 = GuidePoint(2.5);
    EXPECT_EQ(palette->HandleUIMessage(press), kUITaken);
    EXPECT_EQ(Clock().RangeEndTime(), 4);
    EXPECT_FALSE(Clock().RangeSet());
    px::HeadlessSetKeyDown(px::kKeyControl, false);
}

// A press with Option drops the range wherever inside it the press falls: the sides go back to 0
// and the full duration, and the range counts as not set.
TEST_F(TimePaletteTest, OptionClickResetsTheRange)
{
    SetDuration(4);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(2);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(palette->TrackGuidePress(GuidePoint(1.5)), 0);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_FALSE(Clock().RangeSet());
    EXPECT_EQ(Clock().RangeStartTime(), 0);
    EXPECT_EQ(Clock().RangeEndTime(), 4);
}

TEST_F(TimePaletteTest, DraggedRangeSidesStopAtTheOtherSideAndTheAnimationsEnd)
{
    SetDuration(2);
    struct SCase {
        double press;
        // The middle of the range is 0.75, so 0.6 takes hold of the start and 0.9 of the end.
        // Pulled 300 pixels right, the start stops at the end, 1.0, which leaves an empty range.
        // The end pulled 400 pixels right stops at the duration, 2.0.
        int32_t dx;
        double start;
        double end;
    };
    // The range is 0.5 to 1 second (frames 7 to 15) before each drag.
    const SCase cases[] = {
        {0.6, 300, 1.0, 1.0},
        {0.9, 400, 0.5, 2.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.press);
        Clock().SetRangeSet(true);
        Clock().SetRangeStartTime(0.5);
        Clock().SetRangeEndTime(1);
        const C2iVector at = GuidePoint(c.press);
        sdltest::CScriptedInput input;
        // The script has to be running before TrackGuidePress is called, because that call follows
        // the pointer itself and returns after the release. The sides are read once it is back.
        input.Press(at.x, at.y).Hold(2).Move(at.x + c.dx, at.y).Hold(4).Release().Begin();
        EXPECT_EQ(palette->TrackGuidePress(at), 0);
        EXPECT_NEAR(Clock().RangeStartTime(), c.start, 1e-9);
        EXPECT_NEAR(Clock().RangeEndTime(), c.end, 1e-9);
    }
}

TEST_F(TimePaletteTest, ARangeSideDraggedInStepsOfLessThanAFrameFollowsTheWholeWay)
{
    // Steps of nearly a frame each: what each step leaves over counts toward the next frame, so ten
    // steps make nine frames, not the five of whole frames counted afresh after each.
    SetDuration(4);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(0.5);
    Clock().SetRangeEndTime(1);
    CDocWindow* window = manager->DocWindow();
    window->SetStateBits(CDocWindow::kFlagChanged, false);
    // Pixels in one frame, as a fraction. At 0.0045 seconds a pixel, for example, a frame would be
    // 14.8 pixels and a step 14; ten steps make 140 pixels, or 9.45 frames, which counts as nine.
    const double perFrame = kFrame / double(palette->SecondsPerPixel());
    const int32_t step = int32_t(0.95 * perFrame);
    // A step that truncated to nothing would leave the pointer still and the test without a drag.
    ASSERT_GE(step, 2);
    const C2iVector at = GuidePoint(0.9);
    // A press alone puts the end on the pressed frame.
    {
        sdltest::CScriptedInput press;
        press.Press(at.x, at.y).Hold(2).Release().Begin();
        EXPECT_EQ(palette->TrackGuidePress(at), 0);
    }
    // The press itself already moves the end, so the drag is measured from the frame the press
    // chose and not from the range's old end. The inner block closes the first script before the
    // second one starts.
    const uint32_t pressed = Clock().RangeEndFrame();
    Clock().SetRangeEndTime(1);
    // The trial press may have marked the document as changed. Clearing the flag again ties the
    // last check to the drag alone.
    window->SetStateBits(CDocWindow::kFlagChanged, false);
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y).Hold(2);
    for (int32_t i = 1; i <= 10; ++i)
        input.Move(at.x + step * i, at.y).Hold(1);
    input.Hold(2).Release().Begin();
    EXPECT_EQ(palette->TrackGuidePress(at), 0);
    EXPECT_EQ(Clock().RangeEndFrame(), pressed + uint32_t(10 * step / perFrame));
    // The working range is kept in the scene: moving it is a change of the document.
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
}

// Points left of the line are computed on the same scale as those on it and are not moved to its
// edge: a local x of -5 is five pixels' worth of time before the scroll time. Shift keeps that
// time from being rounded to a frame.
TEST_F(TimePaletteTest, APressLeftOfTheGuideLineSetsTheEarlierTimeAsComputed)
{
    SetDuration(10);
    // The guide is scrolled away from 0 first, so that the time five pixels further left is still
    // a valid one.
    ASSERT_EQ(palette->ScrollToTime(6, {.redraw = false}), 0);
    const double scroll = palette->ScrollTime();
    CElement* line = palette->GuideLine();
    const C2iVector at = line->LocalToPelixDesktop(C2iVector(-5, 2));
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    sdltest::CScriptedInput input;
    input.Press(at.x, at.y).Release().Begin();
    EXPECT_EQ(palette->TrackGuidePress(at), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_NEAR(Clock().RangeStartTime(), scroll - 5 * double(palette->SecondsPerPixel()), 1e-6);
}

TEST_F(TimePaletteTest, DraggingTheEndCapLeftInWholeFramesRoundsTheFrameCountUpFirst)
{
    // 1.01 seconds is 15.15 frames. Rounded up that is 16, and one frame less is 15, or 1.0
    // second. Rounding down first would give 14 frames, 0.933 seconds.
    SetDuration(1.01);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guide line"), kUITaken);
    // The scrubber is hidden for as long as the cap is dragged and comes back with the end of the
    // drag.
    EXPECT_FALSE(palette->Scrubber()->Visible());
    // Rounded up, so that the movement covers at least one whole frame; a pixel less could leave
    // the duration where it was.
    const int32_t perFrame = int32_t(std::ceil(kFrame / double(palette->SecondsPerPixel())));
    EXPECT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -perFrame, "guide line"), kUITaken);
    EXPECT_NEAR(Clock().Duration(), 1.0, 1e-9);
    // Less than a frame of pixels changes nothing yet.
    EXPECT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -2, "guide line"), kUITaken);
    EXPECT_NEAR(Clock().Duration(), 1.0, 1e-9);
    EXPECT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guide line"), kUITaken);
    EXPECT_TRUE(palette->Scrubber()->Visible());
}

// --- Layout and refresh ---

TEST_F(TimePaletteTest, AnEmptyAnimationHidesTheBarsAndCentresTheCapOnTheLeftEdge)
{
    // With no duration the bars would have no width, so they are hidden. The cap stays, its centre
    // at x 0 of the guide line, which puts half of it left of the edge.
    SetDuration(0);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    EXPECT_FALSE(palette->GuideRecorded()->Visible());
    EXPECT_FALSE(palette->GuideWorking()->Visible());
    const CiRect cap = palette->GuideCap()->Location();
    EXPECT_EQ(cap.left, -cap.Width() / 2);
}

TEST_F(TimePaletteTest, TheWorkingRangeStaysInsideTheAnimation)
{
    struct SCase {
        bool set;
        double start;
        double end;
        double duration;
        double wantStart;
        double wantEnd;
    };
    // The duration shrinks to 2 in each row. A range of 1 to 3 loses its end, one of 2.5 to 3
    // collapses onto 2, and one that is not set follows the whole animation whatever its stored
    // sides are.
    const SCase cases[] = {
        {true, 1, 3, 2, 1, 2},
        {true, 2.5, 3, 2, 2, 2},
        {false, 1, 1.5, 2, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.start);
        // The longer duration comes first so that the range fits when it is given; the shortening
        // afterwards is what cuts it. The results are read from the clock, not from the bars.
        SetDuration(4);
        Clock().SetRangeSet(c.set);
        Clock().SetRangeStartTime(c.start);
        Clock().SetRangeEndTime(c.end);
        SetDuration(c.duration);
        ASSERT_EQ(palette->ArrangeElements(false), 0);
        EXPECT_DOUBLE_EQ(Clock().RangeStartTime(), c.wantStart);
        EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), c.wantEnd);
    }
}

TEST_F(TimePaletteTest, AnEndJustPastTheRightEdgeHidesTheCapAndShowsBothBars)
{
    // A hundredth of a second past the right edge is enough to hide the cap, although half of it
    // would still reach into the guide. The bars are cut at the edge instead of hidden.
    SetDuration(palette->VisibleSpan() + 0.01);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    EXPECT_FALSE(palette->GuideCap()->Visible());
    EXPECT_TRUE(palette->GuideRecorded()->Visible());
    EXPECT_TRUE(palette->GuideWorking()->Visible());
    // Inside the guide the cap sits centred on the end.
    SetDuration(1);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    const CiRect cap = palette->GuideCap()->Location();
    EXPECT_TRUE(palette->GuideCap()->Visible());
    // The cap's centre and the recorded bar's right edge must be the same pixel, since both mark
    // the end of the animation.
    EXPECT_EQ(cap.left + cap.Width() / 2, palette->GuideRecorded()->Location().right);
}

TEST_F(TimePaletteTest, ScrollingInsideTheWindowLaysNothingOutUnlessForced)
{
    SetDuration(2);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    CElement* recorded = palette->GuideRecorded();
    const CiRect laid = recorded->Location();
    // The bar is given a wrong right edge of 5 by hand. While it stays there no layout has run; a
    // forced scroll to the same time puts it back where it was.
    ASSERT_EQ(recorded->SetLocation(CiRect(laid.top, 0, laid.bottom, 5), 0), 0);
    EXPECT_EQ(palette->ScrollToTime(1, {.redraw = false}), 0);
    EXPECT_EQ(recorded->Location().right, 5);
    EXPECT_EQ(palette->ScrollToTime(1, {.force = true}), 0);
    EXPECT_EQ(recorded->Location(), laid);
    // Never below 0.
    EXPECT_EQ(palette->ScrollToTime(-5, {.redraw = false}), 0);
    EXPECT_EQ(palette->ScrollTime(), 0);
}

TEST_F(TimePaletteTest, AWidthChangeStretchesTheGuideAndKeepsTheControlsOnTheirEdges)
{
    constexpr int32_t kDesigned = 720;
    // Colours without alpha, to match the captured pixels, which have it masked off.
    constexpr uint32_t kBackground = 0xD4D8DE;
    constexpr uint32_t kGuideFill = 0x9AA4B2;
    constexpr uint32_t kBlank = 0xC8CDD4;
    // A duration far longer than the guide can show makes the recorded bar reach the right end at
    // the widths tried.
    SetDuration(1000);
    const CiRect at = palette->Destination();
    // The palette's own pixels (RGB), one page after the other.
    using CRows = std::vector<std::vector<uint32_t>>;
    // Collects the rows of both pages in one list, so row y of the second page is at index 64 + y.
    // Turning the page after each pass also brings the palette back to the page it started on.
    const auto capture = [&] {
        CRows pages;
        for (int page = 0; page < 2; ++page) {
            palette->UpdateNow();
            const CArgbSurface* surface = px::WinSurface(palette->DestWindow());
            EXPECT_NE(surface, nullptr);
            // EXPECT with an early return is used because gtest's ASSERT macros work only in
            // functions that return nothing. The caller notices a short result by its row count.
            if (surface == nullptr)
                return pages;
            for (int32_t y = 0; y < surface->Height(); ++y) {
                pages.emplace_back();
                for (int32_t x = 0; x < surface->Width(); ++x)
                    pages.back().push_back(surface->Pixel(x, y) & 0xFFFFFF);
            }
            EXPECT_EQ(palette->TogglePage(), 0);
        }
        return pages;
    };
    // Setting the location alone is followed by LayoutForWidth, which places the children for the
    // new width. The left edge and the height stay as they were.
    const auto layOut = [&](int32_t width) {
        EXPECT_TRUE(palette->SetLocation(
            CiRect(at.top, at.left, at.bottom, at.left + width), 0, nullptr, C2Vector(1, 1), C2Vector(1, 1)));
        EXPECT_EQ(palette->LayoutForWidth(), 0);
    };
    layOut(kDesigned);
    // The capture at the designed width is the reference for the others, so it has to be taken
    // before the first change of width.
    const CRows designed = capture();
    ASSERT_EQ(designed.size(), 2u * 64);
    // Wider, narrower and much wider, in one run on the same palette: each layout has to come out
    // right whatever the width before it was.
    for (int32_t width : {932, 600, 1256}) {
        SCOPED_TRACE(width);
        layOut(width);
        EXPECT_EQ(Find("time guide")->Location(), CiRect(4, 4, 28, width - 4));
        EXPECT_EQ(Find("guide back right")->Location(), CiRect(0, width - 40, 24, width - 32));
        EXPECT_EQ(Find("scale right")->Location(), CiRect(2, width - 28, 22, width - 8));
        // The guide line ends 8 pixels inside the right cap; its ticks and span follow it.
        EXPECT_EQ(palette->GuideLine()->Location(), CiRect(6, 8, 18, width - 40));
        // The ticks and the span use the line's own width, 48 less than the palette's: at 932 that
        // is 884 pixels. A stale tick image would show here as a wrong width.
        EXPECT_EQ(palette->TickerMark()->Location(), CiRect(0, 0, 12, width - 48));
        ASSERT_NE(palette->TickerMark()->Image(), nullptr);
        EXPECT_EQ(palette->TickerMark()->Image()->TotalArea().Width(), width - 48);
        EXPECT_DOUBLE_EQ(palette->VisibleSpan(), double(width - 48) * palette->SecondsPerPixel());
        // The animation runs past the guide: its bar reaches the guide's right end.
        EXPECT_EQ(palette->GuideRecorded()->Location().right, width - 48);
        EXPECT_EQ(Find("palette container")->Location(), CiRect(30, 4, 62, width - 4));
        EXPECT_EQ(Find("key controls")->Location(), CiRect(0, width - 152, 32, width - 12));
        EXPECT_EQ(Find("vcr container")->Location(), CiRect(0, width - 192, 32, width - 12));
        EXPECT_EQ(Find("progress")->Location(), CiRect(8, 8, 24, width - 20));
        const CRows shown = capture();
        ASSERT_EQ(shown.size(), designed.size());
        ASSERT_EQ(shown[0].size(), size_t(width));
        // Both pages: the left part as designed, the right part as designed at the new right edge
        // (on the guide's rows only its cap and zoom handle, the ticks lying on a longer line).
        for (size_t y = 0; y < shown.size(); ++y) {
            const int32_t row = int32_t(y % 64);
            // How many columns from the right edge must match. Both 200-pixel sides still fit
            // without overlap at the narrowest width, 600.
            const int32_t right = row >= 4 && row < 28 ? 36 : 200;
            for (int32_t x = 0; x < 200; ++x)
                ASSERT_EQ(shown[y][size_t(x)], designed[y][size_t(x)]) << x << "," << y;
            for (int32_t x = 1; x <= right; ++x)
                ASSERT_EQ(shown[y][size_t(width - x)], designed[y][size_t(kDesigned - x)])
                    << width - x << "," << y;
        }
        // Between them the guide's fill and the page background stretch.
        EXPECT_EQ(shown[6][size_t(width / 2)], kGuideFill);
        // Column width - 210 lies just left of the 200 compared pixels, in the part that is meant
        // to stretch.
        EXPECT_EQ(shown[40][size_t(width - 210)], kBlank);
        EXPECT_EQ(shown[2][size_t(width - 2)], kBackground);
    }
}

TEST_F(TimePaletteTest, TicksStartOneStepInAndVanishBelowThreePixels)
{
    // Ten pixels a frame.
    palette->SetSecondsPerPixel(float(kFrame / 10));
    // The scale setter is followed by UpdateVisibleSpan, which brings the tick image up to date.
    // Ten pixels a frame puts ticks at columns 10 and 20; column 0 stays clear because the first
    // tick stands one step in.
    palette->UpdateVisibleSpan();
    CImage* ticks = palette->TickerMark()->Image();
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(Tick(ticks, 0), CTimePalette::kClearedTicks);
    EXPECT_EQ(Tick(ticks, 9), CTimePalette::kClearedTicks);
    EXPECT_EQ(Tick(ticks, 10), CTimePalette::kTickColour);
    EXPECT_EQ(Tick(ticks, 20), CTimePalette::kTickColour);
    // Zoomed far out: no ticks.
    palette->SetSecondsPerPixel(0.9f);
    // At 0.9 seconds a pixel a frame is about 0.07 pixels wide, far below the limit of three. The
    // image is fetched again here rather than taken from the earlier pointer.
    palette->UpdateVisibleSpan();
    EXPECT_EQ(Tick(palette->TickerMark()->Image(), 10), CTimePalette::kClearedTicks);
}

TEST_F(TimePaletteTest, TheClockSnapsOntoANearbyKeyOfTheSkyButNeverOntoZero)
{
    SetDuration(4);
    // Without a selection the sky's keys count.
    ASSERT_EQ(Doc().SelectedList().Count(), 0u);
    C3dAnimBase* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    int32_t track = 0;
    // Some slots have no timeline, so the first one that exists among the 32 is used.
    while (track < 32 && sky->Timelines().TimelineAt(track) == nullptr)
        ++track;
    ASSERT_LT(track, 32);
    bool added = false;
    ASSERT_EQ(sky->Timelines().AddKeyAt(1.0, track, added), 0);
    ASSERT_TRUE(added);
    // 0.00005 seconds beside the key is near enough: the refresh changes the clock itself to
    // exactly 1.0 and lights the key indicator. A refresh is therefore not a mere redraw.
    SetTime(1.00005);
    ASSERT_EQ(palette->Refresh(), 0);
    EXPECT_DOUBLE_EQ(Clock().CurrentScaledTime(), 1.0);
    EXPECT_EQ(CTimePalette::Overlay(palette->Key()), 1.0f);
    // A key at time 0 is never snapped to.
    SetTime(0.00005);
    ASSERT_EQ(palette->Refresh(), 0);
    EXPECT_DOUBLE_EQ(Clock().CurrentScaledTime(), 0.00005);
    // Far from any key the indicator is dark.
    SetTime(2.5);
    ASSERT_EQ(palette->Refresh(), 0);
    EXPECT_EQ(CTimePalette::Overlay(palette->Key()), 0.0f);
}

TEST_F(TimePaletteTest, StoredMemoryTimesLightTheirDotsAndUnsetOnesStayDark)
{
    // A time of 0.0 is a stored time like others; an empty dot has a mark value of its own.
    // Testing the mark for zero would lose the start of the animation.
    Clock().SetMark(0, 0.0);
    Clock().SetMark(1, z3dCAnimManager::kUnsetMark);
    Clock().SetMark(2, 1.5);
    Clock().SetMarkIndex(2);
    ASSERT_EQ(palette->Refresh({.redraw = true}), 0);
    EXPECT_EQ(CTimePalette::Overlay(palette->MemoryDot(0)), 1.0f);
    EXPECT_EQ(CTimePalette::Overlay(palette->MemoryDot(1)), 0.0f);
    // The dot of the current mark index shows its second image, apart from the overlay that tells
    // stored from empty.
    EXPECT_EQ(CTimePalette::ImageIndex(palette->MemoryDot(2)), 1u);
    EXPECT_EQ(LitMemoryDot(), palette->MemoryDot(2));
    // A time change puts the lit dot out.
    ASSERT_EQ(palette->BeginTimeChange(), 0);
    EXPECT_EQ(LitMemoryDot(), nullptr);
    EXPECT_EQ(CTimePalette::ImageIndex(palette->MemoryDot(2)), 0u);
    // Closes the change opened above with each follow-up switched off, so that nothing but the
    // pairing is done.
    ASSERT_EQ(palette->EndTimeChange(
                  {.redrawWindow = false, .evaluate = false, .redrawView = false, .notify = false}),
        0);
}

TEST_F(TimePaletteTest, RememberedSettingsAreRestoredOnlyWithTheSwitchOn)
{
    // The block is held by reference, so what the palette writes into it is seen below. Both
    // settings are first given values that differ from the stored ones, which makes a restore
    // visible.
    CPrefsBlock& block = PrefsBlock();
    struct SCase {
        int32_t restore;
        int32_t storedStep;
        int32_t wantStep;
    };
    // The clock's unit is 3 before each restore; a unit outside 1 to 6 leaves it.
    const SCase cases[] = {{1, 5, 5}, {1, 9, 3}, {1, -2, 3}, {1, 0, 3}, {0, 5, 3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.restore) + " " + std::to_string(c.storedStep));
        Clock().SetDefaultStepUnit(3);
        palette->SetObjectStepping(false);
        block.restoreState = c.restore;
        block.clockStep = c.storedStep;
        block.stepObjects = 1;
        ASSERT_EQ(palette->ExchangePreferences(true), 0);
        EXPECT_EQ(Clock().DefaultStepUnit(), c.wantStep);
        EXPECT_EQ(palette->ObjectStepping(), c.restore == 1);
        // The switch off stores the current values instead.
        if (c.restore == 0) {
            EXPECT_EQ(block.clockStep, 3);
            EXPECT_EQ(block.stepObjects, 0);
        }
    }
}

// --- Undo ---

TEST_F(TimePaletteTest, OneScrubIsOneUndoStepBackToTheTimeBeforeIt)
{
    SetDuration(4);
    SetTime(1);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    // While the drag runs, the change is held by the palette; after the end it must be gone from
    // there.
    ASSERT_NE(palette->PendingTimeChange(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", 40), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    EXPECT_EQ(palette->PendingTimeChange(), nullptr);
    EXPECT_GT(Clock().CurrentTime(), 1.3);
    EXPECT_NE(Doc().UndoRing().TopAction(), nullptr);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_NEAR(Clock().CurrentTime(), 1.0, 1e-9);
}

TEST_F(TimePaletteTest, TheScrubberFollowsThePointer)
{
    SetDuration(4);
    const double pixel = double(palette->SecondsPerPixel());
    const double step = Clock().TimeStep(0);
    // With Shift the time is the pointer's: 200 pixels further. Without it, the step nearest to it.
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        SetTime(0);
        palette->SnapToStep(-1);
        // The press point is read after the time is back at 0, since the scrubber moves with it.
        // Its left edge is kept for the comparison at the end.
        const C2iVector at = Centre(palette->Scrubber());
        const int32_t left = palette->Scrubber()->Location().left;
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        {
            // Eight moves of 25 pixels, each reported where the pointer then is; the drawing between
            // the steps reads the pointer too, so the last place is held long enough to be seen.
            // The drags lie a minute apart: no double click.
            sdltest::CScriptedInput input(shift ? 1000 : 61000);
            input.Press(at.x, at.y).Hold(2);
            for (int32_t i = 1; i <= 8; ++i)
                input.Move(at.x + 25 * i, at.y).Hold(2);
            input.Hold(400).Release().Begin();
            CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
            press.SetPointerLoc(at);
            // The call runs the whole drag and returns after the scripted release, so the script
            // has to be started first.
            static_cast<void>(palette->HandleButtonDown(&press));
        }
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        // The pointer covers 200 pixels. With Shift that distance is the time; without it the time
        // is divided by the step, rounded and multiplied back.
        const double time = shift ? 200 * pixel : std::round(200 * pixel / step) * step;
        EXPECT_NEAR(Clock().CurrentTime(), time, 1e-6);
        // The small addition before the cast keeps a quotient such as 199.9999999 from being cut
        // to 199.
        EXPECT_EQ(palette->Scrubber()->Location().left, left + int32_t(time / pixel + 1e-6));
    }
}

// A press that never moves sends no begin and no step, so the handler of the end can't count on a
// begin having come before it.
TEST_F(TimePaletteTest, AScrubberClickWithoutMotionSendsOnlyTheEndOfTheDrag)
{
    SetDuration(4);
    const C2iVector at = Centre(palette->Scrubber());
    palette->received.clear();
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Release().Begin();
        CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        press.SetPointerLoc(at);
        static_cast<void>(palette->HandleButtonDown(&press));
    }
    // The press may send messages for other elements too, so the scrubber's are picked out before
    // they are counted.
    std::vector<STimeHeard> scrubber;
    for (const STimeHeard& h : palette->received)
        if (h.name == "scrubber")
            scrubber.push_back(h);
    ASSERT_EQ(scrubber.size(), 1u);
    EXPECT_EQ(scrubber[0].kind, CUIMessage::kDragEnd);
    EXPECT_EQ(scrubber[0].value, 1);
}
