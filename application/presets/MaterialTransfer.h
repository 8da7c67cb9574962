// A material as a preset carries it: the whole bytes of a resource file holding the material (with
// its textures and keys) as the entry of identity 1. Each transfer goes through a resource file of
// its own held in memory (CFileImage), so none touches the disk or leaves anything behind. The
// material given is never renumbered and the process-wide renumbering switch is as before
// afterwards, so later document saves are not affected.
#pragma once

#include <cstdint>
#include <vector>

class C3dMaterial;

// The resource file of a copy of material. 0, or the code of the failing step.
[[nodiscard]] int32_t MaterialToResourceBytes(const C3dMaterial& material, std::vector<char>& bytes);
// Reads the material of identity 1 from such bytes into material, which keeps its own identity. 0, or
// the code of the failing step; material is then as it was.
[[nodiscard]] int32_t MaterialFromResourceBytes(const char* bytes, uint32_t size, C3dMaterial& material);
