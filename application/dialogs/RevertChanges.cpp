/*
 * Asks a modal question with two buttons and announces only the confirmed answer. Open sets the
 * tree up when needed and raises the dialog; both buttons come back through HandleUIMessage, which
 * closes first and then tells the two apart.
 */
#include "application/dialogs/RevertChanges.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

namespace {

constexpr const char* kRevert = "revert";
constexpr const char* kCancel = "revert cancel";

} // namespace

CRevertChanges::CRevertChanges(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CRevertChanges::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kRevert, false); r != kErrNone)
        return r;
    CElement* cancel = nullptr;
    // The result is dropped, so a tree without this button still sets up and the question can then
    // be closed only by the other one.
    static_cast<void>(
        FindAndBindElement(kCancel, cancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    return kErrNone;
}

int32_t CRevertChanges::Open()
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    EnterModality(0);
    return kErrNone;
}

int32_t CRevertChanges::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (IsOpenRequest(message, kTree)) {
        EnterModality(0);
        return kUITaken;
    }
    if (IsOwnCommand(message, kTree, kRevert) || IsOwnCommand(message, kTree, kCancel)) {
        // Closing comes before the broadcast, so the receivers of "revert done" run with this
        // dialog already hidden and its modal level left.
        static_cast<void>(LeaveModality());
        Hide();
        // Cancel ends here, and so does a confirmed revert when there is no command function to
        // carry the broadcast.
        if (NameIs(message.m_name, kCancel) || CmdFunction() == nullptr)
            return kUITaken;
        CUIMessage done(CUIMessage::kCommand, "revert done", nullptr, kTree, CUIMessage::kBroadcast);
        done.m_data[0] = 1;
        return CmdFunction()->Broadcast(done);
    }
    return CUIHostCanvas::HandleUIMessage(message);
}
