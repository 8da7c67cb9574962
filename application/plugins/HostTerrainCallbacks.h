// Slots 172-180 of the host callback block: a terrain's grid size and elevations, read, written,
// locked for a plug-in and rebuilt after a change.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillTerrainCallbacks(QVHostCallbacks& block);
