#include "application/ui/IOProgress.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kGroup = "ioprogress";

} // namespace

CIOProgress::CIOProgress(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_hasShadow = 1;
    if (resEnv) {
        CImage* slider = nullptr;
        if (CreateImageResource(slider, CImCreation(resEnv), CImParms(true, CImResRef(kSliderName, true)))
            == kErrNone)
            m_slider = slider;
    }
}

CIOProgress::~CIOProgress()
{
    delete m_slider;
    m_slider = nullptr;
}

int32_t CIOProgress::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTreeName); r != kErrNone)
        return r;
    CElement* root = HoElement();
    CElement* description = nullptr;
    CElement* status = nullptr;
    CElement* bar = nullptr;
    CElement* cancel = nullptr;
    for (const auto& [name, found] :
        {std::pair {"ioprogress description", &description}, std::pair {"ioprogress status string", &status},
            std::pair {"ioprogress status bar", &bar}, std::pair {"ioprogress cancel", &cancel}})
        if (const int32_t r = FindAndBindChildElement(root, name, *found); r != kErrNone)
            return r;
    m_description = dynamic_cast<CTxElement*>(description);
    m_status = dynamic_cast<CTxElement*>(status);
    m_cancel = dynamic_cast<CImElement*>(cancel);
    if (!m_description || !m_status || !m_cancel)
        return kErrType;
    m_statusBar = bar;
    m_statusBar->SetRender(&CIOProgress::StatusBarRenderProc);
    m_statusBar->SetUserData(CExObject::kUser0, 0);
    m_statusBar->SetUserData(CExObject::kUser1, reinterpret_cast<intptr_t>(m_slider));
    static_cast<void>(SetElementLocalText(m_status, " ", 1, -1));
    return kErrNone;
}

void CIOProgress::SetDescription(const char* text)
{
    if (text && m_description)
        static_cast<void>(SetElementLocalText(m_description, text, 1, -1));
}

void CIOProgress::SetStatus(const char* text)
{
    if (text && m_status)
        static_cast<void>(SetElementLocalText(m_status, text, 1, -1));
}

void CIOProgress::SetPosition(int32_t percent)
{
    if (!m_statusBar)
        return;
    m_statusBar->SetUserData(CExObject::kUser0, percent);
    static_cast<void>(m_statusBar->Invalidated(0));
}

void CIOProgress::SetExtraText(const char*) { }

int32_t CIOProgress::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (message.m_kind == CUIMessage::kCommand && std::strcmp(message.m_name, kGroup) == 0
        && std::strcmp(message.m_group, kGroup) != 0) {
        EnterModality(0);
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CIOProgress::HandleButtonDown(CPlatformData* data)
{
    CElement* root = HoElement();
    if (!data || !m_cancel || !root || !root->Wanted(CElement::kWantsButton) || !root->Visible())
        return kErrNone;
    CElement* parent = m_cancel->Parent();
    if (!parent)
        return kErrNone;
    const C2iVector at = parent->PelixDesktopToLocal(data->PointerLoc());
    const CiRect r = m_cancel->Location();
    if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
        return kErrNone;
    static_cast<void>(m_cancel->SetImOpacity(1.0f, 1));
    UpdateNow();
    if (CAppl* appl = CAppl::Appl()) {
        C2iVector pointer = data->PointerLoc();
        while (appl->TrackMouseDown(pointer)) { }
    }
    static_cast<void>(m_cancel->SetImOpacity(0.0f, 1));
    Hide();
    return kUITaken;
}

int32_t CIOProgress::StatusBarRenderProc(CElement* self, uint32_t, CImage* image)
{
    auto* slider = self ? reinterpret_cast<CImage*>(self->UserData(CExObject::kUser1)) : nullptr;
    if (!slider || !image)
        return kErrNone;
    const double fraction = double(self->UserData(CExObject::kUser0)) * 0.01;
    const CiRect active = slider->ActiveArea();
    CiRect part = active;
    part.right = std::min(active.right, active.left + int32_t(double(active.Width()) * fraction));
    if (part.Width() > 0 && slider->SetActiveArea(part)) {
        image->CopyIVsRGB(slider);
        slider->SetActiveArea(active);
    }
    return kErrNone;
}
