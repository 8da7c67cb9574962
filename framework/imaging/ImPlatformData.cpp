/*
 * Fills a bitmap header from an image's grid once its hold succeeds; otherwise the header stays
 * zeroed and the object invalid.
 */
#include "framework/imaging/ImPlatformData.h"

#include "framework/imaging/Image.h"

CImPlatformData::CImPlatformData(CImage* image, const SReleasing& release, CHolder::ErrorProc errorProc)
    : m_holder(image, release, errorProc, true)
{
    if (!image || !m_holder.IsHeld())
        return;
    BITMAPINFOHEADER& h = m_map.bmiHeader;
    h.biSize = px::kBitmapInfoHeaderBytes;
    h.biWidth = int32_t(image->UnitsPerRow());
    // A negative height means top-down rows: 480 rows give -480.
    h.biHeight = -int32_t(image->TotalRows());
    h.biPlanes = 1;
    h.biBitCount = uint16_t(image->BytesPerUnit() * 8);
    h.biCompression = BI_RGB;
    m_image = image;
    m_valid = true;
}

CImPlatformData::~CImPlatformData() = default;
