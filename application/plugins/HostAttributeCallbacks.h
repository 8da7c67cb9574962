// Slots 96 and 97 of the host callback block: an object's placement, hierarchy, flag words, bounds
// and material values by attribute selector. Values are arrays of 32-bit words (floats or words),
// bounds six doubles.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillAttributeCallbacks(QVHostCallbacks& block);
