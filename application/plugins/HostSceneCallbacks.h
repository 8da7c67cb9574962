// Slots 250-256, 277-282 and 331-334 of the host callback block: timelines and keys, the selection
// and groups, the default ground and the sky's stars.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillSceneCallbacks(QVHostCallbacks& block);
