// The algorithms shared by C3dQuaternion and its 32-bit twin, written once over the component type.
// R is the precision a step computes in; every result is rounded to the destination's width when
// stored. Used only by the two quaternion sources.
#pragma once

#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace QuaternionAlgorithms {

template<typename R> constexpr R Tolerance()
{
    if constexpr (std::is_same_v<R, float>)
        return 1e-6f;
    else
        return 1e-10;
}

template<typename R> bool IsNearZero(R v)
{
    return -Tolerance<R>() < v && v < Tolerance<R>();
}

// The component type of a quaternion.
template<typename Q> using Real = std::remove_cvref_t<decltype(Q::x)>;

// The wider of the component types.
template<typename... Q>
using Wider = std::conditional_t<(std::is_same_v<Real<Q>, double> || ...), double, float>;

template<typename Q, typename R> void SetAxisRotation(Q& q, int axis, R angle)
{
    using T = Real<Q>;
    const R s = std::sin(angle / 2);
    q.w = T(std::cos(angle / 2));
    if (axis < 0 || axis > 2)
        return;
    q.x = T(axis == 0 ? s : 0);
    q.y = T(axis == 1 ? s : 0);
    q.z = T(axis == 2 ? s : 0);
}

template<typename Q, typename R> bool SetAxisAngle(Q& q, R ax, R ay, R az, R angle)
{
    using T = Real<Q>;
    q.x = T(ax);
    q.y = T(ay);
    q.z = T(az);
    q.w = T(std::cos(angle / 2));
    const R len = CMath::sqrt_(R(ax * ax + ay * ay + az * az));
    if (IsNearZero(len))
        return false;
    const R inv = 1 / len;
    const R s = std::sin(angle / 2);
    q.x = T(ax * inv * s);
    q.y = T(ay * inv * s);
    q.z = T(az * inv * s);
    return true;
}

template<typename Q, typename R> void SetPolar(Q& q, R ax, R ay, R az, R halfAngle)
{
    using T = Real<Q>;
    const R s = std::sin(halfAngle);
    q.x = T(ax * s);
    q.y = T(ay * s);
    q.z = T(az * s);
    q.w = T(std::cos(halfAngle));
}

// m is a rotation stored row by row with the given row stride (3 or 4).
template<typename Q, typename M> void SetFromMatrix(Q& q, const M* m, int stride)
{
    using R = Real<Q>;
    auto at = [&](int i, int j) { return R(m[stride * i + j]); };
    const R w = R(0.5) * CMath::sqrt_(R(1 + at(0, 0) + at(1, 1) + at(2, 2)));
    const R k = R(0.25) / w;
    q.w = w;
    q.x = k * (at(2, 1) - at(1, 2));
    q.y = k * (at(0, 2) - at(2, 0));
    q.z = k * (at(1, 0) - at(0, 1));
}

template<typename Q, typename S> bool SetInverseOf(Q& q, const S& s)
{
    using R = Wider<Q, S>;
    using T = Real<Q>;
    const R x = s.x, y = s.y, z = s.z, w = s.w;
    const R n = x * x + y * y + z * z + w * w;
    if (IsNearZero(R(n)))
        return false;
    q.x = T(-x / n);
    q.y = T(-y / n);
    q.z = T(-z / n);
    q.w = T(w / n);
    return true;
}

template<typename Q> void DivideByNormSquared(Q& q)
{
    const Real<Q> n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    q.x /= n;
    q.y /= n;
    q.z /= n;
    q.w /= n;
}

// q = a ⊗ b, every component from the operands as they were.
template<typename Q, typename A, typename B> void SetProduct(Q& q, const A& a, const B& b)
{
    using R = Wider<Q, A, B>;
    using T = Real<Q>;
    const R ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const R bx = b.x, by = b.y, bz = b.z, bw = b.w;
    const R x = aw * bx + ax * bw + ay * bz - az * by;
    const R y = aw * by + ay * bw + az * bx - ax * bz;
    const R z = aw * bz + az * bw + ax * by - ay * bx;
    const R w = aw * bw - (ax * bx + ay * by + az * bz);
    q.x = T(x);
    q.y = T(y);
    q.z = T(z);
    q.w = T(w);
}

// Axis 0 and 1: q ⊗ r; axis 2: r ⊗ q; r = (s on the axis, c).
template<typename Q, typename R> void RotateAbout(Q& q, int axis, R angle)
{
    using T = Real<Q>;
    const T c = T(std::cos(angle / 2));
    const T s = T(std::sin(angle / 2));
    const T x = q.x, y = q.y, z = q.z, w = q.w;
    if (axis == 0) {
        q.x = c * x + s * w;
        q.y = c * y + s * z;
        q.z = c * z - s * y;
        q.w = c * w - s * x;
    } else if (axis == 1) {
        q.x = c * x - s * z;
        q.y = c * y + s * w;
        q.z = c * z + s * x;
        q.w = c * w - s * y;
    } else {
        q.x = c * x - s * y;
        q.y = c * y + s * x;
        q.z = c * z + s * w;
        q.w = c * w - s * z;
    }
}

// A uniform number in [0, 1): the low 23 bits of a draw as the fraction of a float in [1, 2), minus 1.
inline float UnitDraw()
{
    return std::bit_cast<float>(0x3F800000u | (CRandom::uint32_(CRandom::gs) & 0x7FFFFFu)) - 1.0f;
}

template<typename Q> void SetRandom(Q& q)
{
    using R = Real<Q>;
    const R e = UnitDraw();
    const R r = CMath::sqrt_(R(1 - e * e));
    const R az = UnitDraw() * R(CMath::_2pi_);
    const R h = UnitDraw() * R(CMath::pi_);
    const R s = std::sin(h);
    q.w = std::cos(h);
    q.x = r * s * std::cos(az);
    q.y = r * s * std::sin(az);
    q.z = e * s;
}

// Plain spherical interpolation without a sign flip; the thresholds are ±0.999999 in precision R.
template<typename R, typename Q, typename A, typename B> void Slerp(Q& q, R t, const A& a, const B& b)
{
    using T = Real<Q>;
    const R d = R(a.x) * R(b.x) + R(a.y) * R(b.y) + R(a.z) * R(b.z) + R(a.w) * R(b.w);
    const R limit = R(0.999999);
    if (d <= -limit)
        return;
    if (d >= limit) {
        q.x = T(a.x);
        q.y = T(a.y);
        q.z = T(a.z);
        q.w = T(a.w);
        if constexpr (requires(Q & to, const A& from) { to.spins = from.spins; })
            q.spins = a.spins;
        return;
    }
    const R theta = std::acos(d);
    const R k = 1 / std::sin(theta);
    const R wa = std::sin((1 - t) * theta) * k;
    const R wb = std::sin(t * theta) * k;
    q.x = T(R(a.x) * wa + R(b.x) * wb);
    q.y = T(R(a.y) * wa + R(b.y) * wb);
    q.z = T(R(a.z) * wa + R(b.z) * wb);
    q.w = T(R(a.w) * wa + R(b.w) * wb);
}

template<typename R, typename A, typename B> R VectorDot(const A& a, const B& b)
{
    return R(a.x) * R(b.x) + R(a.y) * R(b.y) + R(a.z) * R(b.z);
}

} // namespace QuaternionAlgorithms
