// The terrain editor's raw export: a terrain's 16-bit elevations in a file of their own, for other
// programs. The file holds the grid size n twice as little-endian 16-bit words, then the rows from
// the last (n - 1) to the first, each from column 0 to n - 1, every elevation as it is, low byte
// first: 4 + 2 n^2 bytes, with the row the editor's 2D preview shows at its top first.
#pragma once

#include <cstdint>

class C3dHeightField;
class CFileSp;
class CUICmFunction;

// Writes the file into a temporary file beside the target and renames it over the target, so that
// an existing file is only ever replaced by a complete one. 0; 9 when the elevations cannot be held
// (nothing is written); -34 when the volume is full and -36 for any other failed create, write,
// close or rename, with the temporary file removed.
[[nodiscard]] int32_t WriteRawElevations(const C3dHeightField& terrain, const CFileSp& target);

// The export command: the save dialog (".raw", "terrain.raw", starting in the folder of the last raw
// export when the preferences file was read), with the busy pointer shown and the interface's
// modality level raised while it is open; the chosen folder remembered, then the file written.
// 0; 24 when the dialog is cancelled (the folder is not remembered); the writer's codes. A folder
// that cannot be remembered is told once and the export goes on.
[[nodiscard]] int32_t ExportRawTerrain(const C3dHeightField& terrain, CUICmFunction* commands);

// For tests: asked before each write (0 the size words, 1 + k the k-th row written) for an errno
// value to fail that write with, 0 to let it through. Null removes the function.
using RawWriteFault = int (*)(int32_t write);
void SetRawWriteFault(RawWriteFault fault);
