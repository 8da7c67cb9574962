// The only way a toolkit message is delivered: to one target, to a target by its registry handle,
// or to every canvas of the application's canvas manager. The registry maps a CXPUUID to a target
// and issues handles for it; handles are generation (bits 16-31) and index (bits 0-15), never 0.
// Main thread only.
#pragma once

#include "framework/foundation/XPUUID.h"
#include "framework/windowing/messages/XTHandleMgr.h"

#include <cstdint>

class CMsgTarget;
class CXTCanvas;
class CXTCanvasMgr;
class CXTControl;
class CXTMsg;

// The process-wide message-target registry.
using CXTMsgTargetRegistry = CXTHandleMgr<CMsgTarget*, CXPUUID, 100, 100>;
CXTMsgTargetRegistry& XTMsgTargetRegistry();

// With a target: its OnMsg and that answer. With null: XTBroadcastMsgToCanvas.
[[nodiscard]] int32_t XTSendMsg(CMsgTarget* target, CXTMsg& msg);
// The handle's target's OnMsg; 26 for an invalid handle or one whose target is null.
[[nodiscard]] int32_t XTSendMsg(const uint32_t& handle, CXTMsg& msg);
// Every canvas of the application's canvas manager, in the order they were added, whatever each
// answers (CXTCanvasMgr::SendMsg with flags 0); 1 when there is no canvas manager.
[[nodiscard]] int32_t XTBroadcastMsgToCanvas(CXTMsg& msg);

// The application's capture canvas becomes canvas (null: none); answers the previous one, or null
// without an application object.
CXTCanvas* XTSetCanvasCapture(CXTCanvas* canvas);
// With a control: its canvas's SetCapture and that canvas's previous capture control, null when the
// control has no canvas. With null: the capture canvas lets its control go and that control is
// answered, null when no canvas has capture.
CXTControl* XTSetCtrlCapture(CXTControl* control);

// The application object names its canvas manager here once it has made it, and null before it
// lets it go; broadcasts reach the canvases through it.
void XTSetAppCanvasMgr(CXTCanvasMgr* mgr);
CXTCanvasMgr* XTAppCanvasMgr();

// Finds the registration of id and adds a reference, or makes one with a null target; 0 with the
// handle written, 1 with the handle 0 when the registry is full or out of memory.
[[nodiscard]] int32_t XTGetHandleToMsgTarget(const CXPUUID& id, uint32_t& handle);
// 0, or 1 for an invalid handle.
[[nodiscard]] int32_t XTSetMsgTargetPtr(const uint32_t& handle, CMsgTarget* target);
// Drops one reference, frees the registration at the last and sets handle to 0; 1 for an invalid
// handle, which is left as it was.
[[nodiscard]] int32_t XTReleaseMsgTargetHandle(uint32_t& handle);
