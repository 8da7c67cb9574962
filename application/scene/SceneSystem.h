// Start-up and shut-down of the scene classes, run once by the application: before any document
// exists and after the palettes are gone.
#pragma once

#include <cstdint>

// The name every new material takes; filled from the interface resources at start-up.
inline constexpr uint32_t kDefaultMaterialNameSize = 256;
extern char DefaultMaterialName[kDefaultMaterialNameSize];

// The shared geometry, then the display kernel, the noise lattice and the default material name.
// The geometry's or the kernel's error stops it; the kernel is not started when the geometry fails.
[[nodiscard]] int32_t StartSceneSystem();
// Frees the shared geometry and stops the display kernel; 0.
int32_t StopSceneSystem();
