/*
 * Ties a control into a tree of message targets. Create stores the placement, makes the children's
 * manager, sends the creation message and then joins the parent or canvas; Destroy leaves first,
 * sends the destroy message and takes the children down after it. OnMsg lets a visible control's
 * own handlers run before the children, and keeps the pointer and paint messages, which the
 * handlers pass on themselves, from going down twice. Rectangles and message points are both in
 * canvas coordinates, so points go down the tree unconverted.
 */
#include "framework/windowing/toolkit/controls/XTControl.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/XPException.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/controls/CtrlStyle.h"
#include "framework/windowing/toolkit/controls/XTCtrlMgr.h"
#include "framework/windowing/toolkit/controls/XTCtrlMsgPtInCond.h"

#include <climits>
#include <exception>
#include <new>

namespace {

// Truncated toward zero, as the integer forms of the conversions use the control's corner.
int32_t Trunc(float v)
{
    return int32_t(v);
}

CiRect Truncated(const CRect& r)
{
    return CiRect(Trunc(r.top), Trunc(r.left), Trunc(r.bottom), Trunc(r.right));
}

const CXTMouseMsg* AsMouse(const CXTMsg& msg)
{
    return dynamic_cast<const CXTMouseMsg*>(&msg);
}

} // namespace

CXTControl::CCreateParms::CCreateParms(
    uint32_t id, const CRect& rect, CXTCanvas* owner, const CCtrlStyle* style, CXTPropBase* property)
    : m_id(id)
    , m_rect(rect)
    , m_owner(owner)
    , m_property(property)
    , m_style(style)
{
}

// A null parent leaves the owner null too, and Create then fails, having nothing to join.
CXTControl::CCreateParms::CCreateParms(
    uint32_t id, const CRect& rect, CXTControl* parent, const CCtrlStyle* style, CXTPropBase* property)
    : m_id(id)
    , m_rect(rect)
    , m_owner(parent ? parent->OwnerCanvas() : nullptr)
    , m_parent(parent)
    , m_property(property)
    , m_style(style)
{
}

CXTControl::CXTControl(const CXTControl& other)
    : CMsgTarget(other)
{
    throw CXPRunTimeError("CXTControl copy constructor shouldn't be used");
}

// Assignment copies every field, as the base of derived controls' assignment.
CXTControl& CXTControl::operator=(const CXTControl& other)
{
    if (this == &other)
        return *this;
    CMsgTarget::operator=(other);
    m_refCount = other.m_refCount;
    m_id = other.m_id;
    m_rect = other.m_rect;
    m_owner = other.m_owner;
    m_parent = other.m_parent;
    m_created = other.m_created;
    m_mgr = other.m_mgr;
    m_mouseIn = other.m_mouseIn;
    m_style = other.m_style;
    return *this;
}

CXTControl::~CXTControl()
{
    DestroyFromDestructor_();
    static_cast<void>(CXTControl::DestroyCtrlMgr(m_mgr));
}

// Half of INT_MAX leaves room for references taken and given back while the control is torn down,
// including the one a parent's manager releases.
void CXTControl::DestroyFromDestructor_()
{
    // Destroy takes and gives back a reference of its own; that must not delete the control again.
    m_refCount = INT_MAX / 2;
    // The qualified call keeps to this class's Destroy even from a derived destructor; a repeated
    // call returns at once, as m_created is 0 by then.
    static_cast<void>(CXTControl::Destroy());
}

int32_t CXTControl::Release()
{
    // Kept in a local, since no member may be read after the delete.
    const int32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

int32_t CXTControl::Create(const CCreateParms& parms)
{
    m_id = parms.ControlID();
    m_rect = parms.ControlRect();
    m_owner = parms.OwnerCanvas();
    m_parent = parms.ParentControl();
    try {
        uint32_t bits = 0;
        if (parms.Style() && parms.Style()->GetStyle(kCtrlStyleGroup, bits) == kErrNone)
            static_cast<void>(SetStyle(kCtrlStyleGroup, bits));
        if (m_parent) {
            if (!m_parent->IsValid())
                throw CXPRunTimeError("Parent control not valid");
            // Turns the parent-relative rectangle into canvas coordinates: under a parent with top
            // 50 and left 100, a top of 5 and left of 10 become 55 and 110. The parent's own
            // rectangle is already in canvas coordinates, so one step is enough at any depth.
            static_cast<void>(m_parent->LocalToCanvas(m_rect));
        }
        if (CreateCtrlMgr(m_mgr) != kErrNone)
            throw CXPRunTimeError("control manager creation error");
        // Set, with the manager in place, before the creation message, so that a handler can
        // create children under this control; their Create refuses a parent that is not valid.
        m_created = 1;
        CXTCreateCtrlMsg created(parms.Property());
        static_cast<void>(XTSendMsg(this, created));
        const int32_t joined = m_parent ? m_parent->AddChild(this)
            : m_owner                   ? m_owner->AddControl(this)
                                        : int32_t(kErrGeneric);
        if (joined != kErrNone)
            throw CXPRunTimeError("unable to add as a child");
    } catch (const std::exception&) {
        m_id = 0;
        m_owner = nullptr;
        m_parent = nullptr;
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTControl::Destroy()
{
    if (!m_created)
        return kErrNone;
    // Leaving the parent releases the manager's reference, which may be the last; this one keeps
    // the object alive to the end of the method.
    static_cast<void>(AddRef());
    // A control going away gives up the pointer capture it holds.
    if (m_owner && m_owner->GetCapture() == this)
        m_owner->SetCapture(nullptr);
    if (m_parent)
        static_cast<void>(m_parent->RemoveChild(this));
    else if (m_owner)
        static_cast<void>(m_owner->RemoveControl(this));
    // Sent while identifier, owner, parent and children are still there, so a handler can use
    // them.
    CXTDestroyCtrlMsg destroyed;
    static_cast<void>(XTSendMsg(this, destroyed));
    if (m_mgr) {
        // Each child's Destroy comes back to RemoveChild on this control, so the manager goes only
        // after the pass over the children.
        static_cast<void>(m_mgr->DestroyAll());
        static_cast<void>(DestroyCtrlMgr(m_mgr));
    }
    m_parent = nullptr;
    m_owner = nullptr;
    m_id = 0;
    // Cleared before Release: if that deletes the control, the destructor calls Destroy again,
    // which must then return at its first test instead of running twice.
    m_created = 0;
    m_mouseIn = 0;
    static_cast<void>(Release());
    return kErrNone;
}

int32_t CXTControl::CreateCtrlMgr(CXTCtrlMgr*& mgr)
{
    return CXTCtrlMgr::Make(mgr);
}

int32_t CXTControl::DestroyCtrlMgr(CXTCtrlMgr*& mgr)
{
    return CXTCtrlMgr::Unmake(mgr);
}

// Takes a parent-relative rectangle but keeps canvas coordinates, which is what GetCtrlRect gives;
// handing that result back under a parent adds the parent's corner a second time. The children's
// rectangles stay as they are.
int32_t CXTControl::SetCtrlRect(const CRect& rect)
{
    m_rect = rect;
    if (m_parent)
        return m_parent->LocalToCanvas(m_rect);
    return kErrNone;
}

int32_t CXTControl::GetCtrlRect(CRect& out) const
{
    out = m_rect;
    return kErrNone;
}

int32_t CXTControl::GetClientRect(CRect& out) const
{
    out = CRect(0, 0, m_rect.bottom - m_rect.top - 1, m_rect.right - m_rect.left - 1);
    return kErrNone;
}

int32_t CXTControl::SetCtrlID(const uint32_t&)
{
    return kErrNone;
}

int32_t CXTControl::SetStyle(uint16_t group, uint32_t bits)
{
    if (group != kCtrlStyleGroup)
        return kErrParam;
    m_style |= bits;
    return kErrNone;
}

bool CXTControl::HasStyle(uint16_t group, uint32_t bits) const
{
    return group == kCtrlStyleGroup && HasStyle_(bits);
}

int32_t CXTControl::RemoveStyle(uint16_t group, uint32_t bits)
{
    if (group == kCtrlStyleGroup)
        m_style &= ~bits;
    return kErrGeneric;
}

int32_t CXTControl::LocalToCanvas(C2iVector& p) const
{
    // The integer forms shift by the truncated corner, 10 for a left of 10.7, where the float
    // forms shift by 10.7; the integer CanvasToLocal truncates alike, so a point comes back
    // unchanged.
    p.x += Trunc(m_rect.left);
    p.y += Trunc(m_rect.top);
    return kErrNone;
}

int32_t CXTControl::LocalToCanvas(CiRect& r) const
{
    const int32_t dx = Trunc(m_rect.left), dy = Trunc(m_rect.top);
    r = CiRect(r.top + dy, r.left + dx, r.bottom + dy, r.right + dx);
    return kErrNone;
}

int32_t CXTControl::LocalToCanvas(C2Vector& p) const
{
    p.x += m_rect.left;
    p.y += m_rect.top;
    return kErrNone;
}

int32_t CXTControl::LocalToCanvas(CRect& r) const
{
    r = CRect(r.top + m_rect.top, r.left + m_rect.left, r.bottom + m_rect.top, r.right + m_rect.left);
    return kErrNone;
}

int32_t CXTControl::CanvasToLocal(C2iVector& p) const
{
    p.x -= Trunc(m_rect.left);
    p.y -= Trunc(m_rect.top);
    return kErrNone;
}

int32_t CXTControl::CanvasToLocal(CiRect& r) const
{
    const int32_t dx = Trunc(m_rect.left), dy = Trunc(m_rect.top);
    r = CiRect(r.top - dy, r.left - dx, r.bottom - dy, r.right - dx);
    return kErrNone;
}

int32_t CXTControl::CanvasToLocal(C2Vector& p) const
{
    p.x -= m_rect.left;
    p.y -= m_rect.top;
    return kErrNone;
}

int32_t CXTControl::CanvasToLocal(CRect& r) const
{
    r = CRect(r.top - m_rect.top, r.left - m_rect.left, r.bottom - m_rect.top, r.right - m_rect.left);
    return kErrNone;
}

bool CXTControl::PtInControl(const C2Vector& p) const
{
    // Strict on all sides, so controls that share an edge never both claim a point on it: with
    // left 10 and right 20, an x of 10 or 20 is outside and 11 is inside.
    return m_rect.left < p.x && p.x < m_rect.right && m_rect.top < p.y && p.y < m_rect.bottom;
}

int32_t CXTControl::AddChild(CXTControl* child)
{
    if (!child)
        return kErrParam;
    return m_mgr ? m_mgr->Add(child) : kErrGeneric;
}

int32_t CXTControl::RemoveChild(CXTControl* child)
{
    if (!child)
        return kErrParam;
    return m_mgr ? m_mgr->Remove(child) : kErrGeneric;
}

CXTControl* CXTControl::ChildFromID(const uint32_t& id) const
{
    return m_mgr ? m_mgr->GetControlFromID(id) : nullptr;
}

void CXTControl::Invalidate()
{
    if (!m_owner || !IsVisible())
        return;
    const CiRect whole = Truncated(m_rect);
    m_owner->Invalidate(&whole);
}

void CXTControl::Invalidate(const CRect& local)
{
    if (!m_owner || !IsVisible())
        return;
    CiRect part = Truncated(local);
    static_cast<void>(LocalToCanvas(part));
    // Keeps the part inside the control: with top 50, left 100, bottom 90 and right 200, a local
    // rectangle of top 0, left -10, bottom 20 and right 30 becomes 50, 90, 70, 130 on the canvas
    // and is cut to 50, 100, 70, 130.
    const CiRect clipped = CiRect::Intersection(part, Truncated(m_rect));
    m_owner->Invalidate(&clipped);
}

int32_t CXTControl::SetTimer(uint32_t timerID, uint32_t milliseconds, int32_t& timer)
{
    timer = 0;
    if (!m_owner)
        return kErrGeneric;
    return m_owner->SetTimer(this, timerID, milliseconds, timer);
}

int32_t CXTControl::KillTimer(int32_t& timer)
{
    if (!m_owner)
        return kErrGeneric;
    const int32_t result = m_owner->KillTimer(timer);
    if (result == kErrNone)
        timer = 0;
    return result;
}

int32_t CXTControl::DispatchMsgToChildren(CXTMsg& msg, uint32_t flags)
{
    CXTCtrlMsgCond all;
    return DispatchMsgToChildren(msg, flags, all);
}

int32_t CXTControl::DispatchMsgToChildren(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond)
{
    return m_mgr ? m_mgr->SendMsg(msg, flags, cond) : kNotHandled;
}

int32_t CXTControl::BeginPaint(CGfxContext& gc)
{
    CRect clip;
    if (gc.GetClippingRect(clip) != kErrNone)
        return kErrGeneric;
    if (gc.PushAttrib(CGfxContext::kAttrAll) != kErrNone)
        return kErrGeneric;
    // Intersecting with the clip already set keeps a control from painting beyond the area its
    // caller allowed.
    if (gc.SetClippingRect(CRect::Intersection(clip, m_rect)) != kErrNone
        || gc.SetOrigin(m_rect.TopLeft()) != kErrNone) {
        // Undoes the push, so a failed BeginPaint leaves nothing for EndPaint to pop; EndPaint
        // belongs only after a BeginPaint that succeeded.
        static_cast<void>(gc.PopAttrib(CGfxContext::kAttrAll));
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTControl::EndPaint(CGfxContext& gc)
{
    return gc.PopAttrib(CGfxContext::kAttrAll);
}

int32_t CXTControl::NotifyParent(CXTNotifyMsg& msg)
{
    if (m_parent)
        return XTSendMsg(m_parent, msg);
    if (m_owner)
        return XTSendMsg(m_owner, msg);
    return kNotHandled;
}

int32_t CXTControl::OnMsg(CXTMsg& msg)
{
    // Message numbers count only within their class; the same number from another class must not
    // match the cases below.
    const bool own = msg.MsgClass() == kXTMsgClass;
    // Creation and destruction stop at this control, since each child gets its own message from
    // its own Create and Destroy.
    if (own && (msg.Msg() == kXTCreateCtrlMsg || msg.Msg() == kXTDestroyCtrlMsg))
        return CMsgTarget::OnMsg(msg);
    if (!CanProcessMsg())
        return kNotHandled;
    const int32_t handled = CMsgTarget::OnMsg(msg);
    if (handled != kNotHandled)
        return handled;
    if (own) {
        switch (msg.Msg()) {
        // Their handlers have passed them on already; paint goes to the children once, so a
        // translucent child is not blended twice.
        case kXTLButtonDownMsg:
        case kXTLButtonUpMsg:
        case kXTMouseMoveMsg:
        case kXTMouseDraggedMsg:
        case kXTPaintMsg:
            return kNotHandled;
        case kXTMouseEnterMsg:
        case kXTMouseExitMsg:
            // Repeats the check for a handler that did not run it; when OnMouseEnter or
            // OnMouseExit has, the manager is already up to date with the point and nothing more
            // is sent.
            if (const CXTMouseMsg* mouse = AsMouse(msg); mouse && m_mgr)
                static_cast<void>(m_mgr->CheckMouseEnterExit(C2Vector(float(mouse->x()), float(mouse->y()))));
            return kNotHandled;
        default:
            break;
        }
    }
    return DispatchMsgToChildren(msg, 0);
}

int32_t CXTControl::ToPointedChildren_(CXTMsg& msg, int32_t x, int32_t y)
{
    CXTCtrlMsgPtInCond inside {float(x), float(y)};
    return DispatchMsgToChildren(msg, 0, inside);
}

int32_t CXTControl::OnLButtonDown(CXTLButtonDownMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    return ToPointedChildren_(msg, msg.x(), msg.y());
}

int32_t CXTControl::OnLButtonUp(CXTLButtonUpMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    return ToPointedChildren_(msg, msg.x(), msg.y());
}

int32_t CXTControl::OnMouseMove(CXTMouseMoveMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    // Done before the move is passed on, so a child learns that the pointer has entered before it
    // gets its first move.
    if (m_mgr)
        static_cast<void>(m_mgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return ToPointedChildren_(msg, msg.x(), msg.y());
}

int32_t CXTControl::OnMouseDragged(CXTMouseDraggedMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    if (m_mgr)
        static_cast<void>(m_mgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return ToPointedChildren_(msg, msg.x(), msg.y());
}

int32_t CXTControl::OnMouseEnter(CXTMouseEnterMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    m_mouseIn = 1;
    if (m_mgr)
        static_cast<void>(m_mgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return kNotHandled;
}

int32_t CXTControl::OnMouseExit(CXTMouseExitMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    m_mouseIn = 0;
    if (m_mgr)
        static_cast<void>(m_mgr->CheckMouseEnterExit(C2Vector(float(msg.x()), float(msg.y()))));
    return kNotHandled;
}

int32_t CXTControl::OnPaint(CXTPaintMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    // Going backwards paints the first child last and so on top, matching the pointer messages,
    // which ask the first child first. A child that answers anything but kNotHandled stops the
    // pass, leaving the remaining children unpainted.
    return DispatchMsgToChildren(msg, kBackwards);
}
