// The real-time display kernel behind the interactive previews, over fixed-function OpenGL on Mesa.
// Kinds 0, 1, 2 and 7 are available, all served by the one GL kernel (CContextBase); the kind only
// selects what its capabilities answer: the overlay stage and pixel drawing of 0 and 7, the
// GDI-painted handles of 2, the line width and hint of 1. Any other kind is not available. One
// default context exists at a time. Main thread only.
#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>

class CArgbSurface;
class CContextBase;

// The kernel's environment of managed objects. Kind 5 is the GL names of the textures: deleting them
// all leaves every texture's texels, so a texture makes its name again when next drawn.
class CSableEnv {
public:
    // How many objects of the kind were deleted; 0 for a kind the environment does not manage.
    int32_t DeleteAll(int32_t kind);
};

class CSable {
public:
    // 0 on success; any other value is the start-up's failure.
    static int32_t Initialize(int32_t mode);
    // Destroys the default context and unloads every kind.
    static void Terminate();
    static bool IsRunning();
    // How often Initialize was called since the program started.
    static uint32_t StartCount();

    static bool IsContextAvailable(int32_t kind);
    static bool IsContextLoaded(int32_t kind);
    // Marks an available kind loaded; false for another kind.
    static bool LoadDLL(int32_t kind);
    static void UnloadDLL(int32_t kind);
    // The default context of the kind on the window's surface (replacing the one there is), or null
    // for a kind that is not available, an unknown window, or when Mesa cannot make one. The
    // surface argument must be 0 and the depth 32. The kernel owns the context.
    static CContextBase* CreateDefaultContext(int32_t kind, px::Window window, int32_t surface, int32_t bits);
    // The same on a surface of the caller's (not owned; it must outlive the context).
    static CContextBase* CreateDefaultContext(int32_t kind, CArgbSurface* surface);
    static void DestroyDefaultContext();
    static CContextBase* DefaultContext();

    static CSableEnv sableenv;
};
