#include "application/dialogs/Prefs.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

namespace {

constexpr const char* kOk = "ok button";
constexpr const char* kCancel = "cancel button";

constexpr const char* kToggleNames[CPrefs::kToggleCount] = {
    "prev state",
    "def state",
    "image with scene",
    "objs in view",
    "objs in world center",
    "def texture",
    "prev texture",
    "copy sky",
};

bool Named(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

} // namespace

const char* CPrefs::ToggleName(uint32_t toggle)
{
    return toggle < kToggleCount ? kToggleNames[toggle] : nullptr;
}

CPrefs::CPrefs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CPrefs::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    CElement* button = nullptr;
    if (const int32_t r = FindAndBindElement(kOk, button, ImageButtonProc, nullptr, ImageButtonReturnKeyProc);
        r != kErrNone)
        return r;
    if (const int32_t r
        = FindAndBindElement(kCancel, button, ImageButtonProc, nullptr, ImageButtonCancelKeyProc);
        r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kToggleCount; ++i) {
        CElement* found = nullptr;
        if (const int32_t r = FindAndBindElement(kToggleNames[i], found, ClickProc, nullptr, nullptr);
            r != kErrNone)
            return r;
        m_toggles[i] = dynamic_cast<CImElement*>(found);
        if (!m_toggles[i])
            return kErrNotFound;
    }
    return kErrNone;
}

void CPrefs::Open()
{
    m_copy = PrefsBlock();
    Light_(
        m_copy.restoreState == 1 ? kPrevState : kDefState, m_copy.restoreState == 1 ? kDefState : kPrevState);
    Show_(kImageWithScene, m_copy.imageWithScene == 1);
    Light_(m_copy.objectsInView == 1 ? kObjsInView : kObjsInWorldCenter,
        m_copy.objectsInView == 1 ? kObjsInWorldCenter : kObjsInView);
    Show_(kCopySky, m_copy.copySky == 1);
    Light_(m_copy.defaultTexture == 1 ? kDefTexture : kPrevTexture,
        m_copy.defaultTexture == 1 ? kPrevTexture : kDefTexture);
}

int32_t CPrefs::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    if (Named(message.m_name, kTree) && !Named(message.m_group, kTree)) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        EnterModality(0);
        return kErrNotHandled;
    }
    if (!Visible())
        return kErrNone;
    if (Named(message.m_group, kTree)) {
        const char* name = message.m_name;
        CPrefsBlock& block = PrefsBlock();
        if (Named(name, kOk)) {
            static_cast<void>(LeaveModality());
            Hide();
            block.restoreState = m_copy.restoreState;
            block.objectsInView = m_copy.objectsInView;
            block.imageWithScene = m_copy.imageWithScene;
            block.defaultTexture = m_copy.defaultTexture;
            block.copySky = m_copy.copySky;
        } else if (Named(name, kCancel)) {
            static_cast<void>(LeaveModality());
            Hide();
        } else if (Named(name, kToggleNames[kPrevState])) {
            Light_(kPrevState, kDefState);
            m_copy.restoreState = 1;
        } else if (Named(name, kToggleNames[kDefState])) {
            Light_(kDefState, kPrevState);
            m_copy.restoreState = 0;
        } else if (Named(name, kToggleNames[kImageWithScene])) {
            m_copy.imageWithScene = Lit_(kImageWithScene) ? 0 : 1;
            Show_(kImageWithScene, m_copy.imageWithScene == 1);
        } else if (Named(name, kToggleNames[kObjsInView])) {
            Light_(kObjsInView, kObjsInWorldCenter);
            m_copy.objectsInView = 1;
        } else if (Named(name, kToggleNames[kObjsInWorldCenter])) {
            Light_(kObjsInWorldCenter, kObjsInView);
            m_copy.objectsInView = 0;
        } else if (Named(name, kToggleNames[kDefTexture])) {
            Light_(kDefTexture, kPrevTexture);
            m_copy.defaultTexture = 1;
        } else if (Named(name, kToggleNames[kPrevTexture])) {
            Light_(kPrevTexture, kDefTexture);
            m_copy.defaultTexture = 0;
        } else if (Named(name, kToggleNames[kCopySky])) {
            m_copy.copySky = m_copy.copySky ? 0 : 1;
            Show_(kCopySky, m_copy.copySky == 1);
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

void CPrefs::Light_(uint32_t on, uint32_t off)
{
    Show_(on, true);
    Show_(off, false);
}

void CPrefs::Show_(uint32_t toggle, bool lit)
{
    if (CImElement* element = Toggle(toggle))
        static_cast<void>(element->SetImOpacity(lit ? 1.0f : 0.0f, 1));
}

bool CPrefs::Lit_(uint32_t toggle) const
{
    const CImElement* element = Toggle(toggle);
    return element && element->ImOpacity() != 0.0f;
}
