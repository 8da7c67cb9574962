#pragma once

#include "framework/foundation/Int32Arith.h"

#include <cstdint>
#include <iosfwd>

class CRndSeed;

// An integer interval from low up to high; empty when high <= low. The closed tests count high as
// inside, the half-open ones do not.
class CiRange {
public:
    int32_t low = 0;
    int32_t high = 0;

    CiRange() = default;
    explicit CiRange(int32_t v)
        : low(v)
        , high(v)
    {
    }
    CiRange(int32_t low_, int32_t high_)
        : low(low_)
        , high(high_)
    {
    }

    int32_t* Access() { return &low; }
    const int32_t* Access() const { return &low; }
    void Get(int32_t& low_, int32_t& high_) const
    {
        low_ = low;
        high_ = high;
    }
    void Set(int32_t low_, int32_t high_)
    {
        low = low_;
        high = high_;
    }
    int32_t Low() const { return low; }
    int32_t High() const { return high; }

    CiRange& operator+=(const CiRange& o);
    CiRange& operator-=(const CiRange& o);
    CiRange& operator*=(const CiRange& o);
    CiRange& operator/=(const CiRange& o);

    [[nodiscard]] int32_t Magnitude() const { return Sub32_(high, low); }
    [[nodiscard]] int32_t Center() const { return Add32_(low, Div32_(Magnitude(), 2)); }
    bool Encloses(const CiRange& r) const { return r.low >= low && r.high <= high; }
    bool Contains(const CiRange& r) const { return r.low > low && r.high < high; }
    bool InClosedRange(int32_t v) const { return low <= v && v <= high; }
    bool InOpenRange(int32_t v) const { return low <= v && v < high; }
    // v limited to [low, high].
    [[nodiscard]] int32_t ClampClosed(int32_t v) const;
    // v limited to [low, high - 1].
    [[nodiscard]] int32_t ClampOpen(int32_t v) const;

    void Offset(int32_t d);
    // Insets both ends: low + d and high - d.
    void Stretch(int32_t d);
    void Minimize(const CiRange& o);
    void Maximize(const CiRange& o);
    // Movers: keep the magnitude and start at the other's low, end at its high, or sit in its middle.
    void AlignLow(const CiRange& o);
    void AlignHigh(const CiRange& o);
    void Center(const CiRange& o);

    static CiRange Intersection(const CiRange& a, const CiRange& b);
    static CiRange Union(const CiRange& a, const CiRange& b);
    CiRange Intersect(const CiRange& o) { return *this = Intersection(*this, o); }
    CiRange Unite(const CiRange& o) { return *this = Union(*this, o); }

    // A random integer in [low, high), advancing the seed by one step.
    [[nodiscard]] int32_t Value(CRndSeed& seed) const;

protected:
    // n times a uniform draw in [0, 1), truncated toward zero.
    [[nodiscard]] static int32_t _rnd(int32_t n, CRndSeed& seed);
};

inline CiRange operator+(CiRange a, const CiRange& b)
{
    return a += b;
}

inline CiRange operator-(CiRange a, const CiRange& b)
{
    return a -= b;
}

inline CiRange operator*(CiRange a, const CiRange& b)
{
    return a *= b;
}

inline CiRange operator/(CiRange a, const CiRange& b)
{
    return a /= b;
}

inline CiRange operator-(const CiRange& a)
{
    return {Neg32_(a.low), Neg32_(a.high)};
}

inline bool operator==(const CiRange& a, const CiRange& b)
{
    return a.low == b.low && a.high == b.high;
}

inline bool operator!=(const CiRange& a, const CiRange& b)
{
    return !(a == b);
}

void PrintTo(const CiRange& r, std::ostream* os);
