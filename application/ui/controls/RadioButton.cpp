/*
 * Keeps the selection in the control's style bit and mirrors it in the element's opacity. A click
 * message flips the bit, redraws and fires; Refresh only redraws from the bit, for callers that
 * changed the style themselves.
 */
#include "application/ui/controls/RadioButton.h"

#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"

int32_t CRadioButton::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    m_element = dynamic_cast<CImElement*>(BindElement(canvas, parent, name, ClickProc));
    Record(canvas, parent, function);
    SetName(name);
    return 0;
}

int32_t CRadioButton::OnMessage(const CUIMessage& message)
{
    if (!m_name.Equals(message.m_name))
        return 1;
    // The state before the click, so the opacity below is the opposite one: a selected button goes
    // to 0.
    const bool selected = HasStyle(kStyleSelected);
    if (selected)
        RemoveStyle(kStyleSelected);
    else
        AddStyle(kStyleSelected);
    if (m_element)
        static_cast<void>(m_element->SetImOpacity(selected ? 0.0f : 1.0f, 1));
    // Fired last, so the change function already finds the new style.
    static_cast<void>(Fire(kToggled));
    return 0;
}

void CRadioButton::Refresh()
{
    if (m_element == nullptr)
        return;
    static_cast<void>(m_element->SetImOpacity(HasStyle(kStyleSelected) ? 1.0f : 0.0f, 1));
    static_cast<void>(m_element->Invalidated(1));
}
