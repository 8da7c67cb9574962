// Slots 140-142, 144, 145, 149 and 151 of the host callback block: pictures of the program's picture
// list loaded, made, deleted, locked for a plug-in and released, and map pictures saved. File
// specifications are zero-terminated paths.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

void FillPictureCallbacks(QVHostCallbacks& block);

// Slot 151: the map's picture written to path by its extension (".bmp" with option 0 when empty).
// 10019 without a map, 10020 without a path, 10021 when the picture is not one of the list.
int32_t SaveMapPicture(const QVMapDescriptor* map, const char* path);
// The extension a map is saved with.
const char* MapExtension(const QVMapDescriptor& map, char (&out)[QV_FORMAT_EXTENSION_SIZE + 1]);

// Positions LoadPicture probes for a non-zero alpha before it makes an image opaque.
static constexpr uint32_t kAlphaProbes = 10000;
