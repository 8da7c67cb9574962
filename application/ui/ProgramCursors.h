// The program's own module of built-in cursors: "CURSOR" resources, each a px::ColourCursor, found by
// number (SetPointerKind) or by a "#<number>" name (SetPointerByName) once the application has
// registered the module at start-up. Its table is drawn at build time from data/src/cursors/cursors.txt
// (t55art cursors): 107 the marker pen, 119 the eyedropper.
#pragma once

#include <cstdint>

struct SResModule;

// The screen marker's pen and the colour swatches' eyedropper.
constexpr int32_t kMarkerPenCursor = 107;
constexpr int32_t kEyedropperCursor = 119;

const SResModule* ProgramCursorModule();
