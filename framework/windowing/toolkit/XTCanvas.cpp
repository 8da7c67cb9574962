#include "framework/windowing/toolkit/XTCanvas.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/graphics/GfxGDIContext.h"
#include "framework/windowing/graphics/GfxGDIPLUSContext.h"
#include "framework/windowing/graphics/GfxGLContext.h"
#include "framework/windowing/graphics/GfxStaticPen.h"
#include "framework/windowing/graphics/GfxStaticSolidBrush.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvasMgr.h"
#include "framework/windowing/toolkit/XTGLOSEventHandler.h"
#include "framework/windowing/toolkit/controls/XTControl.h"
#include "framework/windowing/toolkit/controls/XTCtrlMgr.h"
#include "framework/windowing/toolkit/controls/XTCtrlMsgPtInCond.h"
#include "platform/WindowSystem.h"

#include <new>

CXTCanvas::CXTCanvas(const CXTCanvas&)
    : CCanvas()
{
    Fatality_(__FILE__, __LINE__, "CCanvas: illegal copy constructor");
}

// Copying a canvas ends the program.
// cppcheck-suppress operatorEqVarError
CXTCanvas& CXTCanvas::operator=(const CXTCanvas&)
{
    Fatality_(__FILE__, __LINE__, "CCanvas: illegal operator=()");
}

CXTCanvas::~CXTCanvas()
{
    static_cast<void>(CXTCanvas::Destroy());
    static_cast<void>(CXTCanvas::DestroyCtrlMgr(m_ctrlMgr));
    static_cast<void>(CXTCanvas::ReleaseEventHandler(m_handler));
}

int32_t CXTCanvas::Release()
{
    const int32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

int32_t CXTCanvas::Create(const CiRect& rect, uint32_t attributes, uint32_t style, uint32_t gfxFlags)
{
    m_gfxInterface = (gfxFlags & kGfxGDI) ? kGfxGDI
        : (gfxFlags & kGfxGDIPlus)        ? kGfxGDIPlus
        : (gfxFlags & kGfxOpenGL)         ? kGfxOpenGL
                                          : kGfxNone;
    m_attributes = attributes;
    m_style = style;
    const auto fail = [this] {
        // Nothing made here outlives the failure: the window goes with the handler it points at.
        static_cast<void>(DestroyCtrlMgr(m_ctrlMgr));
        if (DestWindow() != px::kNoWindow)
            Destruct_();
        static_cast<void>(ReleaseEventHandler(m_handler));
        return kErrGeneric;
    };
    if (CreateEventHandler(m_handler) != kErrNone)
        return fail();
    if (m_handler->PreCreate(this) != kErrNone)
        return fail();
    if ((style & (kStyleOwnWindow | kStyleOwnWindow2)) && OldStyleCreate(rect, attributes, style) != kErrNone)
        return fail();
    if (m_handler->PostCreate(this) != kErrNone)
        return fail();
    if (CreateCtrlMgr(m_ctrlMgr) != kErrNone)
        return fail();
    CXTCreateWndMsg created;
    static_cast<void>(XTSendMsg(this, created));
    if (attributes & kAttrShow)
        Show(true);
    if (CAppl* appl = CAppl::Appl())
        if (CXTCanvasMgr* mgr = appl->GetCanvasMgr(); mgr && mgr->Add(this) != kErrNone)
            return fail();
    return kErrNone;
}

int32_t CXTCanvas::OldStyleCreate(const CiRect& rect, uint32_t, uint32_t style)
{
    if (!(style & (kStyleOwnWindow | kStyleOwnWindow2)) || !m_handler)
        return kErrGeneric;
    CPlatform* appl = CPlatform::Appl();
    if (!appl)
        return kErrGeneric;
    const char* className = nullptr;
    if (m_handler->GetClassNameA(className) != kErrNone || !className)
        return kErrGeneric;
    Construct_(rect, 0, kStylePopup, nullptr, 0, false, className, m_handler);
    if (DestWindow() == px::kNoWindow)
        return kErrGeneric;
    return kErrNone;
}

int32_t CXTCanvas::Destroy()
{
    if (!IsValid())
        return kErrNone;
    if (CAppl* appl = CAppl::Appl(); appl && appl->GetCanvasMouseIn() == this)
        appl->SetCanvasMouseIn(nullptr, C2iVector(0, 0));
    if (m_capture)
        SetCapture(nullptr);
    if (m_ctrlMgr) {
        static_cast<void>(m_ctrlMgr->DestroyAll());
        static_cast<void>(DestroyCtrlMgr(m_ctrlMgr));
    }
    Destruct_();
    static_cast<void>(ReleaseEventHandler(m_handler));
    if (CAppl* appl = CAppl::Appl())
        if (CXTCanvasMgr* mgr = appl->GetCanvasMgr(); mgr && mgr->IsCanvasInTheList(this))
            return mgr->Remove(this) == kErrNone ? kErrNone : kErrGeneric;
    return kErrNone;
}

int32_t CXTCanvas::CreateEventHandler(CXTOSEventHandlerBase*& handler)
{
    if (m_gfxInterface == kGfxOpenGL)
        handler = new (std::nothrow) CXTGLOSEventHandler;
    else
        handler = new (std::nothrow) CXTOSEventHandler;
    return handler ? kErrNone : kErrGeneric;
}

int32_t CXTCanvas::ReleaseEventHandler(CXTOSEventHandlerBase*& handler)
{
    delete handler;
    handler = nullptr;
    return kErrNone;
}

int32_t CXTCanvas::SetTimer(CMsgTarget* target, uint32_t timerID, uint32_t milliseconds, int32_t& sysID)
{
    sysID = 0;
    if (!m_handler)
        return kErrGeneric;
    return m_handler->SetTimer(target, timerID, milliseconds, sysID);
}

int32_t CXTCanvas::SetTimer(uint32_t timerID, uint32_t milliseconds, int32_t& sysID)
{
    return SetTimer(this, timerID, milliseconds, sysID);
}

int32_t CXTCanvas::KillTimer(int32_t& sysID)
{
    if (!m_handler || m_handler->RemoveTimer(sysID) != kErrNone)
        return kErrGeneric;
    sysID = 0;
    return kErrNone;
}

int32_t CXTCanvas::GetClientRect(CRect& out) const
{
    const CiRect local = Local();
    out = CRect(0, 0, float(local.Height() - 1), float(local.Width() - 1));
    return kErrNone;
}

int32_t CXTCanvas::GetWndRect(CRect& out) const
{
    const CiRect d = Destination();
    out = CRect(float(d.top), float(d.left), float(d.bottom), float(d.right));
    return kErrNone;
}

namespace {

// kErrNone with made set to a new context of the kind, or kErrMemory with made untouched.
template<typename Context> int32_t MakeContext_(CGfxContext*& made)
{
    Context* context = nullptr;
    if (const int32_t code = PoolCreate(context); code != kErrNone)
        return code;
    made = context;
    return kErrNone;
}

} // namespace

int32_t CXTCanvas::GetContext(CGfxContext*& ctx)
{
    ctx = nullptr;
    if (LentContext_())
        return kErrGeneric;
    CGfxContext* made = nullptr;
    int32_t code = kErrGeneric;
    switch (m_gfxInterface) {
    case kGfxGDI:
        code = MakeContext_<CGfxGDIContext>(made);
        break;
    case kGfxGDIPlus:
        code = MakeContext_<CGfxGDIPLUSContext>(made);
        break;
    case kGfxOpenGL:
        code = MakeContext_<CGfxGLContext>(made);
        break;
    default:
        return kErrGeneric;
    }
    if (code != kErrNone)
        return kErrGeneric;
    if (made->Create(this) != kErrNone) {
        static_cast<void>(made->Destroy());
        delete made;
        return kErrGeneric;
    }
    LentContext_() = made;
    ctx = made;
    return kErrNone;
}

int32_t CXTCanvas::OnBkgndPaint(CXTBkgndPaintMsg& msg)
{
    CGfxContext& ctx = msg.Context();
    constexpr uint32_t kPenAndBrush = 3;
    static_cast<void>(ctx.PushAttrib(kPenAndBrush));
    CGfxStaticPen pen(CGfxColor(0, 0, 0, 1));
    CGfxStaticSolidBrush brush(CGfxColor(0, 0, 0, 1));
    static_cast<void>(ctx.SelectObject(&pen));
    static_cast<void>(ctx.SelectObject(&brush));
    CRect client;
    static_cast<void>(GetClientRect(client));
    static_cast<void>(ctx.FillRect(client));
    static_cast<void>(ctx.PopAttrib(kPenAndBrush));
    return kNotHandled;
}

int32_t CXTCanvas::CreateCtrlMgr(CXTCtrlMgr*& mgr)
{
    return CXTCtrlMgr::Make(mgr);
}

int32_t CXTCanvas::DestroyCtrlMgr(CXTCtrlMgr*& mgr)
{
    return CXTCtrlMgr::Unmake(mgr);
}

int32_t CXTCanvas::AddControl(CXTControl* control)
{
    if (!control)
        return kErrParam;
    return m_ctrlMgr ? m_ctrlMgr->Add(control) : kErrGeneric;
}

int32_t CXTCanvas::RemoveControl(CXTControl* control)
{
    if (!control)
        return kErrParam;
    return m_ctrlMgr ? m_ctrlMgr->Remove(control) : kErrGeneric;
}

CXTControl* CXTCanvas::ChildFromID(const uint32_t& id) const
{
    return m_ctrlMgr ? m_ctrlMgr->GetControlFromID(id) : nullptr;
}

CXTControl* CXTCanvas::SetCapture(CXTControl* control)
{
    CXTControl* previous = m_capture;
    m_capture = control;
    CAppl* appl = CAppl::Appl();
    if (control) {
        m_mouseInCapture = control->IsMouseIn() ? 1 : 0;
        if (appl)
            appl->SetCapture(this);
    } else if (appl && appl->GetCapture() == this) {
        appl->SetCapture(nullptr);
    }
    return previous;
}

int32_t CXTCanvas::DispatchMsgToChildren(CXTMsg& msg, uint32_t flags)
{
    CXTCtrlMsgCond all;
    return DispatchMsgToChildren(msg, flags, all);
}

int32_t CXTCanvas::DispatchMsgToChildren(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond)
{
    return m_ctrlMgr ? m_ctrlMgr->SendMsg(msg, flags, cond) : kNotHandled;
}

void CXTCanvas::CheckMouseEnterExitCtrlCapture(float x, float y)
{
    if (!m_capture)
        return;
    const bool inside = m_capture->PtInControl(C2Vector(x, y));
    if (m_mouseInCapture && !inside) {
        m_mouseInCapture = 0;
        CXTMouseExitMsg exit {int32_t(x), int32_t(y)};
        static_cast<void>(XTSendMsg(m_capture, exit));
    } else if (!m_mouseInCapture && inside) {
        m_mouseInCapture = 1;
        CXTMouseEnterMsg enter {int32_t(x), int32_t(y)};
        static_cast<void>(XTSendMsg(m_capture, enter));
    }
}

int32_t CXTCanvas::OnMsg(CXTMsg& msg)
{
    const int32_t handled = CCanvas::OnMsg(msg);
    if (handled != kNotHandled)
        return handled;
    if (msg.MsgClass() == kXTMsgClass) {
        switch (msg.Msg()) {
        // Routed by their handlers already; paint reaches the controls once, from OnPaint.
        case kXTLButtonDownMsg:
        case kXTLButtonUpMsg:
        case kXTMouseMoveMsg:
        case kXTMouseDraggedMsg:
        case kXTPaintMsg:
            return kNotHandled;
        default:
            break;
        }
    }
    return DispatchMsgToChildren(msg, 0);
}

int32_t CXTCanvas::RoutePointer_(CXTMsg& msg, int32_t x, int32_t y, bool tracks)
{
    if (m_capture) {
        // Held by a reference: the capture control may destroy itself on this message.
        CXTControl* capture = m_capture;
        static_cast<void>(capture->AddRef());
        if (tracks)
            CheckMouseEnterExitCtrlCapture(float(x), float(y));
        const int32_t answer = XTSendMsg(capture, msg);
        static_cast<void>(capture->Release());
        return answer;
    }
    if (tracks && m_ctrlMgr)
        static_cast<void>(m_ctrlMgr->CheckMouseEnterExit(C2Vector(float(x), float(y))));
    CXTCtrlMsgPtInCond inside {float(x), float(y)};
    return DispatchMsgToChildren(msg, 0, inside);
}

int32_t CXTCanvas::OnLButtonDown(CXTLButtonDownMsg& msg)
{
    return RoutePointer_(msg, msg.x(), msg.y(), false);
}

int32_t CXTCanvas::OnLButtonUp(CXTLButtonUpMsg& msg)
{
    return RoutePointer_(msg, msg.x(), msg.y(), false);
}

int32_t CXTCanvas::OnMouseMove(CXTMouseMoveMsg& msg)
{
    return RoutePointer_(msg, msg.x(), msg.y(), true);
}

int32_t CXTCanvas::OnMouseDragged(CXTMouseDraggedMsg& msg)
{
    return RoutePointer_(msg, msg.x(), msg.y(), true);
}

int32_t CXTCanvas::OnMouseEnter(CXTMouseEnterMsg& msg)
{
    if (m_capture)
        CheckMouseEnterExitCtrlCapture(float(msg.x()), float(msg.y()));
    else if (m_ctrlMgr)
        static_cast<void>(m_ctrlMgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return kErrNone;
}

int32_t CXTCanvas::OnMouseExit(CXTMouseExitMsg& msg)
{
    if (m_capture)
        CheckMouseEnterExitCtrlCapture(float(msg.x()), float(msg.y()));
    else if (m_ctrlMgr)
        static_cast<void>(m_ctrlMgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return kErrNone;
}

int32_t CXTCanvas::OnPaint(CXTPaintMsg& msg)
{
    static_cast<void>(DispatchMsgToChildren(msg, CXTCtrlMgr::kBackwards));
    return kNotHandled;
}
