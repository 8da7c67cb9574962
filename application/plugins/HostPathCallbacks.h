// Slots 227-229 of the host callback block: the vertices of a path object read and inserted as path
// vertex records.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillPathCallbacks(QVHostCallbacks& block);
