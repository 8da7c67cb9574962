// The root of a host canvas's drawn mouse pointers, a host element of its own tree. Drawing the
// pointer over the content comes with rendering.
#pragma once

#include "framework/elements/HoElement.h"

#include <cstdint>

class CPoElement : public CHoElement {
public:
    static constexpr int32_t kPoelCode = 0x706F656C; // 'poel'

    CPoElement(CHoCanvas* canvas, const CElemCreate& create)
        : CHoElement(canvas, create)
    {
    }
    ~CPoElement() override = default;

    int32_t Identity() const override { return kPoelCode; }
};
