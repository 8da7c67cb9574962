#include "application/treelab/VegetationLab.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

namespace {

constexpr const char* kTabNames[CVegetationLab::kTabs] = {"tab 1", "tab 2", "tab 3"};
constexpr const char* kContainers[CVegetationLab::kTabs]
    = {"tab 1 container", "tab 2 container", "tab 3 container"};
// The lab's heartbeat interval, and the tick of its last beat.
constexpr uint32_t kBeatMilliseconds = 50;
uint32_t gLastBeat = 0;
// Room below the strip.
constexpr int32_t kStripMargin = 8;

} // namespace

C3dTreeParms& VegetationParameters()
{
    static C3dTreeParms parameters;
    return parameters;
}

int32_t& VegetationRememberedTab()
{
    static int32_t tab = 0;
    return tab;
}

int32_t VegetationNoChange(CUIControl::SCallbackParms*)
{
    return 0;
}

int32_t VegetationLabHeartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* lab = reinterpret_cast<CVegetationLab*>(canvas);
    if (lab == nullptr || parms == nullptr || lab->IsInputBlocked(*parms))
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    if (now - gLastBeat < kBeatMilliseconds * 3 / 50)
        return kErrNone;
    gLastBeat = now;
    if (CHoElement* root = lab->HoElement())
        static_cast<void>(root->Heartbeat(root->PointerLoc()));
    return kErrNone;
}

CVegetationLab::CVegetationLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
    , m_pResEnv(resEnv)
{
}

CVegetationLab::~CVegetationLab()
{
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
}

int32_t CVegetationLab::SetupElements(CResourceEnv* resEnv)
{
    // 1 and 2.
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTreeName); code != kErrNone)
        return code;
    CElSystem* system = HoElement() != nullptr ? HoElement()->Descendency() : nullptr;
    // 3.
    for (int32_t i = 0; i < kTabs; ++i)
        static_cast<void>(FindAndBindElement(kTabNames[i], m_tabs[i], {.button = ClickProc}));
    // 4.
    CDlgPage* pages[kTabs] = {&m_page1, &m_page2, &m_page3};
    for (int32_t i = 0; i < kTabs; ++i)
        if (const int32_t code = pages[i]->Attach(this, system, kContainers[i]); code != kErrNone)
            return code;
    // 5.
    CElement* strip = FindChildElement(HoElement(), "time controls");
    if (strip == nullptr)
        return kErrNotFound;
    // The strip lies at the foot of the lab, centred.
    const CiRect area = HoElement()->Location();
    const CiRect place = strip->Location();
    static_cast<void>(strip->SetLocation(
        C2iVector((area.Width() - place.Width()) / 2, area.Height() - place.Height() - kStripMargin), 0));
    if (const int32_t code = m_timeControls.SetupFromResource(this, strip, m_pResEnv, 0); code != kErrNone)
        return code;
    // 6.
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrCreation;
    appl->RemoveFromHCF(intptr_t(this));
    return appl->SubscribeToHCF(intptr_t(this), &VegetationLabHeartbeat) ? kErrNone : kErrCreation;
}

int32_t CVegetationLab::HandleUIMessage(const CUIMessage& message)
{
    if (Visible() == 0)
        return kErrNone;
    if (NameIs(message.m_group, "time controls") && HandleCloseMessage(message) == kErrNone)
        return kErrNone;
    if (message.m_kind == CUIMessage::kCommand)
        for (int32_t i = 0; i < kTabs; ++i)
            if (NameIs(message.m_name, kTabNames[i])) {
                SelectTab(i);
                return kUITaken;
            }
    if (m_pCurrentPage != nullptr)
        if (const int32_t result = m_pCurrentPage->OnMessage(message); result != 1)
            return result;
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CVegetationLab::HandleButtonDown(CPlatformData* data)
{
    CommitTextEditPopup();
    return CUIHostCanvas::HandleButtonDown(data);
}

void CVegetationLab::LoadParameters()
{
    m_working = VegetationParameters();
    m_page1.LoadFromParameters(&m_working);
    SelectTab(VegetationRememberedTab());
}

void CVegetationLab::ApplyParameters()
{
    VegetationParameters() = m_working;
}

void CVegetationLab::SelectTab(int32_t tab)
{
    CDlgPage* pages[kTabs] = {&m_page1, &m_page2, &m_page3};
    for (int32_t i = 0; i < kTabs; ++i) {
        pages[i]->Hide();
        if (CImElement* element = CImElement::Cast(m_tabs[i]))
            static_cast<void>(element->SetImOpacity(0, 1));
    }
    m_currentTab = tab;
    if (tab < 0 || tab >= kTabs)
        return;
    pages[tab]->Show();
    m_pCurrentPage = pages[tab];
    if (CImElement* element = CImElement::Cast(m_tabs[tab]))
        static_cast<void>(element->SetImOpacity(1.0f, 1));
    Invalidate();
}

int32_t CVegetationLab::HandleCloseMessage(const CUIMessage& message)
{
    if (NameIs(message.m_name, "ok")) {
        ApplyAndClose();
        return kErrNone;
    }
    if (NameIs(message.m_name, "cancel")) {
        CloseWithoutApply();
        return kErrNone;
    }
    return 1;
}

void CVegetationLab::ApplyAndClose()
{
    ApplyParameters();
    Close_();
}

void CVegetationLab::CloseWithoutApply()
{
    Close_();
}

void CVegetationLab::RememberTab()
{
    VegetationRememberedTab() = m_currentTab;
}

void CVegetationLab::Invalidate()
{
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Invalidated(1));
}

void CVegetationLab::Close_()
{
    RememberTab();
    static_cast<void>(LeaveModality());
    Hide();
}
