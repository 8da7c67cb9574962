// The parameters of the terrain fractal in use: the engine's placement and type, and what the type's
// set-up drew. Every set-up resets the record first and then writes what it used.
#pragma once

#include <cstdint>

struct TerrainFractalParams {
    float scale = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    int32_t type = -1;
    int32_t basis = -1;
    float octaves = 0.0f;
    float H = 0.0f;
    float lacunarity = 0.0f;
    float distortionAmount = 0.0f;
    float distortionSize = 0.0f;
    int32_t distortionBasis = -1;
    float distortionOctaves = 0.0f;
    float distortionH = 0.0f;
    float offset = 0.0f;
    float gain = 0.0f;

    void Reset() { *this = TerrainFractalParams(); }
};
