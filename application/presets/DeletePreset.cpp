/*
 * Runs a modal question whose three texts can be replaced for one showing. SetupElements finds the
 * text elements and keeps copies of their resource texts, SetTexts writes over what is displayed,
 * and HandleUIMessage puts the copies back when either button closes the dialog. The set-up has to
 * come first, since before it SetTexts has no element to change.
 */
#include "application/presets/DeletePreset.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"

namespace {

// The text elements of the question, the note and the confirming button, in SetTexts' order.
constexpr const char* kTextNames[3] = {"delete question", "delete note", "delete label"};

} // namespace

CDeletePreset::CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDeletePreset::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOpacityButtonDialog(*this, resEnv, kTree, "delete", "cancel"); r != kErrNone)
        return r;
    for (size_t i = 0; i < 3; ++i) {
        // An element that is not found, or is not a text element, stays null, and SetTexts and
        // RestoreTexts_ pass over it.
        m_texts[i].element = dynamic_cast<CTxElement*>(FindChildElement(HoElement(), kTextNames[i]));
        const char* text = m_texts[i].element ? m_texts[i].element->TxString() : nullptr;
        m_texts[i].original = text ? text : "";
    }
    m_changed = false;
    return kErrNone;
}

void CDeletePreset::SetTexts(const char* question, const char* note, const char* action)
{
    const char* given[3] = {question, note, action};
    for (size_t i = 0; i < 3; ++i)
        if (given[i] && m_texts[i].element) {
            // The saved originals are not touched, so after several calls in a row closing still
            // brings back the resource's texts.
            static_cast<void>(
                m_texts[i].element->SetTxLocalString(given[i], 0, 1, 1, 1, 1, CIntlSupport::kSystem8Bit));
            m_changed = true;
        }
}

void CDeletePreset::RestoreTexts_()
{
    if (!m_changed)
        return;
    for (const SText& text : m_texts)
        if (text.element)
            static_cast<void>(text.element->SetTxLocalString(
                text.original.c_str(), 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit));
    m_changed = false;
}

int32_t CDeletePreset::HandleUIMessage(const CUIMessage& message)
{
    // Tested before Visible, because the request to open arrives while the dialog is hidden and
    // would otherwise be dropped.
    if (IsOpenRequest(message, kTree))
        return OpenModalDialog(*this);
    if (!Visible())
        return kErrNone;
    const bool cancel = IsOwnCommand(message, kTree, "cancel");
    if (cancel || IsOwnCommand(message, kTree, "delete")) {
        static_cast<void>(LeaveModality());
        Hide();
        // The next question is the presets' own again, whoever asks it.
        RestoreTexts_();
        return cancel ? kUITaken : kErrNone;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}
