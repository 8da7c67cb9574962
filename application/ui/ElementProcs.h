// The procedures an element found by name is bound to: its button, heartbeat and key procedures.
// Each one left null clears the element's own, so a binding without any leaves the element answering
// nothing of itself.
#pragma once

#include "framework/elements/Element.h"

struct SElementProcs {
    CElement::FButton button = nullptr;
    CElement::FHeartbeat heartbeat = nullptr;
    CElement::FKey key = nullptr;
};
