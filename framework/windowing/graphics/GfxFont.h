// A font for graphics contexts: one text style. Changing the style through FoStyle does not raise
// the version.
#pragma once

#include "framework/imaging/text/FoStyle.h"
#include "framework/windowing/graphics/GfxObject.h"

class CGfxFont : public CGfxObject {
public:
    // 12 pixels on both diagonal entries, opaque black, alpha setting 0, no font.
    CGfxFont() = default;
    // Storage kind and the whole style; count and version 0.
    CGfxFont(const CGfxFont& other) = default;
    ~CGfxFont() override = default;

    uint8_t IsOfType(const uint32_t& type) const override
    {
        return type == kTypeFont || CGfxObject::IsOfType(type);
    }
    // Gives the style the outline font of that name in the application's resource environment:
    // 16 for a null name, 1 without an environment, else the style's answer.
    [[nodiscard]] virtual int32_t Create(const char* name);

    CFoStyle& FoStyle() { return m_style; }
    const CFoStyle& FoStyle() const { return m_style; }

private:
    CFoStyle m_style;
};
