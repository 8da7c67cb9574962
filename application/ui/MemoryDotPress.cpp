/*
 * Changes the looks of the pressed and the previously current dot first and sends the click last,
 * so the notification finds the row already updated.
 */
#include "application/ui/MemoryDotPress.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"

void ShowListEntry(CImElement* element, uint32_t index)
{
    CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    // The order of the tests matters: the element's image is changed only after the list has
    // accepted the index.
    if (list == nullptr || index >= list->Entries() || list->SetIndex(index) != kErrNone)
        return;
    static_cast<void>(SetElementImageIndex(element, index, 1));
}

int32_t PressMemoryDot(CElement* self, CImElement*& current)
{
    CImElement* dot = CImElement::Cast(self);
    if (dot == nullptr)
        return 0;
    CAppl* appl = CAppl::Appl();
    const auto number = intptr_t(self->UserData(CExObject::kUser0));
    const bool option = appl != nullptr && appl->OptionDown() != 0;
    if (option) {
        if (number == 0) {
            PelixBeep_();
            return 0;
        }
        ShowListEntry(dot, 0);
        // Emptying another dot leaves the current one as it is.
        if (current == dot)
            current = nullptr;
    } else {
        ShowListEntry(dot, 2);
        // Pressing the current dot again skips this, or it would fall back from look 2 to look 1.
        if (current != nullptr && current != dot)
            ShowListEntry(current, 1);
        current = dot;
    }
    CUIMessage message(CUIMessage::kCommand, self, C2iVector(), C2iVector(), 0);
    message.SetValue(number);
    message.m_data[0] = option ? 1 : 0;
    return self->Notification(message, self);
}
