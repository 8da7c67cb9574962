// The vegetation lab: a full-screen lab window of three tabbed pages over a working copy of the
// shared vegetation parameters (a tree-shape parameter set), with the labs' time strip whose "ok"
// writes the copy back and "cancel" drops it. Only the first page's angle and count pairs reach the
// parameters. Nothing in the program opens it; it is shown modally after LoadParameters.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/treelab/VegLeavesFlowersPage.h"
#include "application/treelab/VegTexturePage.h"
#include "application/treelab/VegTrunkBranchesPage.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CCFEntryData;
class CCFEntryParms;

class CVegetationLab : public CUIHostCanvas {
public:
    static constexpr int32_t kTabs = 3;
    static constexpr const char* kTreeName = "Vegetation Lab";

    CVegetationLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    // The working parameters, the pages (3, 2, 1), the strip, then the canvas.
    ~CVegetationLab() override;

    // The tree, the tabs, the pages in their containers, the strip and the heartbeat; the first
    // failure (13 when the heartbeat cannot be subscribed).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. The strip's "ok" and "cancel", the tabs (26), then the shown page, then the canvas.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // An open value popup is committed first.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;

    // The working copy taken from the shared parameters, the first page loaded from it, the
    // remembered tab selected.
    void LoadParameters();
    // The shared parameters take the working copy.
    void ApplyParameters();
    // Every page hidden and every tab dimmed; tab 0 to 2 shown and lit. Any n is remembered as the
    // current tab.
    void SelectTab(int32_t tab);
    // "ok": apply and close, 0; "cancel": close, 0; any other name 1.
    int32_t HandleCloseMessage(const CUIMessage& message);
    void ApplyAndClose();
    void CloseWithoutApply();
    void RememberTab();
    void Invalidate();
    using CUIHostCanvas::Invalidate;

    int32_t CurrentTab() const { return m_currentTab; }
    CDlgPage* CurrentPage() const { return m_pCurrentPage; }
    CElement* TabElement(int32_t tab) const { return tab >= 0 && tab < kTabs ? m_tabs[tab] : nullptr; }
    CVegTrunkBranchesPage& TrunkBranchesPage() { return m_page1; }
    CVegLeavesFlowersPage& LeavesFlowersPage() { return m_page2; }
    CVegTexturePage& TexturePage() { return m_page3; }
    C3dTreeParms& WorkingParameters() { return m_working; }
    CTimeControls& TimeControls() { return m_timeControls; }

private:
    // The remembered tab, the modal level left, the window hidden.
    void Close_();

    CTimeControls m_timeControls;
    CElement* m_tabs[kTabs] = {};
    CVegTrunkBranchesPage m_page1;
    CVegLeavesFlowersPage m_page2;
    CVegTexturePage m_page3;
    int32_t m_currentTab = 0;
    CDlgPage* m_pCurrentPage = nullptr;
    C3dTreeParms m_working;
    CResourceEnv* m_pResEnv = nullptr;
};

// The shared vegetation parameters: one set for the program's life, with the defaults.
C3dTreeParms& VegetationParameters();
// The tab the vegetation lab showed when it last closed.
int32_t& VegetationRememberedTab();
// The heartbeat of a shown vegetation lab: the root element's pointer procedures at the canvas's
// interval while input reaches it; 0.
int32_t VegetationLabHeartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
// The change function of the controls that store nothing; 0.
int32_t VegetationNoChange(CUIControl::SCallbackParms* parms);
