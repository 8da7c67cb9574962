/*
 * Supplies what grab handles have in common: a serial number, a hit test around the rectangle,
 * copying and drawing.
 */
#include "application/editing/handles/GrabHandle.h"

#include "application/views/3dDraw.h"

#include <algorithm>

namespace {
int32_t s_nextId = 0;
} // namespace

CGrabHandle::CGrabHandle()
    : m_nId(s_nextId++)
{
}

bool CGrabHandle::HitTest(const C2iVector& point)
{
    // Both bounds are exclusive. After Place(10, 20) the rectangle spans x 10 to 12, so x from 8
    // to 14 hits while 7 and 15 miss.
    return m_rect.left - kReach < point.x && point.x < m_rect.right + kReach && m_rect.top - kReach < point.y
        && point.y < m_rect.bottom + kReach;
}

CGrabHandle* CGrabHandle::CopyTo(CGrabHandle* handle)
{
    if (handle == nullptr)
        return nullptr;
    handle->m_rect = m_rect;
    handle->m_bHidden = m_bHidden;
    handle->m_bInactive = m_bInactive;
    // The copy takes over the serial number too, so the number alone does not tell a copy from its
    // source.
    handle->m_nId = m_nId;
    return handle;
}

int32_t CGrabHandle::Draw(C3dDraw& view)
{
    if (m_bInactive != 0)
        return 0;
    // The fill runs from top up to bottom, so the two are put in order first; with a reversed
    // rectangle the loop would draw nothing.
    const float top = float(std::min(m_rect.top, m_rect.bottom));
    const float bottom = float(std::max(m_rect.top, m_rect.bottom));
    const float left = float(m_rect.left);
    const float right = float(m_rect.right);
    CLineRaster& raster = view.Raster();
    // The end points are passed by value, so clipping one line cannot disturb the edges used for
    // the next.
    const auto line = [&raster](float x0, float y0, float x1, float y1) {
        if (raster.ClipLine(x0, y0, x1, y1))
            raster.DrawLine(x0, y0, x1, y1);
    };
    if (m_bBelowGround == 0) {
        for (float y = top; y <= bottom; ++y)
            line(left, y, right, y);
    } else {
        line(left, top, right, top);
        line(right, bottom, right, top);
        line(right, bottom, left, bottom);
        line(left, top, left, bottom);
    }
    return 0;
}

void CGrabHandle::JoinTable(CGrabHandleTable*) { }
