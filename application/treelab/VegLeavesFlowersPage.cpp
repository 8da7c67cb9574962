#include "application/treelab/VegLeavesFlowersPage.h"

#include "application/treelab/VegetationLab.h"

int32_t CVegLeavesFlowersPage::InitPage()
{
    static const char* const kNames[kSliders]
        = {"leaf shape 1", "leaf shape 2", "leaf shape size", "leaf shape variation", "leaf nb flower",
            "leaf nb leaflets", "slider 1", "slider 2", "slider 3", "slider 4"};
    for (int i = 0; i < kSliders; ++i) {
        static_cast<void>(m_sliders[i].Attach(Canvas(), PageElement(), kNames[i], &VegetationNoChange));
        m_sliderGroup.AddControl(&m_sliders[i]);
    }
    m_group.AddControl(&m_sliderGroup);
    return 0;
}

int32_t CVegLeavesFlowersPage::OnMessage(const CUIMessage& message)
{
    const int32_t result = m_group.OnMessage(message);
    return result == 1 ? 0 : result;
}
