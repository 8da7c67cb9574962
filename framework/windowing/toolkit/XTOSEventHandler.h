// The window side of a toolkit canvas: registers the toolkit's window class, whose procedure turns
// the few window records it understands into toolkit messages for the canvas and paints, with
// style 4 through a back bitmap; everything else goes on to the platform layer's dispatcher and the
// default procedure. It keeps the canvas's timer table. The left-button flag is shared by every
// handler, so while the button is down in one toolkit window, moves in all of them are drags.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/windowing/toolkit/XTOSEventHandlerBase.h"
#include "framework/windowing/toolkit/XTTimerMgr.h"

#include <cstdint>

class CGdiDC;
class CGdiSection;

class CXTOSEventHandler : public CXTOSEventHandlerBase {
public:
    static constexpr const char* kClassName = "CXTOSEventHandler";

    CXTOSEventHandler() = default;
    CXTOSEventHandler(const CXTOSEventHandler&) = delete;
    CXTOSEventHandler& operator=(const CXTOSEventHandler&) = delete;
    ~CXTOSEventHandler() override;

    // 16 for null, 1 when bound already or the class cannot be registered; 0.
    [[nodiscard]] int32_t PreCreate(CXTCanvas* canvas) override;
    // 1 unless the bound canvas; with style 4 makes the back bitmap; 0.
    [[nodiscard]] int32_t PostCreate(CXTCanvas* canvas) override;
    [[nodiscard]] int32_t GetClassNameA(const char*& name) override;
    // 1 without a canvas or when the window refuses the timer.
    [[nodiscard]] int32_t SetTimer(
        CMsgTarget* target, uint32_t timerID, uint32_t milliseconds, int32_t& sysID) override;
    // Stops the window timer (dropping its waiting record) and clears the entry; 1 on failure.
    [[nodiscard]] int32_t RemoveTimer(int32_t sysID) override;

    [[nodiscard]] virtual int32_t OnLButtonDown(int32_t x, int32_t y, int32_t& result);
    [[nodiscard]] virtual int32_t OnLButtonUp(int32_t x, int32_t y, int32_t& result);
    [[nodiscard]] virtual int32_t OnMouseMove(int32_t x, int32_t y, int32_t& result);
    [[nodiscard]] virtual int32_t OnPaint(int32_t& result);
    [[nodiscard]] virtual int32_t OnDestroy(int32_t& result);
    // Sends the entry's target a timer message; nothing for a removed or unknown entry.
    virtual void OnTimer(int32_t sysID);
    // 1 for a null or empty name or when the system refuses; 0.
    [[nodiscard]] virtual int32_t RegisterWndClass(
        int32_t (*proc)(intptr_t, uint32_t, uint32_t, int32_t), const char* name);
    static bool LButtonDownFlag();
    static void SetLButtonDownFlag(bool down);
    // A memory context and bitmap of the canvas's local size; 1 without a canvas or memory.
    [[nodiscard]] virtual int32_t CreateBackBitmap();

    [[nodiscard]] static int32_t WndProc(intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam);
    [[nodiscard]] static int32_t HandleWMCreate(
        intptr_t window, uint32_t message, uint32_t wParam, int32_t lParam);

    CXTCanvas* Canvas() const { return m_canvas; }
    const CXTTimerMgr& Timers() const { return m_timers; }
    CGdiDC* MemoryDC() const { return m_memDC; }
    const CiRect& BackBitmapRect() const { return m_backRect; }

protected:
    void DeleteBackBitmap_();

    CXTCanvas* m_canvas = nullptr;
    CGdiDC* m_memDC = nullptr;
    CGdiSection* m_backBitmap = nullptr;
    CiRect m_backRect;
    CXTTimerMgr m_timers;
};
