// The five stored skies of the sky and fog palette's dots, one block for the whole program. Every sky
// record carries them, so a scene brings its memories with it.
#pragma once

#include "application/render/sky/SkySettings.h"

#include <cstdint>

struct SSkyMemories {
    static constexpr int32_t kCount = 5;

    CSkySettings records[kCount];
    // Non-zero when the dot holds a stored sky.
    uint32_t set[kCount] = {};
    // The palette's own value per dot.
    uint32_t tags[kCount] = {};

    // Five default records, set words and tags 0.
    void Reset();
    bool operator==(const SSkyMemories& other) const;
};

// The program's block; main thread only.
SSkyMemories& SkyMemories();
