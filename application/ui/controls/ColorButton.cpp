/*
 * Ties a swatch element to a stored colour: Attach binds the eyedropper's procedure, and the
 * drag-end message reaches SetColor through OnMessage before the change is fired, so a handler
 * that asks for the colour gets the new one.
 */
#include "application/ui/controls/ColorButton.h"

#include "application/ui/ColorPicker.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/imaging/Image.h"

int32_t CColorButton::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    // The element stays null when it is not a CCoElement; the control then only remembers its
    // colour.
    m_element = dynamic_cast<CCoElement*>(BindElement(canvas, parent, name, ColourPickProc));
    Record(canvas, parent, function);
    SetName(name);
    SetColor(CImVector(0u));
    return 0;
}

int32_t CColorButton::OnMessage(const CUIMessage& message)
{
    if (!m_name.Equals(message.m_name))
        return 1;
    if (message.m_kind == CUIMessage::kDragEnd) {
        // The message carries 0x00RRGGBB; the swatch shows it opaque.
        SetColor(CImVector(0xFF000000u | uint32_t(message.Data())));
        static_cast<void>(Fire(kColourTaken));
    }
    return 0;
}

void CColorButton::SetColor(CImVector colour)
{
    if (m_element) {
        static_cast<void>(m_element->SetFillColor(colour, 0));
        auto* image = dynamic_cast<CImElement*>(m_element);
        if (CImage* picture = image ? image->Image() : nullptr) {
            // The active area is widened to the whole picture first, so that the fill is not
            // confined to an area set earlier.
            picture->SetActiveArea(picture->TotalArea());
            picture->SetIVsRGB(colour.Get());
            static_cast<void>(image->ImChanged(0, 0, 0));
            static_cast<void>(image->InvalidatedIm(0, 0));
        }
    }
    m_colour = colour;
}
