// The operand kinds of the z3d matrix products and how each extends to a 4x4 array: a 3x4 matrix and
// a 4x4 read as affine (z3dAffine) get the projective column (0, 0, 0, 1), a 4x4 is taken in full.
// Also the near-zero tolerance that follows the type of the matrix being set or inverted.
#pragma once

#include <type_traits>

template<typename T> struct z3dC34Mtx;
template<typename T> struct z3dC44Mtx;

// A 4x4 matrix read as affine: columns 0-2 as stored, the projective column taken as (0, 0, 0, 1)
// whatever it holds. Valid while the matrix lives.
template<typename T> struct z3dC44Affine {
    const z3dC44Mtx<T>& mtx;
};

template<typename T> z3dC44Affine<T> z3dAffine(const z3dC44Mtx<T>& m)
{
    return {m};
}

namespace z3dDetail {
template<typename K> struct KindOf {
    static constexpr bool kMatrix = false;
};
template<typename T> struct KindOf<z3dC34Mtx<T>> {
    static constexpr bool kMatrix = true;
    static constexpr bool kFull = false;
    static constexpr bool kView = false;
    using Real = T;
};
template<typename T> struct KindOf<z3dC44Mtx<T>> {
    static constexpr bool kMatrix = true;
    static constexpr bool kFull = true;
    static constexpr bool kView = false;
    using Real = T;
};
template<typename T> struct KindOf<z3dC44Affine<T>> {
    static constexpr bool kMatrix = true;
    static constexpr bool kFull = false;
    static constexpr bool kView = true;
    using Real = T;
};
} // namespace z3dDetail

// One of the six operand kinds.
template<typename K>
concept z3dMatrixKind = z3dDetail::KindOf<K>::kMatrix;
// A 4x4 taken in full.
template<typename K>
concept z3dFullKind = z3dMatrixKind<K> && z3dDetail::KindOf<K>::kFull;
// A stored matrix, 3x4 or 4x4, rather than an affine reading.
template<typename K>
concept z3dStoredKind = z3dMatrixKind<K> && !z3dDetail::KindOf<K>::kView;
template<typename K> using z3dRealOf = typename z3dDetail::KindOf<K>::Real;
template<typename... K>
using z3dWider = std::conditional_t<(std::is_same_v<z3dRealOf<K>, double> || ...), double, float>;

// 1e-6 held as a 32-bit float for the 32-bit types, 1e-10 for the 64-bit ones; a value is zero when
// it lies strictly between -tolerance and +tolerance.
template<typename T> constexpr T z3dTolerance()
{
    if constexpr (std::is_same_v<T, float>)
        return 1e-6f;
    else
        return 1e-10;
}

template<typename T> constexpr bool z3dIsZero(double v)
{
    return -double(z3dTolerance<T>()) < v && v < double(z3dTolerance<T>());
}

// The kind extended to a 4x4 array of 64-bit floats, row by row.
template<z3dMatrixKind K> void z3dExtend(const K& k, double (&out)[16])
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            if constexpr (requires { k.e; })
                out[4 * i + j] = k.e[3 * i + j];
            else if constexpr (requires { k.mtx; })
                out[4 * i + j] = k.mtx.m[4 * i + j];
            else
                out[4 * i + j] = k.m[4 * i + j];
        }
        if constexpr (z3dFullKind<K>)
            out[4 * i + 3] = k.m[4 * i + 3];
        else
            out[4 * i + 3] = i == 3 ? 1 : 0;
    }
}

// a×b on the extended arrays: b acts first, then a; element (i, j) = Σk b(i, k)·a(k, j).
template<z3dMatrixKind A, z3dMatrixKind B> void z3dProduct(const A& a, const B& b, double (&out)[16])
{
    double ea[16];
    double eb[16];
    z3dExtend(a, ea);
    z3dExtend(b, eb);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = eb[4 * i] * ea[j] + eb[4 * i + 1] * ea[4 + j] + eb[4 * i + 2] * ea[8 + j]
                + eb[4 * i + 3] * ea[12 + j];
}
