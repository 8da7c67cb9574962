/*
 * Keeps a control's children in a list, with one reference to each, and passes messages and
 * pointer enter and exit notices to them. SendMsg and DestroyAll work on a CHeldChildren copy,
 * since the children's code may add, remove or destroy children meanwhile. m_mouseIn points to the
 * child under the pointer without a reference of its own, so Remove and RemoveAll clear it.
 */
#include "framework/windowing/toolkit/controls/XTCtrlMgr.h"

#include "framework/foundation/2Vector.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/XPException.h"
#include "framework/windowing/messages/MsgTarget.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/controls/XTControl.h"
#include "framework/windowing/toolkit/controls/XTCtrlMsgCond.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace {

// The children now in the list, each held by a reference for a pass that may change the list.
class CHeldChildren {
public:
    // The pointers are copied before any reference is taken, so a failed allocation throws with no
    // count changed.
    explicit CHeldChildren(const std::list<CXTControl*>& list)
        : m_children(list.begin(), list.end())
    {
        for (CXTControl* child : m_children)
            static_cast<void>(child->AddRef());
    }
    // A copy would release every child twice for one AddRef.
    CHeldChildren(const CHeldChildren&) = delete;
    CHeldChildren& operator=(const CHeldChildren&) = delete;
    ~CHeldChildren()
    {
        for (CXTControl* child : m_children)
            static_cast<void>(child->Release());
    }

    std::vector<CXTControl*> m_children;
};

} // namespace

CXTCtrlMgr::CXTCtrlMgr(const CXTCtrlMgr&)
{
    throw CXPRunTimeError("CtrlMgr copy constructor disabled");
}

CXTCtrlMgr::~CXTCtrlMgr()
{
    static_cast<void>(CXTCtrlMgr::DestroyCtrlList());
}

int32_t CXTCtrlMgr::Release()
{
    const int32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

int32_t CXTCtrlMgr::Make(CXTCtrlMgr*& mgr)
{
    if (mgr)
        return kErrNone;
    mgr = new (std::nothrow) CXTCtrlMgr;
    if (!mgr)
        return kErrGeneric;
    if (mgr->Create() != kErrNone) {
        delete mgr;
        mgr = nullptr;
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTCtrlMgr::Unmake(CXTCtrlMgr*& mgr)
{
    if (!mgr)
        return kErrNone;
    static_cast<void>(mgr->Destroy());
    delete mgr;
    mgr = nullptr;
    return kErrNone;
}

int32_t CXTCtrlMgr::Create()
{
    return CreateCtrlList();
}

int32_t CXTCtrlMgr::Destroy()
{
    return DestroyCtrlList();
}

int32_t CXTCtrlMgr::CreateCtrlList()
{
    if (m_children)
        return kErrGeneric;
    m_children = new (std::nothrow) std::list<CXTControl*>;
    return m_children ? kErrNone : kErrGeneric;
}

int32_t CXTCtrlMgr::DestroyCtrlList()
{
    if (!m_children)
        return kErrNone;
    static_cast<void>(RemoveAll());
    delete m_children;
    m_children = nullptr;
    return kErrNone;
}

bool CXTCtrlMgr::IsCtrlInTheList(const CXTControl* control) const
{
    return m_children && std::find(m_children->begin(), m_children->end(), control) != m_children->end();
}

int32_t CXTCtrlMgr::Add(CXTControl* control)
{
    if (!control)
        return kErrParam;
    if (!m_children || IsCtrlInTheList(control))
        return kErrGeneric;
    try {
        // Entered before the AddRef, so a failed push leaves the count untouched.
        m_children->push_back(control);
    } catch (const std::exception&) {
        return kErrGeneric;
    }
    static_cast<void>(control->AddRef());
    return kErrNone;
}

int32_t CXTCtrlMgr::Remove(CXTControl* control)
{
    if (!control)
        return kErrParam;
    if (!m_children)
        return kErrGeneric;
    // Done even for a control that is not in the list, as m_mouseIn must not outlive the control
    // it points to.
    if (m_mouseIn == control)
        m_mouseIn = nullptr;
    if (!IsCtrlInTheList(control))
        return kErrGeneric;
    // Out of the list first: the last release may delete the control, whose destroy looks here.
    int32_t entries = 0;
    for (auto it = m_children->begin(); it != m_children->end();)
        if (*it == control) {
            it = m_children->erase(it);
            ++entries;
        } else {
            ++it;
        }
    while (entries-- > 0)
        static_cast<void>(control->Release());
    return kErrNone;
}

int32_t CXTCtrlMgr::RemoveAll()
{
    if (!m_children)
        return kErrGeneric;
    m_mouseIn = nullptr;
    // Tests the list anew each turn and takes the child out before its release, since a release
    // may run a destructor that calls Remove on this list.
    while (!m_children->empty()) {
        CXTControl* child = m_children->front();
        m_children->pop_front();
        static_cast<void>(child->Release());
    }
    return kErrNone;
}

int32_t CXTCtrlMgr::DestroyAll()
{
    if (!m_children)
        return kErrGeneric;
    try {
        // A child's Destroy takes it out of m_children, which would break a walk over the list
        // itself; the held reference puts off the delete until the pass ends.
        CHeldChildren held(*m_children);
        for (CXTControl* child : held.m_children)
            static_cast<void>(child->Destroy());
    } catch (const std::exception&) {
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTCtrlMgr::SendMsg(CXTMsg& msg, uint32_t flags)
{
    CXTCtrlMsgCond all;
    return SendMsg(msg, flags, all);
}

int32_t CXTCtrlMgr::SendMsg(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond)
{
    if (!m_children)
        return CMsgTarget::kNotHandled;
    try {
        // Children removed during the pass are still asked, and children added during it are not.
        CHeldChildren held(*m_children);
        if (flags & kBackwards)
            std::reverse(held.m_children.begin(), held.m_children.end());
        for (CXTControl* child : held.m_children) {
            if (!cond.CanSendMsg(child))
                continue;
            const int32_t answer = XTSendMsg(child, msg);
            if (answer != CMsgTarget::kNotHandled)
                return answer;
        }
    } catch (const std::exception&) {
        // Differs from kNotHandled, so a standard exception from a child's handler ends the pass
        // and reaches the caller as an answer.
        return kErrGeneric;
    }
    return CMsgTarget::kNotHandled;
}

int32_t CXTCtrlMgr::CheckMouseEnterExit(const C2Vector& p)
{
    if (!m_children)
        return kErrGeneric;
    if (m_mouseIn && !m_mouseIn->PtInControl(p)) {
        CXTControl* left = m_mouseIn;
        // Cleared before the exit is sent, so a handler that comes back here does not send it a
        // second time.
        m_mouseIn = nullptr;
        CXTMouseExitMsg exit {int32_t(p.x), int32_t(p.y)};
        static_cast<void>(XTSendMsg(left, exit));
    }
    // While m_mouseIn still contains the point, no other child is tried, even one that overlaps
    // it. With children from 0 to 50 and from 50 to 100, moving x from 40 to 60 sends an exit to
    // the first and an enter to the second; stopping at 50 sends only the exit, as edges are
    // outside.
    if (!m_mouseIn)
        for (CXTControl* child : *m_children)
            if (child->PtInControl(p)) {
                m_mouseIn = child;
                CXTMouseEnterMsg enter {int32_t(p.x), int32_t(p.y)};
                static_cast<void>(XTSendMsg(child, enter));
                // Ends the walk at once: the enter handler may have changed the list and made the
                // loop's iterator invalid.
                break;
            }
    return kErrNone;
}

CXTControl* CXTCtrlMgr::GetControlFromID(const uint32_t& id) const
{
    if (!m_children)
        return nullptr;
    for (CXTControl* child : *m_children)
        if (child->CtrlID() == id)
            return child;
    // Goes deeper only after all direct children, so a direct child wins over a deeper one with
    // the same identifier.
    for (CXTControl* child : *m_children)
        if (CXTControl* found = child->ChildFromID(id))
            return found;
    return nullptr;
}
