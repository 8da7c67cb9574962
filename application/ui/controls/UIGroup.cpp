/*
 * Passes messages and redraws on to a list of borrowed controls, in the order they were added, so
 * a control has to be removed before it is destroyed.
 */
#include "application/ui/controls/UIGroup.h"

#include "framework/foundation/ResultCodes.h"

int32_t CUIGroup::OnMessage(const CUIMessage& message)
{
    // A 0 does not end the loop and is overwritten by the next answer: members answering 0 and
    // then 1 make the group answer 1.
    int32_t result = 1;
    for (CUIControl* member : m_members) {
        result = member->OnMessage(message);
        if (result == kUITaken)
            break;
    }
    return result;
}

void CUIGroup::Refresh()
{
    for (CUIControl* member : m_members)
        member->Refresh();
}

void CUIGroup::AddControl(CUIControl* control)
{
    if (control)
        m_members.push_back(control);
}

void CUIGroup::RemoveControl(CUIControl* control)
{
    m_members.remove(control);
}

bool CUIGroup::FindControl(const int32_t& id, CUIControl*& control) const
{
    for (CUIControl* member : m_members)
        if (member->Id() == id) {
            control = member;
            return true;
        }
    control = nullptr;
    return false;
}
