// The strip's time line: scrolling and the tick image, the time-scale handle, scrubbing, the
// duration handle and the working range.
#include "application/labs/TimeControls.h"
#include "tests/application/labs/TestLabFixture.h"

#include <cmath>
#include <vector>

namespace {

// The frame length that expected times are built from, about 0.0667 s. It assumes that the
// fixture's clock runs at 15 frames a second, so another default rate there would break the frame
// tests below.
constexpr double kFrame = 1.0 / 15;

} // namespace

// Sends the strip drag messages or scripted presses, then reads the outcome from the clock, the
// strip and the lab's records. The worked numbers depend on the starting scale of 0.0045 s a
// pixel, at which a frame is about 14.8 pixels wide.
class TimeLineTest : public TestLabTest {
protected:
    // The ticker image's pixels, row by row.
    std::vector<uint32_t> Ticker()
    {
        CImage* image = lab->Image("guide ticker area")->Image();
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        std::vector<uint32_t> out;
        // Row by row order puts pixel (x, y) at y * width + x. The tick test relies on this when
        // it indexes the result by column alone and so reads the top row.
        for (int32_t y = 0; y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                out.push_back(nav.Row(uint32_t(y))[x].Get());
        return out;
    }
    int32_t TickerWidth() { return lab->Image("guide ticker area")->Image()->TotalArea().Width(); }
    void SetScale(int32_t steps)
    {
        // Sends one message for each step because only the sign of a movement counts: a single
        // drag of 18 would change the scale by 0.001, not 0.018. From 0.0045, SetScale(18) gives
        // 0.0225 s a pixel, and negative steps zoom in. A failed assertion leaves this helper
        // only, and the calling test goes on.
        for (int32_t i = 0; i < std::abs(steps); ++i)
            ASSERT_EQ(Strip().DragTimeScale(steps < 0 ? -1 : 1), kUITaken);
    }
    // Sets the key's state and sends no key message. The state stays until it is set again, so a
    // test that needs the key up midway has to release it itself.
    void Hold(uint32_t key, bool down) { px::HeadlessSetKeyDown(key, down); }
    CImElement* Scrubber() { return lab->Image("scrubber"); }
};

// ---- Ticks and scrolling ----

TEST_F(TimeLineTest, TicksCloserThanThreePixelsLeaveTheTickerImageBlank)
{
    // At the starting scale a frame is about 14.8 pixels, so the ticks are far enough apart to
    // draw. Without this check a blank image at the end could simply mean that the scale had been
    // too coarse from the beginning.
    ASSERT_GT(kFrame / double(Strip().SecondsPerPixel()), 3);
    // 0.0225 s a pixel puts a frame 2.96 pixels apart.
    SetScale(18);
    ASSERT_LT(kFrame / double(Strip().SecondsPerPixel()), 3);
    for (const uint32_t pixel : Ticker())
        ASSERT_EQ(pixel, CTimeControls::kClearedTicks);
}

TEST_F(TimeLineTest, AfterAnyScrollEveryTickLiesAWholeNumberOfStepsFromTimeZero)
{
    // A long animation gives the line somewhere to scroll to. Each target below is counted from
    // the end of the present view, so every scroll starts where the last one stopped, and the
    // uneven offsets can leave the view's start between two ticks.
    SetDuration(400);
    for (const int32_t unit : {1, 3, 4}) {
        Clock().SetDefaultStepUnit(unit);
        const double step = Clock().TimeStep(0);
        for (const double to : {0.0, 3.3, 7.77, 2.0 / 3, 123.456, 0.123}) {
            ASSERT_EQ(Strip().ScrollToTime(Strip().ViewStart() + Strip().ViewSpan() + to, 1), 0);
            const double spp = double(Strip().SecondsPerPixel());
            // The distance between ticks in pixels, usually not a whole number. At 0.0045 s a
            // pixel, a step of one frame gives about 14.8.
            const double spacing = step / spp;
            const std::vector<uint32_t> pixels = Ticker();
            std::vector<int32_t> columns;
            // Sorts the top row into tick columns and cleared pixels. A third colour fails the
            // test, so a tick may not be blended into its neighbours.
            for (int32_t x = 0; x < TickerWidth(); ++x)
                if (pixels[size_t(x)] == CTimeControls::kTickColour)
                    columns.push_back(x);
                else
                    ASSERT_EQ(pixels[size_t(x)], CTimeControls::kClearedTicks) << x;
            ASSERT_FALSE(columns.empty()) << unit << " " << to;
            for (const int32_t x : columns) {
                // Pixels from time 0 to the column, in steps.
                const double pixelsFromZero = Strip().ViewStart() / spp + x;
                // The distance in pixels from the column to the nearest whole multiple of the
                // spacing. With a spacing of 14.8, a column 30 pixels from time 0 is nearest to 2
                // * 14.8 = 29.6 and is off by 0.4. Up to one pixel is allowed because a mark can
                // only stand on a whole column.
                const double off = std::fabs(pixelsFromZero - std::round(pixelsFromZero / spacing) * spacing);
                EXPECT_LE(off, 1.0) << "unit " << unit << " at " << to << " column " << x;
            }
            // No step of the line is left without its mark.
            const double last = double(TickerWidth() - 1 - columns.back());
            // Only the stretch right of the last mark is measured here. It must be shorter than
            // one spacing plus a pixel for rounding: at 14.8 pixels a tick, 16 unmarked columns at
            // the end would fail.
            EXPECT_LT(last, spacing + 1) << unit << " " << to;
        }
    }
}

TEST_F(TimeLineTest, ATimeOnTheRightEdgeDoesNotScrollAndOneJustBeyondScrollsByTheDifference)
{
    const double start = Strip().ViewStart();
    const double edge = start + Strip().ViewSpan();
    ASSERT_EQ(Strip().ScrollToTime(edge, 0), 0);
    EXPECT_EQ(Strip().ViewStart(), start);
    // Far less than a pixel, yet large enough to change a double of this size. The scroll must
    // therefore compare times and not whole pixels.
    const double beyond = edge + 1e-10;
    ASSERT_EQ(Strip().ScrollToTime(beyond, 0), 0);
    // The difference is taken again from the rounded sum, because beyond - edge is not exactly
    // 1e-10 in floating point. Comparing with start + 1e-10 could fail on the last bits.
    EXPECT_EQ(Strip().ViewStart(), start + (beyond - edge));
    EXPECT_GT(Strip().ViewStart(), start);
    // Before the view it scrolls back, never before 0.
    ASSERT_EQ(Strip().ScrollToTime(-5, 0), 0);
    EXPECT_EQ(Strip().ViewStart(), 0);
}

TEST_F(TimeLineTest, TheScaleHandleMovesByExactlyOneThousandthPerMessageWithinItsLimits)
{
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scale right te"), kUITaken);
    // The handle's image is opaque for the length of the drag and fully transparent again once it
    // ends.
    EXPECT_EQ(lab->Image("scale right te")->ImOpacity(), 1.0f);
    // The sizes differ widely on purpose: 1 and 250 must both add 0.001, -1 and -40 must both take
    // it away, and 0 must leave the scale alone.
    for (const int32_t dx : {1, 250, 3, -1, -40, 7, 0}) {
        const float before = Strip().SecondsPerPixel();
        ASSERT_EQ(Send(CUIMessage::kDragStep, "scale right te", dx), kUITaken);
        // The sum is made in double and then narrowed to float, which is what makes an exact
        // comparison possible. Adding a float 0.001 could round to a different last bit.
        const float expected = dx == 0 ? before : float(double(before) + (dx < 0 ? -0.001 : 0.001));
        EXPECT_EQ(Strip().SecondsPerPixel(), expected) << dx;
        EXPECT_DOUBLE_EQ(Strip().ViewSpan(), Strip().GuideRect().Width() * double(Strip().SecondsPerPixel()));
    }
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scale right te"), kUITaken);
    EXPECT_EQ(lab->Image("scale right te")->ImOpacity(), 0.0f);
    // The messages above left the scale two steps up, at about 0.0065, so twenty steps down would
    // go below zero without the lower limit. The thousand steps up would likewise add a whole
    // second a pixel without the upper one.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Strip().DragTimeScale(-5), kUITaken);
    EXPECT_EQ(Strip().SecondsPerPixel(), CTimeControls::kMinSecondsPerPixel);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Strip().DragTimeScale(5), kUITaken);
    EXPECT_EQ(Strip().SecondsPerPixel(), CTimeControls::kMaxSecondsPerPixel);
}

TEST_F(TimeLineTest, ScalingAwayFromTheCurrentTimeMovesItToTheNearerEdgeAndTellsTheLab)
{
    // Switched on so that the check below can see the preview being turned off by the change of
    // time.
    Window()->SetMoviePreview(true);
    SetTime(1.9);
    ASSERT_EQ(Strip().ScrollToTime(1.9, 0), 0);
    // Drops what the lab has recorded during the preparation, so that its list of times holds only
    // what the drag itself causes.
    lab->Forget();
    // Zoomed in, 1.9 s lies beyond the view's end.
    ASSERT_EQ(Strip().DragTimeScale(-1), kUITaken);
    const double end = Strip().ViewStart() + Strip().ViewSpan();
    // The view shrinks with the scale and the time is left outside it. The clock is moved to the
    // view's end instead of the view being scrolled after the clock.
    EXPECT_NEAR(Clock().CurrentTime(), end, 1e-9);
    ASSERT_EQ(lab->times.size(), 1u);
    EXPECT_EQ(lab->times[0].redraw, 0);
    EXPECT_FALSE(Window()->MoviePreview());
    // The lab's answer to the change of time becomes the answer of the drag, so a failure there
    // reaches the caller. The time is first put at 9 s, outside the view, because the lab is only
    // asked when the drag has to move the time.
    lab->timeChangedAnswer = -36;
    SetTime(9);
    EXPECT_EQ(Strip().DragTimeScale(-1), -36);
}

// ---- Scrubbing ----

TEST_F(TimeLineTest, AScrubLeftOfZeroStaysAtZero)
{
    SetTime(0.2);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    // A movement of 1000 pixels to the left is 4.5 s, far more than the 0.2 s available.
    ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", -1000), kUITaken);
    EXPECT_EQ(Clock().CurrentTime(), 0);
    // The drag's own running value is held at 0 too, not just the clock. Otherwise the pointer
    // would have to make up the 4.3 s of overshoot before a movement to the right had an effect.
    EXPECT_EQ(Strip().DragValue(), 0);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    EXPECT_EQ(Clock().CurrentTime(), 0);
}

TEST_F(TimeLineTest, AShiftScrubFollowsThePointerExactly)
{
    Hold(px::kKeyShift, true);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    double expected = 0;
    for (const int32_t dx : {7, 3, -2, 11}) {
        // With Shift there is no snapping, so the expected time is the plain sum of the pixels:
        // the first 7 give 0.0315 s, which lies between frames 0 and 1.
        expected += dx * double(Strip().SecondsPerPixel());
        ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", dx), kUITaken);
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), expected) << dx;
    }
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), expected);
    // One call for each of the four steps. The release adds none, because with Shift it leaves the
    // time where the pointer put it.
    EXPECT_EQ(lab->times.size(), 4u);
}

TEST_F(TimeLineTest, AScrubSnapsToFramesWithinTheToleranceAndAlwaysOnRelease)
{
    const double spp = double(Strip().SecondsPerPixel());
    // The snapping distance grows with the scale. Here it is 0.0667 * 0.0045 * 80 = 0.024 s, a
    // little over a third of a frame, so a free zone remains in the middle between two frames.
    const double tolerance = kFrame * spp * 80;
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    struct SCase {
        int32_t dx;
        double time;
        // Whether the step has to reach the lab. A step that snaps back to the time already set
        // changes nothing and is not reported.
        bool told;
    };
    // Pixels from 0: 3 (0.0135 s, 0 is near: no change), 10 (0.045 s, near frame 1), 21 (0.0945 s,
    // more than the tolerance from both frames: free), back to 15 (0.0675 s, frame 1 again).
    const SCase cases[] = {{3, 0, false}, {7, kFrame, true}, {11, 21 * spp, true}, {-6, kFrame, true}};
    double drag = 0;
    for (const SCase& c : cases) {
        drag += c.dx * spp;
        const size_t told = lab->times.size();
        ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", c.dx), kUITaken);
        EXPECT_NEAR(Clock().CurrentTime(), c.time, 1e-12) << c.dx;
        EXPECT_EQ(lab->times.size(), told + (c.told ? 1 : 0)) << c.dx;
        // The drag value keeps the unsnapped sum, and the next step adds to that. After 10 pixels
        // the clock shows 0.0667 but the drag stands at 0.045, so 11 more give 0.0945 and not
        // 0.116. Adding to the snapped time would let the scrubber drift away from the pointer.
        EXPECT_NEAR(Strip().DragValue(), drag, 1e-12);
    }
    // Guards the third case: 0.0945 - 0.0667 = 0.0278 s must stay above the tolerance, or that
    // position would no longer be free.
    ASSERT_GT(std::fabs(21 * spp - kFrame), tolerance);
    // A free time lands on the nearest frame at the release.
    ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", 6), kUITaken);
    ASSERT_NEAR(Clock().CurrentTime(), 21 * spp, 1e-12);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    // 0.0945 s is 1.42 frames, so the nearest is frame 1. The tolerance plays no part at the
    // release.
    EXPECT_NEAR(Clock().CurrentTime(), kFrame, 1e-12);
}

TEST_F(TimeLineTest, AnOptionScrubDoesNotTellTheLabUntilTheRelease)
{
    Hold(px::kKeyAlt, true);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", 40), kUITaken);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", 40), kUITaken);
    // Eighty pixels are 0.36 s, so this bound holds whether the time is free or snapped to frame 5
    // at 0.333 s.
    EXPECT_GT(Clock().CurrentTime(), 0.3);
    EXPECT_TRUE(lab->times.empty());
    // The strip's own time text keeps up with the drag even though the lab has not been told of
    // any new time.
    EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), Clock().CurrentTimeText());
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryRestartPreview), 1);
}

TEST_F(TimeLineTest, AutomaticKeyFramingIsTheUsersAgainAfterTheRelease)
{
    for (const bool user : {false, true}) {
        Clock().SetAutoKey(user);
        bool during = false;
        // The state is sampled inside the lab's handler, since that is where automatic keys have
        // to be on. Looking after the step would not show what the handler saw.
        lab->onTimeChanged = [&] { during = Clock().AutoKey(); };
        ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
        EXPECT_TRUE(Clock().AutoKey());
        EXPECT_TRUE(Shows(Scrubber(), 1));
        // Thirty pixels are about two frames, enough to change the time, without which the handler
        // would not run.
        ASSERT_EQ(Send(CUIMessage::kDragStep, "scrubber", 30), kUITaken);
        EXPECT_TRUE(during);
        ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
        // Both starting states are needed: with false the drag has to switch the mode on and off
        // again, and with true the release must not switch it off.
        EXPECT_EQ(Clock().AutoKey(), user);
        EXPECT_TRUE(Shows(Scrubber(), 0));
    }
    // The press stops the lab's preview and the release restarts it.
    EXPECT_EQ(lab->Count(CTimeControls::kQueryStopPreview), 2);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryRestartPreview), 2);
}

TEST_F(TimeLineTest, DraggingTheScrubberWithThePointerScrubsAndADoubleClickOpensTheTimeEditor)
{
    const C2iVector at = Centre(Scrubber());
    {
        CLabScript input;
        input->Press(at.x, at.y).Hold(2).Move(at.x + 30, at.y).Hold(4).Release();
        // The script must be running before the press is handed over, because PressAt follows the
        // held button through to its release and takes the moves from the script.
        input->Begin();
        EXPECT_EQ(PressAt(at), kUITaken);
    }
    // 30 pixels are 0.135 s or 2.03 frames, so the release leaves the time on frame 2, about
    // 0.1333 s.
    EXPECT_NEAR(
        Clock().CurrentTime(), std::round(30 * double(Strip().SecondsPerPixel()) / kFrame) * kFrame, 1e-12);
    std::vector<int32_t> kinds;
    for (const SHeard& h : lab->received)
        if (h.name == "scrubber")
            kinds.push_back(h.kind);
    // A begin, at least one step and an end. The number of steps in between is left open, since it
    // depends on how the moves are picked up.
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), CUIMessage::kDragBegin);
    EXPECT_EQ(kinds.back(), CUIMessage::kDragEnd);
    EXPECT_TRUE(Heard("edit time").empty());
    // Two quick presses on the scrubber where the scrub left it: the second opens the time editor.
    heard.clear();
    // Measured again because the scrub has moved the scrubber. A press at the old place could miss
    // it, and the assertion below makes sure that the two places differ.
    const C2iVector now = Centre(Scrubber());
    ASSERT_NE(now.x, at.x);
    {
        CLabScript input;
        input->Press(now.x, now.y).Release().Hold(30).Press(now.x, now.y).Release();
        input->Begin();
        EXPECT_EQ(PressAt(now), kUITaken);
        EXPECT_EQ(PressAt(now), kUITaken);
    }
    const std::vector<SHeard> edit = Heard("edit time");
    // Exactly one, so the first press of the pair must not open the editor by itself.
    ASSERT_EQ(edit.size(), 1u);
    EXPECT_EQ(edit[0].kind, CUIMessage::kCommand);
    EXPECT_EQ(edit[0].group, "time controls");
}

// ---- The duration handle ----

TEST_F(TimeLineTest, DurationPixelsChangeNothingUntilTheyAddUpToAFrame)
{
    SetDuration(2);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    // The scrubber is hidden for the length of a duration drag and comes back at the release.
    EXPECT_FALSE(Scrubber()->Visible());
    const double perFrame = kFrame / double(Strip().SecondsPerPixel());
    // Half a frame is 7 whole pixels, too few to change the duration. They are kept in DragPixels
    // instead of being lost.
    const int32_t part = int32_t(perFrame / 2);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", part, "guideline"), kUITaken);
    EXPECT_EQ(Clock().Duration(), 2);
    EXPECT_EQ(Strip().DragPixels(), double(part));
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", int32_t(std::ceil(perFrame)) - part,
                  "guideline"),
        kUITaken);
    // 7 + 8 = 15 pixels pass the 14.8 of a frame, so the duration grows by one frame and about
    // 0.19 pixels stay behind.
    EXPECT_NEAR(Clock().Duration(), 2 + kFrame, 1e-12);
    // What the frame left over counts toward the next.
    EXPECT_NEAR(Strip().DragPixels(), std::ceil(perFrame) - perFrame, 1e-9);
    // During this drag the time text shows the duration, here 2 s and one frame. The release gives
    // it back to the current time.
    EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), "00:00:02.01");
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guideline"), kUITaken);
    EXPECT_TRUE(Scrubber()->Visible());
    EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), Clock().CurrentTimeText());
}

TEST_F(TimeLineTest, MovingLeftFromBetweenTwoFramesFirstReachesTheFrameAboveTheTruncatedCount)
{
    // 1.01 s is 15.15 frames, a duration between two frames.
    SetDuration(1.01);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    const int32_t perFrame = int32_t(std::ceil(kFrame / double(Strip().SecondsPerPixel())));
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -perFrame, "guideline"), kUITaken);
    // One frame to the left gives 15 frames and not 14: the fraction counts as a frame of its own
    // when moving down. Taking one from the truncated 15 would jump past the 1.0 s mark. The
    // second step then starts on a frame and reaches 14.
    EXPECT_NEAR(Clock().Duration(), 1.0, 1e-12);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -perFrame, "guideline"), kUITaken);
    EXPECT_NEAR(Clock().Duration(), 14 * kFrame, 1e-12);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guideline"), kUITaken);
}

TEST_F(TimeLineTest, CommandAtThePressStretchesTheAnimation)
{
    SetDuration(2);
    const double scaled = Clock().ScaledDuration();
    Hold(px::kKeyControl, true);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    // The key is let go before the first step to show that the choice is made at the press and
    // kept in SecondSwitch until the drag ends.
    Hold(px::kKeyControl, false);
    EXPECT_TRUE(Clock().SecondSwitch());
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", 200, "guideline"), kUITaken);
    EXPECT_GT(Clock().Duration(), 2.5);
    // The duration grows to about 2.87 s while the scaled duration stays as it was, so the time
    // scale has to fall below 1.
    EXPECT_DOUBLE_EQ(Clock().ScaledDuration(), scaled);
    EXPECT_LT(Clock().TimeScale(), 1);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guideline"), kUITaken);
    EXPECT_FALSE(Clock().SecondSwitch());
    // Without Command the keys keep their place: the scaled duration follows.
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    EXPECT_FALSE(Clock().SecondSwitch());
}

TEST_F(TimeLineTest, AShiftDurationDragSnapsNearTheStepGridUnlessOptionIsHeld)
{
    SetDuration(2);
    const double spp = double(Strip().SecondsPerPixel());
    Hold(px::kKeyShift, true);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", 2, "guideline"), kUITaken);
    // Two pixels are 0.009 s, close enough to be pulled back to 2 s. The drag value still
    // remembers 2.009, which is what the next pixel is added to.
    EXPECT_NEAR(Clock().Duration(), 2, 1e-12);
    EXPECT_NEAR(Strip().DragValue(), 2 + 2 * spp, 1e-12);
    // Pressed in the middle of the drag: unlike Command, Option is looked at on every step. The
    // third pixel then shows in full, at 2.0135 s.
    Hold(px::kKeyAlt, true);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", 1, "guideline"), kUITaken);
    EXPECT_NEAR(Clock().Duration(), 2 + 3 * spp, 1e-12);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guideline"), kUITaken);
}

TEST_F(TimeLineTest, ADocumentRateBelowOneFrameASecondDragsTheDurationInWholeSeconds)
{
    ASSERT_EQ(Clock().SetFrameRate(0.5), 0);
    SetDuration(4);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    // A second is 222.2 pixels, rounded up to 223. One pixel less is 0.999 s and must change
    // nothing; the next completes the second and takes the duration from 4 to 5.
    const int32_t perSecond = int32_t(std::ceil(1 / double(Strip().SecondsPerPixel())));
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", perSecond - 1, "guideline"), kUITaken);
    EXPECT_EQ(Clock().Duration(), 4);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", 1, "guideline"), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().Duration(), 5);
    // The 0.8 pixels left from the growth count against this movement, yet 668.2 pixels still make
    // three whole seconds, so the duration goes from 5 to 2.
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -3 * perSecond, "guideline"), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().Duration(), 2);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "guide working cap right", 0, "guideline"), kUITaken);
    // A press on the line rounds to whole seconds too.
    Clock().SetRangeSet(false);
    ASSERT_EQ(Strip().UpdateRange(), 0);
    {
        CLabScript input;
        // With no range set the whole animation, 0 to 2 s, is the range. 1.3 s is nearer to its
        // end, so the end moves and is rounded to 1 s. On the document's own frames, two seconds
        // long, it could not land there.
        const C2iVector at = LinePoint(1.3);
        input->Press(at.x, at.y).Release();
        input->Begin();
        EXPECT_EQ(Strip().EditWorkingRange(at), 0);
    }
    EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), 1);
}

TEST_F(TimeLineTest, ShorteningTheAnimationBelowTheWorkingRangeMakesTheMoviesStale)
{
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(2);
    Clock().SetRangeEndTime(8);
    Window()->SetMoviePreview(true);
    Strip().SetMovieValid(true);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "guide working cap right", 0, "guideline"), kUITaken);
    const int32_t perFrame = int32_t(std::ceil(kFrame / double(Strip().SecondsPerPixel())));
    // Growing by a frame leaves the range of 2 to 8 s untouched, so the preview and the rendered
    // movies stay valid.
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", perFrame, "guideline"), kUITaken);
    EXPECT_TRUE(Window()->MoviePreview());
    EXPECT_TRUE(Strip().MovieValid());
    // Puts the end of the animation exactly on the end of the range, in the middle of the drag, so
    // that the next frame to the left has to cut the range.
    SetDuration(8);
    ASSERT_EQ(Send(CUIMessage::kDragStep, "guide working cap right", -perFrame, "guideline"), kUITaken);
    EXPECT_LT(Clock().RangeEndTime(), 8);
    EXPECT_FALSE(Window()->MoviePreview());
    EXPECT_FALSE(Strip().MovieValid());
}

// ---- The working range ----

class WorkingRangeTest : public TimeLineTest {
protected:
    void SetUp() override
    {
        TimeLineTest::SetUp();
        // 0.0255 s a pixel: the whole animation on the line.
        SetScale(21);
        Clock().SetRangeSet(true);
        Clock().SetRangeStartTime(2);
        Clock().SetRangeEndTime(8);
        ASSERT_EQ(Strip().ScrollToTime(0, 1), 0);
        // The presses below need every time from 0 to 10 s to have a pixel on the line, with some
        // room after the end. A narrower line would make them miss.
        ASSERT_GT(Strip().ViewSpan(), 10.5);
        // Both flags start on, so that ExpectMoviesStale can tell a reset from a state that was
        // off anyway.
        Window()->SetMoviePreview(true);
        Strip().SetMovieValid(true);
    }
    void ExpectMoviesStale()
    {
        EXPECT_FALSE(Window()->MoviePreview());
        EXPECT_FALSE(Strip().MovieValid());
    }
    // The time of the line's pixel that LinePoint gives for the time.
    double PixelTime(double seconds)
    {
        const double spp = double(Strip().SecondsPerPixel());
        // A press can only hit whole pixels, so the time it stands for is usually a little early.
        // For 2.52 s: 2.52 / 0.0255 = 98.8, cut to 98 pixels, which is 2.499 s.
        return std::trunc((seconds - Strip().ViewStart()) / spp) * spp + Strip().ViewStart();
    }
    // A press on the line at a time, moved by dx pixels while held, through the strip's click.
    void PressLine(double at, int32_t dx, uint32_t modifier = 0)
    {
        // The modifier goes down before the press and stays down until the whole gesture is over,
        // so it covers both the press and every step of the drag.
        if (modifier != 0)
            Hold(modifier, true);
        const C2iVector p = LinePoint(at);
        {
            CLabScript input;
            input->Press(p.x, p.y)
                .Hold(2)
                .Move(p.x + dx / 2, p.y)
                .Hold(2)
                .Move(p.x + dx, p.y)
                .Hold(4)
                .Release();
            input->Begin();
            EXPECT_EQ(PressAt(p), kUITaken);
        }
        if (modifier != 0)
            Hold(modifier, false);
    }
};

TEST_F(WorkingRangeTest, AnOptionClickOnTheLineResetsTheRangeToTheWholeAnimation)
{
    // The place of the press does not matter here; both ends are reset, and the range then counts
    // as not set.
    PressLine(6, 0, px::kKeyAlt);
    EXPECT_EQ(Clock().RangeStartTime(), 0);
    EXPECT_EQ(Clock().RangeEndTime(), 10);
    EXPECT_FALSE(Clock().RangeSet());
    ExpectMoviesStale();
    // The reset went through the lab, which handed it back.
    bool viaLab = false;
    for (const SHeard& h : lab->received)
        viaLab = viaLab || h.name == "reset guide working";
    EXPECT_TRUE(viaLab);
}

TEST_F(WorkingRangeTest, ACommandClickMovesTheNearerEndToTheCurrentTimeWithoutADrag)
{
    SetTime(3.5);
    // 7 s is nearer to 8 than to 2, so the end takes the current time, 3.5 s, and not the pressed
    // one. The 200 pixels of movement, some 5 s, must have no effect.
    PressLine(7, 200, px::kKeyControl);
    EXPECT_EQ(Clock().RangeStartTime(), 2);
    EXPECT_EQ(Clock().RangeEndTime(), 3.5);
    ExpectMoviesStale();
    SetTime(1);
    // The range is now 2 to 3.5 s with its middle at 2.75, so a press at 2.1 picks the start.
    PressLine(2.1, -100, px::kKeyControl);
    EXPECT_EQ(Clock().RangeStartTime(), 1);
    EXPECT_EQ(Clock().RangeEndTime(), 3.5);
}

TEST_F(WorkingRangeTest, APressSetsTheNearerEndOnAFrameAndTheDragMovesIt)
{
    // The time of the pixel pressed, rounded to its nearest frame.
    PressLine(2.52, 0);
    // The pixel's 2.499 s are 37.49 frames, giving frame 37 or 2.467 s. Rounding 2.52 itself would
    // give frame 38, which is why the expected value goes through PixelTime.
    EXPECT_NEAR(Clock().RangeStartTime(), std::trunc(PixelTime(2.52) * 15 + 0.5) / 15, 1e-12);
    ExpectMoviesStale();
    const double spp = double(Strip().SecondsPerPixel());
    PressLine(7, 60);
    const double pressed = std::trunc(PixelTime(7) * 15 + 0.5) / 15;
    // The press puts the end on frame 105, 7 s. Then 60 pixels are 1.53 s or 22.95 frames, cut to
    // 22, so the end lands at about 8.467 s.
    EXPECT_NEAR(Clock().RangeEndTime(), pressed + std::trunc(60 * spp * 15) / 15, 1e-12);
    EXPECT_TRUE(Clock().RangeSet());
    // With Shift the end follows the pointer in seconds.
    PressLine(7, 40, px::kKeyShift);
    // Neither the press nor the movement is rounded to frames: about 6.987 + 1.02 = 8.007 s.
    EXPECT_NEAR(Clock().RangeEndTime(), PixelTime(7) + 40 * spp, 1e-9);
}

TEST_F(WorkingRangeTest, AnEndDraggedInStepsOfLessThanAFrameFollowsTheWholeWayAndChangesTheScene)
{
    // Steps of nearly a frame each: what each leaves over counts toward the next frame.
    const double perFrame = (1.0 / 15) / double(Strip().SecondsPerPixel());
    // A frame is about 2.6 pixels at this scale, so a step is 2 pixels and no single step reaches
    // a frame.
    const int32_t step = int32_t(0.95 * perFrame);
    ASSERT_GE(step, 2);
    PressLine(7, 0);
    const uint32_t pressed = Clock().RangeEndFrame();
    // The first press has already changed the range. Clearing the flag afterwards leaves the drag
    // as the only thing that can set it again.
    Window()->SetStateBits(CDocWindow::kFlagChanged, false);
    const C2iVector p = LinePoint(7);
    {
        CLabScript input;
        input->Press(p.x, p.y).Hold(2);
        for (int32_t i = 1; i <= 10; ++i)
            input->Move(p.x + step * i, p.y).Hold(1);
        input->Hold(2).Release();
        input->Begin();
        EXPECT_EQ(PressAt(p), kUITaken);
    }
    // Ten steps of 2 pixels are 20 / 2.61 = 7.65 frames, so the end moves by 7. If every step were
    // cut to whole frames by itself, it would not move at all.
    EXPECT_EQ(Clock().RangeEndFrame(), pressed + uint32_t(10 * step / perFrame));
    // The working range is kept in the scene.
    EXPECT_NE(Window()->Flags() & CDocWindow::kFlagChanged, 0u);
}

TEST_F(WorkingRangeTest, ARangeDragNeverMovesTheStartPastTheEndOrTheEndPastTheDuration)
{
    for (const uint32_t modifier : {0u, uint32_t(px::kKeyShift)}) {
        // Set again in each round, since the previous one ends with the range over the whole
        // animation and no longer set.
        Clock().SetRangeSet(true);
        Clock().SetRangeStartTime(2);
        Clock().SetRangeEndTime(4);
        // 2000 pixels are 51 s, far past the end at 4 s. The start has to stop at the end instead
        // of pushing it along or changing places with it.
        PressLine(2, 2000, modifier);
        EXPECT_NEAR(Clock().RangeStartTime(), Clock().RangeEndTime(), 1e-9) << modifier;
        EXPECT_LE(Clock().RangeStartTime(), Clock().RangeEndTime()) << modifier;
        // Just right of the middle of the empty range: the end moves.
        PressLine(4.05, 3000, modifier);
        EXPECT_NEAR(Clock().RangeEndTime(), 10, 1e-9) << modifier;
        EXPECT_LE(Clock().RangeEndTime(), Clock().Duration()) << modifier;
        PressLine(1, -3000, modifier);
        EXPECT_EQ(Clock().RangeStartTime(), 0) << modifier;
    }
    // The whole animation again: the range is no longer set.
    EXPECT_FALSE(Clock().RangeSet());
}

TEST_F(WorkingRangeTest, TheBarsShowTheAnimationAndTheWorkingRange)
{
    ASSERT_EQ(Strip().UpdateRange(), 0);
    const double spp = double(Strip().SecondsPerPixel());
    const CiRect recorded = lab->Find("guide recorded")->Location();
    const CiRect working = lab->Find("guide working")->Location();
    EXPECT_EQ(recorded.left, 0);
    // Bar ends are cut to whole pixels: 10 / 0.0255 = 392.2 gives 392, 2 s gives 78 and 8 s gives
    // 313.
    EXPECT_EQ(recorded.right, int32_t(10 / spp));
    EXPECT_EQ(working.left, int32_t(2 / spp));
    EXPECT_EQ(working.right, int32_t(8 / spp));
    // Zoomed in, the animation runs past the line's end: the bar ends with the line, no handle.
    SetScale(-21);
    ASSERT_EQ(Strip().UpdateRange(), 0);
    EXPECT_EQ(lab->Find("guide recorded")->Location().right, lab->Find("guideline")->LocalLocation().right);
    EXPECT_FALSE(lab->Find("guide working cap right")->Visible());
    // A short animation ends on the line with the handle centred on its end.
    const double near = double(Strip().SecondsPerPixel());
    SetDuration(1);
    Clock().SetRangeSet(false);
    ASSERT_EQ(Strip().UpdateRange(), 0);
    CElement* cap = lab->Find("guide working cap right");
    EXPECT_TRUE(cap->Visible());
    EXPECT_EQ(lab->Find("guide recorded")->Location().right, int32_t(1 / near));
    // The end of the animation is at pixel 222, and the handle starts half its own width to the
    // left of it. The half is a whole-number division, as in the last check below.
    EXPECT_EQ(cap->Location().left, int32_t(1 / near) - cap->Location().Width() / 2);
    // No animation: no bars, the handle on the line's left edge.
    SetDuration(0);
    ASSERT_EQ(Strip().UpdateRange(), 0);
    EXPECT_FALSE(lab->Find("guide recorded")->Visible());
    EXPECT_FALSE(lab->Find("guide working")->Visible());
    // The handle stays centred on time 0, half of it left of the line, so that an empty animation
    // can still be given a duration.
    EXPECT_EQ(cap->Location().left, -(cap->Location().Width() / 2));
}
