#pragma once

#include <iosfwd>

class CRndSeed;

// A single-precision interval from low up to high; empty when high <= low. The closed tests count high
// as inside, the half-open ones do not; the open clamp stops 2^-22 below high.
class CRange {
public:
    float low = 0.0f;
    float high = 0.0f;

    CRange() = default;
    explicit CRange(float v)
        : low(v)
        , high(v)
    {
    }
    CRange(float low_, float high_)
        : low(low_)
        , high(high_)
    {
    }

    float* Access() { return &low; }
    const float* Access() const { return &low; }
    void Get(float& low_, float& high_) const
    {
        low_ = low;
        high_ = high;
    }
    void Set(float low_, float high_)
    {
        low = low_;
        high = high_;
    }
    float Low() const { return low; }
    float High() const { return high; }

    CRange& operator+=(const CRange& o);
    CRange& operator-=(const CRange& o);
    CRange& operator*=(const CRange& o);
    CRange& operator/=(const CRange& o);

    float Magnitude() const { return high - low; }
    float Center() const;
    bool Encloses(const CRange& r) const { return r.low >= low && r.high <= high; }
    bool Contains(const CRange& r) const { return r.low > low && r.high < high; }
    bool InClosedRange(float v) const { return low <= v && v <= high; }
    bool InOpenRange(float v) const { return low <= v && v < high; }
    // v limited to [low, high]; a NaN gives low.
    float ClampClosed(float v) const;
    // v limited to [low, high - 2^-22].
    float ClampOpen(float v) const;

    void Offset(float d);
    // Insets both ends: low + d and high - d.
    void Stretch(float d);
    void Minimize(const CRange& o);
    void Maximize(const CRange& o);
    // Movers: keep the magnitude and start at the other's low, end at its high, or sit in its middle.
    void AlignLow(const CRange& o);
    void AlignHigh(const CRange& o);
    void Center(const CRange& o);

    // a + (b - a) * t per end.
    static CRange Lerp(const CRange& t, const CRange& a, const CRange& b);
    static CRange Intersection(const CRange& a, const CRange& b);
    static CRange Union(const CRange& a, const CRange& b);
    CRange Intersect(const CRange& o) { return *this = Intersection(*this, o); }
    CRange Unite(const CRange& o) { return *this = Union(*this, o); }

    // low + (high - low) times a uniform draw in [0, 1), advancing the seed by one step.
    float Value(CRndSeed& seed) const;

protected:
    // f times a uniform draw in [0, 1).
    static float _rnd(float f, CRndSeed& seed);
};

inline CRange operator+(CRange a, const CRange& b)
{
    return a += b;
}

inline CRange operator-(CRange a, const CRange& b)
{
    return a -= b;
}

inline CRange operator*(CRange a, const CRange& b)
{
    return a *= b;
}

inline CRange operator/(CRange a, const CRange& b)
{
    return a /= b;
}

inline CRange operator-(const CRange& a)
{
    return {-a.low, -a.high};
}

// Exact comparison, without tolerance.
inline bool operator==(const CRange& a, const CRange& b)
{
    return a.low == b.low && a.high == b.high;
}

inline bool operator!=(const CRange& a, const CRange& b)
{
    return !(a == b);
}

void PrintTo(const CRange& r, std::ostream* os);
