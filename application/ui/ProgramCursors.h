// The program's own module of built-in cursors: "CURSOR" resources, each a px::ColourCursor, found by
// number (SetPointerKind) or by a "#<number>" name (SetPointerByName) once the application has
// registered the module at start-up. Its table is drawn at build time from data/src/cursors/cursors.txt
// (t55art cursors): 107 the marker pen, 119 the eyedropper, and the pointer shapes of the views' drags
// and hovers.
#pragma once

#include <cstdint>

struct SResModule;

// The screen marker's pen and the colour swatches' eyedropper.
inline constexpr int32_t kMarkerPenCursor = 107;
inline constexpr int32_t kEyedropperCursor = 119;
// Hands (Space held): open, with Option, with Command and Option, with Command.
inline constexpr int32_t kOpenHandCursor = 108;
inline constexpr int32_t kHandOptionCursor = 115;
inline constexpr int32_t kHandCommandOptionCursor = 120;
inline constexpr int32_t kHandCommandCursor = 121;
// Two-headed arrows, vertical and horizontal (a drag bound by the keys), and the four-headed arrow
// (a free drag, the trackball).
inline constexpr int32_t kVerticalArrowsCursor = 110;
inline constexpr int32_t kHorizontalArrowsCursor = 112;
inline constexpr int32_t kFourArrowsCursor = 124;
// The arrow with a badge: the axes X, Y and Z, two nested squares (uniform scaling), a diagonal
// arrow (Command), a turning arrow (Option and Control).
inline constexpr int32_t kArrowXCursor = 114;
inline constexpr int32_t kArrowYCursor = 111;
inline constexpr int32_t kArrowZCursor = 123;
inline constexpr int32_t kArrowSquaresCursor = 116;
inline constexpr int32_t kArrowDiagonalCursor = 117;
inline constexpr int32_t kArrowTurnCursor = 122;
// The magnifier over the rendered image and the render brush.
inline constexpr int32_t kMagnifierCursor = 118;
inline constexpr int32_t kRenderBrushCursor = 130;

const SResModule* ProgramCursorModule();
