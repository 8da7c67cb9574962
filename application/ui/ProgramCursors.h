// The program's own module of built-in cursors: "CURSOR" resources, each a px::ColourCursor, found by
// number (SetPointerKind) or by a "#<number>" name (SetPointerByName) once the application has
// registered the module at start-up. Its table is drawn at build time from data/src/cursors/cursors.txt
// (t55art cursors): 107 the marker pen, 119 the eyedropper, and the pointer shapes of the views' drags
// and hovers.
#pragma once

#include <cstdint>

struct SResModule;

// The screen marker's pen and the colour swatches' eyedropper.
constexpr int32_t kMarkerPenCursor = 107;
constexpr int32_t kEyedropperCursor = 119;
// Hands (Space held): open, with Option, with Command and Option, with Command.
constexpr int32_t kOpenHandCursor = 108;
constexpr int32_t kHandOptionCursor = 115;
constexpr int32_t kHandCommandOptionCursor = 120;
constexpr int32_t kHandCommandCursor = 121;
// Two-headed arrows, vertical and horizontal (a drag bound by the keys), and the four-headed arrow
// (a free drag, the trackball).
constexpr int32_t kVerticalArrowsCursor = 110;
constexpr int32_t kHorizontalArrowsCursor = 112;
constexpr int32_t kFourArrowsCursor = 124;
// The arrow with a badge: the axes X, Y and Z, two nested squares (uniform scaling), a diagonal
// arrow (Command), a turning arrow (Option and Control).
constexpr int32_t kArrowXCursor = 114;
constexpr int32_t kArrowYCursor = 111;
constexpr int32_t kArrowZCursor = 123;
constexpr int32_t kArrowSquaresCursor = 116;
constexpr int32_t kArrowDiagonalCursor = 117;
constexpr int32_t kArrowTurnCursor = 122;
// The magnifier over the rendered image and the render brush.
constexpr int32_t kMagnifierCursor = 118;
constexpr int32_t kRenderBrushCursor = 130;

const SResModule* ProgramCursorModule();
