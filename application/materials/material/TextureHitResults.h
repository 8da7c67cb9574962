// What one hit computes from a material's textures: the sample record that maps and samples one
// texture, and the result of each distinct texture of the material's texture cache. It belongs to the
// caller (one per render worker or per call), never to the material, so that several workers can
// shade hits of one material at once.
#pragma once

#include "application/materials/texture/BaseTexture.h"

#include <cstdint>

// The result of one cache entry's last sample.
struct STextureHitResult {
    float red = 0;
    float green = 0;
    float blue = 0;
    double value = 0;
    double gradient[3] = {};
    uint8_t valid = 0;
};

struct STextureHitResults {
    // 26 triples of three slots: every slot of a material and of its key blend layer can have its own.
    static constexpr int32_t kEntries = 78;

    CBaseTexture::STextureSample sample;
    // The hit's world height over the scene box's top, for the altitude blends.
    double altitudeRatio = 0;
    STextureHitResult entries[kEntries];
};
