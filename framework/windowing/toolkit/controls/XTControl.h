// A rectangular, counted message target on a toolkit canvas, placed on the canvas itself or under a
// parent control. Its rectangle is in the owner canvas's client coordinates; the children's manager
// holds one reference to each child, so a control made with a count of 0 is owned by its parent or
// canvas from Create on and deleted when it leaves them. Only a visible control (style group 1, bit
// 1) takes messages, but creation and destruction reach every control. Main thread only.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/messages/MsgTarget.h"

#include <cstdint>

class CCtrlStyle;
class CGfxContext;
class CResourceEnv;
class CXTCanvas;
class CXTCtrlMgr;
class CXTCtrlMsgCond;
class CXTNotifyMsg;
class CXTPropBase;

class CXTControl : public CMsgTarget {
public:
    static constexpr uint32_t kControlType = 1;
    static constexpr uint16_t kCtrlStyleGroup = 1;
    static constexpr uint32_t kStyleVisible = 1;
    // Bit 0 of DispatchMsgToChildren's flags: from the last child added to the first.
    static constexpr uint32_t kBackwards = 1;

    // What Create needs: identifier, rectangle (relative to the parent when there is one), owner
    // canvas, parent, the property handed on in the creation message and the style list (not owned).
    class CCreateParms {
    public:
        CCreateParms(
            uint32_t id, const CRect& rect, CXTCanvas* owner, const CCtrlStyle* style, CXTPropBase* property);
        // The owner canvas is the parent's.
        CCreateParms(uint32_t id, const CRect& rect, CXTControl* parent, const CCtrlStyle* style,
            CXTPropBase* property);
        CCreateParms(const CCreateParms&) = default;
        CCreateParms& operator=(const CCreateParms&) = default;
        virtual ~CCreateParms() = default;

        uint32_t ControlID() const { return m_id; }
        const CRect& ControlRect() const { return m_rect; }
        CXTCanvas* OwnerCanvas() const { return m_owner; }
        CXTControl* ParentControl() const { return m_parent; }
        CResourceEnv* ResourceEnv() const { return m_resEnv; }
        CXTPropBase* Property() const { return m_property; }
        const CCtrlStyle* Style() const { return m_style; }

    private:
        uint32_t m_id = 0;
        CRect m_rect;
        CXTCanvas* m_owner = nullptr;
        CXTControl* m_parent = nullptr;
        CResourceEnv* m_resEnv = nullptr;
        CXTPropBase* m_property = nullptr;
        const CCtrlStyle* m_style = nullptr;
    };

    CXTControl() = default;
    // Throws CXPRunTimeError: a control is never copied.
    CXTControl(const CXTControl& other);
    CXTControl& operator=(const CXTControl& other);
    // Destroys the control.
    ~CXTControl() override;

    [[nodiscard]] int32_t AddRef() override { return ++m_refCount; }
    // Deletes the control at 0.
    [[nodiscard]] int32_t Release() override;

    // Joins the parent or canvas; 0, or 1 with identifier, owner and parent cleared.
    [[nodiscard]] virtual int32_t Create(const CCreateParms& parms);
    // Leaves the parent or canvas, destroys the children; 0. The leaving may delete the control.
    [[nodiscard]] virtual int32_t Destroy();
    [[nodiscard]] virtual int32_t SetCtrlRect(const CRect& rect);
    [[nodiscard]] virtual int32_t GetCtrlRect(CRect& out) const;
    // (0, 0, height - 1, width - 1).
    [[nodiscard]] virtual int32_t GetClientRect(CRect& out) const;
    // Changes nothing.
    [[nodiscard]] virtual int32_t SetCtrlID(const uint32_t& id);
    virtual bool IsOfType(uint32_t type) const { return type == kControlType; }
    // Group 1 only; 16 for another group.
    [[nodiscard]] virtual int32_t SetStyle(uint16_t group, uint32_t bits);
    virtual bool HasStyle(uint16_t group, uint32_t bits) const;
    // Clears group 1's bits; answers 1 for every group.
    [[nodiscard]] virtual int32_t RemoveStyle(uint16_t group, uint32_t bits);
    [[nodiscard]] virtual int32_t LocalToCanvas(C2iVector& p) const;
    [[nodiscard]] virtual int32_t LocalToCanvas(CiRect& r) const;
    [[nodiscard]] virtual int32_t LocalToCanvas(C2Vector& p) const;
    [[nodiscard]] virtual int32_t LocalToCanvas(CRect& r) const;
    [[nodiscard]] virtual int32_t CanvasToLocal(C2iVector& p) const;
    [[nodiscard]] virtual int32_t CanvasToLocal(CiRect& r) const;
    [[nodiscard]] virtual int32_t CanvasToLocal(C2Vector& p) const;
    [[nodiscard]] virtual int32_t CanvasToLocal(CRect& r) const;
    // Inside, every edge excluded (canvas coordinates).
    virtual bool PtInControl(const C2Vector& p) const;
    [[nodiscard]] virtual int32_t AddChild(CXTControl* child);
    [[nodiscard]] virtual int32_t RemoveChild(CXTControl* child);
    CXTControl* ChildFromID(const uint32_t& id) const;
    // The whole control, or the part of it a control-local rectangle covers; visible controls only.
    virtual void Invalidate();
    virtual void Invalidate(const CRect& local);
    // timer 0 first; 1 without an owner canvas.
    [[nodiscard]] virtual int32_t SetTimer(uint32_t timerID, uint32_t milliseconds, int32_t& timer);
    [[nodiscard]] virtual int32_t KillTimer(int32_t& timer);
    [[nodiscard]] virtual int32_t DispatchMsgToChildren(CXTMsg& msg, uint32_t flags);
    // 26 without a manager, else the manager's SendMsg.
    [[nodiscard]] virtual int32_t DispatchMsgToChildren(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond);
    // Clips the context to the control and puts its origin at the control's top left; EndPaint
    // restores what BeginPaint changed.
    [[nodiscard]] virtual int32_t BeginPaint(CGfxContext& gc);
    [[nodiscard]] virtual int32_t EndPaint(CGfxContext& gc);
    // To the parent, else the owner canvas; 26 with neither.
    [[nodiscard]] virtual int32_t NotifyParent(CXTNotifyMsg& msg);
    virtual bool CanProcessMsg() const { return HasStyle_(kStyleVisible); }

    uint32_t CtrlID() const { return m_id; }
    CXTCanvas* OwnerCanvas() const { return m_owner; }
    CXTControl* ParentCtrl() const { return m_parent; }
    bool IsValid() const { return m_created != 0; }
    bool IsMouseIn() const { return m_mouseIn != 0; }
    bool IsVisible() const { return HasStyle_(kStyleVisible); }
    int32_t RefCount() const { return m_refCount; }

protected:
    [[nodiscard]] int32_t OnMsg(CXTMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonDown(CXTLButtonDownMsg& msg) override;
    [[nodiscard]] int32_t OnLButtonUp(CXTLButtonUpMsg& msg) override;
    [[nodiscard]] int32_t OnMouseMove(CXTMouseMoveMsg& msg) override;
    [[nodiscard]] int32_t OnMouseDragged(CXTMouseDraggedMsg& msg) override;
    [[nodiscard]] int32_t OnMouseEnter(CXTMouseEnterMsg& msg) override;
    [[nodiscard]] int32_t OnMouseExit(CXTMouseExitMsg& msg) override;
    [[nodiscard]] int32_t OnPaint(CXTPaintMsg& msg) override;

    // For destructors: destroys the control without the destroy's own reference deleting it again.
    void DestroyFromDestructor_();

    [[nodiscard]] virtual int32_t CreateCtrlMgr(CXTCtrlMgr*& mgr);
    [[nodiscard]] virtual int32_t DestroyCtrlMgr(CXTCtrlMgr*& mgr);

private:
    bool HasStyle_(uint32_t bits) const { return (m_style & bits) == bits; }
    [[nodiscard]] int32_t ToPointedChildren_(CXTMsg& msg, int32_t x, int32_t y);

    int32_t m_refCount = 0;
    uint32_t m_id = 0;
    CRect m_rect;
    CXTCanvas* m_owner = nullptr;
    CXTControl* m_parent = nullptr;
    uint8_t m_created = 0;
    CXTCtrlMgr* m_mgr = nullptr;
    uint8_t m_mouseIn = 0;
    uint32_t m_style = 0;
};
