/*
 * Converts through the inherited Convert_, so both bitmap kinds hold the same premultiplied
 * pixels.
 */
#include "framework/windowing/graphics/GfxGDIPLUSBitmap.h"
#include "framework/foundation/PoolCreate.h"

int32_t CGfxGDIPLUSBitmap::New(CGfxGDIPLUSBitmap*& made)
{
    return PoolCreate(made);
}

int32_t CGfxGDIPLUSBitmap::InitFromCImage(CImage& image)
{
    return Convert_(image);
}
