// The receiver of toolkit messages: the application object, every canvas and every toolkit control.
// OnMsg decodes the toolkit's own messages (class 1, numbers 1 to 15) into one typed handler each;
// every handler here answers 26, "not handled", so the sender applies its default. 0 means handled,
// anything else is a result code.
//
// A target may register under a CXPUUID to be reachable by handle (XTSendMsg by handle). The
// destructor unregisters, so the registry never reaches a destroyed target; a copy starts
// unregistered and assignment leaves each target's own registration alone.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CXPUUID;
class CXTMsg;
class CXTCreateCtrlMsg;
class CXTCreateWndMsg;
class CXTDestroyCtrlMsg;
class CXTDestroyWndMsg;
class CXTLButtonDownMsg;
class CXTLButtonUpMsg;
class CXTMouseMoveMsg;
class CXTMouseDraggedMsg;
class CXTMouseEnterMsg;
class CXTMouseExitMsg;
class CXTPaintMsg;
class CXTBkgndPaintMsg;
class CXTNotifyMsg;
class CXTTimerMsg;
class CXTCmdMsg;

class CMsgTarget : public CBaseObject {
public:
    // "Not handled" in OnMsg and the handlers.
    static constexpr int32_t kNotHandled = 26;

    CMsgTarget() = default;
    CMsgTarget(const CMsgTarget&);
    CMsgTarget& operator=(const CMsgTarget&);
    ~CMsgTarget() override;

    // Reference-count hooks each concrete class defines; the canvas list holds canvases through them.
    [[nodiscard]] virtual int32_t AddRef() = 0;
    [[nodiscard]] virtual int32_t Release() = 0;

    // The registry handle; 0 while unregistered.
    uint32_t Handle() const { return m_handle; }

protected:
    // XTSendMsg's entry point. A class-1 message whose number is 1 to 15 goes to its handler when the
    // object is of the class that number names; everything else answers 26.
    [[nodiscard]] virtual int32_t OnMsg(CXTMsg& msg);

    [[nodiscard]] virtual int32_t OnCreate(CXTCreateCtrlMsg& msg);
    [[nodiscard]] virtual int32_t OnCreate(CXTCreateWndMsg& msg);
    [[nodiscard]] virtual int32_t OnDestroy(CXTDestroyCtrlMsg& msg);
    [[nodiscard]] virtual int32_t OnDestroy(CXTDestroyWndMsg& msg);
    [[nodiscard]] virtual int32_t OnLButtonDown(CXTLButtonDownMsg& msg);
    [[nodiscard]] virtual int32_t OnLButtonUp(CXTLButtonUpMsg& msg);
    [[nodiscard]] virtual int32_t OnMouseMove(CXTMouseMoveMsg& msg);
    [[nodiscard]] virtual int32_t OnMouseDragged(CXTMouseDraggedMsg& msg);
    [[nodiscard]] virtual int32_t OnMouseEnter(CXTMouseEnterMsg& msg);
    [[nodiscard]] virtual int32_t OnMouseExit(CXTMouseExitMsg& msg);
    [[nodiscard]] virtual int32_t OnPaint(CXTPaintMsg& msg);
    [[nodiscard]] virtual int32_t OnBkgndPaint(CXTBkgndPaintMsg& msg);
    [[nodiscard]] virtual int32_t OnNotify(CXTNotifyMsg& msg);
    [[nodiscard]] virtual int32_t OnTimer(CXTTimerMsg& msg);
    [[nodiscard]] virtual int32_t OnCmd(CXTCmdMsg& msg);

    // 0 at once when already registered (the first registration stays); otherwise takes or shares the
    // registration of id and points it at this target, so the last target to register under an id
    // receives what is sent to its handle. 1 when the registry refuses.
    [[nodiscard]] virtual int32_t RegisterMsgTarget(const CXPUUID& id);
    // 0 when unregistered. Clears the registration's target (for every sharer) and drops this
    // target's reference; the handle becomes 0.
    [[nodiscard]] virtual int32_t UnregisterMsgTarget();

private:
    friend int32_t XTSendMsg(CMsgTarget* target, CXTMsg& msg);

    [[nodiscard]] int32_t Unregister_();

    uint32_t m_handle = 0;
};
