// The base of the palettes' controls: a small object that gives one element of a palette a behaviour
// and a value. It binds an element procedure to its element by name, answers the interface messages
// that concern it, draws its state into the element and reports every change through one change
// function. The owner keeps its controls as members; the element objects belong to the tree.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>

class CUIHostCanvas;
class CUIMessage;

class CUIControl {
public:
    // Valid only during the change function's call. Every control fires with a and b zero.
    struct SCallbackParms {
        CUIControl* control;
        int32_t b;
        int32_t a;
        int32_t code;
    };
    using ChangeFunction = int32_t (*)(SCallbackParms* parms);

    // Event codes, the first argument of FireCallback.
    enum : int32_t {
        kValueChanged = 0x1001,
        kPushed = 0x1002,
        kSecondChanged = 0x1003,
        kToggled = 0x1004,
        kDotChanged = 0x1005,
        kScrolled = 0x1006,
        kChosen = 0x1007,
        kOptionClicked = 0x1008,
        kColourTaken = 0x1009,
    };
    // Style bits, tested as whole combinations.
    enum : int32_t {
        kStyleParts = 0x0001,
        kStyleTexts = 0x1001,
        kStyleTyping = 0x1003,
        kStyleSelected = 0x2001,
    };

    CUIControl() = default;
    CUIControl(const CUIControl&) = delete;
    CUIControl& operator=(const CUIControl&) = delete;
    virtual ~CUIControl() = default;

    virtual void SetId(const int32_t& id) { m_id = id; }
    virtual const int32_t& Id() const { return m_id; }
    virtual void AddStyle(int32_t bits) { m_style |= bits; }
    virtual void RemoveStyle(int32_t bits) { m_style &= ~bits; }
    // True only when every bit is set.
    virtual bool HasStyle(int32_t bits) const { return (m_style & bits) == bits; }
    virtual void SetCanvas(CUIHostCanvas* canvas) { m_canvas = canvas; }
    virtual CUIHostCanvas* Canvas() const { return m_canvas; }
    // The parent element given to Attach (null when the element was looked up in the whole canvas).
    virtual void SetElement(CElement* parent) { m_parent = parent; }
    virtual CElement* Element() const { return m_parent; }
    virtual void SetCallback(ChangeFunction function) { m_callback = function; }
    virtual ChangeFunction Callback() const { return m_callback; }
    // The change function's answer, 0 without one.
    virtual int32_t FireCallback(int32_t code, int32_t a, int32_t b, CUIControl* control);
    // 0 taken, 26 taken and stop offering it, 1 not taken.
    [[nodiscard]] virtual int32_t OnMessage(const CUIMessage& message);
    // Pointer-sized: an owner often keeps itself here for the change function.
    virtual void SetUserData(intptr_t datum) { m_userData = datum; }
    // Redraws the control from its state.
    virtual void Refresh() { }

    intptr_t UserData() const { return m_userData; }

protected:
    // The element of that name with the button procedure: among the parent's descendants, or in
    // the whole canvas without a parent. Null when there is none.
    static CElement* BindElement(
        CUIHostCanvas* canvas, CElement* parent, const char* name, CElement::FButton button);
    // The steps every Attach shares after binding.
    void Record(CUIHostCanvas* canvas, CElement* parent, ChangeFunction function);
    [[nodiscard]] int32_t Fire(int32_t code) { return FireCallback(code, 0, 0, this); }

private:
    int32_t m_id = 0;
    int32_t m_style = 0;
    CUIHostCanvas* m_canvas = nullptr;
    CElement* m_parent = nullptr;
    ChangeFunction m_callback = nullptr;
    intptr_t m_userData = 0;
};
