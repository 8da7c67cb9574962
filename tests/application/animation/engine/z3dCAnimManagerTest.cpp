/*
 * Checks a playback clock that holds each position both as seconds and as a whole frame, tied
 * together by the frame rate, 15 unless a test changes it. Time is set first, frames follow by
 * truncation, and the texts and timecode counters are then read from that position. Stepping
 * depends on the play mode, the range and, for ping-pong, a direction the clock remembers between
 * steps. A time scale separates the plain length from the scaled one, so the duration tests check
 * both sides together. The tests build their own clocks, mostly one for each table row, so no
 * position or direction carries over between rows.
 */
#include "application/animation/engine/z3dCAnimManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {
// The clock takes times by pointer; passing the address of the by-value parameter lets the tests
// write plain expressions such as 59 + 14.0 / 15.
void SetTime(z3dCAnimManager& clock, double seconds, bool snap = false)
{
    clock.SetCurrentTime(&seconds, snap);
}

// Copying into a std::string makes the callers' EXPECT_EQ compare characters, where two char
// pointers would be compared by address.
std::string TextAt(z3dCAnimManager& clock, double seconds)
{
    return clock.TimeText(&seconds);
}
} // namespace

// Pins the starting state, then changes the rate, a mark and the auto-key flag and expects Reset
// to bring these back. An unset mark reads -1, which no valid time can equal, and step unit 0 is
// one frame, 1/15 s.
TEST(z3dCAnimManager, StartsAtFifteenFramesWithAutoKey)
{
    z3dCAnimManager clock;
    EXPECT_EQ(clock.FrameRate(), 15.0);
    EXPECT_EQ(clock.TimeScale(), 1.0);
    EXPECT_TRUE(clock.AutoKey());
    EXPECT_STREQ(clock.FrameFormat(), "Frame: ");
    EXPECT_EQ(clock.TimeStep(0), 1.0 / 15);
    EXPECT_EQ(clock.Mark(0), -1.0);
    EXPECT_EQ(clock.Mark(6), -1.0);
    EXPECT_EQ(clock.MarkIndex(), -1);
    EXPECT_STREQ(clock.CurrentTimeText(), "00:00:00.00");

    clock.SetFrameFormat("F %d");
    ASSERT_EQ(clock.SetFrameRate(30), 0);
    clock.SetMark(3, 2.5);
    clock.SetAutoKey(false);
    clock.Reset();
    EXPECT_EQ(clock.FrameRate(), 15.0);
    EXPECT_EQ(clock.Mark(3), -1.0);
    EXPECT_TRUE(clock.AutoKey());
    EXPECT_STREQ(clock.FrameFormat(), "F %d") << "reset keeps the frame format";
}

// The frame is seconds times rate with the fraction dropped: 0.9999 * 15 = 14.9985 gives frame 14,
// not 15. Without snap the exact time is kept beside that frame; with snap it becomes the frame's
// own time, 14/15. Negative and NaN input both land on zero.
TEST(z3dCAnimManager, CurrentTimeTruncatesToFrames)
{
    struct Row {
        double seconds;
        bool snap;
        uint32_t frame;
        double time;
    };
    const Row rows[] = {
        {1.0, false, 15, 1.0},
        {0.9999, false, 14, 0.9999},
        {0.9999, true, 14, 14.0 / 15},
        {-3, false, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0, 0},
    };
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        EXPECT_EQ(clock.SetCurrentTime(&row.seconds, row.snap), row.frame) << row.seconds;
        EXPECT_EQ(clock.CurrentFrame(), row.frame) << row.seconds;
        EXPECT_DOUBLE_EQ(clock.CurrentTime(), row.time) << row.seconds;
        EXPECT_DOUBLE_EQ(clock.CurrentScaledTime(), row.time) << row.seconds;
    }
}

// A rate change keeps the seconds and recounts the frames. Going from 15 to 30 leaves the range at
// 1 to 2 s but moves its frames from 15 and 30 to 30 and 60, and 3 s becomes frame 90.
TEST(z3dCAnimManager, FramesAndTimesFollowTheRate)
{
    z3dCAnimManager clock;
    const double duration = 4;
    clock.SetDuration(&duration);
    clock.SetRangeStartTime(1);
    clock.SetRangeEndTime(2);
    SetTime(clock, 3);
    ASSERT_EQ(clock.SetFrameRate(30), 0);
    EXPECT_EQ(clock.DurationFrame(), 120u);
    EXPECT_EQ(clock.RangeStartFrame(), 30u);
    EXPECT_EQ(clock.RangeEndFrame(), 60u);
    EXPECT_EQ(clock.CurrentFrame(), 90u);

    // Setting a frame works the other way and derives the time: 45 / 30 = 1.5 s. The range end
    // below does the same with 75 / 30 = 2.5 s.
    clock.SetCurrentFrame(45);
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 1.5);
    clock.SetCurrentFrame(-1);
    EXPECT_EQ(clock.CurrentFrame(), 45u) << "negative frames are ignored";
    clock.SetRangeEndFrame(75);
    EXPECT_DOUBLE_EQ(clock.RangeEndTime(), 2.5);

    // A rate no frame time can divide by is refused and changes nothing.
    for (const double bad :
        {0.0, -15.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(clock.SetFrameRate(bad), 16) << bad;
        EXPECT_EQ(clock.FrameRate(), 30.0);
        EXPECT_EQ(clock.CurrentFrame(), 45u);
    }
}

// The range end is itself a played frame, so both modes still move from 5 to 6. Only the next step
// differs: stop returns false and stays at 6 / 15 = 0.4 s, wrap returns true and goes to the range
// start, 3 / 15 = 0.2 s.
TEST(z3dCAnimManager, PlayModesAtTheRangeEnd)
{
    struct Row {
        int32_t mode;
        bool moved;
        uint32_t frame;
        double time;
    };
    const Row rows[]
        = {{z3dCAnimManager::kPlayStop, false, 6, 0.4}, {z3dCAnimManager::kPlayWrap, true, 3, 0.2}};
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        clock.SetPlayMode(row.mode);
        clock.SetRangeStartFrame(3);
        clock.SetRangeEndFrame(6);
        clock.SetCurrentFrame(5);
        EXPECT_TRUE(clock.StepFrame());
        EXPECT_EQ(clock.CurrentFrame(), 6u);
        EXPECT_EQ(clock.StepFrame(), row.moved) << row.mode;
        EXPECT_EQ(clock.CurrentFrame(), row.frame) << row.mode;
        EXPECT_DOUBLE_EQ(clock.CurrentTime(), row.time) << row.mode;
    }
}

// The turning frames 3 and 0 show once per pass, not twice, and StepFrame keeps returning true
// because this mode has no end.
TEST(z3dCAnimManager, PingPongTurnsAtBothEnds)
{
    z3dCAnimManager clock;
    clock.SetPlayMode(z3dCAnimManager::kPlayPingPong);
    clock.SetRangeStartFrame(0);
    clock.SetRangeEndFrame(3);
    std::vector<uint32_t> visited;
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(clock.StepFrame());
        visited.push_back(clock.CurrentFrame());
    }
    EXPECT_EQ(visited, (std::vector<uint32_t> {1, 2, 3, 2, 1, 0, 1}));
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 1.0 / 15);
}

// Covers positions that disagree with the remembered direction or lie outside the range. A
// position outside is first pulled onto the nearer end, and the following step moves inward: from
// 9 in 2 to 4 the clock shows 4, then 3.
TEST(z3dCAnimManager, PingPongNeverLeavesTheRange)
{
    struct Row {
        uint32_t start;
        uint32_t end;
        uint32_t from;
        bool backward;
        uint32_t first;
        uint32_t second;
    };
    const Row rows[] = {
        {0, 3, 3, true, 2, 1}, // at the end while running backward
        {0, 3, 0, false, 1, 2}, // at the start while running forward
        {5, 5, 5, false, 5, 5}, // a range of one frame, at frame 0 it would wrap below 0
        {0, 0, 0, true, 0, 0}, {2, 4, 9, false, 4, 3}, // past the range: onto its end
        {2, 4, 0, true, 2, 3}, // before it: onto its start
    };
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        clock.SetPlayMode(z3dCAnimManager::kPlayPingPong);
        clock.SetRangeStartFrame(row.start);
        clock.SetRangeEndFrame(row.end);
        // Run backward first where asked: step down from the end once.
        if (row.backward && row.end > row.start) {
            // The direction is reached only by stepping here, so the clock is put on the end and
            // stepped once to turn it. A one-frame range has no frame to step down to, so its row
            // skips this and starts with the initial direction.
            clock.SetCurrentFrame(int32_t(row.end));
            ASSERT_TRUE(clock.StepFrame());
            ASSERT_TRUE(clock.PlaysBackward());
        }
        // Placing the clock on a frame leaves the direction alone; otherwise the first row would
        // not still be running backward when it steps from 3 to 2.
        clock.SetCurrentFrame(int32_t(row.from));
        EXPECT_TRUE(clock.StepFrame());
        EXPECT_EQ(clock.CurrentFrame(), row.first) << row.start << "-" << row.end << " from " << row.from;
        EXPECT_TRUE(clock.StepFrame());
        EXPECT_EQ(clock.CurrentFrame(), row.second) << row.start << "-" << row.end << " from " << row.from;
    }
}

// Stretching holds the scaled values and recomputes the plain ones. The scale becomes 5 / 10 =
// 0.5, so the current time goes from 1.5 to 3 s, or frame 45, while its scaled time stays 1.5. The
// range doubles in the same way, from 1 and 2 s to 2 and 4 s.
TEST(z3dCAnimManager, ChangeDurationWithStretchKeepsTheKeysInPlace)
{
    z3dCAnimManager clock;
    const double five = 5;
    clock.SetScaledDuration(&five);
    clock.SetRangeStartTime(1);
    clock.SetRangeEndTime(2);
    SetTime(clock, 1.5);
    const double ten = 10;
    clock.ChangeDuration(&ten, true);
    EXPECT_EQ(clock.Duration(), 10);
    EXPECT_EQ(clock.ScaledDuration(), 5);
    EXPECT_EQ(clock.TimeScale(), 0.5);
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 3);
    EXPECT_DOUBLE_EQ(clock.CurrentScaledTime(), 1.5);
    EXPECT_EQ(clock.CurrentFrame(), 45u);
    EXPECT_EQ(clock.RangeStartFrame(), 30u);
    EXPECT_EQ(clock.RangeEndFrame(), 60u);
    EXPECT_DOUBLE_EQ(clock.RangeStartTime(), 2);
    EXPECT_DOUBLE_EQ(clock.RangeEndTime(), 4);
    EXPECT_EQ(clock.DurationFrame(), 150u);

    // Shorter than a frame: only the length in seconds changes.
    const double tiny = 0.01;
    // 0.01 s at 15 frames a second is 0.15 of a frame, so no whole frame is left to scale by. The
    // scale, scaled length and range must come through unchanged.
    clock.ChangeDuration(&tiny, true);
    EXPECT_EQ(clock.Duration(), 0.01);
    EXPECT_EQ(clock.TimeScale(), 0.5);
    EXPECT_EQ(clock.ScaledDuration(), 5);
    EXPECT_EQ(clock.RangeEndFrame(), 60u);
}

// The steps build on each other, so their order matters: a first length, a stretch that makes the
// scale 4 / 8 = 0.5, a change without stretch, and a length of zero.
TEST(z3dCAnimManager, ChangeDurationWithoutStretchOrFromNothing)
{
    z3dCAnimManager clock;
    const double four = 4;
    clock.ChangeDuration(&four, true);
    EXPECT_EQ(clock.ScaledDuration(), 4) << "a first length starts the time scale at 1";
    EXPECT_EQ(clock.TimeScale(), 1);
    EXPECT_EQ(clock.DurationFrame(), 60u);

    const double eight = 8;
    clock.ChangeDuration(&eight, true);
    ASSERT_EQ(clock.TimeScale(), 0.5);
    SetTime(clock, 2);
    const double six = 6;
    // Without stretch the scale stays and the scaled length follows: 6 * 0.5 = 3. The current time
    // of 2 s keeps its scaled value of 1.
    clock.ChangeDuration(&six, false);
    EXPECT_EQ(clock.Duration(), 6);
    EXPECT_EQ(clock.ScaledDuration(), 3);
    EXPECT_EQ(clock.TimeScale(), 0.5);
    EXPECT_EQ(clock.CurrentScaledTime(), 1);

    const double zero = 0;
    // A zero length cannot carry a ratio, so the scale falls back to 1 and the scaled current time
    // equals the plain 2 s again.
    clock.ChangeDuration(&zero, true);
    EXPECT_EQ(clock.Duration(), 0);
    EXPECT_EQ(clock.ScaledDuration(), 0);
    EXPECT_EQ(clock.TimeScale(), 1);
    EXPECT_EQ(clock.CurrentScaledTime(), 2);
}

// Extending to 2 s leaves a length of 3 s alone, while a current time of 7 s lies past the end and
// moves it there, giving 7 * 15 = 105 frames.
TEST(z3dCAnimManager, ExtendsOnlyForward)
{
    z3dCAnimManager clock;
    const double three = 3;
    clock.SetDuration(&three);
    const double two = 2;
    clock.ExtendScaledDuration(&two);
    EXPECT_EQ(clock.ScaledDuration(), 3);
    SetTime(clock, 7);
    clock.ExtendDurationToCurrentTime();
    EXPECT_EQ(clock.ScaledDuration(), 7);
    EXPECT_EQ(clock.DurationFrame(), 105u);
}

TEST(z3dCAnimManager, StepUnitsAndLengths)
{
    z3dCAnimManager clock;
    // Units 1 to 3 are 1, 2 and 5 frames and so depend on the rate; units 4 to 6 are 1, 2 and 5
    // seconds. Unit 0 stands for the default unit, at first one frame, and 7 is out of range and
    // gives 0.
    const double expected[] = {1.0 / 15, 1.0 / 15, 2.0 / 15, 5.0 / 15, 1, 2, 5, 0};
    for (int32_t unit = 0; unit < 8; ++unit)
        EXPECT_DOUBLE_EQ(clock.TimeStep(unit), expected[unit]) << unit;
    clock.SetDefaultStepUnit(5);
    EXPECT_EQ(clock.TimeStep(0), 2);

    const double half = 0.5;
    clock.SetStepLength(&half);
    SetTime(clock, 1);
    // Stepping by a length does not snap to frames: the time is exactly 1.5 s, while 1.5 * 15 =
    // 22.5 truncates to frame 22.
    clock.StepByLength();
    EXPECT_EQ(clock.CurrentTime(), 1.5);
    EXPECT_EQ(clock.CurrentFrame(), 22u);
}

// The frame field is the truncated rest of the second: in 3725.5 s, half a second is 7.5 frames
// and shows as 07. A frame format without a conversion gets the number appended. The text holds at
// most eleven characters, so the three-digit hour of 400000 s costs the last frame digit.
TEST(z3dCAnimManager, TimeTextsInEachDisplayMode)
{
    struct Row {
        int32_t mode;
        const char* format;
        double seconds;
        const char* text;
    };
    const Row rows[] = {
        {z3dCAnimManager::kDisplayTimecode, "", 3725.5, "01:02:05.07"},
        {z3dCAnimManager::kDisplayTimecode, "", 59 + 14.0 / 15, "00:00:59.14"},
        {z3dCAnimManager::kDisplayMinutes, "", 75.25, "01:15.250"},
        // Just before a full minute or hour the text still shows the one running.
        {z3dCAnimManager::kDisplayMinutes, "", 59.98, "00:59.980"},
        {z3dCAnimManager::kDisplayTimecode, "", 3599.5, "00:59:59.07"},
        {z3dCAnimManager::kDisplayFrame, "Frame: ", 2, "Frame: 30"},
        {z3dCAnimManager::kDisplayFrame, "#%05d", 2, "#00030"},
        {z3dCAnimManager::kDisplayFrame, "%-4d|", 2, "30  |"},
        {z3dCAnimManager::kDisplayFrame, "%d%%", 2, "30%"},
        // Texts longer than the buffer are cut; conversions other than one integer are plain text.
        {z3dCAnimManager::kDisplayTimecode, "", 400000, "111:06:40.0"},
        {z3dCAnimManager::kDisplayFrame, "Frame number %d", 2, "Frame numbe"},
        {z3dCAnimManager::kDisplayFrame, "%s%n %d", 2, "%s%n 30"},
        {z3dCAnimManager::kDisplayFrame, "%d %d", 2, "30 %d"},
    };
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        clock.SetDisplayMode(row.mode);
        clock.SetFrameFormat(row.format);
        EXPECT_EQ(TextAt(clock, row.seconds), row.text) << row.format << " " << row.seconds;
        // The text for the current time must agree with the text for the same time passed in.
        SetTime(clock, row.seconds);
        EXPECT_EQ(std::string(clock.CurrentTimeText()), row.text) << row.format << " " << row.seconds;
    }
}

// Hours, minutes, seconds and frames all come from one frame count: just below a whole second the text
// shows the last frame of the second that runs, never the next second.
TEST(z3dCAnimManager, TimecodeJustBelowAndAtWholeUnits)
{
    struct Row {
        double rate;
        double seconds;
        const char* below;
        const char* at;
    };
    const Row rows[] = {
        {15, 1, "00:00:00.14", "00:00:01.00"},
        {15, 60, "00:00:59.14", "00:01:00.00"},
        {15, 3600, "00:59:59.14", "01:00:00.00"},
        {24, 1, "00:00:00.23", "00:00:01.00"},
        {24, 60, "00:00:59.23", "00:01:00.00"},
        {24, 3600, "00:59:59.23", "01:00:00.00"},
        {25, 1, "00:00:00.24", "00:00:01.00"},
        {25, 60, "00:00:59.24", "00:01:00.00"},
        {25, 3600, "00:59:59.24", "01:00:00.00"},
        {30, 1, "00:00:00.29", "00:00:01.00"},
        {30, 60, "00:00:59.29", "00:01:00.00"},
        {30, 3600, "00:59:59.29", "01:00:00.00"},
    };
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        ASSERT_EQ(clock.SetFrameRate(row.rate), 0);
        // 0.0001 s is less than a frame at these rates, so the lower time falls in the frame
        // before the unit. At 24 frames a second, 59.9999 * 24 = 1439.9976 gives frame 1439, which
        // is 59 s and frame 23.
        const std::pair<double, const char*> cases[]
            = {{row.seconds - 0.0001, row.below}, {row.seconds, row.at}};
        for (const auto& [seconds, text] : cases) {
            EXPECT_EQ(TextAt(clock, seconds), text) << row.rate << " fps, " << seconds << " s";
            SetTime(clock, seconds);
            EXPECT_EQ(std::string(clock.CurrentTimeText()), text) << row.rate << " fps, " << seconds << " s";
        }
    }
}

// Between them the two updates count one frame on from the current time, and the carry must run
// through the fields: 59 s and frame 14 goes to frame 15, which is a full second, then a full
// minute.
TEST(z3dCAnimManager, ClockStepsLikeATimecode)
{
    struct Row {
        double seconds;
        const char* after;
    };
    const Row rows[] = {
        {59 + 14.0 / 15, "00:01:00.00"},
        {3599 + 14.0 / 15, "01:00:00.00"},
        {1 + 3.0 / 15, "00:00:01.04"},
    };
    for (const Row& row : rows) {
        z3dCAnimManager clock;
        SetTime(clock, row.seconds);
        clock.UpdateClock(false);
        clock.UpdateClock(true);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", clock.Hours(), clock.Minutes(),
            clock.Seconds(), clock.Frames());
        EXPECT_STREQ(text, row.after) << row.seconds;
    }

    z3dCAnimManager clock;
    SetTime(clock, 3725.5);
    uint8_t h = 0, m = 0, s = 0, f = 0;
    clock.ClockCounters(h, m, s, f);
    // The byte-sized counters are widened to int so that a failure prints numbers instead of
    // characters.
    EXPECT_EQ((std::vector<int> {h, m, s, f}), (std::vector<int> {1, 2, 5, 7}));
}

// At half a frame a second a frame lasts 2 s, so 10 s is frame 5 and no second holds a whole
// frame. The frame field therefore stays 0, and a counted step moves the seconds by one, from 10
// to 11.
TEST(z3dCAnimManager, TimecodeBelowOneFramePerSecond)
{
    z3dCAnimManager clock;
    ASSERT_EQ(clock.SetFrameRate(0.5), 0);
    SetTime(clock, 10);
    EXPECT_EQ(clock.CurrentFrame(), 5u);
    EXPECT_STREQ(clock.CurrentTimeText(), "00:00:10.00");
    clock.UpdateClock(true);
    EXPECT_EQ(clock.Seconds(), 11);
    EXPECT_EQ(clock.Frames(), 0);
}
