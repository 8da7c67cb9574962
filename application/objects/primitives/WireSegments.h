// Segment counts of the round primitives' wireframes. They come from display settings stored in
// documents and preferences, so a count below 3 or beyond reason is brought into range before a ring
// is built.
#pragma once

#include <algorithm>
#include <cstdint>

inline constexpr int32_t kMinWireSegments = 3;
inline constexpr int32_t kMaxWireSegments = 1024;

inline uint32_t ClampWireSegments(int32_t segments)
{
    return uint32_t(std::clamp(segments, kMinWireSegments, kMaxWireSegments));
}

// Degrees to radians, as the wireframes and bounds turn their sample angles.
inline constexpr double kWireDegreesToRadians = 0.01745329251994;
