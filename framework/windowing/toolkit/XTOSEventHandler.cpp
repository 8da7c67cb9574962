/*
 * Connects a native window to its canvas: WndProc finds the handler stored with the window, calls
 * the matching On method, and that method sends a toolkit message. PreCreate binds the canvas and
 * registers the window class, the create record stores the handler with the window, and PostCreate
 * makes the back bitmap if the style asks for one. Painting goes either straight to the window
 * surface or through the back bitmap, which is remade when the canvas size changes. Timers pass
 * through m_timers, whose identifiers double as the window's timer identifiers.
 */
#include "framework/windowing/toolkit/XTOSEventHandler.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/graphics/GfxGDIContext.h"
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/GdiDC.h"
#include "platform/WinBitmap.h"
#include "platform/WindowSystem.h"

#include <memory>
#include <utility>

namespace {

// Shared by all handlers, because the class name is registered once and then serves every window.
bool s_classRegistered = false;
bool s_lButtonDown = false;

} // namespace

CXTOSEventHandler::~CXTOSEventHandler()
{
    DeleteBackBitmap_();
}

void CXTOSEventHandler::DeleteBackBitmap_()
{
    // The bitmap is taken out of the memory context before it is deleted, so the context never
    // refers to a deleted bitmap.
    if (m_memDC)
        m_memDC->SelectBitmap(nullptr);
    delete m_backBitmap;
    m_backBitmap = nullptr;
    delete m_memDC;
    m_memDC = nullptr;
    m_backRect = CiRect();
}

int32_t CXTOSEventHandler::PreCreate(CXTCanvas* canvas)
{
    if (!canvas)
        return kErrParam;
    // A handler serves one canvas for its whole life: m_canvas is set here and never cleared in
    // this class.
    if (m_canvas)
        return kErrGeneric;
    m_canvas = canvas;
    if (!s_classRegistered) {
        if (RegisterWndClass(&WndProc, kClassName) != kErrNone)
            return kErrGeneric;
        s_classRegistered = true;
    }
    return kErrNone;
}

int32_t CXTOSEventHandler::PostCreate(CXTCanvas* canvas)
{
    if (!canvas || canvas != m_canvas)
        return kErrGeneric;
    if (!canvas->HasStyle(CXTCanvas::kStyleBackBitmap))
        return kErrNone;
    return CreateBackBitmap();
}

int32_t CXTOSEventHandler::GetClassNameA(const char*& name)
{
    name = kClassName;
    return kErrNone;
}

int32_t CXTOSEventHandler::SetTimer(
    CMsgTarget* target, uint32_t timerID, uint32_t milliseconds, int32_t& sysID)
{
    sysID = 0;
    if (!m_canvas)
        return kErrGeneric;
    int32_t made = 0;
    // The table entry comes first because its identifier names the window timer; the timer record
    // brings it back, and OnTimer uses it to find the target.
    if (m_timers.AddTimer(target, timerID, nullptr, made) != kErrNone)
        return kErrGeneric;
    // An entry without a running window timer would never fire, so it is taken out again.
    if (!px::SetTimer(m_canvas->DestWindow(), uint32_t(made), milliseconds)) {
        (void)m_timers.RemoveTimer(made);
        return kErrGeneric;
    }
    sysID = made;
    return kErrNone;
}

int32_t CXTOSEventHandler::RemoveTimer(int32_t sysID)
{
    if (!m_canvas)
        return kErrGeneric;
    // An identifier the table does not know stops here and never reaches the window.
    if (m_timers.RemoveTimer(sysID) != kErrNone)
        return kErrGeneric;
    px::KillTimer(m_canvas->DestWindow(), uint32_t(sysID));
    return kErrNone;
}

int32_t CXTOSEventHandler::OnLButtonDown(int32_t x, int32_t y, int32_t& result)
{
    // Set before the message goes out, so code that handles the message already sees the button as
    // down.
    s_lButtonDown = true;
    if (!m_canvas)
        return CMsgTarget::kNotHandled;
    CXTLButtonDownMsg msg(x, y);
    result = 0;
    return XTSendMsg(m_canvas, msg);
}

int32_t CXTOSEventHandler::OnLButtonUp(int32_t x, int32_t y, int32_t& result)
{
    s_lButtonDown = false;
    if (!m_canvas)
        return CMsgTarget::kNotHandled;
    CXTLButtonUpMsg msg(x, y);
    result = 0;
    return XTSendMsg(m_canvas, msg);
}

int32_t CXTOSEventHandler::OnMouseMove(int32_t x, int32_t y, int32_t& result)
{
    if (!m_canvas)
        return CMsgTarget::kNotHandled;
    const CiRect local = m_canvas->Local();
    // Only positions inside the canvas report it as the one under the mouse; the move or drag
    // message below is sent either way.
    if (local.left < x && x < local.right && local.top < y && y < local.bottom)
        if (CAppl* appl = CAppl::Appl())
            appl->SetCanvasMouseIn(m_canvas, m_canvas->LocalToPelixDesktop(C2iVector(x, y)));
    result = 0;
    if (s_lButtonDown) {
        CXTMouseDraggedMsg msg(x, y);
        return XTSendMsg(m_canvas, msg);
    }
    CXTMouseMoveMsg msg(x, y);
    return XTSendMsg(m_canvas, msg);
}

int32_t CXTOSEventHandler::OnPaint(int32_t& result)
{
    if (!m_canvas || !m_canvas->IsValid())
        return CMsgTarget::kNotHandled;
    const intptr_t window = m_canvas->DestWindow();
    tagRECT paint;
    const bool begun = px::BeginPaint(window, paint);
    CArgbSurface* dc = px::WinSurface(window);
    CArgbSurface* const previous = m_canvas->WndDC();
    // The canvas uses this paint's surface until the end of the method, where the earlier one is
    // put back and the count lowered again. An early return in between would skip both.
    m_canvas->WndDC() = dc;
    m_canvas->IncrDCCount();
    if (begun && dc) {
        const CiRect update(paint.top, paint.left, paint.bottom, paint.right);
        if (!m_canvas->HasStyle(CXTCanvas::kStyleBackBitmap)) {
            CGfxContext* ctx = nullptr;
            if (m_canvas->GetContext(ctx) == kErrNone) {
                CXTPaintMsg msg(*ctx, &update);
                static_cast<void>(XTSendMsg(m_canvas, msg));
                static_cast<void>(m_canvas->ReleaseContext(ctx));
            }
        } else {
            const CiRect local = m_canvas->Local();
            // Remade when the canvas size no longer matches the bitmap, or when an earlier attempt
            // left none. If this fails, m_memDC is null and the drawing below is skipped.
            if (!(local == m_backRect) || !m_memDC)
                (void)CreateBackBitmap();
            // Without room for a context the window is painted at the next update.
            std::unique_ptr<CGfxGDIContext> ctx;
            int32_t made = kErrGeneric;
            // Any other interface leaves made at kErrGeneric, so nothing is drawn.
            if (m_canvas->GfxInterface() == CXTCanvas::kGfxGDI) {
                made = PoolCreateOwned(ctx);
            } else if (m_canvas->GfxInterface() == CXTCanvas::kGfxGDIPlus) {
                std::unique_ptr<CGfxGDIPLUSContext> blended;
                if ((made = PoolCreateOwned(blended)) == kErrNone)
                    ctx = std::move(blended);
            }
            if (made == kErrNone && m_memDC && ctx->Create(m_memDC, m_canvas) == kErrNone) {
                CXTBkgndPaintMsg bkgnd(*ctx, &update);
                static_cast<void>(XTSendMsg(m_canvas, bkgnd));
                CXTPaintMsg msg(*ctx, &update);
                static_cast<void>(XTSendMsg(m_canvas, msg));
                CGdiDC windowDC(dc);
                // Source and destination share the same origin, so only the update rectangle is
                // copied, to the place where it was drawn.
                windowDC.BitBlt(update.left, update.top, update.Width(), update.Height(), *m_memDC,
                    update.left, update.top);
                static_cast<void>(ctx->Destroy());
            }
        }
    }
    // Each successful BeginPaint needs its EndPaint, even when nothing was drawn.
    if (begun)
        px::EndPaint(window);
    m_canvas->WndDC() = previous;
    m_canvas->DecrDCCount();
    // The answers to the paint messages are ignored: the record counts as handled, so WndProc does
    // not pass it on to the default procedure.
    result = 0;
    return 0;
}

int32_t CXTOSEventHandler::OnDestroy(int32_t& result)
{
    // Done before the canvas check, so the bitmap goes even when no canvas is bound.
    DeleteBackBitmap_();
    if (!m_canvas)
        return CMsgTarget::kNotHandled;
    CXTDestroyWndMsg msg;
    result = 0;
    return XTSendMsg(m_canvas, msg);
}

void CXTOSEventHandler::OnTimer(int32_t sysID)
{
    uint32_t timerID = 0;
    CMsgTarget* target = nullptr;
    // A record can arrive for an entry that has since been removed; the lookup then fails and the
    // record is dropped.
    if (m_timers.GetTimerID(sysID, timerID) != kErrNone || m_timers.GetMsgTarget(sysID, target) != kErrNone
        || !target)
        return;
    // The target receives the identifier it chose itself in SetTimer, not the table's.
    CXTTimerMsg msg(timerID);
    static_cast<void>(XTSendMsg(target, msg));
}

int32_t CXTOSEventHandler::RegisterWndClass(
    int32_t (*proc)(intptr_t, uint32_t, uint32_t, int32_t), const char* name)
{
    if (!name || !*name || !proc)
        return kErrGeneric;
    return px::RegisterWindowClass(name, proc) ? kErrNone : kErrGeneric;
}

bool CXTOSEventHandler::LButtonDownFlag()
{
    return s_lButtonDown;
}

void CXTOSEventHandler::SetLButtonDownFlag(bool down)
{
    s_lButtonDown = down;
}

int32_t CXTOSEventHandler::CreateBackBitmap()
{
    if (!m_canvas)
        return kErrGeneric;
    DeleteBackBitmap_();
    const CiRect local = m_canvas->Local();
    BITMAPINFOHEADER header;
    header.biSize = 40;
    header.biWidth = local.Width();
    // A negative height makes the rows run from the top down, so row 0 is the top line. A canvas
    // 200 wide and 100 high gives a width of 200 and a height of -100.
    header.biHeight = -local.Height();
    header.biPlanes = 1;
    header.biBitCount = 32;
    CArgbSurface* surface = px::WinSurface(m_canvas->DestWindow());
    // The old bitmap is already gone here, so a canvas of no size is left without one.
    if (!surface || local.Width() <= 0 || local.Height() <= 0)
        return kErrGeneric;
    m_backBitmap = CGdiSection::Create(header);
    const CGdiDC like(surface);
    m_memDC = m_backBitmap ? CGdiDC::CreateCompatible(&like) : nullptr;
    if (!m_memDC) {
        DeleteBackBitmap_();
        return kErrGeneric;
    }
    m_memDC->SelectBitmap(m_backBitmap);
    // CiRect takes top, left, bottom, right, so a canvas 200 wide and 100 high is stored as (0, 0,
    // 100, 200). OnPaint compares this with the canvas's local rectangle.
    m_backRect = CiRect(0, 0, local.Height(), local.Width());
    return kErrNone;
}

int32_t CXTOSEventHandler::HandleWMCreate(intptr_t window, uint32_t, uint32_t, int32_t lParam)
{
    // By the Win32 convention, -1 in answer to the create record makes window creation fail.
    if (lParam == 0)
        return -1;
    // The parameter must have been a CXTOSEventHandler pointer when it became void*, because
    // WndProc casts it straight back to that type.
    if (void* param = px::CreateParam(window))
        px::SetWinData(window, param);
    return 0;
}

int32_t CXTOSEventHandler::WndProc(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    // Null for records that arrive before the create record has stored the handler; those skip the
    // switch and go to the dispatcher.
    auto* handler = static_cast<CXTOSEventHandler*>(px::WinData(window));
    if (message == px::kWmCreate)
        return HandleWMCreate(window, message, wParam, lParam);
    // Claims the background is already erased, so the default procedure does not fill it before
    // the paint.
    if (message == px::kWmEraseBkgnd)
        return 1;
    if (handler) {
        int32_t result = 0;
        int32_t answer = 1;
        const int32_t x = px::PointX(lParam);
        const int32_t y = px::PointY(lParam);
        switch (message) {
        case px::kWmDestroy:
            answer = handler->OnDestroy(result);
            break;
        case px::kWmPaint:
            answer = handler->OnPaint(result);
            break;
        // Timer records end here whether or not a target was found; the other cases can still fall
        // through.
        case px::kWmTimer:
            handler->OnTimer(int32_t(wParam));
            return 0;
        case px::kWmMouseMove:
            answer = handler->OnMouseMove(x, y, result);
            break;
        case px::kWmLButtonDown:
            answer = handler->OnLButtonDown(x, y, result);
            break;
        case px::kWmLButtonUp:
            answer = handler->OnLButtonUp(x, y, result);
            break;
        default:
            break;
        }
        // An answer of 0 means handled. Anything else, including the initial 1 for records not
        // listed above, goes on to the dispatcher and then to the default procedure.
        if (answer == 0)
            return result;
    }
    if (CPlatform* appl = CPlatform::Appl()) {
        CPlatformData data(window, message, wParam, lParam, 0);
        if (appl->Dispatcher(data))
            return data.Result();
    }
    return px::DefWindowProc(window, message, wParam, lParam);
}
