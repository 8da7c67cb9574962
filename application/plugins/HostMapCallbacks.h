// Slots 146, 148 and 150 of the host callback block: the channel maps an object can supply, their
// file names and the saving of the rendered maps beside a target file. A set of map descriptors is
// ten, one per material channel 0, 1, 2, 4, 5, 6, 7, 8, 9 and 10, and an optional height map.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillMapCallbacks(QVHostCallbacks& block);
