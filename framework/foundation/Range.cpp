/*
 * Computes arithmetic, clamps, moves and combinations of float intervals from their two ends.
 * Results are not sorted, so high may end up below low, which counts as empty. Compound operators
 * work out both ends before Set writes either, so r += r doubles both.
 */
#include "framework/foundation/Range.h"

#include "framework/foundation/ByteFlip.h"

#include <ostream>

// Every end computed from more than one operation is formed in double and rounded to float once.

namespace {

// The open clamp's distance below the high end, 2^-22.
constexpr double kOpenGap = 2.384185791015625e-7;

} // namespace

CRange& CRange::operator+=(const CRange& o)
{
    Set(low + o.low, high + o.high);
    return *this;
}

CRange& CRange::operator-=(const CRange& o)
{
    Set(low - o.low, high - o.high);
    return *this;
}

CRange& CRange::operator*=(const CRange& o)
{
    // Low pairs with low and high with high, so [1, 2] times [-1, -1] gives [-1, -2].
    Set(low * o.low, high * o.high);
    return *this;
}

CRange& CRange::operator/=(const CRange& o)
{
    Set(low / o.low, high / o.high);
    return *this;
}

float CRange::Center() const
{
    return float(low + (double(high) - low) * 0.5);
}

float CRange::ClampClosed(float v) const
{
    // Negated so that a NaN, which fails the comparison, stops here instead of falling through to
    // high.
    if (!(v >= low))
        return low;
    return v <= high ? v : high;
}

float CRange::ClampOpen(float v) const
{
    if (v < low)
        return low;
    const double top = high - kOpenGap;
    return v <= top ? v : float(top);
}

void CRange::Offset(float d)
{
    Set(low + d, high + d);
}

void CRange::Stretch(float d)
{
    Set(low + d, high - d);
}

void CRange::Minimize(const CRange& o)
{
    Set(min(low, o.low), min(high, o.high));
}

void CRange::Maximize(const CRange& o)
{
    Set(max(low, o.low), max(high, o.high));
}

void CRange::AlignLow(const CRange& o)
{
    // Taken before low changes: [2, 5] aligned to [10, 20] becomes [10, 13].
    const double m = double(high) - low;
    low = o.low;
    high = float(low + m);
}

void CRange::AlignHigh(const CRange& o)
{
    const double m = double(high) - low;
    high = o.high;
    low = float(high - m);
}

void CRange::Center(const CRange& o)
{
    const double m = double(high) - low;
    // Kept in double so that high is not built on a rounded low; [2, 5] centred on [10, 20]
    // becomes [13.5, 16.5].
    const double l = o.low + (double(o.high) - o.low) * 0.5 - m * 0.5;
    low = float(l);
    high = float(l + m);
}

CRange CRange::Lerp(const CRange& t, const CRange& a, const CRange& b)
{
    return {
        float(a.low + (double(b.low) - a.low) * t.low), float(a.high + (double(b.high) - a.high) * t.high)};
}

CRange CRange::Intersection(const CRange& a, const CRange& b)
{
    // Disjoint inputs cross over: [0, 1] and [2, 3] give [2, 1].
    return {max(a.low, b.low), min(a.high, b.high)};
}

CRange CRange::Union(const CRange& a, const CRange& b)
{
    return {min(a.low, b.low), max(a.high, b.high)};
}

void PrintTo(const CRange& r, std::ostream* os)
{
    *os << '[' << r.low << ", " << r.high << ']';
}
