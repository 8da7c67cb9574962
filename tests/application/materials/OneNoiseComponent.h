// A texture of one value component of three-dimensional noise of type 6, for tests and benchmarks.
#pragma once

#include "application/materials/texture/3dTexture.h"

// Makes texture's data one value component of that noise at scale on every axis.
inline C3dTexture::SData& SetOneNoiseComponent(C3dTexture& texture, float scale)
{
    C3dTexture::SData& d = texture.Data();
    d.count = 1;
    d.outputFlags = C3dTexture::kOutputValue;
    CTextureComponent& c = d.components[0];
    c.outputMask = CTextureComponent::kOutputValue;
    c.noiseCode = 6 << 2 | 2;
    c.scale[0] = c.scale[1] = c.scale[2] = scale;
    return d;
}
