#include "application/presets/DeletePreset.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

CDeletePreset::CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDeletePreset::SetupElements(CResourceEnv* resEnv)
{
    return SetUpOpacityButtonDialog(*this, resEnv, kTree, "delete", "cancel");
}

int32_t CDeletePreset::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenRequest(message, kTree))
        return OpenModalDialog(*this);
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
