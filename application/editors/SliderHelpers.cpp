#include "application/editors/SliderHelpers.h"

#include "application/palettes/IconPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kDimmedTrack = 0.33f;

void SetOpacity(CElement* element, float opacity, bool redraw)
{
    if (CImElement* image = CImElement::Cast(element))
        static_cast<void>(image->SetImOpacity(opacity, redraw ? 1 : 0));
}

void ShowChildren(CElement* element, bool show)
{
    for (const char* name : {"slider bar", "slider text"})
        if (CElement* part = FindChildElement(element, name))
            static_cast<void>(show ? part->Show(0) : part->Hide(0));
    SetOpacity(FindChildElement(element, "slider bar back"), show ? 1.0f : kDimmedTrack, false);
}

bool HasChildren(CElement* element)
{
    return FindChildElement(element, "slider bar") != nullptr;
}

} // namespace

void SetSliderBar(CElement* bar, float value, float fullScale, bool redraw)
{
    CImElement* image = CImElement::Cast(bar);
    if (image == nullptr || fullScale <= 0.0f)
        return;
    CIconPalette::ShowImage(image, value < 0.0f ? 1 : 0);
    const CiRect track = image->PhLocation();
    const auto right
        = int32_t(float(track.right - track.left) * std::fabs(value) / fullScale + float(track.left));
    const int32_t edge = right < track.left ? track.left : (right > track.right ? track.right : right);
    static_cast<void>(
        image->SetPhDelta(image->PhDeltaUpper(), C2iVector(track.right - edge, image->PhDeltaLower().y), 0));
    const CiRect at = image->Location();
    static_cast<void>(image->SetLocation(CiRect(at.top, at.left, at.bottom, edge), redraw ? 1 : 0));
}

void ShowSliderValue(CElement* slider, float value, float fullScale, bool redraw)
{
    CElement* bar = FindChildElement(slider, "slider bar");
    if (bar == nullptr)
        return;
    const float v = std::trunc(value);
    SetSliderBar(bar, v, fullScale, false);
    if (auto* text = dynamic_cast<CTxElement*>(FindChildElement(slider, "slider text"))) {
        if (text->Active() == 0)
            static_cast<void>(text->Activate(0));
        char digits[32];
        std::snprintf(digits, sizeof digits, "%ld", long(v));
        static_cast<void>(text->Show(0));
        static_cast<void>(SetElementLocalText(text, digits, 0, -1));
        AlignText(text, kPlaceCentred, kPlaceCentred, false);
    }
    if (slider->Active() == 0)
        EnableControl(slider, false);
    if (redraw)
        static_cast<void>(slider->Invalidated(0));
}

void DisableControl(CElement* element, bool redraw)
{
    if (element == nullptr)
        return;
    static_cast<void>(element->Deactivate(0));
    if (HasChildren(element))
        ShowChildren(element, false);
    else
        static_cast<void>(element->Hide(0));
    if (redraw)
        static_cast<void>(element->Invalidated(0));
}

void EnableControl(CElement* element, bool redraw)
{
    if (element == nullptr)
        return;
    static_cast<void>(element->Activate(0));
    if (HasChildren(element))
        ShowChildren(element, true);
    else
        static_cast<void>(element->Show(0));
    if (redraw)
        static_cast<void>(element->Invalidated(0));
}

void AlignText(CTxElement* text, int32_t horizontal, int32_t vertical, bool redraw)
{
    static_cast<void>(PlaceElementText(text, horizontal, vertical, redraw));
}

void ShowFieldValue(CTxElement* text, float value, bool redraw)
{
    if (text == nullptr)
        return;
    if (text->Active() == 0)
        EnableControl(text, false);
    char digits[32];
    const float whole = std::trunc(value);
    if (value != whole)
        std::snprintf(digits, sizeof digits, "%.1f", double(value));
    else
        std::snprintf(digits, sizeof digits, "%ld", long(whole));
    static_cast<void>(SetElementLocalText(text, digits, 0, -1));
    AlignText(text, kPlaceCentred, kPlaceCentred, redraw);
}

int32_t SendFieldClick(CElement* field, const C2iVector& point, const CPlatformData& data)
{
    CUIMessage message(CUIMessage::kCommand, field, data.PointerLoc(), point, 0);
    message.m_class = "slider text";
    message.m_data[0] = field->UserData(CExObject::kUser0);
    return field->Notification(message, field);
}

int32_t ValueFieldProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    return SendFieldClick(self, point, data);
}
