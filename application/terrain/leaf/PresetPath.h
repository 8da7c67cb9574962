// The files of leaf and tree-shape presets: "presets/<name>" in the program's folder. Names that
// would leave that folder (a separator or "..") are refused with -120.
#pragma once

#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

[[nodiscard]] int32_t ResolvePresetPath(const char* fileName, CFileSp& spec);
// The whole preset file fileName names, read into block, which is resized to the file's size.
[[nodiscard]] int32_t ReadPresetFile(const char* fileName, CMemBlock& block);
// The size first bytes of block as the whole file spec names, created with type when missing.
[[nodiscard]] int32_t WritePresetFile(
    const CFileSp& spec, const char* type, const CMemBlock& block, uint32_t size);
