#include "framework/windowing/messages/MsgTarget.h"

#include "framework/foundation/XPUUID.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"

namespace {

// The handler of a message number gets the message only when the object is of the class that number
// names: a plain CXTMsg with class 1 and number 6, say, carries no paint context to read.
template<typename TMsg, typename THandler> int32_t Dispatch_(CXTMsg& msg, THandler handler)
{
    TMsg* typed = dynamic_cast<TMsg*>(&msg);
    return typed ? handler(*typed) : CMsgTarget::kNotHandled;
}

} // namespace

CMsgTarget::CMsgTarget(const CMsgTarget& other)
    : CBaseObject(other)
{
}

// Each target keeps its own registration.
// cppcheck-suppress operatorEqVarError
CMsgTarget& CMsgTarget::operator=(const CMsgTarget& other)
{
    CBaseObject::operator=(other);
    return *this;
}

CMsgTarget::~CMsgTarget()
{
    static_cast<void>(Unregister_());
}

int32_t CMsgTarget::OnMsg(CXTMsg& msg)
{
    if (msg.MsgClass() != kXTMsgClass)
        return kNotHandled;
    switch (msg.Msg()) {
    case kXTCreateWndMsg:
        return Dispatch_<CXTCreateWndMsg>(msg, [this](CXTCreateWndMsg& m) { return OnCreate(m); });
    case kXTDestroyWndMsg:
        return Dispatch_<CXTDestroyWndMsg>(msg, [this](CXTDestroyWndMsg& m) { return OnDestroy(m); });
    case kXTLButtonDownMsg:
        return Dispatch_<CXTLButtonDownMsg>(msg, [this](CXTLButtonDownMsg& m) { return OnLButtonDown(m); });
    case kXTLButtonUpMsg:
        return Dispatch_<CXTLButtonUpMsg>(msg, [this](CXTLButtonUpMsg& m) { return OnLButtonUp(m); });
    case kXTMouseMoveMsg:
        return Dispatch_<CXTMouseMoveMsg>(msg, [this](CXTMouseMoveMsg& m) { return OnMouseMove(m); });
    case kXTPaintMsg:
        return Dispatch_<CXTPaintMsg>(msg, [this](CXTPaintMsg& m) { return OnPaint(m); });
    case kXTMouseDraggedMsg:
        return Dispatch_<CXTMouseDraggedMsg>(
            msg, [this](CXTMouseDraggedMsg& m) { return OnMouseDragged(m); });
    case kXTCreateCtrlMsg:
        return Dispatch_<CXTCreateCtrlMsg>(msg, [this](CXTCreateCtrlMsg& m) { return OnCreate(m); });
    case kXTDestroyCtrlMsg:
        return Dispatch_<CXTDestroyCtrlMsg>(msg, [this](CXTDestroyCtrlMsg& m) { return OnDestroy(m); });
    case kXTMouseEnterMsg:
        return Dispatch_<CXTMouseEnterMsg>(msg, [this](CXTMouseEnterMsg& m) { return OnMouseEnter(m); });
    case kXTMouseExitMsg:
        return Dispatch_<CXTMouseExitMsg>(msg, [this](CXTMouseExitMsg& m) { return OnMouseExit(m); });
    case kXTNotifyMsg:
        return Dispatch_<CXTNotifyMsg>(msg, [this](CXTNotifyMsg& m) { return OnNotify(m); });
    case kXTTimerMsg:
        return Dispatch_<CXTTimerMsg>(msg, [this](CXTTimerMsg& m) { return OnTimer(m); });
    case kXTCmdMsg:
        return Dispatch_<CXTCmdMsg>(msg, [this](CXTCmdMsg& m) { return OnCmd(m); });
    case kXTBkgndPaintMsg:
        return Dispatch_<CXTBkgndPaintMsg>(msg, [this](CXTBkgndPaintMsg& m) { return OnBkgndPaint(m); });
    default:
        return kNotHandled;
    }
}

int32_t CMsgTarget::OnCreate(CXTCreateCtrlMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnCreate(CXTCreateWndMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnDestroy(CXTDestroyCtrlMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnDestroy(CXTDestroyWndMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnLButtonDown(CXTLButtonDownMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnLButtonUp(CXTLButtonUpMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnMouseMove(CXTMouseMoveMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnMouseDragged(CXTMouseDraggedMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnMouseEnter(CXTMouseEnterMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnMouseExit(CXTMouseExitMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnPaint(CXTPaintMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnBkgndPaint(CXTBkgndPaintMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnNotify(CXTNotifyMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnTimer(CXTTimerMsg&)
{
    return kNotHandled;
}
int32_t CMsgTarget::OnCmd(CXTCmdMsg&)
{
    return kNotHandled;
}

int32_t CMsgTarget::RegisterMsgTarget(const CXPUUID& id)
{
    if (m_handle != 0)
        return 0;
    uint32_t handle = 0;
    if (const int32_t result = XTGetHandleToMsgTarget(id, handle))
        return result;
    if (const int32_t result = XTSetMsgTargetPtr(handle, this)) {
        (void)XTReleaseMsgTargetHandle(handle);
        return result;
    }
    m_handle = handle;
    return 0;
}

int32_t CMsgTarget::UnregisterMsgTarget()
{
    return Unregister_();
}

int32_t CMsgTarget::Unregister_()
{
    if (m_handle == 0)
        return 0;
    (void)XTSetMsgTargetPtr(m_handle, nullptr);
    return XTReleaseMsgTargetHandle(m_handle);
}
