// The object system's class-wide display geometry: the shared wireframes of every primitive, light
// and camera class, created at start-up, rebuilt when the views' wireframe resolutions change and
// freed at shut-down. Classes take part in a fixed order (sphere, metaball, plane, slab, pyramid,
// cube, cylinder, cone, disc, square, torus, camera, radial light, spot light, round parallel light,
// parallel light, square spot light); each class joins that order when it is built.
#pragma once

#include <cstdint>

// Creates every class's shapes, stopping at the first class that fails with its code.
[[nodiscard]] int32_t CreateObjectGeometry();
// Frees every class's shapes; freeing twice is harmless. Always 0.
[[nodiscard]] int32_t FreeObjectGeometry();
// Rebuilds every class's shapes for the three wireframe resolutions; the first error stops.
[[nodiscard]] int32_t BuildObjectGeometry(int32_t resolution1, int32_t resolution2, int32_t resolution3);
