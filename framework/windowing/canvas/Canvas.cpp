/*
 * Implements the base canvas: one window with a background colour, a desktop rectangle and a local
 * rectangle of the same size at the origin. Messages enter through RCFProc, which drops those for
 * other windows, and Dispatch_ hands the rest to one Handle hook each. Drawing goes to the
 * window's surface and is then presented; DrawingDest and ReleaseDrawingDest share that surface by
 * a count. While the application is minimized, Show and Hide only record the wish, and HandleSize
 * carries it out on restore. A canvas can also be set up from a stored record, which is checked,
 * copied out and applied.
 */
#include "framework/windowing/canvas/Canvas.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/graphics/GfxGDIContext.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <cstring>

namespace {

// Receiver kinds that every canvas hears, whatever window the message is for.
bool ForAll(int32_t kind)
{
    // The range test relies on the order of the kinds from kRcvSuspend to kRcvGlobalRepaint. The
    // size message is included because HandleSize watches the application's windows, not the
    // canvas's own.
    return kind == CAppl::kRcvKey || (kind >= CAppl::kRcvSuspend && kind <= CAppl::kRcvGlobalRepaint)
        || kind == CAppl::kRcvWindowsMessage + int32_t(px::kWmSize);
}

int32_t Word(const uint8_t* p)
{
    int32_t v = 0;
    // Copying the bytes avoids any alignment demand on p. The word must already be in machine
    // order, which the storage procedure sees to.
    std::memcpy(&v, p, 4);
    return v;
}

float Float(const uint8_t* p)
{
    float v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// Flips the 32-bit words of [from, to) of the block between the file's order and the machine's.
void FlipWords(CSpoolMem* block, uint32_t from, uint32_t to)
{
    char* data = block->Get();
    // The span must be a multiple of 4: from 24 to 26 would still change bytes 24 to 27. Flipping
    // twice restores the block, so one routine serves reading and writing.
    for (uint32_t at = from; at < to; at += 4) {
        uint32_t v = 0;
        std::memcpy(&v, data + at, 4);
        v = PelixByteFlip_(v);
        std::memcpy(data + at, &v, 4);
    }
}

int32_t Trunc(float v)
{
    // Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2; the value must fit an int32_t.
    return int32_t(v);
}

} // namespace

CCanvas::CCanvas(
    const CiRect& destination, uint8_t visible, EStyle style, const CImVector* background, int32_t priority)
{
    Construct_(destination, visible, style, background, priority);
}

CCanvas::CCanvas(const CCanvas&)
    : CMsgTarget()
{
    Fatality_(__FILE__, __LINE__, "CCanvas: illegal copy constructor");
}

// Copying a canvas ends the program.
// cppcheck-suppress operatorEqVarError
CCanvas& CCanvas::operator=(const CCanvas&)
{
    Fatality_(__FILE__, __LINE__, "CCanvas: illegal operator=()");
}

CCanvas::~CCanvas()
{
    Destruct_();
}

// With subscribe set, the canvas is valid only if the subscription succeeds, which needs an
// application; otherwise it is marked valid without one. A null className selects the canvas's own
// window class.
void CCanvas::Construct_(const CiRect& destination, uint8_t visible, EStyle, const CImVector* background,
    int32_t priority, bool subscribe, const char* className, void* createParam)
{
    m_destination = destination;
    // CiRect takes top, left, bottom, right: a destination of (10, 20, 110, 220) gives a local
    // rectangle of (0, 0, 100, 200).
    m_local = CiRect(0, 0, destination.Height(), destination.Width());
    m_wndDC = nullptr;
    m_minimized = 0;
    CPlatform* appl = CPlatform::Appl();
    m_window = px::CreateWin(className ? className : classname, "", destination.left, destination.top,
        destination.Width(), destination.Height(), false, true, appl ? appl->AppWindow() : px::kNoWindow,
        createParam);
    if (subscribe) {
        // The canvas address is the identity that RCFProc casts back, and Destruct_ must remove
        // the subscription under the same value.
        m_subscribed
            = appl && appl->SubscribeToRCF(reinterpret_cast<intptr_t>(this), &CCanvas::RCFProc, priority);
        m_valid = m_subscribed;
    } else {
        m_valid = 1;
    }
    // A failed canvas keeps its window until Destruct_ destroys it, but gets no colour and is not
    // shown.
    if (!m_valid)
        return;
    // A given background wins, then the colour of the application's cover canvas. The cover itself
    // must not ask its own unset colour, hence the test against this.
    CImVector colour(0xFF000000u);
    if (background)
        colour = *background;
    else if (appl && appl->PelixCover() && appl->PelixCover() != this)
        colour = appl->PelixCover()->BkColor();
    // The constructor's own set-up; derived canvases are not built yet.
    CCanvas::SetBkColor(colour);
    if (visible)
        Show(true);
}

// Takes things down in the order of their dependence: the context first, then the subscription so
// that no message arrives for a half-removed canvas, then the window. Each step clears its own
// state, so a second call does nothing.
void CCanvas::Destruct_()
{
    if (m_context) {
        static_cast<void>(m_context->Destroy());
        delete m_context;
        m_context = nullptr;
    }
    if (m_subscribed)
        if (CAppl* appl = CAppl::Appl())
            appl->RemoveFromRCF(reinterpret_cast<intptr_t>(this));
    m_subscribed = false;
    if (m_window != px::kNoWindow) {
        // The qualified call bypasses overrides, since the derived part of the object is already
        // gone when the destructor runs this.
        if (m_valid)
            CCanvas::Hide();
        px::DestroyWin(m_window);
        m_window = px::kNoWindow;
        m_wndDC = nullptr;
    }
    m_valid = 0;
}

bool CCanvas::Register()
{
    // Registers the class that Construct_ falls back on, with the application's window procedure
    // as its message handler.
    return px::RegisterWindowClass(classname, CPlatform::AppWindowProc());
}

void CCanvas::Unregister()
{
    px::UnregisterWindowClass(classname);
}

int32_t CCanvas::RCFProc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* canvas = reinterpret_cast<CCanvas*>(identity);
    if (!canvas || !parms)
        return 0;
    const auto kind = int32_t(parms->Value());
    auto* record = reinterpret_cast<CReceiverData*>(parms->Par0());
    // A null result marks either a missing record or a plain CReceiverData; only a CPlatformData
    // knows its window.
    auto* data = dynamic_cast<CPlatformData*>(record);
    if (ForAll(kind)) {
        if (data)
            return canvas->Dispatch_(kind, data);
        // A plain record (a global repaint) reaches the hooks as one of no window.
        CPlatformData plain;
        // Only the base part is assigned, so time, pulse, pointer and message words carry over
        // while the window stays kNoWindow. Hooks change this local copy, not the sender's record.
        if (record)
            static_cast<CReceiverData&>(plain) = *record;
        return canvas->Dispatch_(kind, &plain);
    }
    // The last test is needed because a record without a window and a canvas without one both hold
    // -1 and would otherwise match.
    if (!data || data->GetWindow() != canvas->DestWindow() || canvas->DestWindow() == px::kNoWindow)
        return 0;
    return canvas->Dispatch_(kind, data);
}

// Works in two stages: the application's own kinds first, then window messages. The hook's answer
// goes back unchanged through RCFProc, and an unknown kind answers 0.
int32_t CCanvas::Dispatch_(int32_t kind, CPlatformData* data)
{
    switch (kind) {
    case CAppl::kRcvButtonDown:
        return HandleButtonDown(data);
    case CAppl::kRcvKey:
        return HandleKeyDown(data);
    case CAppl::kRcvUpdate:
        return HandleUpdate(data);
    case CAppl::kRcvSuspend:
        return HandleSuspend(data);
    case CAppl::kRcvResume:
        return HandleResume(data);
    case CAppl::kRcvOther:
        return HandleCommand(data);
    case CAppl::kRcvPointer:
        return HandlePointer(data);
    case CAppl::kRcvModality:
        return HandleModality(data);
    case CAppl::kRcvOsModality:
        return HandleOsModality(data);
    case CAppl::kRcvGlobalRepaint:
        return HandleGlobalRepaint(data);
    default:
        break;
    }
    // Window messages are numbered from kRcvWindowsMessage, so kRcvWindowsMessage + kWmSize
    // becomes kWmSize here and reaches HandleSize.
    switch (kind - CAppl::kRcvWindowsMessage) {
    case px::kWmCreate:
        return HandleCreate(data);
    case px::kWmDestroy:
        return HandleDestroy(data);
    case px::kWmMove:
        return HandleMove(data);
    case px::kWmSize:
        return HandleSize(data);
    case px::kWmClose:
        return HandleClose(data);
    case px::kWmQuit:
        return HandleQuit(data);
    case px::kWmEraseBkgnd:
        return HandleEraseBkgnd(data);
    case px::kWmGetMinMaxInfo:
        return HandleGetMinMaxInfo(data);
    case px::kWmNcPaint:
        return HandleNCPaint(data);
    case px::kWmNcActivate:
        return HandleNCActivate(data);
    case px::kWmCommand:
        return HandleWinCommand(data);
    case px::kWmSysCommand:
        return HandleSysCommand(data);
    case px::kWmMenuSelect:
        return HandleMenuSelect(data);
    case px::kWmMouseMove:
        return HandleMouseMove(data);
    case px::kWmMouseWheel:
        return HandleMouseWheel(data);
    default:
        return 0;
    }
}

int32_t CCanvas::HandleButtonDown(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleKeyDown(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleUpdate(CPlatformData*)
{
    // The raised count keeps a DrawingDest and ReleaseDrawingDest pair inside Repaint from
    // presenting and dropping the surface in the middle of the paint.
    IncrDCCount();
    CArgbSurface* previous = m_wndDC;
    tagRECT paint;
    if (px::BeginPaint(m_window, paint)) {
        m_wndDC = px::WinSurface(m_window);
        const CiRect area(paint);
        Repaint(&area);
        px::EndPaint(m_window);
    }
    // Puts back the surface of any drawing that was under way when the update came. The message
    // counts as handled even if BeginPaint failed.
    m_wndDC = previous;
    DecrDCCount();
    return 1;
}

int32_t CCanvas::HandleSuspend(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleResume(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleCommand(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandlePointer(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleModality(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleOsModality(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleGlobalRepaint(CPlatformData* data)
{
    const auto* rect = reinterpret_cast<const CiRect*>(data->Message0());
    if (!rect)
        return 0;
    // The rectangle comes in desktop coordinates. For a canvas at left 100, top 50, a rectangle
    // spanning 90 to 120 across and 40 to 70 down maps to -10 to 20 both ways and is cut to 0 to
    // 20.
    const CiRect area = CiRect::Intersection(PelixDesktopToLocal(*rect), Local());
    if (!area.Empty())
        Repaint(&area);
    return 0;
}

int32_t CCanvas::HandleNCPaint(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleNCActivate(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleCreate(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleDestroy(CPlatformData*)
{
    return 1;
}

int32_t CCanvas::HandleMove(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleSize(CPlatformData* data)
{
    // Every canvas receives every size message, so those not about the application window or its
    // menu bar are dropped here.
    const CPlatform* appl = CPlatform::Appl();
    if (!appl || (data->GetWindow() != appl->AppWindow() && data->GetWindow() != appl->AppMenuBar()))
        return 0;
    switch (data->WParam()) {
    case px::kSizeMinimized:
        // A repeated minimize message must not run this again, as it would overwrite the saved
        // visibility with that of the hidden window.
        if (!m_minimized) {
            m_wasVisible = Visible();
            if (m_wasVisible)
                Hide();
            // Set only after Hide, which would otherwise just clear m_wasVisible and leave the
            // window on screen.
            m_minimized = 1;
        }
        break;
    case px::kSizeRestored:
    case px::kSizeMaximized:
        if (m_minimized) {
            // Cleared before Show for the same reason: while it is set, Show only records the
            // wish. Not raising keeps the canvases from changing places.
            m_minimized = 0;
            if (m_wasVisible)
                Show(false);
            m_wasVisible = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}

int32_t CCanvas::HandleClose(CPlatformData*)
{
    return 1;
}

int32_t CCanvas::HandleQuit(CPlatformData*)
{
    return 1;
}

int32_t CCanvas::HandleEraseBkgnd(CPlatformData* data)
{
    const CAppl* appl = CAppl::Appl();
    // With the erase option on nothing is filled, yet the message is still answered as done with
    // result 1.
    if (!(appl && appl->UseEraseOpt()))
        if (CArgbSurface* dc = px::WinSurface(m_window)) {
            // The surface may be in use with a clip of its own, so the clip is lifted for the full
            // fill and then put back.
            const tagRECT saved = dc->Clip();
            dc->SetClip(nullptr);
            Fill_(dc, m_local);
            dc->SetClip(&saved);
            px::Present(m_window);
        }
    data->SetResult(1);
    return 1;
}

int32_t CCanvas::HandleGetMinMaxInfo(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleWinCommand(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleSysCommand(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleMenuSelect(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleMouseMove(CPlatformData*)
{
    return 0;
}

int32_t CCanvas::HandleMouseWheel(CPlatformData*)
{
    return 0;
}

// Each surface obtained here must be given back through ReleaseDrawingDest. Nested users get the
// same surface, looked up again only when no use is open or none is held.
CArgbSurface* CCanvas::DrawingDest()
{
    if (m_dcCount == 0 || !m_wndDC)
        m_wndDC = px::WinSurface(m_window);
    ++m_dcCount;
    return m_wndDC;
}

bool CCanvas::ReleaseDrawingDest(CArgbSurface* dc)
{
    if (!dc)
        return true;
    // After two DrawingDest calls the count is 2; the first release lowers it to 1 and shows
    // nothing, the second reaches 0, presents the window and forgets the surface.
    if (m_dcCount && --m_dcCount == 0) {
        px::Present(m_window);
        m_wndDC = nullptr;
    }
    return true;
}

bool CCanvas::Visible() const
{
    return px::WinVisible(m_window);
}

bool CCanvas::WasVisible() const
{
    // A minimized canvas has had its window hidden, so the recorded wish is answered instead of
    // the window's state.
    return m_minimized ? m_wasVisible != 0 : Visible();
}

bool CCanvas::SetBkColor(const CImVector& colour)
{
    m_bkColor = colour;
    // Only marks the whole canvas as needing paint; the new colour appears with a later update.
    Invalidate(nullptr);
    return true;
}

bool CCanvas::Repaint(const CiRect* rect)
{
    return Erase(rect);
}

bool CCanvas::Erase(const CiRect* rect)
{
    // Null means the whole canvas, and anything outside it is cut off. An empty area counts as
    // success; only a missing surface gives false.
    const CiRect area = rect ? CiRect::Intersection(*rect, m_local) : m_local;
    if (area.Empty())
        return true;
    CArgbSurface* dc = px::WinSurface(m_window);
    if (!dc)
        return false;
    // From here the area alone bounds the fill. The clip stays lifted afterwards, so a caller that
    // needs one must set it again.
    dc->SetClip(nullptr);
    Fill_(dc, area);
    px::Present(m_window);
    return true;
}

bool CCanvas::Invalidate(const CiRect* rect)
{
    // A rectangle wholly outside the canvas leaves an empty area, which is not passed on to the
    // window.
    const CiRect area = rect ? CiRect::Intersection(*rect, m_local) : m_local;
    if (!area.Empty()) {
        const tagRECT r = area;
        px::InvalidateWin(m_window, &r);
    }
    return true;
}

bool CCanvas::Validate(const CiRect* rect)
{
    const CiRect area = rect ? CiRect::Intersection(*rect, m_local) : m_local;
    if (!area.Empty()) {
        const tagRECT r = area;
        px::ValidateWin(m_window, &r);
    }
    return true;
}

bool CCanvas::ToFront()
{
    px::RaiseWin(m_window);
    // The menu bar is raised after the canvas so that it stays on top of it.
    if (const CPlatform* appl = CPlatform::Appl())
        px::RaiseWin(appl->AppMenuBar(), false);
    return true;
}

// There is no stacking order to go down in here.
bool CCanvas::ToBack()
{
    return true;
}

bool CCanvas::MoveTo(const C2iVector& point)
{
    const int32_t w = m_destination.Width();
    const int32_t h = m_destination.Height();
    // The size and the local rectangle stay as they are; only the desktop position changes.
    m_destination = CiRect(point.y, point.x, point.y + h, point.x + w);
    px::SetWinPos(m_window, point.x, point.y, w, h, Visible());
    return true;
}

// Keeps the top left corner. The local rectangle must follow the new size, because erasing and
// invalidating are cut to it.
bool CCanvas::Resize(const C2iVector& size, bool redraw)
{
    m_destination.bottom = m_destination.top + size.y;
    m_destination.right = m_destination.left + size.x;
    m_local = CiRect(0, 0, size.y, size.x);
    px::SetWinPos(m_window, m_destination.left, m_destination.top, size.x, size.y, redraw);
    return true;
}

bool CCanvas::Show(bool raise)
{
    if (raise)
        ToFront();
    // While minimized the window stays hidden and HandleSize shows it on restore.
    if (!m_minimized)
        px::ShowWin(m_window, true);
    else
        m_wasVisible = 1;
    return true;
}

bool CCanvas::Hide()
{
    if (!m_minimized)
        px::ShowWin(m_window, false);
    else
        m_wasVisible = 0;
    return true;
}

// Applies the flags in a fixed order, each step working on the result of the one before, so a
// later flag overrides an earlier one on the same axis. Sizes come first because the positions
// depend on them.
bool CCanvas::SetLocation(
    const CiRect& rect, uint32_t flags, const CiRect* bounds, const C2Vector& a, const C2Vector& b)
{
    CAppl* appl = CAppl::Appl();
    // Null bounds mean the desktop, or an empty rectangle when there is no application.
    const CiRect box = bounds ? *bounds : (appl ? appl->PelixDesktop() : CiRect());
    const auto bw = float(box.Width());
    const auto bh = float(box.Height());
    const CiRect cur = m_destination;
    CiRect r = rect;
    // With bounds 640 wide and b.x 0.5 the width becomes 320.
    if (flags & kLocWidthFromBounds)
        r.right = r.left + Trunc(bw * b.x);
    if (flags & kLocHeightFromBounds)
        r.bottom = r.top + Trunc(bh * b.y);
    if (flags & kLocLeftAtFraction) {
        const int32_t w = r.Width();
        // In bounds 640 wide from 0, a.x 0.5 puts the left edge at 320. For a canvas 200 wide,
        // kLocLeftLessOwnFraction then takes off 100, giving 220, which centres it.
        r.left = box.left + Trunc(bw * a.x);
        if (flags & kLocLeftLessOwnFraction)
            r.left -= Trunc(float(w) * a.x);
        r.right = r.left + w;
    }
    if (flags & kLocTopAtFraction) {
        const int32_t h = r.Height();
        r.top = box.top + Trunc(bh * a.y);
        if (flags & kLocTopLessOwnFraction)
            r.top -= Trunc(float(h) * a.y);
        r.bottom = r.top + h;
    }
    // The four edge steps move the canvas without changing its size. With top and bottom both
    // asked for, the bottom wins, and likewise right over left.
    if (flags & kLocTopToBounds) {
        const int32_t h = r.Height();
        r.top = box.top;
        r.bottom = r.top + h;
    }
    if (flags & kLocLeftToBounds) {
        const int32_t w = r.Width();
        r.left = box.left;
        r.right = r.left + w;
    }
    if (flags & kLocBottomToBounds) {
        const int32_t h = r.Height();
        r.bottom = box.bottom;
        r.top = r.bottom - h;
    }
    if (flags & kLocRightToBounds) {
        const int32_t w = r.Width();
        r.right = box.right;
        r.left = r.right - w;
    }
    if (flags & kLocCentreH) {
        const int32_t w = r.Width();
        // Each half is rounded on its own: bounds 641 wide from 0 and a canvas 200 wide give 320 -
        // 100 = 220.
        r.left = box.left + box.Width() / 2 - w / 2;
        r.right = r.left + w;
    }
    if (flags & kLocCentreV) {
        const int32_t h = r.Height();
        r.top = box.top + box.Height() / 2 - h / 2;
        r.bottom = r.top + h;
    }
    if (flags & kLocThirdV) {
        // The line a third down the canvas on the line a third down the bounds.
        const int32_t h = r.Height();
        // Both signs cancel: bounds 600 high and a canvas 150 high give box.top + 200 - 50, so the
        // canvas's own third line lands at 200 below box.top.
        r.top = box.top - Trunc(bh * -0.33333334f) + h / -3;
        r.bottom = r.top + h;
    }
    if (flags & kLocKeepFractionH) {
        const int32_t w = r.Width();
        // Holds one point of the current canvas still, ignoring the bounds. With left 100, width
        // 200, new width 100 and a.x 0.5, the left edge becomes 100 + 100 - 50 = 150, and the
        // centre stays at 200.
        r.left = cur.left + Trunc(float(cur.Width()) * a.x) - Trunc(float(w) * a.x);
        r.right = r.left + w;
    }
    if (flags & kLocKeepFractionV) {
        const int32_t h = r.Height();
        // Likewise for the height: a.y 1 keeps the bottom edge, so top 50 and height 100 changed
        // to height 40 give top 110.
        r.top = cur.top + Trunc(float(cur.Height()) * a.y) - Trunc(float(h) * a.y);
        r.bottom = r.top + h;
    }
    // Resize keeps the old corner and MoveTo then keeps the new size, so the two together reach r.
    // Whichever part is unchanged is left alone.
    if (r.Width() != cur.Width() || r.Height() != cur.Height())
        Resize(C2iVector(r.Width(), r.Height()), true);
    if (r.left != m_destination.left || r.top != m_destination.top)
        MoveTo(C2iVector(r.left, r.top));
    return true;
}

C2iVector CCanvas::PelixDesktopToLocal(const C2iVector& point) const
{
    // Without a live window the stored position serves: at left 100, top 50 the desktop point
    // (130, 70) becomes (30, 20).
    if (!px::IsWin(m_window))
        return C2iVector(point.x - m_destination.left, point.y - m_destination.top);
    tagPOINT p {point.x, point.y};
    px::ScreenToClient(m_window, p);
    return C2iVector(p.x, p.y);
}

C2iVector CCanvas::LocalToPelixDesktop(const C2iVector& point) const
{
    if (!px::IsWin(m_window))
        return C2iVector(point.x + m_destination.left, point.y + m_destination.top);
    tagPOINT p {point.x, point.y};
    px::ClientToScreen(m_window, p);
    return C2iVector(p.x, p.y);
}

CiRect CCanvas::PelixDesktopToLocal(const CiRect& rect) const
{
    // The two corners are converted separately and put back in CiRect's order, which has y before
    // x.
    const C2iVector tl = PelixDesktopToLocal(C2iVector(rect.left, rect.top));
    const C2iVector br = PelixDesktopToLocal(C2iVector(rect.right, rect.bottom));
    return CiRect(tl.y, tl.x, br.y, br.x);
}

CiRect CCanvas::LocalToPelixDesktop(const CiRect& rect) const
{
    const C2iVector tl = LocalToPelixDesktop(C2iVector(rect.left, rect.top));
    const C2iVector br = LocalToPelixDesktop(C2iVector(rect.right, rect.bottom));
    return CiRect(tl.y, tl.x, br.y, br.x);
}

void CCanvas::Fill_(CArgbSurface* dc, const CiRect& rect) const
{
    if (dc)
        dc->Fill(tagRECT(rect), m_bkColor.Get());
}

bool CCanvas::CanvStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
        if (!block)
            return false;
        // The size is checked first, so that the flips and comparisons below stay inside the
        // block.
        if (block->CMemBlock::Size() != kCanvResSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        // The first 24 bytes keep their stored order, since the tag and version in them are
        // compared as characters.
        FlipWords(block, 24, kCanvResSize);
        if (std::memcmp(block->Get(), "canv", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    case CSpoolMem::kStWritePre:
    // The flip before writing gives the file's order, and the one after it returns the block to
    // machine order for further use in memory.
    case CSpoolMem::kStWritePost:
        if (!block || block->CMemBlock::Size() != kCanvResSize)
            return false;
        FlipWords(block, 24, kCanvResSize);
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

// Copies one record of exactly size bytes into out, which must have room for them. A non-null name
// takes precedence over the number.
int32_t CCanvas::ReadRecord_(CResourceEnv& env, const char* type, int32_t number, const char* name,
    uint32_t size, CSpoolMem::StorageProc storage, uint8_t* out)
{
    const CResRef ref = name ? CResRef(type, name) : CResRef(type, number);
    uint32_t stored = 0;
    if (!env.ResEntryDataSize(ref, stored))
        return PelixError_(env.ResResult());
    // Compared before subscribing, because the later copy always takes size bytes.
    if (stored != size)
        return kErrInvalidFormat;
    CSubscriber record(CSuCreation(&env, size));
    const CSuParms parms(true, ref, CSmRef(), storage, CSpoolSys::SSCFProc, kResPriority);
    if (!record.Subscribe(parms))
        return PelixError_(env.ResResult());
    int32_t r = kErrNone;
    {
        // The data is copied only while held, and the inner block ends the hold before Unsubscribe
        // runs.
        const CHolder hold(&record);
        if (hold.IsHeld())
            std::memcpy(out, record.Get(), size);
        else
            r = PelixError_(record.SmResult() != kErrNone ? record.SmResult() : kErrInvalidFormat);
    }
    record.Unsubscribe();
    return r;
}

int32_t CCanvas::SetupFromRes(CResourceEnv& env, int32_t number, const char* name)
{
    uint8_t rec[kCanvResSize] = {};
    // A failure returns before the canvas is touched, so it keeps its place, colour and
    // visibility.
    if (const int32_t r = ReadRecord_(env, "canv", number, name, kCanvResSize, &CCanvas::CanvStorageP, rec);
        r != kErrNone)
        return r;
    // The rectangle is stored as top, left, bottom, right from byte 24, followed by location
    // flags, four fractions, colour and options, each 4 bytes.
    const CiRect rect(Word(rec + 24), Word(rec + 28), Word(rec + 32), Word(rec + 36));
    const auto flags = uint32_t(Word(rec + 40));
    const C2Vector a(Float(rec + 44), Float(rec + 48));
    const C2Vector b(Float(rec + 52), Float(rec + 56));
    const auto colour = uint32_t(Word(rec + 60));
    const auto options = uint32_t(Word(rec + 64));
    // Hidden first so that the move and resize are not seen. Options 3 sets the colour and shows
    // the canvas; options 0 leaves the colour alone and the canvas hidden.
    Hide();
    SetLocation(rect, flags, nullptr, a, b);
    if (options & 0x1)
        SetBkColor(CImVector(colour));
    if (options & 0x2)
        Show(true);
    return kErrNone;
}

// Takes over the canvas on failure: any result but kErrNone means it has been deleted and must not
// be used.
int32_t CCanvas::SetupMade_(CCanvas* made, CResourceEnv& env, int32_t number, const char* name)
{
    if (!made)
        return kErrMemory;
    if (!made->IsValid()) {
        delete made;
        return kErrCreation;
    }
    if (const int32_t r = made->SetupFromRes(env, number, name); r != kErrNone) {
        delete made;
        return r;
    }
    return kErrNone;
}

int32_t CCanvas::MakeFromRes_(CCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name)
{
    // Cleared at once, so the caller holds null after any failure.
    canvas = nullptr;
    CCanvas* made = nullptr;
    // Made empty and hidden; the record supplies the place, and the canvas appears only if its
    // options say so.
    if (PoolCreate(made, CiRect(), 0, kStylePopup, nullptr, kResPriority) != kErrNone)
        return kErrMemory;
    const int32_t r = SetupMade_(made, env, number, name);
    if (r == kErrNone)
        canvas = made;
    return r;
}

int32_t CCanvas::CreateFromRes(CCanvas*& canvas, CResourceEnv& env, int32_t number)
{
    return MakeFromRes_(canvas, env, number, nullptr);
}

int32_t CCanvas::CreateFromRes(CCanvas*& canvas, CResourceEnv& env, const char* name)
{
    // The number 0 is not looked at as long as name is non-null.
    return MakeFromRes_(canvas, env, 0, name);
}

int32_t CCanvas::GetContext(CGfxContext*& ctx)
{
    ctx = nullptr;
    // A canvas has one context at a time, which must be released before another is given out.
    if (m_context)
        return kErrGeneric;
    CGfxGDIContext* made = nullptr;
    if (PoolCreate(made) != kErrNone)
        return kErrGeneric;
    if (made->Create(this) != kErrNone) {
        static_cast<void>(made->Destroy());
        delete made;
        return kErrGeneric;
    }
    // Stored only after Create succeeded. The canvas stays the owner, and Destruct_ deletes a
    // context that was never released.
    m_context = made;
    ctx = made;
    return kErrNone;
}

int32_t CCanvas::ReleaseContext(CGfxContext*& ctx)
{
    if (!ctx)
        return kErrParam;
    // Only the context this canvas gave out is accepted; a foreign one is left untouched.
    if (ctx != m_context || ctx->Canvas() != this)
        return kErrGeneric;
    static_cast<void>(ctx->Destroy());
    delete ctx;
    ctx = nullptr;
    // Both pointers are cleared, so Destruct_ does not delete the context again and GetContext can
    // make a new one.
    m_context = nullptr;
    return kErrNone;
}
