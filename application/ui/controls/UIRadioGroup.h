// A group of radio buttons that makes them a single choice: a press selects its button and clears
// the others; pressing the selected button again changes nothing and fires nothing.
#pragma once

#include "application/ui/controls/UIGroup.h"

class CUIRadioGroup : public CUIGroup {
public:
    CUIRadioGroup() = default;
    ~CUIRadioGroup() override = default;

    // 1 when empty or when no member has the message's name; otherwise 0.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Every member unselected, without redrawing.
    virtual void ClearSelection();
};
