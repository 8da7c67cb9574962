// A brush that counting never deletes.
#pragma once

#include "framework/windowing/graphics/GfxBrush.h"

class CGfxStaticBrush : public CGfxBrush {
public:
    CGfxStaticBrush() { SetStatic(); }
    ~CGfxStaticBrush() override = default;
};
