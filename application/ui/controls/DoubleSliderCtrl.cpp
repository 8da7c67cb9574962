/*
 * Adds a second, lower value to the slider, with its own arrow, bar and text. Clicks start a drag
 * or open the typing popup; both paths limit the new value against the other one, store it, fire
 * the change and then draw. ValueToPixel and PixelToValue convert along the background's physical
 * width, and the drags work from the arrows' current places, so drawing after each step is part of
 * the calculation. m_editTarget remembers which value an open popup belongs to.
 */
#include "application/ui/controls/DoubleSliderCtrl.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel of a value: its position plus a half, truncated.
int32_t Pixel(float position)
{
    // A position of 12.4 gives 12 and 12.5 gives 13.
    return int32_t(position + 0.5f);
}

} // namespace

int32_t CDoubleSliderCtrl::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    // Defaults fill only the names not yet set, so a dialog can choose its own names before
    // attaching. The base Attach comes last and runs with all of them in place.
    if (!BarName())
        SetBarName(kDoubleBarName);
    if (!TextName())
        SetTextName(kDoubleTextName);
    if (!BackName())
        SetBackName(kDoubleBackName);
    if (!m_lowThumbName.IsSet())
        SetLowThumbName(kLowThumbName);
    if (!m_highThumbName.IsSet())
        SetHighThumbName(kHighThumbName);
    if (!m_secondBarName.IsSet())
        SetSecondBarName(kSecondBarName);
    if (!m_secondTextName.IsSet())
        SetSecondTextName(kSecondTextName);
    return CSliderCtrl::Attach(canvas, parent, name, function);
}

void CDoubleSliderCtrl::SetLowThumbName(const char* name)
{
    m_lowThumbName.Set(name);
}

void CDoubleSliderCtrl::SetHighThumbName(const char* name)
{
    m_highThumbName.Set(name);
}

void CDoubleSliderCtrl::SetSecondBarName(const char* name)
{
    m_secondBarName.Set(name);
}

void CDoubleSliderCtrl::SetSecondTextName(const char* name)
{
    m_secondTextName.Set(name);
}

// ---- Range ----

void CDoubleSliderCtrl::SetMaximum(const float& maximum)
{
    CSliderCtrl::SetMaximum(maximum);
    // The base call comes first because the new maximum is compared here: lowering it from 100 to
    // 60 pulls a second value of 80 down to 60. The value is stored directly, so this correction
    // fires no kSecondChanged. Before attaching, the second value is left as it is.
    if (SliderElement() && m_second > Maximum()) {
        m_second = Maximum();
        PlaceSecond(m_second, true);
    }
}

void CDoubleSliderCtrl::SetMinimum(const float& minimum)
{
    CSliderCtrl::SetMinimum(minimum);
    if (SliderElement() && m_second < Minimum()) {
        m_second = Minimum();
        PlaceSecond(m_second, true);
    }
}

void CDoubleSliderCtrl::SetSecondMaximum(const float& maximum)
{
    m_secondMaximum = maximum;
    // Only the second value is bound by this limit; as in the range setters, the correction is
    // drawn but not fired.
    if (SliderElement() && m_second > m_secondMaximum) {
        m_second = m_secondMaximum;
        PlaceSecond(m_second, true);
    }
}

void CDoubleSliderCtrl::SetSecondValue(float value)
{
    m_second = value;
    if (SliderElement())
        PlaceSecond(m_second, true);
}

float CDoubleSliderCtrl::StoreSecond_(float value)
{
    // Stored before firing, so that the handler reads the new value. The member is returned rather
    // than the argument, so that a value the handler sets through SetSecondValue is the one drawn
    // afterwards.
    m_second = value;
    static_cast<void>(Fire(kSecondChanged));
    return m_second;
}

// ---- Pixels ----

bool CDoubleSliderCtrl::Track_(float& left, float& right) const
{
    const CElement* back = Part(BackName());
    if (back == nullptr)
        return false;
    const CiRect track = back->PhLocation();
    left = float(track.left);
    right = float(track.right);
    return true;
}

float CDoubleSliderCtrl::ValueToPixel(float value)
{
    float left = 0.0f;
    float right = 0.0f;
    // Guards the division: an empty span puts every value at the track's left edge, or at 0 when
    // there is no background.
    if (!Track_(left, right) || Span() <= 0.0f)
        return left;
    // With a minimum of 0, a span of 200 and a track from 10 to 110, the value 50 lands at 50 /
    // 200 * 100 + 10 = 35.
    return (value - Minimum()) / Span() * (right - left) + left;
}

float CDoubleSliderCtrl::PixelToValue(float x)
{
    float left = 0.0f;
    float right = 0.0f;
    if (!Track_(left, right) || right <= left)
        return Minimum();
    // The inverse of ValueToPixel: on that same track pixel 35 gives 200 * 25 / 100 = 50. Pixels
    // outside the track give values outside the range, so callers must limit the result
    // themselves.
    return Span() * ((x - left) / (right - left)) + Minimum();
}

// ---- Drawing ----

void CDoubleSliderCtrl::UpdateLayout()
{
    if (SliderElement() == nullptr)
        return;
    CSliderCtrl::UpdateLayout();
    ShowPart(Part(m_lowThumbName.Get()), HasStyle(kStyleParts), 1);
    ShowPart(Part(m_highThumbName.Get()), HasStyle(kStyleParts), 1);
    ShowPart(Part(m_secondTextName.Get()), HasStyle(kStyleTexts), 0);
    // Both values are drawn again from what is stored, after the parts have been shown or hidden
    // for the current style.
    PlaceSecond(m_second, true);
    DrawValue(Value(), true);
}

void CDoubleSliderCtrl::DrawValue(float value, bool invalidate)
{
    CSliderCtrl::DrawValue(value, invalidate);
    PlaceMaxThumb(value, invalidate);
    // Drawing also sets the value, so passing anything but Value() changes the control and does
    // not merely repaint it.
    SetValue_(value);
}

void CDoubleSliderCtrl::PlaceThumb(CImElement* bar, float value, float, bool redraw)
{
    if (bar == nullptr)
        return;
    // Image 0 serves zero and positive values, image 1 negative ones.
    static_cast<void>(SetElementImageIndex(bar, value >= 0.0f ? 0 : 1, 0));
    const CiRect track = bar->PhLocation();
    // The pixel is held within the bar's own physical edges, which are read before the bar is
    // changed below.
    const int32_t pos = std::clamp(Pixel(ValueToPixel(value)), track.left, track.right);
    // Only the x of the lower delta changes: with a physical right edge of 110 and a pixel of 35
    // it becomes 110 - 35 - 5 = 70.
    static_cast<void>(
        bar->SetPhDelta(bar->PhDeltaUpper(), C2iVector(track.right - pos - 5, bar->PhDeltaLower().y), 0));
    const CiRect at = bar->Location();
    // CiRect takes top, left, bottom, right, so this moves the right edge alone.
    static_cast<void>(bar->SetLocation(CiRect(at.top, at.left, at.bottom, pos), redraw ? 1 : 0));
}

void CDoubleSliderCtrl::PlaceArrow_(CElement* thumb, float value, bool invalidate)
{
    if (thumb == nullptr)
        return;
    const int32_t p = Pixel(ValueToPixel(value));
    const CiRect at = thumb->Location();
    // Pixel 35 gives a thumb from 30 to 40, whose middle is 35 again; Centre depends on this
    // symmetry when a drag reads the place back.
    static_cast<void>(thumb->SetLocation_(CiRect(at.top, p - 5, at.bottom, p + 5), invalidate ? 1 : 0));
}

void CDoubleSliderCtrl::PlaceMaxThumb(float value, bool invalidate)
{
    if (HasParts())
        PlaceArrow_(Part(m_highThumbName.Get()), value, invalidate);
}

void CDoubleSliderCtrl::PlaceSecond(float value, bool invalidate)
{
    // Without parts there is nothing to place, but the value must still be kept for later drawing
    // and for the limits of the first value.
    if (!HasParts()) {
        m_second = value;
        return;
    }
    PlaceArrow_(Part(m_lowThumbName.Get()), value, invalidate);
    PlaceThumb(ImPart(m_secondBarName.Get()), value, Maximum(), invalidate);
    m_second = value;
    CTxElement* text = TxPart(m_secondTextName.Get());
    // The text shows whole numbers only: 41.9 reads 41, while m_second keeps the fraction.
    if (HasStyle(kStyleTexts))
        ShowValueText(text, std::trunc(value), false);
    else if (text)
        static_cast<void>(text->Hide(0));
    if (invalidate)
        static_cast<void>(SliderElement()->Invalidated(1));
}

// ---- Pressing and dragging ----

int32_t CDoubleSliderCtrl::HandleClick(
    CElement* element, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = element;
    // The upper thumb is tested first and wins where the two overlap. With both values at 50, a
    // drag from there can therefore only raise the first value, since it may not pass below the
    // second.
    CElement* high = Part(m_highThumbName.Get());
    if (high && high->PhLocation().InOpenR(point))
        return DragMaxThumb(high, point);
    CElement* low = Part(m_lowThumbName.Get());
    if (low && low->PhLocation().InOpenR(point))
        return DragMinThumb(low, point);
    // Dragging needs no style, but the texts react only with the typing style.
    if (!HasStyle(kStyleTyping))
        return 0;
    const CElement* first = Part(TextName());
    if (first && first->Location().InOpenR(point))
        return ApplyValue();
    const CElement* second = Part(m_secondTextName.Get());
    if (second && second->Location().InOpenR(point))
        return EditSecondValue(double(m_second));
    return 0;
}

namespace {

// Runs step with the pointer's horizontal movement since the last reading while the button is
// held; passes without movement change nothing.
template<typename F> void FollowPointer(CElement* slider, const C2iVector& point, F step)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return;
    // The press is converted to desktop coordinates because the later pointer readings are
    // compared with it directly.
    C2iVector previous = slider->LocalToPelixDesktop(point);
    while (appl->ButtonStillDown()) {
        const C2iVector at = appl->PointerLoc();
        const int32_t dx = at.x - previous.x;
        // Updated on every pass, so step receives the movement since the last reading and not
        // since the press: readings of 100, 103, 103 and 101 after a press at 100 call step(3) and
        // then step(-2).
        previous = at;
        if (dx != 0)
            step(dx);
    }
}

// The thumb's centre once shifted by dx.
float Centre(const CElement* thumb, int32_t dx)
{
    const CiRect at = thumb->Location();
    // A thumb from 30 to 40 moved by 3 gives (70 + 6) / 2 = 38. The movement is added to where the
    // thumb stands now, so pointer travel beyond a limit is not remembered: the thumb moves back
    // as soon as the pointer turns.
    return float((at.left + at.right + 2 * dx) / 2);
}

} // namespace

int32_t CDoubleSliderCtrl::DragMaxThumb(CElement* thumb, const C2iVector& point)
{
    FollowPointer(SliderElement(), point, [&](int32_t dx) {
        float v = PixelToValue(Centre(thumb, dx));
        // With a second value of 40 and a maximum of 100, a pixel worth 30 gives 40 and one worth
        // 120 gives 100.
        v = std::min(std::max(v, m_second), Maximum());
        SetValue_(v);
        static_cast<void>(Fire(kValueChanged));
        // Drawn from Value() after the handler has run; this also moves the thumb, from which the
        // next step starts.
        DrawValue(Value(), true);
    });
    return 0;
}

int32_t CDoubleSliderCtrl::DragMinThumb(CElement* thumb, const C2iVector& point)
{
    FollowPointer(SliderElement(), point, [&](int32_t dx) {
        float v = PixelToValue(Centre(thumb, dx));
        // The upper limits are applied last: with a first value of 70 and a second maximum of 60,
        // a pixel worth 80 is cut to 70 and then to 60.
        v = std::min(std::min(std::max(v, Minimum()), Value()), m_secondMaximum);
        PlaceSecond(StoreSecond_(v), true);
    });
    return 0;
}

// ---- Typing ----

int32_t CDoubleSliderCtrl::OnMessage(const CUIMessage& message)
{
    int32_t result = 0;
    if (m_editTarget == kEditFirst)
        result = CSliderCtrl::OnMessage(message);
    else if (m_editTarget == kEditSecond)
        result = HandleSecondEdit(message);
    // Any result other than kUITaken is reported as 0 and keeps the target, so unrelated messages
    // arriving while the popup is open do not lose track of the value being typed.
    if (result != kUITaken)
        return 0;
    m_editTarget = kEditNone;
    return kUITaken;
}

int32_t CDoubleSliderCtrl::HandleValueEdit(const CUIMessage& message)
{
    // The popup's last value is fetched without naming a control, so it is read only once the
    // message is known to answer this control's edit.
    if (!IsOwnEdit(message))
        return 0;
    // The range is applied first and the second value after it: typing 20 while the second value
    // is 40 stores 40.
    const float value = Store(std::max(Clamp(float(TextEditPopupLastValue())), m_second));
    DrawValue(value, true);
    SetPointerKind(0, 0);
    return kUITaken;
}

int32_t CDoubleSliderCtrl::HandleSecondEdit(const CUIMessage& message)
{
    if (!IsOwnEdit(message))
        return 0;
    float v = float(TextEditPopupLastValue());
    // The same limits as in DragMinThumb: 90 typed with a first value of 70 and a second maximum
    // of 60 becomes 60.
    v = std::min(std::max(v, Minimum()), Value());
    v = std::min(v, m_secondMaximum);
    PlaceSecond(StoreSecond_(v), true);
    SetPointerKind(0, 0);
    return kUITaken;
}

int32_t CDoubleSliderCtrl::ApplyValue()
{
    // The target is set before the popup is opened, because OnMessage ignores answers while it is
    // kEditNone.
    m_editTarget = kEditFirst;
    return EditValue(double(Value()));
}

int32_t CDoubleSliderCtrl::EditSecondValue(double value)
{
    m_editTarget = kEditSecond;
    // The popup is opened under the second text's name, with the untruncated value its caller
    // passes.
    return OpenPopup(m_secondTextName.Get(), value);
}
