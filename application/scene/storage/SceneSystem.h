// Start-up and shut-down of the scene classes, run once by the application: before any document
// exists and after the palettes are gone.
#pragma once

#include <cstdint>

// The name every new material takes; filled from the interface resources at start-up.
inline constexpr uint32_t kDefaultMaterialNameSize = 256;
extern char DefaultMaterialName[kDefaultMaterialNameSize];

// What the interface starts and stops with the scene classes (the preview screen), installed once at
// start-up; either call may be empty. The start's error stops the scene system's start.
struct SSceneSystemHooks {
    int32_t (*start)() = nullptr;
    int32_t (*stop)() = nullptr;
};

// Replaces both hooks; the previous ones are returned.
SSceneSystemHooks InstallSceneSystemHooks(const SSceneSystemHooks& hooks);

// The shared geometry, then the display kernel, the start hook, the noise lattice and the default
// material name. The geometry's, the kernel's or the hook's error stops it; the kernel is not
// started when the geometry fails.
[[nodiscard]] int32_t StartSceneSystem();
// Frees the shared geometry, runs the stop hook and stops the display kernel; 0.
int32_t StopSceneSystem();
