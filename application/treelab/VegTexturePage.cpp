#include "application/treelab/VegTexturePage.h"

#include "application/treelab/VegetationLab.h"

int32_t CVegTexturePage::InitPage()
{
    static const char* const kSliderNames[kSliders]
        = {"leaves variation", "leaves variation 2", "branches variation", "branches variation 2"};
    static const char* const kPushNames[kPushButtons]
        = {"cloud s plus turbulence", "cloud s minus turbulence", "cloud s plus complexity",
            "cloud s minus complexity", "cloud c plus turbulence", "cloud c minus turbulence",
            "cloud c plus complexity", "cloud c minus complexity"};
    static const char* const kColorNames[kColorButtons] = {"cloud color 0 stratus", "cloud color 1 stratus",
        "cloud color 2 stratus", "cloud color 0 cumulus", "cloud color 1 cumulus", "cloud color 2 cumulus"};
    static const char* const kRadioNames[kRadioButtons]
        = {"leaves randomize texture", "branches randomize texture"};
    CElement* page = PageElement();
    for (int i = 0; i < kSliders; ++i) {
        static_cast<void>(m_sliders[i].Attach(Canvas(), page, kSliderNames[i], &VegetationNoChange));
        m_sliderGroup.AddControl(&m_sliders[i]);
    }
    for (int i = 0; i < kPushButtons; ++i) {
        static_cast<void>(m_pushButtons[i].Attach(Canvas(), page, kPushNames[i], &VegetationNoChange));
        m_group.AddControl(&m_pushButtons[i]);
    }
    for (int i = 0; i < kColorButtons; ++i) {
        static_cast<void>(m_colorButtons[i].Attach(Canvas(), page, kColorNames[i], &VegetationNoChange));
        m_group.AddControl(&m_colorButtons[i]);
    }
    for (int i = 0; i < kRadioButtons; ++i) {
        static_cast<void>(m_radioButtons[i].Attach(Canvas(), page, kRadioNames[i], &VegetationNoChange));
        m_group.AddControl(&m_radioButtons[i]);
    }
    static_cast<void>(m_preview.Attach(Canvas(), page, "cloud preview stratus", &VegetationNoChange));
    m_group.AddControl(&m_preview);
    m_group.AddControl(&m_sliderGroup);
    return 0;
}

int32_t CVegTexturePage::OnMessage(const CUIMessage& message)
{
    const int32_t result = m_group.OnMessage(message);
    return result == 1 ? 0 : result;
}
