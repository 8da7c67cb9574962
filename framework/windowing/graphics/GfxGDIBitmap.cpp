/*
 * Turns an image into a 32-bit GDI section that contexts can copy or blend from. Conversion drops
 * the old section, walks the whole image row by row and stores each pixel premultiplied. Attaching
 * only records the image, without converting anything. The bitmap owns its section and deletes it
 * on destruction.
 */
#include "framework/windowing/graphics/GfxGDIBitmap.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "platform/GdiObjects.h"

namespace {

// Colour channels multiplied by alpha / 255 (the float 1/255 rounded up) and truncated.
uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    // Colour under zero alpha is lost: a text cache fill of 0x0000FF00 becomes 0, plain black.
    if (a == 0)
        return 0;
    if (a == 255)
        return p;
    // Alpha 128 gives about 0.502, so channel 255 becomes 128 and channel 100 becomes 50.
    const float f = float(a) * 0.003921569f;
    const auto scale = [f](uint32_t c) { return uint32_t(float(c) * f); };
    return a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
}

} // namespace

CGfxGDIBitmap::~CGfxGDIBitmap()
{
    Destroy();
}

int32_t CGfxGDIBitmap::New(CGfxGDIBitmap*& made)
{
    return PoolCreate(made);
}

void CGfxGDIBitmap::Destroy()
{
    delete m_section;
    m_section = nullptr;
}

int32_t CGfxGDIBitmap::InitFromCImage(CImage& image)
{
    return Convert_(image);
}

int32_t CGfxGDIBitmap::AttachToCImage(CImage& image)
{
    Attach_(&image);
    return kErrNone;
}

int32_t CGfxGDIBitmap::Convert_(CImage& image)
{
    // Dropped first, so a failed conversion leaves no section rather than a stale one.
    Destroy();
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all);
    if (!nav.IsValid())
        return kErrGeneric;
    BITMAPINFOHEADER header;
    header.biSize = px::kBitmapInfoHeaderBytes;
    header.biWidth = int32_t(nav.TotalX());
    header.biHeight = int32_t(nav.TotalRows());
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    m_section = CGdiSection::Create(header);
    if (!m_section)
        return kErrGeneric;
    SetSize_(nav.TotalX(), nav.TotalRows());
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        const CImVector* src = nav.Row(y);
        uint32_t* dst = m_section->TopRow(int32_t(y));
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            dst[x] = Premultiplied(src[x].Get());
    }
    return kErrNone;
}
