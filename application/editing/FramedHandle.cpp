/*
 * Draws and erases the hover outline of a handle. Entering calls DrawFrame(true), which stores the
 * clamped rectangle in s_frame; leaving calls DrawFrame(false), which erases whatever s_frame
 * holds. As all handles share that one rectangle, an outline has to be erased before the next is
 * drawn.
 */
#include "application/editing/FramedHandle.h"

#include "application/editing/GrabHandleHost.h"
#include "application/editing/ScreenLease.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlack = 0xFF000000;

CiRect s_frame;

} // namespace

CiRect CFramedHandle::RememberedFrame()
{
    return s_frame;
}

void CFramedHandle::ForgetFrame()
{
    s_frame = CiRect();
}

int32_t CFramedHandle::OnEnter(C3dDraw&, const C2iVector&)
{
    static_cast<void>(DrawFrame(true));
    return 0;
}

int32_t CFramedHandle::OnExit(C3dDraw&, const C2iVector&)
{
    static_cast<void>(DrawFrame(false));
    return 0;
}

int32_t CFramedHandle::DrawFrame(bool highlight)
{
    CGrabHandleHost* host = CGrabHandleHost::Current();
    if (highlight) {
        CScreenLease lease(host);
        if (lease.Screen() == nullptr)
            return 0;
        const CiRect view = host->ViewRect();
        // The handle's corners are inclusive: the outline's far edges lie kFrameGap beyond them.
        CiRect frame(view.top + m_rect.top - kFrameGap, view.left + m_rect.left - kFrameGap,
            view.top + m_rect.bottom + kFrameGap + 1, view.left + m_rect.right + kFrameGap + 1);
        // With the view's top at 100, a handle whose top is 0 would get its frame at 98 and is
        // clamped to 101.
        frame.top = std::max(frame.top, view.top + 1);
        frame.left = std::max(frame.left, view.left + 1);
        frame.bottom = std::min(frame.bottom, view.bottom - 1);
        frame.right = std::min(frame.right, view.right - 1);
        // Stored even when clamping leaves it empty; the erasing branch then finds nothing to do.
        s_frame = frame;
        if (frame.top < frame.bottom && frame.left < frame.right)
            lease.FrameRect(frame, kBlack);
        return 0;
    }
    if (!(s_frame.top < s_frame.bottom && s_frame.left < s_frame.right))
        return 0;
    const CiRect area(s_frame.top - 1, s_frame.left - 1, s_frame.bottom + 1, s_frame.right + 1);
    // Forgotten before the restore, so a second exit does nothing.
    s_frame = CiRect();
    CScreenLease(host).Restore(area);
    return 0;
}

void CFramedHandle::JoinTable(CGrabHandleTable* table)
{
    m_pTable = table;
}
