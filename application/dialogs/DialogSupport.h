// What the modal dialogs share: setting up their element tree with its closing push button, reading
// the interface messages they are sent by element name and group, and their tables of names.
#pragma once

#include "application/ui/NameIs.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class CImElement;
class CResourceEnv;
class CTextEdit;
class CUIMessage;

// The dialog's tree from the file (16 without one), the root its main element, the window centred on
// the desktop, and the push button
// of that name bound to a press and to Return; the tree's error, or 6 when a required button is
// missing.
[[nodiscard]] int32_t SetUpDialogTree(
    CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree, const char* okName, bool okRequired);

// SetUpDialogTree with "ok" required, then "cancel" bound to a press and to the cancel key; the
// first error.
[[nodiscard]] int32_t SetUpOkCancelDialog(CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree);

// The named element bound to the press procedure (null: none), as an element of kind T; 6 when it is
// missing or of another kind.
template<typename T>
int32_t FindAndBindAs(CUIHostCanvas& dialog, const char* name, CElement::FButton button, T*& out)
{
    CElement* element = nullptr;
    out = nullptr;
    if (const int32_t r = dialog.FindAndBindElement(name, element, {.button = button}); r != kErrNone)
        return r;
    out = dynamic_cast<T*>(element);
    return out ? kErrNone : kErrNotFound;
}

// A row of a dialog's image controls bound alike: count names, where each element goes, their
// press procedure.
struct SImageRow {
    const char* const* names;
    CImElement** out;
    uint32_t count;
    CElement::FButton proc;
};
// Every row's elements found and bound; 6 for the first one missing.
[[nodiscard]] int32_t BindImageRows(CUIHostCanvas& dialog, std::initializer_list<SImageRow> rows);

// A toggle shows on at opacity 1 and off at 0, and is read back from what it shows.
void ShowToggle(CImElement* toggle, bool on);
// A position on a path of that many segments (above 0) as its percent field shows it, one decimal
// with the interface's radix; an open path's positions below 0.1 percent show 0, past its end 100.
void WritePathPercent(CTextEdit* edit, double position, double segments, bool closed);
bool ToggleShowsOn(const CImElement* toggle);

// The dialog's tree (16 without a file), the root its main element, the window centred on the
// desktop, and two opacity push buttons: ok (a press and Return) and cancel (a press and Escape;
// none for a null name); the tree's error, or 6 when a button is missing.
[[nodiscard]] int32_t SetUpOpacityButtonDialog(CUIHostCanvas& dialog, CResourceEnv* resEnv, const char* tree,
    const char* okName, const char* cancelName);
// Another window's request to open: the set-up's error, or 26 with the dialog shown at a modality
// level of its own.
[[nodiscard]] int32_t OpenModalDialog(CUIHostCanvas& dialog);

// A command named name from the dialog's own group.
bool IsOwnCommand(const CUIMessage& message, const char* group, const char* name);
// A command named after the dialog's group from any other group: another window asks to open it.
bool IsOpenRequest(const CUIMessage& message, const char* group);

// The entry of a table of names; null past its end.
template<size_t N> const char* NameAt(const char* const (&names)[N], uint32_t index)
{
    return index < N ? names[index] : nullptr;
}

// The position of name in a table of names; -1 when it is none of them.
template<size_t N> int32_t IndexOfName(const char* const (&names)[N], const char* name)
{
    for (size_t i = 0; i < N; ++i)
        if (NameIs(name, names[i]))
            return int32_t(i);
    return -1;
}
