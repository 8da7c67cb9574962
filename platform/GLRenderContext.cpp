/*
 * Binds an off-screen OSMesa context to a surface so that OpenGL draws straight into its pixels.
 * Create only makes the context; MakeCurrent attaches the pixels and must succeed before any
 * drawing.
 */
#include "platform/GLRenderContext.h"

#include "platform/ArgbSurface.h"

#include <GL/osmesa.h>
#include <new>

CGLRenderContext* CGLRenderContext::Create(CArgbSurface* surface)
{
    if (!surface)
        return nullptr;
    // Blue, green, red, alpha bytes are the surface's 0xAARRGGBB words in memory.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 0, 0, 0, nullptr);
    if (!context)
        return nullptr;
    auto* made = new (std::nothrow) CGLRenderContext;
    if (!made) {
        OSMesaDestroyContext(context);
        return nullptr;
    }
    made->m_context = context;
    // Borrowed, not owned: the surface must outlive its use here.
    made->m_surface = surface;
    return made;
}

CGLRenderContext::~CGLRenderContext()
{
    OSMesaDestroyContext(static_cast<OSMesaContext>(m_context));
}

bool CGLRenderContext::MakeCurrent()
{
    if (m_surface->Width() < 1 || m_surface->Height() < 1)
        return false;
    // Address and size are handed over here, so a resized surface needs another MakeCurrent.
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(m_context), m_surface->Row(0), GL_UNSIGNED_BYTE,
            m_surface->Width(), m_surface->Height()))
        return false;
    // The first row in memory is the top of the picture.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    return true;
}

void CGLRenderContext::Finish()
{
    // glFinish acts on whichever context is current, so it is called only when that is this one.
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(m_context))
        glFinish();
}

void CGLRenderContext::ReleaseCurrent()
{
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}
