// The window system's point and rectangle records, as the framework's geometry types convert to and
// from them. Edges and coordinates are signed 32-bit pixels.
#pragma once

#include <cstdint>

struct tagPOINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct tagRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
