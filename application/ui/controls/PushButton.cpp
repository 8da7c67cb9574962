/*
 * Ties a named element to a change function: Attach gives the element its procedure and keeps only
 * the name, and OnMessage later compares that name with the message's to decide whether to fire.
 */
#include "application/ui/controls/PushButton.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"

int32_t CPushButton::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    if (parent != nullptr) {
        CElement* element = nullptr;
        // The result is dropped, so Attach answers 0 even when nothing was bound.
        static_cast<void>(FindAndBindChildElement(parent, name, element, {.button = OpacityButtonProc}));
    }
    Record(canvas, parent, function);
    m_name.Set(name);
    return 0;
}

int32_t CPushButton::OnMessage(const CUIMessage& message)
{
    if (!m_name.Equals(message.m_name))
        return 1;
    static_cast<void>(Fire(kPushed));
    return 0;
}
