// Fixed-pitch text for diagnostics: the monospace face fontconfig finds ("Terminal" here), 10 pixels
// high, set with Cairo into an ARGB surface. Lines break at the box's right edge before the word that
// would pass it (a word longer than a line breaks where it must) and at line feeds; "&" shows as it
// is. Nothing is drawn outside the box or the surface's clip rectangle.
#pragma once

#include "platform/WinGeometry.h"

#include <cstdint>

class CArgbSurface;

namespace px {

inline constexpr double kFixedTextPixels = 10.0;

// Draws the text (system encoding) in the colour (0x..RRGGBB, drawn opaque) from the box's top left.
void DrawFixedText(CArgbSurface& surface, const tagRECT& box, const char* text, uint32_t rgb);
// Gives back what drawing kept (Cairo's faces, fontconfig's configuration) once text was drawn; the
// window system calls it when video stops.
void ReleaseFixedTextFaces();

} // namespace px
