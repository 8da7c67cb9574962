// The value records of a procedural texture's settings: a value filter, a colour map and the result
// of the last evaluation. Plain values, copied whole.
#pragma once

#include "framework/imaging/ImVector.h"

#include <cstdint>

// A value filter: type 0 (none) to 13 with its count and two parameters.
struct STextureFilter {
    int32_t type = 0;
    int32_t count = 0;
    float a = 0;
    float b = 0;
};

// How a value becomes a colour: mode 0 (none) or 1-16, colour space 0 (RGB) or 64 (HSL; any non-zero
// value where only zero and non-zero are told apart), three colours.
struct STextureColorMap {
    static constexpr int32_t kSpaceRGB = 0;
    static constexpr int32_t kSpaceHSL = 64;

    int32_t mode = 0;
    int32_t colorSpace = 0;
    CImVector colors[3] = {CImVector(0u), CImVector(0u), CImVector(0u)};
};

// Colour, bump gradient and value of the last evaluation.
struct STextureResult {
    CImVector color = CImVector(0u);
    double vector[3] = {};
    double value = 0;
};
