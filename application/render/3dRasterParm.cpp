/*
 * Clears and counts marks in the image's alpha byte. Both methods cut their rectangle to the image
 * and walk it row by row through a navigator, giving up when the image or the navigator is not
 * valid.
 */
#include "application/render/3dRasterParm.h"

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>

namespace {

// The rectangle cut to the image; empty when nothing of it lies on the image.
CiRect ClipToImage(const CImage& image, const CiRect& area)
{
    const CiRect all = image.TotalArea();
    CiRect r(std::max(area.top, all.top), std::max(area.left, all.left), std::min(area.bottom, all.bottom),
        std::min(area.right, all.right));
    // A rectangle empty in either direction becomes all zeros, so callers need to test only the
    // rows. On an image area of (0, 0, 100, 100), the rectangle (10, 120, 20, 130) is cut to left
    // 120 and right 100, and ends as zeros.
    if (r.top >= r.bottom || r.left >= r.right)
        r = CiRect(0, 0, 0, 0);
    return r;
}

} // namespace

C3dRasterParm::C3dRasterParm(CImage* image, const CiRect&)
    : m_pImage(image)
{
}

void C3dRasterParm::ClearAlphaBits(const CiRect& area, uint8_t mask) const
{
    if (!m_pImage || !m_pImage->IsValid())
        return;
    const CiRect r = ClipToImage(*m_pImage, area);
    if (r.top >= r.bottom)
        return;
    CImNavigator nav(m_pImage, &r, {.changed = true});
    if (!nav.IsValid())
        return;
    // Alpha is the top byte: mask 0x80 gives keep 0x7fffffff, which spares the colours and the
    // other alpha bits.
    const uint32_t keep = ~(uint32_t(mask) << 24);
    for (uint32_t row = 0; row < nav.TotalRows(); ++row) {
        CImVector* p = nav.Row(row);
        for (uint32_t col = 0; col < nav.TotalX(); ++col)
            p[col] = p[col].Get() & keep;
    }
}

int32_t C3dRasterParm::CountUnmarkedPixels(const CiRect& area) const
{
    if (!m_pImage || !m_pImage->IsValid())
        return -1;
    const CiRect r = ClipToImage(*m_pImage, area);
    if (r.top >= r.bottom)
        return 0;
    CImNavigator nav(m_pImage, &r);
    if (!nav.IsValid())
        return -1;
    int32_t count = 0;
    for (uint32_t row = 0; row < nav.TotalRows(); ++row) {
        const CImVector* p = nav.Row(row);
        for (uint32_t col = 0; col < nav.TotalX(); ++col)
            count += (p[col].A_() & kRenderedMark) == 0;
    }
    return count;
}
