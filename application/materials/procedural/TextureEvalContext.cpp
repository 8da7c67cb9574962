#include "application/materials/procedural/TextureEvalContext.h"

#include "application/noise/lattice/NoiseLattice.h"

STextureEvalContext& TextureEvalContext()
{
    thread_local STextureEvalContext context;
    return context;
}

// The permutation and the ripple centres are fixed tables (the ripple seed is 0, which leaves the
// centres as tabled); the noise library's lattice behind types 27-48 is built on the first call.
void InitNoiseTables()
{
    InitNoiseLattice();
    STextureEvalContext& context = TextureEvalContext();
    context.m_TextureSlope = 0.0;
    context.m_TextureHeight = 0.0;
    context.m_TextureSide = 0.0;
}
