// A brush that fills with one colour.
#pragma once

#include "framework/windowing/graphics/GfxBrush.h"
#include "framework/windowing/graphics/GfxColor.h"

class CGfxSolidBrush : public CGfxBrush {
public:
    // Opaque black.
    CGfxSolidBrush() = default;
    explicit CGfxSolidBrush(const CGfxColor& color)
        : m_color(color)
    {
    }
    ~CGfxSolidBrush() override = default;

    uint8_t IsOfType(const uint32_t& type) const override
    {
        return type == kTypeSolidBrush || CGfxBrush::IsOfType(type);
    }
    const CGfxColor& Color() const { return m_color; }
    // Raises the version even when the colour stays; 0.
    [[nodiscard]] int32_t SetColor(const CGfxColor& color)
    {
        m_color = color;
        SetDirty();
        return 0;
    }

private:
    CGfxColor m_color;
};
