// Slots 0-18, 201, 206 and 303-307 of the host callback block: the document, the host's version and
// folders, memory, the refusing callback, paint messages and the format table. Memory, version,
// folder and format slots work on any thread.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillCoreCallbacks(QVHostCallbacks& block);
