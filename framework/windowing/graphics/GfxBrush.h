// A brush; the kind of fill comes from the subclass. A plain brush describes no fill, and no context
// can fill with it.
#pragma once

#include "framework/windowing/graphics/GfxObject.h"

class CGfxBrush : public CGfxObject {
public:
    CGfxBrush() = default;
    ~CGfxBrush() override = default;

    uint8_t IsOfType(const uint32_t& type) const override
    {
        return type == kTypeBrush || CGfxObject::IsOfType(type);
    }

private:
    CGfxBrush(const CGfxBrush&) = default;
};
