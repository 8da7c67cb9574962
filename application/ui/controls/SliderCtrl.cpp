/*
 * Turns presses, drags and typed numbers into one stored value and draws it as a bar and a text.
 * Attach hangs the slider on its element; from there SliderProc passes a press to HandleClick,
 * which either drags or opens the shared popup, whose answer comes back later through OnMessage.
 * Both ways end in the same steps: Clamp, then Store, which fires, then DrawValue with what Store
 * returned. The setters for value and limits draw without firing. Parts are looked up by name at
 * each use, so a missing part is simply not drawn.
 */
#include "application/ui/controls/SliderCtrl.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- Set-up ----

int32_t CSliderCtrl::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    AddStyle(kStyleTyping);
    // Names set before Attach are kept; they must be in place before DrawValue below looks the
    // parts up.
    if (!m_barName.IsSet())
        SetBarName(kBarName);
    if (!m_textName.IsSet())
        SetTextName(kTextName);
    if (!m_backName.IsSet())
        SetBackName(kBackName);
    m_element = BindElement(canvas, parent, name, SliderProc);
    // SliderProc casts this datum straight back to CSliderCtrl, so it has to hold a pointer of
    // exactly that type.
    if (m_element)
        m_element->SetUserData(CExObject::kUser0, intptr_t(this));
    DrawValue(m_value, false);
    Record(canvas, parent, function);
    SetElementName(name);
    UpdateLayout();
    return 0;
}

void CSliderCtrl::SetBarName(const char* name)
{
    m_barName.Set(name);
}

void CSliderCtrl::SetTextName(const char* name)
{
    m_textName.Set(name);
}

void CSliderCtrl::SetBackName(const char* name)
{
    m_backName.Set(name);
}

CElement* CSliderCtrl::Part(const char* name) const
{
    return FindChildElement(m_element, name);
}

CImElement* CSliderCtrl::ImPart(const char* name) const
{
    return dynamic_cast<CImElement*>(Part(name));
}

CTxElement* CSliderCtrl::TxPart(const char* name) const
{
    return dynamic_cast<CTxElement*>(Part(name));
}

bool CSliderCtrl::HasParts() const
{
    // An element without children is a slider with nothing to place; OpenPopup and ShowEnabled
    // then work on the element itself.
    return m_element && m_element->Descendency();
}

void CSliderCtrl::ShowPart(CElement* part, bool show, uint8_t update)
{
    if (part == nullptr)
        return;
    // Acts only when the visibility really changes, so repeated layouts cause no needless updates.
    if (show && !part->Visible())
        static_cast<void>(part->Show(update));
    else if (!show && part->Visible())
        static_cast<void>(part->Hide(update));
}

// ---- Value and range ----

float CSliderCtrl::Clamp(float value) const
{
    // The minimum is tested first, so it wins for a value below both limits should they cross.
    if (value < m_minimum)
        return m_minimum;
    if (value > m_maximum)
        return m_maximum;
    return value;
}

float CSliderCtrl::Span() const
{
    // Zero or negative when the limits meet or cross, which is why PlaceThumb divides only by a
    // positive span.
    return m_maximum - m_minimum;
}

void CSliderCtrl::SetSliderValue(float value)
{
    // The value may lie outside the limits: PlaceThumb still holds the bar on its track, while the
    // text shows the number as given.
    m_value = value;
    if (m_element)
        DrawValue(m_value, false);
}

void CSliderCtrl::SetMaximum(const float& maximum)
{
    m_maximum = maximum;
    const float clamped = Clamp(m_value);
    // Without an element the value is left alone, even outside the new limit. Once attached,
    // lowering the maximum to 50 takes a value of 80 to 50.
    if (m_element && clamped != m_value) {
        m_value = clamped;
        DrawValue(m_value, false);
    }
}

void CSliderCtrl::SetMinimum(const float& minimum)
{
    m_minimum = minimum;
    const float clamped = Clamp(m_value);
    if (m_element && clamped != m_value) {
        m_value = clamped;
        DrawValue(m_value, false);
    }
}

float CSliderCtrl::Store(float value)
{
    m_value = value;
    static_cast<void>(Fire(kValueChanged));
    // Read again after firing, because the change function may have set another value; callers
    // must draw and go on from this result, not from what they passed in.
    return m_value;
}

// ---- Drawing ----

void CSliderCtrl::Refresh()
{
    UpdateLayout();
    if (m_element)
        static_cast<void>(m_element->Invalidated(1));
}

void CSliderCtrl::UpdateLayout()
{
    if (m_element == nullptr)
        return;
    ShowPart(Part(m_barName.Get()), HasStyle(kStyleParts), 1);
    ShowPart(Part(m_textName.Get()), HasStyle(kStyleTexts), 0);
}

void CSliderCtrl::DrawValue(float value, bool invalidate)
{
    if (!HasParts())
        return;
    // Cut toward zero for display only: 12.9 shows as 12 and -3.7 as -3, while m_value keeps its
    // fraction.
    const float whole = std::trunc(value);
    PlaceThumb(ImPart(m_barName.Get()), whole, Span(), false);
    CTxElement* text = TxPart(m_textName.Get());
    if (HasStyle(kStyleTexts))
        ShowValueText(text, whole, false);
    else if (text)
        static_cast<void>(text->Hide(0));
    // Drawing a value also brings an inactive slider back to its enabled look and activates it.
    if (!m_element->Active())
        ShowEnabled(false);
    if (invalidate)
        static_cast<void>(m_element->Invalidated(1));
}

void CSliderCtrl::PlaceThumb(CImElement* bar, float value, float span, bool redraw)
{
    if (bar == nullptr)
        return;
    // A value of -0.5 arrives from DrawValue as minus zero, which compares equal to zero and so
    // gets the first image.
    static_cast<void>(SetElementImageIndex(bar, value >= 0.0f ? 0 : 1, 0));
    const float v = std::fabs(value);
    // The physical location is the whole track, the location only the filled part. With limits 0
    // and 100 and a track from 10 to 210, a value of 25 gives the fraction 0.25 and pos 60.
    const CiRect track = bar->PhLocation();
    const float fraction = span > 0.0f ? (v - m_minimum) / span : 0.0f;
    // The bar never leaves its track, whatever value it is given.
    const int32_t pos
        = std::clamp(track.left + int32_t(fraction * float(track.Width())), track.left, track.right);
    // The right-hand delta makes up for what the fill lacks, 150 in that example, so the physical
    // right edge stays at 210 and the next call reads the same track.
    static_cast<void>(
        bar->SetPhDelta(bar->PhDeltaUpper(), C2iVector(track.right - pos, bar->PhDeltaLower().y), 0));
    const CiRect at = bar->Location();
    static_cast<void>(bar->SetLocation(CiRect(at.top, at.left, at.bottom, pos), redraw ? 1 : 0));
}

void CSliderCtrl::ShowValueText(CTxElement* text, float value, bool invalidate)
{
    if (text == nullptr)
        return;
    if (!text->Active())
        ShowEnabled(false);
    char digits[64];
    // Whole numbers below two thousand million fit a 32-bit long and print without decimals;
    // anything else gets one decimal, so 12.5 prints as 12.5.
    if (value == std::trunc(value) && std::fabs(value) < 2.0e9f)
        std::snprintf(digits, sizeof digits, "%ld", long(value));
    else
        std::snprintf(digits, sizeof digits, "%.1f", double(value));
    static_cast<void>(SetElementLocalText(text, digits, 0, -1));
    AlignText(text, 1, 1, invalidate);
}

void CSliderCtrl::AlignText(CTxElement* text, int32_t horizontal, int32_t vertical, bool invalidate)
{
    if (text == nullptr)
        return;
    // The origin goes back to zero first so that coverage.right and coverage.bottom measure the
    // text itself and not the offset of an earlier alignment.
    static_cast<void>(text->SetTxLogicalOrigin(C2Vector(0.0f, 0.0f), 1, 1, 0));
    CiRect coverage;
    static_cast<void>(text->TxCoverage(coverage, 0, 0, CTxElement::kClipNone));
    const CiRect at = text->Location();
    const float w = float(at.Width());
    const float h = float(at.Height());
    float x = 0.0f;
    // For a box 60 wide and a text 20 wide, centring gives 20 and right alignment 35. Codes not
    // tested here leave the offset at 0, the left or top edge.
    if (horizontal == 1)
        x = w * 0.5f - float(coverage.right) * 0.5f;
    else if (horizontal == 2)
        x = 5.0f;
    else if (horizontal == 3)
        x = w - float(coverage.right) - 5.0f;
    float y = 0.0f;
    if (vertical == 1)
        y = h * 0.5f - float(coverage.bottom) * 0.5f;
    else if (vertical == 5)
        y = h - float(coverage.bottom);
    static_cast<void>(text->SetTxLogicalOrigin(C2Vector(x, y), 1, 1, 0));
    if (invalidate)
        static_cast<void>(text->Invalidated(1));
}

void CSliderCtrl::ShowEnabled(bool invalidate)
{
    if (m_element == nullptr)
        return;
    // With children, the bar, text and backing are restored one by one; without them the element
    // is itself all there is to show.
    if (m_element->Descendency()) {
        if (CElement* bar = Part(m_barName.Get()))
            static_cast<void>(bar->Show(0));
        ShowPart(Part(m_textName.Get()), HasStyle(kStyleTexts), 0);
        if (CImElement* back = ImPart(m_backName.Get()))
            static_cast<void>(back->SetImOpacity(1.0f, 0));
    } else {
        static_cast<void>(m_element->Show(0));
    }
    static_cast<void>(m_element->Activate(0));
    if (invalidate)
        static_cast<void>(m_element->Invalidated(1));
}

// ---- Typing ----

int32_t CSliderCtrl::OnMessage(const CUIMessage& message)
{
    // Without the typing style the message is passed over with 1, whoever it is meant for.
    return HasStyle(kStyleTyping) ? HandleValueEdit(message) : 1;
}

bool CSliderCtrl::IsOwnEdit(const CUIMessage& message) const
{
    // The popup is shared, so its answer is matched by the element name that OpenPopup handed
    // over. Sliders with the same element name would both take it.
    return std::strcmp(message.m_group, kPopupGroup) == 0 && m_elementName.Equals(message.m_class);
}

int32_t CSliderCtrl::HandleValueEdit(const CUIMessage& message)
{
    if (!IsOwnEdit(message))
        return 0;
    // A typed number outside the limits ends at the nearest one: 250 with a maximum of 100 stores
    // 100.
    const float value = Store(Clamp(float(TextEditPopupLastValue())));
    DrawValue(value, true);
    SetPointerKind(0, 0);
    return kUITaken;
}

int32_t CSliderCtrl::ApplyValue()
{
    return EditValue(double(m_value));
}

int32_t CSliderCtrl::EditValue(double value)
{
    return OpenPopup(m_textName.Get(), value);
}

int32_t CSliderCtrl::OpenPopup(const char* textName, double value)
{
    if (m_element == nullptr)
        return 0;
    // No text part to cover, so the popup opens over the element itself.
    if (m_element->Descendency() == nullptr) {
        static_cast<void>(OpenTextEditPopup(m_element, value, m_elementName.Get(), Canvas()));
        return kUITaken;
    }
    CElement* text = Part(textName);
    if (text == nullptr)
        return 0;
    CTextEditPopup* popup = CTextEditPopup::Instance();
    if (popup == nullptr)
        return kErrStatus;
    // Set-up has to succeed before the popup is opened over the text; its error goes to the caller
    // unchanged.
    if (const int32_t r = popup->EnsureSetUp(); r != kErrNone)
        return r;
    static_cast<void>(OpenTextEditPopup(text, value, m_elementName.Get(), Canvas()));
    return kUITaken;
}

// ---- Pressing and dragging ----

int32_t CSliderCtrl::HandleClick(
    CElement* element, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = element;
    CImElement* bar = ImPart(m_barName.Get());
    // Tests the whole track, not just the filled part, so a press to the right of the fill also
    // counts. The bar comes before the text where the two overlap.
    if (bar && bar->PhLocation().InOpenR(point))
        return DragThumb(bar, element, hit, point, data);
    const CElement* text = Part(m_textName.Get());
    if (HasStyle(kStyleTyping) && text && text->Location().InOpenR(point))
        return ApplyValue();
    return 0;
}

int32_t CSliderCtrl::DragThumb(
    CImElement* bar, CElement* element, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    if (!HasStyle(kStyleParts) || bar == nullptr || element == nullptr)
        return 0;
    const C2iVector reference = element->LocalToPelixDesktop(point);
    CAppl* appl = CAppl::Appl();
    // Remembered so that the end of the drag shows the pointer again only if this drag hid it.
    const bool wasHidden = appl && appl->PointerHidden();
    if (appl && !wasHidden)
        appl->HidePointer();
    if (appl)
        appl->PointerHeart(false);

    // The press sets the value where it lies on the track.
    const CiRect track = bar->PhLocation();
    // The half pixel aims at the middle of the pressed pixel: x 49 on a track 200 wide is 0.2475,
    // or 24.75 of a span of 100. An empty track gives 0 instead of a division by zero.
    const float fraction = track.Width() > 0 ? (float(point.x) + 0.5f) / float(track.Width()) : 0.0f;
    float fromMinimum = Span() * fraction;
    if (m_value < 0.0f)
        fromMinimum = -fromMinimum;
    float value = Store(Clamp(m_minimum + fromMinimum));
    DrawValue(value, true);

    // Then every pixel of horizontal movement is one unit; the pointer stays where it was pressed.
    C2iVector at = reference;
    while (appl && appl->TrackMouseDown(at)) {
        // The pointer is put back at the reference after each pass, so dx is the movement since
        // the last pass, not the total. Without that return, one movement would be added again and
        // again.
        const int32_t dx = at.x - reference.x;
        if (dx != 0) {
            // Builds on the value Store returned, so a correction by the change function carries
            // through the drag.
            value = Store(Clamp(value + float(dx)));
            DrawValue(value, true);
        }
        MovePointerTo(reference.x, reference.y);
    }
    // The pointer reappears at the right edge of the fill, at the height where it was pressed.
    const C2iVector end = element->LocalToPelixDesktop(C2iVector(bar->Location().right, point.y));
    MovePointerTo(end.x, reference.y);
    hit = bar;
    if (appl && !wasHidden)
        appl->ShowPointer();
    if (appl)
        appl->PointerHeart(false);
    return 0;
}

int32_t SliderProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    if (!self->Active())
        return 0;
    auto* slider = reinterpret_cast<CSliderCtrl*>(self->UserData(CExObject::kUser0));
    // An element whose datum was never set to a slider answers 0.
    return slider ? slider->HandleClick(self, hit, point, data) : 0;
}
