#include "framework/windowing/graphics/GfxGDIPLUSBitmap.h"

CGfxGDIPLUSBitmap* CGfxGDIPLUSBitmap::New()
{
    return new CGfxGDIPLUSBitmap;
}

int32_t CGfxGDIPLUSBitmap::InitFromCImage(CImage& image)
{
    return Convert_(image);
}
