// The context of graphics interface 4: the GDI context with pictures and text blended by their
// per-pixel alpha (AlphaBlend of premultiplied sections) onto what is drawn.
#pragma once

#include "framework/windowing/graphics/GfxGDIContext.h"

class CGfxGDIPLUSContext : public CGfxGDIContext {
public:
    CGfxGDIPLUSContext() = default;
    ~CGfxGDIPLUSContext() override = default;

    // GDI bitmaps are copied opaque, alpha-blending ones blended; 16 for others. The pen and brush
    // selected before are selected again afterwards, whatever happened.
    [[nodiscard]] int32_t DrawBitmap(
        const CGfxBitmap& bitmap, const CRect& source, const CRect& destination) override;
    // The text in the font colour (its alpha unused), blended; a box above or left of the origin is
    // moved to start at 0.
    [[nodiscard]] int32_t DrawTextA(const C2Vector& position, const char* text) override;
};
