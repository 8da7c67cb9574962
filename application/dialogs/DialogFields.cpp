/*
 * Ties each text element of a dialog to a numeric edit lying over it and routes presses, pointer
 * moves and keys from the element to that edit. The procedures find the edit and its table through
 * the element's user data, which CreateFieldEdit fills in; until then they do nothing. The focus
 * decides which field reacts to keys and the pointer. The last value typed and the field that set
 * the pointer are kept in state shared by all dialogs.
 */
#include "application/dialogs/DialogFields.h"

#include "application/dialogs/FieldNumbers.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/TextField.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoCanvas.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTab = 9;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
constexpr int32_t kIBeamPointer = 2;
constexpr int32_t kMaxCharacters = 10;

// Process-wide: one dialog is open at a time.
double gLastValue = 0.0;
CElement* gFieldUnderPointer = nullptr;

CTextEditTable* TableOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEditTable*>(element->UserData(CExObject::kUser2)) : nullptr;
}

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->ShiftDown() != 0;
}

} // namespace

// An edit that is not in the table counts as entry 0, so the focus then goes to entry 1, or with
// Shift to the last one.
void FocusNextField(CTextEditTable& table, const CTextEdit* from)
{
    const uint32_t count = table.Count();
    if (count == 0)
        return;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (table.Entries()[i] == from)
            at = i;
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: with 3
    // edits, Shift at entry 0 gives (0 + 3 - 1) % 3 = 2.
    const uint32_t next = ShiftHeld() ? (at + count - 1) % count : (at + 1) % count;
    FocusField(table, table.Entries()[next]);
}

int32_t BindFieldElement(CUIHostCanvas& dialog, const char* name, CElement*& element)
{
    return dialog.FindAndBindElement(
        name, element, {.button = FieldClickProc, .heartbeat = FieldHoverProc, .key = FieldKeyProc});
}

int32_t CreateFieldEdit(
    CUIHostCanvas& dialog, CTextEditTable& table, CElement* element, bool wholeNumbers, CTextEdit*& edit)
{
    edit = nullptr;
    if (!element)
        return kErrParam;
    if (const int32_t r = table.CreateEdit(
            CTextEditCreation(dialog.DestWindow(), element->Location(), kMaxCharacters, 0, 0, 1, 0), edit);
        r != kErrNone)
        return r;
    // The element keeps plain addresses of the edit and the table, so both must outlive its use of
    // the field procedures.
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    element->SetUserData(CExObject::kUser2, intptr_t(&table));
    // The edit reports to the same procedure as the element's key binding, with the element as
    // datum, so both ways in end in FieldKeyProc.
    edit->m_notify = FieldKeyProc;
    edit->m_notifyDatum = element;
    edit->m_flags |= CTextEdit::kNumeric | (wholeNumbers ? CTextEdit::kWholeNumbers : 0);
    edit->SetMaxLength(kMaxCharacters);
    return kErrNone;
}

CTextEdit* FieldEditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

// The others are deactivated before edit is activated, so two fields of one table do not hold the
// focus together. A null edit just clears the focus.
void FocusField(CTextEditTable& table, CTextEdit* edit)
{
    for (uint32_t i = 0; i < table.Count(); ++i) {
        CTextEdit* other = table.Entries()[i];
        if (other && other != edit)
            other->Deactivate();
    }
    if (!edit)
        return;
    edit->Activate(true);
    edit->SetSelection(0, CTextField::kToEnd);
}

double LastFieldValue()
{
    return gLastValue;
}

void ShowFieldNumber(CTextEdit* edit, double value)
{
    if (!edit)
        return;
    std::string text = FormatFieldNumber(value);
    // The separator is replaced in place, inside the string's own buffer, before the edit sees the
    // text.
    CIntlSupport::ConvertToIntlRadix(text.data());
    edit->SetText(text.c_str());
}

bool RepaintWithFields(CHoCanvas& canvas, CTextEditTable& table, const CiRect* rect)
{
    if (!canvas.Visible())
        return true;
    // The qualified call runs the base painting even when the canvas overrides Repaint, so an
    // override can call this function without recursing. The edits are drawn afterwards, on top of
    // the elements.
    const bool painted = canvas.CHoCanvas::Repaint(rect);
    table.Redraw(rect);
    return painted;
}

int32_t FieldClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CTextEdit* edit = FieldEditOf(self);
    if (!edit || !edit->m_enabled)
        return kErrNone;
    if (!edit->HasFocus()) {
        // Passing null takes the focus from the other fields without selecting this one's text;
        // the click handled below works on the edit directly.
        if (CTextEditTable* table = TableOf(self))
            FocusField(*table, nullptr);
        edit->Activate(true);
    }
    const CiRect where = self->Location();
    // The point arrives relative to the element while the edit works in the element's parent
    // coordinates: with left at 40, a press at x 5 is passed on as 45.
    edit->HandleClick(C2iVector(where.left + point.x, where.top + point.y), data.ShiftWasDown());
    return kErrNone;
}

int32_t FieldHoverProc(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = FieldEditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const CiRect local = self->LocalLocation();
    if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
        SetPointerKind(kIBeamPointer, 0);
        gFieldUnderPointer = self;
        return kUITaken;
    }
    // Only the field that set the I-beam puts the pointer back. Otherwise a focused field would
    // reset, on each call, a pointer that something else had chosen.
    if (gFieldUnderPointer == self) {
        SetPointerKind(0, 0);
        gFieldUnderPointer = nullptr;
    }
    return kErrNone;
}

int32_t FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = FieldEditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const uint32_t key = data.CharCode();
    // These two leave before hit is set, so the field does not claim them.
    if (key == kEscape || key == kReturn)
        return kErrNone;
    hit = self;
    if (key == kTab) {
        if (CTextEditTable* table = TableOf(self))
            FocusNextField(*table, edit);
        // Tab is claimed through hit but neither updates the last value nor sends a message.
        return kErrNone;
    }
    // Stored before the message goes out, so a receiver that calls LastFieldValue gets the number
    // after this key.
    gLastValue = edit->Value();
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    message.m_class = "text edit";
    return self->Notification(message, self);
}
