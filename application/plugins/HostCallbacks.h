// The host callback block handed to every plug-in call: filled once when the plug-in tables are made.
// Its slots are the callbacks of the theme files (HostCoreCallbacks, HostObjectCallbacks, ...); the
// slots between their groups stay null.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

// Zero-fills the block, then enters every callback; slot 202 is DefaultProgressCallback.
void FillHostCallbacks(QVHostCallbacks& block);
