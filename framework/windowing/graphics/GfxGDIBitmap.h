// A bitmap of the GDI interface: a bottom-up 32-bit section holding a premultiplied copy of an
// image, or an attached image.
#pragma once

#include "framework/foundation/PoolCreate.h"
#include "framework/windowing/graphics/GfxBitmap.h"

#include <cstdint>

class CGdiSection;

class CGfxGDIBitmap : public CGfxBitmap {
public:
    ~CGfxGDIBitmap() override;

    // Replaces the section by a converted copy of the whole image: rows bottom up, colours multiplied
    // by alpha. 0, or 1 when the image cannot be held or the section made (no section then).
    [[nodiscard]] int32_t InitFromCImage(CImage& image) override;
    // Records the image; size and section stay; 0.
    [[nodiscard]] int32_t AttachToCImage(CImage& image) override;
    uint32_t TargetGfxInterface() const override { return kGfxGDI; }
    CGdiSection* BitmapHandle() const { return m_section; }

    // kErrNone with made set to a new bitmap, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t New(CGfxGDIBitmap*& made);

protected:
    friend int32_t PoolCreate<>(CGfxGDIBitmap*& made);
    CGfxGDIBitmap() = default;
    // Deletes the section.
    void Destroy();
    // The conversion shared with the alpha-blending bitmap.
    [[nodiscard]] int32_t Convert_(CImage& image);

private:
    CGdiSection* m_section = nullptr;
};
