// The z3d three-component vector, x, y, z in 32-bit (z3dC3VctR) or 64-bit (z3dC3VctL) floats; also a
// key value of the animation timelines.
#pragma once

template<typename T> struct z3dC3Vct {
    using Real = T;
    T x = 0;
    T y = 0;
    T z = 0;

    // Summed in 64 bits, rounded to T.
    T SquaredLength() const { return T(double(x) * x + double(y) * y + double(z) * z); }

    bool operator==(const z3dC3Vct&) const = default;
};

using z3dC3VctR = z3dC3Vct<float>;
using z3dC3VctL = z3dC3Vct<double>;
