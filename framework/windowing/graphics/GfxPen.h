// A pen: a colour only, drawn one pixel wide and solid by every context.
#pragma once

#include "framework/windowing/graphics/GfxColor.h"
#include "framework/windowing/graphics/GfxObject.h"

class CGfxPen : public CGfxObject {
public:
    // Mid grey, opaque.
    CGfxPen()
        : m_color(0.5f, 0.5f, 0.5f, 1.0f)
    {
    }
    explicit CGfxPen(const CGfxColor& color)
        : m_color(color)
    {
    }
    // Only the colour: a fresh dynamic pen.
    CGfxPen(const CGfxPen& other)
        : CGfxObject()
        , m_color(other.m_color)
    {
    }
    ~CGfxPen() override = default;

    uint8_t IsOfType(const uint32_t& type) const override
    {
        return type == kTypePen || CGfxObject::IsOfType(type);
    }
    const CGfxColor& Color() const { return m_color; }
    // Raises the version even when the colour stays.
    void SetColor(const CGfxColor& color)
    {
        m_color = color;
        SetDirty();
    }

private:
    CGfxColor m_color;
};
