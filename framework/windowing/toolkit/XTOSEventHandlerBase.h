// What a toolkit canvas asks of the handler that creates and drives its window.
#pragma once

#include <cstdint>

class CMsgTarget;
class CXTCanvas;

class CXTOSEventHandlerBase {
public:
    virtual ~CXTOSEventHandlerBase() = default;
    // Binds the canvas before its window exists.
    [[nodiscard]] virtual int32_t PreCreate(CXTCanvas* canvas) = 0;
    // Completes the binding once the window exists.
    [[nodiscard]] virtual int32_t PostCreate(CXTCanvas* canvas) = 0;
    // The window class the canvas's window is made of.
    [[nodiscard]] virtual int32_t GetClassNameA(const char*& name) = 0;
    // Starts a timer for the target; sysID is the handler's identifier for it, 0 on failure.
    [[nodiscard]] virtual int32_t SetTimer(
        CMsgTarget* target, uint32_t timerID, uint32_t milliseconds, int32_t& sysID)
        = 0;
    [[nodiscard]] virtual int32_t RemoveTimer(int32_t sysID) = 0;
};
