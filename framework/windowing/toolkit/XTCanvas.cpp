#include "framework/windowing/toolkit/XTCanvas.h"

#include "framework/foundation/Diagnostics.h"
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
    CXTCanvas::Destroy();
    CXTCanvas::ReleaseEventHandler(m_handler);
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
        if (DestWindow() != px::kNoWindow)
            Destruct_();
        ReleaseEventHandler(m_handler);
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
    CXTCreateWndMsg created;
    XTSendMsg(this, created);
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
    Destruct_();
    ReleaseEventHandler(m_handler);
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

int32_t CXTCanvas::GetContext(CGfxContext*& ctx)
{
    ctx = nullptr;
    if (LentContext_())
        return kErrGeneric;
    CGfxContext* made = nullptr;
    switch (m_gfxInterface) {
    case kGfxGDI:
        made = new CGfxGDIContext;
        break;
    case kGfxGDIPlus:
        made = new CGfxGDIPLUSContext;
        break;
    case kGfxOpenGL:
        made = new CGfxGLContext;
        break;
    default:
        return kErrGeneric;
    }
    if (!made)
        return kErrGeneric;
    if (made->Create(this) != kErrNone) {
        made->Destroy();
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
    ctx.PushAttrib(kPenAndBrush);
    CGfxStaticPen pen(CGfxColor(0, 0, 0, 1));
    CGfxStaticSolidBrush brush(CGfxColor(0, 0, 0, 1));
    ctx.SelectObject(&pen);
    ctx.SelectObject(&brush);
    CRect client;
    GetClientRect(client);
    ctx.FillRect(client);
    ctx.PopAttrib(kPenAndBrush);
    return kNotHandled;
}
