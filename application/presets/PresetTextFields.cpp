/*
 * Lets two text elements of a palette, a name and a description, be edited in place through edit
 * controls laid over them. Create pairs each element with an edit of the same index and stores the
 * object in the element's user data, which is how the static key and pointer callbacks find their
 * way back. Begin swaps an element for its edit, and closing the edit converts its text, writes it
 * back and shows the element again. At most one of the two is opened at a time through Begin, and
 * an empty text is kept in the element as a single space.
 */
#include "application/presets/PresetTextFields.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowFocus.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTab = 9;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
// Left-aligned element texts.
constexpr int32_t kLeft = 2;
constexpr size_t kTextBytes = 260;

// The element under which the pointer was last made the text pointer.
CElement* g_pointerElement = nullptr;

bool ShiftHeld()
{
    return CAppl::Appl() && CAppl::Appl()->ShiftDown();
}

} // namespace

int32_t CPresetTextFields::Create(CUIHostCanvas* palette, CTxElement* name, CTxElement* description)
{
    Destroy();
    // The old value may be the address of an element that is gone; a new element at the same
    // address would then never get the text pointer.
    g_pointerElement = nullptr;
    m_palette = palette;
    m_elements[0] = name;
    m_elements[1] = description;
    if (!palette || !name || !description)
        return kErrParam;
    if (description->SetTxLocalString(
            description->TxString(), kDescriptionBytes, 1, 1, 1, 0, CIntlSupport::kSystem8Bit)
        != kErrNone)
        return kErrMemory;
    // Remembered so that SetText can tell whether the element still uses this buffer and may be
    // written in place.
    m_descriptionBuffer = description->TxString();
    const int32_t lengths[] = {kNameLength, kDescriptionLength};
    for (uint32_t i = 0; i < 2; ++i) {
        CTxElement* element = m_elements[i];
        CTextEdit* edit = nullptr;
        // The edit takes the element's own rectangle, and its index must match m_elements, since
        // EditOf, Close_ and Begin use one index for both.
        const CTextEditCreation creation(palette->DestWindow(), element->Location(), lengths[i], 0, 8, 0, i);
        if (const int32_t r = m_edits.CreateEdit(creation, edit); r != kErrNone)
            return r;
        edit->SetMaxLength(lengths[i]);
        // The edit's notifications and the element's key handler share one procedure; the datum is
        // the element, from which that procedure finds this object.
        edit->m_notify = &CPresetTextFields::TextFieldKeyProc;
        edit->m_notifyDatum = element;
        // The callbacks follow this pointer, and Destroy does not clear it, so the object must
        // outlive the elements' use of their callbacks.
        element->SetUserData(CExObject::kUser2, intptr_t(this));
        element->SetUserData(CExObject::kUser3, intptr_t(edit));
        static_cast<CElement*>(element)->SetHeartbeat(&CPresetTextFields::TextFieldPointerProc);
        static_cast<CElement*>(element)->SetKey(&CPresetTextFields::TextFieldKeyProc);
        static_cast<void>(m_edits.HideEdit(i));
    }
    return kErrNone;
}

void CPresetTextFields::Destroy()
{
    // The elements of an earlier set-up may be gone already; only the edits are ours.
    static_cast<void>(m_edits.DeleteAll());
    m_elements[0] = m_elements[1] = nullptr;
    m_descriptionBuffer = nullptr;
}

void CPresetTextFields::SetText(CTxElement* element, const char* text, int32_t alignment)
{
    if (!element)
        return;
    // Only a description that still has the buffer made by Create is written in place; the name,
    // or a description whose string was replaced, takes the ordinary route.
    if (element != m_elements[1] || !m_descriptionBuffer || element->TxString() != m_descriptionBuffer) {
        static_cast<void>(SetElementLocalText(element, text, 1, alignment));
        return;
    }
    // The element's own buffer, written in place.
    auto* buffer = const_cast<char*>(m_descriptionBuffer);
    // Longer text is cut to leave room for the terminator, and null empties the buffer.
    const size_t length = text ? std::min(std::strlen(text), size_t(kDescriptionBytes) - 1) : 0;
    if (length > 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    // The bytes were changed behind the element's back, so it has to be told.
    static_cast<void>(element->TxChanged(1, 1, 0));
    // A negative alignment leaves the scroll position alone.
    if (alignment >= 0)
        static_cast<void>(ScrollTextElementTo(element, alignment, -1));
    static_cast<void>(element->Invalidated(0));
}

std::string CPresetTextFields::TextOf(const CTxElement* element)
{
    const char* text = element ? element->TxString() : nullptr;
    // An empty element shows one space.
    return !text || std::strcmp(text, " ") == 0 ? std::string() : std::string(text);
}

CPresetTextFields* CPresetTextFields::FieldsOf_(const CElement* element)
{
    return element ? reinterpret_cast<CPresetTextFields*>(element->UserData(CExObject::kUser2)) : nullptr;
}

// Anything but the name counts as the description, even null, so Begin with a foreign element
// opens the description. EditOf is the strict lookup.
uint32_t CPresetTextFields::IndexOf_(const CElement* element) const
{
    return element && element == m_elements[0] ? 0 : 1;
}

CTextEdit* CPresetTextFields::EditOf(const CElement* element) const
{
    // The count matters when Create stopped after the first edit: the description then has an
    // element but no edit.
    for (uint32_t i = 0; i < 2 && i < m_edits.Count(); ++i)
        if (element == m_elements[i])
            return m_edits[i];
    return nullptr;
}

bool CPresetTextFields::Open(const CElement* element) const
{
    const CTextEdit* edit = EditOf(element);
    return edit && edit->m_shown;
}

void CPresetTextFields::Close_(uint32_t index)
{
    // An edit that is not shown may hold old text, which must not overwrite the element's.
    if (index >= m_edits.Count() || !m_edits[index]->m_shown)
        return;
    CTxElement* element = m_elements[index];
    char text[kTextBytes];
    CIntlSupport::ConvertFromSys(text, sizeof text, m_edits[index]->Text(), CIntlSupport::kSystem8Bit);
    static_cast<void>(m_edits.HideEdit(index));
    // Empty text is stored as one space, which TextOf and Begin turn back into an empty string.
    SetText(element, text[0] ? text : " ", kLeft);
    static_cast<void>(element->Show(1));
}

void CPresetTextFields::CloseEdits()
{
    for (uint32_t i = 0; i < m_edits.Count(); ++i)
        Close_(i);
    // The focus goes to the palette's window even if no edit was open.
    if (m_palette)
        px::SetFocusWin(m_palette->DestWindow());
}

int32_t CPresetTextFields::Begin(const CElement* element, const C2iVector& desktop, bool shift)
{
    const uint32_t chosen = IndexOf_(element);
    if (chosen >= m_edits.Count() || !m_palette)
        return kUITaken;
    CTextEdit* edit = m_edits[chosen];
    // A click into an open edit is passed on to it; loading the element's text again would lose
    // what was typed.
    if (edit->m_shown) {
        edit->HandleClick(m_palette->PelixDesktopToLocal(desktop), shift);
        return kUITaken;
    }
    // Closing the other edit first writes its text back and keeps the two from being open
    // together.
    Close_(1 - chosen);
    CTxElement* text = m_elements[chosen];
    char converted[kTextBytes];
    CIntlSupport::ConvertToSys(converted, sizeof converted, text->TxString(), CIntlSupport::kSystem8Bit);
    edit->SetText(std::strcmp(converted, " ") == 0 ? "" : converted);
    // The element is hidden because the edit appears in the same place; Close_ shows it again.
    static_cast<void>(text->Hide(1));
    static_cast<void>(m_edits.ShowEdit(chosen));
    edit->SetSelection(0, kSelectAll);
    edit->Redraw(true);
    edit->Activate(true);
    // Selected once more, so that the whole text is selected whatever activation did to the
    // selection.
    edit->SetSelection(0, kSelectAll);
    // With the field noted here, TextFieldPointerProc makes no pointer change while the pointer
    // stays inside, and sets kind 0 when it leaves.
    g_pointerElement = text;
    return kUITaken;
}

int32_t CPresetTextFields::FocusNext(CElement* parent, bool shift)
{
    CElSystem* children = parent ? parent->Descendency() : nullptr;
    if (!children)
        return kErrNone;
    std::vector<CElement*> fields;
    for (uint32_t i = 0; i < children->Count(); ++i) {
        CElement* child = nullptr;
        // Other children may keep something else in this user word, as the scroll bar's arrows
        // keep 1, so the pointer is compared with this and not followed.
        if (children->Element(i, child) == kErrNone && child && FieldsOf_(child) == this && EditOf(child))
            fields.push_back(child);
    }
    if (fields.empty())
        return kErrNone;
    const size_t count = fields.size();
    // With no field focused, the start is chosen so that the step below lands on the first field,
    // or on the last with shift.
    size_t focused = shift ? 0 : count - 1;
    for (size_t i = 0; i < count; ++i)
        if (EditOf(fields[i])->HasFocus()) {
            EditOf(fields[i])->Activate(false);
            focused = i;
            break;
        }
    // Wraps at both ends in child order. Adding count before taking 1 keeps the unsigned value
    // from wrapping: with two fields, going back from 0 gives (0 + 2 - 1) % 2 = 1.
    CElement* next = fields[shift ? (focused + count - 1) % count : (focused + 1) % count];
    CTextEdit* edit = EditOf(next);
    edit->Activate(true);
    edit->SetSelection(0, kSelectAll);
    const C2iVector desktop = CAppl::Appl() ? CAppl::Appl()->PointerLoc() : C2iVector();
    // Sends the field's command message as a press would, but with the pointer's present place,
    // which need not lie in the field.
    return next->Notification(
        CUIMessage(CUIMessage::kCommand, next, desktop, next->PelixDesktopToLocal(desktop), 0), next);
}

bool CPresetTextFields::Redraw(const CiRect* rect)
{
    return m_edits.Redraw(rect);
}

int32_t CPresetTextFields::TextFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CPresetTextFields* fields = FieldsOf_(self);
    CTextEdit* edit = fields ? fields->EditOf(self) : nullptr;
    // Both edits exist all the time, so only the one that is shown and focused may react to keys.
    if (!edit || !edit->m_shown || !edit->HasFocus())
        return kErrNone;
    const uint32_t key = data.CharCode();
    // Returning without setting hit leaves these two keys unclaimed by the field.
    if (key == kEscape || key == kReturn)
        return kErrNone;
    if (data.IsKeyMsg() && key == kTab) {
        hit = self;
        return fields->FocusNext(self->Parent(), ShiftHeld());
    }
    const bool command = CAppl::Appl() && CAppl::Appl()->CommandDown();
    // RefusesChar is asked only about keys that HandleCommandKey did not take; in either case hit
    // stays unset.
    if (edit->HandleCommandKey(key, command ? 1 : 0) || edit->RefusesChar(key))
        return kErrNone;
    edit->ClampToRange(key);
    hit = self;
    return kErrNone;
}

int32_t CPresetTextFields::TextFieldPointerProc(CElement* self, const C2iVector& point)
{
    CPresetTextFields* fields = FieldsOf_(self);
    const CTextEdit* edit = fields ? fields->EditOf(self) : nullptr;
    if (!edit || !edit->m_shown || !edit->HasFocus())
        return kErrNone;
    const CiRect at = self->Location();
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < at.Width() && point.y < at.Height();
    if (!inside) {
        // Only the field that made the text pointer sets it back, so one field cannot undo the
        // pointer of another.
        if (g_pointerElement == self) {
            SetPointerKind(0, 0);
            g_pointerElement = nullptr;
        }
        return kErrNone;
    }
    // The pointer kind is set on entry only, not again on each heartbeat inside the field.
    if (g_pointerElement != self) {
        SetPointerKind(2, 0);
        g_pointerElement = self;
    }
    return kUITaken;
}
