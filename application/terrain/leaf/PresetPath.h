// The files of leaf and tree-shape presets: "presets/<name>" in the program's folder. Names that
// would leave that folder (a separator or "..") are refused with -120.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstdint>

[[nodiscard]] int32_t ResolvePresetPath(const char* fileName, CFileSp& spec);
