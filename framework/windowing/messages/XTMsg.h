// Toolkit messages: small objects a sender builds on its stack and passes by reference to XTSendMsg.
// A receiver tells them apart by message class and number; the toolkit's own messages have class 1
// and numbers 1 to 15, each with its own class carrying its data. Classes 3 and up belong to modules
// (CXTModulesMgr) and travel as plain CXTMsg or CXTCmdMsg objects.
//
// Messages are never copied: copy construction throws CXPRunTimeError("CXTMsg copy constructor
// disabled"). Assignment copies every field, the six parameter words included.
#pragma once

#include "framework/foundation/CFEntryParms.h"

#include <cstdint>

class CGfxContext;
class CiRect;
class CXTPropBase;

class CXTMsg : public CCFEntryParms {
public:
    // Class and Value start at 0, Par0 and Par1 take the two parameters, Par2 and Par3 start at 0.
    CXTMsg(const uint32_t& msgClass, const uint32_t& msg, const int32_t& par0, const int32_t& par1);
    CXTMsg& operator=(const CXTMsg&) = default;
    ~CXTMsg() override;

    const uint32_t& Msg() const { return m_msg; }
    const uint32_t& MsgClass() const { return m_msgClass; }

protected:
    // Always throws: a message is passed by reference only.
    CXTMsg(const CXTMsg&);

    void SetMsg(uint32_t msg) { m_msg = msg; }

private:
    uint32_t m_msg = 0;
    uint32_t m_msgClass = 0;
};

// The toolkit's own message numbers (class 1).
enum : uint32_t {
    kXTMsgClass = 1,
    kXTCreateWndMsg = 1,
    kXTDestroyWndMsg = 2,
    kXTLButtonDownMsg = 3,
    kXTLButtonUpMsg = 4,
    kXTMouseMoveMsg = 5,
    kXTPaintMsg = 6,
    kXTMouseDraggedMsg = 7,
    kXTCreateCtrlMsg = 8,
    kXTDestroyCtrlMsg = 9,
    kXTMouseEnterMsg = 10,
    kXTMouseExitMsg = 11,
    kXTNotifyMsg = 12,
    kXTTimerMsg = 13,
    kXTCmdMsg = 14,
    kXTBkgndPaintMsg = 15,
};

// A command: number 14, class 1 unless the class registered with the command is given.
class CXTCmdMsg : public CXTMsg {
public:
    explicit CXTCmdMsg(const uint32_t& commandID);
    CXTCmdMsg(const uint32_t& msgClass, const uint32_t& commandID);
    CXTCmdMsg& operator=(const CXTCmdMsg&) = default;
    ~CXTCmdMsg() override;

    const uint32_t& CommandID() const { return m_commandID; }

private:
    uint32_t m_commandID = 0;
};

class CXTCreateCtrlMsg : public CXTMsg {
public:
    explicit CXTCreateCtrlMsg(CXTPropBase* property);
    CXTCreateCtrlMsg& operator=(const CXTCreateCtrlMsg&) = default;
    ~CXTCreateCtrlMsg() override;

    CXTPropBase* Property() const { return m_property; }

private:
    CXTPropBase* m_property = nullptr;
};

class CXTDestroyCtrlMsg : public CXTMsg {
public:
    CXTDestroyCtrlMsg();
    CXTDestroyCtrlMsg& operator=(const CXTDestroyCtrlMsg&) = default;
    ~CXTDestroyCtrlMsg() override;
};

class CXTCreateWndMsg : public CXTMsg {
public:
    CXTCreateWndMsg();
    CXTCreateWndMsg& operator=(const CXTCreateWndMsg&) = default;
    ~CXTCreateWndMsg() override;
};

class CXTDestroyWndMsg : public CXTMsg {
public:
    CXTDestroyWndMsg();
    CXTDestroyWndMsg& operator=(const CXTDestroyWndMsg&) = default;
    ~CXTDestroyWndMsg() override;
};

// A pointer message: x across and y down in the receiving canvas's client coordinates, kept in Par0
// and Par1. Mouse messages assign to one another, number included.
class CXTMouseMsg : public CXTMsg {
public:
    CXTMouseMsg(const uint32_t& msg, const int32_t& x, const int32_t& y);
    CXTMouseMsg& operator=(const CXTMouseMsg&) = default;
    ~CXTMouseMsg() override;

    [[nodiscard]] int32_t x() const { return static_cast<int32_t>(Par0()); }
    [[nodiscard]] int32_t y() const { return static_cast<int32_t>(Par1()); }
};

class CXTLButtonDownMsg : public CXTMouseMsg {
public:
    CXTLButtonDownMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTLButtonDownMsg() override;
};

class CXTLButtonUpMsg : public CXTMouseMsg {
public:
    CXTLButtonUpMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTLButtonUpMsg() override;
};

class CXTMouseMoveMsg : public CXTMouseMsg {
public:
    CXTMouseMoveMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTMouseMoveMsg() override;
};

class CXTMouseDraggedMsg : public CXTMouseMsg {
public:
    CXTMouseDraggedMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTMouseDraggedMsg() override;
};

class CXTMouseEnterMsg : public CXTMouseMsg {
public:
    CXTMouseEnterMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTMouseEnterMsg() override;
};

class CXTMouseExitMsg : public CXTMouseMsg {
public:
    CXTMouseExitMsg(const int32_t& x, const int32_t& y);
    using CXTMouseMsg::operator=;
    ~CXTMouseExitMsg() override;
};

// A control's notification to its parent control or owner canvas. The code is the sender's own and
// travels in Par0 too; the sender type names the kind of control (2 a scroll bar).
class CXTNotifyMsg : public CXTMsg {
public:
    CXTNotifyMsg(const uint32_t& senderID, const uint16_t& senderType, const int32_t& code);
    CXTNotifyMsg& operator=(const CXTNotifyMsg&) = default;
    ~CXTNotifyMsg() override;

    const uint32_t& SenderID() const { return m_senderID; }
    const uint16_t& SenderType() const { return m_senderType; }
    [[nodiscard]] int32_t NotifyMsg() const { return static_cast<int32_t>(Par0()); }

private:
    uint32_t m_senderID = 0;
    uint16_t m_senderType = 0;
};

class CXTScrollBarNotifyMsg : public CXTNotifyMsg {
public:
    static constexpr uint16_t kSenderType = 2;

    CXTScrollBarNotifyMsg(const uint32_t& senderID, const int32_t& code);
    using CXTNotifyMsg::operator=;
    ~CXTScrollBarNotifyMsg() override;
};

// The context draws into the canvas or its back bitmap; the update rectangle (top, left, bottom,
// right, client coordinates) is the part to draw, null for the whole canvas.
class CXTPaintMsg : public CXTMsg {
public:
    CXTPaintMsg(CGfxContext& context, const CiRect* updateRect);
    CXTPaintMsg& operator=(const CXTPaintMsg&) = default;
    ~CXTPaintMsg() override;

    CGfxContext& Context() const { return *m_context; }
    const CiRect* UpdateRect() const { return m_updateRect; }

private:
    CGfxContext* m_context = nullptr;
    const CiRect* m_updateRect = nullptr;
};

// Sent before the paint message; dispatched to OnBkgndPaint, never to OnPaint.
class CXTBkgndPaintMsg : public CXTPaintMsg {
public:
    CXTBkgndPaintMsg(CGfxContext& context, const CiRect* updateRect);
    using CXTPaintMsg::operator=;
    ~CXTBkgndPaintMsg() override;
};

class CXTTimerMsg : public CXTMsg {
public:
    explicit CXTTimerMsg(uint32_t timerID);
    CXTTimerMsg& operator=(const CXTTimerMsg&) = default;
    ~CXTTimerMsg() override;

    uint32_t TimerID() const { return m_timerID; }

private:
    uint32_t m_timerID = 0;
};
