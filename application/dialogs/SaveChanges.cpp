/*
 * Asks a modal question with three buttons, records which one was pressed and leaves the action to
 * later receivers of the same message. Open clears the recorded answer before it shows the dialog,
 * and HandleUIMessage sets it while closing. A key command loaded at set-up presses one of the
 * buttons.
 */
#include "application/dialogs/SaveChanges.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"

namespace {

constexpr const char* kSaveName = "save";
constexpr const char* kCancelName = "save cancel";
constexpr const char* kDontSaveName = "dont save";

} // namespace

CSaveChanges::CSaveChanges(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CSaveChanges::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kSaveName, false); r != kErrNone)
        return r;
    CElement* cancel = nullptr;
    static_cast<void>(FindAndBindElement(
        kCancelName, cancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    // Without this button the member stays null, and its key command is then passed on to the base
    // like any other key.
    static_cast<void>(FindAndBindElement(kDontSaveName, m_pDontSave, {.button = ImageButtonProc}));
    // The environment is dereferenced here, so set-up must not be called with a null one.
    return m_keys.Load(*resEnv, "key commands");
}

int32_t CSaveChanges::Open()
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // Cleared on each opening, so the answer of an earlier question cannot be taken for this
    // one's.
    m_answer = kNoAnswer;
    EnterModality(0);
    return kErrNone;
}

int32_t CSaveChanges::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    // Paired by index with the names below; a change in the order of one array has to be made in
    // the other.
    const EAnswer answers[] = {kSave, kDontSave, kCancel};
    const char* names[] = {kSaveName, kDontSaveName, kCancelName};
    for (uint32_t i = 0; i < 3; ++i)
        if (IsOwnCommand(message, kTree, names[i])) {
            // Stored before the message goes on, so a later receiver can already ask for the
            // answer.
            m_answer = answers[i];
            static_cast<void>(LeaveModality());
            Hide();
            return kErrNone;
        }
    if (IsOpenRequest(message, kTree)) {
        // Raised again above whatever opened since.
        EnterModality(0);
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CSaveChanges::HandleKeyDown(CPlatformData* data)
{
    // The command function is tested for null before its level is read; the order of these
    // conditions matters.
    if (data == nullptr || !Visible() || CmdFunction() == nullptr
        || CmdFunction()->ModalityLevel() != Level())
        return kErrNone;
    // The key's character or its key code.
    const bool command = m_keys.IsEitherCommandKey(0, int32_t(data->CharCode()))
        || m_keys.IsCommandVirtualKey(0, int32_t(data->KeyCode()));
    if (m_pDontSave != nullptr && command) {
        CElement* hit = nullptr;
        // Presses the button instead of closing here, so the keyboard and the mouse share one path
        // and the answer is recorded in one place.
        return PressImageButton(m_pDontSave, hit);
    }
    return CUIHostCanvas::HandleKeyDown(data);
}
