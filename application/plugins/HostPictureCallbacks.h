// Slots 140-145, 149 and 151 of the host callback block: pictures of the program's picture list
// loaded, made, deleted, put on an object's material channels as picture textures, locked for a
// plug-in and released, and map pictures saved. File specifications are zero-terminated paths.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

class C3dCImage;
class CImage;

void FillPictureCallbacks(QVHostCallbacks& block);

// Slot 151: the map's picture written to path by its extension (".bmp" with option 0 when empty).
// 10019 without a map, 10020 without a path, 10021 when the picture is not one of the list.
int32_t SaveMapPicture(const QVMapDescriptor* map, const char* path);
// The extension a map is saved with.
const char* MapExtension(const QVMapDescriptor& map, char (&out)[QV_FORMAT_EXTENSION_SIZE + 1]);

// Whether the handle is a picture of the program's picture list.
bool IsListPicture(const void* handle);
// Slot 149: every descriptor's picture (and the height map's) released and deleted; 10019 without
// descriptors.
[[nodiscard]] int32_t ReleaseMapPictures(QVMapDescriptor* maps, QVMapDescriptor* heightMap);
// A new picture of the global list with a copy of image's pixels, made opaque when no probed pixel
// has alpha; 10002 when it cannot be made.
[[nodiscard]] int32_t AddListPicture(CImage& image, const char* name, C3dCImage*& out);
// The picture's pixels held for the plug-in until it is unlocked or deleted, and the record's
// valid byte, size, pixel address and handle filled (not its name); 10002 when it cannot be held.
[[nodiscard]] int32_t HoldListPicture(C3dCImage& picture, QVPictureRecord& record);

// Positions LoadPicture probes for a non-zero alpha before it makes an image opaque.
inline constexpr uint32_t kAlphaProbes = 10000;
