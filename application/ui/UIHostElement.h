// The root element of every window of the program: the interface messages of the window's elements
// reach either the window itself or, with bit 0 of their flags, every window through the command
// function.
#pragma once

#include "framework/elements/HoElement.h"

#include <cstdint>

class CUIHostCanvas;

class CUIHostElement : public CHoElement {
public:
    CUIHostElement(CUIHostCanvas* canvas, const CElemCreate& create);
    ~CUIHostElement() override = default;

    // parms is a CUIMessage.
    [[nodiscard]] int32_t Notification(const CCFEntryParms& parms, CElement* element) override;
};
