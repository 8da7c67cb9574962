// The strip's transport: playback, stop, the jumps, the step repeats, the keys, the memory dots and
// the buttons' press and pointer feedback.
#include "application/labs/TimeControls.h"
#include "platform/WindowSystem.h"
#include "tests/application/labs/TestLabFixture.h"

#include <SDL.h>
#include <cmath>
#include <vector>

namespace {

// One frame at 15 frames per second, the rate ToldFrames also multiplies by. Whole multiples put
// the clock exactly on a frame: 3 * kFrame is frame 3.
constexpr double kFrame = 1.0 / 15;

} // namespace

// Fixture for driving the strip by named messages, key events or direct calls. The tests then read
// what the lab recorded: `times` for time changes, `queries` for questions asked of it and
// `received` for messages. Many expectations are counts over these lists, so a test with several
// cases has to empty them between cases.
class TransportTest : public TestLabTest {
protected:
    // The flag and both ends are on the clock before UpdateRange is called. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void SetRange(double start, double end)
    {
        Clock().SetRangeSet(true);
        Clock().SetRangeStartTime(start);
        Clock().SetRangeEndTime(end);
        ASSERT_EQ(Strip().UpdateRange(), 0);
    }
    // The lab's frames told while playing: the clock's frame at each time change.
    std::vector<uint32_t> ToldFrames() const
    {
        std::vector<uint32_t> frames;
        // The small addition keeps a time that rounding left just under a frame from being cut to
        // the one before: 43.9999 becomes 44, while 44.25 still gives 44.
        for (const CTestLab::STimeCall& call : lab->times)
            frames.push_back(uint32_t(std::trunc(call.seconds * 15 + 0.0005)));
        return frames;
    }
    // After that many time changes a key waits in the lab window's queue, which ends playback.
    void InterruptAfter(size_t calls)
    {
        // The change being told is already in the list when this runs, so InterruptAfter(5) leaves
        // five recorded frames. Comparing for equality pushes the key once, and the count is right
        // only if `times` is empty when playback starts.
        lab->onTimeChanged = [this, calls] {
            if (lab->times.size() == calls)
                sdltest::PushKey(lab->DestWindow(), SDLK_a, true);
        };
    }
    // The element's centre in its window's client pixels.
    C2iVector InWindow(const CElement* element)
    {
        const C2iVector desktop = Centre(element);
        tagPOINT client {desktop.x, desktop.y};
        // Converts the point in place. Pushed button events take client coordinates, while the
        // cursor is set in desktop ones.
        px::ScreenToClient(lab->DestWindow(), client);
        return C2iVector(client.x, client.y);
    }
    CImElement* Dot(int n)
    {
        // Dots are numbered from 1 and the clock's marks from 0: Dot(2) belongs to Mark(1).
        const std::string name = "memory dot " + std::to_string(n);
        return lab->Image(name.c_str());
    }
};

// ---- Playback ----

TEST_F(TransportTest, PlayAtTheRangeEndOncePlaysTheRangeFromItsStart)
{
    SetRange(2, 3);
    SetTime(3);
    // Switched off beforehand so that the check after playback shows the switch comes back as it
    // was.
    Clock().SetAutoKey(false);
    EXPECT_EQ(Send(CUIMessage::kCommand, "play"), 0);
    const std::vector<uint32_t> frames = ToldFrames();
    // Both ends are shown: 2 s is frame 30 and 3 s is frame 45, which makes 16 frames. The start
    // itself is told as the first one.
    ASSERT_EQ(frames.size(), 16u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], 30 + i);
    for (const CTestLab::STimeCall& call : lab->times)
        EXPECT_EQ(call.redraw, 1);
    EXPECT_FALSE(Clock().AutoKey());
    // The lab stopped its preview first and restarted it after.
    ASSERT_GE(lab->queries.size(), 2u);
    EXPECT_EQ(lab->queries.front(), CTimeControls::kQueryStopPreview);
    EXPECT_EQ(lab->queries.back(), CTimeControls::kQueryRestartPreview);
    EXPECT_TRUE(Shows(lab->Image("scrubber"), 0));
}

TEST_F(TransportTest, PlaybackRunsNoFasterThanTheFrameRate)
{
    SetRange(0, 1);
    std::vector<uint32_t> at;
    // Takes the time inside the callback, so the gaps measured are those between the changes the
    // lab sees.
    lab->onTimeChanged = [&] { at.push_back(CTimer::MilliSeconds()); };
    // From frame 0 the first step shows frame 1.
    EXPECT_EQ(Strip().Play(), 0);
    // Frames 1 to 15. Frame 0 is already showing and is not told again.
    ASSERT_EQ(at.size(), 15u);
    EXPECT_EQ(ToldFrames().front(), 1u);
    // Integer division makes the bound 66 ms, just under the true frame length of 66.7 ms. There
    // is no upper bound, so a slow machine does not fail the test.
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 1000u / 15) << i;
}

TEST_F(TransportTest, InRepeatAndPendulumModesTheFirstStepFromTheRangeEndWrapsOrTurns)
{
    // Playback starts on frame 45, the range end. Wrapping goes on with 30 and 31; the pendulum
    // turns and goes on with 44 and 43.
    for (const auto& [mode, first] : {std::pair<int32_t, uint32_t>(z3dCAnimManager::kPlayWrap, 30),
             {z3dCAnimManager::kPlayPingPong, 44}}) {
        SetRange(2, 3);
        SetTime(3);
        Clock().SetPlayMode(mode);
        // Each pass starts forwards, so a backward step can only come from turning at the range
        // end.
        Clock().SetPlaysBackward(false);
        lab->times.clear();
        // Neither mode stops at the range end, so the queued key is what ends Play.
        InterruptAfter(5);
        EXPECT_EQ(Strip().Play(), 0);
        const std::vector<uint32_t> frames = ToldFrames();
        ASSERT_EQ(frames.size(), 5u) << mode;
        EXPECT_EQ(frames[0], first) << mode;
        EXPECT_EQ(frames[1], mode == z3dCAnimManager::kPlayWrap ? 31u : 43u) << mode;
        sdltest::ResetLayer();
    }
}

TEST_F(TransportTest, ALabThatRefusesPlaybackKeepsTheTimeAndItsAnswerIsTheClicks)
{
    SetTime(1);
    // The lab answers this query with 5. A nonzero answer here ends the attempt before the clock
    // moves.
    lab->answers[CTimeControls::kQueryStopPreview] = 5;
    EXPECT_EQ(Send(CUIMessage::kCommand, "play"), 5);
    EXPECT_TRUE(lab->times.empty());
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 1);
    // Comparing the whole list also shows that no restart is asked for when playback never began.
    EXPECT_EQ(lab->queries, std::vector<int32_t>({CTimeControls::kQueryStopPreview}));
    // The play key of the key commands (Space) does the same.
    CPlatformData space = KeyEvent(CPlatformData::kChar, ' ');
    EXPECT_EQ(Strip().HandleKey(&space), 5);
    EXPECT_TRUE(lab->times.empty());
}

TEST_F(TransportTest, ALabErrorEndsPlaybackAndComesBackThroughTheClick)
{
    SetRange(0, 2);
    Clock().SetAutoKey(false);
    // Every time change is answered with an error. The 2 s range has plenty of frames left, so the
    // single recorded change shows that the first error ends playback.
    lab->timeChangedAnswer = -36;
    EXPECT_EQ(Send(CUIMessage::kCommand, "play"), -36);
    EXPECT_EQ(lab->times.size(), 1u);
    EXPECT_FALSE(Clock().AutoKey());
    // After an error the preview is not restarted, unlike after playback that ran to its end.
    EXPECT_EQ(lab->Count(CTimeControls::kQueryRestartPreview), 0);
}

TEST_F(TransportTest, APressQueuedInsideStopDuringPlaybackIsReplayedThere)
{
    SetRange(1, 3);
    SetTime(1);
    // Wrapping keeps playback from ending by itself at 3 s, so the click is what ends it.
    Clock().SetPlayMode(z3dCAnimManager::kPlayWrap);
    CElement* stop = lab->Find("stop");
    const C2iVector at = Centre(stop);
    const C2iVector client = InWindow(stop);
    lab->onTimeChanged = [&] {
        // Equality queues the click once, although more time changes follow, among them the one
        // made by the stop.
        if (lab->times.size() == 4) {
            // A click: the press and the release wait in the queue.
            px::HeadlessSetCursor(at.x, at.y);
            sdltest::PushButton(lab->DestWindow(), 1, true, client.x, client.y);
            sdltest::PushButton(lab->DestWindow(), 1, false, client.x, client.y);
        }
    };
    EXPECT_EQ(Send(CUIMessage::kCommand, "play"), 0);
    // The click stopped: the clock at 0, the lab told of it.
    EXPECT_DOUBLE_EQ(Clock().CurrentScaledTime(), 0);
    // Four changes from playback and at least one from the stop, which is the last and carries
    // time 0.
    ASSERT_GE(lab->times.size(), 5u);
    EXPECT_DOUBLE_EQ(lab->times.back().scaledTime, 0);
    bool stopClicked = false;
    // Looks for the command by name, since a clock at 0 alone would not show that the click went
    // through the button.
    for (const SHeard& h : lab->received)
        stopClicked = stopClicked || (h.name == "stop" && h.kind == CUIMessage::kCommand);
    EXPECT_TRUE(stopClicked);
    EXPECT_EQ(lab->Image("stop")->ImOpacity(), 0.0f);
}

TEST_F(TransportTest, StopGoesToZeroAndTheJumpsGoToTheEndsOfTheAnimationOrOfTheRange)
{
    SetRange(2, 8);
    SetTime(5);
    // Set so that the stop has a direction to reset. The stop also goes to 0, not to the range
    // start at 2 s.
    Clock().SetPlaysBackward(true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "stop"), kUITaken);
    EXPECT_EQ(Clock().CurrentTime(), 0);
    EXPECT_FALSE(Clock().PlaysBackward());
    struct SCase {
        const char* name;
        uint32_t key; // 0 for the click
        double time;
    };
    // The same two jumps by click and by key: the clicks go to the ends of the animation, 10 s and
    // 0, the bracket keys to the ends of the range, 8 s and 2 s. Starting each case from 5 s means
    // that every jump has to move the clock.
    for (const SCase& c :
        {SCase {"end", 0, 10}, SCase {"start", 0, 0}, SCase {"end", ']', 8}, SCase {"start", '[', 2}}) {
        // Empties the records so that the counts of one below hold for each case by itself.
        lab->Forget();
        SetTime(5);
        int32_t answer = 0;
        if (c.key == 0) {
            answer = Send(CUIMessage::kCommand, c.name);
        } else {
            CPlatformData key = KeyEvent(CPlatformData::kChar, c.key);
            answer = Strip().HandleKey(&key);
        }
        EXPECT_EQ(answer, kUITaken) << c.name;
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), c.time) << c.name << " " << c.key;
        ASSERT_EQ(lab->times.size(), 1u);
        EXPECT_EQ(lab->times[0].redraw, 1);
        EXPECT_EQ(lab->Count(CTimeControls::kQueryJumped), 1);
    }
    // The lab's answer to the jump query replaces the usual kUITaken as the answer of the click.
    lab->answers[CTimeControls::kQueryJumped] = 19;
    EXPECT_EQ(Send(CUIMessage::kCommand, "end"), 19);
}

// ---- Step repeats ----

TEST_F(TransportTest, HeldShiftPrevStepsOnceAtOnceThenEvery11TicksNeverBelowFrameZero)
{
    // Three frames above zero, so the told frames are 2, 1, 0 and then 0 again for as long as the
    // button is held.
    SetTime(3 * kFrame);
    std::vector<uint32_t> ticks;
    lab->onTimeChanged = [&] { ticks.push_back(CTimer::Ticks()); };
    // Shift chooses stepping by frames; without it "prev" asks the lab for the previous key. The
    // held left button keeps the repeat going inside Send.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    // The hook's lambda captures nothing, so its counter has to be static. It is set to 0
    // separately because a static keeps its value when the test is repeated in one process.
    static uint32_t polls = 0;
    polls = 0;
    // Send does not return while the button is down, so the release has to come from within its
    // polling. The number of polls only has to be large enough for five steps or more.
    px::HeadlessSetPollHook([] {
        if (++polls == 4000)
            px::HeadlessSetKeyDown(px::kKeyLButton, false);
    });
    const uint32_t start = CTimer::Ticks();
    EXPECT_EQ(Send(CUIMessage::kCommand, "prev"), kUITaken);
    px::HeadlessSetPollHook(nullptr);
    const std::vector<uint32_t> frames = ToldFrames();
    ASSERT_GE(frames.size(), 5u);
    // The first step does not wait for the repeat interval.
    EXPECT_LE(ticks[0] - start, 1u);
    // A step whenever more than 10 ticks have passed: 11 apart, each told a moment after its step.
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], 10u) << i;
        EXPECT_LE(ticks[i] - ticks[i - 1], 12u) << i;
    }
    // Single gaps may be off by a tick, but the errors must not add up: five steps span 44 ticks,
    // give or take one.
    EXPECT_NEAR(double(ticks.back() - ticks.front()), 11.0 * double(ticks.size() - 1), 1.0);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], i < 3 ? 2 - i : 0) << i;
    EXPECT_EQ(lab->Image("prev")->ImOpacity(), 0.5f);
    // The preview is stopped and restarted once for the whole hold, not once for each step.
    EXPECT_EQ(lab->Count(CTimeControls::kQueryStopPreview), 1);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryRestartPreview), 1);
}

TEST_F(TransportTest, HeldShiftNextNeverStepsBeyondTheDuration)
{
    SetDuration(1);
    // The duration of 1 s is frame 15 and the start is frame 13: the first step shows 14, the
    // second 15, and the later ones stay there.
    SetTime(1 - 2 * kFrame);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    static uint32_t polls = 0;
    polls = 0;
    px::HeadlessSetPollHook([] {
        if (++polls == 3000)
            px::HeadlessSetKeyDown(px::kKeyLButton, false);
    });
    EXPECT_EQ(Send(CUIMessage::kCommand, "next"), kUITaken);
    px::HeadlessSetPollHook(nullptr);
    const std::vector<uint32_t> frames = ToldFrames();
    // Four changes guarantee at least two that were tried at the limit.
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], 14u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], 15u) << i;
    EXPECT_EQ(Clock().CurrentFrame(), Clock().DurationFrame());
}

TEST_F(TransportTest, PrevAndNextWithoutShiftAskTheLabForTheKeys)
{
    for (const auto& [name, query] :
        {std::pair<const char*, int32_t>("prev", CTimeControls::kQueryPreviousKey),
            {"next", CTimeControls::kQueryNextKey}}) {
        lab->Forget();
        // The lab finds the key and moves the clock itself while answering the query. The strip
        // then tells the lab of the new time and refreshes its display, which the checks on
        // `times` and on the text of "smpte" show.
        lab->actions[query] = [this] {
            SetTime(4.2);
            return 0;
        };
        EXPECT_EQ(Send(CUIMessage::kCommand, name), kUITaken);
        EXPECT_EQ(lab->Count(query), 1) << name;
        ASSERT_EQ(lab->times.size(), 1u);
        EXPECT_DOUBLE_EQ(lab->times[0].seconds, 4.2);
        EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), Clock().CurrentTimeText());
    }
    // The keys '<' and '>' do the same.
    for (const auto& [key, query] : {std::pair<uint32_t, int32_t>('<', CTimeControls::kQueryPreviousKey),
             {'>', CTimeControls::kQueryNextKey}}) {
        lab->Forget();
        CPlatformData event = KeyEvent(CPlatformData::kChar, key);
        EXPECT_EQ(Strip().HandleKey(&event), kUITaken);
        EXPECT_EQ(lab->Count(query), 1);
    }
}

// ---- Keys ----

TEST_F(TransportTest, CommaAndPeriodStepByTheFramesOfTheStepUnit)
{
    struct SCase {
        int32_t unit;
        uint32_t key;
        int32_t from;
        int32_t to;
    };
    // 1500 frames, far beyond the targets below, so the end of the animation does not limit a
    // step.
    SetDuration(100);
    // Units 1 to 6 step by 1, 2, 5, 15, 30 and 75 frames. A step that would pass frame 0 is
    // dropped, not shortened: 60 less 75 leaves the clock at 60. Units 0 and 7 lie outside the
    // table and do not move it.
    const SCase cases[] = {{6, ',', 100, 25}, {6, '.', 25, 100}, {4, '.', 10, 25}, {5, ',', 40, 10},
        {3, ',', 7, 2}, {2, '.', 7, 9}, {1, ',', 7, 6}, {6, ',', 60, 60}, {7, ',', 40, 40}, {0, '.', 40, 40}};
    for (const SCase& c : cases) {
        Clock().SetDefaultStepUnit(c.unit);
        Clock().SetCurrentFrame(c.from);
        lab->Forget();
        CPlatformData event = KeyEvent(CPlatformData::kChar, c.key);
        EXPECT_EQ(Strip().HandleKey(&event), kUITaken) << c.unit << " " << c.from;
        EXPECT_EQ(int32_t(Clock().CurrentFrame()), c.to) << c.unit << " " << c.from;
        // The display is refreshed and the lab told, with redraw, even when the time stays.
        ASSERT_EQ(lab->times.size(), 1u);
        EXPECT_EQ(lab->times[0].redraw, 1);
    }
}

TEST_F(TransportTest, KeyDownsAndKeysWithControlOrOptionAreNotTaken)
{
    SetTime(2);
    struct SCase {
        uint32_t message;
        uint32_t key;
        uint32_t modifier;
    };
    // Only a character event without Control or Option is taken. The same keys as key-down or
    // key-up events are refused, and so is a character with no meaning here, such as 'x'.
    const SCase cases[] = {{CPlatformData::kKeyDown, ',', 0}, {CPlatformData::kKeyDown, ' ', 0},
        {CPlatformData::kKeyUp, '.', 0}, {CPlatformData::kChar, ',', px::kKeyControl},
        {CPlatformData::kChar, '.', px::kKeyAlt}, {CPlatformData::kChar, ' ', px::kKeyAlt},
        {CPlatformData::kChar, '<', px::kKeyControl}, {CPlatformData::kChar, 'x', 0}};
    for (const SCase& c : cases) {
        if (c.modifier != 0)
            px::HeadlessSetKeyDown(c.modifier, true);
        CPlatformData event = KeyEvent(c.message, c.key);
        EXPECT_EQ(Strip().HandleKey(&event), 0) << c.message << " " << c.key;
        // Released again within the pass, or the next case would run with the modifier still held.
        if (c.modifier != 0)
            px::HeadlessSetKeyDown(c.modifier, false);
    }
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 2);
    // Refused keys must not reach the lab either: '<' and Space would otherwise have sent it a
    // query.
    EXPECT_TRUE(lab->queries.empty());
    EXPECT_EQ(Strip().HandleKey(nullptr), 0);
    // The lab hands its keys on: a character reaches the strip through its key handling.
    CPlatformData period = KeyEvent(CPlatformData::kChar, '.');
    EXPECT_EQ(lab->HandleKeyDown(&period), kUITaken);
    // 2 s is frame 30, and the period steps one frame on with the step unit the clock starts with.
    EXPECT_EQ(Clock().CurrentFrame(), 31u);
}

// ---- Memory dots ----

TEST_F(TransportTest, AClickStoresAndRecallsAndAnOptionClickClearsAStoredDot)
{
    CImElement* dot = Dot(2);
    SetTime(1.5);
    // A plain press on an empty dot stores the current time in its mark and selects it. The
    // selection is held twice, as the clock's mark index and as the global dot pointer, and the
    // two have to agree.
    EXPECT_EQ(PressAt(Centre(dot)), kUITaken);
    EXPECT_EQ(Clock().Mark(1), 1.5);
    EXPECT_EQ(Clock().MarkIndex(), 1);
    EXPECT_EQ(g_pStripMemoryDot, dot);
    EXPECT_TRUE(Shows(dot, 1));
    EXPECT_EQ(dot->ImOpacity(), 1.0f);
    // Another dot: stored there, the first deselected.
    SetTime(3);
    EXPECT_EQ(PressAt(Centre(Dot(5))), kUITaken);
    EXPECT_EQ(Clock().Mark(4), 3);
    EXPECT_TRUE(Shows(dot, 0));
    EXPECT_EQ(g_pStripMemoryDot, Dot(5));
    // Recalled: the time back, the lab told.
    lab->Forget();
    Clock().SetAutoKey(false);
    // The dot now has a mark, so the same press recalls 1.5 s and does not overwrite it with the
    // current 3 s.
    EXPECT_EQ(PressAt(Centre(dot)), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 1.5);
    ASSERT_EQ(lab->times.size(), 1u);
    // A recall is told without redraw, while the jumps and steps pass 1.
    EXPECT_EQ(lab->times[0].redraw, 0);
    EXPECT_FALSE(Clock().AutoKey());
    // Option: cleared and dark.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(PressAt(Centre(dot)), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(Clock().Mark(1), z3dCAnimManager::kUnsetMark);
    // Clearing the selected dot also drops the selection, so the index does not point to an unset
    // mark.
    EXPECT_EQ(Clock().MarkIndex(), -1);
    EXPECT_EQ(dot->ImOpacity(), 0.0f);
}

TEST_F(TransportTest, AnOptionClickOnAnEmptyDotDoesNothing)
{
    CImElement* dot = Dot(3);
    SetTime(2.5);
    // The mark is set straight on the clock, without a click. UpdateTimeDisplay then makes the
    // strip take it up, which is why Dot(1) is the selected one below.
    Clock().SetMark(0, 1);
    Clock().SetMarkIndex(0);
    ASSERT_EQ(Strip().UpdateTimeDisplay(0, 0), 0);
    lab->Forget();
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(PressAt(Centre(dot)), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(Clock().Mark(2), z3dCAnimManager::kUnsetMark);
    // The selection stays on the first dot: a press that has nothing to clear must not move it.
    EXPECT_EQ(Clock().MarkIndex(), 0);
    EXPECT_EQ(dot->ImOpacity(), 0.0f);
    EXPECT_EQ(g_pStripMemoryDot, Dot(1));
    // The press is taken by the strip, but no message from this dot goes on to the lab.
    for (const SHeard& h : lab->received)
        EXPECT_NE(h.name, "memory dot 3");
}

TEST_F(TransportTest, AJumpAStepOrAScrubDeselectsTheMemoryDot)
{
    SetTime(1);
    EXPECT_EQ(PressAt(Centre(Dot(1))), kUITaken);
    ASSERT_EQ(g_pStripMemoryDot, Dot(1));
    EXPECT_EQ(Send(CUIMessage::kCommand, "end"), kUITaken);
    EXPECT_EQ(g_pStripMemoryDot, nullptr);
    EXPECT_TRUE(Shows(Dot(1), 0));
    // The jump dropped only the selection, not the mark, so this press recalls 1 s and selects the
    // dot again for the scrub.
    EXPECT_EQ(PressAt(Centre(Dot(1))), kUITaken);
    ASSERT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    // Beginning the drag is enough; the scrubber does not have to move first.
    EXPECT_EQ(g_pStripMemoryDot, nullptr);
    ASSERT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
}

// ---- Press and pointer feedback ----

TEST_F(TransportTest, AReleaseOutsideATransportButtonSendsNothingAndLeavesItDark)
{
    SetTime(5);
    CImElement* start = lab->Image("start");
    const C2iVector at = Centre(start);
    {
        CLabScript input;
        // The pointer leaves the button before the release. 60 pixels to the side is outside
        // "start", so the press is taken but no command follows.
        input->Press(at.x, at.y).Hold(4).Move(at.x + 60, at.y).Hold(4).Release();
        input->Begin();
        EXPECT_EQ(PressAt(at), kUITaken);
    }
    EXPECT_EQ(start->ImOpacity(), 0.0f);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 5);
    for (const SHeard& h : lab->received)
        EXPECT_NE(h.name, "start");
    // Released inside: the click, the button left glowing and under the pointer.
    {
        CLabScript input;
        input->Press(at.x, at.y).Hold(4).Release();
        input->Begin();
        EXPECT_EQ(PressAt(at), kUITaken);
    }
    // The command ran: "start" took the clock from 5 s to 0.
    EXPECT_EQ(Clock().CurrentTime(), 0);
    EXPECT_EQ(start->ImOpacity(), 0.5f);
    EXPECT_EQ(g_pStripHover, start);
}

TEST_F(TransportTest, PointerProceduresGiveOneElementTheHoverLookAtATime)
{
    CImElement* play = lab->Image("play");
    CImElement* stop = lab->Image("stop");
    const C2iVector inside(3, 3);
    // One pixel left of the element's own left edge, which counts as having left it.
    const C2iVector outside(-1, 3);
    // The procedures are static and are called directly, with points in the element's own pixels.
    // They share g_pStripHover, so the order of the calls below matters.
    EXPECT_EQ(CTimeControls::HoverGlowProc(play, inside), kUITaken);
    EXPECT_EQ(g_pStripHover, play);
    // The glow was drawn once; the element rests at opacity 0.
    EXPECT_EQ(play->ImOpacity(), 0.0f);
    EXPECT_EQ(CTimeControls::HoverGlowProc(play, inside), kUITaken);
    // "play" is never told that the pointer left it; entering "stop" takes the hover over.
    EXPECT_EQ(CTimeControls::HoverStopProc(stop, inside), kUITaken);
    EXPECT_EQ(g_pStripHover, stop);
    EXPECT_TRUE(Shows(stop, 1));
    // Leaving answers 0 and clears the shared pointer, so no element counts as hovered.
    EXPECT_EQ(CTimeControls::HoverStopProc(stop, outside), 0);
    EXPECT_EQ(g_pStripHover, nullptr);
    // The swap look of "stop" during playback, taken back on leaving.
    EXPECT_EQ(CTimeControls::HoverSwapProc(stop, inside), kUITaken);
    EXPECT_TRUE(Shows(stop, 0));
    EXPECT_EQ(stop->ImOpacity(), 1.0f);
    EXPECT_EQ(CTimeControls::HoverSwapProc(stop, outside), 0);
    EXPECT_TRUE(Shows(stop, 1));
    EXPECT_EQ(stop->ImOpacity(), 0.0f);
    // User datum 3 keeps a lit look: only the pointer is tracked.
    play->SetUserData(CExObject::kUser3, 1);
    static_cast<void>(play->SetImOpacity(1, 0));
    EXPECT_EQ(CTimeControls::HoverGlowProc(play, inside), kUITaken);
    EXPECT_EQ(play->ImOpacity(), 1.0f);
    // The scrubber's hover counts only over its opaque pixels.
    CImElement* scrubber = lab->Image("scrubber");
    // This point is within the picture's bounds but on a transparent pixel, so the hover is not
    // taken.
    EXPECT_EQ(CTimeControls::HoverImageProc(scrubber, C2iVector(15, 20)), 0);
    EXPECT_EQ(CTimeControls::HoverImageProc(scrubber, C2iVector(3, 3)), kUITaken);
    EXPECT_EQ(g_pStripHover, scrubber);
    EXPECT_TRUE(Shows(scrubber, 0));
}

TEST_F(TransportTest, TheAutoKeySwitchTogglesTheClock)
{
    Clock().SetAutoKey(false);
    // The command flips the switch, whereas SetAutoKey sets it to the value of its first argument
    // whatever it was before.
    EXPECT_EQ(Send(CUIMessage::kCommand, "auto key"), kUITaken);
    EXPECT_TRUE(Clock().AutoKey());
    EXPECT_EQ(Strip().SetAutoKey(0, 0), kUITaken);
    EXPECT_FALSE(Clock().AutoKey());
    EXPECT_EQ(Strip().SetAutoKey(1, 0), kUITaken);
    EXPECT_TRUE(Clock().AutoKey());
}
