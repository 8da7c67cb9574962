// Slots 146-148 and 150 of the host callback block: the channel maps an object can supply, the maps
// rendered into held pictures of the picture list (terrains bake theirs; other objects make none),
// their file names and the saving of the rendered maps beside a target file. A set of map descriptors is
// ten, one per material channel 0, 1, 2, 4, 5, 6, 7, 8, 9 and 10, and an optional height map.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

class C3dObject;

void FillMapCallbacks(QVHostCallbacks& block);

// Slot 146 for any object: the ten descriptors' valid bytes (the maps the object can supply), widths
// and heights; 10024 when the object cannot report.
[[nodiscard]] int32_t ObjectMapSizes(C3dObject& object, QVMapDescriptor* maps);
