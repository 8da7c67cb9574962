// One noise component of a procedural texture: what it outputs (mask bit 0 value, bit 1 colour,
// bit 2 bump vector), its main noise (code, two angles in degrees, three scales), the phase noise
// that displaces its point, a value filter and a colour map, and the two noise records derived from
// them. The gradient flag and the records are derived: the Update functions rebuild them after every
// change of the settings.
#pragma once

#include "application/materials/noise/TextureNoiseBinding.h"
#include "application/materials/texture/TextureRecords.h"

#include <cstdint>

class CTextureComponent {
public:
    static constexpr uint32_t kOutputValue = 0x1;
    static constexpr uint32_t kOutputColor = 0x2;
    static constexpr uint32_t kOutputVector = 0x4;
    // The phase record's matrix entries are scaled by this (1/360).
    static constexpr double kPhaseScale = 0.002777777778;

    // Binds the basis (type (code >> 2) & 63), the dimension (code & 3), the mode and octaves of
    // code into record.
    static void BindFunctions(int32_t code, STextureNoise& record);
    // The main record from the noise code, angles and scales (no angle offset, no extra scale), bound;
    // the gradient flag becomes output mask bit 2.
    void UpdateNoiseRecord();
    // The phase record from the phase settings: 90 degrees added to angle A, entries times 1/360.
    void UpdatePhaseRecord();

    uint32_t outputMask = 0;
    // Derived: output mask bit 2 while gradients are enabled, else 0.
    uint32_t gradientFlag = 0;
    int32_t noiseCode = 0;
    float angle[2] = {};
    float scale[3] = {};
    // Phase code, amount (used times 0.1; 0 = none), angles and scales, in stored order.
    STextureNoiseSettings phase;
    STextureFilter filter;
    STextureColorMap colorMap;
    // Derived.
    STextureNoise noiseRecord;
    STextureNoise phaseRecord;
};
