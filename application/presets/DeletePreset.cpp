#include "application/presets/DeletePreset.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"

CDeletePreset::CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDeletePreset::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    static_cast<void>(SetLocation(Destination(), kLocCentreH | kLocCentreV, nullptr, C2Vector(), C2Vector()));
    CElement* button = nullptr;
    if (const int32_t r
        = FindAndBindElement("delete", button, OpacityButtonProc, nullptr, OpacityButtonReturnKeyProc);
        r != kErrNone)
        return r;
    return FindAndBindElement("cancel", button, OpacityButtonProc, nullptr, OpacityButtonCancelKeyProc);
}

int32_t CDeletePreset::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenRequest(message, kTree)) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        EnterModality(0);
        return kErrNotHandled;
    }
    if (!Visible())
        return kErrNone;
    const bool cancel = IsOwnCommand(message, kTree, "cancel");
    if (cancel || IsOwnCommand(message, kTree, "delete")) {
        static_cast<void>(LeaveModality());
        Hide();
        return cancel ? kErrNotHandled : kErrNone;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}
