// The framework's drawing surface, one top-level window of its own. So far only what the toolkit's
// canvas list calls: a plain canvas is not reference-counted (AddRef and Release answer 1) and is of
// type 1.
#pragma once

#include "framework/windowing/messages/MsgTarget.h"

#include <cstdint>

class CCanvas : public CMsgTarget {
public:
    CCanvas() = default;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;
    ~CCanvas() override;

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }

    // True for type 1; derived canvases add their own.
    virtual bool IsOfType(uint32_t type) const { return type == kCanvasType; }

    static constexpr uint32_t kCanvasType = 1;
};
