/*
 * Evaluates the combined texture once per grid cell and writes its value into the cell's 16-bit
 * elevation. The red byte of the first map colour sets the blend strength, and the evaluator
 * returns each result through m_data.result.
 */
#include "application/materials/procedural/GridElevationBlend.h"
#include "application/materials/procedural/RoundDownScope.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/Int32Arith.h"
#include "framework/foundation/Navigator.h"

#include <cmath>
#include <cstring>

int32_t C3dTexture::BlendTextureIntoGrid(CNavigator& grid)
{
    const int32_t mode = m_data.colorMap.mode;
    const int32_t strength = GridBlendStrength(m_data.colorMap.colors[0].R_());
    // Mode 0 passes even at zero strength because it overwrites the cell and never uses strength.
    if (mode != 0 && strength == 0)
        return 0;
    m_data.outputFlags = (m_data.outputFlags & ~(kOutputColor | kOutputVector)) | kOutputValue;
    if (grid.BytesPerUnit() < 2 || !grid.B_())
        return 0;

    STextureEvalContext& ctx = TextureEvalContext();
    const CRoundDownScope rounding;
    const uint32_t width = grid.TotalX();
    const bool blends = mode >= 1 && mode <= 13;
    for (uint32_t r = grid.TotalY(); r-- > 0;) {
        // Dividing by width keeps the sampling square: at width 256, row 64 has height 0.75.
        ctx.m_TextureHeight = 1.0 - double(r) / double(width);
        char* row = grid.B_() + size_t(r) * grid.BytesPerRow();
        for (uint32_t i = 0; i < width; ++i) {
            const double u = double(i) / double(width);
            ctx.m_TextureSlope = std::abs(u);
            ctx.m_TextureSide = 1.0 - std::abs(u);
            SData::EvaluateAt(0.2 * u, 0.2 * ctx.m_TextureHeight, 0.0, m_data);
            const int32_t t = Trunc32_(m_data.result.value * 65535.0);
            char* cell = row + size_t(i) * grid.BytesPerUnit();
            uint16_t a = 0;
            std::memcpy(&a, cell, sizeof a);
            // Modes outside 1 to 13 replace the elevation; a value of 0.5 is stored as 32767.
            const uint16_t elevation = uint16_t(blends ? BlendGridElevation(mode, a, t, strength) : t);
            std::memcpy(cell, &elevation, sizeof elevation);
        }
    }
    return 0;
}
