// The component-wise arithmetic, bounds and comparisons of the float vectors. V derives from
// CVectorOps<V>, befriends it and supplies EachPart_(f, v...), calling f once per component with
// that component of every v, and AllParts_(f, v...), true when f holds for every component (stops
// at the first that fails).
#pragma once

#include "framework/foundation/ByteFlip.h"

template<class V> class CVectorOps {
public:
    V& operator+=(const V& o)
    {
        return Each_(o, [](float& a, float b) { a += b; });
    }
    V& operator+=(float v)
    {
        return Each_(v, [](float& a, float b) { a += b; });
    }
    V& operator-=(const V& o)
    {
        return Each_(o, [](float& a, float b) { a -= b; });
    }
    V& operator-=(float v)
    {
        return Each_(v, [](float& a, float b) { a -= b; });
    }
    V& operator*=(const V& o)
    {
        return Each_(o, [](float& a, float b) { a *= b; });
    }
    V& operator*=(float v)
    {
        return Each_(v, [](float& a, float b) { a *= b; });
    }
    V& operator/=(const V& o)
    {
        return Each_(o, [](float& a, float b) { a /= b; });
    }
    V& operator/=(float v)
    {
        return Each_(v, [](float& a, float b) { a /= b; });
    }

    void Minimize(const V& o)
    {
        Each_(o, [](float& a, float b) { a = min(a, b); });
    }
    void Maximize(const V& o)
    {
        Each_(o, [](float& a, float b) { a = max(a, b); });
    }

    friend V operator+(V a, const V& b) { return a += b; }
    friend V operator+(V a, float v) { return a += v; }
    friend V operator-(V a, const V& b) { return a -= b; }
    friend V operator-(V a, float v) { return a -= v; }
    friend V operator*(V a, const V& b) { return a *= b; }
    friend V operator*(V a, float v) { return a *= v; }
    friend V operator/(V a, const V& b) { return a /= b; }
    friend V operator/(V a, float v) { return a /= v; }
    friend V operator-(const V& a) { return Negated_(a); }

    // Exact comparison, without tolerance.
    friend bool operator==(const V& a, const V& b)
    {
        return All_(a, b, [](float p, float q) { return p == q; });
    }
    friend bool operator!=(const V& a, const V& b) { return !(a == b); }

    // Dominance, not a sort order: each relation holds only when it holds for every component.
    friend bool operator<(const V& a, const V& b)
    {
        return All_(a, b, [](float p, float q) { return p < q; });
    }
    friend bool operator>(const V& a, const V& b)
    {
        return All_(a, b, [](float p, float q) { return p > q; });
    }
    friend bool operator<=(const V& a, const V& b)
    {
        return All_(a, b, [](float p, float q) { return p <= q; });
    }
    friend bool operator>=(const V& a, const V& b)
    {
        return All_(a, b, [](float p, float q) { return p >= q; });
    }

protected:
    // Each component times k, the product formed in double and rounded to float once.
    void ScaleParts_(double k)
    {
        V::EachPart_([k](float& c) { c = float(c * k); }, Self_());
    }

private:
    V& Self_() { return static_cast<V&>(*this); }
    template<class F> V& Each_(const V& o, F f)
    {
        V::EachPart_(f, Self_(), o);
        return Self_();
    }
    template<class F> V& Each_(float v, F f)
    {
        V::EachPart_([&](float& c) { f(c, v); }, Self_());
        return Self_();
    }
    static V Negated_(V a)
    {
        V::EachPart_([](float& c) { c = -c; }, a);
        return a;
    }
    template<class F> static bool All_(const V& a, const V& b, F f) { return V::AllParts_(f, a, b); }
};
