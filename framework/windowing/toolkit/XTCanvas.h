// The window toolkit's canvas: a canvas of type 2 that keeps a real reference count and is held by
// the application's canvas list from its creation on. So far only what the canvas list calls.
#pragma once

#include "framework/windowing/canvas/Canvas.h"

#include <cstdint>

class CXTCanvas : public CCanvas {
public:
    static constexpr uint32_t kXTCanvasType = 2;

    CXTCanvas() = default;
    ~CXTCanvas() override;

    bool IsOfType(uint32_t type) const override { return type == kXTCanvasType || CCanvas::IsOfType(type); }

    // Takes the canvas down and out of the application's canvas list, where the list's reference may
    // delete it; 0, or 1 when the canvas list refused to remove it. Harmless on a canvas already
    // taken down.
    virtual int32_t Destroy() = 0;
};
