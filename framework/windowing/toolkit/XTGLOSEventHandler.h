// The handler of an OpenGL toolkit canvas: a rendering context on the window's surface, each paint
// cleared to transparent black, drawn by the canvas's messages and finished into the surface.
#pragma once

#include "framework/windowing/toolkit/XTOSEventHandler.h"

class CArgbSurface;
class CGLRenderContext;

class CXTGLOSEventHandler : public CXTOSEventHandler {
public:
    CXTGLOSEventHandler() = default;
    ~CXTGLOSEventHandler() override;

    [[nodiscard]] int32_t PostCreate(CXTCanvas* canvas) override;
    [[nodiscard]] int32_t OnPaint(int32_t& result) override;
    [[nodiscard]] int32_t OnDestroy(int32_t& result) override;
    // The rendering context on the canvas's device context; 1 without a canvas or when none is made.
    [[nodiscard]] virtual int32_t SetupOpenGL();
    // 1 without a canvas or a rendering context.
    [[nodiscard]] virtual int32_t ReleaseOpenGL();

    CGLRenderContext* RenderContext() const { return m_rc; }

private:
    CGLRenderContext* m_rc = nullptr;
    CArgbSurface* m_dc = nullptr;
};
