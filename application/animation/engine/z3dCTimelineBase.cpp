/*
 * Finds keys by time, folds times past the last key back into the key span, and moves or removes
 * selected keys. Evaluation clamps to the first key, cycles, clamps to the last key and then
 * applies the optional acceleration curve. The previous and next key queries read the key table
 * directly or, with a curve of two or more points, invert its segments to find when playback
 * reaches a key. Searches need keys sorted by time and start from the shared m_searchIndex, so
 * even a lookup writes to the object.
 */
#include "application/animation/engine/z3dCTimelineBase.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCTimeEvalBase.h"
#include "framework/foundation/Maintainer.h"

#include <algorithm>
#include <cmath>

z3dCTimelineBase::~z3dCTimelineBase()
{
    if (m_ownsCurve)
        delete m_curve;
    m_curve = nullptr;
    if (m_ownsEvaluator)
        delete m_evaluator;
    m_evaluator = nullptr;
}

void z3dCTimelineBase::SetCurve(z3dCAccelEngine* curve, bool owns)
{
    // Passing the current curve again deletes nothing and only changes who owns it.
    if (m_ownsCurve && m_curve != curve)
        delete m_curve;
    m_curve = curve;
    m_ownsCurve = curve != nullptr && owns;
}

// Walks linearly from the key the last search ended on, so nearby times take few steps. With keys
// at 0, 10 and 20, time 12 gives 1, or 2 when following; time 25 gives 2, or 3 when following;
// time -5 gives 0 either way.
int32_t z3dCTimelineBase::KeyIndexAt(double time, bool following)
{
    const int32_t n = int32_t(KeyCount());
    if (n == 0)
        return following ? 0 : -1;
    // The index left by the last search always names a key, even when keys went away since.
    const int32_t c = std::clamp(m_searchIndex, 0, n - 1);
    const double at = Key(uint32_t(c)).time;
    int32_t result = c;
    if (std::fabs(time - at) < kSameTime) {
        result = c;
    } else if (time > at) {
        result = following ? n : n - 1;
        for (int32_t i = c + 1; i < n; ++i) {
            const double t = Key(uint32_t(i)).time;
            if (t > time) {
                result = following ? i : i - 1;
                break;
            }
            if (t == time) {
                result = i;
                break;
            }
        }
    } else {
        result = 0;
        for (int32_t i = c - 1; i >= 0; --i) {
            const double t = Key(uint32_t(i)).time;
            if (t < time) {
                result = following ? i + 1 : i;
                break;
            }
            if (t == time) {
                result = i;
                break;
            }
        }
    }
    // A following search past the last key answers the count; the next search starts at the last key.
    m_searchIndex = std::min(result, n - 1);
    return result;
}

bool z3dCTimelineBase::BracketingKeys(double time, int32_t& before, int32_t& after)
{
    CMaintainer<int32_t> keep(m_searchIndex);
    before = 0;
    after = 0;
    before = KeyIndexAt(time, false);
    after = KeyIndexAt(time, true);
    // False without keys (before is -1) or past the last key (after equals the count). A time
    // ahead of the first key gives 0 for both and still answers true.
    return before >= 0 && after <= int32_t(KeyCount()) - 1;
}

double z3dCTimelineBase::CycleTime(double time)
{
    if (m_cycleMode == kCycleNone)
        return time;
    const double end = EndTime();
    if (end > time)
        return time;
    // Exactly on the end, only kCycleLoop wraps to the start; the other modes stay on the last
    // key.
    if (end == time && m_cycleMode != kCycleLoop)
        return time;
    const double start = StartTime();
    const double duration = Duration();
    // Keys all at one time have no cycle to run through.
    if (!(duration > 0))
        return time;
    const double x = (time - end) / duration;
    const double whole = std::trunc(x);
    // Far beyond the 32-bit pass count the parity is lost anyway; the truncation stays defined.
    const int32_t k = std::fabs(whole) < 2147483647.0 ? int32_t(whole) : 0;
    // With keys from 0 to 10, time 23 gives whole = 1 and f = 3, so every cycling mode returns 3.
    // Time 13 gives whole = 0 and f = 3: ping-pong runs backward on even passes and returns 7, the
    // others 3.
    const double f = (x - whole) * duration;
    switch (m_cycleMode) {
    case kCycleLoop:
    case kCycleRepeat:
        return start + f;
    case kCyclePingPong:
        return k % 2 == 0 ? end - f : start + f;
    default:
        return time;
    }
}

double z3dCTimelineBase::Duration()
{
    return EndTime() - StartTime();
}

double z3dCTimelineBase::EndTime()
{
    const uint32_t n = KeyCount();
    return n == 0 ? 0 : Key(n - 1).time;
}

double z3dCTimelineBase::StartTime()
{
    return KeyCount() == 0 ? 0 : Key(0).time;
}

double z3dCTimelineBase::NormalisedTime_(double time)
{
    const double duration = Duration();
    // Covers no keys, a single key and keys all at one time, where the division below has no
    // meaning.
    if (!(duration > 0))
        return 0;
    return std::clamp((time - StartTime()) / duration, 0.0, 1.0);
}

double z3dCTimelineBase::EvaluationTime_(double time)
{
    double t = std::max(time, StartTime());
    // This changes the stored mode, not just this call's, so cycling stays off when more keys
    // arrive until the mode is set again.
    if (KeyCount() < 2)
        m_cycleMode = kCycleNone;
    t = CycleTime(t);
    t = std::min(t, EndTime());
    if (m_curve != nullptr) {
        double u = NormalisedTime_(t);
        // Remap takes a position from 0 to 1 and leaves a time on the key axis in the same
        // variable.
        m_curve->Remap(*this, u);
        t = u;
    }
    return t;
}

// Unlike EvaluationTime_, this does not clamp: a time before the first key, or past the last one
// without cycling, skips the curve and comes back unchanged.
double z3dCTimelineBase::KeyingTime_(double time, bool throughCurve)
{
    double t = CycleTime(time);
    if (throughCurve && m_curve != nullptr && StartTime() <= t && t <= EndTime()) {
        double u = NormalisedTime_(t);
        m_curve->Remap(*this, u);
        t = u;
    }
    return t;
}

bool z3dCTimelineBase::OffsetSelectedKeys(double offset, std::optional<double> step)
{
    const uint32_t n = KeyCount();
    if (n == 0 || !std::isfinite(offset))
        return false;
    const double first = Key(0).time;
    const double last = Key(n - 1).time;
    // Snapping goes to multiples of the step's size, so a negative step cannot push a time below 0.
    const double grid = step ? std::fabs(*step) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        z3dCKeyframeBase& key = Key(i);
        if (!key.IsSelected())
            continue;
        double t = std::max(key.time + offset, 0.0);
        if (grid >= kSameTime && std::isfinite(grid)) {
            const double r = std::fmod(t, grid);
            // With a grid of 2, t = 7.3 has r = 1.3 and goes up to 8, while t = 6.9 has r = 0.9
            // and goes down to 6.
            if (std::fabs(r) >= kSameTime)
                t = r < grid / 2 ? t - r : t + grid - r;
        }
        key.time = t;
    }
    // Sorting waits until the loop is done, because reordering during it would shift the indices
    // still to be visited.
    SortKeys();
    // Reports only outward growth of the key span; moving an end key inward gives false.
    return Key(0).time < first || Key(n - 1).time > last;
}

double z3dCTimelineBase::PreviousKeyTime(double time)
{
    const double start = StartTime();
    const double end = EndTime();
    const int32_t n = int32_t(KeyCount());
    if (time - start < -kKeyTolerance)
        return 0;
    if (time - end > kKeyTolerance)
        return end;
    if (n == 0)
        return 0;
    if (m_curve != nullptr && m_curve->PointCount() >= 2)
        return PreviousKeyTimeOnCurve_(time);
    int32_t before = 0;
    int32_t after = 0;
    if (!BracketingKeys(time, before, after)) {
        if (before < 0)
            return 0;
        return Key(uint32_t(n - 1)).time;
    }
    const double at = Key(uint32_t(before)).time;
    // On a key the search names that key itself, so the one before it is the answer: with keys at
    // 0, 10 and 20, time 12 gives 10 and time 10 gives 0. The result 0 also stands for no earlier
    // key.
    if (at < time)
        return at;
    return before == 0 ? 0 : Key(uint32_t(before - 1)).time;
}

double z3dCTimelineBase::NextKeyTime(double time)
{
    const double start = StartTime();
    const double end = EndTime();
    const int32_t n = int32_t(KeyCount());
    if (time - start < -kKeyTolerance)
        return start;
    if (time - end > kKeyTolerance)
        return kNoNextKey;
    if (n == 0)
        return kNoNextKey;
    if (m_curve != nullptr && m_curve->PointCount() >= 2)
        return NextKeyTimeOnCurve_(time);
    int32_t i = KeyIndexAt(time, false);
    // The last key has no successor, so the index stays there and the comparison below answers
    // kNoNextKey.
    if (uint32_t(i) < uint32_t(n - 1))
        ++i;
    const double at = Key(uint32_t(i)).time;
    return at > time ? at : kNoNextKey;
}

// Sends the time through the curve to see which keys playback lies between, then stores the
// normalised times of the key before (a) and the key after (b) as the curve values to look for. A
// key within kKeyTolerance of the remapped time counts as the current one, so its neighbour is
// taken instead.
void z3dCTimelineBase::SearchCurve_(double time, CurveSearch& search)
{
    const int32_t n = int32_t(KeyCount());
    const double start = StartTime();
    const double duration = Duration();
    const double u = NormalisedTime_(time);
    m_curve->ClearCurrentSegment();
    double remapped = u;
    m_curve->Remap(*this, remapped);
    const int32_t c = KeyIndexAt(remapped, false);
    search.exact = false;
    search.seg = m_curve->PointIndexAt(u, search.exact);
    // Segments number one less than points, hence the 2. Callers check for at least two points
    // first, which keeps this from going negative.
    search.last = int32_t(m_curve->PointCount()) - 2;
    double a = Key(uint32_t(std::max(c, 0))).time;
    if (std::fabs(remapped - a) < kKeyTolerance)
        a = Key(uint32_t(std::max(c - 1, 0))).time;
    double b = Key(uint32_t(std::min(c + 1, n - 1))).time;
    if (std::fabs(b - remapped) < kKeyTolerance)
        b = Key(uint32_t(std::min(c + 2, n - 1))).time;
    search.a = duration > 0 ? std::clamp((a - start) / duration, 0.0, 1.0) : 0;
    search.b = duration > 0 ? std::clamp((b - start) / duration, 0.0, 1.0) : 0;
}

int32_t z3dCTimelineBase::SegmentTimes_(double value, double (&times)[3])
{
    float lo = m_curve->ControlPoint(0).y;
    float hi = lo;
    for (int32_t i = 1; i < 4; ++i) {
        lo = std::min(lo, m_curve->ControlPoint(i).y);
        hi = std::max(hi, m_curve->ControlPoint(i).y);
    }
    // A value outside the y range of the four control points is rejected before the inverse is
    // computed.
    if (value < lo || value > hi)
        return 0;
    z3dCAccelEngine::STimeMap results[3];
    // The first entry carries the value in; the found times come back in the same array, which has
    // room for three.
    results[0].time = float(value);
    const int32_t n = m_curve->InverseRemap(*this, results);
    for (int32_t i = 0; i < n; ++i)
        times[i] = results[i].time;
    return n;
}

double z3dCTimelineBase::SegmentKeyTime_(double value, bool latest)
{
    double times[3];
    const int32_t n = SegmentTimes_(value, times);
    if (n == 1)
        return times[0];
    if (n == 2)
        return latest ? std::max(times[0], times[1]) : std::min(times[0], times[1]);
    // Any count other than one or two yields a fallback: 0 for the caller's max, kNoNextKey for
    // its min.
    return latest ? 0.0 : kNoNextKey;
}

double z3dCTimelineBase::PreviousKeyTimeOnCurve_(double time)
{
    CurveSearch search;
    SearchCurve_(time, search);
    if (search.seg == 0 && search.exact)
        return 0;
    // Past the last segment (or before the first point of a malformed curve) the search starts at an
    // end segment.
    int32_t seg = std::clamp(search.seg, 0, search.last);
    for (; seg >= 0; --seg) {
        // SegmentTimes_ reads whichever segment was prepared last, so this must come before both
        // lookups.
        m_curve->PrepareSegment(seg);
        const double r = std::min(SegmentKeyTime_(search.b, false), SegmentKeyTime_(search.a, false));
        // Walking backward, the first segment with a crossing earlier than the time ends the
        // search.
        if (r < time)
            return r;
    }
    return 0;
}

double z3dCTimelineBase::NextKeyTimeOnCurve_(double time)
{
    CurveSearch search;
    SearchCurve_(time, search);
    // The unsigned comparison also catches a negative segment index.
    if (uint32_t(search.seg) > uint32_t(search.last))
        return kNoNextKey;
    for (int32_t seg = search.seg; seg <= search.last; ++seg) {
        m_curve->PrepareSegment(seg);
        const double r = std::max(SegmentKeyTime_(search.b, true), SegmentKeyTime_(search.a, true));
        // The tolerance keeps the key playback is standing on from being returned as the next one.
        if (r - time > kKeyTolerance)
            return r;
    }
    return kNoNextKeyOnCurve;
}

bool z3dCTimelineBase::HasKeyAt(double time)
{
    // KeyIndexAt answers -1 without keys, which is no index for Key.
    if (KeyCount() == 0)
        return false;
    const int32_t i = KeyIndexAt(time, false);
    return std::fabs(Key(uint32_t(i)).time - time) < kKeyTolerance;
}

int32_t z3dCTimelineBase::RemoveSelectedKeys()
{
    int32_t result = 0;
    // Runs from the last key down, so a removal shifts only keys already visited, and ends early
    // once m_selectedCount reaches 0.
    for (int32_t i = int32_t(KeyCount()) - 1; i >= 0 && m_selectedCount > 0; --i) {
        if (!Key(uint32_t(i)).IsSelected())
            continue;
        const int32_t code = RemoveKey(uint32_t(i));
        // A failed removal does not stop the loop; the first non-zero code is the one returned.
        if (code != 0 && result == 0)
            result = code;
    }
    return result;
}
