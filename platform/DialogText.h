// Text of the drawn dialogs, in UTF-8 (any script the sans face holds, Cyrillic included), set with
// Cairo into an ARGB surface in a sans face found through fontconfig.
#pragma once

#include "platform/WinGeometry.h"

#include <cstdint>

class CArgbSurface;

namespace px {

// Draws the text with its left end at x and its baseline at y, clipped to the rectangle; size in
// pixels.
void DrawDialogText(CArgbSurface& surface, const tagRECT& clip, int32_t x, int32_t y, const char* utf8,
    uint32_t argb, double size);
// The advance of the text in pixels.
int32_t DialogTextWidth(const char* utf8, double size);

} // namespace px
