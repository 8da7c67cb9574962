// Where a mesh's build steps show their progress when a window of the interface wants it (the mesh
// editor's status line) instead of the framework's progress display. The window installs the two
// calls when it is made; without them, or when they answer false, the mesh keeps its own display.
// Main thread only.
#pragma once

#include <cstdint>

struct SMeshProgressHooks {
    // True when the window shows the step: total steps, and the phase it names.
    bool (*begin)(int32_t total, int32_t phase) = nullptr;
    // One step done; true when the window showed it.
    bool (*step)() = nullptr;
};

// Replaces both hooks; the previous ones are returned.
SMeshProgressHooks InstallMeshProgressHooks(const SMeshProgressHooks& hooks);

// False without a hook or when the window does not take the step.
bool MeshProgressBegin(int32_t total, int32_t phase);
bool MeshProgressStep();
