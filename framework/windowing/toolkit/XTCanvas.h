// The window toolkit's canvas: a canvas of type 2 whose window is made and driven by an event
// handler of its own, lending graphics contexts of the interface chosen at creation and running
// timers. It keeps a real reference count and is held by the application's canvas list from its
// creation on, so a canvas made with a count of 0 is deleted when it leaves the list.
#pragma once

#include "framework/windowing/canvas/Canvas.h"

#include <cstdint>

class CRect;
class CXTControl;
class CXTCtrlMgr;
class CXTCtrlMsgCond;
class CXTOSEventHandlerBase;

class CXTCanvas : public CCanvas {
public:
    static constexpr uint32_t kXTCanvasType = 2;
    // Attribute bit: show once created.
    static constexpr uint32_t kAttrShow = 1;
    // Style values: a window of its own (1 or 2), drawing through a back bitmap (4).
    static constexpr uint32_t kStyleOwnWindow = 1;
    static constexpr uint32_t kStyleOwnWindow2 = 2;
    static constexpr uint32_t kStyleBackBitmap = 4;
    // Graphics interfaces.
    static constexpr uint32_t kGfxNone = 0;
    static constexpr uint32_t kGfxGDI = 1;
    static constexpr uint32_t kGfxGDIPlus = 4;
    static constexpr uint32_t kGfxOpenGL = 16;

    CXTCanvas() = default;
    CXTCanvas(const CXTCanvas&);
    CXTCanvas& operator=(const CXTCanvas&);
    // Destroys the canvas.
    ~CXTCanvas() override;

    [[nodiscard]] int32_t AddRef() override { return ++m_refCount; }
    // Deletes the canvas at 0.
    [[nodiscard]] int32_t Release() override;
    bool IsOfType(uint32_t type) const override { return type == kXTCanvasType || CCanvas::IsOfType(type); }

    // Handler, window (styles 1 and 2), the creation message, showing, the canvas list; 0, or 1 with
    // everything made so far taken down again, the canvas as constructed.
    [[nodiscard]] virtual int32_t Create(
        const CiRect& rect, uint32_t attributes, uint32_t style, uint32_t gfxFlags);
    // Takes the canvas down and out of the application's canvas list, where the list's reference may
    // delete it; 0, or 1 when the canvas list refused to remove it. Harmless on a canvas not valid.
    [[nodiscard]] virtual int32_t Destroy();
    uint32_t Style() const { return m_style; }
    bool HasStyle(uint32_t bits) const { return (m_style & bits) == bits; }
    uint32_t Attr() const { return m_attributes; }
    bool HasAttr(uint32_t bits) const { return (m_attributes & bits) == bits; }
    uint32_t GfxInterface() const { return m_gfxInterface; }
    int32_t RefCount() const { return m_refCount; }
    CXTOSEventHandlerBase* EventHandler() const { return m_handler; }
    CXTCtrlMgr* CtrlMgr() const { return m_ctrlMgr; }

    // 16 for null, 1 without a control manager, else the manager's Add or Remove.
    [[nodiscard]] virtual int32_t AddControl(CXTControl* control);
    [[nodiscard]] virtual int32_t RemoveControl(CXTControl* control);
    CXTControl* ChildFromID(const uint32_t& id) const;
    // The control (or nobody) that gets every pointer message from now on; answers the previous
    // one. Also names this canvas, or nobody, as the application's capture canvas.
    virtual CXTControl* SetCapture(CXTControl* control);
    virtual CXTControl* GetCapture() const { return m_capture; }
    bool MouseInCapture() const { return m_mouseInCapture != 0; }

    // sysID 0 first; 1 without an event handler.
    [[nodiscard]] virtual int32_t SetTimer(
        CMsgTarget* target, uint32_t timerID, uint32_t milliseconds, int32_t& sysID);
    [[nodiscard]] virtual int32_t SetTimer(uint32_t timerID, uint32_t milliseconds, int32_t& sysID);
    // 1 without a handler or for an unknown identifier (kept); else 0 with sysID 0.
    [[nodiscard]] virtual int32_t KillTimer(int32_t& sysID);
    // (0, 0, height - 1, width - 1) as top, left, bottom, right.
    [[nodiscard]] virtual int32_t GetClientRect(CRect& out) const;
    [[nodiscard]] virtual int32_t GetWndRect(CRect& out) const;
    // A context of the graphics interface; 1 (null) while one is lent or for interface 0.
    [[nodiscard]] int32_t GetContext(CGfxContext*& ctx) override;

    [[nodiscard]] virtual int32_t DispatchMsgToChildren(CXTMsg& msg, uint32_t flags);
    // 26 without a control manager, else the manager's SendMsg.
    [[nodiscard]] virtual int32_t DispatchMsgToChildren(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond);

protected:
    [[nodiscard]] int32_t OnMsg(CXTMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonDown(CXTLButtonDownMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonUp(CXTLButtonUpMsg& msg) override;
    [[nodiscard]] int32_t OnMouseMove(CXTMouseMoveMsg& msg) override;
    [[nodiscard]] int32_t OnMouseDragged(CXTMouseDraggedMsg& msg) override;
    [[nodiscard]] int32_t OnMouseEnter(CXTMouseEnterMsg& msg) override;
    [[nodiscard]] int32_t OnMouseExit(CXTMouseExitMsg& msg) override;
    [[nodiscard]] int32_t OnPaint(CXTPaintMsg& msg) override;
    [[nodiscard]] int32_t OnBkgndPaint(CXTBkgndPaintMsg& msg) override;

    [[nodiscard]] virtual int32_t CreateCtrlMgr(CXTCtrlMgr*& mgr);
    [[nodiscard]] virtual int32_t DestroyCtrlMgr(CXTCtrlMgr*& mgr);
    // Exit or enter to the capture control as the point leaves or enters it.
    virtual void CheckMouseEnterExitCtrlCapture(float x, float y);

    [[nodiscard]] virtual int32_t CreateEventHandler(CXTOSEventHandlerBase*& handler);
    [[nodiscard]] virtual int32_t ReleaseEventHandler(CXTOSEventHandlerBase*& handler);
    [[nodiscard]] virtual int32_t OldStyleCreate(const CiRect& rect, uint32_t attributes, uint32_t style);

private:
    // Pointer messages go to the capture control, else to the controls holding the point.
    [[nodiscard]] int32_t RoutePointer_(CXTMsg& msg, int32_t x, int32_t y, bool tracks);

    CXTOSEventHandlerBase* m_handler = nullptr;
    int32_t m_refCount = 0;
    uint32_t m_attributes = 0;
    uint32_t m_style = 0;
    CXTCtrlMgr* m_ctrlMgr = nullptr;
    CXTControl* m_capture = nullptr;
    uint8_t m_mouseInCapture = 0;
    uint32_t m_gfxInterface = 0;
};
