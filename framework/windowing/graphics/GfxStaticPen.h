// A pen that counting never deletes: its owner (a local variable, a static member) destroys it.
#pragma once

#include "framework/windowing/graphics/GfxPen.h"

class CGfxStaticPen : public CGfxPen {
public:
    CGfxStaticPen() { SetStatic(); }
    explicit CGfxStaticPen(const CGfxColor& color)
        : CGfxPen(color)
    {
        SetStatic();
    }
    CGfxStaticPen(const CGfxStaticPen& other)
        : CGfxPen(other)
    {
        SetStatic();
    }
    ~CGfxStaticPen() override = default;
};
