// A picture as a graphics context's DrawBitmap takes it, made for one graphics interface: a converted
// copy of an image, or a reference to an image the context blits directly (attached; not owned, it
// must outlive the bitmap's use). Made by XTCreateGfxBitmap with one reference; never copied.
#pragma once

#include "framework/windowing/graphics/GfxObject.h"

#include <cstdint>

class CImage;

class CGfxBitmap : public CGfxObject {
public:
    // Graphics interface identifiers.
    enum : uint32_t { kGfxGDI = 1, kGfxGDIPlus = 4, kGfxOpenGL = 16 };

    CGfxBitmap(const CGfxBitmap&) = delete;
    CGfxBitmap& operator=(const CGfxBitmap&) = delete;
    ~CGfxBitmap() override = default;

    uint8_t IsOfType(const uint32_t& type) const override
    {
        return type == kTypeBitmap || CGfxObject::IsOfType(type);
    }
    // Here 1 (not supported).
    [[nodiscard]] virtual int32_t InitFromCImage(CImage& image);
    [[nodiscard]] virtual int32_t AttachToCImage(CImage& image);
    // Here 0.
    virtual uint32_t TargetGfxInterface() const { return 0; }

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint8_t IsAttachedToCImage() const { return m_attached; }
    CImage* AttachedCImage() const { return m_image; }

protected:
    CGfxBitmap() = default;
    void SetSize_(uint32_t width, uint32_t height)
    {
        m_width = width;
        m_height = height;
    }
    void Attach_(CImage* image)
    {
        m_image = image;
        m_attached = 1;
    }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t m_attached = 0;
    CImage* m_image = nullptr;
};
