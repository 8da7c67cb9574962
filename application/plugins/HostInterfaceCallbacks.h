// Slots 207-213 of the host callback block: a plug-in's interface messages sent and posted through
// the document window's command function, its handler registrations, and the interface's suspend
// count.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillInterfaceCallbacks(QVHostCallbacks& block);
