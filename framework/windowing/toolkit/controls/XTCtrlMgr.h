// The children of a control or of a toolkit canvas, in the order they were added. The list holds one
// reference to each child; the child under the pointer is remembered without one and forgotten when
// that child leaves. Copying a manager throws.
#pragma once

#include <cstdint>
#include <list>

class C2Vector;
class CXTControl;
class CXTCtrlMsgCond;
class CXTMsg;

class CXTCtrlMgr {
public:
    // Bit 0 of SendMsg's flags: from the last child added to the first.
    static constexpr uint32_t kBackwards = 1;

    CXTCtrlMgr() = default;
    // Throws CXPRunTimeError.
    CXTCtrlMgr(const CXTCtrlMgr& other);
    CXTCtrlMgr& operator=(const CXTCtrlMgr&) = delete;
    // Frees whatever list Destroy left.
    virtual ~CXTCtrlMgr();

    // A created manager into mgr unless it holds one (kErrGeneric when it cannot be made, mgr null);
    // and one destroyed and freed, mgr null. The canvas and the control keep theirs this way.
    [[nodiscard]] static int32_t Make(CXTCtrlMgr*& mgr);
    [[nodiscard]] static int32_t Unmake(CXTCtrlMgr*& mgr);

    [[nodiscard]] int32_t AddRef() { return ++m_refCount; }
    [[nodiscard]] int32_t Release();

    [[nodiscard]] virtual int32_t Create();
    [[nodiscard]] virtual int32_t Destroy();
    // 16 for null, 1 without a list or when the control is in it already; else appends it and takes
    // a reference; 0.
    [[nodiscard]] virtual int32_t Add(CXTControl* control);
    // 16 for null, 1 without a list or when the control is not in it; else takes it out and gives
    // its reference back; 0.
    [[nodiscard]] virtual int32_t Remove(CXTControl* control);
    [[nodiscard]] virtual int32_t RemoveAll();
    // Destroys every child in list order (each leaves the list itself); 1 without a list.
    [[nodiscard]] virtual int32_t DestroyAll();
    [[nodiscard]] virtual int32_t SendMsg(CXTMsg& msg, uint32_t flags);
    // The admitted children get msg until one answers other than 26, which is the answer; 26 when
    // none took it or without a list.
    [[nodiscard]] virtual int32_t SendMsg(CXTMsg& msg, uint32_t flags, CXTCtrlMsgCond& cond);
    // Exit to the child under the pointer that no longer holds p, then enter to the first child
    // that holds it when none is under the pointer.
    [[nodiscard]] virtual int32_t CheckMouseEnterExit(const C2Vector& p);
    // Direct children first, then each child's own children; null when none has the identifier.
    virtual CXTControl* GetControlFromID(const uint32_t& id) const;
    [[nodiscard]] virtual int32_t CreateCtrlList();
    [[nodiscard]] virtual int32_t DestroyCtrlList();
    virtual bool IsCtrlInTheList(const CXTControl* control) const;

    CXTControl* MouseInChild() const { return m_mouseIn; }
    uint32_t Count() const { return m_children ? uint32_t(m_children->size()) : 0; }

private:
    std::list<CXTControl*>* m_children = nullptr;
    int32_t m_refCount = 0;
    CXTControl* m_mouseIn = nullptr;
};
