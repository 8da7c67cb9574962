/*
 * Base answers for both image operations: failure, with the image left untouched.
 */
#include "framework/windowing/graphics/GfxBitmap.h"

#include "framework/foundation/ResultCodes.h"

int32_t CGfxBitmap::InitFromCImage(CImage&)
{
    return kErrGeneric;
}

int32_t CGfxBitmap::AttachToCImage(CImage&)
{
    return kErrGeneric;
}
