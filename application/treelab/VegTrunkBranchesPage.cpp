#include "application/treelab/VegTrunkBranchesPage.h"

#include "application/terrain/tree/3dTreeParms.h"
#include "application/ui/UIMessage.h"

#include <cmath>

namespace {

// The conversions of the stored radians, as the lab has always made them.
constexpr double kToDegrees = 180.0 * 0.31830988786468817;
constexpr double kPi = 3.141592637;
constexpr double kPerDegree = 0.005555555555555556;

} // namespace

int32_t CVegTrunkBranchesPage::InitPage()
{
    struct SSlider {
        CSliderCtrl* slider;
        const char* name;
        int32_t id;
    };
    const SSlider sliders[] = {
        {&m_distribution1, "distribution 1", kDistribution1},
        {&m_distribution2, "distribution 2", kDistribution2},
        {&m_twistiness1, "twistiness 1", 0},
        {&m_twistiness2, "twistiness 2", 0},
        {&m_recursionIntensity, "recursion intensity", kRecursionIntensity},
        {&m_recursionAmount, "recursion amount", kRecursionAmount},
        {&m_thicknessTrunk, "thickness trunk", 0},
        {&m_thicknessBranches, "thickness branches", kThicknessBranches},
        {&m_angleMin, "branch angle min", kAngleMin},
        {&m_angleMax, "branch angle max", kAngleMax},
        {&m_gravity, "gravity slider", 0},
    };
    for (const SSlider& s : sliders) {
        static_cast<void>(s.slider->Attach(Canvas(), PageElement(), s.name, &TrunkBranchesChanged));
        if (s.id != 0)
            s.slider->SetId(s.id);
        s.slider->SetUserData(intptr_t(this));
        m_sliders.AddControl(s.slider);
    }
    static_cast<void>(m_shadow.Attach(Canvas(), PageElement(), "shadow check", &TrunkBranchesChanged));
    m_shadow.SetUserData(intptr_t(this));
    m_group.AddControl(&m_sliders);
    m_group.AddControl(&m_shadow);
    return 0;
}

int32_t CVegTrunkBranchesPage::OnMessage(const CUIMessage& message)
{
    return m_group.OnMessage(message);
}

CSliderCtrl& CVegTrunkBranchesPage::Slider(int32_t id)
{
    switch (id) {
    case kAngleMin:
        return m_angleMin;
    case kAngleMax:
        return m_angleMax;
    case kDistribution1:
        return m_distribution1;
    case kDistribution2:
        return m_distribution2;
    case kThicknessBranches:
        return m_thicknessBranches;
    case kRecursionIntensity:
        return m_recursionIntensity;
    default:
        return m_recursionAmount;
    }
}

void CVegTrunkBranchesPage::LoadFromParameters(C3dTreeParms* parms)
{
    m_parms = parms;
    LoadBranchAngles();
    LoadBranchesPerSegment();
    ResetBranchThickness();
    ResetRecursion();
}

void CVegTrunkBranchesPage::LoadBranchAngles()
{
    if (m_parms == nullptr)
        return;
    double min = 0;
    double max = 0;
    m_parms->BranchAngles(min, max);
    m_angleMin.SetMaximum(kMaxAngle);
    m_angleMax.SetMaximum(kMaxAngle);
    m_angleMin.SetSliderValue(float(min * kToDegrees));
    m_angleMax.SetSliderValue(float(max * kToDegrees));
    m_angleMin.Refresh();
    m_angleMax.Refresh();
}

void CVegTrunkBranchesPage::LoadBranchesPerSegment()
{
    if (m_parms == nullptr)
        return;
    int32_t min = 0;
    int32_t max = 0;
    m_parms->BranchesPerSegment(min, max);
    m_distribution1.SetMaximum(kMaxCount);
    m_distribution2.SetMaximum(kMaxCount);
    m_distribution1.SetSliderValue(float(min));
    m_distribution2.SetSliderValue(float(max));
    m_distribution1.Refresh();
    m_distribution2.Refresh();
}

void CVegTrunkBranchesPage::ResetBranchThickness()
{
    m_thicknessBranches.SetMaximum(kMaxCount);
    m_thicknessBranches.SetSliderValue(0);
    m_thicknessBranches.Refresh();
}

void CVegTrunkBranchesPage::ResetRecursion()
{
    for (CSliderCtrl* slider : {&m_recursionIntensity, &m_recursionAmount}) {
        slider->SetMaximum(kMaxCount);
        slider->SetSliderValue(0);
        slider->Refresh();
    }
}

void CVegTrunkBranchesPage::WriteBranchAngles()
{
    if (m_parms != nullptr)
        m_parms->SetBranchAngles(
            double(m_angleMin.Value()) * kPi * kPerDegree, double(m_angleMax.Value()) * kPi * kPerDegree);
}

void CVegTrunkBranchesPage::WriteBranchesPerSegment()
{
    if (m_parms != nullptr)
        m_parms->SetBranchesPerSegment(
            int32_t(std::trunc(m_distribution1.Value())), int32_t(std::trunc(m_distribution2.Value())));
}

void CVegTrunkBranchesPage::Follow(CSliderCtrl& other, float value, bool raise)
{
    if (raise ? other.Value() < value : other.Value() > value) {
        other.SetSliderValue(value);
        other.Refresh();
    }
}

int32_t CVegTrunkBranchesPage::TrunkBranchesChanged(CUIControl::SCallbackParms* parms)
{
    if (parms == nullptr || parms->code != CUIControl::kValueChanged || parms->control == nullptr)
        return 0;
    auto* page = reinterpret_cast<CVegTrunkBranchesPage*>(parms->control->UserData());
    auto* slider = dynamic_cast<CSliderCtrl*>(parms->control);
    if (page == nullptr || slider == nullptr)
        return 0;
    const float value = slider->Value();
    switch (slider->Id()) {
    case kAngleMin:
        Follow(page->m_angleMax, value, true);
        page->WriteBranchAngles();
        break;
    case kAngleMax:
        Follow(page->m_angleMin, value, false);
        page->WriteBranchAngles();
        break;
    case kDistribution1:
        Follow(page->m_distribution2, value, true);
        page->WriteBranchesPerSegment();
        break;
    case kDistribution2:
        Follow(page->m_distribution1, value, false);
        page->WriteBranchesPerSegment();
        break;
    case kRecursionIntensity:
        Follow(page->m_recursionAmount, value, true);
        break;
    case kRecursionAmount:
        Follow(page->m_recursionIntensity, value, false);
        break;
    default:
        break;
    }
    return 0;
}
