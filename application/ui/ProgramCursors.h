// The program's own module of built-in cursors: "CURSOR" resources, each a px::ColourCursor, found by
// number (SetPointerKind) or by a "#<number>" name (SetPointerByName) once the application has
// registered the module at start-up. The windows that bring cursors of their own add their entries
// to its table.
#pragma once

struct SResModule;

const SResModule* ProgramCursorModule();
