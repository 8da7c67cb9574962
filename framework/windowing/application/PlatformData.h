// The receiver record of one window message as the window layer delivers it: the window (-1 for
// none), the message number with the two message words, and the result the window procedure answers
// when a receiver handles it. Message numbers keep the values of the original window system, so the
// program's handlers read as written for it. For keyboard messages Message0 is the character code,
// Message1 the key code and Message2 the remove-character flag.
#pragma once

#include "framework/windowing/application/ReceiverData.h"

#include <cstdint>

class CPlatformData : public CReceiverData {
public:
    // A window handle; kNoWindow matches no real window.
    using Window = intptr_t;
    static constexpr Window kNoWindow = -1;

    enum : uint32_t {
        kKeyDown = 0x100,
        kKeyUp = 0x101,
        kChar = 0x102,
        kSysKeyDown = 0x104,
        kSysKeyUp = 0x105,
        kSysChar = 0x106,
        kMouseMove = 0x200,
        kLButtonDown = 0x201,
        kLButtonUp = 0x202,
        kRButtonDown = 0x204,
        kRButtonUp = 0x205,
    };

    CPlatformData() = default;
    CPlatformData(Window window, uint32_t message, uint32_t wParam, int32_t lParam, int32_t result = 0)
        : m_window(window)
        , m_message(message)
        , m_wParam(wParam)
        , m_lParam(lParam)
        , m_result(result)
    {
    }
    CPlatformData(const CPlatformData&) = default;
    CPlatformData& operator=(const CPlatformData&) = default;
    ~CPlatformData() override = default;

    Window GetWindow() const { return m_window; }
    Window& Target() { return m_window; }
    uint32_t Message() const { return m_message; }
    uint32_t WParam() const { return m_wParam; }
    int32_t LParam() const { return m_lParam; }
    int32_t Result() const { return m_result; }
    void SetWindow(Window window) { m_window = window; }
    void SetTarget(Window window) { m_window = window; }
    void SetMessage(uint32_t message) { m_message = message; }
    void SetWParam(uint32_t wParam) { m_wParam = wParam; }
    void SetLParam(int32_t lParam) { m_lParam = lParam; }
    void SetResult(int32_t result) { m_result = result; }

    bool IsKeyMsg() const { return m_message == kKeyDown || m_message == kSysKeyDown; }
    bool IsCharMsg() const { return m_message == kChar || m_message == kSysChar; }
    bool IsKeyEvent() const { return IsKeyMsg() || IsCharMsg(); }

    uint8_t RemoveWmChar() const { return uint8_t(Message2() & 0xFF); }
    void SetRemoveWmChar(uint8_t remove) { SetMessage2(remove); }

    // The application's modifier state when asked, not when the message was made.
    bool ShiftWasDown() const override;
    bool OptionWasDown() const override;
    bool ControlWasDown() const override;
    bool CommandWasDown() const override;
    uint32_t CharCode() const override { return IsKeyEvent() ? uint32_t(Message0()) : 0; }
    uint32_t KeyCode() const override { return IsKeyMsg() ? uint32_t(Message1()) : 0; }

private:
    Window m_window = kNoWindow;
    uint32_t m_message = 0;
    uint32_t m_wParam = 0;
    int32_t m_lParam = 0;
    int32_t m_result = 0;
};
