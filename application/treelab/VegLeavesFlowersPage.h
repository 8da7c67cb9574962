// The vegetation lab's second page, leaves and flowers: ten sliders at their defaults that store
// nothing. A message none of them takes stops here.
#pragma once

#include "application/ui/controls/DlgPage.h"
#include "application/ui/controls/SliderCtrl.h"
#include "application/ui/controls/UIGroup.h"

class CVegLeavesFlowersPage : public CDlgPage {
public:
    static constexpr int kSliders = 10;

    CVegLeavesFlowersPage() = default;
    ~CVegLeavesFlowersPage() override = default;

    // The page group's answer, 0 where it takes nothing (1).
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    int32_t InitPage() override;

    CSliderCtrl& Slider(int index) { return m_sliders[index]; }

private:
    CSliderCtrl m_sliders[kSliders];
    CUIGroup m_sliderGroup;
    CUIGroup m_group;
};
