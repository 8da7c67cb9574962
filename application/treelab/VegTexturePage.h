// The vegetation lab's third page, textures: variation sliders, the cloud buttons, colour buttons,
// randomize switches and a texture preview, none of which stores anything. A message none of them
// takes stops here.
#pragma once

#include "application/ui/controls/ColorButton.h"
#include "application/ui/controls/DlgPage.h"
#include "application/ui/controls/PushButton.h"
#include "application/ui/controls/RadioButton.h"
#include "application/ui/controls/SliderCtrl.h"
#include "application/ui/controls/TexturePreview.h"
#include "application/ui/controls/UIGroup.h"

class CVegTexturePage : public CDlgPage {
public:
    static constexpr int kSliders = 4;
    static constexpr int kPushButtons = 8;
    static constexpr int kColorButtons = 6;
    static constexpr int kRadioButtons = 2;

    CVegTexturePage() = default;
    ~CVegTexturePage() override = default;

    // The page group's answer, 0 where it takes nothing (1).
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    int32_t InitPage() override;

    CSliderCtrl& Slider(int index) { return m_sliders[index]; }
    CTexturePreview& Preview() { return m_preview; }

private:
    CSliderCtrl m_sliders[kSliders];
    CPushButton m_pushButtons[kPushButtons];
    CColorButton m_colorButtons[kColorButtons];
    CRadioButton m_radioButtons[kRadioButtons];
    CTexturePreview m_preview;
    CUIGroup m_sliderGroup;
    CUIGroup m_group;
};
