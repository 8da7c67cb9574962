// A bitmap of the alpha-blending interface: the GDI bitmap's premultiplied section, blended by its
// per-pixel alpha when drawn.
#pragma once

#include "framework/foundation/PoolCreate.h"
#include "framework/windowing/graphics/GfxGDIBitmap.h"

class CGfxGDIPLUSBitmap : public CGfxGDIBitmap {
public:
    ~CGfxGDIPLUSBitmap() override = default;

    [[nodiscard]] int32_t InitFromCImage(CImage& image) override;
    uint32_t TargetGfxInterface() const override { return kGfxGDIPlus; }

    // kErrNone with made set to a new bitmap, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t New(CGfxGDIPLUSBitmap*& made);

protected:
    friend int32_t PoolCreate<>(CGfxGDIPLUSBitmap*& made);
    CGfxGDIPLUSBitmap() = default;
};
