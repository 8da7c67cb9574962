/*
 * Holds an image and fills in its bitmap header from the grid's current size. The image pointer
 * and valid flag are set last, so an early return leaves the object invalid.
 */
#include "application/terrain/image8/Im8PlatformData.h"

#include "application/terrain/image8/Image8.h"

CIm8PlatformData::CIm8PlatformData(CImage8* image, const SReleasing& release, CHolder::ErrorProc errorProc)
    : m_holder(image, release, errorProc, true)
{
    if (!image || !m_holder.IsHeld() || !image->BitmapInfo())
        return;
    BITMAPINFOHEADER& h = image->BitmapInfo()->bmiHeader;
    h = BITMAPINFOHEADER();
    h.biSize = px::kBitmapInfoHeaderBytes;
    h.biWidth = int32_t(image->UnitsPerRow());
    // A negative height marks top-down rows: 5 rows give -5.
    h.biHeight = -int32_t(image->TotalRows());
    h.biPlanes = 1;
    h.biBitCount = uint16_t(8 * image->BytesPerUnit());
    h.biCompression = BI_RGB;
    m_image = image;
    m_valid = true;
}

CIm8PlatformData::~CIm8PlatformData() = default;
