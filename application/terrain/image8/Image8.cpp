/*
 * Keeps a 256-colour palette beside a grid of one-byte pixels and draws the pixels through it onto
 * a 32-bit surface. Colours are set in m_palette and copied by UpdatePlatformColors into the
 * bitmap block, the only table that drawing reads. Blit holds the image through a
 * CIm8PlatformData, and BlitRect then clips the rectangles and copies the pixels.
 */
#include "application/terrain/image8/Image8.h"

#include "application/terrain/image8/Im8PlatformData.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <new>

CImage8::CImage8(const CSgCreationT<CImVector8>& creation, const CSuParms& parms)
    : CSpoolGridT<CImVector8>(creation, parms)
{
    SetGreyPalette_();
    // The constructor cannot answer a failure, so the flag keeps whether the bitmap block could be
    // made.
    m_platformReady = AllocPlatform();
}

CImage8::CImage8(const CSgCreationT<CImVector8>& creation)
    : CSpoolGridT<CImVector8>(creation)
{
    SetGreyPalette_();
    m_platformReady = AllocPlatform();
}

CImage8::~CImage8() = default;

void CImage8::SetGreyPalette_()
{
    // The multiplication repeats the level in three bytes: 128 gives 0x808080.
    for (uint32_t i = 0; i < 256; ++i)
        m_palette[i] = CImVector(i * 0x010101u);
}

bool CImage8::AllocPlatform()
{
    if (!m_bitmapInfo) {
        m_bitmapInfo.reset(new (std::nothrow) SIm8BitmapInfo());
        if (!m_bitmapInfo)
            return false;
    }
    // A repeated call keeps the existing block but still turns the palette back to grey, dropping
    // colours set since.
    SetGreyPalette_();
    return UpdatePlatformColors();
}

bool CImage8::UpdatePlatformColors()
{
    if (!m_bitmapInfo)
        return false;
    for (uint32_t i = 0; i < 256; ++i) {
        RGBQUAD& q = m_bitmapInfo->bmiColors[i];
        q.rgbBlue = uint8_t(m_palette[i].B_());
        q.rgbGreen = uint8_t(m_palette[i].G_());
        q.rgbRed = uint8_t(m_palette[i].R_());
        q.rgbReserved = 0;
    }
    return true;
}

int32_t CImage8::SetPaletteEntry(int32_t index, const CImVector& colour, bool update)
{
    if (index < 0 || index > 255)
        return kErrParam;
    m_palette[index] = colour;
    // With update false the new colour stays out of the drawing until UpdatePlatformColors runs,
    // so a series of entries can be set and copied once at the end.
    if (update && !UpdatePlatformColors())
        return 1;
    return 0;
}

bool CImage8::Resize(uint32_t width, uint32_t height, uint32_t bytesPerRow, const SResizing& how)
{
    // The unit size is fixed at 1 byte, which the pixel loop in BlitRect depends on.
    if (!CSpoolGrid::Resize(1, width, height, bytesPerRow, how))
        return false;
    SetActiveArea(ActiveArea());
    return true;
}

bool CImage8::Resize(uint32_t, uint32_t, uint32_t, uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CImage8::Resize(): illegal call to overloaded method");
}

bool CImage8::Resize(uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CImage8::Resize(): illegal call to overloaded method");
}

bool CImage8::Swap(CSpoolGrid&)
{
    Fatality_(__FILE__, __LINE__, "CImage8::Swap(): illegal call to overloaded method");
}

bool CImage8::Blit(CArgbSurface* dc)
{
    return Blit(dc, ActiveArea(), LogicalActiveArea());
}

bool CImage8::Blit(CArgbSurface* dc, const CiRect& source, const CiRect& destination)
{
    CIm8PlatformData data(this);
    if (!data.IsValid())
        return false;
    // The hold in data lasts until this function returns, so the pixels stay in memory during the
    // copy. True means that the image was held, even if clipping left nothing to draw.
    BlitRect(data, dc, source, destination);
    return true;
}

void CImage8::BlitRect(
    CIm8PlatformData& data, CArgbSurface* dc, const CiRect& source, const CiRect& destination)
{
    if (!dc)
        return;
    const tagRECT& clip = dc->Clip();
    BlitRect(data, dc->Row(0), dc->Width(), CiRect(clip.top, clip.left, clip.bottom, clip.right), source,
        destination);
}

void CImage8::BlitRect(CIm8PlatformData& data, uint32_t* pixels, int32_t pitch, const CiRect& bounds,
    const CiRect& source, const CiRect& destination)
{
    const CiRect clip = CiRect::Intersection(source, TotalArea());
    if (clip.Empty() || !pixels || !data.IsValid() || data.Image() != this)
        return;
    // The destination's corner moves as the source's did; then both are cut to the target's bounds,
    // in 64 bits so far-off rectangles cannot wrap.
    const int64_t dx = int64_t(destination.left) + (clip.left - source.left);
    const int64_t dy = int64_t(destination.top) + (clip.top - source.top);
    // A source starting at -3 with the destination at 10 is cut to column 0 and moves dx to 13. If
    // the bounds begin at 20, x0 is 20 and reading starts 7 columns further into the source.
    const int64_t x0 = std::max<int64_t>(dx, bounds.left);
    const int64_t y0 = std::max<int64_t>(dy, bounds.top);
    const int64_t x1 = std::min<int64_t>(dx + clip.Width(), bounds.right);
    const int64_t y1 = std::min<int64_t>(dy + clip.Height(), bounds.bottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Converted once per call, so each pixel costs a single look-up; a byte index cannot leave the
    // 256 entries.
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i) {
        const RGBQUAD& q = m_bitmapInfo->bmiColors[i];
        colours[i] = CImVector::MakeRGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    for (int64_t y = y0; y < y1; ++y) {
        const CImVector8* s = At(uint32_t(clip.left + (x0 - dx)), uint32_t(clip.top + (y - dy)));
        // The pitch counts pixels, not bytes, and y is measured from the surface's first row.
        uint32_t* d = pixels + y * pitch;
        for (int64_t x = x0; x < x1; ++x)
            d[x] = colours[*s++];
    }
}
