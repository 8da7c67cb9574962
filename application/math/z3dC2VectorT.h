// The z3d two-component vector, x and y in 32-bit or 64-bit floats; a key value of the animation
// timelines.
#pragma once

template<typename T> struct z3dC2VectorT {
    using Real = T;
    T x = 0;
    T y = 0;

    bool operator==(const z3dC2VectorT&) const = default;
};
