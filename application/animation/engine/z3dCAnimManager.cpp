/*
 * Keeps the document's clock: current time, duration, range, time scale, playback stepping and the
 * texts that show a time. The current time, the duration and the range ends are held in seconds
 * beside their frame numbers; FrameOf_ derives the frame from the time, and setting a frame
 * derives the time from it. Scaled times are the plain ones multiplied by the time scale, so a
 * change to either side has to update the other. The text methods share one buffer, so a returned
 * text lasts only until the next one is formatted.
 */
#include "application/animation/engine/z3dCAnimManager.h"

#include "framework/foundation/Int32Arith.h"
#include "framework/foundation/ResultCodes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr double kFrameRounding = 0.0005;
constexpr char kDefaultFrameFormat[] = "Frame: ";

bool IsZero(double v)
{
    return -z3dCAnimManager::kZero < v && v < z3dCAnimManager::kZero;
}

// trunc(v) as a count of whole units, within the doubles' exact integers (NaN: 0). The time texts split
// one such count into hours, minutes and seconds (or milliseconds), so that a time just before a
// full minute or hour never shows the next one with the seconds of this one.
int64_t WholeUnits(double v)
{
    constexpr double kLimit = 9007199254740992.0;
    // The negated test also catches NaN. Both limits are handled before the cast, because
    // converting a double outside the range of int64_t is undefined.
    if (!(v > -kLimit))
        return v < 0 ? -int64_t(kLimit) : 0;
    return v < kLimit ? int64_t(v) : int64_t(kLimit);
}

int32_t Saturated(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// A bounded text writer: never writes past the buffer, always terminates.
class CTextSink {
public:
    // The terminator is written at once, so size must be at least 1. The buffer stays the
    // caller's.
    CTextSink(char* text, uint32_t size)
        : m_text(text)
        , m_size(size)
    {
        m_text[0] = '\0';
    }
    void Put(char c)
    {
        if (m_used + 1 < m_size) {
            m_text[m_used++] = c;
            m_text[m_used] = '\0';
        }
    }
    void Put(const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(s[i]);
    }

private:
    char* m_text;
    uint32_t m_size;
    uint32_t m_used = 0;
};

// One integer conversion of a frame format: %[-+ 0]*[width][l](d|i|u), width at most 2 digits.
struct SConversion {
    bool left = false;
    bool zero = false;
    char sign = 0;
    uint32_t width = 0;
    size_t length = 0;
};

// at points to the percent sign. "%03d" gives zero, width 3 and length 4. The terminating zero
// byte matches no test, so a cut-off conversion such as "%5" ends the scan and returns false.
bool ParseConversion(const char* at, SConversion& out)
{
    size_t i = 1;
    for (;; ++i) {
        const char c = at[i];
        if (c == '-')
            out.left = true;
        else if (c == '0')
            out.zero = true;
        else if (c == '+')
            out.sign = '+';
        else if (c == ' ') {
            // A plus sign wins over a space in either order.
            if (out.sign == 0)
                out.sign = ' ';
        } else
            break;
    }
    for (uint32_t digits = 0; at[i] >= '0' && at[i] <= '9'; ++i) {
        if (++digits > 2)
            return false;
        out.width = out.width * 10 + uint32_t(at[i] - '0');
    }
    if (at[i] == 'l')
        ++i;
    if (at[i] != 'd' && at[i] != 'i' && at[i] != 'u')
        return false;
    out.length = i + 1;
    return true;
}

// Spaces go before the sign and zeros after it: 7 with "%+04d" has a body of 2 and a pad of 2 and
// prints "+007". Left alignment overrides zero padding.
void PutNumber(CTextSink& sink, uint32_t value, const SConversion& conversion)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t n = size_t(end - digits);
    const size_t body = n + (conversion.sign != 0 ? 1 : 0);
    const size_t pad = conversion.width > body ? conversion.width - body : 0;
    if (!conversion.left && !conversion.zero)
        for (size_t i = 0; i < pad; ++i)
            sink.Put(' ');
    if (conversion.sign != 0)
        sink.Put(conversion.sign);
    if (!conversion.left && conversion.zero)
        for (size_t i = 0; i < pad; ++i)
            sink.Put('0');
    sink.Put(digits, n);
    if (conversion.left)
        for (size_t i = 0; i < pad; ++i)
            sink.Put(' ');
}
} // namespace

z3dCAnimManager::z3dCAnimManager()
{
    Reset();
    // Reset leaves the frame format alone, so it is set separately.
    SetFrameFormat(kDefaultFrameFormat);
}

void z3dCAnimManager::Reset()
{
    m_timeText = {};
    std::snprintf(m_timeText.data(), m_timeText.size(), "%s", "00:00:00.00");
    m_hours = m_minutes = m_seconds = m_frames = 0;
    m_duration = m_scaledDuration = 0;
    m_stepLength = m_scaledStepLength = 1.0;
    m_frameRate = kDefaultRate;
    m_currentTime = m_currentScaledTime = 0;
    m_currentFrame = m_durationFrame = m_rangeStartFrame = m_rangeEndFrame = 0;
    m_timeScale = 1.0;
    m_defaultStepUnit = 1;
    m_rangeSet = false;
    m_rangeStartTime = m_rangeEndTime = 0;
    m_secondSwitch = false;
    m_playMode = kPlayStop;
    m_displayMode = kDisplayTimecode;
    m_backward = false;
    m_marks.fill(kUnsetMark);
    m_markIndex = -1;
    m_autoKey = true;
}

int32_t z3dCAnimManager::SetFrameRate(double rate)
{
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0) || !std::isfinite(rate))
        return kErrParam;
    m_frameRate = rate;
    // The times stay and the frame numbers follow: 2 s is frame 48 at 24 frames per second and
    // frame 60 at 30.
    RecomputeFrames_();
    return 0;
}

void z3dCAnimManager::SetDuration(const double* seconds)
{
    m_duration = *seconds;
    m_scaledDuration = *seconds * m_timeScale;
    RecomputeFrames_();
}

// The unscaled times are the reference, so only their scaled copies change; frame numbers count
// unscaled time and stay.
int32_t z3dCAnimManager::SetTimeScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return kErrParam;
    m_timeScale = scale;
    m_scaledDuration = m_duration * scale;
    m_currentScaledTime = m_currentTime * scale;
    m_scaledStepLength = m_stepLength * scale;
    return kErrNone;
}

void z3dCAnimManager::SetScaledDuration(const double* scaled)
{
    m_scaledDuration = *scaled;
    if (m_timeScale != 0) {
        m_duration = *scaled / m_timeScale;
        RecomputeFrames_();
    }
}

// Without stretch the scale stays and the scaled length follows. With stretch the scaled length
// stays and the scale absorbs the change: a scaled length of 10 set to 5 s gives scale 2, and a
// current scaled time of 4 becomes 2 s.
void z3dCAnimManager::ChangeDuration(const double* seconds, bool stretch)
{
    const double d = *seconds;
    if (IsZero(d) || IsZero(m_scaledDuration)) {
        // A zero length, or one set for the first time, starts the time scale afresh.
        m_scaledDuration = IsZero(d) && !IsZero(m_scaledDuration) ? 0 : d;
        m_duration = d;
        m_timeScale = 1;
        m_currentScaledTime = m_currentTime;
        RecomputeFrames_();
        return;
    }
    m_duration = d;
    if (!stretch) {
        m_scaledDuration = d * m_timeScale;
        m_currentScaledTime = m_currentTime * m_timeScale;
        RecomputeFrames_();
        return;
    }
    if (1 / m_frameRate > d)
        return;
    // Both products need the old scale, so they come before m_timeScale is replaced.
    const double scaledStart = m_rangeStartTime * m_timeScale;
    const double scaledEnd = m_rangeEndTime * m_timeScale;
    m_timeScale = m_scaledDuration / d;
    m_currentTime = m_currentScaledTime / m_timeScale;
    // The range keeps its place among the keys, on whole frames.
    m_rangeStartFrame = FrameOf_(scaledStart / m_timeScale, 0.5);
    // Rounding by 0.5 picks the nearest frame, and the times are then rebuilt from the frames.
    m_rangeEndFrame = FrameOf_(scaledEnd / m_timeScale, 0.5);
    m_rangeStartTime = m_rangeStartFrame / m_frameRate;
    m_rangeEndTime = m_rangeEndFrame / m_frameRate;
    RecomputeFrames_();
}

void z3dCAnimManager::ExtendScaledDuration(const double* scaled)
{
    if (*scaled > m_scaledDuration)
        SetScaledDuration(scaled);
}

void z3dCAnimManager::ExtendDurationToCurrentTime()
{
    const double scaled = m_currentScaledTime;
    ExtendScaledDuration(&scaled);
}

uint32_t z3dCAnimManager::SetCurrentTime(const double* seconds, bool snap)
{
    // The comparison fails for NaN as well, so both negative times and NaN become 0.
    const double t = *seconds >= 0 ? *seconds : 0;
    m_currentTime = t;
    m_currentFrame = FrameOf_(t);
    if (snap)
        m_currentTime = m_currentFrame / m_frameRate;
    m_currentScaledTime = m_currentTime * m_timeScale;
    return m_currentFrame;
}

void z3dCAnimManager::SetCurrentScaledTime(const double* scaled, bool snap)
{
    const double v = *scaled >= 0 ? *scaled : 0;
    m_currentScaledTime = v;
    m_currentTime = v / m_timeScale;
    m_currentFrame = FrameOf_(m_currentTime);
    if (snap) {
        m_currentTime = m_currentFrame / m_frameRate;
        m_currentScaledTime = m_currentTime * m_timeScale;
    }
}

void z3dCAnimManager::SetCurrentFrame(int32_t frame)
{
    if (frame >= 0)
        GoToFrame_(uint32_t(frame));
}

void z3dCAnimManager::SetRangeStartTime(double seconds)
{
    m_rangeStartTime = seconds;
    m_rangeStartFrame = FrameOf_(seconds);
}

void z3dCAnimManager::SetRangeEndTime(double seconds)
{
    m_rangeEndTime = seconds;
    m_rangeEndFrame = FrameOf_(seconds);
}

void z3dCAnimManager::SetRangeStartFrame(uint32_t frame)
{
    m_rangeStartFrame = frame;
    m_rangeStartTime = frame / m_frameRate;
}

void z3dCAnimManager::SetRangeEndFrame(uint32_t frame)
{
    m_rangeEndFrame = frame;
    m_rangeEndTime = frame / m_frameRate;
}

// Returns false when play has ended, which happens only outside ping-pong and wrap. A ping-pong
// over frames 0..3 runs 0 1 2 3 2 1 0.
bool z3dCAnimManager::StepFrame()
{
    const uint32_t f = m_currentFrame;
    const uint32_t s = m_rangeStartFrame;
    const uint32_t e = m_rangeEndFrame;
    if (m_playMode == kPlayPingPong) {
        if (e <= s) {
            GoToFrame_(s);
        } else if (f < s) {
            m_backward = false;
            GoToFrame_(s);
        } else if (f > e) {
            m_backward = true;
            GoToFrame_(e);
        } else {
            // Turn at either end, whichever way the clock ran before.
            if (f == e)
                m_backward = true;
            else if (f == s)
                m_backward = false;
            // Going backward here means that f is above s, since f == s has just turned the clock
            // forward, so f - 1 cannot wrap below zero.
            GoToFrame_(m_backward ? f - 1 : f + 1);
        }
        return true;
    }
    if (s <= f && f < e) {
        GoToFrame_(f + 1);
        return true;
    }
    const bool wrap = m_playMode == kPlayWrap;
    // Reached at the end of the range or from outside it. For a range of 10..20 and frame 5, wrap
    // goes to 10 and continues; otherwise the clock goes to 20 and the result is false.
    m_currentFrame = wrap ? s : e;
    m_currentTime = wrap ? m_rangeStartTime : m_rangeEndTime;
    m_currentScaledTime = m_currentTime * m_timeScale;
    return wrap;
}

// Units 1 to 3 are 1, 2 and 5 frames, 4 to 6 the same numbers of seconds; 0 takes the default
// unit. At 25 frames per second unit 3 is 0.2 s.
double z3dCAnimManager::TimeStep(int32_t unit) const
{
    switch (unit == 0 ? m_defaultStepUnit : unit) {
    case 1:
        return 1 / m_frameRate;
    case 2:
        return 2 / m_frameRate;
    case 3:
        return 5 / m_frameRate;
    case 4:
        return 1;
    case 5:
        return 2;
    case 6:
        return 5;
    default:
        return 0;
    }
}

void z3dCAnimManager::SetStepLength(const double* seconds)
{
    m_stepLength = *seconds;
    m_scaledStepLength = *seconds * m_timeScale;
}

// No snapping, so steps shorter than a frame add up; snapped, the clock could fall back to the
// same frame each time.
void z3dCAnimManager::StepByLength()
{
    const double t = m_currentTime + m_stepLength;
    SetCurrentTime(&t, false);
}

const char* z3dCAnimManager::CurrentTimeText()
{
    if (m_displayMode == kDisplayTimecode) {
        UpdateClock(false);
        FormatTimecode_();
    } else if (m_displayMode == kDisplayFrame) {
        FormatFrame_(m_currentFrame);
    } else {
        FormatMinutes_(m_currentTime);
    }
    return m_timeText.data();
}

const char* z3dCAnimManager::TimeText(const double* seconds)
{
    const double t = *seconds;
    if (m_displayMode == kDisplayTimecode) {
        // This overwrites the clock's counters with those of the given time, and a later
        // UpdateClock(true) counts on from them.
        TimecodeOf_(FrameOf_(t));
        FormatTimecode_();
    } else if (m_displayMode == kDisplayFrame) {
        FormatFrame_(FrameOf_(t));
    } else {
        FormatMinutes_(t);
    }
    return m_timeText.data();
}

// With step the counters advance by one frame without looking at m_currentFrame; otherwise they
// are derived from it. At 25 frames per second a step from 00:59:59.24 carries through to
// 01:00:00.00.
void z3dCAnimManager::UpdateClock(bool step)
{
    if (!step) {
        TimecodeOf_(m_currentFrame);
        return;
    }
    if (m_frames < TimecodeFrames_() - 1) {
        ++m_frames;
        return;
    }
    m_frames = 0;
    if (m_seconds != 59) {
        m_seconds = Add32_(m_seconds, 1);
        return;
    }
    m_seconds = 0;
    if (m_minutes != 59) {
        m_minutes = Add32_(m_minutes, 1);
        return;
    }
    m_minutes = 0;
    m_hours = Add32_(m_hours, 1);
}

void z3dCAnimManager::ClockCounters(uint8_t& hours, uint8_t& minutes, uint8_t& seconds, uint8_t& frames)
{
    UpdateClock(false);
    hours = uint8_t(m_hours);
    minutes = uint8_t(m_minutes);
    seconds = uint8_t(m_seconds);
    frames = uint8_t(m_frames);
}

void z3dCAnimManager::SetFrameFormat(const char* format)
{
    // The cleared buffer and the limit of one less than its size guarantee a terminator. A null
    // format leaves an empty text, and FormatFrame_ then prints the bare number.
    m_frameFormat = {};
    if (format != nullptr)
        std::strncpy(m_frameFormat.data(), format, m_frameFormat.size() - 1);
}

void z3dCAnimManager::SetMark(uint32_t index, double seconds)
{
    if (index < kMarkCount)
        m_marks[index] = seconds;
}

uint32_t z3dCAnimManager::FrameOf_(double seconds, double rounding) const
{
    const double frame = std::trunc(seconds * m_frameRate + rounding);
    if (!(frame > 0))
        return 0;
    return frame < 4294967295.0 ? uint32_t(frame) : UINT32_MAX;
}

// The seconds are the reference: this renumbers the frames after a change of rate or length and
// moves no time.
void z3dCAnimManager::RecomputeFrames_()
{
    m_durationFrame = FrameOf_(m_duration);
    m_rangeStartFrame = FrameOf_(m_rangeStartTime);
    m_rangeEndFrame = FrameOf_(m_rangeEndTime);
    m_currentFrame = FrameOf_(m_currentTime);
}

void z3dCAnimManager::GoToFrame_(uint32_t frame)
{
    m_currentFrame = frame;
    m_currentTime = frame / m_frameRate;
    m_currentScaledTime = m_currentTime * m_timeScale;
}

// Whole frames in a timecode second: 29.97 counts 29. The result is at least 1, so divisions and
// remainders by it are defined.
int32_t z3dCAnimManager::TimecodeFrames_() const
{
    const double whole = std::trunc(m_frameRate);
    if (!(whole >= 1))
        return 1;
    return whole < 2147483647.0 ? int32_t(whole) : INT32_MAX;
}

void z3dCAnimManager::TimecodeOf_(uint32_t frame)
{
    // Below one frame per second every frame starts a new second: the seconds are the frame's time.
    const int32_t rate = TimecodeFrames_();
    // Frame 90061 at 25 frames per second is 3602 s and 11 frames, 01:00:02.11. At 0.5 frames per
    // second frame 3 is second 6.
    const int64_t whole = m_frameRate >= 1 ? int64_t(frame / uint32_t(rate))
                                           : WholeUnits(frame / m_frameRate + kFrameRounding);
    m_frames = int32_t(frame % uint32_t(rate));
    m_hours = Saturated(whole / 3600);
    m_minutes = Saturated(whole % 3600 / 60);
    m_seconds = Saturated(whole % 60);
}

void z3dCAnimManager::FormatTimecode_()
{
    std::snprintf(m_timeText.data(), m_timeText.size(), "%02d:%02d:%02d.%02d", int(m_hours), int(m_minutes),
        int(m_seconds), int(m_frames));
}

// Reads the format itself and never hands it to a printf function. Only the first valid conversion
// takes the number; later and malformed ones are copied as text. "Frame: %04d" shows frame 7 as
// "Frame: 0007".
void z3dCAnimManager::FormatFrame_(uint32_t frame)
{
    CTextSink sink(m_timeText.data(), kTimeTextSize);
    bool converted = false;
    for (const char* at = m_frameFormat.data(); *at != '\0';) {
        if (*at != '%') {
            sink.Put(*at++);
            continue;
        }
        if (at[1] == '%') {
            sink.Put('%');
            at += 2;
            continue;
        }
        SConversion conversion;
        if (!converted && ParseConversion(at, conversion)) {
            PutNumber(sink, frame, conversion);
            converted = true;
            at += conversion.length;
            continue;
        }
        sink.Put(*at++);
    }
    // A format without a conversion gets the number at its end, so the default one gives "Frame:
    // 7".
    if (!converted)
        PutNumber(sink, frame, SConversion {});
}

void z3dCAnimManager::FormatMinutes_(double seconds)
{
    // Rounded to milliseconds before the split: 59.9996 s becomes 60000 and prints 01:00.000.
    const int64_t millis = WholeUnits(seconds * 1000 + 0.5);
    std::snprintf(m_timeText.data(), m_timeText.size(), "%02d:%02d.%03d", int(Saturated(millis / 60000)),
        int(Saturated(millis / 1000 % 60)), int(Saturated(millis % 1000)));
}

// Fractions of a frame are cut: unit 5 at 29.97 is 59. Unit 0 gives 0 here, as no default unit is
// looked up.
int32_t z3dCAnimManager::StepUnitFrames(int32_t unit, double rate)
{
    switch (unit) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 5;
    case 4:
        return int32_t(rate);
    case 5:
        return int32_t(2 * rate);
    case 6:
        return int32_t(5 * rate);
    default:
        return 0;
    }
}

// An unset range is made to span the whole duration, which is not reported as a move. For a set
// range the end is fitted first and the start is then compared with the new end: 6..8 in a
// duration of 5 becomes 5..5.
bool z3dCAnimManager::FitRangeToDuration()
{
    if (!RangeSet()) {
        SetRangeStartTime(0);
        SetRangeEndTime(Duration());
        return false;
    }
    bool moved = false;
    if (Duration() < RangeEndTime()) {
        SetRangeEndTime(Duration());
        moved = true;
    }
    if (RangeEndTime() < RangeStartTime()) {
        SetRangeStartTime(RangeEndTime());
        moved = true;
    }
    return moved;
}
