// The host callback block handed to every plug-in call: filled once when the plug-in tables are made.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

// Every slot null except the progress function (slot 202), DefaultProgressCallback.
void FillHostCallbacks(QVHostCallbacks& block);
