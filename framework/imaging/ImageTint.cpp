/*
 * Recolours an image in place by replacing each pixel's low 24 bits with those of an entry in a
 * 256-entry table made from a gradient. The colour overload builds a temporary gradient in the
 * application's spool environment, colorizes it and passes it to the gradient overload.
 */
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/SpoolEnv.h"

#include <cstdint>

// A gradient whose table cannot be held gives no table to tint from: the image is left alone.
bool CImage::TintIVs(CSpGradient& gradient)
{
    CImVector table[256];
    if (!gradient.CvtTo256x32(table))
        return false;
    if (ActiveArea().Empty())
        return true;
    const CImNavigator nav(this, {.changed = true});
    if (!nav.IsValid())
        return false;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* row = nav.Row(y);
        // The masks keep the pixel's own top byte: 0x80112233 with table entry 0xFF405060 becomes
        // 0x80405060.
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            row[x] = CImVector((row[x].Get() & 0xFF000000) | (table[row[x].G_()].Get() & 0x00FFFFFF));
    }
    return true;
}

bool CImage::TintIVs(const CImVector& color)
{
    CSpoolEnv* env = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!env)
        return false;
    CSpGradient ramp {CGradCreation(env)};
    return ramp.IsValid() && ramp.Colorize(color) && TintIVs(ramp);
}
