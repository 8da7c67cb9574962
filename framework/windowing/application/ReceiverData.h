// The record every receiver of the application's receiver and OS lists gets: when it was made (in
// 1/60-second ticks), the heartbeat pulse, the pointer position on the desktop and six message words
// whose meaning depends on the receiver kind. Made only while an application object exists.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

class CReceiverData : public CBaseObject {
public:
    // Time, pulse and pointer position taken now; the message words 0.
    CReceiverData();
    CReceiverData(const CReceiverData&) = default;
    CReceiverData& operator=(const CReceiverData&) = default;
    ~CReceiverData() override = default;

    virtual uint32_t Time() const { return m_time; }
    virtual uint32_t Pulse() const { return m_pulse; }
    virtual const C2iVector& PointerLoc() const { return m_pointerLoc; }
    // The modifier keys; the plain record knows of none.
    virtual bool ShiftWasDown() const { return false; }
    virtual bool OptionWasDown() const { return false; }
    virtual bool ControlWasDown() const { return false; }
    virtual bool CommandWasDown() const { return false; }
    // Message0 and Message1 may carry an address (kind 9 passes a rectangle's).
    virtual uintptr_t Message0() const { return m_message0; }
    virtual uintptr_t Message1() const { return m_message1; }
    virtual intptr_t Message2() const { return m_message2; }
    virtual intptr_t Message3() const { return m_message3; }
    virtual char* Message4() const { return m_message4; }
    virtual char* Message5() const { return m_message5; }
    virtual void SetTime(uint32_t t) { m_time = t; }
    virtual void SetPulse(uint32_t p) { m_pulse = p; }
    virtual void SetPointerLoc(const C2iVector& p) { m_pointerLoc = p; }
    virtual void SetMessage0(uintptr_t m) { m_message0 = m; }
    virtual void SetMessage1(uintptr_t m) { m_message1 = m; }
    virtual void SetMessage2(intptr_t m) { m_message2 = m; }
    virtual void SetMessage3(intptr_t m) { m_message3 = m; }
    virtual void SetMessage4(char* m) { m_message4 = m; }
    virtual void SetMessage5(char* m) { m_message5 = m; }
    virtual uint32_t CharCode() const { return 0; }
    virtual uint32_t KeyCode() const { return 0; }

    // A receiver of kind 6 marks the data when it draws the pointer itself.
    static bool PointerHandled(const CReceiverData& data) { return data.Message0() != 0; }
    static void SetPointerHandled(CReceiverData& data) { data.SetMessage0(kUITaken); }

private:
    uint32_t m_time = 0;
    uint32_t m_pulse = 0;
    C2iVector m_pointerLoc;
    uintptr_t m_message0 = 0;
    uintptr_t m_message1 = 0;
    intptr_t m_message2 = 0;
    intptr_t m_message3 = 0;
    char* m_message4 = nullptr;
    char* m_message5 = nullptr;
};
