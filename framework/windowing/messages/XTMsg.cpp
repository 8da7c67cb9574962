#include "framework/windowing/messages/XTMsg.h"

#include "framework/foundation/XPException.h"

CXTMsg::CXTMsg(const uint32_t& msgClass, const uint32_t& msg, const int32_t& par0, const int32_t& par1)
    : CCFEntryParms(0, 0, par0, par1, 0, 0)
    , m_msg(msg)
    , m_msgClass(msgClass)
{
}

CXTMsg::CXTMsg(const CXTMsg&)
    : CCFEntryParms()
{
    throw CXPRunTimeError("CXTMsg copy constructor disabled");
}

CXTMsg::~CXTMsg() = default;

CXTCmdMsg::CXTCmdMsg(const uint32_t& commandID)
    : CXTCmdMsg(kXTMsgClass, commandID)
{
}

CXTCmdMsg::CXTCmdMsg(const uint32_t& msgClass, const uint32_t& commandID)
    : CXTMsg(msgClass, kXTCmdMsg, 0, 0)
    , m_commandID(commandID)
{
}

CXTCmdMsg::~CXTCmdMsg() = default;

CXTCreateCtrlMsg::CXTCreateCtrlMsg(CXTPropBase* property)
    : CXTMsg(kXTMsgClass, kXTCreateCtrlMsg, 0, 0)
    , m_property(property)
{
}

CXTCreateCtrlMsg::~CXTCreateCtrlMsg() = default;

CXTDestroyCtrlMsg::CXTDestroyCtrlMsg()
    : CXTMsg(kXTMsgClass, kXTDestroyCtrlMsg, 0, 0)
{
}

CXTDestroyCtrlMsg::~CXTDestroyCtrlMsg() = default;

CXTCreateWndMsg::CXTCreateWndMsg()
    : CXTMsg(kXTMsgClass, kXTCreateWndMsg, 0, 0)
{
}

CXTCreateWndMsg::~CXTCreateWndMsg() = default;

CXTDestroyWndMsg::CXTDestroyWndMsg()
    : CXTMsg(kXTMsgClass, kXTDestroyWndMsg, 0, 0)
{
}

CXTDestroyWndMsg::~CXTDestroyWndMsg() = default;

CXTMouseMsg::CXTMouseMsg(const uint32_t& msg, const int32_t& x, const int32_t& y)
    : CXTMsg(kXTMsgClass, msg, x, y)
{
}

CXTMouseMsg::~CXTMouseMsg() = default;

CXTLButtonDownMsg::CXTLButtonDownMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTLButtonDownMsg, x, y)
{
}

CXTLButtonDownMsg::~CXTLButtonDownMsg() = default;

CXTLButtonUpMsg::CXTLButtonUpMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTLButtonUpMsg, x, y)
{
}

CXTLButtonUpMsg::~CXTLButtonUpMsg() = default;

CXTMouseMoveMsg::CXTMouseMoveMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTMouseMoveMsg, x, y)
{
}

CXTMouseMoveMsg::~CXTMouseMoveMsg() = default;

CXTMouseDraggedMsg::CXTMouseDraggedMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTMouseDraggedMsg, x, y)
{
}

CXTMouseDraggedMsg::~CXTMouseDraggedMsg() = default;

CXTMouseEnterMsg::CXTMouseEnterMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTMouseEnterMsg, x, y)
{
}

CXTMouseEnterMsg::~CXTMouseEnterMsg() = default;

CXTMouseExitMsg::CXTMouseExitMsg(const int32_t& x, const int32_t& y)
    : CXTMouseMsg(kXTMouseExitMsg, x, y)
{
}

CXTMouseExitMsg::~CXTMouseExitMsg() = default;

CXTNotifyMsg::CXTNotifyMsg(const uint32_t& senderID, const uint16_t& senderType, const int32_t& code)
    : CXTMsg(kXTMsgClass, kXTNotifyMsg, code, 0)
    , m_senderID(senderID)
    , m_senderType(senderType)
{
}

CXTNotifyMsg::~CXTNotifyMsg() = default;

CXTScrollBarNotifyMsg::CXTScrollBarNotifyMsg(const uint32_t& senderID, const int32_t& code)
    : CXTNotifyMsg(senderID, kSenderType, code)
{
}

CXTScrollBarNotifyMsg::~CXTScrollBarNotifyMsg() = default;

CXTPaintMsg::CXTPaintMsg(CGfxContext& context, const CiRect* updateRect)
    : CXTMsg(kXTMsgClass, kXTPaintMsg, 0, 0)
    , m_context(&context)
    , m_updateRect(updateRect)
{
}

CXTPaintMsg::~CXTPaintMsg() = default;

CXTBkgndPaintMsg::CXTBkgndPaintMsg(CGfxContext& context, const CiRect* updateRect)
    : CXTPaintMsg(context, updateRect)
{
    SetMsg(kXTBkgndPaintMsg);
}

CXTBkgndPaintMsg::~CXTBkgndPaintMsg() = default;

CXTTimerMsg::CXTTimerMsg(uint32_t timerID)
    : CXTMsg(kXTMsgClass, kXTTimerMsg, 0, 0)
    , m_timerID(timerID)
{
}

CXTTimerMsg::~CXTTimerMsg() = default;
