// A slider that sets a range: the first value (the upper end, its thumb "max arrow") and a second,
// lower value with its own thumb ("min arrow"), bar and text. Drags, popup answers and the range
// setters keep minimum <= second <= first <= maximum and second <= second maximum; the unclamped
// value setters do not. The second value's changes fire 0x1003.
#pragma once

#include "application/ui/controls/SliderCtrl.h"

class CDoubleSliderCtrl : public CSliderCtrl {
public:
    static constexpr const char* kDoubleBarName = "double slider bar";
    static constexpr const char* kDoubleTextName = "double slider text";
    static constexpr const char* kDoubleBackName = "double slider bar back";
    static constexpr const char* kSecondBarName = "double slider bar min";
    static constexpr const char* kSecondTextName = "double slider text min";
    static constexpr const char* kLowThumbName = "min arrow";
    static constexpr const char* kHighThumbName = "max arrow";
    // Which value the popup is typing.
    enum EEditTarget : int32_t { kEditNone = 0, kEditFirst = 1, kEditSecond = 2 };

    CDoubleSliderCtrl() = default;
    ~CDoubleSliderCtrl() override = default;

    // The popup's answer for the value being typed; 26 when taken, else 0.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function) override;
    void SetMaximum(const float& maximum) override;
    void SetMinimum(const float& minimum) override;
    int32_t HandleValueEdit(const CUIMessage& message) override;
    void UpdateLayout() override;
    void DrawValue(float value, bool invalidate) override;
    // Places the bar's right edge at the value's pixel on the background; the span is not used.
    void PlaceThumb(CImElement* bar, float value, float span, bool redraw) override;
    int32_t ApplyValue() override;
    // A press on a thumb drags it; one on a text (with style 0x1003) opens the popup for its value.
    [[nodiscard]] int32_t HandleClick(
        CElement* element, CElement*& hit, const C2iVector& point, CPlatformData& data) override;

    virtual void SetSecondMaximum(const float& maximum);
    // Each follows the pointer while the button is held; the point in the slider element's
    // coordinates. 0.
    virtual int32_t DragMaxThumb(CElement* thumb, const C2iVector& point);
    virtual int32_t DragMinThumb(CElement* thumb, const C2iVector& point);
    virtual void PlaceSecond(float value, bool invalidate);
    virtual void PlaceMaxThumb(float value, bool invalidate);
    virtual int32_t EditSecondValue(double value);
    virtual int32_t HandleSecondEdit(const CUIMessage& message);
    // Between values and pixels of the slider element along the bar background.
    virtual float PixelToValue(float x);
    virtual float ValueToPixel(float value);

    float SecondValue() const { return m_second; }
    // Stored unclamped and drawn.
    void SetSecondValue(float value);
    float SecondMaximum() const { return m_secondMaximum; }
    int32_t EditTarget() const { return m_editTarget; }

    void SetLowThumbName(const char* name);
    void SetHighThumbName(const char* name);
    void SetSecondBarName(const char* name);
    void SetSecondTextName(const char* name);
    const char* LowThumbName() const { return m_lowThumbName.Get(); }
    const char* HighThumbName() const { return m_highThumbName.Get(); }
    const char* SecondBarName() const { return m_secondBarName.Get(); }
    const char* SecondTextName() const { return m_secondTextName.Get(); }

private:
    // The thumb's left and right at 5 pixels either side of the value's pixel.
    void PlaceArrow_(CElement* thumb, float value, bool invalidate);
    float StoreSecond_(float value);
    // The background's physical left and right.
    bool Track_(float& left, float& right) const;

    COwnedName m_lowThumbName;
    COwnedName m_highThumbName;
    COwnedName m_secondBarName;
    COwnedName m_secondTextName;
    float m_second = 0.0f;
    float m_secondMaximum = 100.0f;
    int32_t m_editTarget = kEditNone;
};
