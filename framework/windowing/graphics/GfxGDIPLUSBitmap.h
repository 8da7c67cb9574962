// A bitmap of the alpha-blending interface: the GDI bitmap's premultiplied section, blended by its
// per-pixel alpha when drawn.
#pragma once

#include "framework/windowing/graphics/GfxGDIBitmap.h"

class CGfxGDIPLUSBitmap : public CGfxGDIBitmap {
public:
    ~CGfxGDIPLUSBitmap() override = default;

    [[nodiscard]] int32_t InitFromCImage(CImage& image) override;
    uint32_t TargetGfxInterface() const override { return kGfxGDIPlus; }

    static CGfxGDIPLUSBitmap* New();

protected:
    CGfxGDIPLUSBitmap() = default;
};
