/*
 * Shows the print options and stores them in the process-wide settings of CPrinter. CPrintOptions
 * is a plain store of control states; PrintDialogProc fills it from the settings on the init
 * message and reads it back on OK. ShowPrintOptions sends the init message first, then lets the
 * drawn form or an installed turn function drive the dialog until it has ended. In the drawn form
 * the states are refreshed before each press is handled, as PrintDialogProc never sees the form
 * itself.
 */
#include "application/files/printing/PrintOptions.h"

#include "application/files/printing/Printer.h"
#include "application/ui/DrawnForm.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/WindowSystem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Items of the list that LoadPrintText reads, a message and a caption for each refusal. The
// numbers must match the resource file.
constexpr uint32_t kCopiesText = 10;
constexpr uint32_t kCopiesCaption = 11;
constexpr uint32_t kDpiText = 12;
constexpr uint32_t kDpiCaption = 13;
constexpr size_t kTextSize = 256;

// Dialog 127: its tree in the application's resource file.
constexpr const char* kTree = "print options";

// Null without an application or with invalid resources; RunDrawn_ then reports kErrNotHandled and
// LoadPrintText keeps its fallback.
CResourceEnv* AppResources_()
{
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    return env && env->IsValid() ? env : nullptr;
}

// The drawn dialog over the controls' states: shown from them, read back into them on each press.
int32_t RunDrawn_(CPrintOptions& dialog)
{
    CDrawnForm form;
    CResourceEnv* env = AppResources_();
    if (!env || form.Load(*env, kTree) != kErrNone)
        return kErrNotHandled;
    for (const int32_t id : {CPrintOptions::kIdCentre, CPrintOptions::kIdStandard, CPrintOptions::kIdCustom})
        form.SetChecked(id, dialog.Checked(id));
    for (const int32_t id : {CPrintOptions::kIdCopies, CPrintOptions::kIdDpi})
        form.SetText(id, dialog.Text(id).c_str());
    const bool shown = form.Run([&dialog](CDrawnForm& f, int32_t id) {
        for (const int32_t box :
            {CPrintOptions::kIdCentre, CPrintOptions::kIdStandard, CPrintOptions::kIdCustom})
            dialog.SetChecked(box, f.Checked(box));
        for (const int32_t field : {CPrintOptions::kIdCopies, CPrintOptions::kIdDpi})
            dialog.SetText(field, f.Text(field));
        // The result is not needed: whether the form closes depends on Ended alone, so a refused
        // OK leaves it open with the user's entries.
        static_cast<void>(PrintDialogProc(dialog, kPrintDialogCommand, id));
        if (dialog.Ended())
            f.End();
    });
    // Tells only whether the form could be shown; OK and Cancel both come back as kErrNone.
    return shown ? kErrNone : kErrNotHandled;
}

std::function<void(CPrintOptions&)>& Turn_()
{
    static std::function<void(CPrintOptions&)> turn;
    return turn;
}

// The field as an unsigned number the way an edit field gives it: digits, maybe with spaces
// around; anything else, or a value past 32 bits, reads as 0.
uint64_t UnsignedOf_(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        value = value * 10 + uint64_t(text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 4294967295 is kept, 4294967296 reads as 0.
        if (value > std::numeric_limits<uint32_t>::max())
            return 0;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Needs at least one digit and nothing left over: " 12 " gives 12, while "", "12a" and "1 2"
    // give 0.
    return digits != 0 && i == text.size() ? value : 0;
}

void Complain_(CPrintOptions& dialog, uint32_t textItem, const char* textFallback, uint32_t captionItem,
    const char* captionFallback)
{
    char text[kTextSize];
    char caption[kTextSize];
    LoadPrintText(textItem, textFallback, text, sizeof text);
    LoadPrintText(captionItem, captionFallback, caption, sizeof caption);
    char shown[kTextSize];
    CIntlSupport::CharMacToWin(shown, text);
    dialog.ShowMessage(shown, caption);
}

} // namespace

bool CPrintOptions::Checked(int32_t id) const
{
    // find adds no entry, so the method can be const; an id never set reads as unchecked.
    const auto it = m_checked.find(id);
    return it != m_checked.end() && it->second;
}

void CPrintOptions::SetChecked(int32_t id, bool checked)
{
    m_checked[id] = checked;
}

// Any id other than these two clears both buttons.
void CPrintOptions::CheckRadio(int32_t id)
{
    SetChecked(kIdStandard, id == kIdStandard);
    SetChecked(kIdCustom, id == kIdCustom);
}

std::string CPrintOptions::Text(int32_t id) const
{
    // An id never set gives an empty text, which PrintDialogProc reads as 0 and refuses.
    const auto it = m_texts.find(id);
    return it != m_texts.end() ? it->second : std::string();
}

void CPrintOptions::SetText(int32_t id, const std::string& text)
{
    m_texts[id] = text;
}

// Closes nothing by itself: it raises the flag that the form's handler and the turn loop look at.
void CPrintOptions::End(int32_t result)
{
    m_ended = true;
    m_result = result;
}

void CPrintOptions::ShowMessage(const std::string& text, const std::string& caption)
{
    // Recorded before the box goes up, so the last message can be read from the object afterwards.
    m_messageText = text;
    m_messageCaption = caption;
    ++m_messages;
    px::MessageBox(caption.c_str(), text.c_str());
}

int32_t PrintDialogProc(CPrintOptions& dialog, uint32_t message, int32_t id)
{
    CPrinter::SSettings& settings = CPrinter::Settings();
    if (message == kPrintDialogInit) {
        dialog.SetChecked(CPrintOptions::kIdCentre, settings.centre != 0);
        dialog.SetText(CPrintOptions::kIdCopies, std::to_string(settings.copies));
        // The button follows from the DPI alone: 72 checks the standard one, 300 the custom one.
        dialog.CheckRadio(
            settings.dpi == CPrinter::kDefaultDpi ? CPrintOptions::kIdStandard : CPrintOptions::kIdCustom);
        dialog.SetText(CPrintOptions::kIdDpi, std::to_string(settings.dpi));
        return 1;
    }
    if (message != kPrintDialogCommand)
        return 0;
    if (id == CPrintOptions::kIdCancel) {
        dialog.End(CPrintOptions::kIdCancel);
        return 1;
    }
    if (id != CPrintOptions::kIdOk)
        return 0;
    settings.centre = dialog.Checked(CPrintOptions::kIdCentre) ? 1 : 0;
    const uint64_t copies = UnsignedOf_(dialog.Text(CPrintOptions::kIdCopies));
    // UnsignedOf_ accepts up to 32 unsigned bits but the setting is a signed int32_t, so
    // 3000000000 is refused here instead of turning negative in the cast below.
    if (copies == 0 || copies > uint64_t(std::numeric_limits<int32_t>::max())) {
        Complain_(dialog, kCopiesText, "Number of copies cannot be less than 1!", kCopiesCaption,
            "Number of copies error");
        return 1;
    }
    // With the standard button checked the DPI field is not read, so whatever stands in it cannot
    // cause a refusal.
    const uint64_t dpi = dialog.Checked(CPrintOptions::kIdStandard)
        ? uint64_t(CPrinter::kDefaultDpi)
        : UnsignedOf_(dialog.Text(CPrintOptions::kIdDpi));
    if (dpi < uint64_t(CPrinter::kDefaultDpi) || dpi > uint64_t(std::numeric_limits<int32_t>::max())) {
        Complain_(dialog, kDpiText, "DPI cannot be less than 72!", kDpiCaption, "DPI error");
        return 1;
    }
    // Copies and DPI are stored together, once both have passed; a bad DPI therefore leaves the
    // old number of copies.
    settings.copies = int32_t(copies);
    settings.dpi = int32_t(dpi);
    dialog.End(CPrintOptions::kIdOk);
    return 1;
}

int32_t ShowPrintOptions()
{
    const std::function<void(CPrintOptions&)>& turn = Turn_();
    CPrintOptions dialog;
    static_cast<void>(PrintDialogProc(dialog, kPrintDialogInit, 0));
    if (!turn)
        return RunDrawn_(dialog);
    // A turn has to lead to End sooner or later, directly or through PrintDialogProc, or this loop
    // does not finish.
    while (!dialog.Ended())
        turn(dialog);
    return kErrNone;
}

void SetPrintOptionsTurn(std::function<void(CPrintOptions&)> turn)
{
    Turn_() = std::move(turn);
}

void LoadPrintText(uint32_t item, const char* fallback, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    // The fallback goes in first, so each early return below leaves a terminated text in the
    // buffer, cut to size - 1 characters.
    std::snprintf(buffer, size, "%s", fallback ? fallback : "");
    CResourceEnv* env = AppResources_();
    if (!env)
        return;
    CIxText texts(*env, "plugin text", CIxText::kNoIndex);
    if (texts.Result() != kErrNone)
        return;
    CIxTxHolder hold(&texts, true);
    if (hold.Result() != kErrNone || item >= texts.Entries())
        return;
    // The text is passed as an argument and not as the format, so a percent sign in it stays
    // literal.
    std::snprintf(buffer, size, "%s", texts.Text(item));
}
