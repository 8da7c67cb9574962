/*
 * Acquires the host's screen in the constructor and gives it back in the destructor, so the
 * lease's scope bounds the drawing. Both drawing methods do nothing when no screen was obtained.
 */
#include "application/editing/ScreenLease.h"

#include "application/editing/GrabHandleHost.h"
#include "framework/imaging/Image.h"
#include "platform/ArgbSurface.h"

CScreenLease::CScreenLease(CGrabHandleHost* host)
    : m_host(host)
    , m_screen(host != nullptr ? host->AcquireScreen() : nullptr)
{
}

CScreenLease::~CScreenLease()
{
    // Released only if acquired; a null host also leaves m_screen null, so m_host is valid here.
    if (m_screen != nullptr)
        m_host->ReleaseScreen();
}

void CScreenLease::FrameRect(const CiRect& r, uint32_t colour) const
{
    if (m_screen == nullptr)
        return;
    const auto fill = [this, colour](int32_t top, int32_t left, int32_t bottom, int32_t right) {
        m_screen->Fill(tagRECT {left, top, right, bottom}, colour);
    };
    fill(r.top, r.left, r.top + 1, r.right);
    fill(r.bottom - 1, r.left, r.bottom, r.right);
    fill(r.top, r.left, r.bottom, r.left + 1);
    fill(r.top, r.right - 1, r.bottom, r.right);
}

void CScreenLease::Restore(const CiRect& area) const
{
    if (m_screen == nullptr)
        return;
    C2iVector origin;
    CImage* image = m_host->OffscreenImage(origin);
    if (image == nullptr)
        return;
    // The image has its own origin in the window: with origin.x 100, an area starting at left 120
    // is read from column 20.
    const CiRect source(
        area.top - origin.y, area.left - origin.x, area.bottom - origin.y, area.right - origin.x);
    image->Blit(m_screen, source, area);
}
