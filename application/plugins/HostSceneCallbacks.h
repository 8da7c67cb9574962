// Slots 250-256, 277-282 and 328-334 of the host callback block: timelines and keys, the selection
// and groups, the sky's colours (its plain background colour, its ambient colour and intensity),
// the default ground and the sky's stars.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillSceneCallbacks(QVHostCallbacks& block);
