/*
 * Every paint or copy request is first cut to the canvas's local area, and an empty result ends it
 * as a success. Painting requests then bring the bitmap up to size, lend it to the derived class's
 * DoPaint as WndDC and, where asked, copy the painted clip to the window. Repaint and Erase fall
 * back to the window surface when that route fails, while the Ofs variants just report the
 * failure.
 */
#include "framework/windowing/canvas/OfCanvas.h"

#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

COfCanvas::COfCanvas(
    const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background, int32_t priority)
    : CCanvas(destination, visible, style, background, priority)
    , m_hasOffscreen(CCanvas::IsValid())
{
}

COfCanvas::~COfCanvas()
{
    delete m_bitmap;
    m_bitmap = nullptr;
}

bool COfCanvas::ValidOfs() const
{
    return m_bitmap && m_bitmap->Width() == Local().Width() && m_bitmap->Height() == Local().Height();
}

bool COfCanvas::UpdateOfsBitmap_()
{
    if (!m_hasOffscreen)
        return false;
    if (ValidOfs())
        return true;
    // Deleting first means a failed creation leaves a null bitmap, so the next call tries again
    // instead of using a stale size.
    delete m_bitmap;
    m_bitmap = CArgbSurface::Create(Local().Width(), Local().Height());
    return m_bitmap != nullptr;
}

bool COfCanvas::Clip_(const CiRect* rect, CiRect& clip) const
{
    clip = rect ? CiRect::Intersection(*rect, Local()) : Local();
    return !clip.Empty();
}

void COfCanvas::PaintInto_(CArgbSurface* surface, bool erase, const CiRect& clip)
{
    const tagRECT area = clip;
    surface->SetClip(&area);
    // The previous surface is put back afterwards, so a paint started inside another one leaves
    // the outer one its own target.
    CArgbSurface* previous = WndDC();
    WndDC() = surface;
    m_clip = clip;
    DoPaint(erase, &clip);
    WndDC() = previous;
    surface->SetClip(nullptr);
}

void COfCanvas::Blit_(CArgbSurface* window, const CiRect& clip)
{
    window->SetClip(nullptr);
    const tagRECT area = clip;
    window->CopyFrom(*m_bitmap, area, area.left, area.top);
    px::Present(DestWindow());
}

bool COfCanvas::PaintOffscreen_(const CiRect* rect, const SOffscreenPaint& paint)
{
    CiRect clip;
    if (!Clip_(rect, clip))
        return true;
    if (!UpdateOfsBitmap_())
        return false;
    // The window is looked up before painting, so a missing one fails the call before DoPaint
    // runs.
    CArgbSurface* window = px::WinSurface(DestWindow());
    if (paint.blit && !window)
        return false;
    PaintInto_(m_bitmap, paint.erase, clip);
    if (paint.blit)
        Blit_(window, clip);
    return true;
}

bool COfCanvas::PaintDirectly_(bool erase, const CiRect* rect)
{
    CiRect clip;
    if (!Clip_(rect, clip))
        return true;
    CArgbSurface* window = px::WinSurface(DestWindow());
    if (!window)
        return false;
    PaintInto_(window, erase, clip);
    px::Present(DestWindow());
    return true;
}

bool COfCanvas::Repaint(const CiRect* rect)
{
    if (PaintOffscreen_(rect, {.blit = true}))
        return true;
    // The window still gets painted, but the answer stays false to tell the caller that the bitmap
    // route failed.
    PaintDirectly_(false, rect);
    return false;
}

bool COfCanvas::Erase(const CiRect* rect)
{
    if (PaintOffscreen_(rect, {.erase = true, .blit = true}))
        return true;
    PaintDirectly_(true, rect);
    return false;
}

bool COfCanvas::RepaintOfs(const CiRect* rect)
{
    return PaintOffscreen_(rect, {});
}

bool COfCanvas::EraseOfs(const CiRect* rect)
{
    return PaintOffscreen_(rect, {.erase = true});
}

bool COfCanvas::BlitOfs(const CiRect* rect)
{
    CiRect clip;
    if (!Clip_(rect, clip))
        return true;
    if (!UpdateOfsBitmap_())
        return false;
    CArgbSurface* window = px::WinSurface(DestWindow());
    if (!window)
        return false;
    Blit_(window, clip);
    return true;
}
