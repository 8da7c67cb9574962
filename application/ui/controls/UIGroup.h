// An ordered list of controls that offers a message to each member in turn and redraws them all.
// Groups may be members of groups. The group does not own its members.
#pragma once

#include "application/ui/controls/UIControl.h"

#include <list>

class CUIGroup : public CUIControl {
public:
    CUIGroup() = default;
    ~CUIGroup() override = default;

    // 1 when empty; otherwise every member in order until one answers 26, and the last answer.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Every member's Refresh in order.
    void Refresh() override;

    void AddControl(CUIControl* control);
    // Removes every entry of the control.
    void RemoveControl(CUIControl* control);
    // The first member of that identifier.
    bool FindControl(const int32_t& id, CUIControl*& control) const;
    size_t Count() const { return m_members.size(); }

protected:
    const std::list<CUIControl*>& Members() const { return m_members; }

private:
    std::list<CUIControl*> m_members;
};
