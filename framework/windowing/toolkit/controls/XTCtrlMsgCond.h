// Which controls a control manager's SendMsg hands a message to; this base admits every control.
#pragma once

class CXTControl;

class CXTCtrlMsgCond {
public:
    CXTCtrlMsgCond() = default;
    CXTCtrlMsgCond(const CXTCtrlMsgCond&) = default;
    CXTCtrlMsgCond& operator=(const CXTCtrlMsgCond&) = default;
    virtual ~CXTCtrlMsgCond() = default;

    virtual bool CanSendMsg(CXTControl* control);
};
