// A solid brush that counting never deletes.
#pragma once

#include "framework/windowing/graphics/GfxSolidBrush.h"

class CGfxStaticSolidBrush : public CGfxSolidBrush {
public:
    CGfxStaticSolidBrush() { SetStatic(); }
    explicit CGfxStaticSolidBrush(const CGfxColor& color)
        : CGfxSolidBrush(color)
    {
        SetStatic();
    }
    ~CGfxStaticSolidBrush() override = default;
};
