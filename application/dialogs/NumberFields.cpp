/*
 * Gives named dialog elements a text edit each and moves the focus among them by click, Tab or
 * direct call. Bind finds the elements and installs static handlers; these receive only the
 * element, so they look up its set in a list of live sets and hand the event on. The element's
 * kUser3 datum holds its edit, which EditOf reads back. Within a set, giving one field the focus
 * first deactivates the others.
 */
#include "application/dialogs/NumberFields.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/TextField.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>

namespace {

// The creation record's text limit and its two further words, as every text field of the program
// has them; the field's own limit is set after.
constexpr int32_t kCreationLimit = 32000;
constexpr int32_t kCreationWord1 = 0;
constexpr int32_t kCreationWord2 = 8;
constexpr int32_t kIBeam = 2;
constexpr uint32_t kTab = 9;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;

// A local static is built on first use, so even a set constructed during static initialisation
// finds the list ready.
std::vector<CNumberFields*>& LiveSets()
{
    static std::vector<CNumberFields*> sets;
    return sets;
}

} // namespace

CNumberFields::CNumberFields()
{
    LiveSets().push_back(this);
}

CNumberFields::~CNumberFields()
{
    // Without this SetOf would walk into a destroyed set.
    auto& sets = LiveSets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

// The sets are searched in order of construction, so a field held by two of them belongs to the
// older.
CNumberFields* CNumberFields::SetOf(const CElement* field)
{
    for (CNumberFields* set : LiveSets())
        if (std::find(set->m_fields.begin(), set->m_fields.end(), field) != set->m_fields.end())
            return set;
    return nullptr;
}

int32_t CNumberFields::ClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    // After Clear an element may still have its handlers but no set; the click is then ignored and
    // hit stays as it was.
    CNumberFields* set = SetOf(self);
    return set ? set->Click(self, hit, point, data.ShiftWasDown()) : kErrNone;
}

int32_t CNumberFields::PointerProc(CElement* self, const C2iVector& point)
{
    CNumberFields* set = SetOf(self);
    return set ? set->Pointer(self, point) : kErrNone;
}

// Gives the edit that is to take the key, or null when the key is not for it. Return and Escape
// leave hit untouched, so they differ from Tab for the caller.
CTextEdit* CNumberFields::KeyForField(
    CElement* self, CElement*& hit, const CPlatformData& data, bool backwards)
{
    CNumberFields* set = SetOf(self);
    CTextEdit* edit = EditOf(self);
    if (!set || !edit || !edit->HasFocus())
        return nullptr;
    const uint32_t key = data.CharCode();
    if (key == kEscape || key == kReturn)
        return nullptr;
    if (key == kTab) {
        // The focus moves only for a key message, but hit is set for every Tab, and the null
        // result keeps the character out of the edit.
        if (data.IsKeyMsg())
            set->FocusNext(backwards);
        hit = self;
        return nullptr;
    }
    return edit;
}

int32_t CNumberFields::Report(CElement* self, CTextEdit* edit, double& value, intptr_t par0, intptr_t data0)
{
    // Stored before the notification goes out, so a handler that reads the caller's variable finds
    // the new number. The edit must not be null.
    value = edit->Value();
    CUIMessage changed(CUIMessage::kCommand, self, 0);
    changed.m_class = "text edit";
    changed.SetPar0(par0);
    changed.m_data[0] = data0;
    return self->Notification(changed, self);
}

CTextEdit* CNumberFields::MakeEdit(CUIHostCanvas& dialog, CTextEditTable& edits, CElement* element,
    int32_t alignment, CElement::FKey key, bool numeric, int32_t maxLength)
{
    CTextEdit* edit = EditOf(element);
    // An element that already has an edit gets it back unchanged: the key, numeric flag and length
    // given here are not applied to it. A null element gives null.
    if (!element || edit)
        return edit;
    const CTextEditCreation creation(dialog.DestWindow(), element->Location(), kCreationLimit, kCreationWord1,
        kCreationWord2, alignment, 0);
    if (edits.CreateEdit(creation, edit) != kErrNone)
        return nullptr;
    // Links both ways: the element finds its edit through this datum, and the edit its element
    // through m_notifyDatum.
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    edit->m_notify = key;
    edit->m_notifyDatum = element;
    if (numeric)
        edit->m_flags |= CTextEdit::kNumeric;
    edit->SetMaxLength(maxLength);
    return edit;
}

int32_t CNumberFields::Bind(CUIHostCanvas& dialog, CTextEditTable& edits, const char* const* names,
    uint32_t count, int32_t alignment, CElement::FKey key)
{
    // Only the list is emptied; edits made earlier stay on their elements and are taken up again
    // by MakeEdit.
    Clear();
    int32_t first = kErrNone;
    for (uint32_t i = 0; i < count; ++i) {
        CElement* element = nullptr;
        int32_t r = dialog.FindAndBindElement(
            names[i], element, {.button = ClickProc, .heartbeat = PointerProc, .key = key});
        if (r == kErrNone && !MakeEdit(dialog, edits, element, alignment, key))
            r = kErrMemory;
        // One failure does not stop the rest: if the second of three names is not found, the first
        // and third are still bound and the second's error is returned.
        if (r == kErrNone)
            m_fields.push_back(element);
        else if (first == kErrNone)
            first = r;
    }
    return first;
}

void CNumberFields::Add(CElement* field)
{
    // Takes a field only once, and only if it already has an edit, as after MakeEdit; others are
    // ignored without an error.
    if (EditOf(field) && std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
}

void CNumberFields::Clear()
{
    m_fields.clear();
    m_current = nullptr;
}

CTextEdit* CNumberFields::EditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

// The index is a place in m_fields, which leaves out names that failed to bind, so it can differ
// from the place in Bind's names.
int32_t CNumberFields::IndexOf(const char* name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (NameIs(m_fields[i]->Name(), name))
            return int32_t(i);
    return -1;
}

void CNumberFields::DeactivateAll()
{
    for (CElement* field : m_fields) {
        CTextEdit* edit = EditOf(field);
        if (edit)
            edit->Deactivate();
    }
}

void CNumberFields::Focus(CElement* field)
{
    CTextEdit* edit = EditOf(field);
    if (!edit)
        return;
    // Only this set's edits lose the focus; those of other sets are not touched.
    DeactivateAll();
    m_current = field;
    edit->Activate(true);
    // The whole text is selected, so that typing replaces the old value.
    edit->SetSelection(0, CTextField::kToEnd);
}

// Walks the tree under the first field's parent, depth first, so Tab follows the dialog's element
// order and not the order of binding.
std::vector<CElement*> CNumberFields::TabOrder() const
{
    std::vector<CElement*> order;
    CElement* parent = m_fields.empty() ? nullptr : m_fields.front()->Parent();
    if (!parent)
        return m_fields;
    // The lambda is passed to itself because it has no name of its own to recurse by.
    const auto walk = [&](auto& self, CElement* under) -> void {
        CElSystem* children = under->Descendency();
        CElement* child = nullptr;
        for (uint32_t i = 0; children && children->Element(i, child) == kErrNone; ++i) {
            if (!child)
                continue;
            if (std::find(m_fields.begin(), m_fields.end(), child) != m_fields.end())
                order.push_back(child);
            // Done for children that are not fields too, so fields nested inside groups are found.
            self(self, child);
        }
    };
    walk(walk, parent);
    // Fields under another parent keep their table order after those.
    for (CElement* field : m_fields)
        if (std::find(order.begin(), order.end(), field) == order.end())
            order.push_back(field);
    return order;
}

void CNumberFields::FocusNext(bool backwards)
{
    // A field hidden with its page is passed over.
    std::vector<CElement*> order = TabOrder();
    order.erase(std::remove_if(order.begin(), order.end(),
                    [](const CElement* field) {
                        const CTextEdit* edit = EditOf(field);
                        return edit != nullptr && edit->m_shown == 0;
                    }),
        order.end());
    if (order.empty())
        return;
    const auto n = int32_t(order.size());
    int32_t focused = -1;
    for (int32_t i = 0; i < n; ++i)
        if (const CTextEdit* edit = EditOf(order[size_t(i)]); edit && edit->HasFocus())
            focused = i;
    // Adding n - 1 steps back without going negative: with 4 fields, backwards from 0 gives 3, and
    // forwards from 3 gives 0. With no focus it starts at the first field, or at the last when
    // going backwards.
    const int32_t next = focused < 0 ? (backwards ? n - 1 : 0) : (focused + (backwards ? n - 1 : 1)) % n;
    Focus(order[size_t(next)]);
}

int32_t CNumberFields::Click(CElement* self, CElement*& hit, const C2iVector& point, bool shift)
{
    hit = self;
    CTextEdit* edit = EditOf(self);
    if (!edit)
        return kErrNone;
    // Unlike Focus, this does not select the whole text, since the click itself sets the position.
    if (!edit->HasFocus()) {
        DeactivateAll();
        edit->Activate(true);
    }
    const CiRect where = self->Location();
    // The point is relative to the element, while the edit was created at the element's Location,
    // so the top left corner is added.
    edit->HandleClick(C2iVector(where.left + point.x, where.top + point.y), shift);
    return kErrNone;
}

int32_t CNumberFields::Pointer(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = EditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const CiRect local = self->LocalLocation();
    if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
        SetPointerKind(kIBeam, 0);
        m_current = self;
        return kUITaken;
    }
    // Only the field recorded in m_current puts the pointer back, so other fields polled with the
    // pointer outside them do not undo its shape.
    if (m_current == self) {
        SetPointerKind(0, 0);
        m_current = nullptr;
    }
    return kErrNone;
}
