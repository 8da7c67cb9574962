// The three kinds of the object, material and texture library and what a collection of each stores:
// its file type and extension, and the resource types of its presets, thumbnails and descriptions.
// Every collection file has the creator "Tel6".
#pragma once

#include <cstdint>

enum EPresetKind : int32_t { kMaterialPresets = 0, kObjectPresets = 1, kTexturePresets = 2 };

struct SPresetKind {
    const char* fileType;
    const char* extension;
    const char* recordType;
    const char* thumbnailType;
    const char* descriptionType;
};

inline constexpr const char* kPresetCreator = "Tel6";
inline constexpr int32_t kPresetKindCount = 3;

// The kind's row; a value outside the three gives the materials' row.
const SPresetKind& PresetKind(int32_t kind);
