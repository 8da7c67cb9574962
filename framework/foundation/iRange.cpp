/*
 * Does interval arithmetic end by end through the 32-bit helpers. Results are stored as computed:
 * the ends are not swapped when low passes high, and such a range simply counts as empty. The
 * movers read the magnitude before they change an end.
 */
#include "framework/foundation/iRange.h"

#include "framework/foundation/ByteFlip.h"

#include <ostream>

CiRange& CiRange::operator+=(const CiRange& o)
{
    Set(Add32_(low, o.low), Add32_(high, o.high));
    return *this;
}

CiRange& CiRange::operator-=(const CiRange& o)
{
    Set(Sub32_(low, o.low), Sub32_(high, o.high));
    return *this;
}

CiRange& CiRange::operator*=(const CiRange& o)
{
    Set(Mul32_(low, o.low), Mul32_(high, o.high));
    return *this;
}

CiRange& CiRange::operator/=(const CiRange& o)
{
    Set(Div32_(low, o.low), Div32_(high, o.high));
    return *this;
}

// One unsigned comparison of v - low with the span decides inside or outside; the sign of v - low
// then picks the end.
int32_t CiRange::ClampClosed(int32_t v) const
{
    // For [10, 20] the span is 10. v = 5 gives a huge d that is negative when signed, so low is
    // returned; v = 25 gives 15, so 20 is returned.
    const uint32_t d = uint32_t(Sub32_(v, low));
    const uint32_t span = uint32_t(Sub32_(high, low));
    if (d <= span)
        return v;
    return int32_t(d) < 0 ? low : Add32_(low, int32_t(span));
}

int32_t CiRange::ClampOpen(int32_t v) const
{
    const uint32_t d = uint32_t(Sub32_(v, low));
    // One less than in ClampClosed: for [10, 20) the span is 9 and v = 20 gives 19. When low
    // equals high the span becomes 0xFFFFFFFF and v is returned unchanged.
    const uint32_t span = uint32_t(Sub32_(high, low)) - 1u;
    if (d <= span)
        return v;
    return int32_t(d) < 0 ? low : Add32_(low, int32_t(span));
}

void CiRange::Offset(int32_t d)
{
    Set(Add32_(low, d), Add32_(high, d));
}

void CiRange::Stretch(int32_t d)
{
    Set(Add32_(low, d), Sub32_(high, d));
}

void CiRange::Minimize(const CiRange& o)
{
    Set(min(low, o.low), min(high, o.high));
}

void CiRange::Maximize(const CiRange& o)
{
    Set(max(low, o.low), max(high, o.high));
}

void CiRange::AlignLow(const CiRange& o)
{
    const int32_t m = Magnitude();
    low = o.low;
    high = Add32_(low, m);
}

void CiRange::AlignHigh(const CiRange& o)
{
    const int32_t m = Magnitude();
    high = o.high;
    low = Sub32_(high, m);
}

void CiRange::Center(const CiRange& o)
{
    const int32_t m = Magnitude();
    // Centring [0, 4] in [0, 10] gives 0 + 5 - 2 = 3, hence [3, 7].
    low = Sub32_(Add32_(o.low, Div32_(o.Magnitude(), 2)), Div32_(m, 2));
    high = Add32_(low, m);
}

CiRange CiRange::Intersection(const CiRange& a, const CiRange& b)
{
    // Ranges apart give an empty result: [0, 3] and [5, 9] yield [5, 3].
    return {max(a.low, b.low), min(a.high, b.high)};
}

CiRange CiRange::Union(const CiRange& a, const CiRange& b)
{
    // Covers the gap between ranges that lie apart: [0, 3] and [5, 9] yield [0, 9].
    return {min(a.low, b.low), max(a.high, b.high)};
}

void PrintTo(const CiRange& r, std::ostream* os)
{
    *os << '[' << r.low << ", " << r.high << ')';
}
