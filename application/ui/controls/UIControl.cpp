/*
 * Supplies the defaults the controls share: OnMessage declines, FireCallback hands a change to the
 * owner's function, and BindElement followed by Record forms the common part of an Attach. A given
 * parent limits the name search to its descendants; the canvas is searched only without one.
 */
#include "application/ui/controls/UIControl.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIHostCanvas.h"

int32_t CUIControl::FireCallback(int32_t code, int32_t a, int32_t b, CUIControl* control)
{
    if (m_callback == nullptr)
        return 0;
    // The initialisers follow the struct's order, where b comes before a, not the order of the
    // parameters.
    SCallbackParms parms {control, b, a, code};
    return m_callback(&parms);
}

int32_t CUIControl::OnMessage(const CUIMessage&)
{
    return 1;
}

CElement* CUIControl::BindElement(
    CUIHostCanvas* canvas, CElement* parent, const char* name, CElement::FButton button)
{
    CElement* element = nullptr;
    if (parent)
        static_cast<void>(FindAndBindChildElement(parent, name, element, {.button = button}));
    else if (canvas)
        static_cast<void>(canvas->FindAndBindElement(name, element, {.button = button}));
    return element;
}

void CUIControl::Record(CUIHostCanvas* canvas, CElement* parent, ChangeFunction function)
{
    SetCanvas(canvas);
    SetElement(parent);
    SetCallback(function);
}
