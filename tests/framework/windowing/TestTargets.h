// Test doubles of the message layer: identifiers made from numbers and a target that records which
// handler each message reached.
#pragma once

#include "framework/foundation/XPUUID.h"
#include "framework/windowing/messages/MsgTarget.h"
#include "framework/windowing/messages/XTMsg.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A distinct identifier per number.
inline CXPUUID TestID(uint32_t n)
{
    // The text takes 36 characters and a terminator, so 40 bytes are enough. For n = 26 it starts
    // with "0000001a"; the rest is the same for every number, so distinct numbers give distinct
    // identifiers.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-00000000abcd", unsigned(n));
    return CXPUUID(text, CXPUUID::kDashedForm);
}

// Overrides every handler: each records its name and answers `answer`.
class CRecordingTarget : public CMsgTarget {
public:
    explicit CRecordingTarget(int32_t answer = 0)
        : m_answer(answer)
    {
    }

    // Neither call counts anything or deletes the object, so its lifetime is entirely that of the
    // variable a test declares.
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }

    // Send enters through the inherited OnMsg, so the base class chooses the handler and the
    // override it reaches leaves its name in calls.
    int32_t Send(CXTMsg& msg) { return OnMsg(msg); }
    int32_t Register(const CXPUUID& id) { return RegisterMsgTarget(id); }
    int32_t Unregister() { return UnregisterMsgTarget(); }

    // Names in the order the handlers ran. Nothing in this class empties the list, so a test that
    // sends several rounds must clear it itself.
    std::vector<std::string> calls;

protected:
    // OnCreate and OnDestroy have two overloads each; the suffix in the recorded name tells which
    // of them was chosen.
    int32_t OnCreate(CXTCreateCtrlMsg&) override { return Record("OnCreate(ctrl)"); }
    int32_t OnCreate(CXTCreateWndMsg&) override { return Record("OnCreate(wnd)"); }
    int32_t OnDestroy(CXTDestroyCtrlMsg&) override { return Record("OnDestroy(ctrl)"); }
    int32_t OnDestroy(CXTDestroyWndMsg&) override { return Record("OnDestroy(wnd)"); }
    int32_t OnLButtonDown(CXTLButtonDownMsg&) override { return Record("OnLButtonDown"); }
    int32_t OnLButtonUp(CXTLButtonUpMsg&) override { return Record("OnLButtonUp"); }
    int32_t OnMouseMove(CXTMouseMoveMsg&) override { return Record("OnMouseMove"); }
    int32_t OnMouseDragged(CXTMouseDraggedMsg&) override { return Record("OnMouseDragged"); }
    int32_t OnMouseEnter(CXTMouseEnterMsg&) override { return Record("OnMouseEnter"); }
    int32_t OnMouseExit(CXTMouseExitMsg&) override { return Record("OnMouseExit"); }
    int32_t OnPaint(CXTPaintMsg&) override { return Record("OnPaint"); }
    int32_t OnBkgndPaint(CXTBkgndPaintMsg&) override { return Record("OnBkgndPaint"); }
    int32_t OnNotify(CXTNotifyMsg&) override { return Record("OnNotify"); }
    int32_t OnTimer(CXTTimerMsg&) override { return Record("OnTimer"); }
    int32_t OnCmd(CXTCmdMsg&) override { return Record("OnCmd"); }

private:
    // The common end of all handlers. The name is recorded whatever the answer is, so a non-zero
    // answer doesn't hide the call.
    int32_t Record(const char* name)
    {
        calls.emplace_back(name);
        return m_answer;
    }

    int32_t m_answer;
};

// Paint messages only carry the context's address; nothing here draws through it.
inline CGfxContext& TestContext()
{
    // Static storage gives the same valid address on each call. No CGfxContext is ever constructed
    // in it, so callers may pass the reference on or compare its address but not use the object.
    alignas(16) static unsigned char storage[64];
    return *reinterpret_cast<CGfxContext*>(storage);
}
