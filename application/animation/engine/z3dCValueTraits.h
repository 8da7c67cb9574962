// How the timelines copy and compare the value of each plain key type. Values are copied whole and
// compared exactly, except: the float and double vectors (two or three components) compare each
// component within 1e-6 and 1e-10, the rotation is copied without its upside-down flag and compared with x,
// y, z within 1e-10 and w and the spins exactly (the flag is not compared), and the location is copied
// without its twist and last word (the copy has 0 there) and compared by its position alone, exactly.
#pragma once

#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/location/3dLocation.h"
#include "application/math/z3dC2VectorT.h"
#include "application/math/z3dC3Vct.h"

#include <cmath>

template<typename V> struct z3dCValueTraits {
    static void Copy(V& target, const V& source) { target = source; }
    static bool Equal(const V& a, const V& b) { return a == b; }
};

template<typename T> struct z3dCValueTraits<z3dC3Vct<T>> {
    static constexpr double kTolerance = sizeof(T) == sizeof(float) ? 1e-6 : 1e-10;
    static void Copy(z3dC3Vct<T>& target, const z3dC3Vct<T>& source) { target = source; }
    static bool Equal(const z3dC3Vct<T>& a, const z3dC3Vct<T>& b)
    {
        return std::fabs(double(a.x) - double(b.x)) < kTolerance
            && std::fabs(double(a.y) - double(b.y)) < kTolerance
            && std::fabs(double(a.z) - double(b.z)) < kTolerance;
    }
};

template<typename T> struct z3dCValueTraits<z3dC2VectorT<T>> {
    static constexpr double kTolerance = sizeof(T) == sizeof(float) ? 1e-6 : 1e-10;
    static void Copy(z3dC2VectorT<T>& target, const z3dC2VectorT<T>& source) { target = source; }
    static bool Equal(const z3dC2VectorT<T>& a, const z3dC2VectorT<T>& b)
    {
        return std::fabs(double(a.x) - double(b.x)) < kTolerance
            && std::fabs(double(a.y) - double(b.y)) < kTolerance;
    }
};

template<> struct z3dCValueTraits<z3dCQuatL> {
    static constexpr double kTolerance = 1e-10;
    static void Copy(z3dCQuatL& target, const z3dCQuatL& source) { z3dCopyQuatValue(target, source); }
    static bool Equal(const z3dCQuatL& a, const z3dCQuatL& b)
    {
        return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance
            && std::fabs(a.z - b.z) < kTolerance && a.w == b.w && a.spins == b.spins;
    }
};

template<> struct z3dCValueTraits<C3dLocation> {
    static void Copy(C3dLocation& target, const C3dLocation& source)
    {
        target.position = source.position;
        target.tension = source.tension;
        target.continuity = source.continuity;
        target.bias = source.bias;
        target.auxiliary = source.auxiliary;
        target.twist = 0;
        target.extra = 0;
    }
    static bool Equal(const C3dLocation& a, const C3dLocation& b) { return a.position == b.position; }
};
