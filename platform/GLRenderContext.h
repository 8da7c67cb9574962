// An OpenGL rendering context for a window, rendered by Mesa off screen (OSMesa) straight into the
// window's ARGB surface with rows top down, so that it works the same with or without a display.
// OpenGL calls go to the context made current on the calling thread; the surface shows what was
// drawn once Finish has run. Main thread only.
#pragma once

#include <cstdint>

class CArgbSurface;

class CGLRenderContext {
public:
    // A context for the surface (not owned; it must outlive the context); null when Mesa cannot
    // make one.
    static CGLRenderContext* Create(CArgbSurface* surface);
    CGLRenderContext(const CGLRenderContext&) = delete;
    CGLRenderContext& operator=(const CGLRenderContext&) = delete;
    ~CGLRenderContext();

    // Binds the context to the surface's pixels at its present size; false for an empty surface or
    // when Mesa refuses.
    bool MakeCurrent();
    // Completes every drawing call, so the surface holds the picture.
    void Finish();
    // No context is current afterwards.
    static void ReleaseCurrent();
    CArgbSurface* Surface() const { return m_surface; }

private:
    CGLRenderContext() = default;

    void* m_context = nullptr;
    CArgbSurface* m_surface = nullptr;
};
