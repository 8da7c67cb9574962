/*
 * Draws and removes the outline by walking the same pixels twice in the same order, saving on the
 * first walk and restoring on the second.
 */
#include "application/ui/Marquee.h"

#include "platform/ArgbSurface.h"

CMarquee::CMarquee(const CiRect& clip)
    : m_clip(clip)
{
}

void CMarquee::Draw(CArgbSurface* dc, const CiRect& rect)
{
    // This must come before m_rect changes, since the old outline is found by the old rectangle.
    Erase(dc);
    if (dc == nullptr)
        return;
    m_rect = rect;
    ForOutline(dc, [this](int32_t x, int32_t y, uint32_t& pixel) {
        m_saved.push_back(pixel);
        if (((x + y) & 1) == 0)
            pixel = kWhite;
    });
    m_drawn = true;
}

void CMarquee::Erase(CArgbSurface* dc)
{
    if (!m_drawn || dc == nullptr)
        return;
    size_t i = 0;
    ForOutline(dc, [this, &i](int32_t, int32_t, uint32_t& pixel) { pixel = m_saved[i++]; });
    m_saved.clear();
    m_drawn = false;
}

template<typename Visit> void CMarquee::ForOutline(CArgbSurface* dc, Visit visit)
{
    const CiRect clip = CiRect::Intersection(m_clip, CiRect(0, 0, dc->Height(), dc->Width()));
    const int32_t right = m_rect.right - 1;
    const int32_t bottom = m_rect.bottom - 1;
    auto at = [&](int32_t x, int32_t y) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            visit(x, y, dc->Row(y)[x]);
    };
    for (int32_t x = m_rect.left; x <= right; ++x) {
        at(x, m_rect.top);
        // A one-row rectangle would otherwise be visited twice, and the second saved value,
        // already white, would stay on the surface after Erase.
        if (bottom != m_rect.top)
            at(x, bottom);
    }
    for (int32_t y = m_rect.top + 1; y < bottom; ++y) {
        at(m_rect.left, y);
        if (right != m_rect.left)
            at(right, y);
    }
}
