#include "application/editing/FramedHandle.h"

#include "application/editing/GrabHandleHost.h"
#include "framework/imaging/Image.h"
#include "platform/ArgbSurface.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlack = 0xFF000000;

CiRect s_frame;

// The host's screen for the length of a drawing.
class CScreenLease {
public:
    explicit CScreenLease(CGrabHandleHost* host)
        : m_host(host)
        , m_screen(host != nullptr ? host->AcquireScreen() : nullptr)
    {
    }
    ~CScreenLease()
    {
        if (m_screen != nullptr)
            m_host->ReleaseScreen();
    }
    CScreenLease(const CScreenLease&) = delete;
    CScreenLease& operator=(const CScreenLease&) = delete;
    CArgbSurface* Screen() const { return m_screen; }

private:
    CGrabHandleHost* m_host;
    CArgbSurface* m_screen;
};

void FrameRect(CArgbSurface& screen, const CiRect& r)
{
    const auto fill = [&screen](int32_t top, int32_t left, int32_t bottom, int32_t right) {
        screen.Fill(tagRECT {left, top, right, bottom}, kBlack);
    };
    fill(r.top, r.left, r.top + 1, r.right);
    fill(r.bottom - 1, r.left, r.bottom, r.right);
    fill(r.top, r.left, r.bottom, r.left + 1);
    fill(r.top, r.right - 1, r.bottom, r.right);
}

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
        frame.top = std::max(frame.top, view.top + 1);
        frame.left = std::max(frame.left, view.left + 1);
        frame.bottom = std::min(frame.bottom, view.bottom - 1);
        frame.right = std::min(frame.right, view.right - 1);
        s_frame = frame;
        if (frame.top < frame.bottom && frame.left < frame.right)
            FrameRect(*lease.Screen(), frame);
        return 0;
    }
    if (!(s_frame.top < s_frame.bottom && s_frame.left < s_frame.right))
        return 0;
    const CiRect area(s_frame.top - 1, s_frame.left - 1, s_frame.bottom + 1, s_frame.right + 1);
    s_frame = CiRect();
    CScreenLease lease(host);
    C2iVector origin;
    CImage* image = lease.Screen() != nullptr ? host->OffscreenImage(origin) : nullptr;
    if (image == nullptr)
        return 0;
    const CiRect source(
        area.top - origin.y, area.left - origin.x, area.bottom - origin.y, area.right - origin.x);
    static_cast<void>(image->Blit(lease.Screen(), source, area));
    return 0;
}
