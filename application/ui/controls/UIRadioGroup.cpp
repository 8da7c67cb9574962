/*
 * Finds the radio button a message names, unselects the other buttons and lets the named one
 * handle the press itself. Buttons are matched by name, and the selection lives in their style
 * bits, not in the group.
 */
#include "application/ui/controls/UIRadioGroup.h"

#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "application/ui/controls/RadioButton.h"

namespace {

bool Named(const CRadioButton* button, const char* name)
{
    return button != nullptr && NameIs(button->Name(), name);
}

} // namespace

int32_t CUIRadioGroup::OnMessage(const CUIMessage& message)
{
    // This pass runs first so that a message for some other control leaves the present selection
    // untouched.
    bool matched = false;
    for (CUIControl* member : Members())
        matched = matched || Named(dynamic_cast<CRadioButton*>(member), message.m_name);
    if (!matched)
        return 1;
    for (CUIControl* member : Members()) {
        auto* button = dynamic_cast<CRadioButton*>(member);
        if (button == nullptr)
            continue;
        const bool selected = button->HasStyle(kStyleSelected);
        if (!Named(button, message.m_name)) {
            if (selected) {
                button->RemoveStyle(kStyleSelected);
                button->Refresh();
            }
        } else if (!selected) {
            // The group does not set the selected style here; that is left to the button's own
            // OnMessage.
            static_cast<void>(button->OnMessage(message));
        }
    }
    return 0;
}

void CUIRadioGroup::ClearSelection()
{
    for (CUIControl* member : Members())
        member->RemoveStyle(kStyleSelected);
}
