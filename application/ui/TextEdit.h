// One text field of a window, over one of its elements: a drawn edit field (CTextField) whose window
// procedure filters characters, keeps numbers in a range, steps them with the arrow keys and reports
// keys to its owner through the notification function. Return and Escape go on to the parent
// window's key handling; Tab is reported and goes no further.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>

class CPlatformData;
class CTextEditCreation;
class CTextField;

class CTextEdit : public CBaseObject {
public:
    // Flags owners OR in.
    enum : int32_t { kNumeric = 1, kRangeLimited = 2, kWholeNumbers = 4 };
    static constexpr int32_t kGetDlgCode = 0x0087;
    static constexpr int32_t kWantsAllKeys = 4;
    // Notification messages.
    static constexpr uint32_t kNotifyKey = 0x100;
    static constexpr uint32_t kNotifyChar = 0x102;

    explicit CTextEdit(const CTextEditCreation& creation);
    CTextEdit(const CTextEdit&) = delete;
    CTextEdit& operator=(const CTextEdit&) = delete;
    ~CTextEdit() override;

    // The field that has the focus in the window, or null.
    static CTextEdit* FocusedIn(intptr_t parent);
    // The field's window procedure.
    [[nodiscard]] static int32_t TextEditWndProc(
        CTextField* field, uint32_t message, uint32_t wParam, int32_t lParam);

    int32_t TextLength() const;
    void Enable(bool enable);
    // With true the field takes the keyboard focus; records the flag either way. The previous focus.
    intptr_t Activate(bool activate);
    // Gives the focus back to the field's window when it has it, clears the flag and repaints.
    void Deactivate();
    void TrackPointer() { }
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    void SetSelection(int32_t start, int32_t end);
    // strtod of at most 255 characters; 0 for an empty text.
    double Value() const;
    // At most 255 characters, kept in the field's buffer.
    const char* Text();
    void SetText(const char* text);
    void SetInteger(int32_t value);
    void SetFloat(float value);
    void SetFloatText(float value);
    bool HandleCommandKey(uint32_t, uint32_t) { return false; }
    // Places the caret (with shift extends the selection) and takes the focus; true.
    bool HandleClick(const C2iVector& point, bool shift);
    void Idle(intptr_t) { }
    // True when the character is to be dropped.
    bool RefusesChar(uint32_t character) const;
    // With the range flag: a value outside the range becomes "%f" of its bound. True.
    bool ClampToRange(uint32_t character);
    // With the numeric flag: the value moves by the step and is written back, everything selected.
    bool StepValue(bool up, float step);
    // Repaints when shown and selects everything (or puts the caret at the end). True.
    bool Redraw(bool selectAll);
    // Calls the notification function with a key record of the message.
    [[nodiscard]] int32_t Notify(uint32_t message, uint32_t key, int32_t lParam);

    bool HasFocus() const;
    CTextField* Field() const { return m_field.get(); }

    intptr_t m_window = -1;
    uint8_t m_created = 0;
    intptr_t m_parent = -1;
    CiRect m_rect;
    int32_t m_maxLength = 0;
    int32_t m_flags = 0;
    int32_t m_word1 = 0;
    int32_t m_word2 = 0;
    float m_minimum = -100000000.0f;
    float m_maximum = 100000000.0f;
    uint8_t m_active = 0;
    uint8_t m_shown = 0;
    uint8_t m_enabled = 1;
    uint8_t m_multiLine = 0;
    CElement::FKey m_notify = nullptr;
    CElement* m_notifyDatum = nullptr;
    char m_text[256] = {};

private:
    std::unique_ptr<CTextField> m_field;
};

// True for the key code of the numeric keyboard's decimal point (0x6E); the main keyboard's point
// arrives as its character, and its code's value 0x2E is Delete.
bool IsDecimalPointKey(uint32_t key);
