// Sampling a procedural texture at a hit. Until the evaluation is built the texture produces no
// result, so a material keeps its own colour and value.
#include "application/materials/texture/3dTexture.h"

void C3dTexture::Sample(STextureSample& sample, const double* /*normal*/)
{
    sample.valid = 0;
}
