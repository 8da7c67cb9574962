// The document's animation clock: the current time and the animation's length in real seconds and in
// scaled time (seconds times the time scale, the axis keys live on), their frame numbers at the frame
// rate, the working range playback runs through, frame-by-frame playback in three play modes and the
// time texts of the interface. Invariant kept by every setter: a frame number is
// trunc(seconds × rate + 0.0005), clamped to the unsigned 32-bit range, and a scaled time is its
// seconds times the time scale (ChangeDuration with stretch rounds the range to whole frames).
// Main thread only; no operation allocates.
#pragma once

#include "application/animation/engine/z3dCBase.h"

#include <array>
#include <cstdint>

class z3dCAnimManager : public z3dCBase {
public:
    static constexpr int32_t kPlayStop = 0;
    static constexpr int32_t kPlayWrap = 1;
    static constexpr int32_t kPlayPingPong = 2;

    static constexpr int32_t kDisplayTimecode = 0;
    static constexpr int32_t kDisplayFrame = 1;
    static constexpr int32_t kDisplayMinutes = 2;

    static constexpr uint32_t kTimeTextSize = 12;
    static constexpr uint32_t kFrameFormatSize = 67;
    static constexpr uint32_t kMarkCount = 7;
    static constexpr double kUnsetMark = -1.0;
    static constexpr double kDefaultRate = 15.0;
    // Values closer to 0 than this count as zero durations.
    static constexpr double kZero = 1e-10;

    // Reset, then the frame format "Frame: " and every mark unset.
    z3dCAnimManager();
    z3dCAnimManager(const z3dCAnimManager&) = default;
    z3dCAnimManager& operator=(const z3dCAnimManager&) = default;
    ~z3dCAnimManager() override = default;

    // Every member back to its starting value (marks unset, no mark index, auto-key on) except the
    // frame format.
    void Reset();

    // Rates that are not finite and positive are refused with 16 and change nothing: every frame
    // time divides by the rate.
    [[nodiscard]] int32_t SetFrameRate(double rate);
    void SetDuration(const double* seconds);
    // Without a time scale (0) only the scaled duration changes.
    void SetScaledDuration(const double* scaled);
    // A new length in seconds. Without stretch the keys keep their scaled times, so the animation
    // gets longer or shorter in scaled time; with stretch the scaled duration stays and the time
    // scale changes, so the same keys play over the new number of seconds (the range moves with
    // them, rounded to whole frames). A length below one frame changes only the duration then.
    void ChangeDuration(const double* seconds, bool stretch);
    // SetScaledDuration when the value lies past the scaled duration.
    void ExtendScaledDuration(const double* scaled);
    void ExtendDurationToCurrentTime();

    // Negative and non-numeric times count as 0; snap moves the time onto its frame. Answers the
    // current frame.
    uint32_t SetCurrentTime(const double* seconds, bool snap);
    void SetCurrentScaledTime(const double* scaled, bool snap);
    // Negative frames are ignored.
    void SetCurrentFrame(int32_t frame);
    void SetRangeStartTime(double seconds);
    void SetRangeEndTime(double seconds);
    void SetRangeStartFrame(uint32_t frame);
    void SetRangeEndFrame(uint32_t frame);

    // One playback step through the range; false when play mode 0 stopped at the range end. Ping-pong
    // turns at both ends and never leaves the range: a frame outside it is brought to the nearer end.
    bool StepFrame();
    // Seconds of a step unit: 1, 2 or 3 are one, two or five frames, 4, 5 or 6 are 1, 2 or 5 seconds,
    // 0 is the default step unit, anything else 0.
    double TimeStep(int32_t unit) const;
    void SetStepLength(const double* seconds);
    void StepByLength();

    // The current time, or a given one, in the display mode: "hh:mm:ss.ff" (frames of the second),
    // the frame format, or "mm:ss.mmm". Hours, minutes and seconds come from one count of whole
    // seconds (milliseconds), rounded as frames are. The text lives in this clock until the next
    // call; it is cut to the 12-byte buffer when it does not fit (more than 99 hours, a long frame
    // format).
    const char* CurrentTimeText();
    const char* TimeText(const double* seconds);
    // step advances the timecode counters by one frame; otherwise they are recomputed from the
    // current frame and time.
    void UpdateClock(bool step);
    // Recomputes the counters; the low byte of each.
    void ClockCounters(uint8_t& hours, uint8_t& minutes, uint8_t& seconds, uint8_t& frames);

    // The format of display mode 1, with at most one integer conversion (%d, %i or %u, with flags and
    // a width) and %% for a percent sign; without a conversion the frame number follows the text.
    // Cut to 66 characters.
    void SetFrameFormat(const char* format);
    const char* FrameFormat() const { return m_frameFormat.data(); }

    double Duration() const { return m_duration; }
    double ScaledDuration() const { return m_scaledDuration; }
    double StepLength() const { return m_stepLength; }
    double ScaledStepLength() const { return m_scaledStepLength; }
    double FrameRate() const { return m_frameRate; }
    double CurrentTime() const { return m_currentTime; }
    double CurrentScaledTime() const { return m_currentScaledTime; }
    uint32_t CurrentFrame() const { return m_currentFrame; }
    uint32_t DurationFrame() const { return m_durationFrame; }
    uint32_t RangeStartFrame() const { return m_rangeStartFrame; }
    uint32_t RangeEndFrame() const { return m_rangeEndFrame; }
    double RangeStartTime() const { return m_rangeStartTime; }
    double RangeEndTime() const { return m_rangeEndTime; }
    double TimeScale() const { return m_timeScale; }
    // Scales that are not finite and positive are refused with 16 and change nothing; the scaled
    // duration, current time and step length follow the new scale.
    [[nodiscard]] int32_t SetTimeScale(double scale);
    int32_t Hours() const { return m_hours; }
    int32_t Minutes() const { return m_minutes; }
    int32_t Seconds() const { return m_seconds; }
    int32_t Frames() const { return m_frames; }

    int32_t DefaultStepUnit() const { return m_defaultStepUnit; }
    void SetDefaultStepUnit(int32_t unit) { m_defaultStepUnit = unit; }
    // Frames in a step unit (1, 2, 5 frames; 1, 2, 5 seconds at the rate); 0 for an unknown unit.
    static int32_t StepUnitFrames(int32_t unit, double rate);
    int32_t PlayMode() const { return m_playMode; }
    void SetPlayMode(int32_t mode) { m_playMode = mode; }
    int32_t DisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }
    // True while ping-pong playback runs backward.
    bool PlaysBackward() const { return m_backward; }
    void SetPlaysBackward(bool backward) { m_backward = backward; }
    bool RangeSet() const { return m_rangeSet; }
    void SetRangeSet(bool set) { m_rangeSet = set; }
    // Keeps a set working range inside the animation, or makes an unset one the whole animation;
    // true when a set range had to move.
    bool FitRangeToDuration();
    // The stretch switch: whether a change of duration in the time interface rescales the animation.
    bool SecondSwitch() const { return m_secondSwitch; }
    void SetSecondSwitch(bool on) { m_secondSwitch = on; }
    bool AutoKey() const { return m_autoKey; }
    void SetAutoKey(bool on) { m_autoKey = on; }
    // Marks 0-6 hold times for the time interface, kUnsetMark when unset; other indices read as unset
    // and are not stored.
    double Mark(uint32_t index) const { return index < kMarkCount ? m_marks[index] : kUnsetMark; }
    void SetMark(uint32_t index, double seconds);
    // -1 when none.
    int32_t MarkIndex() const { return m_markIndex; }
    void SetMarkIndex(int32_t index) { m_markIndex = index; }

private:
    // trunc(seconds × rate + rounding) in the frame range: NaN and negative values give 0.
    uint32_t FrameOf_(double seconds, double rounding = 0.0005) const;
    // The duration, range and current frames from their times.
    void RecomputeFrames_();
    // The current frame and its time; the scaled time follows.
    void GoToFrame_(uint32_t frame);
    // Frames per second of the timecode display, at least 1.
    int32_t TimecodeFrames_() const;
    // The four timecode counters from one frame count, so that they never disagree about the second.
    void TimecodeOf_(uint32_t frame);
    void FormatTimecode_();
    void FormatFrame_(uint32_t frame);
    void FormatMinutes_(double seconds);

    std::array<char, kTimeTextSize> m_timeText {};
    int32_t m_hours = 0;
    int32_t m_minutes = 0;
    int32_t m_seconds = 0;
    int32_t m_frames = 0;
    double m_duration = 0;
    double m_scaledDuration = 0;
    double m_stepLength = 1.0;
    double m_scaledStepLength = 1.0;
    double m_frameRate = kDefaultRate;
    double m_currentTime = 0;
    double m_currentScaledTime = 0;
    uint32_t m_currentFrame = 0;
    uint32_t m_durationFrame = 0;
    uint32_t m_rangeStartFrame = 0;
    uint32_t m_rangeEndFrame = 0;
    double m_timeScale = 1.0;
    int32_t m_defaultStepUnit = 1;
    bool m_rangeSet = false;
    double m_rangeStartTime = 0;
    double m_rangeEndTime = 0;
    bool m_secondSwitch = false;
    int32_t m_playMode = kPlayStop;
    int32_t m_displayMode = kDisplayTimecode;
    bool m_backward = false;
    std::array<char, kFrameFormatSize> m_frameFormat {};
    std::array<double, kMarkCount> m_marks {};
    int32_t m_markIndex = -1;
    bool m_autoKey = true;
};
