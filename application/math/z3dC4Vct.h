// The z3d four-component vector x, y, z, w in 32-bit (z3dC4VctR) or 64-bit (z3dC4VctL) floats: a
// homogeneous point, a matrix row or a quaternion (w the scalar part).
#pragma once

template<typename T> struct z3dC4Vct {
    using Real = T;
    T x = 0;
    T y = 0;
    T z = 0;
    T w = 0;

    // All four components, summed in 64 bits, rounded to T.
    T SquaredLength() const { return T(double(x) * x + double(y) * y + double(z) * z + double(w) * w); }

    bool operator==(const z3dC4Vct&) const = default;
};

using z3dC4VctR = z3dC4Vct<float>;
using z3dC4VctL = z3dC4Vct<double>;
