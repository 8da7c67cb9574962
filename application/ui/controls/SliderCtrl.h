// The palettes' horizontal slider: a fill bar whose right edge shows a value between a minimum and
// a maximum over the whole track, a text with the value's whole part, a drag that changes the value
// by one unit per pixel with the pointer hidden and pinned, and typing of an exact value in the
// shared value popup. Its parts are children of its element, found by name. Changes fire 0x1001.
// Style 0x0001 shows the bar and lets it be dragged, 0x1001 shows the text, 0x1003 takes typing.
#pragma once

#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CImElement;
class CTxElement;

class CSliderCtrl : public CUIControl {
public:
    static constexpr const char* kBarName = "slider bar";
    static constexpr const char* kTextName = "slider text";
    static constexpr const char* kBackName = "slider bar back";
    static constexpr const char* kPopupGroup = "text edit popup";

    CSliderCtrl() = default;
    ~CSliderCtrl() override = default;

    // With style 0x1003 the popup's answer (26 when taken, else 0); without it 1.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    void Refresh() override;
    // Binds SliderProc to the element of that name; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);
    virtual float Maximum() const { return m_maximum; }
    // Clamps the value into the new range and redraws it, firing nothing.
    virtual void SetMaximum(const float& maximum);
    virtual float Minimum() const { return m_minimum; }
    virtual void SetMinimum(const float& minimum);
    // The popup's answer for this slider: 26 when taken, 0 otherwise.
    virtual int32_t HandleValueEdit(const CUIMessage& message);
    virtual void UpdateLayout();
    // Draws the value's whole part.
    virtual void DrawValue(float value, bool invalidate);
    // Moves the bar's right edge to the value; the physical extent stays the whole track. A
    // negative value shows the bar's second image, placed by its magnitude.
    virtual void PlaceThumb(CImElement* bar, float value, float span, bool redraw);
    virtual void ShowValueText(CTxElement* text, float value, bool invalidate);
    // Horizontal 1 centred, 2 left with 5 pixels, 3 right with 5; vertical 1 centred, 4 top, 5 bottom.
    virtual void AlignText(CTxElement* text, int32_t horizontal, int32_t vertical, bool invalidate);
    // Opens the popup for the current value.
    virtual int32_t ApplyValue();
    // Opens the popup for the value over the value text: 26, 0 without the text, or the popup's
    // set-up error.
    virtual int32_t EditValue(double value);
    virtual void ShowEnabled(bool invalidate);
    // The point in the slider element's coordinates: a press on the track drags, one on the text
    // (with style 0x1003) opens the popup.
    [[nodiscard]] virtual int32_t HandleClick(
        CElement* element, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // 0 at once without style 0x0001.
    [[nodiscard]] virtual int32_t DragThumb(
        CImElement* bar, CElement* element, CElement*& hit, const C2iVector& point, CPlatformData& data);

    float Value() const { return m_value; }
    // Stored unclamped and drawn without invalidating.
    void SetSliderValue(float value);
    float Step() const { return m_step; }
    void SetStep(float step) { m_step = step; }

    // Each stores a copy of the name; an empty name stores nothing. Attach gives the parts left
    // unnamed their default names.
    void SetBarName(const char* name);
    void SetTextName(const char* name);
    void SetBackName(const char* name);
    void SetElementName(const char* name) { m_elementName.SetKeepingEmpty(name); }
    const char* BarName() const { return m_barName.Get(); }
    const char* TextName() const { return m_textName.Get(); }
    const char* BackName() const { return m_backName.Get(); }
    const char* ElementName() const { return m_elementName.Get(); }
    CElement* SliderElement() const { return m_element; }

protected:
    // The part of that name among the element's children; null without it.
    CElement* Part(const char* name) const;
    CImElement* ImPart(const char* name) const;
    CTxElement* TxPart(const char* name) const;
    bool HasParts() const;
    float Clamp(float value) const;
    // Stores the value, fires code and answers the value the change function left.
    float Store(float value);
    // Whether the message is the popup's answer for this slider.
    bool IsOwnEdit(const CUIMessage& message) const;
    // Opens the popup over the named text.
    [[nodiscard]] int32_t OpenPopup(const char* textName, double value);
    // Shows or hides the part by the style.
    static void ShowPart(CElement* part, bool show, uint8_t update);
    // Unit size of the bar's span; the value range, never below a hair.
    float Span() const;

    void SetValue_(float value) { m_value = value; }

private:
    COwnedName m_barName;
    COwnedName m_textName;
    COwnedName m_backName;
    float m_maximum = 100.0f;
    float m_minimum = 0.0f;
    float m_step = 1.0f;
    float m_value = 0.0f;
    CElement* m_element = nullptr;
    COwnedName m_elementName;
};

// The slider element's button procedure: the slider from user datum 0, 0 while inactive.
int32_t SliderProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
