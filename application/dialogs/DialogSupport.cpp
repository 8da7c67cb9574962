/*
 * Sets up the element trees of modal dialogs, binds their buttons and image controls, opens them
 * and sorts the commands they receive. Set-up runs in a fixed order: the tree is loaded first,
 * then its root becomes the main element and the window is centred, and only then are elements
 * looked up by name. The first error ends a set-up and is returned, leaving in place what was done
 * before it. Toggles keep no state of their own here; their opacity is the state.
 */
#include "application/dialogs/DialogSupport.h"

#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"

#include <cstdio>

namespace {

// The tree, the root as main element, the window centred on the desktop until someone moves it.
int32_t SetUpCentredTree(CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = dialog.SetupFromRes(*resEnv, tree); r != kErrNone)
        return r;
    // The root is read only after the tree has loaded.
    dialog.m_mainElement = dialog.HoElement();
    dialog.SetLocation(
        dialog.Destination(), CCanvas::kLocCentreH | CCanvas::kLocCentreV, nullptr, C2Vector(), C2Vector());
    return kErrNone;
}

} // namespace

int32_t SetUpDialogTree(
    CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree, const char* okName, bool okRequired)
{
    if (const int32_t r = SetUpCentredTree(dialog, resEnv, tree); r != kErrNone)
        return r;
    CElement* ok = nullptr;
    const int32_t r
        = dialog.FindAndBindElement(okName, ok, {.button = ImageButtonProc, .key = ImageButtonReturnKeyProc});
    // With okRequired false any binding error is dropped, not just that of a missing button.
    return okRequired ? r : kErrNone;
}

int32_t SetUpOkCancelDialog(CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree)
{
    if (const int32_t r = SetUpDialogTree(dialog, resEnv, tree, "ok", true); r != kErrNone)
        return r;
    CElement* cancel = nullptr;
    return dialog.FindAndBindElement(
        "cancel", cancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc});
}

int32_t BindImageRows(CUIHostCanvas& dialog, std::initializer_list<SImageRow> rows)
{
    for (const SImageRow& row : rows)
        for (uint32_t i = 0; i < row.count; ++i)
            if (const int32_t r = FindAndBindAs(dialog, row.names[i], row.proc, row.out[i]); r != kErrNone)
                return r;
    return kErrNone;
}

void WritePathPercent(CTextEdit* edit, double position, double segments, bool closed)
{
    constexpr double kWhole = 100;
    constexpr double kLeast = 0.1;
    // Without segments there is nothing to divide by, and the field keeps its old text.
    if (edit == nullptr || segments <= 0)
        return;
    // Position 1.5 on 4 segments gives 37.5.
    double percent = position / segments * kWhole;
    // Only open paths are limited: position 5 of 4 shows 100.0 on an open path and 125.0 on a
    // closed one.
    if (!closed) {
        if (percent < kLeast)
            percent = 0;
        if (percent > kWhole)
            percent = kWhole;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%#.1f", percent);
    CIntlSupport::ConvertToIntlRadix(text);
    edit->SetText(text);
}

void ShowToggle(CImElement* toggle, bool on)
{
    if (toggle)
        static_cast<void>(toggle->SetImOpacity(on ? 1.0f : 0.0f, 1));
}

bool ToggleShowsOn(const CImElement* toggle)
{
    // Any opacity other than exactly 0 reads as on, so a half-faded toggle counts as on; a null
    // toggle reads as off.
    return toggle && toggle->ImOpacity() != 0.0f;
}

int32_t SetUpOpacityButtonDialog(
    CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree, const char* okName, const char* cancelName)
{
    if (const int32_t r = SetUpCentredTree(dialog, resEnv, tree); r != kErrNone)
        return r;
    CElement* button = nullptr;
    if (const int32_t r = dialog.FindAndBindElement(
            okName, button, {.button = OpacityButtonProc, .key = OpacityButtonReturnKeyProc});
        r != kErrNone)
        return r;
    // A null name means a dialog with one button, which is a complete set-up and not an error.
    if (!cancelName)
        return kErrNone;
    return dialog.FindAndBindElement(
        cancelName, button, {.button = OpacityButtonProc, .key = OpacityButtonCancelKeyProc});
}

int32_t OpenModalDialog(CUIHostCanvas& dialog)
{
    // Modality is entered only once the set-up has succeeded, so a dialog that failed to load does
    // not block the other windows.
    if (const int32_t r = dialog.EnsureSetUp(); r != kErrNone)
        return r;
    dialog.EnterModality(0);
    return kUITaken;
}

bool IsOwnCommand(const CUIMessage& message, const char* group, const char* name)
{
    return message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, group)
        && NameIs(message.m_name, name);
}

bool IsOpenRequest(const CUIMessage& message, const char* group)
{
    // The group test keeps the two predicates apart: a command whose name and group both equal the
    // dialog's group is its own and does not ask it to open.
    return message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, group)
        && !NameIs(message.m_group, group);
}
