// Slots 140-142, 144, 145, 149 and 151 of the host callback block: pictures of the program's picture
// list loaded, made, deleted, locked for a plug-in and released, and map pictures saved. File
// specifications are zero-terminated paths.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

void FillPictureCallbacks(QVHostCallbacks& block);

// Positions LoadPicture probes for a non-zero alpha before it makes an image opaque.
static constexpr uint32_t kAlphaProbes = 10000;
