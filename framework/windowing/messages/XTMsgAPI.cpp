#include "framework/windowing/messages/XTMsgAPI.h"

#include "framework/foundation/XPUUID.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/messages/MsgTarget.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/XTCanvasMgr.h"
#include "framework/windowing/toolkit/controls/XTControl.h"

namespace {

CXTCanvasMgr* s_appCanvasMgr = nullptr;

} // namespace

CXTMsgTargetRegistry& XTMsgTargetRegistry()
{
    // Made on first use, so it exists before any target registers, whatever the order of start-up.
    static CXTMsgTargetRegistry registry;
    return registry;
}

int32_t XTSendMsg(CMsgTarget* target, CXTMsg& msg)
{
    if (!target)
        return XTBroadcastMsgToCanvas(msg);
    return target->OnMsg(msg);
}

int32_t XTSendMsg(const uint32_t& handle, CXTMsg& msg)
{
    CMsgTarget* target = nullptr;
    if (XTMsgTargetRegistry().GetValue(handle, target) != 0 || !target)
        return CMsgTarget::kNotHandled;
    return XTSendMsg(target, msg);
}

int32_t XTBroadcastMsgToCanvas(CXTMsg& msg)
{
    if (!s_appCanvasMgr)
        return 1;
    return s_appCanvasMgr->SendMsg(msg, 0);
}

CXTCanvas* XTSetCanvasCapture(CXTCanvas* canvas)
{
    CAppl* appl = CAppl::Appl();
    return appl ? appl->SetCapture(canvas) : nullptr;
}

CXTControl* XTSetCtrlCapture(CXTControl* control)
{
    if (control) {
        CXTCanvas* canvas = control->OwnerCanvas();
        return canvas ? canvas->SetCapture(control) : nullptr;
    }
    CAppl* appl = CAppl::Appl();
    CXTCanvas* captured = appl ? appl->GetCapture() : nullptr;
    return captured ? captured->SetCapture(nullptr) : nullptr;
}

void XTSetAppCanvasMgr(CXTCanvasMgr* mgr)
{
    s_appCanvasMgr = mgr;
}

CXTCanvasMgr* XTAppCanvasMgr()
{
    return s_appCanvasMgr;
}

int32_t XTGetHandleToMsgTarget(const CXPUUID& id, uint32_t& handle)
{
    return XTMsgTargetRegistry().GetHandle(id, handle);
}

int32_t XTSetMsgTargetPtr(const uint32_t& handle, CMsgTarget* target)
{
    return XTMsgTargetRegistry().SetValue(handle, target);
}

int32_t XTReleaseMsgTargetHandle(uint32_t& handle)
{
    return XTMsgTargetRegistry().ReleaseHandle(handle);
}
