// The context of graphics interface 16: lines, frames and filled rectangles with OpenGL into the
// rendering context current on the calling thread, in a pixel-exact projection of the canvas: x to
// the right, y downward, (0, 0) at the top-left of the clipping rectangle, which moves the origin as
// well as limiting drawing. It makes no rendering context of its own. Points, ellipses, bitmaps and
// text are not supported; the transform and the origin do not move drawing.
#pragma once

#include "framework/windowing/graphics/GfxContext.h"

class CGfxGLContext : public CGfxContext {
public:
    CGfxGLContext() = default;
    ~CGfxGLContext() override = default;

    // Viewport and projection for the canvas's local rectangle, depth test off, model-view reset.
    [[nodiscard]] int32_t Create(CCanvas* canvas) override;
    // Unbinds the canvas only; no OpenGL state changes.
    [[nodiscard]] int32_t Destroy() override;
    [[nodiscard]] int32_t Line(const C2Vector& from, const C2Vector& to) override;
    [[nodiscard]] int32_t FrameRect(const CRect& rect) override;
    // The solid brush's colour, opaque black for another brush; 1 without a brush.
    [[nodiscard]] int32_t FillRect(const CRect& rect) override;
    [[nodiscard]] int32_t GetClippingRect(CRect& out) override;
    // Redirects viewport and projection to the rectangle, valid or not.
    [[nodiscard]] int32_t SetClippingRect(const CRect& rect) override;
    [[nodiscard]] int32_t GetOrigin(C2Vector& out) override;
    [[nodiscard]] int32_t SetOrigin(const C2Vector& point) override;

protected:
    void SetupViewport(const CRect& rect);
    void Setup2DProjection(const CRect& rect);

private:
    // The pen's colour, or the default pen's.
    void PenColor_() const;

    C2Vector m_origin;
    CRect m_clip;
};
