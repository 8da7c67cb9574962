// The vegetation lab's first page, trunk and branches: the branch-angle pair and the
// branches-per-segment pair write the tree-shape parameters it edits, each pair kept in order; the
// recursion pair keeps its order and stores nothing; the other controls only draw.
#pragma once

#include "application/ui/controls/DlgPage.h"
#include "application/ui/controls/RadioButton.h"
#include "application/ui/controls/SliderCtrl.h"
#include "application/ui/controls/UIGroup.h"

class C3dTreeParms;

class CVegTrunkBranchesPage : public CDlgPage {
public:
    // The control identifiers the change function branches on.
    enum : int32_t {
        kAngleMin = 1,
        kAngleMax = 2,
        kDistribution1 = 3,
        kDistribution2 = 4,
        kThicknessBranches = 5,
        kRecursionIntensity = 6,
        kRecursionAmount = 7,
    };
    static constexpr float kMaxAngle = 180;
    static constexpr float kMaxCount = 30;

    CVegTrunkBranchesPage() = default;
    ~CVegTrunkBranchesPage() override = default;

    // The page group's answer.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Attaches the controls below the page element, in the order they see messages; 0.
    int32_t InitPage() override;

    // Records the set and shows its angles (degrees) and counts; the thickness and recursion
    // sliders at 0 of 30.
    void LoadFromParameters(C3dTreeParms* parms);
    void LoadBranchAngles();
    void LoadBranchesPerSegment();
    void WriteBranchAngles();
    void WriteBranchesPerSegment();
    void ResetBranchThickness();
    void ResetRecursion();
    // The change function of every control of the page: only value changes act; 0.
    static int32_t TrunkBranchesChanged(CUIControl::SCallbackParms* parms);

    C3dTreeParms* Parameters() const { return m_parms; }
    // The slider of identifier 1 to 7 (anything else: 7).
    CSliderCtrl& Slider(int32_t id);

private:
    // The other slider of a pair follows: raised to value when below it (lower: lowered when above).
    static void Follow(CSliderCtrl& other, float value, bool raise);

    C3dTreeParms* m_parms = nullptr;
    CSliderCtrl m_distribution1;
    CSliderCtrl m_distribution2;
    CSliderCtrl m_twistiness1;
    CSliderCtrl m_twistiness2;
    CSliderCtrl m_recursionIntensity;
    CSliderCtrl m_recursionAmount;
    CSliderCtrl m_thicknessTrunk;
    CSliderCtrl m_thicknessBranches;
    CSliderCtrl m_angleMin;
    CSliderCtrl m_angleMax;
    CSliderCtrl m_gravity;
    CRadioButton m_shadow;
    CUIGroup m_sliders;
    CUIGroup m_group;
};
