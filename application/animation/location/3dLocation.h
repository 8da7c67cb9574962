// The location value of location keys and placements: a position and the shape of the motion path
// through it (tension, continuity and bias, 0 for a smooth path), a float the location timelines
// carry unchanged (-1 by default), a twist about the path and a word the timelines never carry. A
// plain record of twelve 32-bit words, copied freely.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <iosfwd>

struct C3dLocation {
    C3dVector position;
    float tension = 0;
    float continuity = 0;
    float bias = 0;
    float auxiliary = -1.0f;
    float twist = 0;
    uint32_t extra = 0;

    C3dLocation() = default;
    explicit C3dLocation(const C3dVector& at)
        : position(at)
    {
    }

    bool operator==(const C3dLocation&) const = default;
};

static_assert(sizeof(C3dLocation) == 48, "a location is twelve 32-bit words");

void PrintTo(const C3dLocation& location, std::ostream* os);
